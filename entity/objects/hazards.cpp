/*
 * Runs the dangers of a level. Damage goes through the attack queries: each one fills in the hit
 * only for a victim that qualifies, and otherwise returns with the outputs untouched. The sources
 * count frames in their own update and then spawn a falling body. The falling bodies share one
 * order of steps: clear the contacts, run the base update, collide with the map. The drop reads
 * the fresh contacts straight after that, while the spike and the rock read them at the start of
 * their next update, so clearing them any earlier would hide a landing.
 */
#include "entity/objects/hazards.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

#include "entity/framework/combat_bodies.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/framework_utils.h"
#include "entity/framework/host_services.h"
#include "entity/objects/mechanism_kit.h"
#include "entity/objects/prop_kit.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kTrapImmunityFrames = 180;
constexpr int kTrapMemoryFrames = 60;
constexpr float kTrapKnockSpeed = 2.0f;
constexpr float kDropGravity = 0.125f;
constexpr float kDropMaxSpeed = 1535.0f / 512.0f;
constexpr int kDropDamage = 10;
constexpr int kGeneratorShakeTicks = 10;
constexpr int kGeneratorLastPicture = 3;
constexpr int kSpikeDamage = 127;
constexpr float kSpikeReach = 15.0f;
constexpr float kRockGravity = 0.125f;
constexpr float kRockMaxSpeed = 3.5f;
constexpr float kRockWaterGravity = 0.0625f;
constexpr float kRockWaterMaxSpeed = 1.75f;
constexpr int kRockDamage = 10;
constexpr int kRockLandingQuake = 10;
constexpr uint32_t kHotSplashTint = 0xff0000ffu;

// The hit settings every trap and drop shares: no guard stops it, a victim is remembered for 60
// frames, the attack re-arms after 60, it hits every side, and no catcher takes it.
void ApplyTrapHitSettings(Entity& e) {
  e.ignoresGuard = 1;
  e.hitMemoryFrames = kTrapMemoryFrames;
  e.attackRearmFrames = kTrapMemoryFrames;
  e.hazardAttack = 1;
  e.uncatchable = 1;
  e.drawBefore = 1;
}

// Runs a state held as a member by hand. IsEnabled is asked after PostStep, so a state that
// PostStep switches off is not stepped in the same frame.
void StepEmbeddedState(EntityState& state) {
  state.PostStep();
  if (state.IsEnabled()) state.Step();
}

// Sets the previous position together with the position, so the puff starts without an apparent
// move from elsewhere.
void SpawnPuffAt(Entity& parent, float x, float y) {
  if (!HostCanSpawn(parent)) return;
  const std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
  puff->x = puff->prevX = x;
  puff->y = puff->prevY = y;
  HostSpawn(parent.shared_from_this(), puff);
}

}  // namespace

// ---- Traps --------------------------------------------------------------------------------------

BF_Trap::BF_Trap(int damage) : Entity(kGroupEnemy), damage_(damage) {
  sheet = kPropSheet;
  ApplyTrapHitSettings(*this);
}

// Armed again in every update, and the base update is not called, so a trap stays where it was
// placed.
void BF_Trap::Update() { attackArmed = 1; }

// An immune victim leaves before any output is written. For the others the knock angle follows the
// way the victim faces, not the side it came from; without a live victim the angle is left as the
// caller set it.
void BF_Trap::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                        int& kind, float& speed, float& second) {
  const std::shared_ptr<Entity> v = victim.lock();
  if (v && v->hazardImmunityTimer > 0) return;
  damage = damage_;
  if (v) angle = v->direction != 0 ? kAttackAngleVictimFacesRight : kAttackAngleVictimFacesLeft;
  flag = true;
  kind = 0;
  speed = kTrapKnockSpeed;
  second = 2.0f;
}

// The timer is kept in the victim, not in the trap, so one hit protects it from every other trap
// too. A hit that dealt nothing grants no immunity. The 180 frames outlast the trap's own 60-frame
// memory of the victim.
void BF_Trap::OnHitAt(std::weak_ptr<Entity> victim, float, float, int dealt) {
  const std::shared_ptr<Entity> v = victim.lock();
  if (v && dealt > 0) v->hazardImmunityTimer = kTrapImmunityFrames;
}

BF_Forcefield::BF_Forcefield() : BF_Trap(1) {
  animation = L"ls_forcefield";
  collision.boxLeft = 5.0f;
  collision.boxTop = 8.0f;
  collision.boxRight = 5.0f;
  collision.boxBottom = 8.0f;
  collision.solidToPlayers = collision.solid = 1;
}

// The hit counts as taken but deals 0, which is how the field absorbs shots without ever wearing
// down.
bool BF_Forcefield::TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float, float,
                               int& dealt) {
  dealt = 0;
  return true;
}

BF_DeathTrap::BF_DeathTrap() : BF_Trap(127) {
  animation = L"ls_deathtrap";
  // The box is not centred: it reaches 6 px left and 22 px right of x, so it is 28 px wide with
  // its middle 8 px to the right.
  collision.boxLeft = 6.0f;
  collision.boxTop = 8.0f;
  collision.boxRight = 22.0f;
  collision.boxBottom = 8.0f;
}

// ---- Lava drip ----------------------------------------------------------------------------------

BF_LavaDrop::BF_LavaDrop() : Entity(kGroupEnemy) {
  sheet = kPropSheet;
  animation = L"ls_lavadrop";
  collision.boxLeft = 2.0f;
  collision.boxTop = 7.0f;
  collision.boxRight = 2.0f;
  collision.boxBottom = 4.0f;
  collision.collidesWithTiles = 1;
  ApplyTrapHitSettings(*this);
}

void BF_LavaDrop::Update() {
  // From rest the speed is 2.875 after 23 frames; the 24th would make it 3.0 and is cut to
  // 1535/512, just under 3.
  vy = std::min(vy + kDropGravity, kDropMaxSpeed);
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  // These contacts come from the collision step just above. Dry drops burst only on a floor; in a
  // liquid the floor no longer matters, and only the kind of liquid decides between a puff and
  // lava particles.
  if (!collision.inWater) {
    if (collision.blockedBottom) Burst();
  } else if (!collision.inHazardLiquid) {
    Burst();
  } else {
    Remove();
    if (HostCanSpawn(*this)) {
      for (int i = 0; i < 3; ++i) SpawnLavaParticle(shared_from_this(), x, y + 4.0f);
    }
    if (HostIsPointInView(*this, x, y)) HostPlaySound(*this, L"BF_021_bubble");
  }
}

// The common end for a landing, a harmless liquid and a hit on a victim.
void BF_LavaDrop::Burst() {
  Remove();
  SpawnPuffAt(*this, x, y);
}

void BF_LavaDrop::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                            int& kind, float& speed, float& second) {
  ContactAttack(kDropDamage, victim, damage, angle, flag, kind, speed, second);
}

void BF_LavaDrop::OnHit(std::weak_ptr<Entity>) { Burst(); }

BF_LavaDropBase::BF_LavaDropBase() {
  sheet = kPropSheet;
  animation = L"ls_lavadrop_generator";
}

// Reads the interval once: the argument is cleared at the end, so later calls return early and
// keep the value. An argument of "30 5" gives 30, since only the first number counts.
void BF_LavaDropBase::SetAction(int action, int newDirection) {
  Entity::SetAction(action, newDirection);
  if (load.arg.empty()) return;
  std::vector<int> numbers;
  if (!ParseIntList(load.arg, numbers) || numbers.empty()) {
    ReportPlacementArg(*this, "the interval is not a number; 50 frames kept");
  }
  if (!numbers.empty() && numbers[0] < 0) {
    // Counted down to 0 it would pass through every int first (and overflow at the bottom).
    ReportPlacementArg(*this, "the interval is negative; 50 frames kept");
  } else if (!numbers.empty()) {
    interval = numbers[0];
  }
  load.arg.clear();
}

void BF_LavaDropBase::Update() {
  Entity::Update();
  // The home x is taken in the first update, when the object already stands at its place. The code
  // then falls through into the waiting state in the same update.
  if (genState == 0) {
    genState = 1;
    homeX = x;
    waitFrames = interval;
  }
  if (genState == 1) {
    frame = 0;
    // The countdown returns before the shake at the end, so x rests while waiting. An interval of
    // 0 goes on to the shaking state at once.
    if (waitFrames != 0) {
      --waitFrames;
      return;
    }
    genState = 10;
    shakeTicks = 0;
  } else if (genState == 10) {
    // The counter must pass 10, so each picture lasts 11 updates, and the four pictures 0 to 3
    // take 44.
    if (++shakeTicks > kGeneratorShakeTicks) {
      shakeTicks = 0;
      ++frame;
    }
    if (frame > kGeneratorLastPicture) {
      frame = 0;
      genState = 1;
      waitFrames = interval;
      auto drop = MakeEntity<BF_LavaDrop>();
      // The drop takes x before this update's shake is applied. The update before ended with
      // shakeTicks at 10, and 10 / 2 = 5 is odd, so x is the home position here.
      drop->x = drop->prevX = x;
      drop->y = drop->prevY = y;
      HostSpawn(shared_from_this(), drop);
    }
  }
  // Ticks 0 and 1 give home + 1, ticks 2 and 3 give home, and so on. It is worked out from homeX
  // each time, so the shaking never adds up to a drift.
  x = (shakeTicks / 2) % 2 == 0 ? homeX + 1.0f : homeX;
}

// ---- Falling spike ------------------------------------------------------------------------------

BF_FallingSpike::BF_FallingSpike() : Entity(kGroupEnemy) {
  sheet = kPropSheet;
  animation = L"ls_fallingspike";
  collision.boxLeft = collision.boxTop = collision.boxRight = 8.0f;
  collision.boxBottom = 17.0f;
  MakeSolidBody(*this);
  hazardAttack = 1;
}

void BF_FallingSpike::OnAdded(std::weak_ptr<Entity> self) {
  gravity.Attach(self);
  splash.Attach(self);
  // The reference height for hanging. It must be the final placed y, because any later difference,
  // however small, lets the spike go.
  startY = y;
  Entity::OnAdded(std::move(self));
}

// Both parameters are ignored; load.arg must already be filled in when this is called.
void BF_FallingSpike::SetAction(int, int) { animation = load.arg; }

void BF_FallingSpike::Update() {
  // An exact comparison, and a one-way change: hanging is never set again, even if the spike
  // returns to its first height.
  if (y != startY) hanging = 0;
  if (hanging) {
    Entity::Update();
    return;
  }
  StepEmbeddedState(gravity);
  StepEmbeddedState(splash);
  // Being free of the floor re-arms the landing effects, so they play once per landing and not in
  // each frame the spike lies there.
  if (!collision.blockedBottom) landed = 0;
  if (landed == 0 && collision.blockedBottom) {
    HostPlaySound(*this, L"BF_012_block_destroy");
    if (HostCanSpawn(*this)) SpawnSmokeBurst(shared_from_this(), x, y, 4);
    landed = 1;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

bool BF_FallingSpike::TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float, float,
                                 int& dealt) {
  dealt = 0;
  return true;
}

void BF_FallingSpike::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& kind, float& speed, float& second) {
  const std::shared_ptr<Entity> v = victim.lock();
  // While lying, only the object recorded as its lower neighbour can be hurt, so walking up to a
  // fallen spike does no harm.
  if (collision.blockedBottom && v != collision.neighbourBottom.lock()) return;
  // Compares centres: with the spike at y 100, a victim at 115 is spared and one at 116 is hit.
  if (!v || v->y <= y + kSpikeReach) return;
  ContactAttack(kSpikeDamage, victim, damage, angle, flag, kind, speed, second);
}

// Accepts whoever tries to catch it. Being carried changes y, which is what ends the hanging.
std::shared_ptr<Entity> BF_FallingSpike::TryCatch(std::weak_ptr<Entity>) {
  return shared_from_this();
}

// ---- Falling rock and its locator ---------------------------------------------------------------

BF_FallRock::BF_FallRock() : Entity(kGroupEnemy) {
  sheet = kPropSheet;
  collision.collidesWithTiles = 1;
  hitMemoryFrames = kTrapMemoryFrames;
  attackRearmFrames = kTrapMemoryFrames;
  isProjectile = 1;
  hazardAttack = 1;
}

std::shared_ptr<Entity> BF_FallRock::Create() { return MakeEntity<BF_FallRock>(); }

void BF_FallRock::SetAction(int, int) { animation = load.arg; }

void BF_FallRock::Update() {
  // Each frame out of water re-arms the splash, so there is one splash per entry. In water both
  // the gravity and the top speed are halved.
  if (!collision.inWater) {
    splashArmed = 1;
    vy = std::min(vy + kRockGravity, kRockMaxSpeed);
  } else {
    if (splashArmed) {
      if (const std::shared_ptr<Entity> splash = HostCreateByName(*this, L"pe_splash")) {
        splash->x = splash->prevX = x;
        splash->y = splash->prevY = y;
        if (collision.inHazardLiquid) splash->tintColor = kHotSplashTint;
        HostSpawn(shared_from_this(), splash);
      }
      splashArmed = 0;
    }
    vy = std::min(vy + kRockWaterGravity, kRockWaterMaxSpeed);
  }
  if (pauseFrames > 0) --pauseFrames;
  const EntityCollision& c = collision;
  // Blocking by solids returns only when the pause has run out and no side touches anything. Until
  // then airborne stays 0, which keeps the landing below from firing again.
  if (pauseFrames == 0 && !c.blockedLeft && !c.blockedTop && !c.blockedRight && !c.blockedBottom) {
    airborne = 1;
    collision.blockedBySolids = 1;
  }
  if (collision.blockedBottom && airborne) {
    airborne = 0;
    collision.blockedBySolids = 0;
    // In water the pause doubles from 20 to 40 frames, because the rock moves more slowly there.
    // The upward speed of 1 is used up after 8 frames in air and 16 in water.
    pauseFrames = collision.inWater ? 2 * pauseLength : pauseLength;
    vy = -1.0f;
    HostPlaySound(*this, L"BF_026_quake");
    HostQuake(*this, kRockLandingQuake, false);
    SpawnLandingPuffs(*this, x, y + 16.0f, PuffStyle::kSpreadX);
  }
  int width = 0, height = 0;
  HostMapSize(*this, width, height);
  // For a map 20 tiles high the limit is (20 + 2) * 16 = 352 px. Returning here skips the move of
  // a rock already removed.
  if (y > float((height + 2) * 16)) {
    Remove();
    return;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

void BF_FallRock::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                            int& kind, float& speed, float& second) {
  const std::shared_ptr<Entity> v = victim.lock();
  // Only a victim whose centre is lower than the rock's is hurt, so standing on top of it is
  // harmless.
  if (!v || v->y <= y) return;
  ContactAttack(kRockDamage, victim, damage, angle, flag, kind, speed, second);
}

BF_FallRock_Locator::BF_FallRock_Locator() { load.name = L"BF_fallrock_locator"; }

void BF_FallRock_Locator::Command(const std::wstring& name, int) {
  if (name != L"fallrock" || services == nullptr) return;
  // The second draw is made only if the first succeeds, so the number of draws varies. A new delay
  // replaces one still running, and 0 means idle.
  if (win32::CrtRand() % 101 <= 30) dropTimer = win32::CrtRand() % 61;
}

namespace {

// The locator's drop offset in tiles: arg2 read as one decimal number; false (0) when it does not
// start with one.
bool ReadDropOffset(const std::wstring& text, float& offset) {
  offset = 0.0f;
  if (text.empty()) return true;
  wchar_t* end = nullptr;
  // Text after the number is accepted: "3abc" reads as 3. A refused text leaves the offset at 0.
  const float read = std::wcstof(text.c_str(), &end);
  // "nan", "inf" and numbers beyond a float would put the rocks nowhere.
  if (end == text.c_str() || !std::isfinite(read) || std::fabs(read) > 1.0e6f) return false;
  offset = read;
  return true;
}

}  // namespace

void BF_FallRock_Locator::OnAdded(std::weak_ptr<Entity> self) {
  float offset = 0.0f;
  // Read here only to report a bad text once; the value is read again for each drop.
  if (!ReadDropOffset(load.arg2, offset)) {
    ReportPlacementArg(*this, "arg2 is not a number of tiles; the rocks start at the locator");
  }
  Entity::OnAdded(std::move(self));
}

void BF_FallRock_Locator::Update() {
  if (dropTimer <= 0) return;
  if (--dropTimer != 0) return;
  float offset = 0.0f;
  // The result can be ignored, since a failed read has already set the offset to 0. An offset of 2
  // starts the rock 32 px lower, a negative one above the locator.
  ReadDropOffset(load.arg2, offset);
  const std::shared_ptr<Entity> rock = BF_FallRock::Create();
  rock->x = rock->prevX = x;
  rock->y = rock->prevY = y + offset * 16.0f;
  rock->direction = direction;
  rock->load.arg = load.arg;
  // Must follow the copy of load.arg, from which SetAction takes the rock's picture.
  rock->SetAction(0, 0);
  HostSpawn(shared_from_this(), rock);
}
