// The three functions every entity plug-in exports (C linkage, default visibility; nothing else
// of a plug-in is visible), as the host binds them by name.
//
//  GameCreateEntity(typeKey, out): `out` := a new entity of that type key (exact, case-sensitive
//    match), releasing what `out` held; empty when the plug-in does not know the key (or the key
//    is null). The new entity is unplaced: no service table, map or layer links, an empty
//    placement record.
//  GetEntityCount(): the length of the plug-in's type-name list (group headers included).
//  GetEntityName(index): entry `index` of that list, or null outside 0..count-1. The text lives
//    as long as the plug-in is loaded (plug-ins are never unloaded).
//
// Called on the host's one game / UI thread.
#pragma once

#include <memory>

class Entity;

#define TAZZO_ENTITY_EXPORT extern "C" __attribute__((visibility("default")))

using GameCreateEntityFn = void (*)(const wchar_t* typeKey, std::shared_ptr<Entity>& out);
using GetEntityCountFn = int (*)();
using GetEntityNameFn = const wchar_t* (*)(int index);

inline constexpr char kGameCreateEntityName[] = "GameCreateEntity";
inline constexpr char kGetEntityCountName[] = "GetEntityCount";
inline constexpr char kGetEntityNameName[] = "GetEntityName";

// Defines a plug-in's three exports over its registry (an EntityRegistry&) and its constant
// type-name list of `nameCount` entries. Used once per plug-in, in a source of the module itself:
// symbols of static libraries are not exported.
#define TAZZO_DEFINE_ENTITY_EXPORTS(registry, nameList, nameCount)                            \
  TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey,                           \
                                            std::shared_ptr<Entity>& out) {                   \
    (registry).Create(typeKey, out);                                                          \
  }                                                                                           \
  TAZZO_ENTITY_EXPORT int GetEntityCount() { return (nameCount); }                            \
  TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {                               \
    return index >= 0 && index < (nameCount) ? (nameList)[index] : nullptr;                   \
  }
