/*
 * Moves and animates the characters that walk, jump, climb, swim, drown and get hurt, with one
 * LandProfile per character for its kinds, animation names and sounds. LandControl::Step turns
 * keys into aim, facing and speed, then switches to the stand, move, air, climb or face-to-back
 * kind, and the state switched on picks the animation. States reach each other through FindState:
 * control writes LandResist::standing and the King's climbing flag, which the King's jump reads in
 * turn. Steps lock the weak owner first and return when it is gone.
 */
#include "entity/characters/states/land_states.h"

#include <algorithm>
#include <cmath>

#include "entity/characters/states/quote_states.h"
#include "entity/characters/states/state_kit.h"
#include "entity/framework/common_states.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/host_services.h"
#include "entity/framework/my_char_entity.h"
#include "entity/framework/pe_smog.h"
#include "entity/framework/player_status_panel.h"
#include "platform/win32/crt_rand.h"

namespace {

// Rows are level, up and down aim, columns left and right; the last number tells
// SetAnimationByFacing how many names are valid. The argument must be a string literal, because
// the suffix is joined by literal concatenation: right and down of L"mc_quote_stand" becomes
// L"mc_quote_stand_rd".
#define SIX(p) {{{p "_l", p "_r"}, {p "_lu", p "_ru"}, {p "_ld", p "_rd"}}, 6}
#define FOUR(p) {{{p "_l", p "_r"}, {p "_lu", p "_ru"}, {nullptr, nullptr}}, 4}
#define TWO(p) {{{p "_l", p "_r"}, {nullptr, nullptr}, {nullptr, nullptr}}, 2}
// Count 0 leaves the animation as it was, and lets the fish branches fall back to the normal
// names.
#define NONE {{{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}, 0}

// A character of Kanpa's, Jack's or Santa's kind: four-name sets, hurt names for hurt and drown.
#define PLAIN_PROFILE(Name, prefix, jumpSoundName, playerOnly)                                   \
  {StateKind::k##Name##Stand, StateKind::k##Name##Move, StateKind::k##Name##Air,               \
   StateKind::k##Name##FaceToBack, StateKind::kNone, StateKind::k##Name##Resist,               \
   StateKind::k##Name##Jump, StateKind::k##Name##Drown,                                        \
   FOUR(prefix "_stand"), FOUR(prefix "_move"), SIX(prefix "_jump"), TWO(prefix "_back"),      \
   NONE, NONE, NONE, NONE, TWO(prefix "_hurt"), TWO(prefix "_hurt"), NONE, NONE,               \
   L"BF_024_quote_walk", L"BF_023_thud", jumpSoundName, playerOnly, 1, 0, 1}

}  // namespace

// Values are positional and must keep LandProfile's field order; neighbouring name sets share a
// type, so a swapped pair would still compile.
const LandProfile kQuoteProfile = {
    StateKind::kQuoteStand, StateKind::kQuoteMove, StateKind::kQuoteAir,
    StateKind::kQuoteFaceToBack, StateKind::kNone, StateKind::kQuoteResist,
    StateKind::kQuoteJump, StateKind::kNone,
    SIX(L"mc_quote_stand"), SIX(L"mc_quote_move"), SIX(L"mc_quote_jump"),
    TWO(L"mc_quote_back"), SIX(L"mc_quotefish_stand"), SIX(L"mc_quotefish_swim"),
    TWO(L"mc_quotefish_back"), TWO(L"mc_quotefish_hurt"), NONE, NONE, NONE, NONE,
    L"BF_024_quote_walk", L"BF_023_thud", L"BF_015_quote_jump", 0, 1, 0, 0};

const LandProfile kCurlyProfile = {
    StateKind::kCurlyStand, StateKind::kCurlyMove, StateKind::kCurlyAir,
    StateKind::kCurlyFaceToBack, StateKind::kNone, StateKind::kCurlyResist,
    StateKind::kCurlyJump, StateKind::kNone,
    FOUR(L"mc_curly_stand"), FOUR(L"mc_curly_move"), SIX(L"mc_curly_jump"),
    TWO(L"mc_curly_back"), SIX(L"mc_curlyfish_stand"), SIX(L"mc_curlyfish_swim"),
    TWO(L"mc_curlyfish_back"), TWO(L"mc_curlyfish_hurt"), NONE, NONE, NONE, NONE,
    L"BF_024_quote_walk", L"BF_023_thud", L"BF_015_quote_jump", 0, 1, 0, 1};

const LandProfile kKingProfile = {
    StateKind::kKingStand, StateKind::kKingMove, StateKind::kKingAir,
    StateKind::kKingFaceToBack, StateKind::kKingClimb, StateKind::kKingResist,
    StateKind::kKingJump, StateKind::kKingDrown,
    FOUR(L"mc_king_stand"), FOUR(L"mc_king_move"), SIX(L"mc_king_jump"),
    TWO(L"mc_king_back"), NONE, NONE, NONE, NONE, TWO(L"mc_king_hurt"), TWO(L"mc_king_hurt2"),
    TWO(L"mc_king_climb"), NONE,
    L"BF_024_quote_walk", L"BF_023_thud", L"BF_015_quote_jump", 0, 1, 1, 1};

const LandProfile kKanpaProfile = PLAIN_PROFILE(Kanpa, L"mc_kanpa", L"jumpNormal", 1);
const LandProfile kJackProfile = PLAIN_PROFILE(Jack, L"mc_jack", L"BF_015_quote_jump", 0);
const LandProfile kSantaProfile = PLAIN_PROFILE(Santa, L"mc_santa", L"BF_015_quote_jump", 0);

const LandProfile kPuppyProfile = {
    StateKind::kPuppyStand, StateKind::kPuppyMove, StateKind::kPuppyAir,
    StateKind::kNone, StateKind::kNone, StateKind::kPuppyResist,
    StateKind::kPuppyJump, StateKind::kNone,
    TWO(L"mc_puppy_stand"), TWO(L"mc_puppy_move"), TWO(L"mc_puppy_jump"), NONE,
    NONE, NONE, NONE, NONE, TWO(L"mc_puppy_hurt"), NONE, NONE, TWO(L"mc_puppy_sit"),
    L"BF_puppy_move", L"BF_puppy_landing", L"jumpNormal", 0, 0, 0, 0};

#undef PLAIN_PROFILE
#undef NONE
#undef TWO
#undef FOUR
#undef SIX

namespace {

using namespace state_kit;

// What a character without the LandCharacter interface carries: nothing.
class NoExtras : public LandCharacter {};
// One object serves every character without the interface, so a value written to it through
// Owner::land would show up in all of them.
NoExtras kNoExtras;

// The owner as a character, with its extras (the defaults when it has none).
struct Owner {
  std::shared_ptr<MyCharEntity> c;
  LandCharacter* land = nullptr;
  explicit operator bool() const { return c != nullptr; }
};

// The strong pointer in the result keeps the character alive through the caller's step. land is
// set whenever c is, so callers test the Owner once and then use land without a null check.
Owner Lock(const std::weak_ptr<Entity>& owner) {
  Owner o;
  o.c = std::dynamic_pointer_cast<MyCharEntity>(owner.lock());
  if (o.c) {
    o.land = dynamic_cast<LandCharacter*>(o.c.get());
    if (o.land == nullptr) o.land = &kNoExtras;
  }
  return o;
}

// The state of `kind` in the character's list, as the class that carries that kind.
// (No state for kNone: several unswitched states carry it.)
template <class T>
T* FindState(const MyCharEntity& c, int kind) {
  return kind == StateKind::kNone ? nullptr : StateOfKind<T>(c, kind);
}

bool OnGround(const Entity& e) { return e.collision.blockedBottom != 0; }

}  // namespace

// lookDirection is -1 for up and 1 for down. Facing left and aiming up picks names[1][0], the _lu
// name, in sets of six and four. A set of four uses its level row for down, and a set of two
// ignores the aim.
void SetAnimationByFacing(Entity& e, const LandNameSet& set) {
  const int side = e.direction != 0 ? 1 : 0;
  int row = 0;
  if (set.count == 6) {
    switch (e.lookDirection) {
      case 0: row = 0; break;
      case -1: row = 1; break;
      case 1: row = 2; break;
      default: e.animation.clear(); return;
    }
  } else if (set.count == 4) {
    row = e.lookDirection == -1 ? 1 : 0;
  } else if (set.count == 0) {
    return;
  }
  e.animation = set.names[row][side];
}

// ---- exclusive states -------------------------------------------------------------------------

bool ExclusiveState::OnStateSwitched(int switchedKind) {
  enabled = switchedKind == kind ? 1 : 0;
  return enabled != 0;
}

// ---- control ----------------------------------------------------------------------------------

void LandControl::SetInWater(uint8_t inWater) {
  topSpeed = inWater ? waterTopSpeed : normalTopSpeed;
  groundAcceleration = inWater ? waterGroundAcceleration : normalGroundAcceleration;
  airAcceleration = inWater ? waterAirAcceleration : normalAirAcceleration;
}

void LandControl::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  MyCharEntity& c = *o.c;
  const LandProfile& p = *profile_;
  const EntityCollision& col = c.collision;
  const bool onGround = OnGround(c);
  const bool examines = p.examines != 0;
  // The cast requires that climbs is set only in a profile whose control is a BF_KingControl.
  // climbing is cleared here and set again by Walk, so it describes the current step.
  BF_KingControl* king = p.climbs ? static_cast<BF_KingControl*>(this) : nullptr;
  if (king != nullptr) king->climbing = 0;

  const bool aimLocked = o.land->AimLocked();
  if (onGround && c.lookDirection == 1 && TimersRunOut(c) && !aimLocked) c.lookDirection = 0;
  if (!(c.inputBits & kJump)) c.jumpBlocked = 0;
  LandResist* resist = FindState<LandResist>(c, p.resistKind);
  // Taken as standing until Walk finds a direction held; the choice between stand and move below
  // reads it.
  if (resist != nullptr) resist->standing = 1;
  // Emptying both keys and sticks makes the rest of the step run as if nothing were held. The copy
  // into `in` has to come after this.
  if (c.services != nullptr && c.services->IsPlayerInputLocked != nullptr &&
      c.services->IsPlayerInputLocked(c.services->EventRunnerContext)) {
    c.inputBits = 0;
    std::fill(std::begin(c.analogInput), std::end(c.analogInput), 0.0f);
  }
  const uint32_t in = c.inputBits;

  // Stick values are negative for up and left, positive for down and right. Up aims anywhere, down
  // only in the air, since on the ground the down key serves examining.
  if ((in & kUp) || c.analogInput[kAnalogUp] < 0.0f) {
    if (TimersRunOut(c) && !aimLocked) c.lookDirection = -1;
    if (examines) c.inspecting = 0;
  } else if ((in & kDown) || c.analogInput[kAnalogDown] > 0.0f) {
    if (TimersRunOut(c) && !onGround && !aimLocked) c.lookDirection = 1;
  } else if (TimersRunOut(c) && !aimLocked) {
    c.lookDirection = 0;
  }

  // Holding jump while rising cuts gravity to 0.4 of its value, so a longer press gives a higher
  // jump: an acceleration of 0.1 rises with 0.04 and falls with 0.1.
  if (BF_QuoteGravity* gravity = FindState<BF_QuoteGravity>(c, StateKind::kQuoteGravity)) {
    gravity->current =
        (in & kJump) && c.vy < 0.0f ? gravity->acceleration * 0.4f : gravity->acceleration;
  }

  if (onGround) {
    const bool silent = p.landingSoundPlayerOnly && c.group != kGroupPlayer;
    // One sound per landing: the air sets the latch and the first ground step clears it, silent or
    // not. In fish form it stays set, so the sound waits for a ground step in normal form.
    if (landingLatch && !o.land->fishForm) {
      if (!silent) HostPlaySound(c, p.landingSound);
      landingLatch = 0;
    }
  } else {
    landingLatch = 1;
  }

  if (!col.blockedTop) {
    // Armed while the ceiling is free, so staying against it for many steps gives one bump. The
    // stars appear at the box's top edge: y 100 with boxTop 8 gives 92.
    bonkLatch = 1;
  } else if (bonkLatch) {
    HostPlaySound(c, L"BF_003_quote_bonkhead");
    bonkLatch = 0;
    const float starY = c.y - col.boxTop;
    SpawnLittleStar(o.c, c.x, starY);
    SpawnLittleStar(o.c, c.x, starY);
  }

  if (TimersRunOut(c)) {
    // Must run before the switches below, which read the standing and climbing flags it sets.
    Walk(c);
    if ((in & kLeft) && !aimLocked) {
      c.direction = 0;
    } else if ((in & kRight) && !aimLocked) {
      c.direction = 1;
    }
    if (examines) {
      if (in & kJump) c.inspecting = 0;
      // inspecting outlasts the key press; up, jump, walking, an attack or skill key, cancelCheck
      // or leaving the ground ends it. downLatch keeps a key still held from starting it again
      // after that.
      if ((in & kDown) && onGround && !downLatch) c.inspecting = 1;
    }
    const bool standing = resist == nullptr || resist->standing;
    // Switches come in rising priority and the last one stands: walking off a ledge switches to
    // move, then to air, and the King on a wall goes on to climb.
    c.SwitchState(standing ? p.standKind : p.moveKind);
    if (!onGround) c.SwitchState(p.airKind);
    if (king != nullptr && king->climbing) c.SwitchState(p.climbKind);
  }
  // Off the wall the countdown is refilled, so each climb waits a full interval for its first
  // puff.
  if (king != nullptr && !king->climbing) king->climbPuffCountdown = king->climbPuffInterval;

  if (!examines) return;
  if (!(in & kDown)) downLatch = 0;
  if (resist != nullptr && !resist->standing) c.inspecting = 0;
  bool examine = false;
  if (in & kAttackOrSkill) {
    c.inspecting = 0;
  } else {
    examine = c.inspecting != 0;
  }
  if (c.cancelCheck) {
    c.cancelCheck = 0;
    c.inspecting = 0;
    examine = false;
  }
  if (!onGround) {
    c.inspecting = 0;
    c.checkActive = 0;
  } else if (examine) {
    c.SwitchState(p.faceToBackKind);
    c.checkActive = 1;
    downLatch = 1;
  } else {
    c.checkActive = 0;
  }
}

void LandControl::Walk(MyCharEntity& c) {
  const Owner o = Lock(owner);
  const bool fish = o && o.land->fishForm;
  const LandProfile& p = *profile_;
  const EntityCollision& col = c.collision;
  const bool onGround = OnGround(c);
  if (fish) {
    // Fish form moves at the normal values, undoing what SetInWater chose for water.
    groundAcceleration = normalGroundAcceleration;
    airAcceleration = normalAirAcceleration;
    topSpeed = normalTopSpeed;
  }
  LandResist* resist = FindState<LandResist>(c, p.resistKind);
  const float step = onGround ? groundAcceleration : airAcceleration;
  const uint32_t in = c.inputBits;
  const float analogLeft = c.analogInput[kAnalogLeft];
  const float analogRight = c.analogInput[kAnalogRight];
  bool moved = false;
  int held = 0;  // -1 left, 1 right
  if ((in & kLeft) || analogLeft < 0.0f) {
    held = -1;
    if (resist != nullptr) resist->standing = 0;
    // A stick scales both the target speed and the animation: at -0.5 with topSpeed 2 the target
    // is -1. A key alone counts as full deflection.
    const float factor = analogLeft < 0.0f ? -analogLeft : 1.0f;
    c.animationSpeed = factor;
    const float target = -(factor * topSpeed);
    if (c.vx > target) {
      // Acceleration stops exactly at the target: -1.75 with step 0.5 and target -2 gives -2, not
      // -2.25. A character already faster than that is not slowed here. Against a wall the speed
      // goes to half the target at once.
      c.vx = col.blockedLeft ? target * 0.5f : std::max(c.vx - step, target);
      if (fish) {
        c.animationSpeed = std::fabs(c.vx) / topSpeed;
        moved = true;
      }
    }
  } else if ((in & kRight) || analogRight > 0.0f) {
    held = 1;
    if (resist != nullptr) resist->standing = 0;
    const float factor = analogRight > 0.0f ? analogRight : 1.0f;
    c.animationSpeed = factor;
    const float target = factor * topSpeed;
    if (c.vx < target) {
      c.vx = col.blockedRight ? target * 0.5f : std::min(c.vx + step, target);
      if (fish) {
        c.animationSpeed = std::fabs(c.vx) / topSpeed;
        moved = true;
      }
    }
  }
  // moved is set only in a step that changed the fish's speed towards its target. Otherwise the
  // animation stops, and returns to image 0 if the move state is on.
  if (fish && !moved) {
    const EntityState* move = FindState<EntityState>(c, p.moveKind);
    if (move != nullptr && move->enabled) c.frame = 0;
    c.animationSpeed = 0.0f;
  }

  if (!p.climbs || held == 0) return;
  BF_KingControl& king = *static_cast<BF_KingControl*>(this);
  const bool againstWall = held < 0 ? col.blockedLeft != 0 : col.blockedRight != 0;
  if (!againstWall || onGround) return;
  king.climbing = 1;
  // Clinging limits the fall to half of topSpeed and leaves rising or slower falling alone. Puffs
  // and their sound are counted only in steps that were limited and out of water.
  const float slide = topSpeed * 0.5f;
  if (c.vy <= slide) return;
  c.vy = slide;
  if (col.inWater) return;
  if (king.climbPuffCountdown > 0) {
    --king.climbPuffCountdown;
    if (king.climbPuffCountdown == 0) {
      king.climbPuffCountdown = king.climbPuffInterval;
      if (o) SpawnClimbSmog(o.c, c.x, c.y, -90.0f);
      HostPlaySound(c, L"Climb");
    }
  }
}

// ---- friction ---------------------------------------------------------------------------------

void LandResist::SetInWater(uint8_t inWater) {
  friction = inWater ? waterFriction : normalFriction;
}

void LandResist::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  Entity& e = *o.c;
  appliedFriction = friction;
  const EntityCollision& col = e.collision;
  // Normally friction needs ground that has it and no wall on either side. With fishBranch_ set, a
  // fish is slowed everywhere, without ground too.
  const bool acts = (fishBranch_ && o.land->fishForm) ||
                    (col.blockedBottom && !IsNoFrictionAttribute(col.groundKind) &&
                     !col.blockedLeft && !col.blockedRight);
  if (!acts) return;
  // Stopping at 0 keeps friction from pushing the character backwards: with friction 0.5, a vx of
  // 2.0 becomes 1.5 and 0.3 becomes 0.
  if (e.vx < 0.0f) {
    e.vx = e.vx > -appliedFriction ? 0.0f : e.vx + appliedFriction;
  } else if (e.vx > 0.0f) {
    e.vx = e.vx < appliedFriction ? 0.0f : e.vx - appliedFriction;
  }
}

// ---- water ------------------------------------------------------------------------------------

void LandWater::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  MyCharEntity& c = *o.c;
  const EntityCollision& col = c.collision;
  // The shield gives a character in tank mode its dry movement; the splash below still goes by the
  // real water contact.
  const bool shielded = mode_ == Mode::kTank && o.land->WaterShieldOn();
  c.SetInWater(shielded ? 0 : col.inWater);
  // Ground of kind 18 gives water movement even without water contact. It comes second so that it
  // overrides the shield.
  if (col.groundKind == 18) c.SetInWater(1);
  const bool inWater = col.inWater != 0;

  if (inWater) {
    airShown = 1;
    lingerCounter = lingerLength;
    const BF_QuoteGravity* gravity = FindState<BF_QuoteGravity>(c, StateKind::kQuoteGravity);
    // A splash needs a fast entry: a terminal speed of 4 asks for vy of at least 2. A slow first
    // step in water clears splashAllowed, so speed gained under water makes no splash; leaving the
    // water sets both flags again.
    if (splashArmed && splashAllowed && gravity != nullptr &&
        c.vy >= 0.5f * gravity->terminal) {
      if (c.services != nullptr && c.services->CreateEntityByName != nullptr) {
        std::shared_ptr<Entity> splash = c.services->CreateEntityByName(L"pe_splash");
        if (splash) {
          splash->x = c.x;
          splash->y = c.y;
          if (col.inHazardLiquid) splash->tintColor = 0xff0000ffu;
          if (c.services->SpawnEntity != nullptr) c.services->SpawnEntity(o.c, splash);
        }
      }
      splashArmed = 0;
    } else {
      splashAllowed = 0;
    }
  } else {
    splashArmed = 1;
    splashAllowed = 1;
  }

  // Tank mode keeps no air count and leaves the panel alone. Its bubble is shown by giving it a
  // sheet and hidden by clearing the sheet.
  if (mode_ == Mode::kTank) {
    if (const std::shared_ptr<Entity> bubble = o.land->airTankBubble.lock()) {
      if (bubble->alive) {
        if (inWater && !o.land->fishForm && !shielded) {
          bubble->sheet = L"BF_BrackenfellMod";
        } else {
          bubble->sheet.clear();
        }
      }
    }
    return;
  }
  if (mode_ != Mode::kCounting) return;

  if (inWater) {
    // airTick divides the updates: with airInterval 6 one unit of air goes every 6 updates, so 100
    // units last about 600.
    bool tick = true;
    if (airTick > 0) {
      --airTick;
      tick = airTick == 0;
    }
    if (tick) {
      airTick = airInterval;
      if (air > 0) --air;
    }
    if (air == 0) {
      c.SwitchState(profile_->drownKind);
      const EngineServiceTable* s = c.services;
      if (s != nullptr && s->QueueEvent != nullptr) {
        if (s->PauseMusic != nullptr) s->PauseMusic();
        s->QueueEvent(s->EventRunnerContext, L"Drown", L"tBoot");
      }
    }
  } else {
    // Air is full again on the first dry step, while the display stays on until lingerCounter has
    // run down.
    air = 100;
    if (lingerCounter > 0) --lingerCounter;
    if (lingerCounter == 0) airShown = 0;
  }

  if (PlayerStatusPanel* panel = GetPlayerPanel()) {
    panel->showAir = airShown != 0;
    panel->air = air;
    panel->underWater = inWater;
  }
}

// ---- drowning and hurt ------------------------------------------------------------------------

bool LandDrown::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  enabled = 1;
  if (const Owner o = Lock(owner)) o.c->action = o.c->actionLimit;
  return true;
}

void LandDrown::Step() {
  if (const Owner o = Lock(owner)) SetAnimationByFacing(*o.c, profile_->drown);
}

bool LandHurt::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  enabled = 1;
  if (const Owner o = Lock(owner)) o.c->action = 30;
  return true;
}

void LandHurt::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  // A profile without fishHurt names uses the hurt names, as an empty set would leave the old
  // animation running.
  if (o.land->fishForm && profile_->fishHurt.count != 0) {
    SetAnimationByFacing(*o.c, profile_->fishHurt);
  } else {
    SetAnimationByFacing(*o.c, profile_->hurt);
  }
}

bool LandFishHurt::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  enabled = 1;
  const Owner o = Lock(owner);
  if (o && o.c->alive) {
    if (o.land->fishForm) {
      o.c->action = 30;
    } else {
      // Outside fish form the character hops up instead, and the first invincibility state found
      // gets a counter of 180 with its damage sum cleared.
      o.c->vy = -2.0f;
      for (EntityState* s : o.c->states) {
        if (auto* invincible = dynamic_cast<EntityStateInvincible*>(s)) {
          invincible->damageSum = 0;
          invincible->resetTimer = 0;
          invincible->counter = 180;
          break;
        }
      }
    }
  }
  return true;
}

// ---- jumping ----------------------------------------------------------------------------------

void LandJump::SetInWater(uint8_t inWater) { speed = inWater ? waterSpeed : normalSpeed; }

void LandJump::PlainStep() {
  const Owner o = Lock(owner);
  if (!o) return;
  MyCharEntity& c = *o.c;
  const bool onGround = OnGround(c);
  if (onGround) airborne = 0;
  const uint32_t in = c.inputBits;
  if (!(in & kJump)) keyLatch = 0;
  // airborne allows one jump per landing and keyLatch one per key press, so a held key does not
  // jump again on landing.
  const bool canStart = onGround && TimersRunOut(c) && !airborne;
  const bool press = (in & kJump) && !c.jumpBlocked && !keyLatch;
  if (!canStart || !press) return;
  c.vy = -speed;
  airborne = 1;
  keyLatch = 1;
  HostPlaySound(c, profile_->jumpSound);
  c.SwitchState(profile_->airKind);
  c.action = 0;
}

void LandFishJump::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  MyCharEntity& c = *o.c;
  const bool fish = o.land->fishForm != 0;
  const bool onGround = OnGround(c);
  // A fish need not touch ground before its next stroke: airborne is cleared when strokeCounter
  // runs out. With strokeDelay 20, a new press works from the 20th step after the last stroke.
  if (!fish) {
    if (onGround) airborne = 0;
  } else if (strokeCounter > 0) {
    if (c.animationSpeed == 0.0f) c.frame = 1;
    --strokeCounter;
    if (strokeCounter == 0) airborne = 0;
  } else {
    airborne = 0;
  }
  const uint32_t in = c.inputBits;
  if (!(in & kJump)) keyLatch = 0;
  const bool canStart = (onGround || (fish && c.collision.inWater)) && TimersRunOut(c) && !airborne;
  const bool press = (in & kJump) && !c.jumpBlocked && !keyLatch;
  if (!canStart || !press) return;
  // StopBooster is asked at the start of each jump or stroke. When it returns true, vy is left as
  // it stands, while latches, sound and state go on as usual.
  if (!o.land->StopBooster()) c.vy = fish ? -waterSpeed : -speed;
  airborne = 1;
  strokeCounter = strokeDelay;
  keyLatch = 1;
  HostPlaySound(c, fish ? L"BF_fishjump" : profile_->jumpSound);
  c.SwitchState(profile_->airKind);
  c.action = 0;
}

void BF_KingJump::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  MyCharEntity& c = *o.c;
  // Refilled in each step on the wall, so with a long enough window a wall jump still works
  // shortly after letting go.
  if (wallWindow > 0) --wallWindow;
  const BF_KingControl* control = FindState<BF_KingControl>(c, StateKind::kKingControl);
  if (control != nullptr && control->climbing) wallWindow = wallWindowLength;
  const bool inWater = c.collision.inWater != 0;
  const bool onGround = OnGround(c);
  if (onGround || inWater) airborne = 0;
  const uint32_t in = c.inputBits;
  if (!(in & kJump)) keyLatch = 0;
  const bool normalJump = (onGround || inWater) && TimersRunOut(c) && !airborne;
  const bool wallJump = TimersRunOut(c) && wallWindow > 0;
  const bool press = (in & kJump) && !c.jumpBlocked && !keyLatch;
  if (!press || !(normalJump || wallJump)) return;
  c.vy = -speed;
  // Only a jump from the wall pushes sideways, away from the side he faces: facing right gives vx
  // = -speed.
  if (!normalJump) c.vx = c.direction != 0 ? -speed : speed;
  airborne = 1;
  keyLatch = 1;
  // Alternates with each water jump, and LandAir swaps its rising and falling images by it; a jump
  // outside water sets it to 0.
  waterFlip = inWater && waterFlip == 0 ? 1 : 0;
  HostPlaySound(c, profile_->jumpSound);
  c.SwitchState(profile_->airKind);
  c.action = 0;
}

void BF_KanpaJump::PostStep() {
  const Owner o = Lock(owner);
  if (!o) return;
  normalSpeed = o.land->moveMode != 0 ? 2.6875f : 2.5f;
  waterSpeed = normalSpeed * 0.5f;
}

void BF_KanpaJump::ForceJump() {
  const Owner o = Lock(owner);
  if (!o) return;
  // There is no ground, timer or key test here. The latches are set as after a normal jump, so a
  // held key does not add a second one.
  o.c->vy = -speed;
  airborne = 1;
  keyLatch = 1;
  HostPlaySound(*o.c, profile_->jumpSound);
}

// ---- stand, move, air, face to back, climb ----------------------------------------------------

void LandStand::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  Entity& e = *o.c;
  const bool fish = o.land->fishForm && profile_->fishStand.count != 0;
  SetAnimationByFacing(e, fish ? profile_->fishStand : profile_->stand);
  if (!fish && !profile_->blinksInNormalForm) return;
  // About one update in 121 starts a blink, which shows image 1 for 8 updates, this one included.
  // Another hit during a blink starts the 8 again.
  if (win32::CrtRand() % 121 == 10) blinkCounter = 8;
  if (blinkCounter > 0) {
    --blinkCounter;
    e.frame = 1;
  } else {
    e.frame = 0;
  }
}

void LandMove::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  Entity& e = *o.c;
  if (o.land->fishForm && profile_->swim.count != 0) {
    SetAnimationByFacing(e, profile_->swim);
    return;
  }
  SetAnimationByFacing(e, profile_->move);
  // The latch gives one sound for image 1 and one for image 3, however many updates an image
  // lasts; images 0 and 2 arm it again.
  if (e.frame == 1 || e.frame == 3) {
    if (stepLatch) {
      HostPlaySound(e, profile_->stepSound);
      stepLatch = 0;
    }
  } else if (e.frame == 0 || e.frame == 2) {
    stepLatch = 1;
  }
}

void LandAir::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  MyCharEntity& c = *o.c;
  const LandProfile& p = *profile_;
  if (o.land->fishForm && p.swim.count != 0) {
    SetAnimationByFacing(c, p.swim);
    return;
  }
  SetAnimationByFacing(c, p.jump);
  if (p.jump.count == 2) return;  // the Puppy leaves the image alone
  int image = c.vy < 0.0f ? 0 : 1;
  if (p.climbs) {
    const BF_KingJump* jump = FindState<BF_KingJump>(c, p.jumpKind);
    if (jump != nullptr && jump->waterFlip) image = 1 - image;
  }
  c.frame = image;
}

void LandFaceToBack::Step() {
  const Owner o = Lock(owner);
  if (!o) return;
  const bool fish = o.land->fishForm && profile_->fishBack.count != 0;
  SetAnimationByFacing(*o.c, fish ? profile_->fishBack : profile_->back);
}

void BF_KingClimb::Step() {
  if (const Owner o = Lock(owner)) SetAnimationByFacing(*o.c, kKingProfile.climb);
}

// ---- the Puppy's standing ---------------------------------------------------------------------

bool BF_PuppyStand::OnStateSwitched(int switchedKind) {
  if (switchedKind == kind) {
    enabled = 1;
    return true;
  }
  // Leaving the stand ends a blink by hiding layer 0 and showing layer 1, and refills the
  // countdown, so sitting needs sitDelay steps of unbroken standing. Switches between other kinds
  // find enabled at 0 and touch nothing.
  if (enabled) {
    const std::shared_ptr<Entity> e = owner.lock();
    if (e && e->alive) {
      e->hiddenLayers.erase(1);
      e->hiddenLayers.insert(0);
    }
    sitCountdown = sitDelay;
  }
  enabled = 0;
  return false;
}

void BF_PuppyStand::Step() {
  const std::shared_ptr<Entity> self = owner.lock();
  if (!self) return;
  Entity& e = *self;
  bool sits = true;
  if (sitCountdown > 0) {
    --sitCountdown;
    sits = sitCountdown == 0;
  }
  SetAnimationByFacing(e, sits ? kPuppyProfile.sit : kPuppyProfile.stand);

  bool company = false;
  if (e.services != nullptr && e.services->GetGlobalEntityMap != nullptr) {
    if (const GlobalEntityMap* map = e.services->GetGlobalEntityMap(e.services->GameContext)) {
      for (const auto& [id, weak] : *map) {
        const std::shared_ptr<Entity> other = weak.lock();
        if (!other || other == self || !other->alive) continue;
        // Company is another living entity within 32 px on both axes, a square and not a circle:
        // (30, 30) away counts, (33, 0) does not. Without it the Puppy holds image 0.
        if (std::fabs(other->x - e.x) <= 32.0f && std::fabs(other->y - e.y) <= 32.0f) {
          company = true;
          break;
        }
      }
    }
  }
  if (company) {
    e.animationSpeed = 1.0f;
  } else {
    e.animationSpeed = 0.0f;
    e.frame = 0;
  }

  // Blinks with layers, since the frame is already used by the animation above: layer 0 shows
  // during the 8 updates, layer 1 otherwise.
  if (win32::CrtRand() % 121 == 10) blinkCounter = 8;
  if (blinkCounter > 0) {
    --blinkCounter;
    e.hiddenLayers.insert(1);
    e.hiddenLayers.erase(0);
  } else {
    e.hiddenLayers.insert(0);
    e.hiddenLayers.erase(1);
  }
}
