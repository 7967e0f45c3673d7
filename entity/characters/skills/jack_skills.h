// Jack's three skills: the Bubbler (his gun on the attack key, with an ammunition gauge), the
// Catcher (a catching shot, or a bomb from meter 30) and the level reset (asks the map's scripts
// to run "LevelReset_Skill"). The Catcher and the level reset start keyless and blocked; Jack's
// commands give and take them. Owning the Catcher (its blocked flag clear) raises the Bubbler to
// its full strength.
//
// The skills are members of BF_Jack and reach him only through their weak owner; they keep their
// shots and the ready bar by weak reference. Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity_state.h"

class MyCharEntity;

// The weapons' strength by the meter: 2 from 30, 1 from 10, else 0.
int JackWeaponStrength(int meter);

// The trigger every keyed skill of Jack and Santa runs first in its PostStep: when the skill is
// usable, its key bit is in the input word, its cool-down is 0 and the meter covers `minMeter`,
// it becomes the skill in use and the character switches to its kind; then the cool-down counts
// down by 1.
void TriggerKeyedSkill(EntitySkillState& skill, MyCharEntity& character, int minMeter);

class BF_JackBubbler : public EntitySkillState {
 public:
  static constexpr int kMaxLevel0Bubbles = 4;
  static constexpr uint32_t kReadyBarColor = 0xFFFFFFFFu;

  BF_JackBubbler();
  const std::wstring* GetName() override;
  // Trigger; cool-down, strength, gauge and the out-of-ammunition timer; the refill while the key
  // is up (after `reloadDelay` updates one unit per `reloadInterval`: 2 with the Catcher, else 20
  // at strength 0 and 2 above); the ready bar while the gauge is not full.
  void PostStep() override;
  // Own kind: a bubble for one unit of ammunition (level 2 with the Catcher, else the strength),
  // at most kMaxLevel0Bubbles alive at strength 0 without the Catcher; level 0 latches the key,
  // levels 1 and 2 wait the cool-down (7). Empty: the click and the sign, once per
  // `outOfAmmoDelay`. Never stays enabled.
  bool OnStateSwitched(int switchedKind) override;

  // Bubbles still flying (entries that are gone or no longer alive dropped first).
  int LiveBubbles();

  std::weak_ptr<Entity> readyBar;
  int ammo = 100;
  int ammoMax = 100;
  float progress = 1.0f;
  std::vector<std::weak_ptr<Entity>> bubbles;
  int strength = 0;
  int outOfAmmoTimer = 0;
  int outOfAmmoDelay = 60;
  int reloadCountdown = 0;
  int reloadDelay = 16;
  int reloadTimer = 0;
  int reloadInterval = 0;
};

class BF_JackCatcher : public EntitySkillState {
 public:
  BF_JackCatcher();
  const std::wstring* GetName() override;
  const std::wstring* GetSkillId() override;
  const std::wstring* GetCheckId() override;
  // Trigger, cool-down, strength, the HUD slot.
  void PostStep() override;
  // Own kind: cool-down 60; below meter 30 a catcher shot (kind 1 above meter 9, else 0), from 30
  // the bomb; the key latched; no meter spent.
  bool OnStateSwitched(int switchedKind) override;

  int strength = 0;
};

class BF_JackLevelReset : public EntitySkillState {
 public:
  BF_JackLevelReset();
  const std::wstring* GetName() override;
  // Trigger, cool-down, the HUD slot.
  void PostStep() override;
  // Own kind: cool-down 1; queues "LevelReset_Skill" with "tSkill" (the event runner keeps one
  // of a name); the key latched.
  bool OnStateSwitched(int switchedKind) override;
};
