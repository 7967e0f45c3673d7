#include "entity/fights/soapking_boss.h"

#include <algorithm>
#include <cmath>

#include "entity/bosses/boss_kit.h"
#include "entity/fights/soapking_floors.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/scene/bf_lightning_strike.h"
#include "entity/framework/scene/bf_lightning_strike_target.h"
#include "entity/framework/scene/bf_magic_bubble.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kSoapJumpGravity = 0.0625f;
constexpr float kSoapFallCap = 2.998046875f;
// The floating floor's run: 30 updates at 0.75 px to the right of where it was made, as he lands
// on it (states 26 and 27), then 185 updates at 3 px to the left (state 40), and back in two legs
// (states 50 and 60).
constexpr float kFloorLanding = 0.75f * 30.0f;
constexpr float kFloorShuttle = 3.0f * 185.0f;

}  // namespace

BF_Boss_SoapKing::BF_Boss_SoapKing() : BeatenRule<ActionEntity>(kGroupEnemy) {
  load.name = L"BF_boss_soapking";
  sheet = kBrackenfellSheet;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  collision.boxLeft = 15.0f;
  collision.boxTop = 35.0f;
  collision.boxRight = 15.0f;
  collision.boxBottom = 8.0f;
  life = maxLife = kLife;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  drawBefore = 1;
  groundGraceFrames = 0;
  groundGraceLeft = 0;
}

std::shared_ptr<Entity> BF_Boss_SoapKing::Create() { return MakeEntity<BF_Boss_SoapKing>(); }

void BF_Boss_SoapKing::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  Entity::OnAdded(std::move(self));
}

void BF_Boss_SoapKing::FightCommand(const std::wstring& name, int value) {
  static const struct {
    const wchar_t* name;
    int action;
  } kCommands[] = {{L"normal", 0},
                   {L"walk", 1},
                   {L"magicbubble_player1", 2},
                   {L"lightningstrike_player1", 4},
                   {L"fight", kFight},
                   {L"defeated", kDefeatedPose}};
  for (const auto& c : kCommands) {
    if (name == c.name) {
      SetAction(c.action, value);
      return;
    }
  }
}

bool BF_Boss_SoapKing::BeatenPoseCommand(const std::wstring& name) const {
  return name == L"defeated";
}

bool BF_Boss_SoapKing::BeatenPoseAction(int action) const { return action == kDefeatedPose; }

void BF_Boss_SoapKing::Pose(const wchar_t* name) {
  animation = std::wstring(L"mc_soapking_") + name + (direction != 0 ? L"_r" : L"_l");
}

void BF_Boss_SoapKing::FightAction(int newAction, int newDirection) {
  // A script's action takes him off the step that steered the floating floor: it stops under him
  // until a step of the cycle sets it moving again (left moving, a state that never stops it
  // would carry him off the map for good).
  if (const auto floor = Floor()) floor->vx = 0.0f;
  // Taken in his jump (tile switches off), he lands on what is under him again, unless the action
  // is the jump's own step.
  if (newAction != kJumpRise && (!collision.collidesWithTiles || !collision.blockedBySolids)) {
    collision.collidesWithTiles = collision.blockedBySolids = 1;
    ClearContacts();
    fallingFromJump = true;
  }
  // A step of the fight given before "fight" began it begins the fight where he stands: the floors
  // and walls are laid from his height then, not from a height he never had.
  if (newAction > kFight && newAction < kFallen && !fightBegun) {
    homeY = y;
    fightBegun = true;
  }
  // Nor does his own walk go on: only the walk moves him sideways by himself, and a step of the
  // fight taken while he walked would carry him on for good (under his own press walls, which
  // drop their pieces onto him and push him into the floor).
  if (newAction != 1) vx = 0.0f;
  direction = newDirection;
  state = newAction;
  switch (newAction) {
    case 0:
      Pose(L"stand");
      break;
    case 1:
      skipStep = true;
      vx = direction != 0 ? walkSpeed : -walkSpeed;
      Pose(L"move");
      break;
    case 2:
      Pose(L"spell");
      action = 30;
      break;
    case 4:
      Pose(L"spell");
      action = 30;
      target = HostPlayer1(*this);
      break;
    case kDefeatedPose:
      HostPlaySound(*this, L"BF_071_little_crash");
      SpawnSmokeBurst(weak_from_this().lock(), x, y, 16);
      break;
    default:
      break;
  }
}

bool BF_Boss_SoapKing::FightDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                   float, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  hurtTimer = 30;
  life -= damage;
  if (life < 1) {
    HostPlaySound(*this, L"BF_071_little_crash");
    SpawnSmokeBurst(weak_from_this().lock(), x, y, 16);
    life = 0;
    state = kFallen;
    action = 0;
    ridingFloor = false;
    if (const auto floor = Floor()) {
      for (const auto& p : floor->pieces) {
        if (auto piece = std::dynamic_pointer_cast<BF_Boss_SoapKingMagicFloor>(p.lock())) {
          if (piece->alive) {
            piece->Shatter();
            piece->Remove();
          }
        }
      }
      floor->pieces.clear();
      floor->Remove();
    }
  } else {
    HostPlaySound(*this, L"BF_054_enemy_hurt_cool");
  }
  HostDamageNumber(*this, damage, x, y - 16.0f, 0);
  return true;
}

void BF_Boss_SoapKing::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& kind, float& speed, float& second) {
  if (life < 1) return;
  damage = 10;
  if (const std::shared_ptr<Entity> v = victim.lock(); v && v->alive) {
    angle = v->direction == 0 ? 315.0f : 225.0f;
  }
  flag = true;
  kind = 0;
  speed = 1.0f;
  second = 2.0f;
}

std::shared_ptr<BF_Boss_SoapKingMagicFloor_FloatFloor> BF_Boss_SoapKing::Floor() const {
  auto floor = floatFloor.lock();
  return floor && floor->alive ? floor : nullptr;
}

bool BF_Boss_SoapKing::CountDown() {
  if (action > 0) --action;
  return action == 0;
}

void BF_Boss_SoapKing::BubbleAt(const std::shared_ptr<Entity>& player) {
  if (!player || !HostCanSpawn(*player)) return;
  const float bubbleX = direction != 0 ? x - 40.0f + 2.0f : x - 40.0f;
  SpawnAt(player, BF_MagicBubble::Create(player), bubbleX, y - 64.0f);
}

void BF_Boss_SoapKing::SummonFrontWall() {
  if (wallQueue.empty()) return;
  const WallOrder order = wallQueue.front();
  wallQueue.pop_front();
  SpawnPressWall(weak_from_this().lock(), order.x, order.y, order.buildAngle, order.pieces,
                 order.launchAngle);
}

void BF_Boss_SoapKing::Step() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  switch (state) {
    // ---- Actor states ----
    case 0:
      vx = 0.0f;
      break;
    case 1:
      vx = direction != 0 ? walkSpeed : -walkSpeed;
      break;
    case 2:
      if (CountDown()) {
        if (const std::shared_ptr<Entity> p1 = HostPlayer1(*this)) {
          if (self && HostCanSpawn(*self)) {
            const float bubbleX = direction != 0 ? x - 40.0f + 2.0f : x - 40.0f;
            SpawnAt(self, BF_MagicBubble::Create(p1), bubbleX, y - 64.0f);
          }
        }
        action = 30;
        state = 3;
      }
      break;
    case 3:
      if (CountDown()) {
        Pose(L"stand");
        state = 0;
      }
      break;
    case 4:
      if (CountDown()) {
        if (const std::shared_ptr<Entity> t = target.lock(); t && t->alive) {
          SpawnAt(self, BF_LightningStrike::Create(), t->x, t->y);
        }
        action = 30;
        flashing = true;
        state = 5;
      }
      break;
    case 5:
      if (CountDown()) {
        flashing = false;
        action = 30;
        state = 3;
      }
      break;
    // ---- The fight ----
    case kFight:
      // "fight" given again in the fight keeps the height it began at: laid from where he rides,
      // the walls would start in the ceiling.
      if (!fightBegun) homeY = y;
      fightBegun = true;
      Pose(L"spell");
      action = 30;
      state = 21;
      break;
    case 21:
      if (CountDown()) {
        SpawnMagicFloorWall(self, x - 96.0f, y);
        action = 136;
        state = 22;
      }
      break;
    case 22:
      if (CountDown()) {
        floatFloor = SpawnFloatFloor(self, x, homeY - 96.0f);
        rideRight = x + kFloorLanding;
        rideLeft = rideRight - kFloorShuttle;
        action = 30;
        state = 23;
      }
      break;
    case 23:
      if (CountDown()) {
        Pose(L"stand");
        action = 30;
        state = 24;
      }
      break;
    case 24:
      if (CountDown()) {
        Pose(L"landing");
        action = 30;
        state = 25;
      }
      break;
    case 25:
      if (CountDown()) {
        vy = -4.0f;
        collision.collidesWithTiles = collision.blockedBySolids = 0;
        ClearContacts();
        Pose(L"jump");
        action = 30;
        state = 26;
      }
      break;
    case kJumpRise:
      if (vy >= 0.0f) {
        collision.collidesWithTiles = collision.blockedBySolids = 1;
        if (collision.blockedBottom) {
          HostPlaySound(*this, L"BF_026_quake");
          HostQuake(*this, 30, false);
          if (const auto floor = Floor()) {
            floor->vx = 0.75f;
            floor->vy = 1.0f;
          }
          ridingFloor = true;
          Pose(L"landing");
          action = 30;
          state = 27;
        }
      }
      vy += kSoapJumpGravity;
      break;
    case 27:
      if (CountDown()) {
        if (const auto floor = Floor()) {
          floor->vx = 0.0f;
          floor->targetY = homeY - 160.0f;
        }
        Pose(L"stand");
        action = 60;
        state = 28;
      }
      break;
    case 28:
      if (CountDown()) state = kCycle;
      break;
    case kCycle:
      for (int twice = 0; twice < 2; ++twice) {
        for (int i = 0; i < 7; ++i) {
          wallQueue.push_back({(x - 40.0f) - 80.0f * float(i), homeY - 240.0f, 180.0f, 5, 90.0f});
        }
      }
      state = 30;
      break;
    case 30:
    case 44:
      if (wallQueue.empty()) {
        state = state == 30 ? 40 : 50;
      } else {
        Pose(L"spell");
        action = 30;
        state = state + 1;
      }
      break;
    case 31:
    case 45:
      if (CountDown()) {
        SummonFrontWall();
        action = 10;
        state = state + 1;
      }
      break;
    case 32:
    case 46:
      if (CountDown()) state = state - 2;
      break;
    case 40:
      Pose(L"stand");
      if (const auto floor = Floor()) floor->vx = -3.0f;
      action = 185;
      state = 41;
      break;
    case 41:
      if (CountDown()) {
        if (const auto floor = Floor()) {
          floor->vx = 0.0f;
          direction = 1;
          animation = L"mc_soapking_stand_r";
          action = 30;
          state = 42;
        }
      }
      break;
    case 42:
      for (int times = 0; times < 4; ++times) {
        for (int i = 0; i < 2; ++i) {
          wallQueue.push_back({x - 32.0f, homeY - 144.16f + 80.0f * float(i), 90.0f, 5, 0.0f});
        }
      }
      state = 43;
      break;
    case 43:
      if (CountDown()) state = 44;
      break;
    case 50:
      Pose(L"stand");
      if (const auto floor = Floor()) floor->vx = 3.0f;
      action = 92;
      state = 51;
      break;
    case 51:
      if (CountDown()) {
        animation = L"mc_soapking_stand_c";
        if (const auto floor = Floor()) {
          floor->vx = 0.0f;
          action = 30;
          state = 52;
        }
      }
      break;
    case 52:
      if (CountDown()) {
        animation = L"mc_soapking_spell_c";
        action = 30;
        state = 53;
      }
      break;
    case 53:
    case 54:
      if (CountDown()) {
        BubbleAt(state == 53 ? HostPlayer1(*this) : HostPlayer2(*this));
        action = 30;
        state = state + 1;
      }
      break;
    case 55:
      if (CountDown()) {
        animation = L"mc_soapking_stand_c";
        action = 30;
        state = 56;
      }
      break;
    case 56:
      if (CountDown()) {
        animation = L"mc_soapking_spell_c";
        action = 30;
        state = 57;
      }
      break;
    case 57:
      if (CountDown()) {
        flashing = true;
        strikesLeft = easy ? 5 : 10;
        state = 58;
      }
      break;
    case 59:
      if (CountDown()) state = 58;
      break;
    case 58:
      if (strikesLeft < 1) {
        flashing = false;
        action = 30;
        state = 60;
      } else {
        --strikesLeft;
        for (const std::shared_ptr<Entity>& p : {HostPlayer1(*this), HostPlayer2(*this)}) {
          if (p) SpawnLightningStrikeTarget(self, p->x, homeY);
        }
        action = easy ? 60 : 30;
        state = 59;
      }
      break;
    case 60:
      direction = 1;
      animation = L"mc_soapking_stand_r";
      if (const auto floor = Floor()) floor->vx = 3.0f;
      action = 93;
      state = 61;
      break;
    case 61:
      if (CountDown()) {
        if (const auto floor = Floor()) floor->vx = 0.0f;
        direction = 0;
        animation = L"mc_soapking_stand_l";
        state = kCycle;
      }
      break;
    // ---- Defeat ----
    case kFallen:
      Pose(L"defeated2");
      FallToTheFloor();
      if (++action > 9) {
        action = 0;
        if (self && HostCanSpawn(*self)) {
          const int left = int(collision.boxLeft), right = int(collision.boxRight);
          const int top = int(collision.boxTop), bottom = int(collision.boxBottom);
          const float px = x + float(win32::CrtRand() % (right + left + 1) - left);
          const float py = y + float(win32::CrtRand() % (bottom + top + 1) - top);
          SpawnAt(self, BF_PeSmoke::Create(), px, py);
        }
      }
      break;
    case kDefeatedPose:
      Pose(L"defeated");
      FallToTheFloor();
      break;
    default:
      break;
  }
}

void BF_Boss_SoapKing::FallToTheFloor() {
  // Taken in his jump, with the tile switches still off, he falls onto the floor all the same.
  if (!collision.collidesWithTiles || !collision.blockedBySolids) {
    collision.collidesWithTiles = collision.blockedBySolids = 1;
    ClearContacts();
  }
  vy = std::min(vy + kSoapJumpGravity, kSoapFallCap);
}

void BF_Boss_SoapKing::KeepFloorOnItsRun() {
  const auto floor = Floor();
  if (!floor || rideLeft > rideRight) return;
  if (floor->x < rideLeft) {
    floor->x = rideLeft;
    floor->vx = std::max(floor->vx, 0.0f);
  } else if (floor->x > rideRight) {
    floor->x = rideRight;
    floor->vx = std::min(floor->vx, 0.0f);
  }
}

bool BF_Boss_SoapKing::BoxInRock(float atX, float atY) {
  return BoxInBossRock(*this, atX, atY, collision.boxLeft, collision.boxRight, collision.boxTop,
                       collision.boxBottom);
}

void BF_Boss_SoapKing::Update() {
  // A solid thing that moved into him since his last update (his own floor pieces, hurled or
  // laid) pushed him along; it does not push him into rock: he is back where his box stood clear.
  if (clearKnown && collision.collidesWithTiles && !ridingFloor && BoxInRock(x, y) &&
      !BoxInRock(clearX, clearY)) {
    x = prevX = clearX;
    y = prevY = clearY;
  }
  Step();
  KeepFloorOnItsRun();
  // Cut off in his jump, he comes down under the jump's gravity until he stands again.
  if (fallingFromJump) {
    if (collision.blockedBottom || ridingFloor || state >= kFallen) {
      fallingFromJump = false;
      // Come down on his floating floor, he rides it (standing on it, it would push him along
      // and into a wall).
      const auto floor = Floor();
      if (floor && collision.blockedBottom && state < kFallen &&
          std::fabs(y + collision.boxBottom - (floor->y - 8.0f)) <= 1.0f &&
          std::fabs(x - floor->x) <= 32.0f + collision.boxLeft) {
        ridingFloor = true;
      }
    } else {
      vy = std::min(vy + kSoapJumpGravity, kSoapFallCap);
    }
  }
  if (!ridingFloor) {
    Entity::AddCarrierVelocity();
    ClearContacts();
    if (skipStep) {
      skipStep = false;
    } else {
      Entity::Update();
    }
    CollideWithMap();
    Entity::ApplySlope();
  } else {
    vx = vy = 0.0f;
    if (const auto floor = Floor()) {
      x = floor->x;
      y = floor->y - 16.0f;
      prevX = floor->prevX;
      prevY = floor->prevY - 16.0f;
    }
  }
  if (!BoxInRock(x, y)) {
    clearX = x;
    clearY = y;
    clearKnown = true;
  }
  if (flashing) {
    ++flashCounter;
    if ((flashCounter / 2) % 2 == 1) {
      customShader = 1;
      pixelShader = vertexShader = L"flash";
    } else {
      customShader = 0;
    }
  } else {
    flashCounter = 0;
    customShader = 0;
  }
}
