// Event entity commands: actions and named commands for the map's entities by event name, by
// type or on the trigger entity, their draw level and position, the boss bar's target, and the
// questions about them (ECJ, EID, WET, TGR).
#include "engine/script/event_runner.h"
#include "engine/script/script_args.h"
#include "engine/world/entity_res.h"
#include "game/script/tsc_library.h"
#include "game/script/world_targets.h"
#include "game/ui/game_ui.h"

namespace tsc {

namespace {

std::shared_ptr<Entity> TriggerEntity(const ScriptContext& c) {
  return c.runner != nullptr ? c.runner->triggerEntity.lock() : nullptr;
}

// fn(entity) for every entity of the lists of `layer` whose event name is `eventName`, alive or
// not.
template <class Fn>
void ForEachEventEntity(EntityLayer& layer, const std::wstring& eventName, Fn&& fn) {
  for (EntityList* list : {&layer.objects, &layer.enemies, &layer.effects}) {
    for (const auto& e : *list) {
      if (e->load.event == eventName) fn(*e);
    }
  }
}

}  // namespace

// ANP: the trigger entity with one argument; every alive entity of the event name with two or
// three. The argument after the name (or the only one) is an action number when it reads as a
// number, else a command name. Hidden entities are reached too.
int ANP(lua_State* L, ScriptContext* c) {
  const int n = lua_gettop(L);
  if (n == 1) {
    auto e = TriggerEntity(*c);
    if (!e) return 0;
    if (IsNumberArg(L, 1)) {
      e->SetAction(ScriptArgInt(L, 1), e->direction);
    } else {
      e->Command(ScriptArgText(L, 1), e->direction);
    }
    return 0;
  }
  EntityRes& res = *c->entities;
  const std::wstring eventName = ScriptArgText(L, 1);
  if (IsNumberArg(L, 2)) {
    const int action = ScriptArgInt(L, 2);
    if (n == 3) {
      res.SetEventStateDir(eventName, action, ScriptArgInt(L, 3));
    } else {
      res.SetEventState(eventName, action);
    }
  } else {
    const std::wstring command = ScriptArgText(L, 2);
    if (n == 3) {
      res.SetEventNamedStateDir(eventName, command, ScriptArgInt(L, 3));
    } else {
      res.SetEventNamedState(eventName, command);
    }
  }
  return 0;
}

int ATP(lua_State* L, ScriptContext* c) {
  c->entities->SetTypeNamedState(ScriptArgText(L, 1), ScriptArgText(L, 2));
  return 0;
}

// TNP: only the first main layer of the manager's table; alive or not.
int TNP(lua_State* L, ScriptContext* c) {
  const std::wstring eventName = ScriptArgText(L, 1);
  const uint8_t level = ScriptArgBool(L, 2) ? 1 : 0;
  for (const auto& [mapLayer, layer] : c->entities->Layers()) {
    if (mapLayer->LayerType != kMainLayer) continue;
    ForEachEventEntity(*layer, eventName, [level](Entity& e) { e.drawLevel = level; });
    break;
  }
  return 0;
}

// MNP(eventName, target): onto the target's position and facing, the previous position kept;
// MNP(eventName, x, y, lr): onto the tile's centre, both positions. Every layer, alive or not.
int MNP(lua_State* L, ScriptContext* c) {
  EntityRes& res = *c->entities;
  const std::wstring eventName = ScriptArgText(L, 1);
  if (lua_gettop(L) == 2) {
    res.MoveEventEntitiesToEvent(eventName, ScriptArgText(L, 2));
    return 0;
  }
  const int column = ScriptArgInt(L, 2), row = ScriptArgInt(L, 3), lr = ScriptArgInt(L, 4);
  const EntityView& v = res.View();
  for (const auto& [mapLayer, layer] : res.Layers()) {
    ForEachEventEntity(*layer, eventName, [&](Entity& e) {
      e.x = e.prevX = float(column) * v.tileWidth + v.tileWidth * 0.5f;
      e.y = e.prevY = float(row) * v.tileHeight + v.tileHeight * 0.5f;
      e.direction = lr;
    });
  }
  return 0;
}

int ECJ(lua_State* L, ScriptContext* c) {
  lua_pushboolean(L, c->entities->FindEntityByEvent(ScriptArgText(L, 1)) != nullptr);
  return 1;
}

// BSL(eventName): binds the bar with the entity's life as one line, nothing when it is absent;
// BSL(eventName, lineSize): binds it to the entity or to nothing.
int BSL(lua_State* L, ScriptContext* c) {
  if (c->ui == nullptr) return 0;
  const std::shared_ptr<Entity> e = c->entities->FindEntityByEvent(ScriptArgText(L, 1));
  if (lua_gettop(L) == 1) {
    if (e) c->ui->bossLifeBar.SetTarget(e, e->life);
  } else {
    c->ui->bossLifeBar.SetTarget(e, ScriptArgInt(L, 2));
  }
  return 0;
}

int EID(lua_State* L, ScriptContext* c) {
  auto e = TriggerEntity(*c);
  PushText(L, e ? e->load.eid : std::wstring());
  return 1;
}

int WET(lua_State* L, ScriptContext* c) {
  auto e = TriggerEntity(*c);
  lua_pushboolean(L, e && e->collision.inWater != 0);
  return 1;
}

int TGR(lua_State* L, ScriptContext* c) {
  PushText(L, c->runner != nullptr ? c->runner->triggerName : std::wstring());
  return 1;
}

}  // namespace tsc
