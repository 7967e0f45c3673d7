// Point lists and the thick polylines drawn from them, for the drawn hazards of the bosses' fights
// (rings and waves of jittered points rebuilt every frame). The point and vertex lists are the
// entity's own members, refilled in place: after the first frames they keep their storage and a
// frame allocates nothing.
//
// Units: map pixels relative to the entity's draw position; angles in radians. Randomness: the
// plug-in's rand() (win32::CrtRand), drawn in the order each function states.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "entity/framework/color_vertex.h"

class Entity;

struct ShapePoint {
  float x = 0.0f;
  float y = 0.0f;
};

// A jittered circle of radius r: `points` is emptied; n = integer part of 2r; for i = 0 .. n
// (n + 1 points, the last at the angle of the first) t = i * 2pi / n and r' = r + sin t +
// ((rand() % 100) / 100 - 0.5) * 16 (one draw per point, in order); the point is
// (cos t * r', sin t * r'). Nothing for n below 1.
void BuildJitteredRing(std::vector<ShapePoint>& points, float r);

// A jagged line of n segments from `start` to `end`: `points` is emptied; the first point is
// `start`; for i = 1 .. n - 1 the point start + i * (end - start) / n is moved by
// ((rand() % 100) / 100 - 0.5) across x, then by that of a second draw times 16 across y; the last
// point is `end` (n + 1 points). Just the two ends for n below 2.
void BuildJaggedLine(std::vector<ShapePoint>& points, ShapePoint start, ShapePoint end, int n);

// Thick lines (Entity::AddThickLine, two triangles each) of width `width` between neighbouring
// points, both ends in `color`, and from the last point back to the first when `closed`; written
// from index 0 of `vertices`, which is then cut to what was written (its storage kept). With fewer
// than two points nothing changes and 0 is returned; otherwise the count of vertices written.
int DrawThickPolyline(Entity& self, std::vector<ColorVertex>& vertices,
                      const std::vector<ShapePoint>& points, bool closed, uint32_t color,
                      float width);
