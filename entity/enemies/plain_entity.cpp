/*
 * Builds a bare shared Entity through MakeEntity, adding no behaviour.
 */
#include "entity/enemies/plain_entity.h"
#include "entity/framework/entity_blocks.h"

std::shared_ptr<Entity> CreatePlainEntity() { return MakeEntity<Entity>(); }
