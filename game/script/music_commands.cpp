// Music and sound commands: the tracker (CMU, PMU, RMU), the streamed music (CMU2, PMU2, RMU2)
// and sound effects (SOU). The players are process-wide, so these act the same from every game
// instance; seconds are read as numbers and used as single-precision floats.
#include <lua.hpp>

#include "engine/audio/audio_system.h"
#include "engine/audio/music_player.h"
#include "engine/audio/organya_player.h"
#include "engine/audio/sound_effects.h"
#include "engine/script/script_args.h"
#include "game/script/tsc_library.h"

namespace tsc {

namespace {

// The seconds argument at `index`, 0 when left out.
float Seconds(lua_State* L, int index) {
  return lua_gettop(L) >= index ? float(ScriptArgNumber(L, index)) : 0.0f;
}

}  // namespace

int CMU(lua_State* L, ScriptContext*) {
  if (lua_gettop(L) == 0) return 0;
  PlayOrganyaSong(ScriptArgText(L, 1), Seconds(L, 2));
  return 0;
}

int PMU(lua_State* L, ScriptContext*) {
  PauseOrganya(Seconds(L, 1));
  return 0;
}

int RMU(lua_State* L, ScriptContext*) {
  ResumeOrganya(Seconds(L, 1));
  return 0;
}

int CMU2(lua_State* L, ScriptContext*) {
  if (lua_gettop(L) == 0) return 0;
  if (MusicPlayer* player = GetMusicPlayer()) player->Play(ScriptArgText(L, 1), Seconds(L, 2));
  return 0;
}

int PMU2(lua_State* L, ScriptContext*) {
  PauseMusicFade(Seconds(L, 1));
  return 0;
}

int RMU2(lua_State* L, ScriptContext*) {
  ResumeMusic(Seconds(L, 1));
  return 0;
}

int SOU(lua_State* L, ScriptContext*) {
  PlaySoundByName(ScriptArgText(L, 1));
  return 0;
}

}  // namespace tsc
