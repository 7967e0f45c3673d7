// The effects of other framework families that the scene entities show. Until those families
// are linked in, each call is a no-op (the functions are weak references).
#pragma once

#include <memory>

class Entity;

// `count` smoke puffs around (x, y) in the source's hit box and a flash, spawned with the source
// as parent (the spawned-effects family).
void SpawnSmokeBurst(std::shared_ptr<Entity> source, float x, float y, int count)
    __attribute__((weak));

// A small round light that follows its carrier: a new light entity of the light family, made by
// its type key through the host (service slot 61), or empty without the service or the family.
std::shared_ptr<Entity> CreateCarriedLight(const Entity& carrier);
