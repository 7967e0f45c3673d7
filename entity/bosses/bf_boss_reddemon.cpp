/*
 * Runs a ground boss as a state machine: idle, then a loop of firing, crouching, jumping and
 * landing, and at the end a fall and a defeated pose. Update runs the handler for fightState, then
 * applies gravity, moves, collides and turns to the player, so handlers see the floor contact of
 * the previous frame. They share one step counter, which must be 0 on entering a state because
 * shots and pictures are tied to exact step numbers. The fighting flag decides whether the boss
 * can hurt or be hurt.
 */
#include "entity/bosses/bf_boss_reddemon.h"

#include <algorithm>
#include <cmath>

#include "entity/bosses/boss_kit.h"
#include "entity/bosses/fire_shots.h"
#include "entity/framework/combat_bodies.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kContactDamage = 10;
constexpr float kFireballSpeed = 4.0f;
constexpr int kJumpSpread = 30;           // whole degrees either side of the aim
constexpr float kJumpShotRise = 10.0f;    // jump shots leave this far above the centre
constexpr float kJumpSpeed = -4.5f;
constexpr float kGravity = 0.0625f;
constexpr float kFallCap = 1535.0f / 512.0f;
constexpr int kIdleFramePeriod = 21;
constexpr int kQuakeFrames = 10;
constexpr int kCrashPuffs = 8;

// Tests one step number against a short list of moments at which a state acts.
bool IsStepOf(int s, std::initializer_list<int> steps) {
  return std::find(steps.begin(), steps.end(), s) != steps.end();
}

// Degrees of (dx, dy) through 360 (0 right, 90 down); 0 for a zero vector.
float DemonAimDegrees(float dx, float dy) {
  if (dx == 0.0f && dy == 0.0f) return 0.0f;
  float a = std::atan2(dy, dx) * kDegreesInRadian;
  if (a < 0.0f) a += 360.0f;
  return a;
}

}  // namespace

BF_Boss_RedDemon::BF_Boss_RedDemon() : BeatenRule<Entity>(kGroupEnemy) {
  load.name = L"BF_boss_reddemon";
  sheet = kBrackenfellSheet;
  animation = L"ls_reddemon_l";
  collision.boxLeft = 8.0f;
  collision.boxTop = 18.0f;
  collision.boxRight = 8.0f;
  collision.boxBottom = 12.0f;
  life = maxLife = kLife;
  exp = kExp;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
}

std::shared_ptr<Entity> BF_Boss_RedDemon::Create() { return MakeEntity<BF_Boss_RedDemon>(); }

void BF_Boss_RedDemon::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  y -= 4.0f;
  Entity::OnAdded(std::move(self));
}

void BF_Boss_RedDemon::FightCommand(const std::wstring& name, int value) {
  if (name == L"fight") SetAction(kStartFight, value);
}

// The fighting flag is not touched here; only kStartFight sets it. A script that enters kFire
// straight from idle gets a demon that shoots but takes no hits until its first landing leads
// through kStartFight.
void BF_Boss_RedDemon::FightAction(int action, int newDirection) {
  direction = newDirection;
  fightState = action;
  step = 0;  // every state counts its steps from 0, also one a script enters
  animation = direction != 0 ? L"ls_reddemon_r" : L"ls_reddemon_l";
}

void BF_Boss_RedDemon::Update() {
  switch (fightState) {
    case 0:
    case 1:
      vx = 0.0f;
      frame = 0;
      fightState = kIdle;
      // Falling through runs the new state in the same frame, so none is lost to the switch.
      [[fallthrough]];
    case kIdle:
      Idle();
      break;
    case kStartFight:
      step = 0;
      frame = 3;
      fighting = 1;
      fightState = kFire;
      [[fallthrough]];
    case kFire:
      Fire();
      break;
    case kCrouch:
      Crouch();
      break;
    case kJump:
      Jump();
      break;
    case kLand:
      Land();
      break;
    case kFalling:
      Falling();
      break;
    case kDefeated:
      vx *= 0.875f;
      frame = 8;
      break;
    default:  // a state the demon does not know: no step
      break;
  }
  // Gravity comes after the handler, so a jump set to -4.5 moves at -4.4375 in its first frame.
  vy = std::min(vy + kGravity, kFallCap);
  // Clearing here also drops the take-off floor; a contact left from the crouch would make Jump
  // land at once.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  // From kFalling on the facing is frozen. Before that the nearest player overrides any direction
  // a script gave.
  if (fightState < kFalling) {
    if (const std::shared_ptr<Entity> player = NearestPlayer(*this)) {
      direction = player->x > x ? 1 : 0;
    }
  }
  animation = direction != 0 ? L"ls_reddemon_r" : L"ls_reddemon_l";
}

void BF_Boss_RedDemon::Idle() {
  if (const std::shared_ptr<Entity> player = NearestPlayer(*this)) {
    direction = player->x >= x ? 1 : 0;
  }
  if (++blink >= kIdleFramePeriod) {
    blink = 0;
    frame = frame == 0 ? 1 : 0;
  }
}

void BF_Boss_RedDemon::Fire() {
  const int s = step++;
  // step was read before counting up, so the first frame of the state is step 0 and the first shot
  // leaves on the thirtieth.
  if (IsStepOf(s, {29, 39, 49})) {
    frame = 4;
    if (const std::shared_ptr<Entity> player = NearestPlayer(*this)) {
      const float dx = player->x - x, dy = player->y - y;
      const float length = std::sqrt(dx * dx + dy * dy);
      // The length test avoids dividing by zero when the player stands exactly on the demon.
      const float ux = length > 0.0f ? dx / length : 0.0f;
      const float uy = length > 0.0f ? dy / length : 0.0f;
      BF_AmRedDemon::Spawn(weak_from_this().lock(), x, y, ux * kFireballSpeed,
                           uy * kFireballSpeed);
      HostPlaySound(*this, L"BF_039_em_fire");
    }
  }
  if (IsStepOf(s, {33, 43, 53})) frame = 3;
  if (s > 60) {
    step = 0;
    frame = 2;
    fightState = kCrouch;
  }
}

void BF_Boss_RedDemon::Crouch() {
  // Steps 0 to 20 wait, and the leap comes on the twenty-second frame.
  if (step++ < 21) return;
  step = 0;
  frame = 5;
  vy = kJumpSpeed;
  if (const std::shared_ptr<Entity> player = NearestPlayer(*this)) {
    // 80 to 1024 over 512 gives a sideways speed from about 0.16 to 2.0, toward the player.
    const float speed = float(win32::CrtRand() % 945 + 80) / 512.0f;
    vx = player->x < x ? -speed : speed;
  } else {
    vx = 0.0f;
  }
  fightState = kJump;
}

void BF_Boss_RedDemon::Jump() {
  const int s = step++;
  if (IsStepOf(s, {29, 39, 49, 59, 69, 79})) {
    frame = 6;
    // On the easy setting the shot is exact, which means no random spread and an aim a moving
    // player can simply leave.
    FireAtPlayer(y - kJumpShotRise, easy);
  }
  if (IsStepOf(s, {33, 43, 53, 63, 73})) frame = 5;
  // Tested last, so from step 54 this picture wins over both the firing one and the one after it.
  if (s >= 54) frame = 7;
  if (collision.blockedBottom) {
    step = 0;
    frame = 2;
    HostQuake(*this, kQuakeFrames, false);
    HostPlaySound(*this, L"BF_026_quake");
    fightState = kLand;
  }
}

void BF_Boss_RedDemon::Land() {
  vx *= 0.5f;
  // The pause lasts 24 frames while vx halves in each. Going back through kStartFight resets step
  // and sets fighting again.
  if (step++ > 22) fightState = kStartFight;
}

void BF_Boss_RedDemon::Falling() {
  // Cleared at once, so the falling body neither takes hits nor deals contact damage.
  fighting = 0;
  // A demon beaten in the air waits here for the floor. The drop and crash below then happen once,
  // because the state moves on.
  if (!collision.blockedBottom) return;
  frame = 2;
  HostQuake(*this, kQuakeFrames, false);
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  DropExp(self, x, y, exp);
  SpawnSmokeBurst(self, x, y, kCrashPuffs);
  HostPlaySound(*this, L"BF_072_big_crash");
  fightState = kDefeated;
}

void BF_Boss_RedDemon::FireAtPlayer(float fromY, bool exact) {
  const std::shared_ptr<Entity> player = NearestPlayer(*this);
  if (!player) return;
  // The aim starts at the muzzle height, not the centre. A player 100 to the right and 90 below
  // the centre of a jumping demon, firing from 10 above it, is at 45 degrees; the spread makes
  // that 15 to 75.
  float angle = DemonAimDegrees(player->x - x, player->y - fromY);
  if (!exact) angle += float(win32::CrtRand() % (2 * kJumpSpread + 1) - kJumpSpread);
  const float radians = angle * kRadiansInDegree;
  BF_AmRedDemon::Spawn(weak_from_this().lock(), x, fromY, std::cos(radians) * kFireballSpeed,
                       std::sin(radians) * kFireballSpeed);
  HostPlaySound(*this, L"BF_039_em_fire");
}

bool BF_Boss_RedDemon::FightDamage(std::weak_ptr<Entity>, int damage, float angle, bool, int,
                                   float speed, float, int& dealt) {
  if (!fighting) return false;
  // A true result means this hit was the last, and the state machine takes over the fall.
  if (BossTakeHit(*this, damage, angle, speed, dealt, L"BF_054_enemy_hurt_cool")) {
    fightState = kFalling;
  }
  return true;
}

void BF_Boss_RedDemon::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& kind, float& speed, float& second) {
  if (life > 0 && fighting) {
    ContactAttack(kContactDamage, victim, damage, angle, flag, kind, speed, second);
  } else {
    damage = 0;
  }
}
