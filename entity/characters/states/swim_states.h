// The swimming forms' movement states (BF_JackFish, BF_PuppyFish, BF_SantaFish): water, control,
// friction, the swimming stroke and the exclusive stand / swim / face-to-back / hurt states.
//
// A swimming form only swims: its control chooses between standing and swimming, its jump is a
// short upward stroke that works in water and on ground, and its friction works everywhere. The
// three forms' classes are thin members of shared bodies given the form's names (a SwimProfile);
// they differ only in those names and in the kind ids of their exclusive states. A state finds its
// siblings (gravity, friction) in the owner's state list by kind id; a state whose owner is gone
// does nothing. Speeds are pixels per frame. Thread: game thread only.
#pragma once

#include <cstdint>

#include "entity/characters/states/land_states.h"
#include "entity/framework/entity_state.h"

class MyCharEntity;

// What the swimming forms' states differ in.
struct SwimProfile {
  int standKind;
  int swimKind;
  int faceToBackKind;
  int hurtKind;
  LandNameSet stand;  // six names: level, up, down by facing
  LandNameSet swim;   // six names
  LandNameSet back;   // two names
  LandNameSet hurt;   // two names
};

extern const SwimProfile kJackFishProfile;
extern const SwimProfile kPuppyFishProfile;
extern const SwimProfile kSantaFishProfile;
// The land profile the shared water body reads (it splashes only; no drowning).
extern const LandProfile kFishWaterProfile;

// Tells every state whether the form is in water (tile attribute 18 counts as water) and
// splashes once on a fast entry from outside.
class SwimWater : public LandWater {
 public:
  SwimWater() : LandWater(StateKind::kFishWater, kFishWaterProfile, Mode::kSplashOnly) {}
};

// Turns the input word into swimming, facing and the choice of stand, swim or face-to-back.
class SwimResist;
class SwimControl : public EntityState {
 public:
  void Step() override;
  void SetInWater(uint8_t inWater) override;

  float normalAcceleration = 0.166015625f;
  float normalTopSpeed = 1.5859375f;
  float waterAcceleration = 0.166015625f;
  float waterTopSpeed = 1.5859375f;
  float topSpeed = 1.5859375f;
  float acceleration = 0.166015625f;
  uint8_t downLatch = 0;
  uint8_t bonkLatch = 0;

 protected:
  explicit SwimControl(const SwimProfile& profile)
      : EntityState(StateKind::kFishControl), profile_(&profile) {}
  const SwimProfile* profile_;

 private:
  void SwimHorizontally(MyCharEntity& c, SwimResist* resist);
};

// Friction in water, in the air and on ground alike: the horizontal speed moves toward 0.
class SwimResist : public EntityState {
 public:
  SwimResist() : EntityState(StateKind::kFishResist) {}
  void Step() override;
  void SetInWater(uint8_t inWater) override;

  float normalStep = 0.0234375f;
  float waterStep = 0.048828125f;
  float step = 0.048828125f;
  float appliedStep = 0.048828125f;
  uint8_t standing = 1;  // set by the control each frame, cleared by horizontal input
};

// The upward stroke: on ground or in water, one per press, at most one per `cooldown` frames.
class SwimJump : public EntityState {
 public:
  void Step() override;
  void SetInWater(uint8_t inWater) override;

  float normalSpeed = 1.25f;
  float waterSpeed = 1.25f;
  float speed = 1.25f;
  uint8_t stroking = 1;
  uint8_t keyLatch = 1;
  int cooldown = 10;
  int counter = 10;

 protected:
  explicit SwimJump(const SwimProfile& profile)
      : EntityState(StateKind::kFishJump), profile_(&profile) {}
  const SwimProfile* profile_;
};

// Stand: the stand names by vertical facing, and a blink (image 1 for 8 frames, 1 in 121).
class SwimStand : public ExclusiveState {
 public:
  void Step() override;
  int blinkCounter = 0;

 protected:
  explicit SwimStand(const SwimProfile& profile)
      : ExclusiveState(profile.standKind), profile_(&profile) {}
  const SwimProfile* profile_;
};

// An exclusive state that only shows its names: swim, face-to-back.
class SwimShow : public ExclusiveState {
 public:
  void Step() override;

 protected:
  SwimShow(int kindId, const LandNameSet& names) : ExclusiveState(kindId), names_(&names) {}
  const LandNameSet* names_;
};

// After a hit: shows the hurt names; switched to, it locks control for 30 frames.
class SwimHurt : public SwimShow {
 public:
  bool OnStateSwitched(int switchedKind) override;

 protected:
  SwimHurt(int kindId, const LandNameSet& names) : SwimShow(kindId, names) {}
};

#define TAZZO_SWIM_FAMILY(Name)                                                             \
  class BF_##Name##Water : public SwimWater {};                                             \
  class BF_##Name##Control : public SwimControl {                                           \
   public:                                                                                  \
    BF_##Name##Control() : SwimControl(k##Name##Profile) {}                                 \
  };                                                                                        \
  class BF_##Name##Resist : public SwimResist {};                                           \
  class BF_##Name##Jump : public SwimJump {                                                 \
   public:                                                                                  \
    BF_##Name##Jump() : SwimJump(k##Name##Profile) {}                                       \
  };                                                                                        \
  class BF_##Name##Stand : public SwimStand {                                               \
   public:                                                                                  \
    BF_##Name##Stand() : SwimStand(k##Name##Profile) {}                                     \
  };                                                                                        \
  class BF_##Name##Swim : public SwimShow {                                                 \
   public:                                                                                  \
    BF_##Name##Swim() : SwimShow(StateKind::k##Name##Swim, k##Name##Profile.swim) {}        \
  };                                                                                        \
  class BF_##Name##FaceToBack : public SwimShow {                                           \
   public:                                                                                  \
    BF_##Name##FaceToBack()                                                                 \
        : SwimShow(StateKind::k##Name##FaceToBack, k##Name##Profile.back) {}                \
  };                                                                                        \
  class BF_##Name##Hurt : public SwimHurt {                                                 \
   public:                                                                                  \
    BF_##Name##Hurt() : SwimHurt(StateKind::k##Name##Hurt, k##Name##Profile.hurt) {}        \
  }
TAZZO_SWIM_FAMILY(JackFish);
TAZZO_SWIM_FAMILY(PuppyFish);
TAZZO_SWIM_FAMILY(SantaFish);
#undef TAZZO_SWIM_FAMILY
