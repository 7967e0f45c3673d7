// The Puppy's bite (attack key): pressed on the ground while the Puppy is free, it crouches for
// `chargeDuration` updates, then leaps forward (vx ±4, vy -2) carrying a bite box
// (BF_PuppyBiteBlade) until it lands. From the press to the landing the Puppy is busy (its action
// timer held at its limit), takes no damage and cannot be caught. The cool-down of 30 counts only
// while the Puppy is free, so the next bite comes 30 updates after the landing.
// A skill or blade whose Puppy is gone does nothing; the blade then removes itself.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>

#include "entity/framework/entity.h"
#include "entity/framework/entity_state.h"

class BF_PuppyBite : public EntitySkillState {
 public:
  BF_PuppyBite();

  const std::wstring* GetName() override;  // "Bite"
  // Triggers (skill in use, switch to its kind) on the ground with both action timers at 0 or
  // below, unblocked, the key bit in the input word, no cool-down left and the meter covering the
  // cost; then counts the cool-down down while both action timers are 0 or below.
  void PostStep() override;
  // Own kind: cool-down full, enabled, the Puppy busy until the landing, vx 0, charge restarted.
  // Any other kind: not enabled.
  bool OnStateSwitched(int switchedKind) override;
  // The charge, then the leap and the blade on the update the charge completes; the landing
  // frees the Puppy (action timer 0), and its control state ends the bite.
  void Step() override;
  // While enabled: every hit absorbed (dealt 0) / every catch refused.
  bool FilterDamage(std::weak_ptr<Entity> attacker, int& damage, float& angle, bool& flag, int& a,
                    float& b, float& c, int& dealt, bool& taken) override;
  bool FilterCatch(std::weak_ptr<Entity> catcher, std::shared_ptr<Entity>& result) override;

  int chargeDuration = 30;
  int chargeCounter = 0;
};

// The bite box: group 2 with the Puppy as owner (so it fights on the Puppy's side), the Puppy's
// facing, vertical facing and hit box, each victim remembered for 60 updates, no sprite. It
// stays on the Puppy and removes itself once the Puppy is gone or on the ground.
class BF_PuppyBiteBlade : public Entity {
 public:
  // `puppy` may be null: the blade then has no owner and removes itself at its first update.
  explicit BF_PuppyBiteBlade(const std::shared_ptr<Entity>& puppy);

  void Update() override;
  // Damage 10, knock-back up and away from the victim's facing (the shots' attack).
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override;
  // A catcher that grabs the bite gets the Puppy.
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity> catcher) override;
};
