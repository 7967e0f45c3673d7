// Quote's movement states: gravity, water, drowning (none), control, friction, jumping, the
// exclusive stand / move / air / face-to-back / hurt states, the booster slot and the teleport
// fade.
//
// Every state is a member of its BF_Quote and reaches it through the weak owner reference; a
// state whose owner is gone, or is no BF_Quote, does nothing. The order in which the character
// lists them fixes the order of a frame: gravity, water, control, friction, jump, then the
// exclusive states. Speeds are pixels per frame, accelerations pixels per frame squared.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/characters/states/land_states.h"
#include "entity/framework/entity_state.h"

class BF_Quote;

// The owner as a BF_Quote, or null when it is gone or of another class.
std::shared_ptr<BF_Quote> QuoteOwner(const std::weak_ptr<Entity>& owner);

// Input-word bits the states read.
namespace QuoteInput {
inline constexpr uint32_t kUp = 0x1;
inline constexpr uint32_t kDown = 0x2;
inline constexpr uint32_t kLeft = 0x4;
inline constexpr uint32_t kRight = 0x8;
inline constexpr uint32_t kJump = 0x40;
inline constexpr uint32_t kAttack = 0x80;
inline constexpr uint32_t kAttackOrSkill = 0xfc080;  // attack and skills 1 to 6
}  // namespace QuoteInput

// Pulls the character down with a capped fall speed; the control state lowers the current
// acceleration while the jump key is held and the character rises.
class BF_QuoteGravity : public EntityState {
 public:
  BF_QuoteGravity();
  void Step() override;
  void SetInWater(uint8_t inWater) override;

  float airAcceleration = 0.15625f;
  float airTerminal = 2.498046875f;
  float waterAcceleration = 0.078125f;
  float waterTerminal = 1.2490234375f;
  float acceleration = 0.15625f;  // the active pair
  float terminal = 2.498046875f;
  float current = 0.15625f;       // what the next step adds
  float scale = 1.0f;
};

// Tells every state whether the character is in water, splashes on a fast entry and shows the
// air-tank bubble. Quote carries air fields but never counts air down.
class BF_QuoteWater : public EntityState {
 public:
  BF_QuoteWater();
  void Step() override;

  uint8_t splashArmed = 0;
  uint8_t splashAllowed = 0;
  int air = 100;
  int airInterval = 20;
  int airTick = 20;
  int lingerCounter = 60;
  int lingerLength = 60;
  uint8_t airShown = 0;
};

// Quote never drowns: the slot exists with no behaviour and no kind.
class BF_QuoteDrown : public EntityState {
 public:
  BF_QuoteDrown();
};

// Turns the input word into walking, facing, the choice of the exclusive state, the jump relief,
// the landing and head-bump sounds and the examine decision.
class BF_QuoteControl : public EntityState {
 public:
  BF_QuoteControl();
  void Step() override;
  void SetInWater(uint8_t inWater) override;
  void Walk(BF_Quote& quote);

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
};

// Ground friction (in the fish form also in the air).
class BF_QuoteResist : public EntityState {
 public:
  BF_QuoteResist();
  void Step() override;
  void SetInWater(uint8_t inWater) override;

  float normalFriction = 0.099609375f;
  float waterFriction = 0.048828125f;
  float friction = 0.099609375f;
  float appliedFriction = 0.099609375f;
  uint8_t standing = 1;  // set by the control state each frame, cleared by its walk
};

// True for the tile attributes on which no ground friction acts (34 to 46, 50 to 62).
bool IsNoFrictionAttribute(int attribute);

// Starts a jump on a counted press: once per press and per landing.
class BF_QuoteJump : public EntityState {
 public:
  BF_QuoteJump();
  void Step() override;
  void SetInWater(uint8_t inWater) override;

  float normalSpeed = 2.5f;
  float waterSpeed = 1.25f;
  float speed = 2.5f;
  uint8_t airborne = 1;
  uint8_t keyLatch = 1;
  int strokeDelay = 10;
  int strokeCounter = 10;
};

// The exclusive states enable themselves for their own kind and disable for any other.
using QuoteExclusiveState = ExclusiveState;

class BF_QuoteStand : public QuoteExclusiveState {
 public:
  BF_QuoteStand();
  void Step() override;
  int blinkCounter = 0;
};

class BF_QuoteMove : public QuoteExclusiveState {
 public:
  BF_QuoteMove();
  void Step() override;
  uint8_t stepLatch = 1;
};

class BF_QuoteAir : public QuoteExclusiveState {
 public:
  BF_QuoteAir();
  void Step() override;
};

class BF_QuoteFaceToBack : public QuoteExclusiveState {
 public:
  BF_QuoteFaceToBack();
  void Step() override;
};

// After a hit: a hop and 180 invincible frames in the normal form, 30 frames without control in
// the fish form.
class BF_QuoteHurt : public EntityState {
 public:
  BF_QuoteHurt();
  bool OnStateSwitched(int switchedKind) override;
  void Step() override;
};

// The booster's slot in the state list. The booster itself is not part of this build: it never
// runs, and a jump press stops it when it does.
class BF_QuoteBooster : public EntityState {
 public:
  BF_QuoteBooster();
  void Stop() { running = 0; }
  uint8_t running = 0;
};

// Fades the character out or in through the "teleport" overlay, 0.01 of visibility per frame.
class BF_QuoteTeleport : public EntityState {
 public:
  BF_QuoteTeleport();
  void Step() override;

  float visibility = 1.0f;
  uint8_t fadingOut = 0;
  float fadeStep = 0.01f;
};
