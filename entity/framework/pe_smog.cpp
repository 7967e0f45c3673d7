/*
 * Creates smoke puffs with random velocities and runs their short life. The spawn functions choose
 * position and velocity and hand each puff to SpawnChild; from then on Update slows it, fades it
 * and collides it with the map. All randomness comes from the shared CrtRand sequence, so the
 * number and order of draws affect every later result.
 */
#include "entity/framework/pe_smog.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

void SpawnSmogPuff(const std::shared_ptr<Entity>& source, float x, float y, float angle,
                   bool climbing) {
  if (!source) return;
  win32::CrtRand();  // one draw is discarded
  // The angle is drawn before the speed; swapping the two lines would change both for the same
  // random sequence.
  const float direction = static_cast<float>(win32::CrtRand() % 91 - 45) + angle;
  const float speed = static_cast<float>((win32::CrtRand() % 6 + 2) * 256) * kSpeedUnit;
  std::shared_ptr<PeSmog> puff = PeSmog::Create();
  puff->x = x;
  puff->y = y;
  puff->vx = std::cos(direction * kEffectRadiansPerDegree) * speed;
  puff->vy = std::sin(direction * kEffectRadiansPerDegree) * speed;
  if (climbing) {
    puff->drawBefore = 1;
    puff->animation = L"smog_climb";
  }
  SpawnChild(source, puff);
}

}  // namespace

PeSmog::PeSmog() : ActionEntity(kGroupEffect) {
  action = actionLimit = 24;
  sheet = L"pe_effect_obj";
  animation = L"smog";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

std::shared_ptr<PeSmog> PeSmog::Create() { return MakeEntity<PeSmog>(); }

void PeSmog::Update() {
  if (frame == 4) Remove();
  vx = vx / 1.1f;
  vy = vy / 1.1f;
  // Alpha follows the remaining count: 24 gives 255, 12 gives 127 and 0 gives 0. The count drops
  // at the end of the update, so the first one shows full alpha.
  tintColor = WhiteWithAlpha(actionLimit > 0 ? action * 255 / actionLimit : 0);
  // Old contacts must go before CollideWithMap runs, or clearing would wipe the new ones.
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (action > 0) --action;
}

void SpawnSmog(const std::shared_ptr<Entity>& source, float x, float y, float angle) {
  SpawnSmogPuff(source, x, y, angle, false);
}

void SpawnClimbSmog(const std::shared_ptr<Entity>& source, float x, float y, float angle) {
  SpawnSmogPuff(source, x, y, angle, true);
}

void SpawnSmogBurst(const std::shared_ptr<Entity>& source, float x, float y, int count) {
  if (!source) return;
  const int left = static_cast<int>(source->collision.boxLeft);
  const int top = static_cast<int>(source->collision.boxTop);
  const int right = static_cast<int>(source->collision.boxRight);
  const int bottom = static_cast<int>(source->collision.boxBottom);
  for (int i = 0; i < count; ++i) {
    // The box fields are distances from the centre, and the + 1 includes both edges: left 5 and
    // right 5 give 11 values, -5..5. A span of 0 or less skips the draw, as the remainder would be
    // undefined or meaningless.
    const int spanX = right + left + 1, spanY = bottom + top + 1;
    const int dx = -left + (spanX > 0 ? win32::CrtRand() % spanX : 0);
    const int dy = -top + (spanY > 0 ? win32::CrtRand() % spanY : 0);
    const float speed = static_cast<float>(win32::CrtRand() % 6 + 2) * 0.5f;
    std::shared_ptr<PeSmog> puff = PeSmog::Create();
    puff->x = x + static_cast<float>(dx);
    puff->y = y + static_cast<float>(dy);
    const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    // Velocity points away from the centre: (3, 4) at speed 2 gives (1.2, 1.6). A puff exactly at
    // the centre has no direction and is given no velocity.
    if (length > 0.0f) {
      puff->vx = static_cast<float>(dx) / length * speed;
      puff->vy = static_cast<float>(dy) / length * speed;
    }
    SpawnChild(source, puff);
  }
}
