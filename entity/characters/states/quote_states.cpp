#include "entity/characters/states/quote_states.h"

#include <algorithm>
#include <cmath>

#include "entity/characters/bf_quote.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"

std::shared_ptr<BF_Quote> QuoteOwner(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<BF_Quote>(owner.lock());
}

namespace {

constexpr LandNameSet kStand = {{{L"mc_quote_stand_l", L"mc_quote_stand_r"},
                             {L"mc_quote_stand_lu", L"mc_quote_stand_ru"},
                             {L"mc_quote_stand_ld", L"mc_quote_stand_rd"}}, 6};
constexpr LandNameSet kFishStand = {{{L"mc_quotefish_stand_l", L"mc_quotefish_stand_r"},
                                 {L"mc_quotefish_stand_lu", L"mc_quotefish_stand_ru"},
                                 {L"mc_quotefish_stand_ld", L"mc_quotefish_stand_rd"}}, 6};
constexpr LandNameSet kMove = {{{L"mc_quote_move_l", L"mc_quote_move_r"},
                            {L"mc_quote_move_lu", L"mc_quote_move_ru"},
                            {L"mc_quote_move_ld", L"mc_quote_move_rd"}}, 6};
constexpr LandNameSet kSwim = {{{L"mc_quotefish_swim_l", L"mc_quotefish_swim_r"},
                            {L"mc_quotefish_swim_lu", L"mc_quotefish_swim_ru"},
                            {L"mc_quotefish_swim_ld", L"mc_quotefish_swim_rd"}}, 6};

bool Free(const BF_Quote& q) { return q.action < 1 && q.actionValue < 1; }

}  // namespace

// ---- gravity ----------------------------------------------------------------------------------

BF_QuoteGravity::BF_QuoteGravity() : EntityState(StateKind::kQuoteGravity) {}

void BF_QuoteGravity::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  if (e->vy > 0.0f) current = acceleration * scale;
  if (terminal > current + e->vy) {
    e->vy = e->vy + current * scale;
    e->vy = std::min(e->vy, scale * terminal);
  }
}

void BF_QuoteGravity::SetInWater(uint8_t inWater) {
  acceleration = inWater ? waterAcceleration : airAcceleration;
  terminal = inWater ? waterTerminal : airTerminal;
}

// ---- water ------------------------------------------------------------------------------------

BF_QuoteWater::BF_QuoteWater() : EntityState(StateKind::kQuoteWater) {}

void BF_QuoteWater::Step() {
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (!q) return;
  const EntityCollision& c = q->collision;
  q->SetInWater(c.inWater);
  if (c.groundKind == 18) q->SetInWater(1);
  if (c.inWater) {
    airShown = 1;
    lingerCounter = lingerLength;
    if (splashArmed && splashAllowed && q->vy >= 0.5f * q->gravity.terminal) {
      if (q->services != nullptr && q->services->CreateEntityByName != nullptr) {
        std::shared_ptr<Entity> splash = q->services->CreateEntityByName(L"pe_splash");
        if (splash) {
          splash->x = q->x;
          splash->y = q->y;
          if (c.inHazardLiquid) splash->tintColor = 0xff0000ffu;
          if (q->services->SpawnEntity != nullptr) q->services->SpawnEntity(q, splash);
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
  if (const std::shared_ptr<Entity> bubble = q->airTankBubble.lock()) {
    if (bubble->alive) {
      if (c.inWater && !q->fishForm) {
        bubble->sheet = L"BF_BrackenfellMod";
      } else {
        bubble->sheet.clear();
      }
    }
  }
}

BF_QuoteDrown::BF_QuoteDrown() : EntityState(StateKind::kNone) { enabled = 0; }

// ---- control ----------------------------------------------------------------------------------

BF_QuoteControl::BF_QuoteControl() : EntityState(StateKind::kQuoteControl) {}

void BF_QuoteControl::SetInWater(uint8_t inWater) {
  topSpeed = inWater ? waterTopSpeed : normalTopSpeed;
  groundAcceleration = inWater ? waterGroundAcceleration : normalGroundAcceleration;
  airAcceleration = inWater ? waterAirAcceleration : normalAirAcceleration;
}

void BF_QuoteControl::Step() {
  const std::shared_ptr<BF_Quote> qp = QuoteOwner(owner);
  if (!qp) return;
  BF_Quote& q = *qp;
  const EntityCollision& c = q.collision;
  const bool onGround = c.blockedBottom != 0;

  if (onGround && q.lookDirection == 1 && Free(q) && !q.AimLocked()) q.lookDirection = 0;
  if (!(q.inputBits & QuoteInput::kJump)) q.jumpBlocked = 0;
  q.resist.standing = 1;
  if (q.services != nullptr && q.services->IsPlayerInputLocked != nullptr &&
      q.services->IsPlayerInputLocked(q.services->EventRunnerContext)) {
    q.inputBits = 0;
    std::fill(std::begin(q.analogInput), std::end(q.analogInput), 0.0f);
  }
  const uint32_t in = q.inputBits;

  if ((in & QuoteInput::kUp) || q.analogInput[0] < 0.0f) {
    if (Free(q) && !q.AimLocked()) q.lookDirection = -1;
    q.inspecting = 0;
  } else if ((in & QuoteInput::kDown) || q.analogInput[1] > 0.0f) {
    if (Free(q) && !onGround && !q.AimLocked()) q.lookDirection = 1;
  } else if (Free(q) && !q.AimLocked()) {
    q.lookDirection = 0;
  }

  if ((in & QuoteInput::kJump) && q.vy < 0.0f) {
    q.gravity.current = q.gravity.acceleration * 0.4f;
  } else {
    q.gravity.current = q.gravity.acceleration;
  }

  if (onGround) {
    if (landingLatch && !q.fishForm) {
      q.PlaySound(L"BF_023_thud");
      landingLatch = 0;
    }
  } else {
    landingLatch = 1;
  }

  if (!c.blockedTop) {
    bonkLatch = 1;
  } else if (bonkLatch) {
    q.PlaySound(L"BF_003_quote_bonkhead");
    bonkLatch = 0;
    const float starY = q.y - c.boxTop;
    SpawnLittleStar(qp, q.x, starY);
    SpawnLittleStar(qp, q.x, starY);
  }

  if (Free(q)) {
    Walk(q);
    if ((in & QuoteInput::kLeft) && !q.AimLocked()) {
      q.direction = 0;
    } else if ((in & QuoteInput::kRight) && !q.AimLocked()) {
      q.direction = 1;
    }
    if (in & QuoteInput::kJump) q.inspecting = 0;
    if ((in & QuoteInput::kDown) && onGround && !downLatch) q.inspecting = 1;
    q.SwitchState(q.resist.standing ? StateKind::kQuoteStand : StateKind::kQuoteMove);
    if (!onGround) q.SwitchState(StateKind::kQuoteAir);
  }

  if (!(in & QuoteInput::kDown)) downLatch = 0;
  if (!q.resist.standing) q.inspecting = 0;
  bool examine = false;
  if (in & QuoteInput::kAttackOrSkill) {
    q.inspecting = 0;
  } else {
    examine = q.inspecting != 0;
  }
  if (q.cancelCheck) {
    q.cancelCheck = 0;
    q.inspecting = 0;
    examine = false;
  }
  if (!onGround) {
    q.inspecting = 0;
    q.checkActive = 0;
  } else if (examine) {
    q.SwitchState(StateKind::kQuoteFaceToBack);
    q.checkActive = 1;
    downLatch = 1;
  } else {
    q.checkActive = 0;
  }
}

void BF_QuoteControl::Walk(BF_Quote& q) {
  const EntityCollision& c = q.collision;
  const bool onGround = c.blockedBottom != 0;
  if (q.fishForm) {
    groundAcceleration = normalGroundAcceleration;
    airAcceleration = normalAirAcceleration;
    topSpeed = normalTopSpeed;
  }
  const float step = onGround ? groundAcceleration : airAcceleration;
  const uint32_t in = q.inputBits;
  const float analogLeft = q.analogInput[2];
  const float analogRight = q.analogInput[3];
  bool moved = false;
  if ((in & QuoteInput::kLeft) || analogLeft < 0.0f) {
    q.resist.standing = 0;
    const float factor = analogLeft < 0.0f ? -analogLeft : 1.0f;
    q.animationSpeed = factor;
    const float target = -(factor * topSpeed);
    if (q.vx > target) {
      q.vx = c.blockedLeft ? target * 0.5f : std::max(q.vx - step, target);
      if (q.fishForm) {
        q.animationSpeed = std::fabs(q.vx) / topSpeed;
        moved = true;
      }
    }
  } else if ((in & QuoteInput::kRight) || analogRight > 0.0f) {
    q.resist.standing = 0;
    const float factor = analogRight > 0.0f ? analogRight : 1.0f;
    q.animationSpeed = factor;
    const float target = factor * topSpeed;
    if (q.vx < target) {
      q.vx = c.blockedRight ? target * 0.5f : std::min(q.vx + step, target);
      if (q.fishForm) {
        q.animationSpeed = std::fabs(q.vx) / topSpeed;
        moved = true;
      }
    }
  }
  if (q.fishForm && !moved) {
    if (q.move.enabled) q.frame = 0;
    q.animationSpeed = 0.0f;
  }
}

// ---- friction ---------------------------------------------------------------------------------

bool IsNoFrictionAttribute(int attribute) {
  return (attribute >= 34 && attribute <= 46) || (attribute >= 50 && attribute <= 62);
}

BF_QuoteResist::BF_QuoteResist() : EntityState(StateKind::kQuoteResist) {}

void BF_QuoteResist::SetInWater(uint8_t inWater) {
  friction = inWater ? waterFriction : normalFriction;
}

void BF_QuoteResist::Step() {
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (!q) return;
  appliedFriction = friction;
  const EntityCollision& c = q->collision;
  const bool acts = q->fishForm || (c.blockedBottom && !IsNoFrictionAttribute(c.groundKind) &&
                                    !c.blockedLeft && !c.blockedRight);
  if (!acts) return;
  if (q->vx < 0.0f) {
    q->vx = q->vx > -appliedFriction ? 0.0f : q->vx + appliedFriction;
  } else if (q->vx > 0.0f) {
    q->vx = q->vx < appliedFriction ? 0.0f : q->vx - appliedFriction;
  }
}

// ---- jump -------------------------------------------------------------------------------------

BF_QuoteJump::BF_QuoteJump() : EntityState(StateKind::kQuoteJump) {}

void BF_QuoteJump::SetInWater(uint8_t inWater) { speed = inWater ? waterSpeed : normalSpeed; }

void BF_QuoteJump::Step() {
  const std::shared_ptr<BF_Quote> qp = QuoteOwner(owner);
  if (!qp) return;
  BF_Quote& q = *qp;
  const EntityCollision& c = q.collision;
  const bool onGround = c.blockedBottom != 0;
  if (!q.fishForm) {
    if (onGround) airborne = 0;
  } else if (strokeCounter > 0) {
    if (q.animationSpeed == 0.0f) q.frame = 1;
    --strokeCounter;
    if (strokeCounter == 0) airborne = 0;
  } else {
    airborne = 0;
  }
  const uint32_t in = q.inputBits;
  if (!(in & QuoteInput::kJump)) keyLatch = 0;
  const bool canStart =
      (onGround || (q.fishForm && c.inWater)) && Free(q) && !airborne;
  const bool press = (in & QuoteInput::kJump) && !q.jumpBlocked && !keyLatch;
  if (!canStart || !press) return;
  if (q.booster.running) {
    q.booster.Stop();
  } else {
    q.vy = q.fishForm ? -waterSpeed : -speed;
  }
  airborne = 1;
  strokeCounter = strokeDelay;
  keyLatch = 1;
  q.PlaySound(q.fishForm ? L"BF_fishjump" : L"BF_015_quote_jump");
  q.SwitchState(StateKind::kQuoteAir);
  q.action = 0;
}

// ---- exclusive states -------------------------------------------------------------------------

BF_QuoteStand::BF_QuoteStand() : QuoteExclusiveState(StateKind::kQuoteStand) {}

void BF_QuoteStand::Step() {
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (!q) return;
  SetAnimationByFacing(*q, q->fishForm ? kFishStand : kStand);
  if (!q->fishForm) return;
  if (win32::CrtRand() % 121 == 10) blinkCounter = 8;
  if (blinkCounter > 0) {
    --blinkCounter;
    q->frame = 1;
  } else {
    q->frame = 0;
  }
}

BF_QuoteMove::BF_QuoteMove() : QuoteExclusiveState(StateKind::kQuoteMove) {}

void BF_QuoteMove::Step() {
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (!q) return;
  if (q->fishForm) {
    SetAnimationByFacing(*q, kSwim);
    return;
  }
  SetAnimationByFacing(*q, kMove);
  if (q->frame == 1 || q->frame == 3) {
    if (stepLatch) {
      q->PlaySound(L"BF_024_quote_walk");
      stepLatch = 0;
    }
  } else if (q->frame == 0 || q->frame == 2) {
    stepLatch = 1;
  }
}

BF_QuoteAir::BF_QuoteAir() : QuoteExclusiveState(StateKind::kQuoteAir) {}

void BF_QuoteAir::Step() {
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (!q) return;
  if (q->fishForm) {
    SetAnimationByFacing(*q, kSwim);
  } else {
    q->SetJumpAnimation(q->vy < 0.0f ? 0 : 1);
  }
}

BF_QuoteFaceToBack::BF_QuoteFaceToBack() : QuoteExclusiveState(StateKind::kQuoteFaceToBack) {}

void BF_QuoteFaceToBack::Step() {
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (!q) return;
  const bool right = q->direction != 0;
  if (q->fishForm) {
    q->animation = right ? L"mc_quotefish_back_r" : L"mc_quotefish_back_l";
  } else {
    q->animation = right ? L"mc_quote_back_r" : L"mc_quote_back_l";
  }
}

// ---- hurt -------------------------------------------------------------------------------------

BF_QuoteHurt::BF_QuoteHurt() : EntityState(StateKind::kQuoteHurt) { enabled = 0; }

bool BF_QuoteHurt::OnStateSwitched(int switchedKind) {
  if (switchedKind != kind) {
    enabled = 0;
    return false;
  }
  enabled = 1;
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (q && q->alive) {
    if (q->fishForm) {
      q->action = 30;
    } else {
      q->vy = -2.0f;
      q->invincible.damageSum = 0;
      q->invincible.resetTimer = 0;
      q->invincible.counter = 180;
    }
  }
  return true;
}

void BF_QuoteHurt::Step() {
  const std::shared_ptr<BF_Quote> q = QuoteOwner(owner);
  if (!q || !q->fishForm) return;
  q->animation = q->direction != 0 ? L"mc_quotefish_hurt_r" : L"mc_quotefish_hurt_l";
}

// ---- booster and teleport ---------------------------------------------------------------------

BF_QuoteBooster::BF_QuoteBooster() : EntityState(StateKind::kQuoteBooster) {}

BF_QuoteTeleport::BF_QuoteTeleport() : EntityState(StateKind::kQuoteTeleport) {}

void BF_QuoteTeleport::Step() {
  const std::shared_ptr<Entity> e = owner.lock();
  if (!e) return;
  if (visibility < 1.0f) {
    e->customShader = 1;
    e->pixelShader = L"teleport";
    e->vertexShader = L"teleport";
    if (e->shaderConstants.empty()) e->shaderConstants.resize(1);
    e->shaderConstants[0] = visibility;
  } else {
    e->customShader = 0;
  }
  if (fadingOut) {
    if (visibility > 0.0f) visibility = std::max(visibility - fadeStep, 0.0f);
  } else if (visibility < 1.0f) {
    visibility = std::min(visibility + fadeStep, 1.0f);
  }
}
