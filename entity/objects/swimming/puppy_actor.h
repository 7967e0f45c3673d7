// The cut-scene puppy: sits (blinking), falls and lands with a crash of smoke, lies, barks, walks
// and sleeps, by command word or action number. It falls only while told to fall (the other
// poses hold it where it is, a walking puppy walks off a ledge level), splashes when it enters
// water falling fast, and drifts with water currents. Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/characters/states/quote_states.h"
#include "entity/framework/action_entity.h"

// "BF_puppy_animate". Commands "normal", "fall", "lie", "bark", "walk", "sleep" are the actions
// 0 to 5 with the value as the direction; other words are ignored. Animation layer 1 holds the
// open eyes, layer 0 the closed ones; exactly one is shown. `action` (the ActionEntity counter)
// is the bark's countdown of 8 frames.
class BF_PuppyAni : public ActionEntity {
 public:
  BF_PuppyAni();
  static std::shared_ptr<Entity> Create();
  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;
  void Command(const std::wstring& name, int value) override;
  void SetAction(int action, int direction) override;

  int currentAction = 0;
  int blinkTimer = 0;
  int sleepTimer = 0;
  float walkSpeed = 1.0f;
  bool splashArmed = false;
  bool splashClean = false;
  BF_QuoteGravity gravity;

 private:
  void ShowEyes(bool open);
  void Land();
  void WaterStep();
  void Friction();
};
