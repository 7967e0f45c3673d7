// The bubble beam of Jack's, the Puppy's and Santa's swimming forms ("BubblerBeam", attack key): a press
// creates a charge (BF_AmBubbleBeamCharge) that fires bubble beams when the key is released. A
// form has at most one charge alive and starts none while 2 of its beams fly. The skill keeps
// the charge and the beams by weak reference; the charge's callbacks reach the skill only through
// the beam's owner, and only when that owner is a form of the skill's own class.
// Thread: game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity_state.h"

class Entity;

class FishBubbleBeam : public EntitySkillState {
 public:
  static constexpr int kMaxBeams = 2;

  const std::wstring* GetName() override;
  // Triggers when usable, the key bit is in the input word, the cool-down is 0 and the meter
  // covers the cost; counts the cool-down down; strength from the meter (30+: 2, 10+: 1, else 0).
  void PostStep() override;
  // Own kind with fewer than kMaxBeams beams and no charge alive: spawns a charge of the strength
  // and plays "BF_bubblebeam_charge". Never stays enabled and never latches the key.
  bool OnStateSwitched(int switchedKind) override;

  // Beams still flying (entries that are gone or no longer alive dropped first).
  int LiveBeams();
  bool ChargeAlive() const;

  std::vector<std::weak_ptr<Entity>> beams;
  int strength = 0;
  std::weak_ptr<Entity> charge;

 protected:
  // The skill of the same class in `form`, or null when `form` is of another class.
  using SkillOf = FishBubbleBeam* (*)(Entity& form);
  explicit FishBubbleBeam(SkillOf skillOf);

 private:
  SkillOf skillOf_;
};

class BF_JackFishBubbleBeam : public FishBubbleBeam {
 public:
  BF_JackFishBubbleBeam();
};

class BF_PuppyFishBubbleBeam : public FishBubbleBeam {
 public:
  BF_PuppyFishBubbleBeam();
};

class BF_SantaFishBubbleBeam : public FishBubbleBeam {
 public:
  BF_SantaFishBubbleBeam();
};
