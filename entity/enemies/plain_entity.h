// A plain Entity with the constructor's defaults only, made in shared ownership: a sprite that
// its owner places and animates itself (the sand dragon's sand spray) and the registry's
// "BF_boss_null" stand-in. Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

std::shared_ptr<Entity> CreatePlainEntity();
