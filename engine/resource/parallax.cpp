/*
 * Computes a layer's scale, clamping depth so the divisor stays positive.
 */
#include "engine/resource/parallax.h"

#include <cmath>

float ParallaxScale(float far) {
  if (far <= -16.0f) far = -15.9f;
  return 2.0f * std::atan(std::tan(0.5f) / (1.0f + far / 16.0f));
}
