/*
 * Runs a hopping critter with the fastest sideways leap of the hop tunings, 1.0 px per frame, and
 * hands SpitLava to the shared damage code along with each hit.
 */
#include "entity/enemies/critter_steps.h"

BF_Enemy_LavaCritter::BF_Enemy_LavaCritter() {
  critter::InitCritter(*this, 6, 1, 6.0f, 6.0f);
  ShowOnlyLayer(*this, 4, critter::kColourLayers);
}

void BF_Enemy_LavaCritter::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravity, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_LavaCritter::Update() { critter::StepHopping(*this, critter::kLava); }

void BF_Enemy_LavaCritter::SetAction(int action, int newDirection) {
  critter::CritterSetAction(*this, newDirection);
}

void BF_Enemy_LavaCritter::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kRedDemon, victim, damage, angle, flag, a, b, c);
}

namespace {

// The lava drop a dying lava critter spits: up at 1.0 .. 2.5 px per frame and sideways at up to
// 1.5, from two draws taken in this order.
void SpitLava(Entity& self) {
  // The draws are stored first because C++ leaves the order in which call arguments are evaluated
  // open; r1, the first, becomes the vertical speed.
  const int r1 = win32::CrtRand();
  const int r2 = win32::CrtRand();
  // r1 % 769 - 1280 lies in -1280 .. -512, so a remainder of 256 gives -1024 / 512 = -2.0, upward.
  BF_AmLava::Spawn(self.weak_from_this().lock(), self.x, self.y,
                   static_cast<float>(r2 % 1537 - 768) / 512.0f,
                   static_cast<float>(r1 % 769 - 1280) / 512.0f);
}

}  // namespace

bool BF_Enemy_LavaCritter::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                      bool flag, int a, float b, float c, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt, SpitLava);
}
