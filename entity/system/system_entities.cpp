/*
 * Holds the creators of the basic entity types and the countdown that ends a one-shot effect.
 */
#include "entity/framework/entity_blocks.h"
#include "entity/system/system_entities.h"

OneShotEffect::OneShotEffect(const wchar_t* animationName, int lifeSteps)
    : Entity(kGroupEffect), stepsLeft(lifeSteps) {
  sheet = L"BF_BrackenfellMod";
  animation = animationName;
}

void OneShotEffect::Update() {
  prevX = x;
  prevY = y;
  // Counts down before testing, so an effect of 24 steps stays for 23 updates and is removed in
  // the 24th; a starting count of 0 or less ends at the first.
  if (--stepsLeft <= 0) Remove();
}

std::shared_ptr<Entity> CreateNullEntity() { return MakeEntity<NullEntity>(); }
std::shared_ptr<Entity> CreatePlayerIndexEntity() { return MakeEntity<PlayerIndexEntity>(); }
std::shared_ptr<Entity> CreateKeyboardEntity() { return MakeEntity<KeyboardEntity>(); }
std::shared_ptr<Entity> CreateSplashEffect() {
  return MakeEntity<OneShotEffect>(L"pe_splash", 24);
}
std::shared_ptr<Entity> CreateSprayEffect() {
  return MakeEntity<OneShotEffect>(L"pe_spray", 16);
}
std::shared_ptr<Entity> CreateBladeEffect() {
  return MakeEntity<OneShotEffect>(L"pe_blade", 12);
}
