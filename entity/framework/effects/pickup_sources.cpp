/*
 * Handles objects that give out pick-ups and the pictures that stand for them. The breakable ones
 * keep their logic in TakeDamage: a hit lowers life, and the hit that brings it to 0 or below
 * makes the smoke burst, spawns the reward and removes the object. The placer drops from Update
 * instead, using the amount that SetAction may have stored before. The blinking pictures run a
 * small mode machine and step three states, attached in OnAdded, before they move against the map.
 */
#include "entity/framework/effects/pickup_sources.h"

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/framework_utils.h"
#include "platform/win32/crt_rand.h"

namespace {

void SetBox(Entity& e, float left, float top, float right, float bottom) {
  e.collision.boxLeft = left;
  e.collision.boxTop = top;
  e.collision.boxRight = right;
  e.collision.boxBottom = bottom;
}

// Frames 0 and 1 alternating, `limit` + 1 steps each.
void AlternateFrames(Entity& e, int& tick, int limit) {
  // The counter is raised before the test, so a limit of 2 changes the frame on every third step
  // and a limit of 4 on every fifth.
  if (++tick > limit) {
    tick = 0;
    if (++e.frame > 1) e.frame = 0;
  }
}

}  // namespace

// ---- BF_HiddenItem ------------------------------------------------------------------------

BF_HiddenItem::BF_HiddenItem() {
  SetBox(*this, 6.0f, 6.0f, 6.0f, 6.0f);
  life = 10;
  maxLife = 10;
}

bool BF_HiddenItem::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                               int a, float b, float c, int& dealt) {
  if (damage == 0) return false;
  // The full damage is reported even when it exceeds the life left. From life 10, three hits of 4
  // leave 6, 2 and -2; the third bursts the item and still reports 4.
  dealt = damage;
  life -= damage;
  if (life > 0) {
    PlayEntitySound(*this, L"BF_104");
    return true;
  }
  PlayEntitySound(*this, L"BF_070_expl_small");
  const std::shared_ptr<Entity> self = shared_from_this();
  SpawnSmokeBurst(self, x, y, 8);
  life = 0;
  std::shared_ptr<Entity> heart = BF_Heart::Create();
  heart->x = x;
  heart->y = y;
  heart->SetAction(0, 1);  // a permanent heart
  SpawnChild(self, heart);
  Remove();
  return true;
}

// ---- Capsules -----------------------------------------------------------------------------

BF_LifeCapsule::BF_LifeCapsule() {
  sheet = kBrackenfellSheet;
  animation = L"ls_lifecapsule";
  SetBox(*this, 6.0f, 8.0f, 6.0f, 6.0f);
  drawBefore = 1;
}

void BF_LifeCapsule::Update() { AlternateFrames(*this, tick, 2); }

BF_ExpCapsule::BF_ExpCapsule() {
  sheet = kBrackenfellSheet;
  animation = L"ls_expcapsule";
  SetBox(*this, 6.0f, 8.0f, 6.0f, 6.0f);
  drawBefore = 1;
  life = 1;
}

void BF_ExpCapsule::Update() { AlternateFrames(*this, tick, 4); }

void BF_ExpCapsule::SetAction(int action, int newDirection) {
  // Without an arg the capsule keeps the exp it already has. Both parameters are ignored.
  if (load.arg.empty()) return;
  ParseIntList(load.arg, amounts);
  if (!amounts.empty()) exp = amounts.front();
}

bool BF_ExpCapsule::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                               int a, float b, float c, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  life -= damage;
  if (life > 0) return true;
  PlayEntitySound(*this, L"BF_025_funny_explode");
  const std::shared_ptr<Entity> self = shared_from_this();
  SpawnSmokeBurst(self, x, y, 8);
  life = 0;
  DropExp(self, x, y, exp);
  Remove();
  return true;
}

// ---- BF_ExpPlacer -------------------------------------------------------------------------

BF_ExpPlacer::BF_ExpPlacer() = default;

void BF_ExpPlacer::Update() {
  if (amount > 0) DropExp(shared_from_this(), x, y, amount);
  Remove();
}

// Replaces the default of 1, so an action of 0 turns the drop off.
void BF_ExpPlacer::SetAction(int action, int newDirection) { amount = action; }

// ---- Blinking pictures --------------------------------------------------------------------

BF_ExpToHealth::BF_ExpToHealth() : BF_ExpToHealth(L"ls_exptohealth") {}

BF_ExpToHealth::BF_ExpToHealth(const wchar_t* animationName) {
  sheet = kBrackenfellSheet;
  animation = animationName;
  SetBox(*this, 5.0f, 6.0f, 5.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

void BF_ExpToHealth::OnAdded(std::weak_ptr<Entity> self) {
  // The three states are attached before the last line moves self away; after the move the pointer
  // would be empty.
  gravity.Attach(self);
  resist.Attach(self);
  splash.Attach(self);
  Entity::OnAdded(std::move(self));
}

void BF_ExpToHealth::Update() {
  RemoveCarrierVelocity();
  switch (mode) {
    case 1: {
      // r runs from 0 to 30: 0-9 gives steady frame 0, 10-24 blinking and 25-30 steady frame 1.
      // The spell then lasts 16 to 64 steps.
      const int r = win32::CrtRand() % 31;
      mode = r < 10 ? 2 : r < 25 ? 3 : 4;
      blinkCounter = 0;
      modeTimer = win32::CrtRand() % 49 + 16;
      break;
    }
    case 2:
    case 3:
    case 4:
      if (mode == 3) {
        ++blinkCounter;
        frame = blinkCounter % 2 == 0 ? 1 : 0;
      } else {
        frame = mode == 2 ? 0 : 1;
      }
      // Mode 1 only draws the next spell, so the last frame stays up one step longer between two
      // spells.
      if (--modeTimer <= 0) mode = 1;
      break;
    default:
      break;
  }
  // PostStep runs even for a disabled state, Step only for an enabled one. The loop sits between
  // removing and adding back the carrier velocity, so the states work without it.
  for (EntityState* state : {static_cast<EntityState*>(&gravity),
                             static_cast<EntityState*>(&resist),
                             static_cast<EntityState*>(&splash)}) {
    state->PostStep();
    if (state->IsEnabled()) state->Step();
  }
  AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
}

BF_LevelReset::BF_LevelReset() : BF_ExpToHealth(L"ls_levelreset") {}
