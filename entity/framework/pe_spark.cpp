/*
 * Animates a streak by geometry alone: the entity's position stays at the spawn point while the
 * line's two ends move outward along a fixed direction. Length drives everything, namely the
 * distance gained, the alpha and the end of life.
 */
#include "entity/framework/pe_spark.h"

#include <cmath>

#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/entity_blocks.h"
#include "platform/win32/crt_rand.h"

PeSpark::PeSpark() : Entity(kGroupEffect) {
  direction = static_cast<float>(win32::CrtRand() % 361);
  length = static_cast<float>(win32::CrtRand() % 26 + 25);
  initialLength = length;
}

std::shared_ptr<PeSpark> PeSpark::Create() { return MakeEntity<PeSpark>(); }

void PeSpark::Update() {
  // A length of 25 falls below 1 after 13 divisions, and the next update removes the spark.
  if (length >= 1.0f) {
    length /= 1.3f;
  } else {
    Remove();
  }
  travelled = length * 0.5f + travelled;
  lines.Swap();
  const uint32_t color = WhiteWithAlpha(static_cast<int>(length * 255.0f / initialLength));
  const float a = direction * kEffectRadiansPerDegree;
  const float c = std::cos(a), s = std::sin(a);
  // The line is half of length long. Starting from 26: length 20, travelled 10, so it runs from 5
  // to 15 with alpha 196.
  const float d = travelled / 2.0f, e = (travelled + length) / 2.0f;
  AddLine(lines.current, 0, d * c, d * s, color, e * c, e * s, color);
}

void PeSpark::Interpolate(float t) {
  lines.InterpolateInto(lineVertices, t);
  Entity::Interpolate(t);
}

void SpawnSparks(const std::shared_ptr<Entity>& source, float x, float y, int minimum, int maximum,
                 float angle) {
  if (!source) return;
  const int count = maximum >= minimum ? minimum + win32::CrtRand() % (maximum - minimum + 1) : minimum;
  for (int i = 0; i < count; ++i) {
    // Drawn before Create, whose constructor takes two more draws; its random direction is then
    // overwritten.
    const int r = win32::CrtRand();
    std::shared_ptr<PeSpark> spark = PeSpark::Create();
    spark->x = x;
    spark->y = y;
    spark->direction = static_cast<float>(r % 61 - 30) + angle;
    SpawnChild(source, spark);
  }
}
