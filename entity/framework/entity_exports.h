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
