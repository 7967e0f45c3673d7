/*
 * Runs the attack cycle of one part of the boss core and the bouncing shots it throws. Opening the
 * part loads a countdown and a seed budget; AttackStep then spends one seed on every third count
 * until the budget is gone, idles through the rest of the countdown and reloads both. Each seed
 * steers itself after that, turning on the contacts its last map check left behind. It ends by
 * timer or by damage, whichever comes first.
 */
#include "entity/bosses/bf_boss_demonflower.h"

#include <cmath>
#include <cstdlib>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kSeedFall = 0.05859375f;
constexpr float kSeedMouthX = 32.0f;  // seeds leave around this point of the flower
constexpr float kSeedMouthY = -80.0f;
constexpr int kSeedScatter = 8;

}  // namespace

BF_Boss_DemonFlower::BF_Boss_DemonFlower()
    : BF_Boss_CorePart(L"BF_boss_demonflower", L"ls_demonflower", 48.0f, -96.0f) {
  // The sides are distances outward from the position, so the negative bottom puts the lower edge
  // 48 above y and the box floats clear of the origin.
  collision.boxLeft = 0.0f;
  collision.boxRight = 80.0f;
  collision.boxTop = 112.0f;
  collision.boxBottom = -48.0f;
  maxLife = 0;
}

std::shared_ptr<Entity> BF_Boss_DemonFlower::Create() {
  return MakeEntity<BF_Boss_DemonFlower>();
}

void BF_Boss_DemonFlower::OnOpened() {
  cycleCountdown = cyclePeriod;
  seedsLeft = seedsPerCycle;
}

// Only the settings change here. A cycle already running keeps its countdown and remaining seeds,
// and the larger numbers count from the next reload.
void BF_Boss_DemonFlower::OnSecondState() {
  seedsPerCycle = 40;
  cyclePeriod = 800;
}

void BF_Boss_DemonFlower::AttackStep() {
  // With a period of 500 the first seed leaves at count 498 and the twentieth at 441; the other
  // counts are the pause.
  if (seedsLeft > 0 && cycleCountdown % 3 == 0) {
    // 285 to 345 degrees with y growing downward: up and to the right. The speed below runs from
    // 2.0 to 6.0.
    const int degrees = win32::CrtRand() % 61 + 285;
    const float speed = float(win32::CrtRand() % 2049 + 1024) / 512.0f;
    const float radians = float(degrees) * kRadiansInDegree;
    const int spread = 2 * kSeedScatter + 1;
    const float sx = x + kSeedMouthX + float(win32::CrtRand() % spread - kSeedScatter);
    const float sy = y + kSeedMouthY + float(win32::CrtRand() % spread - kSeedScatter);
    if (!easy || win32::CrtRand() % 11 < 5) {
      BF_AmDemonFlowerSeed::Spawn(weak_from_this().lock(), sx, sy, std::cos(radians) * speed,
                                  std::sin(radians) * speed);
    }
    HostPlaySound(*this, L"BF_039_em_fire");
    --seedsLeft;
  }
  if (cycleCountdown > 0) --cycleCountdown;
  // The reload happens in the call that reaches 0, so a cycle lasts exactly cyclePeriod calls.
  if (cycleCountdown == 0) {
    cycleCountdown = cyclePeriod;
    seedsLeft = seedsPerCycle;
  }
}

BF_AmDemonFlowerSeed::BF_AmDemonFlowerSeed() : Entity(kGroupEnemy) {
  load.name = L"BF_am_demonflower_seed";
  sheet = kBrackenfellSheet;
  animation = L"am_demonflowerseed";
  collision.collidesWithTiles = 1;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  life = maxLife = 2;
  isProjectile = 1;
}

std::shared_ptr<Entity> BF_AmDemonFlowerSeed::Create() {
  return MakeEntity<BF_AmDemonFlowerSeed>();
}

std::shared_ptr<Entity> BF_AmDemonFlowerSeed::Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                    float y, float vx, float vy) {
  std::shared_ptr<Entity> seed = Create();
  seed->owner = owner;
  seed->x = seed->prevX = x;
  seed->y = seed->prevY = y;
  seed->vx = vx;
  seed->vy = vy;
  HostSpawn(owner, seed);
  return seed;
}

void BF_AmDemonFlowerSeed::Update() {
  vy += kSeedFall;
  // These contacts date from the previous update, as ClearContacts runs further down. Forcing the
  // sign instead of flipping it keeps a seed that reports the same wall twice from turning back
  // into it.
  if (collision.blockedLeft) vx = std::fabs(vx);
  if (collision.blockedRight) vx = -std::fabs(vx);
  if (collision.blockedTop) vy = std::fabs(vy);
  if (collision.blockedBottom) vy = -std::fabs(vy);
  if (lifeTimer > 0 && --lifeTimer == 0) {
    SpawnPhoton(weak_from_this().lock(), x, y);
    Remove();
    return;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

bool BF_AmDemonFlowerSeed::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                      float, int& dealt) {
  // A hit of 0 is refused and leaves dealt untouched. A larger one is reported whole: 5 against 2
  // life gives dealt 5.
  if (damage == 0) return false;
  dealt = damage;
  life -= damage;
  if (life <= 0) {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 4);
    life = 0;
    Remove();
  }
  return true;
}

void BF_AmDemonFlowerSeed::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& kind, float& speed, float& second) {
  BossContactAttack(victim, 2, damage, angle, flag, kind, speed, second);
}
