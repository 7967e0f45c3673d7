// What the bosses share beyond the host layer (host_services.h, where `HostIsEasy` gives the
// `easy` flag a boss reads once when it is added and `HostQuake` the camera quake): the nearest
// player, and the boss damage reaction with its knock-back and damage number.
// Units: map pixels, pixels per frame, degrees (0 right, 90 down). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

inline constexpr float kRadiansInDegree = 0.017453292f;
inline constexpr float kDegreesInRadian = 57.29578f;

// The live global entity nearest to the boss (in play a player's character); empty without the
// service or a player.
std::shared_ptr<Entity> NearestPlayer(const Entity& boss);

// The boss damage reaction after the boss has agreed to be hit: dealt := damage, hurtTimer := 30,
// life -= damage. At life below 1 the life is set to 0 and nothing is played (the boss's own
// death step follows); otherwise `hurtSound`. Then, for a knock-back speed above 0,
// vx = cos(angle) * speed, vy = sin(angle) * speed - 1, and the damage number at (x, y - 16),
// kind 0, when the host shows them. True when the hit took the last life.
bool BossTakeHit(Entity& boss, int damage, float angle, float speed, int& dealt,
                 const wchar_t* hurtSound);
