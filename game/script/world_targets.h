// The targets of the player, entity and party commands: a player slot (0 or 1), every member of
// the player list, a global entity by id, and the number-or-text test that picks a command's
// form. Thread: the game thread, inside a command.
#pragma once

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/script/script_context.h"
#include "entity/framework/entity.h"

namespace tsc {

// True for a number and for a text that reads as one ('12'); such an argument picks the number
// form of a command.
inline bool IsNumberArg(lua_State* L, int index) { return lua_isnumber(L, index) != 0; }

// The character of slot 0 (player 1) or 1 (player 2); null for an empty slot or another index.
inline std::shared_ptr<Entity> SlotCharacter(const ScriptContext& c, int index) {
  std::weak_ptr<Entity>* ref = index == 0 ? c.player1 : index == 1 ? c.player2 : nullptr;
  return ref != nullptr ? ref->lock() : nullptr;
}

// The global entity registered as `id`, while it exists.
inline std::shared_ptr<Entity> GlobalEntity(const ScriptContext& c, const std::wstring& id) {
  if (c.globalEntityMap == nullptr) return nullptr;
  const auto it = c.globalEntityMap->find(id);
  return it != c.globalEntityMap->end() ? it->second.lock() : nullptr;
}

// Calls fn(entity) for every member of the player list, in list order. The commands never add
// to the list itself (new global entities wait in the queue), so it is walked in place.
template <class Fn>
void ForEachPlayer(const ScriptContext& c, Fn&& fn) {
  if (c.players == nullptr) return;
  const std::vector<std::shared_ptr<Entity>>& list = *c.players;
  for (size_t i = 0; i < list.size(); ++i) fn(*list[i]);
}

// Pushes a wide text as UTF-8 (the result of a command).
void PushText(lua_State* L, const std::wstring& text);

}  // namespace tsc
