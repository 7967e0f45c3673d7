// Play timer commands: start, show, hide or pause the timer, and save and load its best time.
#include <lua.hpp>

#include "engine/script/script_args.h"
#include "engine/script/script_context.h"
#include "game/script/tsc_library.h"
#include "game/ui/play_timer.h"

namespace tsc {

int TIM(lua_State* L, ScriptContext* c) {
  c->playTimer->SetRunning(ScriptArgBool(L, 1), ScriptArgBool(L, 2));
  return 0;
}

int STC(lua_State* L, ScriptContext* c) {
  lua_pushboolean(L, c->playTimer->SaveBestTime() ? 1 : 0);
  return 1;
}

int LTC(lua_State* L, ScriptContext* c) {
  lua_pushboolean(L, c->playTimer->LoadBestTime() ? 1 : 0);
  return 1;
}

}  // namespace tsc
