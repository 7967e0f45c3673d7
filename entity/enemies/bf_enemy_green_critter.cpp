/*
 * Runs a hopping critter with 4 life through the shared hop machine; its contact attack comes from
 * a fixed row, so it is the same in the air and on the ground.
 */
#include "entity/enemies/critter_steps.h"

BF_Enemy_GreenCritter::BF_Enemy_GreenCritter() {
  critter::InitCritter(*this, 4, 2, 6.0f, 6.0f);
  ShowOnlyLayer(*this, 1, critter::kColourLayers);
}

void BF_Enemy_GreenCritter::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravity, resist, splash);
  Entity::OnAdded(std::move(self));
}

// With no warm-up counter passed, the first leap at a target can come as soon as 8 frames of
// watching are done.
void BF_Enemy_GreenCritter::Update() { critter::StepHopping(*this, critter::kGreen); }

void BF_Enemy_GreenCritter::SetAction(int action, int newDirection) {
  critter::CritterSetAction(*this, newDirection);
}

void BF_Enemy_GreenCritter::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kSandDragonBlade, victim, damage, angle, flag, a, b, c);
}

bool BF_Enemy_GreenCritter::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                       bool flag, int a, float b, float c, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}
