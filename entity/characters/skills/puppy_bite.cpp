/*
 * Runs a leaping bite as a skill state plus a separate hit box entity. PostStep turns the key
 * press into a state switch, OnStateSwitched resets the bite, and Step then charges, launches and
 * waits for the ground. The skill and the blade share no pointer to each other: both watch the
 * Puppy's `blockedBottom`, so the landing ends each on its own. The `enabled` flag, set only by
 * the switch, decides whether hits and catches are filtered.
 */
#include "entity/characters/skills/puppy_bite.h"

#include "entity/characters/skills/gun_blade.h"
#include "entity/framework/combat_bodies.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/my_char_entity.h"

namespace {

const std::wstring kBiteName = L"Bite";

constexpr float kBiteLeapSpeed = 4.0f;
constexpr float kBiteLeapLift = -2.0f;
constexpr int kBiteDamage = 10;
constexpr int kBiteMemory = 60;  // updates a bitten victim stays remembered

// Null when the owner is gone or is not a MyCharEntity, so callers test the result before using
// it.
std::shared_ptr<MyCharEntity> PuppyOf(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<MyCharEntity>(owner.lock());
}

bool PuppyFree(const MyCharEntity& p) { return p.action <= 0 && p.actionValue <= 0; }

}  // namespace

BF_PuppyBite::BF_PuppyBite() : EntitySkillState(StateKind::kPuppyBite) {
  enabled = 0;
  icon = 0;
  meterCost = 0;
  cooldownTotal = 30;
  barSlot = -1;
}

const std::wstring* BF_PuppyBite::GetName() { return &kBiteName; }

void BF_PuppyBite::PostStep() {
  const std::shared_ptr<MyCharEntity> p = PuppyOf(owner);
  if (!p) return;
  const bool free = PuppyFree(*p);
  // `blockedBottom` is required because Step ends the bite on the same flag; the Puppy has to
  // leave the ground first.
  if (p->collision.blockedBottom && free && !unavailable && keyBit != 0 &&
      (p->inputBits & keyBit) != 0 && cooldownCount == 0 && p->meter >= meterCost) {
    p->skillInUse = this;
    p->SwitchState(kind);
  }
  // Held while the bite runs (the trigger makes the Puppy busy), so it starts at the landing.
  if (cooldownCount > 0 && PuppyFree(*p)) --cooldownCount;
}

// A switch to another kind leaves `cooldownCount` as it stands, so an interrupted bite still has
// to wait out its cool-down.
bool BF_PuppyBite::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  cooldownCount = cooldownTotal;
  enabled = 1;
  chargeCounter = 0;
  if (const std::shared_ptr<MyCharEntity> p = PuppyOf(owner)) {
    p->action = p->actionLimit;
    p->vx = 0.0f;
  }
  return true;
}

void BF_PuppyBite::Step() {
  const std::shared_ptr<MyCharEntity> p = PuppyOf(owner);
  if (!p) return;
  const bool right = p->direction != 0;
  // With a duration of 30, calls 1 to 29 only crouch and call 30 launches. The early return keeps
  // the landing test off the launch call, when the Puppy may still count as grounded; call 31 is
  // the first to test it.
  if (chargeCounter < chargeDuration) {
    ++chargeCounter;
    p->animation = right ? L"mc_puppy_charge_r" : L"mc_puppy_charge_l";
    if (chargeCounter == chargeDuration) {
      p->vy = kBiteLeapLift;
      p->vx = right ? kBiteLeapSpeed : -kBiteLeapSpeed;
      std::shared_ptr<BF_PuppyBiteBlade> blade = MakeEntity<BF_PuppyBiteBlade>(p);
      blade->x = p->x;
      blade->y = p->y;
      SpawnFrom(p, blade);
    }
    return;
  }
  p->animation = right ? L"mc_puppy_bite_r" : L"mc_puppy_bite_l";
  if (p->collision.blockedBottom) p->action = 0;
}

// False leaves the outputs untouched; true comes with them already filled in.
bool BF_PuppyBite::FilterDamage(std::weak_ptr<Entity>, int&, float&, bool&, int&, float&, float&,
                                int& dealt, bool& taken) {
  if (!enabled) return false;
  dealt = 0;
  taken = false;
  return true;
}

bool BF_PuppyBite::FilterCatch(std::weak_ptr<Entity>, std::shared_ptr<Entity>& result) {
  if (!enabled) return false;
  result.reset();
  return true;
}

BF_PuppyBiteBlade::BF_PuppyBiteBlade(const std::shared_ptr<Entity>& puppy) : Entity(kGroupEnemy) {
  hitMemoryFrames = kBiteMemory;
  if (!puppy) return;
  owner = puppy;
  services = puppy->services;
  direction = puppy->direction;
  lookDirection = puppy->lookDirection;
  collision.boxLeft = puppy->collision.boxLeft;
  collision.boxTop = puppy->collision.boxTop;
  collision.boxRight = puppy->collision.boxRight;
  collision.boxBottom = puppy->collision.boxBottom;
}

void BF_PuppyBiteBlade::Update() {
  const std::shared_ptr<Entity> puppy = owner.lock();
  if (puppy && puppy->alive) {
    x = puppy->x;
    y = puppy->y;
    // The previous position is copied too, so the blade's last movement matches the Puppy's.
    prevX = puppy->prevX;
    prevY = puppy->prevY;
  }
  if (!puppy || !puppy->alive || puppy->collision.blockedBottom) Remove();
}

void BF_PuppyBiteBlade::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& a, float& b, float& c) {
  ContactAttack(kBiteDamage, victim, damage, angle, flag, a, b, c);
}

std::shared_ptr<Entity> BF_PuppyBiteBlade::TryCatch(std::weak_ptr<Entity>) {
  return CatchOwnerOf(*this);
}
