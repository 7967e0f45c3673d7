/*
 * Fires and flies a bubble shot for an owner that holds an input key. The charge follows its owner
 * and counts down while the key is held; on release it creates one beam, or three spread over ten
 * updates when the countdown had reached zero. Each beam then lives by itself, ending on a wall,
 * on an accepted hit or when its lifetime runs out, and every one of these ends goes through its
 * Remove, which reports to the callback handed down by the charge.
 */
#include "entity/bosses/bubble_beam.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "entity/framework/combat_bodies.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"

namespace {

void SetBeamBox(Entity& e, float size) {
  e.collision.boxLeft = e.collision.boxTop = e.collision.boxRight = e.collision.boxBottom = size;
}

}  // namespace

BF_AmBubbleBeam::BF_AmBubbleBeam(const std::shared_ptr<Entity>& beamOwner, int type,
                                 BubbleBeamCallback onRemoved)
    : ActionEntity(kGroupEnemy), beamType(type), onRemoved_(std::move(onRemoved)) {
  load.name = L"BF_bubblebeam";
  action = kLifetime;
  owner = beamOwner;
  if (beamOwner) {
    services = beamOwner->services;
    direction = beamOwner->direction;
  }
  collision.collidesWithTiles = 1;
  // Besides its collision meaning, this flag marks the first update: Update clears it there
  // instead of testing for walls.
  collision.blockedBySolids = 1;
  SetBeamBox(*this, 4.0f);
  sheet = L"BF_BrackenfellMod";
  animation = beamType == 1   ? L"am_bubblebeam2"
              : beamType == 2 ? L"am_bubblebeam3"
                              : L"am_bubblebeam1";
  isProjectile = 1;
}

float BF_AmBubbleBeam::FlyingBox(int type) { return type == 1 ? 6.0f : type == 2 ? 7.0f : 5.0f; }

int BF_AmBubbleBeam::Damage(int type) { return type == 1 ? 3 : type == 2 ? 4 : 2; }

void BF_AmBubbleBeam::Update() {
  ClearContacts();
  Entity::Update();
  // A second pass at the new place with a small box: the beam bursts on walls it really meets,
  // not on those its wide hit box grazes.
  SetBeamBox(*this, 1.0f);
  CollideWithMap();
  if (collision.blockedBySolids) {
    // First update: contacts are ignored, so a beam fired with its owner pressed against a wall
    // still appears. From the second update on, a contact ends it.
    collision.blockedBySolids = 0;
  } else if (collision.blockedLeft || collision.blockedTop || collision.blockedRight ||
             collision.blockedBottom) {
    HostPlaySound(*this, L"BF_bubblebeam_hit");
    if (const std::shared_ptr<Entity> self = weakSelf.lock()) SpawnBubbleBeamHit(self, x, y);
    Remove();
    // Update narrowed the box to 1 px for the wall test, so each way out has to put the flying
    // size back.
    SetBeamBox(*this, FlyingBox(beamType));
    return;
  }
  // With a start value of 30 the 30th update ends the beam. A wall met in that same update returns
  // earlier, so the beam makes a hit effect or a spark, not both.
  if (action > 0 && --action == 0) {
    if (const std::shared_ptr<Entity> self = weakSelf.lock()) {
      const std::shared_ptr<Entity> spark = BF_PeBubbleBeamSpark::Create();
      spark->x = spark->prevX = spark->drawX = x;
      spark->y = spark->prevY = spark->drawY = y;
      HostSpawn(self, spark);
    }
    Remove();
  }
  SetBeamBox(*this, FlyingBox(beamType));
}

void BF_AmBubbleBeam::CollideWithMap() {
  const float keptX = vx;
  const float keptY = vy;
  // The base pass may change the velocity at a contact; restoring it leaves just the contact flags
  // for Update to judge.
  Entity::CollideWithMap();
  vx = keptX;
  vy = keptY;
}

void BF_AmBubbleBeam::Remove() {
  if (!alive) return;
  // Taken first: the notification runs once, even if it removes the beam again.
  BubbleBeamCallback onRemoved = std::move(onRemoved_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly; otherwise a
  // nested Remove could call it again.
  onRemoved_ = nullptr;
  if (onRemoved) onRemoved(owner, weak_from_this());
  Entity::Remove();
}

void BF_AmBubbleBeam::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                bool& flag, int& a, float& b, float& c) {
  ContactAttack(Damage(beamType), victim, damage, angle, flag, a, b, c);
}

void BF_AmBubbleBeam::OnHit(std::weak_ptr<Entity>) { Remove(); }

void BF_AmBubbleBeam::OnHitAt(std::weak_ptr<Entity> victim, float hitX, float hitY, int dealt) {
  const std::shared_ptr<Entity> self = weakSelf.lock();
  if (!self) return;
  // A negative dealt value matches neither branch and shows nothing.
  if (dealt == 0) {
    HostPlaySound(*this, L"BF_031_shot_bounce");
    SpawnBubbleBeamHit(self, hitX, hitY);
  } else if (dealt > 0) {
    const std::shared_ptr<Entity> v = victim.lock();
    if (v && v->life > 0) SpawnHurtBurst(self, hitX, hitY);
  }
}

BF_AmBubbleBeamCharge::BF_AmBubbleBeamCharge(const std::shared_ptr<Entity>& chargeOwner,
                                             uint32_t mask, int type, BubbleBeamCallback onFired,
                                             BubbleBeamCallback onRemoved)
    : Entity(kGroupEffect),
      inputMask(mask),
      beamType(type),
      onFired_(std::move(onFired)),
      onRemoved_(std::move(onRemoved)) {
  load.name = L"BF_AmBubbleBeamCharge";
  sheet = L"BF_BrackenfellMod";
  animation = L"pe_bubblebeam_charge_begin";
  owner = chargeOwner;
  if (chargeOwner) {
    services = chargeOwner->services;
    Follow(*chargeOwner);
    // Follow sets the current and previous position but not the drawn one, which would otherwise
    // start away from the owner.
    drawX = x;
    drawY = y;
  }
}

void BF_AmBubbleBeamCharge::Follow(const Entity& o) {
  direction = o.direction;
  x = prevX = o.x + (o.direction != 0 ? kFront : -kFront);
  y = prevY = o.y;
}

void BF_AmBubbleBeamCharge::Fire(const std::shared_ptr<Entity>& o, float angle) {
  // The callback is passed on without being moved, because a full charge needs it for three beams.
  auto beam = MakeEntity<BF_AmBubbleBeam>(o, beamType, onRemoved_);
  beam->x = beam->prevX = beam->drawX = x;
  beam->y = beam->prevY = beam->drawY = y;
  if (angle == 0.0f || angle == 180.0f) {
    // The exact comparison works because Update passes these two angles as literals. The general
    // formula would give a left beam a tiny vertical speed, as the float sine of pi is not quite
    // zero.
    beam->vx = angle == 0.0f ? beamSpeed : -beamSpeed;  // straight beams fly exactly level
  } else {
    const float radians = angle * std::numbers::pi_v<float> / 180.0f;
    beam->vx = beamSpeed * std::cos(radians);
    // Y grows downward, so 345 and 195 degrees climb: at speed 4 the vertical part is about -1.04
    // and the horizontal part about 3.86 either way.
    beam->vy = beamSpeed * std::sin(radians);
  }
  HostSpawn(o, beam);
  HostPlaySound(*this, L"BF_bubblebeam");
  if (onFired_) onFired_(o, beam);
}

void BF_AmBubbleBeamCharge::Update() {
  const std::shared_ptr<Entity> o = owner.lock();
  // An owner lost in the middle of a burst also cancels the beams still due.
  if (!o || !o->alive) {
    Remove();
    return;
  }
  const bool right = direction != 0;
  if (!fired && (o->inputBits & inputMask) == 0) {
    fired = true;
    Fire(o, right ? 0.0f : 180.0f);
    // Time left on the countdown means an early release: one beam and the charge is over. Letting
    // go after 59 held updates still counts as early.
    if (chargeTimer != 0) {
      Remove();
      return;
    }
    burstTimer = 10;
  } else if (!fired) {
    if (chargeTimer > 0 && --chargeTimer == 0) HostPlaySound(*this, L"BF_bubblebeam_charge_on");
    animation = chargeTimer > 0 ? L"pe_bubblebeam_charge_begin" : L"pe_bubblebeam_charge_end";
  }
  if (fired) {
    // This already runs in the update of the release, taking 10 to 9. The value 5 is therefore
    // reached 4 updates later and 0 after 9.
    if (burstTimer > 0) --burstTimer;
    if (burstTimer == 5) Fire(o, right ? 345.0f : 195.0f);
    if (burstTimer == 0) {
      Fire(o, right ? 15.0f : 165.0f);
      Remove();
    }
  }
  // Following comes last, so beams fired above leave from the position and facing taken at the end
  // of the previous update.
  Follow(*o);
}
