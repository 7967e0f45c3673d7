// The exports of BF_System (see entity/framework/entity_exports.h for the contract).
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/system/system_registry.h"

TAZZO_DEFINE_ENTITY_EXPORTS(SystemEntityRegistry(), SystemEntityNameList, kSystemEntityNameCount)
