// Kanpa's grappling hook and stomp.
//
// BF_KanpaGrapplingHook (unlocked by the command "grappling_hook") throws BF_KanpaGrapplingHookBlade
// straight up at 4 px per update under half gravity; a hook that strikes a tile ceiling holds,
// and Kanpa swings below it on the rope, climbs (up) or descends (down) and lets go with a jump
// or a second press; a hook that starts to fall without holding is released. BF_KanpaStepOn is
// passive: in Kanpa's second pose every fall carries BF_KanpaStepOnBlade under his feet, which
// hurts what he lands on (1, 2 or 4 by his level) and bounces him. The skills hold their
// entities by weak reference; the entities find Kanpa through their owner and do nothing (the
// stomp plate removes itself) while he is gone. Map pixels, pixels per update.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "entity/framework/action_entity.h"
#include "entity/framework/common_states.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_state.h"

class BF_KanpaGrapplingHook : public EntitySkillState {
 public:
  BF_KanpaGrapplingHook();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  void PostStep() override;
  // Walking, facing, and while the hook holds the swing, climb and jump.
  void Step() override;
  bool OnStateSwitched(int switchedKind) override;
  // Frees Kanpa: action timer 0, the key latched, the hook forgotten.
  void End();

  std::weak_ptr<Entity> hook;
};

class BF_KanpaGrapplingHookBlade : public Entity {
 public:
  explicit BF_KanpaGrapplingHookBlade(const std::shared_ptr<Entity>& kanpa);
  void OnAdded(std::weak_ptr<Entity> self) override;  // gravity attached at half scale
  void Update() override;
  // The rope from the hook's eye to Kanpa's grip, then the draw position.
  void Interpolate(float t) override;
  // A smog puff at the hook, the skill's End, then removal.
  void Release();

  EntityStateGravity gravity;
  uint8_t hooked = 0;
  float ropeX = 0.0f, ropeY = 0.0f;  // Kanpa's position minus the hook's
  float previousRopeX = 0.0f, previousRopeY = 0.0f;
};

class BF_KanpaStepOn : public EntitySkillState {
 public:
  BF_KanpaStepOn();
  const std::wstring* GetName() override;
  void PostStep() override;

  uint8_t armed = 1;
  uint8_t active = 0;
};

class BF_KanpaStepOnBlade : public ActionEntity {
 public:
  // `endTest` is asked with Kanpa every update; true ends the plate.
  BF_KanpaStepOnBlade(const std::shared_ptr<Entity>& kanpa,
                      std::function<bool(Entity&)> endTest);
  void Update() override;
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  void OnHit(std::weak_ptr<Entity> victim) override;
  void OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) override;

  float offsetX = 0.0f;
  float offsetY = 8.0f;
  float alpha = 0.0f;
  std::function<bool(Entity&)> endTest;
  uint8_t ended = 0;
};
