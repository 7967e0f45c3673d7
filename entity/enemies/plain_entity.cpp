#include "entity/enemies/plain_entity.h"

std::shared_ptr<Entity> CreatePlainEntity() { return std::make_shared<Entity>(); }
