/*
 * Steps the small behaviours an entity carries for motion, splashes, invincibility and flash. Each
 * step reaches the entity through the weak owner and does nothing once that is gone. Gravity and
 * friction change velocity, using values that SetInWater selects; the splash reads the contact
 * flags; the last two keep counters that run down in PostStep. Damage enters through AddDamage,
 * and the counter it sets then answers FilterDamage and FilterCatch.
 */
#include "entity/framework/common_states.h"

#include <array>
#include <string_view>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/host_services.h"

namespace {

// Tile attributes (and the solid-entity kind 2) on which a standing entity has friction.
constexpr std::array<bool, 256> MakeFrictionTable() {
  std::array<bool, 256> table{};
  for (bool& entry : table) entry = true;
  auto clear = [&table](int from, int to) {
    for (int i = from; i <= to; ++i) table[static_cast<size_t>(i)] = false;
  };
  // Both ends are included: 0x22 to 0x2E clears 13 entries, while 0x2F to 0x31 keep friction. Kind
  // 2, a solid entity, lies outside every range and so has friction.
  clear(0x22, 0x2E);
  clear(0x32, 0x3E);
  clear(0x91, 0x91);
  clear(0x93, 0x9F);
  clear(0xB0, 0xB0);
  clear(0xB3, 0xC0);
  clear(0xD1, 0xD2);
  clear(0xF0, 0xF7);
  return table;
}
constexpr std::array<bool, 256> kFrictionSurfaces = MakeFrictionTable();

constexpr int kInvincibleSteps = 180;

}  // namespace

bool IsFrictionSurface(int groundKind) {
  // Kinds outside the table are no special surface.
  if (groundKind < 0 || groundKind > 255) return true;
  return kFrictionSurfaces[static_cast<size_t>(groundKind)];
}

EntityStateGravity::EntityStateGravity()
    : EntityStateGravity(0.140625f, 2.498046875f, 0.0703125f, 1.2490234375f, 1.0f) {}

EntityStateGravity::EntityStateGravity(float airAccel, float airMax, float waterAccel,
                                       float waterMax, float scaleFactor)
    : EntityState(StateKind::kGravity),
      airAcceleration(airAccel),
      airMaxFall(airMax),
      waterAcceleration(waterAccel),
      waterMaxFall(waterMax),
      acceleration(airAccel),
      maxFall(airMax),
      workingAcceleration(airAccel),
      scale(scaleFactor) {}

// workingAcceleration is left alone here, so an entity that changes medium while rising keeps its
// old pull until it falls.
void EntityStateGravity::SetInWater(uint8_t inWater) {
  acceleration = inWater ? waterAcceleration : airAcceleration;
  maxFall = inWater ? waterMaxFall : airMaxFall;
}

bool EntityStateGravity::OnStateSwitched(int switchedKind) {
  enabled = switchedKind != StateKind::kReserved ? 1 : 0;
  return false;
}

void EntityStateGravity::Step() {
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self || !self->alive) return;
  if (self->vy > 0.0f) workingAcceleration = scale * acceleration;
  const float next = self->vy + scale * workingAcceleration;
  // A step that would reach the limit is dropped, not clamped. From rest with the standard air
  // values, 17 steps give 2.390625; the 18th would give 2.53125, so vy stays. For the same reason
  // a fall faster than the water limit is not slowed on entering water.
  if (next < scale * maxFall) self->vy = next;
}

EntityStateResist::EntityStateResist() : EntityStateResist(0.3125f, 0.15625f) {}

EntityStateResist::EntityStateResist(float airStepValue, float waterStepValue)
    : EntityState(StateKind::kResist),
      airStep(airStepValue),
      waterStep(waterStepValue),
      step(airStepValue),
      workingStep(airStepValue) {}

void EntityStateResist::SetInWater(uint8_t inWater) { step = inWater ? waterStep : airStep; }

void EntityStateResist::Step() {
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self || !active) return;
  workingStep = step;
  float& vx = self->vx;
  if (self->collision.blockedBottom && IsFrictionSurface(self->collision.groundKind)) {
    if (vx < 0.0f) {
      // The test against the step stops vx at exactly 0 instead of letting it swing past: with
      // step 0.3125, -0.2 becomes 0 and -1.0 becomes -0.6875.
      vx = vx > -workingStep ? 0.0f : vx + workingStep;
    } else if (vx > 0.0f) {
      vx = vx < workingStep ? 0.0f : vx - workingStep;
    }
  } else {
    vx = vx / 1.1f;
  }
}

EntityStateSplash::EntityStateSplash() : EntityState(StateKind::kSplash) {}

void EntityStateSplash::Step() {
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self) return;
  if (!self->collision.inWater) {
    // Only a step out of water sets these, and both start at 0, so an entity that begins in water
    // makes no splash until it has been dry once.
    armed = 1;
    cleanEntry = 1;
    return;
  }
  if (armed && cleanEntry && self->vy >= 1.5f) {
    if (std::shared_ptr<Entity> splash = HostCreateByName(*self, L"pe_splash")) {
      splash->x = self->x;
      splash->y = self->y;
      if (self->collision.inHazardLiquid) splash->tintColor = 0xff0000ffu;
      HostSpawn(self, splash);
    }
    armed = 0;
    return;
  }
  cleanEntry = 0;
}

EntityStateInvincible::EntityStateInvincible(int resetPeriodSteps)
    : EntityState(StateKind::kNone), resetPeriod(resetPeriodSteps) {}

void EntityStateInvincible::AddDamage(int damage) {
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self) return;
  damageSum += damage;
  // The window starts with the first hit and later hits do not extend it. With maxLife 40, hits of
  // 4 and 6 inside one window reach the threshold of 10.
  if (resetTimer == 0) resetTimer = resetPeriod;
  if (static_cast<float>(damageSum) >= 0.25f * static_cast<float>(self->maxLife)) {
    counter = kInvincibleSteps;
    damageSum = 0;
    resetTimer = 0;
  }
}

void EntityStateInvincible::PostStep() {
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self) return;
  bool windowEnded = false;
  if (resetTimer > 0) {
    --resetTimer;
    if (resetTimer == 0) {
      damageSum = 0;
      windowEnded = true;
    }
  }
  // The damageSum > 0 test matters when maxLife is 0, where the threshold is 0 and an untouched
  // owner would otherwise qualify.
  if (!windowEnded && static_cast<float>(damageSum) >= 0.25f * static_cast<float>(self->maxLife) &&
      damageSum > 0) {
    counter = kInvincibleSteps;
    damageSum = 0;
    resetTimer = 0;
  }
  uint32_t alpha = 0xFF;
  if (alwaysInvincible) {
    alpha = ((counter / 2) % 2 != 0) ? 0xC0 : 0x40;
  } else if (counter > 0) {
    --counter;
    // Dividing by 2 holds each alpha for two steps: counters 179 and 178 give 0xC0, 177 and 176
    // give 0x40. The step that reaches 0 still shows 0x40; the next one returns to 0xFF.
    alpha = ((counter / 2) % 2 != 0) ? 0xC0 : 0x40;
  }
  if (blink) {
    const uint32_t rgb = self->hazardImmunityTimer > 0 ? 0x8080FFu : 0xFFFFFFu;
    self->tintColor = (alpha << 24) | rgb;
  }
}

bool EntityStateInvincible::FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle,
                                         bool& flag, int& a, float& b, float& c, int& dealt,
                                         bool& taken) {
  if (owner.expired() || !(counter > 0 || alwaysInvincible)) return false;
  taken = false;
  return true;
}

bool EntityStateInvincible::FilterCatch(std::weak_ptr<Entity> catcher,
                                        std::shared_ptr<Entity>& result) {
  if (!(counter > 0 || alwaysInvincible)) return false;
  result.reset();
  return true;
}

namespace {
constexpr std::wstring_view kFlashShader = L"flash";
}  // namespace

EntityStateFlashEffect::EntityStateFlashEffect() : EntityState(StateKind::kNone) {}

void EntityStateFlashEffect::PostStep() {
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self) return;
  if (counter >= 1) {
    // A counter of 3 gives exactly three flashing steps; the fourth step turns customShader off.
    --counter;
    self->customShader = 1;
    self->pixelShader = kFlashShader;
    self->vertexShader = kFlashShader;
  } else {
    self->customShader = 0;
    // Room for the shader names from the owner's first step on: its first hit allocates nothing.
    if (self->pixelShader.capacity() < kFlashShader.size()) {
      self->pixelShader.reserve(kFlashShader.size());
      self->vertexShader.reserve(kFlashShader.size());
    }
  }
}
