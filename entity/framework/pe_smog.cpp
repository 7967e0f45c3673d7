#include "entity/framework/pe_smog.h"

#include <cmath>

#include "platform/win32/crt_rand.h"

namespace {

constexpr float kSmogDegree = 0.017453292f;

void SpawnSmogPuff(const std::shared_ptr<Entity>& source, float x, float y, float angle,
                   bool climbing) {
  if (!source) return;
  win32::CrtRand();  // one draw is discarded
  const float direction = static_cast<float>(win32::CrtRand() % 91 - 45) + angle;
  const float speed = static_cast<float>((win32::CrtRand() % 6 + 2) * 256) * 0.001953125f;
  std::shared_ptr<PeSmog> puff = PeSmog::Create();
  puff->x = x;
  puff->y = y;
  puff->vx = std::cos(direction * kSmogDegree) * speed;
  puff->vy = std::sin(direction * kSmogDegree) * speed;
  if (climbing) {
    puff->drawBefore = 1;
    puff->animation = L"smog_climb";
  }
  SpawnEffectChild(*source, puff);
}

}  // namespace

PeSmog::PeSmog() : ActionEntity(kGroupEffect) {
  action = actionLimit = 24;
  sheet = L"pe_effect_obj";
  animation = L"smog";
  collision.collidesWithTiles = 1;
  collision.blockedBySolids = 1;
}

std::shared_ptr<PeSmog> PeSmog::Create() { return std::make_shared<PeSmog>(); }

void PeSmog::Update() {
  if (frame == 4) Remove();
  vx = vx / 1.1f;
  vy = vy / 1.1f;
  tintColor = WhiteWithAlpha(actionLimit > 0 ? action * 255 / actionLimit : 0);
  ClearContacts();
  Entity::Update();
  CollideWithMap();
  if (action > 0) --action;
}

PeSpark::PeSpark() : Entity(kGroupEffect) {
  direction = static_cast<float>(win32::CrtRand() % 361);
  length = static_cast<float>(win32::CrtRand() % 26 + 25);
  initialLength = length;
}

std::shared_ptr<PeSpark> PeSpark::Create() { return std::make_shared<PeSpark>(); }

void PeSpark::Update() {
  if (length >= 1.0f) {
    length /= 1.3f;
  } else {
    Remove();
  }
  travelled = length * 0.5f + travelled;
  lines.Swap();
  const uint32_t color = WhiteWithAlpha(static_cast<int>(length * 255.0f / initialLength));
  const float a = direction * kSmogDegree;
  const float c = std::cos(a), s = std::sin(a);
  const float d = travelled / 2.0f, e = (travelled + length) / 2.0f;
  AddLine(lines.current, 0, d * c, d * s, color, e * c, e * s, color);
}

void PeSpark::Interpolate(float t) {
  lines.InterpolateInto(lineVertices, t);
  Entity::Interpolate(t);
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
    const int spanX = right + left + 1, spanY = bottom + top + 1;
    const int dx = -left + (spanX > 0 ? win32::CrtRand() % spanX : 0);
    const int dy = -top + (spanY > 0 ? win32::CrtRand() % spanY : 0);
    const float speed = static_cast<float>(win32::CrtRand() % 6 + 2) * 0.5f;
    std::shared_ptr<PeSmog> puff = PeSmog::Create();
    puff->x = x + static_cast<float>(dx);
    puff->y = y + static_cast<float>(dy);
    const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    if (length > 0.0f) {
      puff->vx = static_cast<float>(dx) / length * speed;
      puff->vy = static_cast<float>(dy) / length * speed;
    }
    SpawnEffectChild(*source, puff);
  }
}

void SpawnSparks(const std::shared_ptr<Entity>& source, float x, float y, int minimum, int maximum,
                 float angle) {
  if (!source) return;
  const int count = maximum >= minimum ? minimum + win32::CrtRand() % (maximum - minimum + 1) : minimum;
  for (int i = 0; i < count; ++i) {
    const int r = win32::CrtRand();
    std::shared_ptr<PeSpark> spark = PeSpark::Create();
    spark->x = x;
    spark->y = y;
    spark->direction = static_cast<float>(r % 61 - 30) + angle;
    SpawnEffectChild(*source, spark);
  }
}
