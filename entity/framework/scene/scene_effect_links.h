// The light that the scene's fireworks carry, made through the host until the light family
// offers its own creation function.
#pragma once

#include <memory>

class Entity;

// A small round light that follows its carrier: a new light entity of the light family, made by
// its type key through the host (service slot 61), or empty without the service or the family.
std::shared_ptr<Entity> CreateCarriedLight(const Entity& carrier);
