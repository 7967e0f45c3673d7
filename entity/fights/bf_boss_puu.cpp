/*
 * Runs a boss whose Update takes one of three branches: holding a swallowed player, pausing after
 * the spit, or one step of the state machine in RunState. The first two leave the states' own
 * counters frozen. The speed limit, gravity and the map collision follow in every case. GetAttack
 * starts a swallow, FightDamage passes hits on to the shared group life, and both ways of losing
 * end in Beaten.
 */
#include "entity/fights/bf_boss_puu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/bosses/bf_puububble_empty.h"
#include "entity/bosses/boss_kit.h"
#include "entity/enemies/soaps.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kPuuTouch = 5;
constexpr int kPuuSwallowTouch = 10;
constexpr float kPuuSpitSpeed = 4.0f;
constexpr float kPuuSpitRise = -2.5f;
constexpr float kPuuWalkStep = 0.0625f;
constexpr float kPuuJumpRise = -2.0f;
constexpr float kPuuSpeedLimit = 1.5f;
constexpr float kPuuEasySpeedLimit = 3.0f;
constexpr float kPuuGravity = 0.0625f;
constexpr float kPuuFallCap = 1535.0f / 512.0f;
constexpr int kPuuWindUp = 30;
constexpr int kPuuStand = 30;
constexpr int kPuuMoves = 3;

}  // namespace

BF_Boss_Puu::BF_Boss_Puu() : BeatenRule<ActionEntity>(kGroupEnemy) {
  load.name = L"BF_boss_puu";
  sheet = kBrackenfellSheet;
  animation = L"mc_puu_stand_l";
  hiddenLayers = {1, 2};
  collision.boxLeft = 14.0f;
  collision.boxTop = 15.0f;
  collision.boxRight = 14.0f;
  collision.boxBottom = 8.0f;
  life = maxLife = kLife;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  drawBefore = 1;
  action = 0;
}

BF_Boss_Puu::~BF_Boss_Puu() = default;

std::shared_ptr<Entity> BF_Boss_Puu::Create() { return MakeEntity<BF_Boss_Puu>(); }

void BF_Boss_Puu::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  // The next line moves self away, so this call must come first.
  resist.Attach(self);
  Entity::OnAdded(std::move(self));
}

// Only state, facing and pose change; the counters keep their values. A state entered here with a
// spent counter leaves at once: kStand with standTimer 0 goes to kChoose on its first step.
void BF_Boss_Puu::FightAction(int newState, int newDirection) {
  fightState = newState;
  direction = newDirection;
  animation = Pose(L"mc_puu_stand_l", L"mc_puu_stand_r");
}

void BF_Boss_Puu::Update() {
  if (findGroup) {
    findGroup = false;
    groupLife = FindGroupLife(*this);
  }
  // Beaten sets life to 0, so the life test keeps its crash and smoke from repeating on every
  // update.
  if (life > 0 && GroupLifeGone(groupLife)) Beaten();
  // A group defeat during a swallow does not cut it short: a living player is still spat out and
  // the 60-frame pause runs before the defeated state gets its first step.
  if (swallowTimer > 0) {
    --swallowTimer;
    resist.PostStep();
    if (resist.IsEnabled()) resist.Step();
    if (swallowTimer == 0) {
      if (const std::shared_ptr<Entity> prey = swallowed.lock(); prey && prey->alive) {
        prey->hidden = 0;
        prey->vx = direction == 0 ? -kPuuSpitSpeed : kPuuSpitSpeed;
        prey->vy = kPuuSpitRise;
      }
      swallowed.reset();
      action = kSpitPause;
    }
  } else if (action > 0) {
    --action;
    animation = Pose(L"mc_puu_jump_l", L"mc_puu_jump_r");
  } else {
    RunState();
  }
  const float limit = easy ? kPuuEasySpeedLimit : kPuuSpeedLimit;
  vx = std::clamp(vx, -limit, limit);
  vy = std::min(vy + kPuuGravity, kPuuFallCap);
  // The flags cleared here date from the last update, and RunState has just read them for its
  // landing test; clearing them before it would keep a jump from ending.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  ApplySlope();
}

void BF_Boss_Puu::RunState() {
  switch (fightState) {
    case kFace:
      FaceNearestPlayer(*this);
      mouthTimer = win32::CrtRand() % 41 + 30;
      fightState = kMouthOpen;
      break;
    case kMouthOpen:
      animation = Pose(L"mc_puu_openmouth_l", L"mc_puu_openmouth_r");
      if (mouthTimer > 0) {
        const int before = mouthTimer--;
        // before holds the count ahead of the decrement, so a mouth time of 30 gives 15 chances
        // for a bubble and 70 gives 35.
        if (before % 2 == 1 && (!easy || win32::CrtRand() % 11 < 3)) BlowBubble();
      }
      if (mouthTimer < 1) {
        hopsLeft = kPuuMoves;
        fightState = kChoose;
      }
      break;
    case kChoose:
      if (hopsLeft < 1) {
        fightState = kAgain;
        break;
      }
      --hopsLeft;
      FaceNearestPlayer(*this);
      if (win32::CrtRand() % 11 < 3) {
        walkTimer = win32::CrtRand() % 61 + 60;
        fightState = kWalk;
      } else {
        windUp = kPuuWindUp;
        fightState = kJump;
      }
      break;
    case kWalk:
      // Speed builds by 0.0625 per update up to the clamp in Update, so from rest it takes 24
      // updates to reach 1.5.
      vx += direction == 0 ? -kPuuWalkStep : kPuuWalkStep;
      animation = Pose(L"mc_puu_move_l", L"mc_puu_move_r");
      if (--walkTimer < 1) {
        standTimer = kPuuStand;
        fightState = kStand;
      }
      break;
    case kJump:
      animation = Pose(L"mc_puu_jump_l", L"mc_puu_jump_r");
      if (windUp > 0) {
        --windUp;
        animation = Pose(L"mc_puu_landing_l", L"mc_puu_landing_r");
        if (windUp == 0) {
          vy = kPuuJumpRise;
          // In 512ths of a pixel: 1 to 1.5 when easy, otherwise 2 to 4, which Update's clamp then
          // cuts to 1.5.
          const int speed =
              easy ? win32::CrtRand() % 257 + 512 : win32::CrtRand() % 1025 + 1024;
          vx = (direction == 0 ? -float(speed) : float(speed)) / 512.0f;
        }
      } else if (collision.blockedBottom) {
        standTimer = kPuuStand;
        fightState = kStand;
      }
      break;
    case kStand:
      animation = Pose(L"mc_puu_stand_l", L"mc_puu_stand_r");
      vx = 0.0f;
      if (--standTimer < 1) fightState = kChoose;
      break;
    case kAgain:
      fightState = kFace;
      break;
    case kDefeated:
      animation = Pose(L"mc_puu_defeated_l", L"mc_puu_defeated_r");
      // Its bubbles and the soaps they let out go with its fight.
      EndReleasedFoes(*this);
      if (resist.IsEnabled()) resist.Step();
      break;
    default:  // a state it does not know: idle
      break;
  }
}

// Angles are 285 to 345 degrees facing right and 195 to 255 facing left; the sine is negative in
// both and y grows downward, so bubbles leave upward and ahead, at speed 1 to 4.
void BF_Boss_Puu::BlowBubble() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self) return;
  const int degrees = direction != 0 ? win32::CrtRand() % 61 + 285 : win32::CrtRand() % 61 + 195;
  const float speed = float(win32::CrtRand() % 1537 + 512) / 512.0f;
  const float radians = float(degrees) * kRadiansInDegree;
  const float bvx = std::cos(radians) * speed;
  const float bvy = std::sin(radians) * speed;
  HostPlaySound(*this, L"BF_021_bubble");
  const float bx = x + (direction != 0 ? 4.0f : -4.0f);
  // Of the 101 rolls, 0 to 80 give an empty bubble, 81 to 90 soap A, and five each go to B and C.
  const int m = win32::CrtRand() % 101;
  if (m <= 80) {
    BF_PuuBubble_Empty::Spawn(self, bx, y, bvx, bvy);
  } else if (m <= 90) {
    BF_PuuBubble_SoapA::Spawn(self, bx, y, bvx, bvy);
  } else if (m <= 95) {
    BF_PuuBubble_SoapB::Spawn(self, bx, y, bvx, bvy);
  } else {
    BF_PuuBubble_SoapC::Spawn(self, bx, y, bvx, bvy);
  }
}

bool BF_Boss_Puu::FightDamage(std::weak_ptr<Entity> attacker, int damage, float angle, bool flag,
                              int kind, float speed, float second, int& dealt) {
  if (swallowTimer > 0 || damage == 0) return false;
  dealt = damage;
  hurtTimer = 30;
  life -= damage;
  // The group gets life before it is raised to 0: a hit of 10 on 3 life passes -7.
  ShareWithGroup(groupLife, std::move(attacker), damage, life, angle, flag, kind, speed, second);
  if (life < 1) {
    Beaten();
  } else {
    HostPlaySound(*this, L"BF_051_enemy_hurt");
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Boss_Puu::Beaten() {
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
  life = 0;
  fightState = kDefeated;
}

void BF_Boss_Puu::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag,
                            int& kind, float& speed, float& second) {
  if (life == 0) return;
  const std::shared_ptr<Entity> prey = victim.lock();
  // Only a walk or jump can swallow, and not while it holds someone or pauses; a second player
  // touching it then takes 5.
  if (prey && prey->group == kGroupPlayer && swallowTimer <= 0 && action <= 0 &&
      (fightState == kWalk || fightState == kJump)) {
    // Damage only: no knock-back (the exchange keeps its zero values), whether or not the
    // player lets itself be swallowed.
    damage = kPuuSwallowTouch;
    if (prey->TryCatch(weak_from_this())) {
      prey->hidden = 1;
      swallowed = prey;
      // The swallow branch of Update sets no pose, so this one stays while the player is held.
      animation = Pose(L"mc_puu_caught_l", L"mc_puu_caught_r");
      swallowTimer = kSwallowFrames;
    }
    return;
  }
  BossContactAttack(victim, kPuuTouch, damage, angle, flag, kind, speed, second);
}
