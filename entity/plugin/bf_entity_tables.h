// The constant tables of the BF_Entity plug-in.
#pragma once

#include "entity/framework/entity_registry.h"

inline constexpr int kEntityCreatorCount = 361;  // one key ("BF_sparkitem") stands twice
inline constexpr int kEntityNameCount = 370;     // the 361 keys and 9 group headers

extern const EntityCreatorEntry EntityCreatorTable[kEntityCreatorCount];
extern const wchar_t* const EntityNameList[kEntityNameCount];

// The registry of BF_Entity (the map is filled from EntityCreatorTable on first use).
EntityRegistry& BfEntityRegistry();
