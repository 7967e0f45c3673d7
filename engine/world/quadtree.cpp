/*
 * Stores the quadtree's debug outlines and prints its failed-removal message.
 */
#include "engine/world/quadtree.h"

#include <cstdio>

namespace {
std::vector<QuadRect> g_debugRects;
}

void PushDebugRect(const QuadRect& rect) { g_debugRects.push_back(rect); }
// Pushes only append, so the list grows until emptied through this reference.
std::vector<QuadRect>& DebugRects() { return g_debugRects; }

void ReportValueNotPresent() {
  std::fputs("value not present in node\n", stdout);
  std::fflush(stdout);
}
