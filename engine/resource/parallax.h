#pragma once

// The parallax factor of a layer at depth `far` (0: the main plane, negative: nearer, positive:
// farther): 2 * atan(tan(0.5) / (1 + far / 16)) in single precision; far <= -16 is read as -15.9.
float ParallaxScale(float far);
