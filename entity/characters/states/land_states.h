// The movement states of the land characters other than Quote (Curly, King, Kanpa, Jack, Santa
// and the Puppy): control, water, drowning, friction, jumping, the exclusive stand / move / air /
// face-to-back / hurt states and King's climb state.
//
// Each character's class (BF_KingControl, BF_PuppyStand, ...) is a thin member of a shared body
// (LandControl, LandStand, ...) given the character's profile: its animation names, the kind ids
// of its exclusive states and the few switches in which the characters differ. A state works on
// any MyCharEntity that lists it; it finds its siblings (the gravity state, the resist state, the
// jump state) in the owner's state list by kind id, and the fields that only some characters
// carry (fish form, Kanpa's pose, Curly's booster and shield, the air-tank bubble) through the
// LandCharacter interface, which a character without them need not implement. A state whose
// owner is gone does nothing. Speeds are pixels per frame. Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/framework/entity_state.h"

class Entity;
class MyCharEntity;
class BF_QuoteGravity;

// What some characters carry beyond MyCharEntity; the states read it when the owner derives
// from it, and use the defaults below otherwise.
class LandCharacter {
 public:
  // Stops a running booster; true when one ran (a jump press then stops it instead of jumping).
  virtual bool StopBooster() { return false; }
  // True while a skill keeps the character out of the water (Curly's energy shield).
  virtual bool WaterShieldOn() const { return false; }

  uint8_t fishForm = 0;                 // swims with the fish-form animations (Curly)
  int moveMode = 0;                     // the second pose when not 0 (Kanpa)
  std::weak_ptr<Entity> airTankBubble;  // shown while under water (Curly)

 protected:
  LandCharacter() = default;
  LandCharacter(const LandCharacter&) = default;
  LandCharacter& operator=(const LandCharacter&) = default;
  virtual ~LandCharacter() = default;
};

// A set of animation names by vertical facing (level, up, down) and facing (left, right). Six
// names: a vertical facing outside -1..1 sets the empty name. Four names (no down names): the
// up names for -1, the level names otherwise. Two names: the facing only.
struct LandNameSet {
  const wchar_t* names[3][2];
  int count;
};

// Sets the name of `set` for the entity's facing and vertical facing.
void SetAnimationByFacing(Entity& e, const LandNameSet& set);

// Everything in which the characters' movement states differ.
struct LandProfile {
  // Kind ids of the states the control and jump states switch to or look up; kNone when the
  // character has no such state.
  int standKind;
  int moveKind;
  int airKind;
  int faceToBackKind;
  int climbKind;
  int resistKind;
  int jumpKind;
  int drownKind;

  LandNameSet stand;
  LandNameSet move;
  LandNameSet jump;       // the air names (two names: set directly, the image left alone)
  LandNameSet back;       // two names; count 0 when the character has no face-to-back state
  LandNameSet fishStand;  // count 0 when the character has no fish form
  LandNameSet swim;
  LandNameSet fishBack;
  LandNameSet fishHurt;
  LandNameSet hurt;       // the hurt state's names (count 0: only the fish-form names)
  LandNameSet drown;      // the drown state's names (count 0: no drowning)
  LandNameSet climb;
  LandNameSet sit;

  const wchar_t* stepSound;     // the move state's footstep
  const wchar_t* landingSound;  // the control state's landing
  const wchar_t* jumpSound;
  uint8_t landingSoundPlayerOnly;  // the landing is silent unless the character is a player
  uint8_t examines;                // down on ground faces the background (all but the Puppy)
  uint8_t climbs;                  // King: clings to walls
  uint8_t blinksInNormalForm;      // the stand state blinks outside the fish form too
};

extern const LandProfile kCurlyProfile;
extern const LandProfile kKingProfile;
extern const LandProfile kKanpaProfile;
extern const LandProfile kJackProfile;
extern const LandProfile kSantaProfile;
extern const LandProfile kPuppyProfile;

// ---- shared bodies ----------------------------------------------------------------------------

// The exclusive states: enabled exactly for their own kind.
class ExclusiveState : public EntityState {
 public:
  bool OnStateSwitched(int switchedKind) override;

 protected:
  explicit ExclusiveState(int kindId) : EntityState(kindId) { enabled = 0; }
};

// Turns the input word into walking, facing, the choice of the exclusive state, the jump relief,
// the landing and head-bump sounds and the examine decision; King's also clings to walls.
class LandControl : public EntityState {
 public:
  void Step() override;
  void SetInWater(uint8_t inWater) override;
  // The horizontal control (and King's wall grip); also called by skills that steer.
  void Walk(MyCharEntity& c);

  float normalGroundAcceleration = 0.166015625f;
  float normalAirAcceleration = 0.0625f;
  float normalTopSpeed = 1.5859375f;
  float waterGroundAcceleration = 0.08203125f;
  float waterAirAcceleration = 0.03125f;
  float waterTopSpeed = 0.79296875f;
  float topSpeed = 1.5859375f;
  float groundAcceleration = 0.166015625f;
  float airAcceleration = 0.0625f;
  uint8_t downLatch = 0;
  uint8_t landingLatch = 0;
  uint8_t bonkLatch = 0;

 protected:
  LandControl(int kindId, const LandProfile& profile) : EntityState(kindId), profile_(&profile) {}
  const LandProfile* profile_;
};

// The ground friction; `fishBranch` characters also brake in the air in the fish form.
class LandResist : public EntityState {
 public:
  void Step() override;
  void SetInWater(uint8_t inWater) override;

  float normalFriction = 0.099609375f;
  float waterFriction = 0.048828125f;
  float friction = 0.099609375f;
  float appliedFriction = 0.099609375f;
  uint8_t standing = 1;  // set by the control state each frame, cleared by its walk

 protected:
  LandResist(int kindId, bool fishBranch) : EntityState(kindId), fishBranch_(fishBranch) {}
  bool fishBranch_;
};

// Tells every state whether the character is in water and splashes on a fast entry. `kTank`
// characters show the air-tank bubble; `kCounting` ones count the air down, publish it to their
// player's panel and drown when it runs out; `kSplashOnly` ones do nothing more.
class LandWater : public EntityState {
 public:
  enum class Mode { kTank, kCounting, kSplashOnly };
  void Step() override;

  uint8_t splashArmed = 0;
  uint8_t splashAllowed = 0;
  int air = 100;
  int airInterval = 20;
  int airTick = 0;
  int lingerCounter = 60;
  int lingerLength = 60;
  uint8_t airShown = 0;

 protected:
  LandWater(int kindId, const LandProfile& profile, Mode mode)
      : EntityState(kindId), profile_(&profile), mode_(mode) {}
  const LandProfile* profile_;
  Mode mode_;
};

// The exclusive state of a drowned character: holds the action timer at its limit.
class LandDrown : public EntityState {
 public:
  bool OnStateSwitched(int switchedKind) override;
  void Step() override;

 protected:
  LandDrown(int kindId, const LandProfile& profile) : EntityState(kindId), profile_(&profile) {
    enabled = 0;
  }
  const LandProfile* profile_;
};

// The jump states' common fields; each family member has its own Step.
class LandJump : public EntityState {
 public:
  void SetInWater(uint8_t inWater) override;

  float normalSpeed = 2.5f;
  float waterSpeed = 1.25f;
  float speed = 2.5f;
  uint8_t airborne = 1;
  uint8_t keyLatch = 1;

 protected:
  LandJump(int kindId, const LandProfile& profile) : EntityState(kindId), profile_(&profile) {}
  // On ground, free and not airborne, with a counted press: the jump of Jack, Santa, Kanpa and
  // the Puppy.
  void PlainStep();
  const LandProfile* profile_;
};

class LandStand : public ExclusiveState {
 public:
  void Step() override;
  int blinkCounter = 0;

 protected:
  LandStand(int kindId, const LandProfile& profile) : ExclusiveState(kindId), profile_(&profile) {}
  const LandProfile* profile_;
};

class LandMove : public ExclusiveState {
 public:
  void Step() override;
  uint8_t stepLatch = 1;

 protected:
  LandMove(int kindId, const LandProfile& profile) : ExclusiveState(kindId), profile_(&profile) {}
  const LandProfile* profile_;
};

class LandAir : public ExclusiveState {
 public:
  void Step() override;

 protected:
  LandAir(int kindId, const LandProfile& profile) : ExclusiveState(kindId), profile_(&profile) {}
  const LandProfile* profile_;
};

class LandFaceToBack : public ExclusiveState {
 public:
  void Step() override;

 protected:
  LandFaceToBack(int kindId, const LandProfile& profile)
      : ExclusiveState(kindId), profile_(&profile) {}
  const LandProfile* profile_;
};

// After a hit: 30 frames without control, showing the hurt names.
class LandHurt : public EntityState {
 public:
  bool OnStateSwitched(int switchedKind) override;
  void Step() override;

 protected:
  LandHurt(int kindId, const LandProfile& profile) : EntityState(kindId), profile_(&profile) {
    enabled = 0;
  }
  const LandProfile* profile_;
};

// ---- the family members -----------------------------------------------------------------------

#define TAZZO_LAND_MEMBER(Class, Base, Kind, Profile) \
  class Class : public Base {                         \
   public:                                            \
    Class() : Base(StateKind::Kind, Profile) {}       \
  }

// Curly: Quote's numbers and fish form, her own names; she never drowns.
TAZZO_LAND_MEMBER(BF_CurlyControl, LandControl, kCurlyControl, kCurlyProfile);
TAZZO_LAND_MEMBER(BF_CurlyStand, LandStand, kCurlyStand, kCurlyProfile);
TAZZO_LAND_MEMBER(BF_CurlyMove, LandMove, kCurlyMove, kCurlyProfile);
TAZZO_LAND_MEMBER(BF_CurlyAir, LandAir, kCurlyAir, kCurlyProfile);
TAZZO_LAND_MEMBER(BF_CurlyFaceToBack, LandFaceToBack, kCurlyFaceToBack, kCurlyProfile);
class BF_CurlyWater : public LandWater {
 public:
  BF_CurlyWater() : LandWater(StateKind::kCurlyWater, kCurlyProfile, Mode::kTank) {}
};
class BF_CurlyResist : public LandResist {
 public:
  BF_CurlyResist() : LandResist(StateKind::kCurlyResist, true) {}
};
class BF_CurlyDrown : public EntityState {
 public:
  BF_CurlyDrown() : EntityState(StateKind::kNone) { enabled = 0; }
};
// As Quote's jump: the fish form strokes every `strokeDelay` frames in water.
class BF_CurlyJump : public LandJump {
 public:
  BF_CurlyJump() : LandJump(StateKind::kCurlyJump, kCurlyProfile) {}
  void Step() override;
  int strokeDelay = 10;
  int strokeCounter = 10;
};
// A hop and 180 invincible frames in the normal form, 30 frames without control in the fish form.
class BF_CurlyHurt : public LandHurt {
 public:
  BF_CurlyHurt() : LandHurt(StateKind::kCurlyHurt, kCurlyProfile) {}
  bool OnStateSwitched(int switchedKind) override;
};

// King: counts air and drowns, clings to walls and jumps off them.
class BF_KingControl : public LandControl {
 public:
  BF_KingControl() : LandControl(StateKind::kKingControl, kKingProfile) {}
  uint8_t climbing = 0;    // clings to a wall this frame
  int climbPuffCountdown = 0;
  int climbPuffInterval = 20;
};
class BF_KingWater : public LandWater {
 public:
  BF_KingWater() : LandWater(StateKind::kKingWater, kKingProfile, Mode::kCounting) {}
};
TAZZO_LAND_MEMBER(BF_KingDrown, LandDrown, kKingDrown, kKingProfile);
class BF_KingResist : public LandResist {
 public:
  BF_KingResist() : LandResist(StateKind::kKingResist, false) {}
};
// Jumps again whenever he presses jump in water, and off a wall up to `wallWindowLength` frames
// after leaving it.
class BF_KingJump : public LandJump {
 public:
  BF_KingJump() : LandJump(StateKind::kKingJump, kKingProfile) {}
  void Step() override;
  int waterFlip = 0;  // alternates with every jump in water: exchanges the air images
  int wallWindow = 0;
  int wallWindowLength = 3;
};
TAZZO_LAND_MEMBER(BF_KingStand, LandStand, kKingStand, kKingProfile);
TAZZO_LAND_MEMBER(BF_KingMove, LandMove, kKingMove, kKingProfile);
TAZZO_LAND_MEMBER(BF_KingAir, LandAir, kKingAir, kKingProfile);
TAZZO_LAND_MEMBER(BF_KingFaceToBack, LandFaceToBack, kKingFaceToBack, kKingProfile);
TAZZO_LAND_MEMBER(BF_KingHurt, LandHurt, kKingHurt, kKingProfile);
class BF_KingClimb : public ExclusiveState {
 public:
  BF_KingClimb() : ExclusiveState(StateKind::kKingClimb) {}
  void Step() override;
};

// Kanpa, Jack and Santa: the same walk and drowning; Kanpa jumps higher in her second pose.
#define TAZZO_LAND_PLAIN_CHARACTER(Name)                                                      \
  TAZZO_LAND_MEMBER(BF_##Name##Control, LandControl, k##Name##Control, k##Name##Profile);     \
  TAZZO_LAND_MEMBER(BF_##Name##Stand, LandStand, k##Name##Stand, k##Name##Profile);           \
  TAZZO_LAND_MEMBER(BF_##Name##Move, LandMove, k##Name##Move, k##Name##Profile);              \
  TAZZO_LAND_MEMBER(BF_##Name##Air, LandAir, k##Name##Air, k##Name##Profile);                 \
  TAZZO_LAND_MEMBER(BF_##Name##FaceToBack, LandFaceToBack, k##Name##FaceToBack,               \
                    k##Name##Profile);                                                        \
  TAZZO_LAND_MEMBER(BF_##Name##Hurt, LandHurt, k##Name##Hurt, k##Name##Profile);              \
  TAZZO_LAND_MEMBER(BF_##Name##Drown, LandDrown, k##Name##Drown, k##Name##Profile);           \
  class BF_##Name##Water : public LandWater {                                                 \
   public:                                                                                    \
    BF_##Name##Water() : LandWater(StateKind::k##Name##Water, k##Name##Profile,               \
                                   Mode::kCounting) {}                                        \
  };                                                                                          \
  class BF_##Name##Resist : public LandResist {                                               \
   public:                                                                                    \
    BF_##Name##Resist() : LandResist(StateKind::k##Name##Resist, false) {}                    \
  }
TAZZO_LAND_PLAIN_CHARACTER(Kanpa);
TAZZO_LAND_PLAIN_CHARACTER(Jack);
TAZZO_LAND_PLAIN_CHARACTER(Santa);
#undef TAZZO_LAND_PLAIN_CHARACTER

class BF_JackJump : public LandJump {
 public:
  BF_JackJump() : LandJump(StateKind::kJackJump, kJackProfile) {}
  void Step() override { PlainStep(); }
};
class BF_SantaJump : public LandJump {
 public:
  BF_SantaJump() : LandJump(StateKind::kSantaJump, kSantaProfile) {}
  void Step() override { PlainStep(); }
};
class BF_KanpaJump : public LandJump {
 public:
  BF_KanpaJump() : LandJump(StateKind::kKanpaJump, kKanpaProfile) {
    normalSpeed = 2.6875f;
    waterSpeed = 1.34375f;
    speed = 2.6875f;
  }
  void Step() override { PlainStep(); }
  // Chooses the jump speeds by the pose; the active one follows at the next water step.
  void PostStep() override;
  // An unconditional jump at the active speed, without a state switch (the hook and the blade).
  void ForceJump();
};

// The Puppy: no examining, no face-to-back state, no drowning; sits and wags while standing.
TAZZO_LAND_MEMBER(BF_PuppyControl, LandControl, kPuppyControl, kPuppyProfile);
TAZZO_LAND_MEMBER(BF_PuppyMove, LandMove, kPuppyMove, kPuppyProfile);
TAZZO_LAND_MEMBER(BF_PuppyAir, LandAir, kPuppyAir, kPuppyProfile);
TAZZO_LAND_MEMBER(BF_PuppyHurt, LandHurt, kPuppyHurt, kPuppyProfile);
class BF_PuppyWater : public LandWater {
 public:
  BF_PuppyWater() : LandWater(StateKind::kPuppyWater, kPuppyProfile, Mode::kSplashOnly) {}
};
class BF_PuppyResist : public LandResist {
 public:
  BF_PuppyResist() : LandResist(StateKind::kPuppyResist, false) {}
};
class BF_PuppyJump : public LandJump {
 public:
  BF_PuppyJump() : LandJump(StateKind::kPuppyJump, kPuppyProfile) {}
  void Step() override { PlainStep(); }
};
// Sits after `sitDelay` frames of standing (at once when new), wags its tail while another
// global entity is near and blinks on its sprite's layers 0 and 1.
class BF_PuppyStand : public ExclusiveState {
 public:
  BF_PuppyStand() : ExclusiveState(StateKind::kPuppyStand) {}
  bool OnStateSwitched(int switchedKind) override;
  void Step() override;
  int blinkCounter = 0;
  int sitCountdown = 0;
  int sitDelay = 300;
};

#undef TAZZO_LAND_MEMBER
