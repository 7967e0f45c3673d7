/*
 * Moves two kinds of particle towards a ball, both re-aimed in each update so that they follow it
 * when it moves. The first kind starts at a random distance and fades in while its timer runs; the
 * second starts at a source entity, flies at a fixed speed and swells. Both find the ball through
 * owner, and each handles its disappearance differently. The spawn functions hand the particles to
 * the host as children of the ball.
 */
#include "entity/framework/scene/bf_pe_energy_charge.h"

#include <algorithm>
#include <cmath>

#include "entity/framework/entity_blocks.h"
#include "entity/framework/scene/scene_colors.h"
#include "entity/framework/scene/scene_host.h"
#include "platform/win32/crt_rand.h"

namespace {
// Squared distance from `e` to `target`, and the unit vector towards it (zero at distance 0).
float TowardsTarget(const Entity& e, const Entity& target, float& ux, float& uy) {
  const float dx = target.x - e.x;
  const float dy = target.y - e.y;
  const float d2 = dx * dx + dy * dy;
  const float d = std::sqrt(d2);
  // At distance 0 there is no direction, and the check avoids dividing by zero.
  ux = d > 0.0f ? dx / d : 0.0f;
  uy = d > 0.0f ? dy / d : 0.0f;
  return d2;
}
}  // namespace

BF_PeEnergyCharge::BF_PeEnergyCharge(const std::shared_ptr<Entity>& ball, float distanceFactor)
    : Entity(kGroupEffect), timer(distanceFactor), total(distanceFactor) {
  owner = ball;
  const int c = win32::CrtRand() % 21 - 10;
  const int e = win32::CrtRand() % 21 - 10;
  // The start offset is distanceFactor times the opposite of the velocity, so the flight to a
  // resting ball takes about distanceFactor updates. With c = 5 and a factor of 80 it starts 400
  // px to the right and moves 5 px left per update.
  x = prevX = ball->x + distanceFactor * static_cast<float>(c);
  y = prevY = ball->y + distanceFactor * static_cast<float>(e);
  vx = static_cast<float>(-c);
  vy = static_cast<float>(-e);
  radius = static_cast<float>(win32::CrtRand() % 7 + 2);
  // It starts up to 800 px from the ball, beyond the map when the ball is near its edge, and
  // flies in to the ball.
  staysOutsideMap = 1;
}

void BF_PeEnergyCharge::Update() {
  const std::shared_ptr<Entity> ball = owner.lock();
  bool arrived = false;
  if (ball) {
    float ux = 0.0f, uy = 0.0f;
    // Only the direction is renewed; the speed is carried over from the last update.
    const float speed = std::sqrt(vx * vx + vy * vy);
    const float d2 = TowardsTarget(*this, *ball, ux, uy);
    vx = ux * speed;
    vy = uy * speed;
    // Arrival means that the ball is no farther than one step, or 1 px for slow particles, which
    // keeps fast ones from overshooting.
    arrived = d2 <= std::max(vx * vx + vy * vy, 1.0f);
  }
  if (timer > 0.0f) timer -= 1.0f;
  if (arrived) Remove();
  // With the ball gone, the particle drifts on at its last velocity until the timer ends. If the
  // ball still exists but has not been reached by then, the speed rises by 10% per update so that
  // the particle catches up.
  if (timer <= 0.0f) {
    if (!ball || arrived) {
      Remove();
    } else {
      vx *= 1.1f;
      vy *= 1.1f;
    }
  }
  // Opacity grows as the timer falls: with a total of 80 and 40 left, alpha is 127. The total is a
  // divisor, so distanceFactor must be above 0.
  const int alpha = static_cast<int>((total - timer) / total * 255.0f);
  AddRing(triangleVertices, 0, radius, 0.0f, ScenePinkWithAlpha(alpha));
  Entity::Update();
}

BF_PeEnergyChargeFrom::BF_PeEnergyChargeFrom(const std::shared_ptr<Entity>& ball,
                                             const Entity& source)
    : Entity(kGroupEffect) {
  owner = ball;
  // Only the source's position is copied, so the particle does not depend on the source
  // afterwards.
  x = prevX = source.x;
  y = prevY = source.y;
}

void BF_PeEnergyChargeFrom::Update() {
  if (const std::shared_ptr<Entity> ball = owner.lock()) {
    float ux = 0.0f, uy = 0.0f;
    const float d2 = TowardsTarget(*this, *ball, ux, uy);
    vx = ux * 4.0f;
    vy = uy * 4.0f;
    if (d2 <= 16.0f) {
      Remove();
    } else {
      // The velocity is rebuilt from 4 px in each update, so this factor does not build up: the
      // speed stays at 4.4 px.
      vx *= 1.1f;
      vy *= 1.1f;
    }
  } else {
    Remove();
  }
  radius += 0.3f;
  const int pinkCount = AddRing(triangleVertices, 0, radius + 2.0f, 0.0f, kScenePink);
  AddRing(triangleVertices, static_cast<size_t>(pinkCount), radius, 0.0f, kSceneWhite);
  Entity::Update();
}

void SpawnEnergyCharge(const std::shared_ptr<Entity>& ball, float distanceFactor) {
  // The constructor reads the ball's position through the pointer, so a null ball has to be turned
  // away first.
  if (!ball) return;
  SpawnSceneChild(ball, MakeEntity<BF_PeEnergyCharge>(ball, distanceFactor));
}

void SpawnEnergyChargeFrom(const std::shared_ptr<Entity>& ball, const std::shared_ptr<Entity>& source) {
  if (!ball || !source) return;
  SpawnSceneChild(ball, MakeEntity<BF_PeEnergyChargeFrom>(ball, *source));
}
