/*
 * Runs a boss that faces the player, runs, leaps and starts over, and that answers hits with a
 * blade. Its body is split in two: the boss entity takes hits on a strip above itself, while a
 * companion zone, spawned with it and moved by it each frame, does the touching at body height.
 * Damage is also passed to a shared group life, and the boss falls when either its own life or the
 * group's runs out. Blades gather speed along a fixed direction until their age runs out.
 */
#include "entity/bosses/bf_boss_tala.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/bosses/boss_kit.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kTalaTouch = 5;
constexpr int kTalaZoneTouch = 1;
constexpr float kTalaRunStep = 0.0625f;
// The limits differ by side: from rest the run needs 48 frames to reach full speed leftward and 32
// rightward.
constexpr float kTalaLeftLimit = -3.0f;
constexpr float kTalaRightLimit = 2.0f;
constexpr float kTalaGravity = 0.0625f;
constexpr float kTalaFallCap = 1535.0f / 512.0f;
constexpr float kTalaBladeRise = 40.0f;  // blades leave from this far above its position
constexpr float kTalaBladeAcceleration = 0.0625f;

}  // namespace

BF_Boss_Tala::BF_Boss_Tala() : BeatenRule<Entity>(kGroupEnemy) {
  load.name = L"BF_boss_tala";
  sheet = kBrackenfellSheet;
  animation = L"mc_soapwalker_stand_l";
  hiddenLayers = {0, 1, 2, 3};
  life = maxLife = kLife;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

BF_Boss_Tala::~BF_Boss_Tala() = default;

std::shared_ptr<Entity> BF_Boss_Tala::Create() { return MakeEntity<BF_Boss_Tala>(); }

void BF_Boss_Tala::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  resist.Attach(self);
  if (const std::shared_ptr<Entity> boss = self.lock()) {
    auto zone = MakeEntity<BF_Boss_Tala_AtkZone>(boss);
    zone->x = zone->prevX = x;
    zone->y = zone->prevY = y;
    // The zone is kept only as a weak reference and only if the host took it, so later uses lock
    // it and check for null.
    if (HostSpawn(boss, zone)) attackZone = zone;
  }
  Entity::OnAdded(std::move(self));
}

void BF_Boss_Tala::FightAction(int newState, int newDirection) {
  fightState = newState;
  direction = newDirection;
  animation = Pose(L"mc_soapwalker_stand_l", L"mc_soapwalker_stand_r");
}

void BF_Boss_Tala::Remove() {
  // The zone has no end of its own, so it must go with the boss.
  if (const std::shared_ptr<Entity> zone = attackZone.lock(); zone && zone->alive) zone->Remove();
  Entity::Remove();
}

void BF_Boss_Tala::Update() {
  // The group is looked up once, at the first update that finds the flag set, and the result is
  // kept for sharing damage.
  if (findGroup) {
    findGroup = false;
    groupLife = FindGroupLife(*this);
  }
  // This catches a group life emptied through another boss. Beaten sets life to 0, so the test
  // cannot pass twice.
  if (life > 0 && GroupLifeGone(groupLife)) Beaten();
  RunState();
  // Leaps are drawn at 2.0 to 4.0 but pass this clamp too: to the right they all move at 2.0, to
  // the left at 3.0 at most.
  vx = std::clamp(vx, kTalaLeftLimit, kTalaRightLimit);
  vy = std::min(vy + kTalaGravity, kTalaFallCap);
  ClearContacts();
  Entity::Update();
  // The body box has to be back before the map check. With the raised strip from the last frame,
  // the floor would be tested against the wrong height.
  collision.boxLeft = collision.boxRight = 12.0f;
  collision.boxTop = collision.boxBottom = 8.0f;
  CollideWithMap();
  ApplySlope();
  // What the hit exchange sees: only a strip above the body can be hit; the zone does the
  // touching at the body itself.
  collision.boxTop = 48.0f;
  collision.boxBottom = -32.0f;
  if (const std::shared_ptr<Entity> zone = attackZone.lock()) {
    // Setting prevX and prevY as well makes the zone jump along with the boss instead of appearing
    // to move between two places.
    zone->x = zone->prevX = x;
    zone->y = zone->prevY = y;
  }
}

void BF_Boss_Tala::RunState() {
  switch (fightState) {
    case kFace:
      FaceNearestPlayer(*this);
      // A run of 60 to 120 frames.
      runTimer = win32::CrtRand() % 61 + 60;
      fightState = kRun;
      break;
    case kRun:
      if (runTimer >= 1) {
        --runTimer;
        vx += direction == 0 ? -kTalaRunStep : kTalaRunStep;
        animation = Pose(L"mc_soapwalker_move_l", L"mc_soapwalker_move_r");
      }
      // A separate test rather than an else: the frame that uses up the timer also leaps.
      if (runTimer < 1) {
        FaceNearestPlayer(*this);
        animation = Pose(L"mc_soapwalker_jump_l", L"mc_soapwalker_jump_r");
        vy = -float(win32::CrtRand() % 1025 + 1024) / 512.0f;
        const float speed = float(win32::CrtRand() % 1025 + 1024) / 512.0f;
        vx = direction == 0 ? -speed : speed;
        fightState = kLeap;
      }
      break;
    case kLeap:
      // The contact is from the previous map check, which ran after the leap began, so the
      // take-off floor does not count as a landing.
      if (collision.blockedBottom) fightState = kFace;
      break;
    case kDefeated:
      animation = Pose(L"mc_soapwalker_defeated_l", L"mc_soapwalker_defeated_r");
      // The helper is stepped in this state only; running and leaping are slowed by nothing but
      // the speed limits.
      if (resist.IsEnabled()) resist.Step();
      break;
    default:
      break;
  }
}

bool BF_Boss_Tala::FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                               int kind, float speed, float second, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = 30;
  life -= damage;
  // The group gets the life left after the subtraction, which can be negative: 3 life hit for 5
  // passes -2. Beaten raises it to 0 afterwards, so this order matters.
  ShareWithGroup(groupLife, attacker, damage, life, angle, flag, kind, speed, second);
  if (life > 0) {
    HostPlaySound(*this, L"BF_051_enemy_hurt");
    // Only a hit the boss survives is answered, and not on the easy setting.
    if (!easy) ThrowCounterBlade(attacker);
  } else {
    Beaten();
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Boss_Tala::Beaten() {
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
  life = 0;
  fightState = kDefeated;
}

void BF_Boss_Tala::ThrowCounterBlade(const std::weak_ptr<Entity>& attacker) {
  std::shared_ptr<Entity> target = attacker.lock();
  if (!target) return;
  // A shot is answered at its shooter.
  if (const std::shared_ptr<Entity> shooter = target->owner.lock(); shooter && shooter->alive) {
    // If the shooter is gone the shot itself stays the target.
    target = shooter;
  }
  const float fromY = y - kTalaBladeRise;
  const float ddx = target->x - x, ddy = target->y - fromY;
  // The blade gets a unit direction. A target 30 to the right and 40 above the launch point gives
  // (0.6, -0.8), which adds 0.0375 and -0.05 to its speed each frame.
  const float length = std::sqrt(ddx * ddx + ddy * ddy);
  const float ux = length > 0.0f ? ddx / length : 0.0f;
  const float uy = length > 0.0f ? ddy / length : 0.0f;
  BF_Boss_TalaBlade::Spawn(weak_from_this().lock(), x, fromY, ux, uy);
}

void BF_Boss_Tala::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                             int& kind, float& speed, float& second) {
  // Once beaten, the output arguments stay as the caller set them.
  if (life > 0) BossContactAttack(victim, kTalaTouch, damage, angle, flag, kind, speed, second);
}

BF_Boss_Tala_AtkZone::BF_Boss_Tala_AtkZone(const std::shared_ptr<Entity>& boss)
    : Entity(kGroupEnemy) {
  owner = boss;
  collision.boxLeft = 12.0f;
  collision.boxTop = 32.0f;
  collision.boxRight = 12.0f;
  collision.boxBottom = 8.0f;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
}

// The base update is not called, as the boss places the zone. Copying the timers and the armed
// flag keeps both halves of the body in step during hits.
void BF_Boss_Tala_AtkZone::Update() {
  const std::shared_ptr<Entity> boss = owner.lock();
  if (!boss || !boss->alive) return;
  hurtTimer = boss->hurtTimer;
  hitMemoryFrames = boss->hitMemoryFrames;
  attackRearmFrames = boss->attackRearmFrames;
  attackArmed = boss->attackArmed;
}

void BF_Boss_Tala_AtkZone::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                     bool& flag, int& kind, float& speed, float& second) {
  const std::shared_ptr<Entity> boss = owner.lock();
  // A beaten boss makes the touch 0, while a zone whose boss no longer exists keeps its normal
  // touch.
  const int touch = !boss || boss->life > 0 ? kTalaZoneTouch : 0;
  BossContactAttack(victim, touch, damage, angle, flag, kind, speed, second);
}

// Hands over the boss in place of the zone, or null once the boss is gone.
std::shared_ptr<Entity> BF_Boss_Tala_AtkZone::TryCatch(std::weak_ptr<Entity>) {
  return owner.lock();
}

BF_Boss_TalaBlade::BF_Boss_TalaBlade() : Entity(kGroupEnemy) {
  sheet = kBrackenfellSheet;
  animation = L"am_tala_r";
  collision.boxLeft = 3.0f;
  collision.boxTop = 8.0f;
  collision.boxRight = 3.0f;
  collision.boxBottom = 8.0f;
}

BF_Boss_TalaBlade::~BF_Boss_TalaBlade() = default;

// dx and dy are a direction, not a speed; no starting velocity is set here, and Update builds it
// up. The blade is returned even if the host did not accept it.
std::shared_ptr<Entity> BF_Boss_TalaBlade::Spawn(const std::shared_ptr<Entity>& owner, float x,
                                                 float y, float dx, float dy) {
  auto blade = MakeEntity<BF_Boss_TalaBlade>();
  blade->owner = owner;
  if (owner) blade->lookDirection = owner->lookDirection;
  blade->x = blade->prevX = x;
  blade->y = blade->prevY = y;
  blade->dx = dx;
  blade->dy = dy;
  blade->direction = dx < 0.0f ? 0 : 1;
  blade->animation = blade->direction == 0 ? L"am_tala_l" : L"am_tala_r";
  HostSpawn(owner, blade);
  return blade;
}

void BF_Boss_TalaBlade::Update() {
  started = true;
  vx += dx * kTalaBladeAcceleration;
  vy += dy * kTalaBladeAcceleration;
  animationStep = (animationStep + 1) % 3;
  frame = animationStep;
  // No map check follows, unlike in the boss's own update, so the blade is ended by its age.
  Entity::Update();
  ++age;
  if (age > lifeSpan) {
    Remove();
    return;
  }
  // The flying sound repeats on ages 1, 5, 9 and so on.
  if (age % 4 == 1) HostPlaySound(*this, L"BF_046_ironh_shot_fly");
  animation = direction == 0 ? L"am_tala_l" : L"am_tala_r";
}

void BF_Boss_TalaBlade::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                  bool& flag, int& kind, float& speed, float& second) {
  BossContactAttack(victim, 1, damage, angle, flag, kind, speed, second);
}
