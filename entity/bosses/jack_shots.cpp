#include "entity/bosses/jack_shots.h"

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"

namespace {

constexpr wchar_t kSheet[] = L"BF_BrackenfellMod";

// The attack of a shot that catches and does not hurt: all zero.
void ClearAttack(int& damage, float& angle, bool& flag, int& a, float& b, float& c) {
  damage = 0;
  angle = 0.0f;
  flag = false;
  a = 0;
  b = 0.0f;
  c = 0.0f;
}

}  // namespace

JackShot::JackShot(const std::shared_ptr<Entity>& shotOwner, const wchar_t* typeName,
                   float shotSpeed, float upOffset, float downOffset)
    : Entity(kGroupEnemy), speed(shotSpeed) {
  load.name = typeName;
  isProjectile = 1;
  collision.collidesWithTiles = 1;
  // Marks the first update: a shot made inside a wall is not ended by it.
  collision.blockedBySolids = 1;
  collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 4.0f;
  life = maxLife = 1;
  if (!shotOwner) return;
  owner = shotOwner;
  services = shotOwner->services;
  direction = shotOwner->direction;
  lookDirection = shotOwner->lookDirection;
  const float f = direction != 0 ? 1.0f : -1.0f;
  float sparkX = 0.0f;
  float sparkY = 0.0f;
  if (lookDirection < 0) {
    sparkX = 4.0f * f;
    sparkY = -upOffset;
    y = -upOffset;
    vy = -speed;
  } else if (lookDirection > 0) {
    sparkX = 1.0f * f;
    sparkY = downOffset;
    y = downOffset;
    vy = speed;
  } else {
    sparkX = 12.0f * f;
    x = 7.0f * f;
    vx = speed * f;
  }
  x += shotOwner->x;
  y += shotOwner->y;
  prevX = drawX = x;
  prevY = drawY = y;
  SpawnGunShotSpark(shotOwner, shotOwner->x + sparkX, shotOwner->y + sparkY);
  if (services != nullptr && services->PlaySoundByName != nullptr) {
    services->PlaySoundByName(L"BF_048_bubbler");
  }
}

void JackShot::Update() {
  if (sheet.empty()) {
    sheet = kSheet;
    animation = AnimationName();
  }
  RemoveCarrierVelocity();
  AddCarrierVelocity();
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  ++age;
  if (LifeOver()) {
    Remove();
    return;
  }
  if (collision.blockedBySolids) {
    collision.blockedBySolids = 0;
    return;
  }
  if (collision.blockedLeft || collision.blockedRight || collision.blockedTop ||
      collision.blockedBottom) {
    if (const std::shared_ptr<Entity> self = weakSelf.lock()) SpawnPhoton(self, x, y);
    Remove();
  }
}

void JackShot::CollideWithMap() {
  const float keptX = vx;
  const float keptY = vy;
  Entity::CollideWithMap();
  vx = keptX;
  vy = keptY;
}

void JackShot::OnHit(std::weak_ptr<Entity>) { Remove(); }

BF_JackBubblerBlade::BF_JackBubblerBlade(const std::shared_ptr<Entity>& shotOwner,
                                         uint32_t key, int bubbleLevel)
    : JackShot(shotOwner, L"BF_JackBubblerBlade", 3.0f, 8.0f, 8.0f),
      keyBit(key),
      level(bubbleLevel) {
  lifetime = level == 0 ? 40 : level == 1 ? 60 : 100;
}

bool BF_JackBubblerBlade::LifeOver() const {
  if (age > lifetime) return true;
  if (level != 2) return false;
  const std::shared_ptr<Entity> o = owner.lock();
  return !o || !o->alive || (o->inputBits & keyBit) == 0;
}

const wchar_t* BF_JackBubblerBlade::AnimationName() const {
  return level == 0 ? L"am_bubbler1" : level == 1 ? L"am_bubbler2" : L"am_bubbler3";
}

void BF_JackBubblerBlade::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                    int& a, float& b, float& c) {
  damage = level == 0 ? 1 : level == 1 ? 2 : 4;
  angle = 270.0f;
  flag = false;
  a = 2;
  b = 0.0f;
  c = 0.0f;
}

void BF_JackBubblerBlade::Remove() {
  if (alive && unlink != nullptr) {
    const std::shared_ptr<Entity> o = owner.lock();
    if (o && o->alive) unlink(*o, *this);
  }
  unlink = nullptr;
  Entity::Remove();
}

BF_JackCatcherBlade::BF_JackCatcherBlade(const std::shared_ptr<Entity>& shotOwner, int shotKind)
    : JackShot(shotOwner, L"BF_JackCatcherBlade", shotKind == 0 ? 3.0f : 5.0f, 12.0f, 10.0f),
      kind(shotKind) {
  lifetime = kind == 0 ? 99 : 59;
}

const wchar_t* BF_JackCatcherBlade::AnimationName() const {
  if (kind == 0) return L"am_catcher_shoot1";
  return lookDirection != 0 ? L"am_catcher_shoot2_ud" : L"am_catcher_shoot2_lr";
}

void BF_JackCatcherBlade::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                    int& a, float& b, float& c) {
  ClearAttack(damage, angle, flag, a, b, c);
}

BF_JackCatcherBomb::BF_JackCatcherBomb(const std::shared_ptr<Entity>& shotOwner)
    : JackShot(shotOwner, L"BF_JackCatcherBomb", 3.0f, 12.0f, 10.0f) {
  lifetime = 99;
}

const wchar_t* BF_JackCatcherBomb::AnimationName() const {
  return direction != 0 ? L"am_catcher_bomb_r" : L"am_catcher_bomb_l";
}

void BF_JackCatcherBomb::GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag,
                                   int& a, float& b, float& c) {
  ClearAttack(damage, angle, flag, a, b, c);
}
