/*
 * Runs a hopping critter with 2 life by handing its members to the shared hop machine. OnAdded
 * attaches the three states that StepHopping steps on each update.
 */
#include "entity/enemies/critter_steps.h"

BF_Enemy_BlueCritter::BF_Enemy_BlueCritter() {
  critter::InitCritter(*this, 2, 1, 6.0f, 6.0f);
  ShowOnlyLayer(*this, 0, critter::kColourLayers);
}

void BF_Enemy_BlueCritter::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravity, resist, splash);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_BlueCritter::Update() {
  // warmUp holds back leaps at a target until it has counted kWarmUpFrames watching frames; a hit
  // makes the critter crouch and leap even before that.
  critter::StepHopping(*this, critter::kBlue, &warmUp, kWarmUpFrames);
}

void BF_Enemy_BlueCritter::SetAction(int action, int newDirection) {
  critter::CritterSetAction(*this, newDirection);
}

void BF_Enemy_BlueCritter::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kFuzz, victim, damage, angle, flag, a, b, c);
}

bool BF_Enemy_BlueCritter::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle,
                                      bool flag, int a, float b, float c, int& dealt) {
  return EnemyTakeDamage(*this, EnemyDamageRows::kCritterPurple, damage, angle, b, dealt);
}
