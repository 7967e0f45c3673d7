// The type table of BF_System.
#pragma once

#include "entity/framework/entity_registry.h"

inline constexpr int kSystemEntityCount = 16;
inline constexpr int kSystemEntityNameCount = kSystemEntityCount + 1;  // with the group header

extern const EntityCreatorEntry SystemEntityCreatorTable[kSystemEntityCount];
extern const wchar_t* const SystemEntityNameList[kSystemEntityNameCount];
EntityRegistry& SystemEntityRegistry();
