/*
 * Drives two big floating bombs and the two small ones they throw, with the countdown, bobbing,
 * blast and damage code shared through free functions. An update settles the velocity, moves the
 * bomb through Entity::Update and then places the digit beside it. The blast itself only arms the
 * bomb, enlarges its box and sets exploded; the next update sees the flag and removes the bomb, so
 * the blast lasts one frame. A big bomb throws its small ones at that point or from a killing hit.
 */
#include "entity/enemies/bombs.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr const wchar_t* kBombSmallLeft = L"ls_counterbomb_small_l";
constexpr const wchar_t* kBombSmallRight = L"ls_counterbomb_small_r";
constexpr int kBigBombDamage = 30;
constexpr float kBigBombWakeRange = 80.0f;
constexpr float kBombBob = 0.03125f;
constexpr float kBombBobLimit = 0.5f;
constexpr int kBombDigitPeriod = 60;
constexpr int kBombThrowCooldown = 30;

constexpr EnemyDamageRow kBombSmallDamageRow{L"BF_070_expl_small", 4, L"BF_104"};

// Gives null while no shared_ptr owns the entity, as during its constructor, so the Init functions
// must not rely on it.
std::shared_ptr<Entity> BombSelf(Entity& e) { return e.weak_from_this().lock(); }

// A rectangle test with its edges included: at a range of 80, a target exactly 80 px away still
// counts.
bool BombTargetWithin(const Entity& bomb, const Entity& target, float rangeX, float rangeY) {
  return std::fabs(target.x - bomb.x) <= rangeX && std::fabs(target.y - bomb.y) <= rangeY;
}

// One frame of counting: the digits 5 .. 1 at timer 0, 60, .. 240 at (x + digitDx, y + 4), the
// explosion at 300; the timer grows by 1 in every case.
template <class Explode>
void BombCountStep(Entity& bomb, int& stateTimer, std::weak_ptr<Entity>& countdown,
                   float digitDx, Explode explode) {
  // The timer is tested before it grows, so a countdown starting at 0 shows its 5 at once; at 60
  // the digit is 5 - 60 / 60 = 4. The upper bound keeps 300, also a multiple of 60, from showing a
  // 0. The explosion needs an exact match, so it fires once even if the step is called again.
  if (stateTimer < kBombExplodeTimer && stateTimer % kBombDigitPeriod == 0) {
    // The handle to the digit before is overwritten here, so BombDigitFollows moves only the
    // newest one.
    countdown = SpawnCountdown(BombSelf(bomb), bomb.x + digitDx, bomb.y + 4.0f,
                               5 - stateTimer / kBombDigitPeriod);
  } else if (stateTimer == kBombExplodeTimer) {
    explode();
  }
  ++stateTimer;
}

// The digit stays at (x + digitDx, y + 4) of its bomb (it has no slide of its own).
void BombDigitFollows(const Entity& bomb, const std::weak_ptr<Entity>& countdown, float digitDx) {
  // The old position goes into prevX and prevY before the move, so they hold where the digit was a
  // frame ago. A digit that is already gone is skipped.
  if (const std::shared_ptr<Entity> digit = countdown.lock()) {
    digit->prevX = digit->x;
    digit->prevY = digit->y;
    digit->x = bomb.x + digitDx;
    digit->y = bomb.y + 4.0f;
  }
}

// Bobbing about the home height, at most 0.5 px a frame.
void BombBob(Entity& bomb, float homeY) {
  // The pull is always toward homeY, so the bomb overshoots and swings back. Exactly at homeY
  // nothing is added, and a bomb at rest there would stay still without the push BigBombWatchStep
  // gives it.
  if (bomb.y > homeY) {
    bomb.vy -= kBombBob;
  } else if (bomb.y < homeY) {
    bomb.vy += kBombBob;
  }
  bomb.vy = std::clamp(bomb.vy, -kBombBobLimit, kBombBobLimit);
}

void BombQuake(const Entity& e, int frames) {
  HostQuake(e, frames, false);
}

void BigBombExplode(Entity& bomb, bool& exploded) {
  // Until this point attackArmed is 0, so the 30 damage that GetAttack names takes effect only
  // with the enlarged box.
  bomb.attackArmed = 1;
  bomb.collision.boxLeft = bomb.collision.boxRight = 128.0f;
  bomb.collision.boxTop = bomb.collision.boxBottom = 100.0f;
  PlayEntitySound(bomb, L"BF_035_explosion1");
  SpawnSmokeBurst(BombSelf(bomb), bomb.x, bomb.y, 100);
  BombQuake(bomb, 20);
  exploded = true;
  bomb.sheet.clear();
}

void SmallBombExplode(Entity& bomb, bool& exploded, int& contactDamage) {
  // Unlike a big bomb, a small one has a contact damage of 5 before its blast. GetAttack reads
  // this field, so it must be raised in the same step, and hitMemory is emptied so that earlier
  // touches are not carried into the blast.
  contactDamage = 20;
  bomb.attackArmed = 1;
  bomb.hitMemory.clear();
  bomb.collision.boxLeft = bomb.collision.boxRight = 64.0f;
  bomb.collision.boxTop = bomb.collision.boxBottom = 50.0f;
  PlayEntitySound(bomb, L"BF_035_explosion1");
  SpawnSmokeBurst(BombSelf(bomb), bomb.x, bomb.y, 25);
  exploded = true;
  bomb.sheet.clear();
}

void InitBigBomb(Entity& bomb, int hiddenLayer) {
  InitEnemy(bomb, 127, 7, 10.0f, 10.0f, 10.0f, 10.0f);
  bomb.animation = L"ls_counterbomb";
  // Both big bombs use one animation and differ in the hidden layer: 1 for the counter bomb, 0 for
  // the tracking bomb.
  bomb.hiddenLayers.insert(hiddenLayer);
  bomb.drawBefore = 1;
  bomb.attackArmed = 0;
  bomb.attackRearmFrames = -1;  // armed only by its explosion
  bomb.ignoresGuard = 1;
}

void InitSmallBomb(Entity& bomb, int hiddenLayer) {
  InitEnemy(bomb, 20, 5, 7.0f, 8.0f, 7.0f, 8.0f);
  bomb.hiddenLayers.insert(hiddenLayer);
  // A start frame of 0 .. 2, so bombs thrown together need not animate in step.
  bomb.frame = win32::CrtRand() % 3;
}

// The big bombs' damage reaction: a damage of 0 is refused; no knock-back; a killing hit throws
// the small bombs before the bomb is removed.
template <class Bomb>
bool BigBombTakeDamage(Bomb& bomb, int damage, int& dealt) {
  if (damage == 0) return false;
  // The full damage is reported, not what was left to take: with 10 life left, a hit of 30 yields
  // 30 here and in the damage number.
  dealt = damage;
  // This timer is also the signal that wakes a watching bomb in BigBombWatchStep.
  bomb.hurtTimer = kEnemyHurtFrames;
  bomb.life -= damage;
  if (bomb.life < 1) {
    PlayEntitySound(bomb, L"BF_072_big_crash");
    const std::shared_ptr<Entity> me = BombSelf(bomb);
    SpawnSmokeBurst(me, bomb.x, bomb.y, 4);
    bomb.life = 0;
    // Only a killing hit drops a pick-up; a bomb that ends by its countdown leaves through Update,
    // which does not come here.
    DropPickup(me, bomb.x, bomb.y, bomb.exp);
    bomb.SpawnSmallBombs();
    bomb.Remove();
  } else {
    PlayEntitySound(bomb, L"BF_054_enemy_hurt_cool");
  }
  HostDamageNumber(bomb, damage, bomb.x, bomb.y - 16.0f);
  return true;
}

// When the target is empty or gone: the attacker, or the attacker's owner when it has one.
void BombCaptureTarget(std::weak_ptr<Entity>& target, const std::weak_ptr<Entity>& attacker) {
  // A target that is still alive is kept, so later hits by others do not turn the bomb round.
  if (target.lock()) return;
  target = attacker;
  if (const std::shared_ptr<Entity> a = attacker.lock()) {
    // Follows one step of ownership only: a shot leads to its shooter, but not on to the shooter's
    // own owner.
    if (const std::shared_ptr<Entity> o = a->owner.lock()) target = o;
  }
}

// States 0 .. 2 of a big bomb; `wakes` decides whether the nearest entity wakes it.
template <class Bomb, class Wakes>
void BigBombWatchStep(Bomb& bomb, Wakes wakes) {
  // The home point is taken on the first update rather than in the constructor, since a spawner
  // sets x and y only after the bomb is made.
  if (bomb.state == BombState::kStart) {
    bomb.homeX = bomb.x;
    bomb.homeY = bomb.y;
    bomb.state = BombState::kWaiting;
    // A draw of 0 .. 50 shortens the wait. This update already counts: a draw of 20 becomes 21 now
    // and reaches 50 on the 30th update, while 49 or 50 ends the wait at once.
    bomb.stateTimer = win32::CrtRand() % 51;
  }
  if (bomb.state == BombState::kWaiting) {
    if (++bomb.stateTimer >= 50) {
      bomb.state = BombState::kWatching;
      // The push that starts the bobbing; BombBob clamps it to 0.5 in the same update.
      bomb.vy = 1.5f;
      bomb.stateTimer = 0;
    }
  } else if (bomb.state == BombState::kWatching) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(bomb); t && wakes(t)) {
      bomb.stateTimer = 0;
      bomb.state = BombState::kCounting;
    }
    // Checked apart from the target, so a hit starts the countdown even when nobody is near.
    if (bomb.hurtTimer > 0) {
      bomb.state = BombState::kCounting;
      bomb.stateTimer = 0;
    }
  }
}

}  // namespace

// ---- Counter bomb -----------------------------------------------------------------------------

BF_Enemy_CounterBomb::BF_Enemy_CounterBomb() { InitBigBomb(*this, 1); }
BF_Enemy_CounterBomb::~BF_Enemy_CounterBomb() = default;

void BF_Enemy_CounterBomb::SetAction(int action, int newDirection) {
  direction = newDirection;
  state = action;
}

void BF_Enemy_CounterBomb::Update() {
  if (exploded) {
    SpawnSmallBombs();
    Remove();
    return;
  }
  if (state == BombState::kCounting) {
    // The digit's offset here must match the one given to BombDigitFollows below, or the digit
    // would jump after its first frame.
    BombCountStep(*this, stateTimer, countdown, 16.0f, [this] { BigBombExplode(*this, exploded); });
  } else {
    BigBombWatchStep(*this, [this](const std::shared_ptr<Entity>& t) {
      return BombTargetWithin(*this, *t, kBigBombWakeRange, kBigBombWakeRange);
    });
  }
  // Reads the state after the step, so the update that ends the wait already bobs; a waiting bomb
  // is left alone.
  if (state > BombState::kWaiting) BombBob(*this, homeY);
  Entity::Update();
  // Comes after Entity::Update so that the digit takes the position the bomb has just reached.
  BombDigitFollows(*this, countdown, 16.0f);
}

bool BF_Enemy_CounterBomb::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                      float, int& dealt) {
  return BigBombTakeDamage(*this, damage, dealt);
}

void BF_Enemy_CounterBomb::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& a, float& b, float& c) {
  ContactAttack(kBigBombDamage, victim, damage, angle, flag, a, b, c);
}

void BF_Enemy_CounterBomb::SpawnSmallBombs() {
  const std::shared_ptr<Entity> me = BombSelf(*this);
  for (int i = 0; i < 5; ++i) {
    auto small = MakeEntity<BF_Enemy_CounterBombSmall>();
    // Starts in the countdown with a timer of 0, so the random wait is skipped and the first
    // update shows the 5.
    small->SetAction(BombState::kCounting, win32::CrtRand() % 2);
    small->x = x;
    small->y = y;
    // 0.001953125 is 1 / 512, so vx lies in -4 .. 4 and vy below in 0 .. 4, downward: a remainder
    // of 3072 gives 1024 / 512 = 2 px per frame.
    small->vx = static_cast<float>(win32::CrtRand() % 4097 - 2048) * 0.001953125f;
    small->vy = static_cast<float>(win32::CrtRand() % 2049) * 0.001953125f;
    // The class default is 0, so only thrown bombs get this grace; one placed by itself can be hit
    // from the start.
    small->throwCooldown = kBombThrowCooldown;
    SpawnChild(me, small);
  }
}

// ---- Tracking bomb ----------------------------------------------------------------------------

BF_Enemy_TrackingBomb::BF_Enemy_TrackingBomb() { InitBigBomb(*this, 0); }
BF_Enemy_TrackingBomb::~BF_Enemy_TrackingBomb() = default;

void BF_Enemy_TrackingBomb::SetAction(int action, int newDirection) {
  direction = newDirection;
  state = action;
}

void BF_Enemy_TrackingBomb::Update() {
  if (exploded) {
    SpawnSmallBombs();
    Remove();
    return;
  }
  if (state == BombState::kCounting) {
    BombCountStep(*this, stateTimer, countdown, 16.0f, [this] { BigBombExplode(*this, exploded); });
  } else {
    BigBombWatchStep(*this, [this](const std::shared_ptr<Entity>& t) {
      const bool wakes =
          direction == 1 || BombTargetWithin(*this, *t, kBigBombWakeRange, kBigBombWakeRange);
      // A target already captured by a hit wins over the nearest one that wakes the bomb.
      if (wakes && !target.lock()) target = t;
      return wakes;
    });
  }
  // Tested again after the step, so the bomb steers in the very update that wakes it. When the
  // target is gone, vx and vy are left as they were and the bomb flies straight on.
  if (state == BombState::kCounting) {
    if (const std::shared_ptr<Entity> t = target.lock()) {
      UnitVectorTowards(x, y, t->x, t->y, vx, vy);
    }
  } else if (state > BombState::kWaiting) {
    BombBob(*this, homeY);
  }
  Entity::Update();
  BombDigitFollows(*this, countdown, 16.0f);
}

bool BF_Enemy_TrackingBomb::TakeDamage(std::weak_ptr<Entity> attacker, int damage, float, bool,
                                       int, float, float, int& dealt) {
  // BigBombTakeDamage refuses 0 as well, but the test must come before the capture, or a hit
  // without damage would still choose a target.
  if (damage == 0) return false;
  // Must precede the damage: a killing hit throws the small bombs inside BigBombTakeDamage, and
  // they are given this target.
  BombCaptureTarget(target, attacker);
  return BigBombTakeDamage(*this, damage, dealt);
}

void BF_Enemy_TrackingBomb::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                      bool& flag, int& a, float& b, float& c) {
  ContactAttack(kBigBombDamage, victim, damage, angle, flag, a, b, c);
}

void BF_Enemy_TrackingBomb::SpawnSmallBombs() {
  const std::shared_ptr<Entity> me = BombSelf(*this);
  for (int i = 0; i < 5; ++i) {
    // The offsets span -128 .. 128 and -100 .. 100, the same area as the big blast.
    const float px = x + static_cast<float>(win32::CrtRand() % 257 - 128);
    const float py = y + static_cast<float>(win32::CrtRand() % 201 - 100);
    for (int puff = 0; puff < 3; ++puff) {
      const std::shared_ptr<Entity> smoke = BF_PeSmoke::Create();
      smoke->direction = direction;
      SpawnAt(me, smoke, px, py);
    }
    BF_Enemy_TrackingBombSmall::Spawn(me, px, py, target);
  }
}

// ---- Small counter bomb -----------------------------------------------------------------------

BF_Enemy_CounterBombSmall::BF_Enemy_CounterBombSmall() {
  InitSmallBomb(*this, 1);
  animation = kBombSmallLeft;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}
BF_Enemy_CounterBombSmall::~BF_Enemy_CounterBombSmall() = default;

void BF_Enemy_CounterBombSmall::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravityState);
  Entity::OnAdded(self);
}

void BF_Enemy_CounterBombSmall::SetAction(int action, int newDirection) {
  state = action;
  SetFacingAnimation(*this, newDirection, kBombSmallLeft, kBombSmallRight);
}

void BF_Enemy_CounterBombSmall::Update() {
  if (throwCooldown > 0) --throwCooldown;
  StepStates(gravityState);
  // Slows the slide by a factor of 1.1 a frame: 4.0 becomes 3.64, then 3.31. Division alone would
  // leave a tiny remainder for a long time, so below the threshold vx is set to 0.
  if (std::fabs(vx) > 0.001f) {
    vx = vx / 1.1f;
  } else {
    vx = 0.0f;
  }
  if (exploded) {
    Remove();
    return;
  }
  if (state == BombState::kStart) {
    stateTimer = win32::CrtRand() % 51;
    state = BombState::kWaiting;
  }
  if (state == BombState::kWaiting) {
    if (++stateTimer >= 50) {
      state = BombState::kWatching;
      stateTimer = 0;
    }
  } else if (state == BombState::kWatching) {
    if (const std::shared_ptr<Entity> t = LockNearestTarget(*this);
        t && BombTargetWithin(*this, *t, 50.0f, 40.0f)) {
      stateTimer = 0;
      state = BombState::kCounting;
    }
    if (hurtTimer > 0) {
      state = BombState::kCounting;
      stateTimer = 0;
    }
  } else if (state == BombState::kCounting) {
    BombCountStep(*this, stateTimer, countdown, 8.0f,
                  [this] { SmallBombExplode(*this, exploded, contactDamage); });
  }
  // Old contacts are cleared before the move and new ones found after it; the digit is placed last
  // because the collision may still shift the bomb.
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  BombDigitFollows(*this, countdown, 8.0f);
}

bool BF_Enemy_CounterBombSmall::TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool,
                                           int, float b, float, int& dealt) {
  if (throwCooldown >= 1) return false;
  return EnemyTakeDamage(*this, kBombSmallDamageRow, damage, angle, b, dealt);
}

void BF_Enemy_CounterBombSmall::GetAttack(std::weak_ptr<Entity> victim, int& damage,
                                          float& angle, bool& flag, int& a, float& b, float& c) {
  ContactAttack(contactDamage, victim, damage, angle, flag, a, b, c);
}

// ---- Small tracking bomb ----------------------------------------------------------------------

BF_Enemy_TrackingBombSmall::BF_Enemy_TrackingBombSmall(const std::shared_ptr<Entity>& ownerEntity) {
  InitSmallBomb(*this, 0);
  animation = kBombSmallLeft;
  // Unlike the small counter bomb, the constructor turns on no tile or solid collision, which lets
  // this one home in through walls.
  owner = ownerEntity;
  if (ownerEntity) direction = ownerEntity->direction;
}
BF_Enemy_TrackingBombSmall::~BF_Enemy_TrackingBombSmall() = default;

std::shared_ptr<Entity> BF_Enemy_TrackingBombSmall::Spawn(const std::shared_ptr<Entity>& ownerEntity,
                                                          float x, float y,
                                                          const std::weak_ptr<Entity>& target) {
  auto bomb = MakeEntity<BF_Enemy_TrackingBombSmall>(ownerEntity);
  bomb->x = x;
  bomb->y = y;
  bomb->target = target;
  SpawnChild(ownerEntity, bomb);
  return bomb;
}

void BF_Enemy_TrackingBombSmall::Update() {
  if (throwCooldown > 0) --throwCooldown;
  if (exploded) {
    Remove();
    return;
  }
  BombCountStep(*this, stateTimer, countdown, 8.0f,
                [this] { SmallBombExplode(*this, exploded, contactDamage); });
  if (const std::shared_ptr<Entity> t = target.lock()) {
    // Read before the new vector is written, so the facing follows the vx of the frame before; a
    // vx of 0 faces left.
    direction = vx > 0.0f ? 1 : 0;
    UnitVectorTowards(x, y, t->x, t->y, vx, vy);
  }
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  BombDigitFollows(*this, countdown, 8.0f);
  animation = direction == 1 ? kBombSmallRight : kBombSmallLeft;
}

bool BF_Enemy_TrackingBombSmall::TakeDamage(std::weak_ptr<Entity> attacker, int damage,
                                            float angle, bool, int, float b, float,
                                            int& dealt) {
  if (throwCooldown >= 1 || damage == 0) return false;
  BombCaptureTarget(target, attacker);
  return EnemyTakeDamage(*this, kBombSmallDamageRow, damage, angle, b, dealt);
}

void BF_Enemy_TrackingBombSmall::GetAttack(std::weak_ptr<Entity> victim, int& damage,
                                           float& angle, bool& flag, int& a, float& b, float& c) {
  ContactAttack(contactDamage, victim, damage, angle, flag, a, b, c);
}
