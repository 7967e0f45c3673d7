// Flow commands: map change, waits, the yes/no choice, the kept box, fades, world and key locks.
#include <lua.hpp>

#include "engine/script/event_runner.h"
#include "engine/script/script_args.h"
#include "engine/script/script_context.h"
#include "game/script/tsc_library.h"
#include "game/ui/screen_fade.h"

namespace tsc {

int TRA(lua_State* L, ScriptContext* c) {
  const std::wstring mapName = ScriptArgText(L, 1);
  const std::wstring eventName = ScriptArgText(L, 2);
  const int x = ScriptArgInt(L, 3), y = ScriptArgInt(L, 4);
  if (lua_gettop(L) == 6) {
    c->ChangeMapKeepOffset(mapName, eventName, x, y, ScriptArgInt(L, 5), ScriptArgInt(L, 6));
  } else {
    c->ChangeMap(mapName, eventName, x, y);
  }
  return 0;
}

// The waits, the choice and its answer belong to the runner of the calling event; under "SUB"
// the choice shows in the main game's box and the fades are the main game's.
int WAI(lua_State* L, ScriptContext* c) {
  const int32_t times = ScriptArgInt(L, 1);
  CallingRunner(L, c)->waitFrames = times < 0 ? 0 : times;
  return 0;
}

int WAS(lua_State*, ScriptContext* c) {
  c->runner->freezeWorld = 0;
  c->runner->waitStanding = 1;
  return 0;
}

int YNJ(lua_State* L, ScriptContext* c) {
  EventRunner* runner = CallingRunner(L, c);
  runner->StartYesNo(runner != c->runner ? static_cast<void*>(c->msgbox) : nullptr);
  return 0;
}

int YES(lua_State* L, ScriptContext* c) {
  lua_pushboolean(L, CallingRunner(L, c)->choiceYes != 0);
  return 1;
}

namespace {

// The calling event waits for the fade it started, also another game's.
void WaitForFade(lua_State* L, ScriptContext* c) {
  EventRunner* runner = CallingRunner(L, c);
  runner->waitedFade = runner != c->runner ? static_cast<void*>(c->fade) : nullptr;
}

}  // namespace

int W99(lua_State*, ScriptContext* c) {
  c->runner->SetKeepBox(true);
  return 0;
}

int FAI(lua_State* L, ScriptContext* c) {
  c->fade->StartFadeIn(lua_gettop(L) == 0 ? 5 : ScriptArgInt(L, 1));
  WaitForFade(L, c);
  return 0;
}

int FAO(lua_State* L, ScriptContext* c) {
  c->fade->StartFadeOut(lua_gettop(L) == 0 ? 5 : ScriptArgInt(L, 1));
  WaitForFade(L, c);
  return 0;
}

int PRI(lua_State*, ScriptContext* c) {
  c->runner->freezeWorld = 1;
  return 0;
}

int KEY(lua_State* L, ScriptContext* c) {
  c->runner->freezeWorld = 0;
  c->runner->lockPlayerKeys = lua_gettop(L) == 0 || ScriptArgBool(L, 1) ? 1 : 0;
  return 0;
}

}  // namespace tsc
