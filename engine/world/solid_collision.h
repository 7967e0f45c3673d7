// Collision of a moving body with solid entities (blocks, platforms, doors, large enemies) and
// water bodies. Runs before the tile pass of every collision call.
//
// The body is pushed out of each solid box it overlaps, one side at a time, with its position as
// the earlier pushes left it; it gets the blocked flag and blocker kind 2 on that side, and the
// solid as its neighbour on that side when it is pushed (so that it rides platforms). Touching a
// water body sets in water. Boxes are [x - left, x + right] x [y - top, y + bottom] in map pixels.
// Thread: game thread.
#pragma once

#include <cstdint>

#include "engine/world/tile_collision.h"

inline constexpr int kSolidEntityBlockerKind = 2;

// What the pass reads of one candidate.
struct SolidBox {
  float x = 0, y = 0;
  float left = 8, top = 8, right = 8, bottom = 8;
  bool solid = false;
  bool solidForPlayers = false;
  bool waterBody = false;
  int life = 0;
};

// Query rectangle (x, y, width, height) of the candidates: the body's box clipped to the map
// (0, 0, mapWidth x 16, mapHeight x 16). False when they do not intersect (an inverted or empty
// box, or one wholly outside the map, touches no solid).
struct SolidQueryRect {
  float x = 0, y = 0, w = 0, h = 0;
};
bool SolidQueryArea(const CollisionBody& body, int32_t mapWidth, int32_t mapHeight,
                    SolidQueryRect& out);

// One candidate against the body. Returns the sides (bit 1 << kSideLeft etc.) on which the
// candidate became the body's neighbour; the caller stores it there, replacing the previous one.
// With `tiles`, no push moves the body into a cell that is a solid block for it
// (LimitPushByTiles): where a solid and a tile both push, the tile wins. Flags, neighbours and
// speeds are set as without it. The entity pass gives players (group 1) their layer's tiles.
unsigned CollideBodyWithSolid(CollisionBody& body, const SolidBox& other,
                              const TileGridView* tiles = nullptr);
