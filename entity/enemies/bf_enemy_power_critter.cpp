/*
 * Runs the toughest of the hovering critters, with 16 life, through the shared hover machine; it
 * picks no colour layer, as it has animations of its own.
 */
#include "entity/enemies/critter_steps.h"

BF_Enemy_PowerCritter::BF_Enemy_PowerCritter() { critter::InitCritter(*this, 16, 7, 6.0f, 6.0f); }

void BF_Enemy_PowerCritter::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_PowerCritter::Update() { critter::StepHovering(*this, critter::kPower); }

void BF_Enemy_PowerCritter::SetAction(int action, int newDirection) {
  SetFacingAnimation(*this, newDirection, L"ls_powercritter_l", L"ls_powercritter_r");
}

bool BF_Enemy_PowerCritter::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                       bool flag, int a, float b, float c, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kPolishBaby, damage, angle, b, dealt);
}

void BF_Enemy_PowerCritter::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  // StepHovering sets contactDamage to 12 for the drop and back to 2 on landing, so what a touch
  // costs depends on the phase.
  ContactAttack(contactDamage, victim, damage, angle, flag, a, b, c);
}
