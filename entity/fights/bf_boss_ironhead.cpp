/*
 * Drives a boss through a looping state machine that Update advances, with the action field as the
 * timer shared by the timed states. ChooseTarget stores a weak target, Approach steers to it, and
 * FireBlade, StartDashTrail and Ram are called at set points of the loop. The state code sets the
 * velocity first; the base update and the map collision follow, and the contacts they leave are
 * read by the dash on the next update.
 */
#include "entity/fights/bf_boss_ironhead.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "entity/bosses/boss_kit.h"
#include "entity/enemies/mannan.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/host_services.h"
#include "entity/framework/pe_light_tail.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kIronTouch = 4;
constexpr float kIronNear = 8.0f;       // closer than this on both axes: it slows down
constexpr float kIronStopSpeed = 0.001f;
constexpr float kIronCreep = 0.15625f;
constexpr float kIronRise = -2.0f;
constexpr float kIronEasyFactor = 0.8f;
// Compared with a squared distance, so the reach is 10000 px.
constexpr float kIronTargetBound = 1e8f;

}  // namespace

BF_Boss_Ironhead::BF_Boss_Ironhead() : BeatenRule<ActionEntity>(kGroupEnemy) {
  load.name = L"BF_boss_ironhead";
  sheet = kBrackenfellSheet;
  animation = L"mc_ironhead_l";
  collision.boxLeft = 28.0f;
  collision.boxTop = 11.0f;
  collision.boxRight = 28.0f;
  collision.boxBottom = 12.0f;
  life = maxLife = kLife;
  hitMemoryFrames = 60;
  attackRearmFrames = 60;
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
  action = 0;
}

BF_Boss_Ironhead::~BF_Boss_Ironhead() = default;

std::shared_ptr<Entity> BF_Boss_Ironhead::Create() {
  return MakeEntity<BF_Boss_Ironhead>();
}

void BF_Boss_Ironhead::OnAdded(std::weak_ptr<Entity> self) {
  easy = HostIsEasy(*this);
  Entity::OnAdded(std::move(self));
}

// The action number is ignored, so the state and its timer run on. A turn in mid-dash makes vx
// swing over by 0.25 per update instead of jumping.
void BF_Boss_Ironhead::FightAction(int, int newDirection) {
  direction = newDirection;
  animation = direction == 0 ? L"mc_ironhead_l" : L"mc_ironhead_r";
}

void BF_Boss_Ironhead::Face(const Entity& e) {
  if (e.x > x) direction = 1;
  if (e.x < x) direction = 0;
}

void BF_Boss_Ironhead::Update() {
  if (life > 0) {
    // f is the share of life lost, 0 at full life. At 150 of 300 it is 0.5, which gives an
    // approach speed of 2.25 and a dash limit of 6.25, or 1.8 and 5 when easy.
    const float f = float(maxLife - life) / float(maxLife);
    approachSpeed = 1.5f + 1.5f * f;
    dashLimit = 4.5f + 3.5f * f;
    if (easy) {
      approachSpeed *= kIronEasyFactor;
      dashLimit *= kIronEasyFactor;
    }
    switch (fightState) {
      case kChoose:
        if (const std::shared_ptr<Entity> t = ChooseTarget()) {
          Face(*t);
          action = 60;
          fightState = kApproach;
        }
        break;
      case kApproach:
        Approach();
        if (--action < 1) {
          action = int(60.0f + 60.0f * f);
          fightState = kFire;
        }
        break;
      case kFire: {
        vx = vy = 0.0f;
        if (action >= 1) {
          // If no hit changes f meanwhile, half life means a wait of 90 frames and a period of 8,
          // so the counts 88, 80 and so on down to 8 give 11 chances to fire; full life gives 6 in
          // 60 frames.
          const int period = int(10.0f - 4.0f * f);
          if (period > 0 && action % period == 0 && (!easy || win32::CrtRand() % 11 < 5)) {
            FireBlade();
          }
          --action;
        }
        // With no target the timer stays at 0, so it waits here without firing and looks again on
        // each update.
        if (action < 1) {
          if (const std::shared_ptr<Entity> t = ChooseTarget()) {
            Face(*t);
            action = 180;
            fightState = kApproachAgain;
          }
        }
        break;
      }
      case kApproachAgain:
        Approach();
        if (--action < 1) {
          action = 30;
          fightState = kCreep;
        }
        break;
      case kCreep:
        vx = direction == 0 ? -kIronCreep : kIronCreep;
        vy = 0.0f;
        if (--action < 1) {
          StartDashTrail();
          fightState = kDash;
        }
        break;
      case kDash:
        vy = 0.0f;
        if (direction == 0) {
          vx = std::max(vx - dashAcceleration, -dashLimit);
        } else {
          vx = std::min(vx + dashAcceleration, dashLimit);
        }
        // These flags come from the previous update's CollideWithMap, so ClearContacts must stay
        // below the switch; clearing earlier would hide the wall and the dash would not end on it.
        if (direction == 0 ? collision.blockedLeft : collision.blockedRight) {
          Ram();
          vy = kIronRise;
          fightState = kChoose;
        }
        break;
      default:
        break;
    }
  } else {
    vx = vy = 0.0f;
  }
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  animation = direction == 0 ? L"mc_ironhead_l" : L"mc_ironhead_r";
}

// Compares squared distances; on a tie the first one found stays. The result also replaces the
// target field, which becomes empty when nobody qualifies.
std::shared_ptr<Entity> BF_Boss_Ironhead::ChooseTarget() {
  std::shared_ptr<Entity> best;
  float bound = kIronTargetBound;
  for (const auto& [id, weak] : HostGlobalEntities(*this)) {
    const std::shared_ptr<Entity> e = weak.lock();
    if (!e || !e->alive || e->hidden || e->aiEnabled || e->load.name == L"null") continue;
    const float dx = e->x - x, dy = e->y - y;
    const float d = dx * dx + dy * dy;
    if (d < bound) {
      bound = d;
      best = e;
    }
  }
  target = best;
  return best;
}

void BF_Boss_Ironhead::Approach() {
  const std::shared_ptr<Entity> t = target.lock();
  if (t && t->alive) {
    const float dx = t->x - x, dy = t->y - y;
    if (std::fabs(dx) > kIronNear || std::fabs(dy) > kIronNear) {
      const float length = std::sqrt(dx * dx + dy * dy);
      vx = dx / length * approachSpeed;
      vy = dy / length * approachSpeed;
      Face(*t);
      return;
    }
  }
  vx *= 0.5f;
  vy *= 0.5f;
  if (std::fabs(vx) < kIronStopSpeed) vx = 0.0f;
  if (std::fabs(vy) < kIronStopSpeed) vy = 0.0f;
}

void BF_Boss_Ironhead::FireBlade() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self) return;
  auto blade = MakeEntity<BF_Enemy_MannanBlade>(self);
  blade->x = blade->prevX = x + float(win32::CrtRand() % 33 - 16);
  blade->y = blade->prevY = y + float(win32::CrtRand() % 97 - 48);
  blade->vy = float(win32::CrtRand() % 1537 - 768) / 512.0f;
  blade->lifetime = kBladeLifetime;
  HostSpawn(self, blade);
}

void BF_Boss_Ironhead::StartDashTrail() {
  const std::shared_ptr<Entity> self = weak_from_this().lock();
  if (!self || !HostCanSpawn(*this)) return;
  auto trail = MakeEntity<PeLightTail>(self, 80, 16.0f);
  // The lambda captures nothing, so it cannot keep the boss alive; a boss that is gone counts as
  // the end too.
  trail->endTest = [](std::weak_ptr<Entity> owner) {
    const std::shared_ptr<Entity> o = owner.lock();
    const auto* boss = dynamic_cast<const BF_Boss_Ironhead*>(o.get());
    return boss == nullptr || boss->fightState != kDash;
  };
  HostSpawn(self, trail);
}

void BF_Boss_Ironhead::Ram() {
  HostPlaySound(*this, L"BF_071_little_crash");
  SpawnSmokeBurst(weak_from_this().lock(), x, y, 8);
  HostQuake(*this, 30, false);
  if (easy) {
    CommandMarkers(*this, L"BF_fallrock_locator", L"fallrock", 0, 5, 11);
  } else {
    CommandMarkers(*this, L"BF_fallrock_locator", L"fallrock", 0);
  }
}

// dealt and the number shown are the full damage even when less life was left: a hit of 10 on 3
// life reports 10 and leaves 0.
bool BF_Boss_Ironhead::FightDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float,
                                   float, int& dealt) {
  if (damage == 0) return false;
  dealt = damage;
  life -= damage;
  if (life < 1) {
    HostPlaySound(*this, L"BF_sea_destroy1");
    SpawnWaterSmokeBurst(weak_from_this().lock(), x, y, 3);
    life = 0;
  } else {
    HostPlaySound(*this, L"BF_sea_enemy_hurt1");
  }
  HostDamageNumber(*this, damage, x, y - 16.0f);
  return true;
}

void BF_Boss_Ironhead::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& kind, float& speed, float& second) {
  if (life > 0) BossContactAttack(victim, kIronTouch, damage, angle, flag, kind, speed, second);
}
