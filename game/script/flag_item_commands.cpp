// Flag, skip-flag, item and mission commands.
#include <lua.hpp>

#include "engine/script/event_runner.h"
#include "engine/script/event_script_state.h"
#include "engine/script/script_args.h"
#include "engine/script/script_context.h"
#include "entity/framework/entity.h"
#include "game/script/tsc_library.h"
#include "game/ui/item_system.h"

namespace {

// The absent value is used only when the script passed fewer than index arguments. An explicit nil
// still counts as passed and goes to ScriptArgInt.
int NumArg(lua_State* L, int index, int absent) {
  return lua_gettop(L) >= index ? ScriptArgInt(L, index) : absent;
}

// Returns 1, the number of results Lua takes from the stack, so a command can return this call
// directly.
int PushBool(lua_State* L, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  return 1;
}

// The main game of the calling state (LOC, GIT and IMM always act on it).
ScriptContext& MainOfState(lua_State* L, ScriptContext* c) {
  ScriptContext* own = OwnScriptContext(L);
  return MainOr(own != nullptr ? *own : *c);
}

}  // namespace

namespace tsc {

int FLP(lua_State* L, ScriptContext* c) {
  c->flags->insert(ScriptArgText(L, 1));
  return 0;
}

int FLS(lua_State* L, ScriptContext* c) {
  c->flags->erase(ScriptArgText(L, 1));
  return 0;
}

int FLJ(lua_State* L, ScriptContext* c) {
  return PushBool(L, c->flags->count(ScriptArgText(L, 1)) != 0);
}

int SKP(lua_State* L, ScriptContext* c) {
  c->skipFlags->insert(ScriptArgText(L, 1));
  return 0;
}

int SKS(lua_State* L, ScriptContext* c) {
  c->skipFlags->erase(ScriptArgText(L, 1));
  return 0;
}

int SKJ(lua_State* L, ScriptContext* c) {
  return PushBool(L, c->skipFlags->count(ScriptArgText(L, 1)) != 0);
}

int RGI(lua_State* L, ScriptContext* c) {
  c->RegisterItem(ScriptArgText(L, 1), ScriptArgText(L, 2), ScriptArgText(L, 3),
                  ScriptArgText(L, 4), ScriptArgBool(L, 5));
  return 0;
}

// Adds one item when the amount is left out. The script receives whatever AddItem returns.
int ITP(lua_State* L, ScriptContext* c) {
  lua_pushinteger(L, c->items->AddItem(ScriptArgText(L, 1), NumArg(L, 2, 1)));
  return 1;
}

// With no argument every slot is emptied and the script gets 0. With a name alone, RemoveItem
// receives -1 as the amount.
int ITS(lua_State* L, ScriptContext* c) {
  if (lua_gettop(L) == 0) {
    // Only the counts are zeroed: the slots stay in the list with their locks, so a runner's
    // itemSlot still points at the same place.
    for (InventorySlot& slot : c->items->slots) slot.count = 0;
    lua_pushinteger(L, 0);
    return 1;
  }
  lua_pushinteger(L, c->RemoveItem(ScriptArgText(L, 1), NumArg(L, 2, -1)));
  return 1;
}

// Without an amount the question is whether at least the default of 1 is passed to HasItem, so
// ITJ(id) and ITJ(id, 1) are the same call.
int ITJ(lua_State* L, ScriptContext* c) {
  return PushBool(L, c->HasItem(ScriptArgText(L, 1), NumArg(L, 2, 1)));
}

int ITC(lua_State* L, ScriptContext* c) {
  lua_pushinteger(L, c->GetItemCount(ScriptArgText(L, 1)));
  return 1;
}

int RGM(lua_State* L, ScriptContext* c) {
  c->RegisterMission(ScriptArgText(L, 1), ScriptArgText(L, 2), ScriptArgText(L, 3),
                     ScriptArgText(L, 4), ScriptArgText(L, 5));
  return 0;
}

int MSA(lua_State* L, ScriptContext* c) {
  c->items->AddMission(ScriptArgText(L, 1));
  return 0;
}

// One argument removes that mission; any other count, none included, drops the whole list.
int MSD(lua_State* L, ScriptContext* c) {
  ItemSystem& items = *c->items;
  if (lua_gettop(L) == 1) {
    items.RemoveMission(ScriptArgText(L, 1));
    return 0;
  }
  for (ActiveMission& m : items.activeMissions) {
    // The icons go first, because clearing the list loses the only references used here to reach
    // them. A mission holds its icon weakly, so it may already be gone.
    if (auto icon = m.icon.lock()) icon->Remove();
  }
  items.activeMissions.clear();
  // Both cursors return to 0 so that neither keeps an index into the emptied list.
  items.missionCursor1 = items.missionCursor2 = 0;
  return 0;
}

int MSR(lua_State* L, ScriptContext* c) {
  c->items->ReplaceMission(ScriptArgText(L, 1), ScriptArgText(L, 2));
  return 0;
}

int MSJ(lua_State* L, ScriptContext* c) {
  const std::wstring id = ScriptArgText(L, 1);
  for (const ActiveMission& m : c->items->activeMissions) {
    if (m.id == id) return PushBool(L, true);
  }
  return PushBool(L, false);
}

// One argument sets the lock and returns nothing to the script; any other count returns the
// current lock state.
int LOC(lua_State* L, ScriptContext* c) {
  // The slot is the calling state's own runner's; the inventory is the main game's.
  ScriptContext* own = OwnScriptContext(L);
  const int32_t slot = (own != nullptr ? own : c)->runner->itemSlot;
  std::vector<InventorySlot>& slots = MainOfState(L, c).items->slots;
  // With three slots, 0 to 2 are valid. For -1 or 3, setting does nothing and the question answers
  // false.
  const bool valid = slot >= 0 && size_t(slot) < slots.size();
  if (lua_gettop(L) == 1) {
    if (valid) slots[size_t(slot)].locked = ScriptArgBool(L, 1);
    return 0;
  }
  return PushBool(L, valid && slots[size_t(slot)].locked);
}

// No argument hides the shown item; otherwise the count defaults to 1.
int GIT(lua_State* L, ScriptContext* c) {
  ScriptContext& main = MainOfState(L, c);
  if (lua_gettop(L) == 0) {
    main.items->HideShownItem();
    return 0;
  }
  main.items->ShowItem(ScriptArgText(L, 1), NumArg(L, 2, 1));
  return 0;
}

int IMM(lua_State* L, ScriptContext* c) {
  ScriptContext& main = MainOfState(L, c);
  if (main.players == nullptr) return 0;
  // A refresh may change the list (a HUD entity replaced): walk a copy.
  const std::vector<std::shared_ptr<Entity>> players = *main.players;
  // The copied shared pointers also keep each entity alive until its own refresh has returned.
  for (const auto& e : players) e->RefreshHud();
  return 0;
}

}  // namespace tsc
