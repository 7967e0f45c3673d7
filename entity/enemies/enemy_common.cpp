/*
 * Shared steps for building, flying, aiming, blinking, ledge probing and shooting. Each function
 * works on the entity it is given and keeps nothing between calls, so speeds, counters and flags
 * that must last belong to the caller and come in by reference. Framework steps are called with
 * the Entity:: qualifier, which bypasses a class's own override, so a class can use these helpers
 * inside its own Update. The steps that test the map clear the contact flags first, so contacts of
 * the previous pass must be read before calling them.
 */
#include "entity/enemies/enemy_common.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_lights.h"

void InitEnemy(Entity& e, int life, int exp, float boxLeft, float boxTop, float boxRight,
               float boxBottom) {
  e.group = kGroupEnemy;
  e.sheet = kEnemySheet;
  e.life = life;
  e.maxLife = life;
  e.exp = exp;
  e.collision.boxLeft = boxLeft;
  e.collision.boxTop = boxTop;
  e.collision.boxRight = boxRight;
  e.collision.boxBottom = boxBottom;
  e.attackRearmFrames = kEnemyRearmFrames;
  e.hitMemoryFrames = kEnemyHitMemoryFrames;
}

// Layers are only added to hiddenLayers, not taken out: asking for layer 0 of 2 and later for
// layer 1 would leave both hidden.
void ShowOnlyLayer(Entity& e, int visible, int layerCount) {
  for (int layer = 0; layer < layerCount; ++layer) {
    if (layer != visible) e.hiddenLayers.insert(layer);
  }
}

void RemoveWithChild(Entity& self, const std::weak_ptr<Entity>& child) {
  if (const std::shared_ptr<Entity> c = child.lock()) c->Remove();
  // alive is written directly because a Remove override that uses this helper would re-enter
  // itself through self.Remove().
  self.alive = 0;
}

void SetFacingAnimation(Entity& self, int direction, const wchar_t* left, const wchar_t* right) {
  self.direction = direction;
  self.animation = direction == 1 ? right : left;
}

void BeetleSetAction(Entity& self, int direction) {
  SetFacingAnimation(self, direction, L"ls_beetle_l", L"ls_beetle_r");
}

// Reads the contact flags of the last map pass, so call it before they are cleared. From rest the
// speed reaches 2.0 after 64 calls (64 x 0.03125); the caller's speed stays unhalved while hurt,
// so full pace returns when hurtTimer ends.
bool BeetleFly(Entity& self, float& speed, int& frameCounter, bool toRight) {
  constexpr float kStep = 0.03125f, kTop = 2.0f;
  speed = toRight ? std::fmin(speed + kStep, kTop) : std::fmax(speed - kStep, -kTop);
  self.vx = self.hurtTimer > 0 ? speed * 0.5f : speed;
  if (++frameCounter > 1) {
    frameCounter = 0;
    ++self.frame;
  }
  if (self.frame > 2) self.frame = 1;
  if (!(toRight ? self.collision.blockedRight : self.collision.blockedLeft)) return false;
  speed = 0.0f;
  self.frame = 0;
  self.vx = 0.0f;
  self.direction = toRight ? 0 : 1;
  return true;
}

void GroundStepTail(Entity& self) {
  self.Entity::AddCarrierVelocity();
  self.Entity::ClearContacts();
  self.Entity::Update();
  self.Entity::CollideWithMap();
  self.Entity::ApplySlope();
}

std::shared_ptr<Entity> LockNearestTarget(const Entity& self) {
  return HostNearestGlobal(self, self.x, self.y);
}

void FaceTarget(Entity& self, const Entity& target) { self.direction = self.x <= target.x ? 1 : 0; }

float AimDegrees(float dx, float dy) {
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f)) return 0.0f;
  // Rounding may carry the quotient a hair past 1; acos would give NaN there.
  const float c = std::fmax(-1.0f, std::fmin(1.0f, dx / length));
  // acos covers only 0 to 180 degrees, so an upward vector is mirrored: (0, -5) gives acos(0) =
  // 90, then 360 - 90 = 270.
  const float degrees = std::acos(c) / kRadiansPerDegree;
  return dy < 0.0f ? 360.0f - degrees : degrees;
}

void UnitVectorTowards(float x0, float y0, float x1, float y1, float& ux, float& uy) {
  const float dx = x1 - x0, dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0f)) {
    ux = 0.0f;
    uy = 0.0f;
    return;
  }
  ux = dx / length;
  uy = dy / length;
}

int ReadDifficulty(const Entity& self) {
  return HostDifficulty(self, 0);
}

// From 4 the calls give hidden, shown, shown, hidden, then the sheet for good. The call at 1 hides
// the enemy, so one more call at 0 is needed to make it visible again.
void BlinkStep(Entity& self, int& blinkTimer) {
  if (blinkTimer < 1) {
    self.sheet = kEnemySheet;
    return;
  }
  if ((blinkTimer / 2) % 2 == 1) {
    self.sheet = kEnemySheet;
  } else {
    self.sheet.clear();
  }
  --blinkTimer;
}

bool LedgeAhead(Entity& self, float dx, float dy, bool ceiling, bool passThroughSolids) {
  const float x = self.x, y = self.y;
  self.hazardProof = 1;
  if (passThroughSolids) self.collision.blockedBySolids = 0;
  self.x += dx;
  self.y += dy;
  self.Entity::ClearContacts();
  self.Entity::CollideWithMap();
  const bool surface = ceiling ? self.collision.blockedTop : self.collision.blockedBottom;
  const bool turn = !surface || self.collision.onDamagingTile;
  self.x = x;
  self.y = y;
  self.hazardProof = 0;
  if (passThroughSolids) self.collision.blockedBySolids = 1;
  return turn;
}

std::weak_ptr<Entity> SpawnLightCompanion(const std::shared_ptr<Entity>& self, bool isLight,
                                          uint32_t tint) {
  if (!self) return {};
  std::shared_ptr<Entity> light = BF_PeLightFade::Create();
  light->isLight = isLight ? 1 : 0;
  light->tintColor = tint;
  light->owner = self;
  light->x = self->x;
  light->y = self->y;
  // The position is set before the spawn; if the spawn is refused the caller gets an empty
  // reference, which FollowWithCompanion and RemoveWithChild simply skip.
  if (!HostSpawn(self, light)) return {};
  return light;
}

void FollowWithCompanion(const Entity& self, const std::weak_ptr<Entity>& companion) {
  if (const std::shared_ptr<Entity> light = companion.lock()) {
    light->x = self.x;
    light->y = self.y;
  }
}

void StartShotVanish(Entity& shot, bool& vanishing, const AimedShotLook& look) {
  vanishing = true;
  shot.animation = look.vanishAnimation;
  shot.frame = 0;
}

void StepAimedShot(Entity& shot, int& flightLeft, bool& vanishing, const AimedShotLook& look) {
  EntityCollision& c = shot.collision;
  shot.Entity::ClearContacts();
  shot.Entity::Update();
  // A smaller box for the map: the shot brushes past corners.
  c.boxLeft = c.boxTop = c.boxRight = c.boxBottom = 1.0f;
  CollideKeepingVelocity(shot);
  c.boxLeft = c.boxTop = c.boxRight = c.boxBottom = look.hitBox;
  if (vanishing) {
    shot.animation = look.vanishAnimation;
    if (shot.frame >= look.removedAtFrame) shot.Remove();
    return;
  }
  if (c.blockedBySolids) {
    c.blockedBySolids = 0;  // only the first update stops it
  } else if (c.blockedLeft || c.blockedTop || c.blockedRight || c.blockedBottom) {
    StartShotVanish(shot, vanishing, look);
  }
  // A flightLeft of 1 ends the flight in this update, while 0 on entry means no time limit. The
  // count also runs in the first update, whose contacts are ignored.
  if (flightLeft > 0 && --flightLeft == 0) StartShotVanish(shot, vanishing, look);
}
