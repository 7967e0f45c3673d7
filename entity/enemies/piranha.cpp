/*
 * Drives a swimming enemy through a loop of waiting, one dash and a coast. `state` picks the
 * phase, and the one counter `action` serves two of them, counting down in kWait and up in kCoast,
 * so a change of `state` has to leave `action` fitting the new phase. Update reads the tile
 * contacts left by the previous frame's map test, turns them into bounces, and only then clears
 * them and moves.
 */
#include "entity/enemies/piranha.h"

#include <algorithm>
#include <cmath>

#include "entity/enemies/enemy_common.h"
#include "entity/enemies/sea_creatures.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/host_services.h"
#include "platform/win32/crt_rand.h"

namespace {

// Dividing by 1.01 takes hundreds of frames to bring a speed near zero, so the small remainder is
// cut off here.
void PiranhaStopTiny(float& v) {
  if (std::fabs(v) < 0.001f) v = 0.0f;
}

}  // namespace

BF_Enemy_Piranha::BF_Enemy_Piranha() {
  InitEnemy(*this, 32, 9, 19.0f, 8.0f, 19.0f, 8.0f);
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 0;  // tiles only report contacts
  hazardProof = 1;
  hiddenLayers = {1};
  action = win32::CrtRand() % 31 + 30;
}

BF_Enemy_Piranha::~BF_Enemy_Piranha() = default;

void BF_Enemy_Piranha::OnAdded(std::weak_ptr<Entity> self) {
  AttachStates(self, gravityState, splashState);
  Entity::OnAdded(std::move(self));
}

void BF_Enemy_Piranha::SetAction(int newAction, int newDirection) {
  direction = newDirection;
  state = newAction;
  animation = newDirection != 0 ? L"ls_piranha_r" : L"ls_piranha_l";
}

// Without a target, or with one at exactly the same point, the old velocity and `targetClose` stay
// and the coast still begins. A draw of 45 gives step 15 and turns the aim by about 21.2 degrees.
void BF_Enemy_Piranha::Dash() {
  {
    const std::shared_ptr<Entity> t = HostNearestGlobal(*this, x, y);
    if (t && (t->x != x || t->y != y)) {
      const float dx = t->x - x, dy = t->y - y;
      float theta = AimDegrees(dx, dy);
      theta += float(win32::CrtRand() % 61 - 30) * kSpreadStep;
      const float radians = theta * kRadiansPerDegree;
      vx = kDashSpeed * std::cos(radians);
      vy = kDashSpeed * std::sin(radians);
      targetClose = dx * dx + dy * dy < kCloseSquared;
    }
  }
  state = kCoast;
}

void BF_Enemy_Piranha::Update() {
  if (!collision.inWater) StepStates(gravityState);
  StepStates(splashState);
  // The slow-down comes before the phase switch, so a fresh dash moves at the full 2 px in its
  // first frame.
  vx /= 1.01f;
  vy /= 1.01f;
  PiranhaStopTiny(vx);
  PiranhaStopTiny(vy);
  if (collision.inWater) {
    switch (state) {
      case kWait:
        if (action == 0) {
          state = kDash;
        } else if (action > 0 && --action == 0) {
          state = kDash;
        }
        break;
      case kDash:
        Dash();
        break;
      case kCoast:
        if (++action > kCoastFrames) {
          action = kWaitFrames;
          state = kWait;
        }
        break;
      default:
        break;
    }
  }
  // fabs fixes the sign instead of flipping it, so a contact that lasts several frames cannot turn
  // the piranha back into the tile.
  if (collision.blockedLeft) vx = std::fabs(vx);
  if (collision.blockedRight) vx = -std::fabs(vx);
  if (collision.blockedTop) vy = std::fabs(vy);
  if (collision.blockedBottom) vy = -std::fabs(vy);
  direction = vx > 0.0f ? 1 : 0;
  Entity::ClearContacts();
  Entity::Update();
  Entity::CollideWithMap();
  const float m = std::max(std::fabs(vx), std::fabs(vy));
  animationSpeed = 2.0f * m;
  if (2.0f * m < 0.1f) frame = 0;
  hiddenLayers = targetClose ? std::set<int>{0} : std::set<int>{1};
  BlinkStep(*this, blinkTimer);
  animation = direction == 1 ? L"ls_piranha_r" : L"ls_piranha_l";
}

bool BF_Enemy_Piranha::TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                                  int& dealt) {
  return SeaTakeDamage(*this, damage, blinkTimer, dealt,
                       [](Entity& self) { PlayEntitySound(self, L"BF_sea_enemy_hurt0"); });
}

void BF_Enemy_Piranha::GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle,
                                 bool& flag, int& a, float& b, float& c) {
  ContactAttack(EnemyAttackRows::kBuyoBuyoBounce, victim, damage, angle, flag, a, b, c);
}
