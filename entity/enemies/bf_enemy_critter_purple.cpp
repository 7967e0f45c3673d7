/*
 * Runs a critter that leaps, hovers while shooting at its target and then drops, all through the
 * shared hover machine with the kPurple tuning.
 */
#include "entity/enemies/critter_steps.h"

BF_Enemy_CritterPurple::BF_Enemy_CritterPurple() {
  critter::InitCritter(*this, 10, 4, 4.0f, 4.0f);
  ShowOnlyLayer(*this, 3, critter::kColourLayers);
}

void BF_Enemy_CritterPurple::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_CritterPurple::Update() { critter::StepHovering(*this, critter::kPurple); }

void BF_Enemy_CritterPurple::SetAction(int action, int newDirection) {
  critter::CritterSetAction(*this, newDirection);
}

bool BF_Enemy_CritterPurple::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                        bool flag, int a, float b, float c, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}

void BF_Enemy_CritterPurple::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                       bool& flag, int& a, float& b, float& c) {
  // contactDamage is read at the time of the hit: StepHovering raises it to 3 for the drop and
  // sets it back to 2 on landing.
  ContactAttack(contactDamage, victim, damage, angle, flag, a, b, c);
}
