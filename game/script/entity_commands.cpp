// Entity commands: creation on a tile (SNP), replacement and hand-over of event setups (CNP),
// removal (DNP) and the event templates given to entities spawned later (ELT).
#include <algorithm>
#include <iterator>
#include <lua.hpp>

#include "engine/script/event_runner.h"
#include "engine/script/script_args.h"
#include "engine/script/script_context.h"
#include "engine/world/entity_res.h"
#include "game/script/tsc_library.h"

namespace tsc {

namespace {

// The trigger flags a template may carry, by their exact names.
constexpr struct {
  const wchar_t* name;
  EntityLoadFlag flag;
} kTriggerFlags[] = {{L"tCheck", kFlagTCheck}, {L"tTouch", kFlagTTouch},
                     {L"tDeath", kFlagTDeath}, {L"tCrush", kFlagTCrush},
                     {L"tHurt", kFlagTHurt},   {L"tDamage", kFlagTDamage}};

}  // namespace

// SNP(npcName, x, y, lr[, layerName[, eventName]]): an empty layer name is the first main layer.
int SNP(lua_State* L, ScriptContext* c) {
  const int n = lua_gettop(L);
  const std::wstring layerName = n >= 5 ? ScriptArgText(L, 5) : std::wstring();
  const std::wstring eventName = n >= 6 ? ScriptArgText(L, 6) : std::wstring();
  c->entities->SpawnEntity(ScriptArgText(L, 1), ScriptArgInt(L, 2), ScriptArgInt(L, 3),
                           ScriptArgInt(L, 4), layerName.c_str(), eventName.c_str());
  return 0;
}

// CNP(eventName, srcEventName): the first entity takes the second's event setup.
// CNP(eventName, npcName, stateID[, lr]): the entities of the first main layer with that event
// name are replaced by new ones of the type.
int CNP(lua_State* L, ScriptContext* c) {
  EntityRes& res = *c->entities;
  const int n = lua_gettop(L);
  const std::wstring eventName = ScriptArgText(L, 1);
  if (n == 2) {
    auto to = res.FindEntityByEvent(eventName);
    auto from = res.FindEntityByEvent(ScriptArgText(L, 2));
    if (!to || !from) return 0;
    EntityLoad& a = to->load;
    const EntityLoad& b = from->load;
    a.event = b.event;
    a.eid = b.eid;
    a.arg = b.arg;
    a.arg2 = b.arg2;
    a.arg3 = b.arg3;
    std::copy(std::begin(b.flags), std::end(b.flags), std::begin(a.flags));
  } else if (n == 3) {
    res.ReplaceEventEntities(eventName, ScriptArgText(L, 2), ScriptArgInt(L, 3));
  } else {
    res.ReplaceEventEntitiesDir(eventName, ScriptArgText(L, 2), ScriptArgInt(L, 3),
                                ScriptArgInt(L, 4));
  }
  return 0;
}

// DNP(): the trigger entity; DNP(eventName): every entity of that event name, alive or not.
int DNP(lua_State* L, ScriptContext* c) {
  if (lua_gettop(L) == 0) {
    EntityRes::DeleteEntity(c->runner->triggerEntity);
  } else {
    c->entities->DeleteEventEntities(ScriptArgText(L, 1));
  }
  return 0;
}

// ELT(): no templates; ELT(npcName): none for the type; ELT(npcName, eventName[, triggerType]):
// the type's template carries the event name and at most the one trigger flag named exactly.
int ELT(lua_State* L, ScriptContext* c) {
  EntityRes& res = *c->entities;
  const int n = lua_gettop(L);
  if (n == 0) {
    res.ClearTemplates();
    return 0;
  }
  const std::wstring type = ScriptArgText(L, 1);
  if (n == 1) {
    res.RemoveTemplate(type);
    return 0;
  }
  EntityLoad record;
  record.event = ScriptArgText(L, 2);
  if (n == 3) {
    const std::wstring trigger = ScriptArgText(L, 3);
    for (const auto& t : kTriggerFlags) {
      if (trigger == t.name) record.flags[t.flag] = 1;
    }
  }
  res.SetTemplate(type, record);
  return 0;
}

}  // namespace tsc
