/*
 * Builds jittered rings and jagged lines as point lists, then turns a list into thick-line
 * triangles. The builders refill the caller's list on each call with new random draws, so a shape
 * rebuilt every frame flickers. DrawThickPolyline leaves the points unchanged.
 */
#include "entity/framework/vertex_shapes.h"

#include <cmath>

#include "entity/framework/entity.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kShapeTwoPi = 6.2831853f;

// -0.5 .. 0.49 in steps of 0.01.
float ShapeJitter() { return static_cast<float>(win32::CrtRand() % 100) / 100.0f - 0.5f; }

}  // namespace

void BuildJitteredRing(std::vector<ShapePoint>& points, float r) {
  points.clear();
  const int n = static_cast<int>(2.0f * r);
  if (n < 1) return;
  for (int i = 0; i <= n; ++i) {
    // Radius 10 gives n = 20 and 21 points. The last lies at the first one's angle but has its own
    // jitter, so the ring's ends need not meet.
    const float t = static_cast<float>(i) * kShapeTwoPi / static_cast<float>(n);
    const float radius = r + std::sin(t) + ShapeJitter() * 16.0f;
    points.push_back({std::cos(t) * radius, std::sin(t) * radius});
  }
}

void BuildJaggedLine(std::vector<ShapePoint>& points, ShapePoint start, ShapePoint end, int n) {
  points.clear();
  points.push_back(start);
  for (int i = 1; i < n; ++i) {
    const float fi = static_cast<float>(i), fn = static_cast<float>(n);
    const float px = start.x + fi * (end.x - start.x) / fn + ShapeJitter();
    const float py = start.y + fi * (end.y - start.y) / fn + ShapeJitter() * 16.0f;
    points.push_back({px, py});
  }
  points.push_back(end);
}

int DrawThickPolyline(Entity& self, std::vector<ColorVertex>& vertices,
                      const std::vector<ShapePoint>& points, bool closed, uint32_t color,
                      float width) {
  if (points.size() < 2) return 0;
  size_t written = 0;
  auto segment = [&](const ShapePoint& a, const ShapePoint& b) {
    // The running count is the write position for the next line, so segments follow each other
    // without gaps.
    written += static_cast<size_t>(
        self.AddThickLine(vertices, written, a.x, a.y, color, b.x, b.y, color, width));
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) segment(points[i], points[i + 1]);
  if (closed) segment(points.back(), points.front());
  // Cuts off vertices left from an earlier, longer shape.
  vertices.resize(written);
  return static_cast<int>(written);
}
