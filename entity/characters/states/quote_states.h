// Quote's movement states: gravity, water, drowning (none), control, friction, jumping, the
// exclusive stand / move / air / face-to-back / hurt states, the booster and the teleport fade.
// Curly carries the same gravity and teleport states and her own booster.
//
// Every state is a member of its character and reaches it through the weak owner reference; a
// state whose owner is gone does nothing. The water, control, friction, jump, exclusive and hurt
// states are the land characters' shared bodies (land_states.h) with Quote's names. The order in
// which the character lists them fixes the order of a frame: gravity, water, control, friction,
// jump, then the exclusive states. Speeds are pixels per frame, accelerations pixels per frame
// squared.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/characters/states/land_states.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/teleport_state.h"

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
class BF_QuoteWater : public LandWater {
 public:
  BF_QuoteWater() : LandWater(StateKind::kQuoteWater, kQuoteProfile, Mode::kTank) { airTick = 20; }
};

// Quote never drowns: the slot exists with no behaviour and no kind.
class BF_QuoteDrown : public EntityState {
 public:
  BF_QuoteDrown();
};

// Turns the input word into walking, facing (frozen by the lock skill), the choice of the
// exclusive state, the jump relief, the landing and head-bump sounds and the examine decision.
class BF_QuoteControl : public LandControl {
 public:
  BF_QuoteControl() : LandControl(StateKind::kQuoteControl, kQuoteProfile) {}
};

// Ground friction (in the fish form also in the air).
class BF_QuoteResist : public LandResist {
 public:
  BF_QuoteResist() : LandResist(StateKind::kQuoteResist, true) {}
};

// True for the tile attributes on which no ground friction acts (34 to 46, 50 to 62).
bool IsNoFrictionAttribute(int attribute);

// Starts a jump on a counted press: once per press and per landing; the fish form strokes in
// water every ten frames.
class BF_QuoteJump : public LandFishJump {
 public:
  BF_QuoteJump() : LandFishJump(StateKind::kQuoteJump, kQuoteProfile) {}
};

// The exclusive states enable themselves for their own kind and disable for any other.
class BF_QuoteStand : public LandStand {
 public:
  BF_QuoteStand() : LandStand(StateKind::kQuoteStand, kQuoteProfile) {}
};
class BF_QuoteMove : public LandMove {
 public:
  BF_QuoteMove() : LandMove(StateKind::kQuoteMove, kQuoteProfile) {}
};
class BF_QuoteAir : public LandAir {
 public:
  BF_QuoteAir() : LandAir(StateKind::kQuoteAir, kQuoteProfile) {}
};
class BF_QuoteFaceToBack : public LandFaceToBack {
 public:
  BF_QuoteFaceToBack() : LandFaceToBack(StateKind::kQuoteFaceToBack, kQuoteProfile) {}
};

// After a hit: a hop and 180 invincible frames in the normal form, 30 frames without control in
// the fish form.
class BF_QuoteHurt : public LandFishHurt {
 public:
  BF_QuoteHurt() : LandFishHurt(StateKind::kQuoteHurt, kQuoteProfile) {}
};

class GunnerCharacter;

// The gunners' jet pack: a new press of the jump key in the air flies in the held direction (up
// when none) while the key is held and the fuel (50 frames, refilled on ground) lasts. A fuel bar
// shows while the tank is not full; it is held by weak reference and reaches the booster only
// through its living owner. While the character's water shield is on the booster counts the
// character as out of water.
class GunnerBooster : public EntityState {
 public:
  void Step() override;
  // Re-sets the thrust when the character crossed the water surface during a flight.
  void SetInWater(uint8_t inWater) override;
  // Ends the flight: half the speed on the thrust axis (a downward flight keeps it), gravity
  // back, the jump key latched.
  void Stop();

  std::weak_ptr<Entity> readyBar;
  float fuelRatio = 0.0f;
  int fuel = 0;
  int fuelMax = 50;
  int thrustDirection = 0;  // 0 up, 1 right, 2 down, 3 left
  uint8_t boosting = 0;
  uint8_t rememberedWater = 0;

 protected:
  explicit GunnerBooster(int kindId) : EntityState(kindId) {}
  // What a character's flight adds at its start and at its end.
  virtual void OnFlightStart(GunnerCharacter& c);
  virtual void OnFlightStop(GunnerCharacter& c);

 private:
  void Start(GunnerCharacter& c);
  void ShowBar(GunnerCharacter& c);
};

// Quote's booster: during the flight Quote takes no damage, is drawn half transparent and
// carries a dash (held by weak reference) that hurts what it touches.
class BF_QuoteBooster : public GunnerBooster {
 public:
  BF_QuoteBooster();

  std::weak_ptr<Entity> dash;

 protected:
  void OnFlightStart(GunnerCharacter& c) override;
  void OnFlightStop(GunnerCharacter& c) override;
};

// Curly's booster: the plain flight.
class BF_CurlyBooster : public GunnerBooster {
 public:
  BF_CurlyBooster();
};
