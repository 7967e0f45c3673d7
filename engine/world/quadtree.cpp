#include "engine/world/quadtree.h"

#include <cstdio>

bool QuadRectsOverlap(const QuadRect& a, const QuadRect& b) {
  return !(a.x >= b.x + b.w || b.x >= a.x + a.w || a.y >= b.y + b.h || b.y >= a.y + a.h);
}

bool IsIndexableRect(const QuadRect& r) {
  // Written so that NaN fails every test.
  return r.w > 0 && r.h > 0 && r.x - r.x == 0 && r.y - r.y == 0 && r.w - r.w == 0 &&
         r.h - r.h == 0;
}

bool IntersectQuadRects(const QuadRect& a, const QuadRect& b, QuadRect& out) {
  if (!(a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0)) return false;
  const float left = a.x > b.x ? a.x : b.x;
  const float top = a.y > b.y ? a.y : b.y;
  const float right = (a.x + a.w) < (b.x + b.w) ? a.x + a.w : b.x + b.w;
  const float bottom = (a.y + a.h) < (b.y + b.h) ? a.y + a.h : b.y + b.h;
  if (!(right > left && bottom > top)) return false;
  out = QuadRect{left, top, right - left, bottom - top};
  return true;
}

namespace {
std::vector<QuadRect> g_debugRects;
}

void PushDebugRect(const QuadRect& rect) { g_debugRects.push_back(rect); }
std::vector<QuadRect>& DebugRects() { return g_debugRects; }

void ReportValueNotPresent() {
  std::fputs("value not present in node\n", stdout);
  std::fflush(stdout);
}

int32_t QuadrantOf(const QuadRect& node, const QuadRect& item) {
  const float mx = node.x + node.w * 0.5f;
  const float my = node.y + node.h * 0.5f;
  if (mx > item.x + item.w) {
    if (my > item.y + item.h) return 0;
    if (my <= item.y) return 2;
    return -1;
  }
  if (item.x >= mx) {
    if (my > item.y + item.h) return 1;
    if (my <= item.y) return 3;
    return -1;
  }
  return -1;
}

QuadRect ChildRect(const QuadRect& node, int quadrant) {
  const float hw = node.w * 0.5f, hh = node.h * 0.5f;
  const float x = (quadrant & 1) ? node.x + hw : node.x;
  const float y = (quadrant & 2) ? node.y + hh : node.y;
  return QuadRect{x, y, hw, hh};
}
