// Player character commands: stop, turn, push, place, hide, draw over the stage, drive and heal
// the players' characters. A form without `playerIndex` addresses every member of the player
// list; with it, only the character of slot 0 or 1 (nothing for an empty slot or another index).
#include <algorithm>

#include "engine/script/script_args.h"
#include "engine/world/entity_res.h"
#include "game/script/tsc_library.h"
#include "game/script/world_targets.h"
#include "platform/win32/saturating.h"
#include "platform/win32/text.h"

namespace tsc {

namespace {

// fn(entity) on every player (no argument at `index`) or on the slot's character.
template <class Fn>
void AllOrSlot(lua_State* L, ScriptContext* c, int index, Fn&& fn) {
  if (lua_gettop(L) < index) {
    ForEachPlayer(*c, fn);
  } else if (auto e = SlotCharacter(*c, ScriptArgInt(L, index))) {
    fn(*e);
  }
}

// fn on every player (no argument at `index`), the slot's character (a number) or the global
// entity (a text).
template <class Fn>
void AllSlotOrGlobal(lua_State* L, ScriptContext* c, int index, Fn&& fn) {
  if (lua_gettop(L) < index) {
    ForEachPlayer(*c, fn);
  } else if (auto e = IsNumberArg(L, index) ? SlotCharacter(*c, ScriptArgInt(L, index))
                                            : GlobalEntity(*c, ScriptArgText(L, index))) {
    fn(*e);
  }
}

// min(value + add, maximum), the sum held at the 32-bit range: a huge heal fills up, a huge
// loss empties to the range's end, and neither wraps around.
int32_t AddUpTo(int32_t value, int32_t add, int32_t maximum) {
  return std::min(win32::SaturatingAdd(value, add), maximum);
}

// Facing toward `target`: right when the entity stands at or left of it.
void FaceToward(Entity& e, const Entity& target) { e.direction = e.x <= target.x ? 1 : 0; }

}  // namespace

void PushText(lua_State* L, const std::wstring& text) {
  const std::string utf8 = win32::WideToUtf8(text);
  lua_pushlstring(L, utf8.data(), utf8.size());
}

int MM0(lua_State* L, ScriptContext* c) {
  AllOrSlot(L, c, 1, [](Entity& e) { e.vx = 0.0f; });
  return 0;
}

int MV0(lua_State* L, ScriptContext* c) {
  AllOrSlot(L, c, 1, [](Entity& e) { e.vx = e.vy = 0.0f; });
  return 0;
}

int MOV(lua_State* L, ScriptContext* c) {
  const int n = lua_gettop(L);
  EntityRes& res = *c->entities;
  if (!IsNumberArg(L, 1)) {
    // MOV(eventName) and MOV(eventName, playerIndex); text first with more arguments: nothing.
    if (n > 2) return 0;
    // The event entity's position (current and previous) and facing, as
    // EntityRes::MoveEntityToEvent gives them.
    const std::shared_ptr<Entity> target = res.FindEntityByEvent(ScriptArgText(L, 1));
    if (!target) return 0;
    auto move = [&target](Entity& e) {
      e.x = e.prevX = target->x;
      e.y = e.prevY = target->y;
      e.direction = target->direction;
    };
    if (n == 1) {
      ForEachPlayer(*c, move);
    } else if (auto e = SlotCharacter(*c, ScriptArgInt(L, 2))) {
      move(*e);
    }
    return 0;
  }
  if (n == 1) {
    auto leader = SlotCharacter(*c, ScriptArgInt(L, 1));
    if (!leader) return 0;
    ForEachPlayer(*c, [&](Entity& e) {
      if (&e == leader.get()) return;
      e.x = e.prevX = leader->x;
      e.y = e.prevY = leader->y;
    });
    return 0;
  }
  const int column = ScriptArgInt(L, 1), row = ScriptArgInt(L, 2);
  const EntityView& v = res.View();
  auto place = [&](Entity& e) {
    e.x = e.prevX = float(column) * v.tileWidth + v.tileWidth * 0.5f;
    e.y = e.prevY = float(row) * v.tileHeight + v.tileHeight * 0.5f;
  };
  if (n <= 3) {
    AllSlotOrGlobal(L, c, 3, place);
    return 0;
  }
  // Keeping the offset from tile line `ref` along the axis (fixed 16-pixel tiles).
  const bool vertical = ScriptArgInt(L, 3) != 0;
  const float line = float(ScriptArgInt(L, 4)) * 16.0f;
  AllSlotOrGlobal(L, c, 5, [&](Entity& e) {
    float& coordinate = vertical ? e.y : e.x;
    const float offset = coordinate - 8.0f - line;
    place(e);
    coordinate = coordinate + offset;
  });
  return 0;
}

int SLR(lua_State* L, ScriptContext* c) {
  const int n = lua_gettop(L);
  if (IsNumberArg(L, 1)) {
    const int lr = ScriptArgInt(L, 1);
    AllOrSlot(L, c, 2, [lr](Entity& e) { e.direction = lr; });
    return 0;
  }
  const std::wstring name = ScriptArgText(L, 1);
  std::shared_ptr<Entity> target = c->entities->FindEntityByEvent(name);
  const bool global = !target;
  if (global) target = GlobalEntity(*c, name);
  if (!target) return 0;
  if (n == 2) {
    if (auto e = SlotCharacter(*c, ScriptArgInt(L, 2))) FaceToward(*e, *target);
    return 0;
  }
  ForEachPlayer(*c, [&](Entity& e) {
    if (!(global && &e == target.get())) FaceToward(e, *target);
  });
  return 0;
}

int GLR(lua_State* L, ScriptContext* c) {
  auto e = SlotCharacter(*c, ScriptArgInt(L, 1));
  lua_pushinteger(L, e ? e->direction : 0);
  return 1;
}

int MYB(lua_State* L, ScriptContext* c) {
  const int lr = ScriptArgInt(L, 1);
  AllOrSlot(L, c, 2, [lr](Entity& e) {
    e.vy = -1.0f;
    e.vx = lr != 0 ? -1.0f : 1.0f;
  });
  return 0;
}

int HMC(lua_State* L, ScriptContext* c) {
  AllSlotOrGlobal(L, c, 1, [](Entity& e) { e.hidden = 1; });
  return 0;
}

int SMC(lua_State* L, ScriptContext* c) {
  AllSlotOrGlobal(L, c, 1, [](Entity& e) { e.hidden = 0; });
  return 0;
}

int TMC(lua_State* L, ScriptContext* c) {
  const uint8_t level = ScriptArgBool(L, 1) ? 1 : 0;
  AllOrSlot(L, c, 2, [level](Entity& e) { e.drawLevel = level; });
  return 0;
}

// AMC: a number first drives numbered actions (SetAction), a text named commands (Command);
// hidden entities are skipped in every form.
int AMC(lua_State* L, ScriptContext* c) {
  const int n = lua_gettop(L);
  const bool numbered = IsNumberArg(L, 1);
  const int action = numbered ? ScriptArgInt(L, 1) : 0;
  const std::wstring command = numbered ? std::wstring() : ScriptArgText(L, 1);
  auto drive = [&](Entity& e, int value) {
    if (e.hidden) return;
    if (numbered) {
      e.SetAction(action, value);
    } else {
      e.Command(command, value);
    }
  };
  if (n == 1) {
    ForEachPlayer(*c, [&](Entity& e) { drive(e, e.direction); });
  } else if (n == 2 && IsNumberArg(L, 2)) {
    const int value = ScriptArgInt(L, 2);
    ForEachPlayer(*c, [&](Entity& e) { drive(e, value); });
  } else if (n == 2) {
    const std::wstring type = ScriptArgText(L, 2);
    ForEachPlayer(*c, [&](Entity& e) {
      if (e.load.name == type) drive(e, e.direction);
    });
  } else {
    const int value = ScriptArgInt(L, 2);
    AllSlotOrGlobal(L, c, 3, [&](Entity& e) { drive(e, value); });
  }
  return 0;
}

int MLP(lua_State* L, ScriptContext* c) {
  const int value = ScriptArgInt(L, 1);
  if (lua_gettop(L) == 2) {
    const int index = ScriptArgInt(L, 2);
    if (auto e = SlotCharacter(*c, index)) {
      e->maxLife = win32::SaturatingAdd(e->maxLife, value);
      c->AddPlayerLife(value, index);
    }
    return 0;
  }
  ForEachPlayer(*c, [value](Entity& e) {
    if (!e.hidden) e.maxLife = win32::SaturatingAdd(e.maxLife, value);
  });
  ForEachPlayer(*c, [value](Entity& e) { e.life = AddUpTo(e.life, value, e.maxLife); });
  return 0;
}

int LIP(lua_State* L, ScriptContext* c) {
  const int value = ScriptArgInt(L, 1);
  if (lua_gettop(L) == 2) {
    c->AddPlayerLife(value, ScriptArgInt(L, 2));
  } else {
    ForEachPlayer(*c, [value](Entity& e) { e.life = AddUpTo(e.life, value, e.maxLife); });
  }
  return 0;
}

int MIP(lua_State* L, ScriptContext* c) {
  const int value = ScriptArgInt(L, 1);
  AllOrSlot(L, c, 2, [value](Entity& e) { e.meter = AddUpTo(e.meter, value, e.maxMeter); });
  return 0;
}

int MCN(lua_State* L, ScriptContext* c) {
  auto e = SlotCharacter(*c, ScriptArgInt(L, 1));
  PushText(L, e ? e->load.name : std::wstring());
  return 1;
}

int MCI(lua_State* L, ScriptContext* c) {
  const std::wstring type = ScriptArgText(L, 1);
  int index = 0;
  for (int slot : {0, 1}) {
    auto e = SlotCharacter(*c, slot);
    if (e && e->load.name == type) {
      index = slot;
      break;
    }
  }
  lua_pushinteger(L, index);
  return 1;
}

}  // namespace tsc
