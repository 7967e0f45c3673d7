/*
 * Catches entities and carries them until the captor is removed. In both captors Update looks for
 * a touching entity, Capture saves its settings and disarms it, and each later Update disarms it
 * again and pins it to the captor before the captor itself moves. Every way out ends in the
 * overridden Remove, which restores the settings and calls OnReleased. If the captive has died,
 * the weak reference is reset first, so Remove has nothing to give back. The blower only counts
 * down and spawns bubbles.
 */
#include "entity/objects/capturing.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr wchar_t kCaptorSheet[] = L"BF_BrackenfellMod";
constexpr wchar_t kCaptorResetKey[] = L"resetlevel_delete";

constexpr uint32_t kCaptiveUp = 0x1;
constexpr uint32_t kCaptiveLeft = 0x4;
constexpr uint32_t kCaptiveRight = 0x8;
constexpr uint32_t kCaptiveJump = 0x40;
// Indices into the captive's analogInput. Steer reads up and left as pushed when the value is
// negative, right when it is positive.
constexpr int kCaptiveAnalogUp = 0;
constexpr int kCaptiveAnalogLeft = 2;
constexpr int kCaptiveAnalogRight = 3;

void RunCaptorState(EntityState& state) {
  state.PostStep();
  if (state.IsEnabled()) state.Step();
}

bool CaptorBlocked(const Entity& e) {
  return e.collision.blockedLeft || e.collision.blockedTop || e.collision.blockedRight ||
         e.collision.blockedBottom;
}

// The first entity of `self`'s touching list that `accept` takes.
template <class Accept>
std::shared_ptr<Entity> FirstCatchableTouching(Entity& self, Accept accept) {
  if (self.entityLayer == nullptr) return nullptr;
  // The list is collected at each call, and its first acceptable entry wins, so the list's order
  // decides between several candidates.
  self.CollectTouching(self.entityLayer);
  for (const std::weak_ptr<Entity>& ref : self.touching) {
    const std::shared_ptr<Entity> e = ref.lock();
    if (e && e->alive && !e->hidden && IsCatchableNow(e.get()) && accept(*e)) return e;
  }
  return nullptr;
}

}  // namespace

// ---- Trap cage ------------------------------------------------------------------------------------

BF_TrapCage::BF_TrapCage() : Entity(kGroupObject) {
  // No sheet is set here: Update sets it when the cage springs, and until then there is only an
  // animation name.
  animation = L"ls_trapcage";
  // The origin is not the middle of the box: it reaches 24 px up and to each side but only 8 px
  // down, 48 x 32 px in all.
  collision.boxLeft = 24.0f;
  collision.boxTop = 24.0f;
  collision.boxRight = 24.0f;
  collision.boxBottom = 8.0f;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  life = maxLife = kLife;
  uncatchable = 1;  // while lurking
}

void BF_TrapCage::OnAdded(std::weak_ptr<Entity> self) {
  // Both states are attached before `self` is moved from, which empties it.
  gravity.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_TrapCage::Puffs() {
  if (!HostCanSpawn(*this)) return;
  const std::shared_ptr<Entity> parent = shared_from_this();
  for (int i = 0; i < 4; ++i) {
    const std::shared_ptr<Entity> puff = BF_PeSmoke::Create();
    const float px = x + float(win32::CrtRand() % 25 - 12);
    const float py = y + float(win32::CrtRand() % 25 - 12);
    // The sideways speed lies between -341/512 and 341/512, about 0.67 px per frame either way.
    // The vertical speed runs from -3 to 0, so the puffs rise or stay level.
    puff->vx = float(win32::CrtRand() % 683 - 341) / 512.0f;
    puff->vy = float(win32::CrtRand() % 1537 - 1536) / 512.0f;
    // Previous and drawn positions are set as well, so the puff's first picture doesn't slide in
    // from somewhere else.
    puff->x = puff->prevX = puff->drawX = px;
    puff->y = puff->prevY = puff->drawY = py;
    HostSpawn(parent, puff);
  }
}

void BF_TrapCage::Update() {
  if (lurking) {
    for (const auto& entry : HostGlobalEntities(*this)) {
      const std::shared_ptr<Entity> p = entry.second.lock();
      if (!p || p->hidden || p->load.name == L"null") continue;
      // The player must be below the cage, at most 24 px to the side, with a clear line between
      // the two tiles. A cage at x 100 springs for a player at x 110 but not at x 130. The
      // divisions by 16 turn pixels into tile numbers.
      if (p->y > y && std::fabs(p->x - x) <= 24.0f &&
          HostSightIsClear(*this, std::floor(x / 16.0f), std::floor(y / 16.0f),
                           std::floor(p->x / 16.0f), std::floor(p->y / 16.0f))) {
        lurking = false;
        uncatchable = 0;
        sheet = kCaptorSheet;
        Puffs();
        break;
      }
    }
    // Also taken in the frame the cage springs, so the fall starts with the next update.
    return;
  }
  gravity.SetInWater(collision.inWater);
  RunCaptorState(gravity);
  RunCaptorState(splash);
  std::shared_ptr<Entity> held = captive.lock();
  // Only a cage in the air catches; after landing empty it takes nothing, even when touched.
  if (!held && !collision.blockedBottom) {
    const std::shared_ptr<Entity> caught = FirstCatchableTouching(*this, [this](const Entity& e) {
      return e.life > 0 && &e != this;
    });
    if (caught) {
      Capture(caught);
      held = caught;
    }
  }
  if (held) {
    // Repeated every frame, so that anything turned back on since the capture is off again.
    DisarmCaptive(*held);
    if (!held->alive) {
      captive.reset();
      Puffs();
      Remove();
      return;
    }
    held->vx = held->vy = 0.0f;
    held->x = held->prevX = x;
    // Only a captive above the cage's origin is pulled down to it. With the cage at y 100, one at
    // 90 moves to 100, while one at 120 keeps its height until the cage has sunk past it.
    if (held->y < y) held->y = held->prevY = y;
  }
  // Solid only from the landing on, so that the falling cage can pass over what it is to catch.
  if (collision.blockedBottom) collision.solidToPlayers = collision.solid = 1;
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  // A cage that fell past the map's bottom edge (its whole box below it) never lands, and only a
  // landed cage can be broken: it lets its captive go and is gone.
  if (IsOutsideMap(int(collision.boxTop))) {
    Remove();
    return;
  }
  // A cage holding something is not caught itself (its captive would hang in two captors).
  uncatchable = captive.expired() ? 0 : 1;
}

void BF_TrapCage::Capture(const std::shared_ptr<Entity>& entity) {
  captive = entity;
  uncatchable = 1;
  entity->x = x;
  if (y > entity->y) entity->y = y;
  entity->vx = 0.0f;
  // Must come before DisarmCaptive, or the disarmed values would be saved and later given back.
  saved = SaveCaptiveSettings(*entity);
  DisarmCaptive(*entity);
  entity->catchImmunityTimer = kHeldCatchImmunity;
  // The captive is inside the box when the cage turns solid on landing, and must not be blocked by
  // it.
  entity->collision.ignoreSolidEntities = 1;
  HostPlaySound(*this, L"BF_110");
  CollideWithMap();
  ClearContacts();
}

void BF_TrapCage::Remove() {
  collision.solidToPlayers = collision.solid = 0;
  if (const std::shared_ptr<Entity> held = captive.lock()) {
    // The reference is dropped before OnReleased runs, so a callback that leads back here can't
    // free the captive twice. `held` keeps the entity alive meanwhile.
    captive.reset();
    RestoreCaptive(*held, saved, true, 0);
    held->OnReleased(weakSelf);
  }
  Entity::Remove();
}

bool BF_TrapCage::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                             float strength, float, int& dealt) {
  if (lurking || damage == 0 || !collision.blockedBottom) return false;
  dealt = damage;
  hurtTimer = 30;
  life -= damage;
  if (life < 1) {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(shared_from_this(), x, y, 16);
    life = 0;
    Remove();
  } else {
    HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  }
  // The angle is in degrees. Strength 2 at angle 0 gives vx 2 and vy -1: the extra -1 makes the
  // cage hop, and while it is off the ground it refuses further hits.
  if (strength > 0.0f) {
    const float radians = angle * std::numbers::pi_v<float> / 180.0f;
    vx = std::cos(radians) * strength;
    vy = std::sin(radians) * strength - 1.0f;
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

// ---- Rainbow bubble -------------------------------------------------------------------------------

BF_RainbowBubble::BF_RainbowBubble() : Entity(kGroupObject) {
  load.name = kCaptorResetKey;
  sheet = kCaptorSheet;
  animation = L"ls_rainbow_bubble";
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 12.0f;
  collision.collidesWithTiles = 1;
}

void BF_RainbowBubble::OnAdded(std::weak_ptr<Entity> self) {
  // A placed bubble gets its record's key copied over the one it was made with; the level reset
  // finds bubbles by this key, so it is put back.
  load.name = kCaptorResetKey;
  Entity::OnAdded(std::move(self));
}

void BF_RainbowBubble::CollideWithMap() {
  const float keptX = vx;
  const float keptY = vy;
  // The base call still corrects the position and records contacts, which Update needs for
  // bursting; only the velocity is put back.
  Entity::CollideWithMap();
  vx = keptX;
  vy = keptY;
}

void BF_RainbowBubble::Update() {
  std::shared_ptr<Entity> held = captive.lock();
  if (!held && solidDelay == 0) {
    const std::shared_ptr<Entity> caught = FirstCatchableTouching(*this, [this](const Entity& e) {
      // Enemies are taken even at life 0, everything else only with life left.
      return &e != this && (e.group == kGroupEnemy || e.life > 0);
    });
    if (caught) {
      Capture(caught);
      held = caught;
    }
  }
  if (held) {
    DisarmCaptive(*held);
    if (!held->alive) {
      captive.reset();
      Burst();
      return;
    }
    Steer(*held);
    held->vx = held->vy = 0.0f;
    // Has to come before the jump test below, which sets blockedBottom for the jump off; clearing
    // afterwards would wipe it.
    held->ClearContacts();
    held->x = held->prevX = x;
    held->y = held->prevY = y;
    // A character caught with jump held down must let go first, otherwise the bubble would burst
    // in the frame of the catch.
    if ((held->inputBits & kCaptiveJump) == 0) {
      jumpReleased = true;
    } else if (jumpReleased) {
      held->collision.blockedBottom = 1;  // so that the character may jump off at once
      Burst();
      HostPlaySound(*this, L"BF_021_bubble");
      return;
    }
  }
  // This drag, not the limit in Steer, sets the top sideways speed. At full push in air, without a
  // current, it settles at 0.0625 / 0.05 = 1.25 px per frame, below the limit of 1.5859375.
  vx /= 1.05f;
  if (std::fabs(vx) < 0.0001f) vx = 0.0f;
  const bool water = collision.inWater != 0;
  const float floor = water ? -1.5f : -0.5f;
  const float rise = water ? 1.0f / 16.0f : 1.0f / 64.0f;
  // Speeds the rise up step by step, from rest to -0.5 in 32 frames in air or to -1.5 in 24 in
  // water. A bubble already rising faster is not slowed.
  if (vy > floor) vy = vy - rise > floor ? vy - rise : floor;
  if (solidDelay > 0) {
    // For its first 60 updates the bubble passes solids, catches nothing and isn't burst by
    // contacts. From the next update on, any blocked side bursts it.
    if (--solidDelay == 0) collision.blockedBySolids = 1;
  } else if (CaptorBlocked(*this)) {
    Burst();
    return;
  }
  ApplyCurrent();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

void BF_RainbowBubble::Steer(Entity& held) {
  const bool water = collision.inWater != 0;
  const float c = water ? 0.79296875f : 1.5859375f;
  const float d = water ? 0.03125f : 0.0625f;
  // A key counts as a full deflection; the stick's left and up values are negative, so their
  // size is the deflection.
  const auto deflection = [&held](uint32_t bit, int analog) {
    return (held.inputBits & bit) != 0 ? 1.0f : std::fabs(held.analogInput[analog]);
  };
  // Left wins when both sides are pressed. The speed moves toward the target by at most `d`: half
  // deflection in air aims at 0.79296875. A bubble already faster than the target is left alone.
  if ((held.inputBits & kCaptiveLeft) != 0 || held.analogInput[kCaptiveAnalogLeft] < 0.0f) {
    const float amount = deflection(kCaptiveLeft, kCaptiveAnalogLeft);
    held.animationSpeed = amount;
    const float target = c * amount;
    if (vx > -target) vx = vx - d > -target ? vx - d : -target;
  } else if ((held.inputBits & kCaptiveRight) != 0 || held.analogInput[kCaptiveAnalogRight] > 0.0f) {
    const float amount = deflection(kCaptiveRight, kCaptiveAnalogRight);
    held.animationSpeed = amount;
    const float target = c * amount;
    if (vx < target) vx = vx + d < target ? vx + d : target;
  }
  // Tested apart from left and right, so the two combine, and the captive's animation speed then
  // follows the upward push. There is no steering down.
  if ((held.inputBits & kCaptiveUp) != 0 || held.analogInput[kCaptiveAnalogUp] < 0.0f) {
    const float amount = deflection(kCaptiveUp, kCaptiveAnalogUp);
    held.animationSpeed = amount;
    const float target = c * amount;
    if (vy > -target) vy = vy - d > -target ? vy - d : -target;
  }
}

void BF_RainbowBubble::Capture(const std::shared_ptr<Entity>& entity) {
  captive = entity;
  entity->x = x;
  entity->y = y;
  // The bubble takes over the captive's motion, which has to happen here because Update zeroes the
  // captive's speed right afterwards.
  vx += entity->vx;
  vy += entity->vy;
  saved = SaveCaptiveSettings(*entity);
  DisarmCaptive(*entity);
  entity->catchImmunityTimer = kHeldCatchImmunity;
  HostPlaySound(*this, L"BF_021_bubble");
  CollideWithMap();
  ClearContacts();
}

void BF_RainbowBubble::Burst() {
  SpawnSpray(*this);
  Remove();
}

void BF_RainbowBubble::Remove() {
  if (const std::shared_ptr<Entity> held = captive.lock()) {
    captive.reset();
    RestoreCaptive(*held, saved, false, 0);
    held->OnReleased(weakSelf);
  }
  Entity::Remove();
}

bool BF_RainbowBubble::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                  float, int& dealt) {
  // Damage isn't looked at, so with a captive inside even a hit of 0 bursts the bubble.
  if (captive.expired()) return false;
  dealt = damage;
  Burst();
  return true;
}

// ---- Blower ---------------------------------------------------------------------------------------

BF_RainbowBubbleBase::BF_RainbowBubbleBase() : ActionEntity(kGroupObject) {
  sheet = kCaptorSheet;
  // A random start between 0 and 300 keeps blowers placed together from all blowing in the same
  // frame.
  action = win32::CrtRand() % (kPeriod + 1);
  actionLimit = kPeriod;
}

void BF_RainbowBubbleBase::OnAdded(std::weak_ptr<Entity> self) {
  y -= 9.0f;
  Entity::OnAdded(std::move(self));
}

void BF_RainbowBubbleBase::Update() {
  if (action > 0) --action;
  if (action == 0) {
    if (HostCanSpawn(*this)) {
      auto bubble = MakeEntity<BF_RainbowBubble>();
      bubble->x = bubble->prevX = bubble->drawX = x;
      bubble->y = bubble->prevY = bubble->drawY = y;
      HostSpawn(shared_from_this(), bubble);
    }
    // Restarted even when nothing could be spawned, so the rhythm doesn't depend on the host.
    action = actionLimit;
    animation.clear();
    return;
  }
  // The growing pictures fill the last 60 frames of the countdown: grow1 from 60 to 31, grow2 from
  // 30 to 1. Before that the blower shows nothing.
  if (action < 31) {
    animation = L"ls_rainbow_bubble_grow2";
  } else if (action < 61) {
    animation = L"ls_rainbow_bubble_grow1";
  } else {
    animation.clear();
  }
}
