#include "entity/bosses/bubble_beam.h"

#include <utility>

#include "entity/framework/engine_service_table.h"

namespace {

void PlayBubbleBeamSound(const Entity& e, const wchar_t* name) {
  if (e.services != nullptr && e.services->PlaySoundByName != nullptr) {
    e.services->PlaySoundByName(name);
  }
}

}  // namespace

BF_AmBubbleBeam::BF_AmBubbleBeam(const std::shared_ptr<Entity>& beamOwner, int beamLevel,
                                 BubbleBeamCallback onEnded)
    : Entity(kGroupEnemy), level(beamLevel), onEnded_(std::move(onEnded)) {
  load.name = L"BF_bubblebeam";
  owner = beamOwner;
  if (beamOwner) services = beamOwner->services;
  isProjectile = 1;
  collision.collidesWithTiles = 1;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
}

void BF_AmBubbleBeam::Update() {
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (collision.blockedLeft || collision.blockedRight || collision.blockedTop ||
      collision.blockedBottom || ++age >= kLifetime) {
    Remove();
  }
}

void BF_AmBubbleBeam::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                int& a, float& b, float& c) {
  damage = level + 1;
  angle = direction != 0 ? 0.0f : 180.0f;
  flag = false;
  a = 0;
  b = 0.0f;
  c = 0.0f;
}

void BF_AmBubbleBeam::OnHitAt(std::weak_ptr<Entity>, float, float, int) { Remove(); }

void BF_AmBubbleBeam::Remove() {
  const bool wasAlive = alive != 0;
  Entity::Remove();
  if (!wasAlive || !onEnded_) return;
  // Taken first: the callback must not run twice, even if it removes the beam again.
  BubbleBeamCallback onEnded = std::move(onEnded_);
  onEnded_ = nullptr;
  onEnded(owner, weak_from_this());
}

BF_AmBubbleBeamCharge::BF_AmBubbleBeamCharge(const std::shared_ptr<Entity>& chargeOwner,
                                             uint32_t key, int chargeLevel,
                                             BubbleBeamCallback onFired,
                                             BubbleBeamCallback onEnded)
    : Entity(kGroupEffect),
      keyBit(key),
      level(chargeLevel),
      onFired_(std::move(onFired)),
      onEnded_(std::move(onEnded)) {
  load.name = L"BF_AmBubbleBeamCharge";
  owner = chargeOwner;
  if (chargeOwner) {
    services = chargeOwner->services;
    Follow(*chargeOwner);
    prevX = drawX = x;
    prevY = drawY = y;
  }
}

void BF_AmBubbleBeamCharge::Follow(const Entity& o) {
  direction = o.direction;
  x = o.x + (o.direction != 0 ? kFront : -kFront);
  y = o.y;
}

void BF_AmBubbleBeamCharge::Fire(const std::shared_ptr<Entity>& o) {
  if (o->services == nullptr || o->services->SpawnEntity == nullptr) return;
  auto beam = std::make_shared<BF_AmBubbleBeam>(o, level, onEnded_);
  beam->direction = direction;
  beam->x = beam->prevX = beam->drawX = x;
  beam->y = beam->prevY = beam->drawY = y;
  beam->vx = direction != 0 ? BF_AmBubbleBeam::kSpeed : -BF_AmBubbleBeam::kSpeed;
  o->services->SpawnEntity(o, beam);
  ++beamsFired;
  PlayBubbleBeamSound(*this, L"BF_bubblebeam");
  if (onFired_) onFired_(o, beam);
}

void BF_AmBubbleBeamCharge::Update() {
  const std::shared_ptr<Entity> o = owner.lock();
  if (!o || !o->alive) {
    Remove();
    return;
  }
  prevX = x;
  prevY = y;
  Follow(*o);
  if (!released) {
    if ((o->inputBits & keyBit) != 0) {
      if (!charged && ++held >= kChargeFrames) {
        charged = 1;
        PlayBubbleBeamSound(*this, L"BF_bubblebeam_charge_on");
      }
      return;
    }
    released = 1;
    Fire(o);
    if (!charged) {
      Remove();
      return;
    }
    volleyTimer = kVolleyInterval;
    return;
  }
  if (--volleyTimer > 0) return;
  Fire(o);
  if (beamsFired >= kVolleyBeams) {
    Remove();
  } else {
    volleyTimer = kVolleyInterval;
  }
}
