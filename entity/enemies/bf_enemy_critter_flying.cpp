/*
 * Runs a critter that leaps at a target, hovers while drifting toward it and then drops. Update
 * hands the whole motion to the shared hover machine with the kFlying tuning, and the damage
 * methods pass on to shared helpers.
 */
#include "entity/enemies/critter_steps.h"

BF_Enemy_CritterFlying::BF_Enemy_CritterFlying() {
  critter::InitCritter(*this, 5, 3, 6.0f, 6.0f);
  ShowOnlyLayer(*this, 2, critter::kColourLayers);
}

void BF_Enemy_CritterFlying::OnAdded(std::weak_ptr<Entity> self) {
  // No gravity state is attached, because StepHovering adds the fall acceleration to vy itself.
  AttachStates(self, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_CritterFlying::Update() { critter::StepHovering(*this, critter::kFlying); }

void BF_Enemy_CritterFlying::SetAction(int action, int newDirection) {
  critter::CritterSetAction(*this, newDirection);
}

bool BF_Enemy_CritterFlying::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                        bool flag, int a, float b, float c, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}

void BF_Enemy_CritterFlying::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                       bool& flag, int& a, float& b, float& c) {
  ContactAttack(contactDamage, victim, damage, angle, flag, a, b, c);
}
