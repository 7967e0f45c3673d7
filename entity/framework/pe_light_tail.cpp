/*
 * Samples a target's position on each update into a newest-first list, widens the list into a
 * strip with two edge points per position, and cuts that into coloured triangles. Record shifts
 * the list and rebuilds the strip, which Update then reads. Once the target is let go, the last
 * sample is recorded repeatedly, so the ribbon contracts while the countdown runs.
 */
#include "entity/framework/pe_light_tail.h"

#include <cmath>

// The count is raised to at least 2, the fewest positions that span a segment: points = 1 gives 4
// strip points and 2 triangles.
PeLightTail::PeLightTail(const std::shared_ptr<Entity>& targetEntity, int points, float tailWidth)
    : target(targetEntity),
      pointCount(points > 1 ? points : 2),
      width(tailWidth),
      triangleCount(2 * (points > 1 ? points : 2) - 2),
      fadeCountdown(points > 1 ? points : 2) {
  drawBefore = 1;
  // One spare place, because Record inserts before it drops the oldest entry.
  positions.reserve(size_t(pointCount) + 1);
  strip.resize(size_t(2 * pointCount));
  triangles.current.reserve(size_t(3 * triangleCount));
  triangles.previous.reserve(size_t(3 * triangleCount));
}

void PeLightTail::Detach() {
  target.reset();
  detached = 1;
}

// The newest position goes to the front and the oldest is dropped; an empty or short list is
// padded with the point first, so a new tail starts collapsed into it.
void PeLightTail::Record(const Point& p) {
  while (positions.size() < size_t(pointCount)) positions.push_back(p);
  positions.insert(positions.begin(), p);
  positions.pop_back();
  RebuildStrip();
}

void PeLightTail::RebuildStrip() {
  const size_t n = positions.size();
  tangents_.resize(n);
  auto difference = [this](size_t k, float& dx, float& dy) {  // D[k] = P[k+1] - P[k]
    dx = positions[k + 1].x - positions[k].x;
    dy = positions[k + 1].y - positions[k].y;
  };
  for (size_t k = 0; k < n; ++k) {
    float tx = 0.0f, ty = 0.0f;
    if (n >= 2) {
      if (k == 0) {
        difference(0, tx, ty);
      } else if (k == n - 1) {
        difference(n - 2, tx, ty);
      } else {
        float ax, ay, bx, by;
        difference(k, ax, ay);
        difference(k - 1, bx, by);
        // The sum equals P[k+1] - P[k-1], a central difference; the two ends have one neighbour
        // and use a single difference.
        tx = ax + bx;
        ty = ay + by;
      }
    }
    tangents_[k].x = tx;
    tangents_[k].y = ty;
  }
  strip.resize(2 * n);
  const float half = width / 2.0f;
  for (size_t k = 0; k < n; ++k) {
    const float length = std::sqrt(tangents_[k].x * tangents_[k].x + tangents_[k].y * tangents_[k].y);
    float nx = 0.0f, ny = 0.0f;
    // Coinciding neighbours give a zero tangent; the normal stays 0, so both edge points fall on
    // the position. Tangent (3, 4) with width 10 gives the offset (4, -3).
    if (length > 0.0f) {
      nx = tangents_[k].y / length;
      ny = -tangents_[k].x / length;
    }
    strip[2 * k] = Point{positions[k].x - nx * half, positions[k].y - ny * half, 0, 0};
    strip[2 * k + 1] = Point{positions[k].x + nx * half, positions[k].y + ny * half, 0, 0};
  }
}

void PeLightTail::Update() {
  if (std::shared_ptr<Entity> t = target.lock()) {
    if (t->alive) {
      last = Point{t->x, t->y, t->drawX, t->drawY};
      Record(last);
    } else {
      target.reset();
      detached = 1;
    }
    if (endTest && endTest(target)) Detach();
  }
  if (target.expired() && !positions.empty()) Record(last);
  if (detached) {
    // A tail of 10 points counts down over ten detached updates and is removed in the eleventh.
    if (fadeCountdown < 1) {
      Remove();
    } else {
      --fadeCountdown;
    }
  }
  triangles.Swap();
  triangles.current.clear();
  if (positions.empty()) return;  // never saw its target: nothing to draw
  const int twoN = 2 * pointCount;
  for (int i = 0; i < triangleCount; ++i) {
    // Triangle 0 lies at the newest end. With 10 points and the default factors, alpha runs from
    // 31 down to 4 at i = 17. Keep multiplier / divisor within 0..1, since the mask below keeps
    // only eight bits.
    const float share = static_cast<float>(twoN - i) / static_cast<float>(twoN);
    const int alpha =
        static_cast<int>(std::floor(share * 255.0f * alphaMultiplier / alphaDivisor));
    const uint32_t color = (static_cast<uint32_t>(alpha & 0xFF) << 24) |
                           (static_cast<uint32_t>(blue) << 16) |
                           (static_cast<uint32_t>(green) << 8) | red;
    for (int k = 0; k < 3; ++k) {
      const Point& p = strip[size_t(i + k)];
      // Vertices are relative to the tail's own position, which never moves.
      triangles.current.push_back(ColorVertex{p.x - x, p.y - y, color});
    }
  }
}

void PeLightTail::Interpolate(float t) {
  triangles.InterpolateInto(triangleVertices, t);
  Entity::Interpolate(t);
}
