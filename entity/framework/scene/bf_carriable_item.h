// Loose level items that fall, slide, splash and float, and that a catching attack can grab and
// carry: the key BF_Key ("BF_key", hit box 5 x 6) and the spark item BF_SparkItem
// ("BF_sparkitem", hit box 8 on each side). Both share every operation of BF_CarriableItem.
//
// Catching: TryCatch returns the item itself (and marks it held) once its catch cool-down is
// spent, 60 updates after creation; otherwise it returns empty and nothing changes. While held
// the item feels no gravity and keeps its own velocity at 0 (the catcher moves it); friction and
// the splash test still run. OnReleased frees it; released in water it gets an upward push of
// 1.0..3.0, a sideways push of up to 1.5 and refuses catches for 120 updates.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"

class BF_CarriableItem : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override;  // attaches gravity, resist, splash
  void Update() override;
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;
  void OnReleased(std::weak_ptr<Entity> catcher) override;

  uint8_t held = 0;
  int catchCooldown = 60;  // updates before the item can be caught
  EntityStateGravity gravity;
  EntityStateResist resist;
  EntityStateSplash splash;

 protected:
  BF_CarriableItem(const wchar_t* animationName, float boxHalfWidth, float boxHalfHeight);
};

class BF_Key : public BF_CarriableItem {
 public:
  BF_Key();
};

class BF_SparkItem : public BF_CarriableItem {
 public:
  BF_SparkItem();
};

std::shared_ptr<Entity> CreateKey();
std::shared_ptr<Entity> CreateSparkItem();
