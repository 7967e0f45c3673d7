// What the bosses share: the difficulty read once when a boss is added, the nearest player, the
// boss damage reaction (knock-back and damage number) and the camera quake. Each call checks the
// service it needs and does nothing (or answers "none") without it, as in the editor's preview.
// Units: map pixels, pixels per frame, degrees (0 right, 90 down). Thread: game thread only.
#pragma once

#include <memory>

#include "entity/framework/entity.h"

inline constexpr float kRadiansInDegree = 0.017453292f;
inline constexpr float kDegreesInRadian = 57.29578f;

// The entity's own shared pointer; empty while nothing owns it.
std::shared_ptr<Entity> SelfOf(const Entity& e);

// True when the host offers a difficulty and it is 0 (the easier setting); false without one.
bool ReadEasyDifficulty(const Entity& boss);

// The live global entity nearest to (x, y) (in play a player's character); empty without the
// service or a player.
std::shared_ptr<Entity> NearestPlayerTo(const Entity& boss, float x, float y);
inline std::shared_ptr<Entity> NearestPlayer(const Entity& boss) {
  return NearestPlayerTo(boss, boss.x, boss.y);
}

// The boss damage reaction after the boss has agreed to be hit: dealt := damage, hurtTimer := 30,
// life -= damage. At life below 1 the life is set to 0 and nothing is played (the boss's own
// death step follows); otherwise `hurtSound`. Then, for a knock-back speed above 0,
// vx = cos(angle) * speed, vy = sin(angle) * speed - 1, and the damage number at (x, y - 16),
// kind 0, when the host shows them. True when the hit took the last life.
bool BossTakeHit(Entity& boss, int damage, float angle, float speed, int& dealt,
                 const wchar_t* hurtSound);

// SetCameraQuake(frames, strong) when the host offers it.
void BossQuake(const Entity& boss, int frames, bool strong);
