// The gunners' booster states and Quote's dash.
#include <memory>
#include <utility>

#include "entity/characters/bf_quote.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/pe_light_tail.h"
#include "entity/framework/pe_ready_bar.h"

namespace {
constexpr uint32_t kBoostUp = 0x1, kBoostDown = 0x2, kBoostLeft = 0x4, kBoostRight = 0x8,
                   kBoostJump = 0x40;
constexpr float kThrust = 2.998046875f;
// Exactly half of kThrust, so a flight in water runs at half speed.
constexpr float kWaterThrust = 1.4990234375f;
constexpr uint32_t kFuelColor = 0xFF00B500u;
constexpr uint32_t kEmptyFuelColor = 0xFF0000B5u;
constexpr uint32_t kFlightTint = 0x80FFFFFFu;
constexpr uint32_t kPlainTint = 0xFFFFFFFFu;

// Gives null both when the owner has expired and when it is not a GunnerCharacter.
std::shared_ptr<GunnerCharacter> BoostedGunner(const std::weak_ptr<Entity>& owner) {
  return std::dynamic_pointer_cast<GunnerCharacter>(owner.lock());
}

// Sets the velocity component of the thrust direction to the thrust speed.
void Thrust(Entity& e, int direction, float speed) {
  // y grows downward: 0 is up, 1 right, 2 down, and 3 or any other value left. The other velocity
  // component is left alone.
  switch (direction) {
    case 0: e.vy = -speed; break;
    case 1: e.vx = speed; break;
    case 2: e.vy = speed; break;
    default: e.vx = -speed; break;
  }
}
}  // namespace

BF_QuoteBooster::BF_QuoteBooster() : GunnerBooster(StateKind::kQuoteBooster) {}
BF_CurlyBooster::BF_CurlyBooster() : GunnerBooster(StateKind::kCurlyBooster) {}

// Runs one update in a fixed order: start a flight, burn or refill fuel, end the flight, refresh
// the bar. A flight started here burns its first unit in the same call.
void GunnerBooster::Step() {
  const std::shared_ptr<GunnerCharacter> q = BoostedGunner(owner);
  if (!q) return;
  // Comes first because Start picks the thrust speed from inWater.
  if (q->WaterShieldOn()) q->collision.inWater = 0;
  if (q->fishForm) {
    if (boosting) Stop();
  } else {
    const uint32_t in = q->inputBits;
    // Stop sets keyLatch, so a jump key still held after a flight cannot start another one until
    // the latch is cleared.
    if ((q->jumpState.airborne || !q->collision.blockedBottom) && !q->jumpState.keyLatch &&
        !boosting && fuel > 0 && (in & kBoostJump) != 0) {
      Start(*q);
    }
    bool emptied = false;
    if (boosting && fuel > 0) {
      if ((thrustDirection == 1 || thrustDirection == 3) &&
          (q->collision.blockedLeft || q->collision.blockedRight)) {
        q->vy = -0.5f;
      }
      // The speed is tested before the step is added, so steering can pass topSpeed by less than
      // one step; a thrust already faster than topSpeed is not cut back.
      if ((in & kBoostLeft) != 0 && q->vx > -q->controlState.topSpeed) {
        q->vx -= q->controlState.airAcceleration;
      }
      if ((in & kBoostRight) != 0 && q->vx < q->controlState.topSpeed) {
        q->vx += q->controlState.airAcceleration;
      }
      q->jumpState.airborne = 1;
      --fuel;
      // Without this flag a held jump key would leave boosting set at zero fuel with gravity still
      // off: the burn branch needs fuel and the refill branch needs boosting clear.
      if (fuel == 0) {
        emptied = true;
      } else if (fuel % 3 == 1) {
        // Reached on every third unit: from 50 units at 49, 46, 43 and so on down to 1. Only the
        // direction index turns here; the speed follows through the air acceleration above. Left
        // wins if both keys are down, whereas Start prefers right.
        if (thrustDirection == 1 || thrustDirection == 3) {
          if ((in & kBoostLeft) != 0) {
            thrustDirection = 3;
          } else if ((in & kBoostRight) != 0) {
            thrustDirection = 1;
          }
        }
        q->PlaySound(L"BF_113");
        // Indexed by thrustDirection, these put the puff behind the flight: 6 px below for up, 2
        // px to the left for right.
        static constexpr float kPuffDx[4] = {0.0f, -2.0f, 0.0f, 2.0f};
        static constexpr float kPuffDy[4] = {6.0f, 2.0f, -6.0f, 2.0f};
        std::shared_ptr<Entity> puff = BF_PeBooster::Create(thrustDirection);
        puff->x = puff->prevX = puff->drawX = q->x + kPuffDx[thrustDirection];
        puff->y = puff->prevY = puff->drawY = q->y + kPuffDy[thrustDirection];
        SpawnFrom(q, puff);
      }
    } else if (!boosting && q->collision.blockedBottom) {
      fuel = fuelMax;
    }
    if (boosting && ((in & kBoostJump) == 0 || emptied)) Stop();
  }
  ShowBar(*q);
}

// With several keys down the order is up, right, down, left, so up and right together fly up; with
// none the flight also goes up.
void GunnerBooster::Start(GunnerCharacter& q) {
  const float speed = q.collision.inWater ? kWaterThrust : kThrust;
  const uint32_t in = q.inputBits;
  if ((in & kBoostUp) != 0) {
    thrustDirection = 0;
  } else if ((in & kBoostRight) != 0) {
    thrustDirection = 1;
  } else if ((in & kBoostDown) != 0) {
    thrustDirection = 2;
  } else if ((in & kBoostLeft) != 0) {
    thrustDirection = 3;
  } else {
    thrustDirection = 0;
  }
  // Clears the axis across the thrust, since Thrust writes only one component and old speed would
  // bend the flight.
  if (thrustDirection == 0 || thrustDirection == 2) {
    q.vx = 0.0f;
  } else {
    q.vy = 0.0f;
  }
  Thrust(q, thrustDirection, speed);
  boosting = 1;
  q.gravity.SetEnabled(false);
  OnFlightStart(q);
}

// Halves the speed left from an upward or sideways flight, while a downward one keeps its full
// speed. The direction is read before it is reset.
void GunnerBooster::Stop() {
  const std::shared_ptr<GunnerCharacter> q = BoostedGunner(owner);
  if (!q) {
    boosting = 0;
    thrustDirection = 0;
    return;
  }
  if (thrustDirection == 0) {
    q->vy *= 0.5f;
  } else if (thrustDirection == 1 || thrustDirection == 3) {
    q->vx *= 0.5f;
  }
  boosting = 0;
  q->gravity.SetEnabled(true);
  thrustDirection = 0;
  OnFlightStop(*q);
  q->jumpState.keyLatch = 1;
}

void GunnerBooster::OnFlightStart(GunnerCharacter&) {}
void GunnerBooster::OnFlightStop(GunnerCharacter&) {}

void BF_QuoteBooster::OnFlightStart(GunnerCharacter& q) {
  q.invincible.blink = 0;
  q.invincible.alwaysInvincible = 1;
  q.tintColor = kFlightTint;
  // The link is about to be overwritten, so a dash left from an earlier flight has to be ended
  // first.
  if (const std::shared_ptr<Entity> old = dash.lock()) old->Remove();
  const std::shared_ptr<Entity> self = q.shared_from_this();
  auto made = MakeEntity<BF_QuoteBoosterDash>(self);
  dash = made;
  SpawnFrom(self, made);
}

void BF_QuoteBooster::OnFlightStop(GunnerCharacter& q) {
  q.invincible.blink = 1;
  q.invincible.alwaysInvincible = 0;
  q.tintColor = kPlainTint;
  if (const std::shared_ptr<Entity> d = dash.lock(); d && d->alive) d->Remove();
}

// Ignores its argument and reads the gunner's own inWater. Velocity is set again only when that
// differs from the remembered value, so repeated calls in the same medium do not undo steering.
void GunnerBooster::SetInWater(uint8_t) {
  const std::shared_ptr<GunnerCharacter> q = BoostedGunner(owner);
  if (!q) return;
  if (q->WaterShieldOn()) q->collision.inWater = 0;
  if (!boosting || q->collision.inWater == rememberedWater) return;
  rememberedWater = q->collision.inWater;
  Thrust(*q, thrustDirection, rememberedWater ? kWaterThrust : kThrust);
}

void GunnerBooster::ShowBar(GunnerCharacter& c) {
  // Updated before the early return because a bar still on screen reads this member through a
  // pointer.
  fuelRatio = static_cast<float>(fuel) / static_cast<float>(fuelMax);
  if (fuel >= fuelMax) return;
  if (const std::shared_ptr<Entity> bar = readyBar.lock(); bar && bar->alive) {
    bar->tintColor = fuel > 0 ? kFuelColor : kEmptyFuelColor;
    return;
  }
  // The bar reaches the booster only through its living owner and ends once the owner is gone.
  auto full = [](std::weak_ptr<Entity> ownerRef) {
    const std::shared_ptr<GunnerCharacter> q = BoostedGunner(ownerRef);
    if (!q) return true;
    GunnerBooster& booster = q->boosterState;
    // Returning true ends the bar, so it stays until the fuel is completely refilled.
    if (booster.fuel != booster.fuelMax) return false;
    booster.readyBar.reset();
    return true;
  };
  auto removed = [](std::weak_ptr<Entity> ownerRef) {
    if (const std::shared_ptr<GunnerCharacter> q = BoostedGunner(ownerRef)) {
      q->boosterState.readyBar.reset();
    }
  };
  const std::shared_ptr<Entity> self = c.shared_from_this();
  // The bar gets a raw pointer to fuelRatio, so it must not outlive this booster; the callbacks
  // take the owner weakly for the same reason.
  auto bar =
      MakeEntity<PeReadyBar>(self, &fuelRatio, kFuelColor, 0.0f, -20.0f, full, removed);
  readyBar = bar;
  SpawnFrom(self, bar);
}

// The box is sized once from the character's extents and aim at the start: an extent of 6 becomes
// 10, or 14 on the leading side. Turning in flight does not move the longer side.
BF_QuoteBoosterDash::BF_QuoteBoosterDash(const std::shared_ptr<Entity>& character)
    : Entity(kGroupEnemy) {
  owner = character;
  if (!character) return;
  services = character->services;
  x = prevX = drawX = character->x;
  y = prevY = drawY = character->y;
  lookDirection = character->lookDirection;
  direction = character->direction;
  const EntityCollision& box = character->collision;
  collision.boxLeft = box.boxLeft + 4.0f;
  collision.boxTop = box.boxTop + 4.0f;
  collision.boxRight = box.boxRight + 4.0f;
  collision.boxBottom = box.boxBottom + 4.0f;
  if (lookDirection < 0) {
    collision.boxTop += 4.0f;
  } else if (lookDirection > 0) {
    collision.boxBottom += 4.0f;
  } else if (direction != 0) {
    collision.boxRight += 4.0f;
  } else {
    collision.boxLeft += 4.0f;
  }
}

void BF_QuoteBoosterDash::OnAdded(std::weak_ptr<Entity> self) {
  if (const std::shared_ptr<Entity> me = self.lock()) {
    // The trail is as wide as the box measured across the flight: left plus right when aiming up
    // or down, top plus bottom otherwise.
    const float width = lookDirection != 0 ? collision.boxLeft + collision.boxRight
                                           : collision.boxTop + collision.boxBottom;
    auto tail = MakeEntity<PeLightTail>(me, 40, width);
    tail->blue = 255;
    tail->green = 0;
    tail->red = 0;
    tail->alphaDivisor = 2.0f;
    trail = tail;
    SpawnFrom(me, tail);
  }
  Entity::OnAdded(std::move(self));
}

void BF_QuoteBoosterDash::Update() {
  const std::shared_ptr<Entity> character = owner.lock();
  if (!character || !character->alive) {
    Remove();
    return;
  }
  x = prevX = character->x;
  y = prevY = character->y;
}

// Detaches the trail instead of removing it. The cast relies on OnAdded being the place that fills
// trail, with a PeLightTail.
void BF_QuoteBoosterDash::Remove() {
  if (const std::shared_ptr<Entity> t = trail.lock(); t && t->alive) {
    static_cast<PeLightTail&>(*t).Detach();
  }
  alive = 0;
}

void BF_QuoteBoosterDash::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                    int& a, float& b, float& c) {
  damage = 15;
  angle = 270.0f;
  flag = false;
  a = 0;
  b = 0.0f;
  c = 0.0f;
}

void BF_QuoteBoosterDash::OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int) {
  const std::shared_ptr<Entity> v = victim.lock();
  const std::shared_ptr<Entity> self = weakSelf.lock();
  // A victim with no life left gets no burst from here.
  if (v && self && v->life > 0) SpawnHurtBurst(self, hitX, hitY);
}
