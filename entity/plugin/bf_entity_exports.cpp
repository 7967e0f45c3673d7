// The exports of BF_Entity (see entity/framework/entity_exports.h for the contract).
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/plugin/bf_entity_tables.h"

TAZZO_DEFINE_ENTITY_EXPORTS(BfEntityRegistry(), EntityNameList, kEntityNameCount)
