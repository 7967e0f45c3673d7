/*
 * Moves water drops and fan particles step by step and creates them from the spawn functions and
 * the dripping point. Both drop classes run one static step that ends a drop on contact, while fan
 * particles take no tile pass and end by frame count. Reordering the CrtRand calls changes which
 * value each draw gets.
 */
#include "entity/framework/effects/water_effects.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

// From rest, a drop reaches 2.9375 on step 47; step 48 would give 3.0, so the cap takes hold
// there.
constexpr float kDropMaxFall = 2.998046875f;

void SetUpDrop(Entity& drop, const wchar_t* animationName) {
  drop.sheet = kBrackenfellSheet;
  drop.animation = animationName;
  drop.drawBefore = 1;
  drop.collision.collidesWithTiles = 1;
  drop.collision.blockedBySolids = 1;
  drop.collision.boxLeft = drop.collision.boxTop = 1.0f;
  drop.collision.boxRight = drop.collision.boxBottom = 1.0f;
}

}  // namespace

// ---- Drops --------------------------------------------------------------------------------

BF_PeWaterDrop::BF_PeWaterDrop() : Entity(kGroupEffect) { SetUpDrop(*this, L"pe_water_particles"); }

std::shared_ptr<Entity> BF_PeWaterDrop::Create() { return MakeEntity<BF_PeWaterDrop>(); }

void BF_PeWaterDrop::StepDrop(Entity& drop, int& tick) {
  drop.vy += 0.0625f;
  drop.frame = win32::CrtRand() % 5;
  if (drop.vy > kDropMaxFall) drop.vy = kDropMaxFall;
  drop.ClearContacts();
  // The qualified call runs the base step alone; a virtual call would re-enter StepDrop through
  // the class's Update without end.
  drop.Entity::Update();
  drop.CollideWithMap();
  ++tick;
  const EntityCollision& c = drop.collision;
  // Contacts count from step 11 on, so a drop that starts in water has ten steps to leave it. A
  // ceiling contact does not end it.
  if (tick > 10 && (c.blockedLeft || c.blockedRight || c.blockedBottom || c.inWater)) {
    drop.Remove();
  }
}

void BF_PeWaterDrop::Update() { StepDrop(*this, tick); }

BF_PeRebirthWaterDrop::BF_PeRebirthWaterDrop() : Entity(kGroupEffect) {
  SetUpDrop(*this, L"pe_rebirth_particles");
}

std::shared_ptr<Entity> BF_PeRebirthWaterDrop::Create() {
  return MakeEntity<BF_PeRebirthWaterDrop>();
}

void BF_PeRebirthWaterDrop::Update() { BF_PeWaterDrop::StepDrop(*this, tick); }

// ---- Fan particles ------------------------------------------------------------------------

BF_PeWaterParticles::BF_PeWaterParticles() : Entity(kGroupEffect) {
  sheet = kBrackenfellSheet;
  animation = L"pe_water_particles";
  drawBefore = 1;
}

void BF_PeWaterParticles::Update() {
  // Setup waits for the first step because directionCode is set after construction.
  if (!started) {
    started = 1;
    frame = win32::CrtRand() % 3;
    switch (directionCode) {
      case 0: vx = -1.0f; break;
      case 1: vy = -1.0f; break;
      case 2: vx = 1.0f; break;
      case 3: vy = 1.0f; break;
      default: break;
    }
    // Integer division: 4 to 8 become 2, 2, 3, 3, 4, so 4 is the rarest factor.
    vx *= static_cast<float>((win32::CrtRand() % 5 + 4) / 2);
    vy *= static_cast<float>((win32::CrtRand() % 5 + 4) / 2);
  }
  // Each frame lasts 7 steps: a particle starting at frame 0 ends on step 35, at frame 2 on step
  // 21.
  if (++tick > 6) {
    tick = 0;
    ++frame;
  }
  if (frame > 4) Remove();
  Entity::Update();
}

// ---- Dripping point -----------------------------------------------------------------------

BF_PeWaterDroplet::BF_PeWaterDroplet() : Entity(kGroupEffect) {}

void BF_PeWaterDroplet::Update() {
  if (win32::CrtRand() % 101 != 2) return;
  std::shared_ptr<Entity> drop = BF_PeWaterDrop::Create();
  const float dx = static_cast<float>(win32::CrtRand() % 13 - 6);
  SpawnAt(shared_from_this(), drop, x + dx, y - 7.0f);
}

// ---- Spawn functions ----------------------------------------------------------------------

void SpawnWaterSplash(const std::shared_ptr<Entity>& source, const std::shared_ptr<Entity>& target) {
  if (!source || !target) return;
  for (int i = 0; i < 8; ++i) {
    std::shared_ptr<Entity> drop = BF_PeWaterDrop::Create();
    drop->x = target->x + static_cast<float>(win32::CrtRand() % 17 - 8);
    drop->y = target->y;
    drop->vx = static_cast<float>(win32::CrtRand() % 1025 - 512) * kSpeedUnit;
    // The draw runs from -512 to 128 units, mostly upward; a target falling at 2 adds -1 to each
    // drop.
    drop->vy = static_cast<float>(win32::CrtRand() % 641 - 512) * kSpeedUnit - target->vy * 0.5f;
    SpawnChild(source, drop);
  }
  PlayEntitySound(*source, L"BF_056_splash");
}

void SpawnWaterParticles(const std::shared_ptr<Entity>& source, float x, float y,
                         int directionCode) {
  auto particles = MakeEntity<BF_PeWaterParticles>();
  particles->directionCode = directionCode;
  SpawnAt(source, particles, x, y);
}
