/*
 * Runs enemies that move back and forth between obstacles: leeches that bounce diagonally through
 * water, and a beetle that alternates flights with rests. Both settle their speed or state first
 * and then clear contacts, move and collide, in that order, because the leech steers by the
 * blocked flags left from the update before. The two leech types differ only in the numbers they
 * pass to the shared constructor and in their attack row.
 */
#include "entity/enemies/drifters.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"

// ---- Leeches ----------------------------------------------------------------------------------

BF_Enemy_Leech::BF_Enemy_Leech(int life, int exp, float speed, int hiddenLayer) : swimSpeed(speed) {
  InitEnemy(*this, life, exp, 8.0f, 8.0f, 8.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  hazardProof = 1;
  hiddenLayers.insert(hiddenLayer);
}

namespace {

void LeechAnimation(Entity& e, float swimSpeedOrVy) {
  if (swimSpeedOrVy < 0.0f) {
    e.animation = e.direction == 1 ? L"ls_leech_swim_ru" : L"ls_leech_swim_lu";
  } else {
    e.animation = e.direction == 1 ? L"ls_leech_swim_rd" : L"ls_leech_swim_ld";
  }
}

}  // namespace

// Ignores the action number and gives the leech its first heading, downward and to the facing
// side. Update changes vx only at a wall, so the sideways speed set here lasts until then.
void BF_Enemy_Leech::SetAction(int, int newDirection) {
  direction = newDirection;
  vy = swimSpeed;
  vx = newDirection == 1 ? swimSpeed : -swimSpeed;
  LeechAnimation(*this, swimSpeed);
}

void BF_Enemy_Leech::Update() {
  // These flags must be read before ClearContacts below wipes them. If both sides are blocked, the
  // later test wins and the leech heads left.
  if (collision.blockedLeft) {
    vx = swimSpeed;
    direction = 1;
  }
  if (collision.blockedRight) {
    direction = 0;
    vx = -swimSpeed;
  }
  if (collision.blockedTop) vy = swimSpeed;
  if (collision.blockedBottom) vy = -swimSpeed;
  // Stands after the bounces so that it overrides the upward turn at a floor; vx is kept, so the
  // leech still moves sideways.
  if (!collision.inWater) vy = swimSpeed;  // out of water it only sinks
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  if (hurtTimer > 0) {
    animation = direction == 1 ? L"ls_leech_hurt_r" : L"ls_leech_hurt_l";
  } else {
    LeechAnimation(*this, vy);
  }
}

bool BF_Enemy_Leech::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}

BF_Enemy_RedLeech::BF_Enemy_RedLeech() : BF_Enemy_Leech(4, 4, 3.0f, 0) {}

void BF_Enemy_RedLeech::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}

// Half the red leech's life, exp and speed, and hidden on layer 1 instead of 0.
BF_Enemy_YellowLeech::BF_Enemy_YellowLeech() : BF_Enemy_Leech(2, 2, 1.5f, 1) {}

void BF_Enemy_YellowLeech::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}

// ---- Green beetle -----------------------------------------------------------------------------

BF_Enemy_GreenBeetleH::BF_Enemy_GreenBeetleH() {
  InitEnemy(*this, 4, 2, 6.0f, 6.0f, 6.0f, 6.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.solidToPlayers = 1;
  drawBefore = 1;
  hiddenLayers.insert(1);
}

void BF_Enemy_GreenBeetleH::SetAction(int, int newDirection) { BeetleSetAction(*this, newDirection); }

// The states form the ring 1, 2, 3, 4, 1: odd ones fly until BeetleFly reports true, even ones
// rest. State 0 only picks the first flight from the placed direction, and flying begins one
// update later.
void BF_Enemy_GreenBeetleH::Update() {
  switch (state) {
    case 0:
      state = direction == 0 ? 1 : 3;
      break;
    case 1:
    case 3:
      if (BeetleFly(*this, flySpeed, animTimer, state == 3)) {
        state = state == 3 ? 4 : 2;
        counter = 0;
      }
      break;
    case 2:
    case 4:
      // The counter starts at 0 and must exceed 60, so a rest lasts 61 updates.
      if (++counter > 60) {
        state = state == 2 ? 3 : 1;
        animTimer = 0;
        frame = 1;
      }
      break;
    default:
      break;
  }
  BeetleSetAction(*this, direction);
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
}

bool BF_Enemy_GreenBeetleH::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                       float b, float, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kBee, damage, angle, b, dealt);
}

void BF_Enemy_GreenBeetleH::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}
