/*
 * Pushes a body out of solid tiles and slopes and records which sides are blocked and which water,
 * hazards and currents it touches. A pass walks the cells around the box row by row, settles each
 * cell's class for this body, then runs the matching test; pushes apply at once, so later cells
 * see the moved body. Passes raise blocked sides, slope contacts and touch flags but do not lower
 * them, so old values stay unless the caller clears them. For entities the state is copied into a
 * CollisionBody, run through the same pass and copied back, with the hooks syncing both around
 * entity calls. LimitPushByTiles is a separate query that changes nothing.
 */
#include "engine/world/tile_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

namespace {

constexpr float kCell = static_cast<float>(kTileSize);

// Cell coordinate of a map-pixel value, cut toward zero; values far outside any grid are clamped
// so that the conversion stays defined.
int64_t TileCutToward0(float pixels) {
  // Both -5 and 5 land in cell 0, and -20 gives -1 where TileFloor gives -2. TilePassRun can live
  // with this because it widens its range by a cell and drops negative cells.
  const float v = pixels / kCell;
  constexpr float kLimit = 1.0e9f;
  if (v >= kLimit) return static_cast<int64_t>(kLimit);
  if (v <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

// A box at no finite place, or an inverted one (extents summing below 0, which overlaps
// nothing), meets no tile.
bool CollisionBodyIsUsable(const CollisionBody& b) {
  // The extents are distances from (x, y) outward, so a single one may be negative as long as each
  // pair sums to 0 or more. Ruling out NaN here also keeps the float to integer conversions
  // defined.
  return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.left) &&
         std::isfinite(b.right) && std::isfinite(b.top) && std::isfinite(b.bottom) &&
         b.left + b.right >= 0 && b.top + b.bottom >= 0;
}

// The passes differ in the height band of walls, the width test of floors and ceilings, the water
// area and the slope contacts, which only Large sets.
enum class TilePass { Large, Small };

// The cell being collided, its neighbours and where it lies.
struct TileCellContext {
  int64_t column, row;
  float cx, cy;
  // This is also the value reported in blockerKind, so a group block that is solid for the body
  // shows up there as 2.
  int a;                         // attribute after water remapping and the group stage
  int left, right, above, below; // neighbour attributes after water remapping
  // Right and left include the centre column, floor and ceiling the centre row, so a cell under
  // the box centre can act on all four sides.
  bool rightWallSide, leftWallSide, floorSide, ceilingSide;  // against the centre cell
};

// Only speed into the wall is cancelled; a body already moving away keeps it. A body that solids
// do not push keeps position and speed, yet the callers still mark the side as blocked.
void TilePushX(CollisionBody& b, float v, int side) {
  if (!b.pushedBySolids) return;
  b.x = v;
  if ((side == kSideRight && b.vx > 0) || (side == kSideLeft && b.vx < 0)) b.vx = 0;
}

void TilePushY(CollisionBody& b, float v, int side) {
  if (!b.pushedBySolids) return;
  b.y = v;
  if ((side == kSideDown && b.vy > 0) || (side == kSideUp && b.vy < 0)) b.vy = 0;
}

void TileBlock(CollisionBody& b, int side, int attribute) {
  b.blocked[side] = 1;
  b.blockerKind[side] = attribute;
}

// Box against a closed area [x0, x1] x [y0, y1].
bool TileOverlapsClosed(const CollisionBody& b, float x0, float y0, float x1, float y1) {
  return b.LeftEdge() <= x1 && b.RightEdge() >= x0 && b.TopEdge() <= y1 && b.BottomEdge() >= y0;
}

// Box against an open area (x0, x1) x (y0, y1): touching edges do not count.
bool TileOverlapsOpen(const CollisionBody& b, float x0, float y0, float x1, float y1) {
  return b.LeftEdge() < x1 && b.RightEdge() > x0 && b.TopEdge() < y1 && b.BottomEdge() > y0;
}

// A wall acts only while the box edge is in the near half of the cell, at most 8 pixels deep. With
// the cell at 32 and right = 6, a box at x = 28 has its edge at 34 and is set to x = 26. Touching
// edges count, so a body resting against a wall stays blocked. The left test runs after the right
// one and sees the box already pushed.
void TileSideWalls(CollisionBody& b, const TileCellContext& c, float verticalTop, float verticalBottom) {
  // Right wall: the cell lies to the right of the box.
  if (c.rightWallSide && !IsLeftNeighbourWallException(c.left)) {
    if (b.TopEdge() <= verticalBottom && b.BottomEdge() >= verticalTop && c.cx <= b.RightEdge() &&
        b.RightEdge() <= c.cx + 8) {
      TilePushX(b, c.cx - b.right, kSideRight);
      TileBlock(b, kSideRight, c.a);
    }
  }
  // Left wall: the cell lies to the left of the box.
  if (c.leftWallSide && !IsRightNeighbourWallException(c.right)) {
    if (b.TopEdge() <= verticalBottom && b.BottomEdge() >= verticalTop &&
        c.cx + 8 <= b.LeftEdge() && b.LeftEdge() <= c.cx + kCell) {
      TilePushX(b, c.cx + kCell + b.left, kSideLeft);
      TileBlock(b, kSideLeft, c.a);
    }
  }
}

void TileSolidLarge(CollisionBody& b, const TileCellContext& c) {
  // The band leaves out the top and bottom 4 pixels, so a box that has sunk 3 pixels into a floor
  // is lifted by the floor test and not thrown sideways by the same cell.
  TileSideWalls(b, c, c.cy + 4, c.cy + 12);
  // The box must reach 3 pixels into the cell's width to stand on it: for a cell at 32, the right
  // edge at 35 or more and the left edge at 45 or less. Deeper than 8 pixels it is no longer
  // treated as standing.
  if (c.floorSide && b.LeftEdge() <= c.cx + 13 && b.RightEdge() >= c.cx + 3 &&
      c.cy <= b.BottomEdge() && b.BottomEdge() <= c.cy + 8) {
    TilePushY(b, c.cy - b.bottom, kSideDown);
    TileBlock(b, kSideDown, c.a);
  }
  if (c.ceilingSide && b.LeftEdge() <= c.cx + 13 && b.RightEdge() >= c.cx + 3 &&
      c.cy + 8 <= b.TopEdge() && b.TopEdge() <= c.cy + kCell) {
    TilePushY(b, c.cy + kCell + b.top, kSideUp);
    TileBlock(b, kSideUp, c.a);
  }
}

// One half [h0, h1] of a cell for the small-box floor and ceiling: hit when the box overlaps it
// horizontally, or, next to a slope that meets it, when the position x lies in it.
bool TileHalfHit(const CollisionBody& b, float h0, float h1, bool xTest) {
  // TileSlope follows x alone, so beside a slope the block must also wait for x; otherwise a
  // corner of the box would catch on the block while x is still on the slope.
  if (xTest) return b.x >= h0 && b.x <= h1;
  return b.LeftEdge() <= h1 && b.RightEdge() >= h0;
}

void TileSolidSmall(CollisionBody& b, const TileCellContext& c) {
  TileSideWalls(b, c, c.cy, c.cy + kCell);
  // A face covered by a solid block, slope or breakable cell cannot be stood on, which keeps a
  // small box from snapping to seams inside a wall. Bodies that treat water as solid skip this
  // check.
  if (c.floorSide && (b.waterIsSolid || IsTileOpen(c.above))) {
    // Both halves are judged before any push. If both hit, the second repeats the same vertical
    // result.
    const bool halves[2] = {TileHalfHit(b, c.cx, c.cx + 8, IsFloorLeftHalfSlope(c.left)),
                            TileHalfHit(b, c.cx + 8, c.cx + kCell, IsFloorRightHalfSlope(c.right))};
    for (int h = 0; h < 2; ++h) {
      if (!halves[h]) continue;
      if (c.cy <= b.BottomEdge() && b.BottomEdge() <= c.cy + 8) {
        TilePushY(b, c.cy - b.bottom, kSideDown);
        TileBlock(b, kSideDown, c.a);
      }
    }
  }
  if (c.ceilingSide && (b.waterIsSolid || IsTileOpen(c.below))) {
    const bool halves[2] = {
        TileHalfHit(b, c.cx, c.cx + 8, IsCeilingLeftHalfSlope(c.left)),
        TileHalfHit(b, c.cx + 8, c.cx + kCell, IsCeilingRightHalfSlope(c.right))};
    for (int h = 0; h < 2; ++h) {
      if (!halves[h]) continue;
      if (c.cy + 8 <= b.TopEdge() && b.TopEdge() <= c.cy + kCell) {
        TilePushY(b, c.cy + kCell + b.top, kSideUp);
        TileBlock(b, kSideUp, c.a);
      }
    }
  }
}

// Slopes act on the single point x, not on the width of the box, and x on a border between two
// cells belongs to both.
void TileSlope(CollisionBody& b, const TileCellContext& c, int slope, TilePass pass) {
  if (b.x < c.cx || b.x > c.cx + kCell) return;
  // In the large pass slope 13 gives up its right border, so at x = cx + 16 only the next cell
  // decides.
  if (pass == TilePass::Large && slope == 13 && !(b.x < c.cx + kCell)) return;
  const SlopeShape& shape = GetSlopeShape(slope);
  const float s = SlopeSurfaceY(slope, c.cx, c.cy, b.x);
  if (!shape.floor) {
    // No depth limit applies: any box whose top is above the surface and whose bottom reaches the
    // cell top is pushed down until its top meets the surface.
    if (s >= b.TopEdge() && b.BottomEdge() >= c.cy) {
      TilePushY(b, s + b.top, kSideUp);
      TileBlock(b, kSideUp, c.a);
    }
    return;
  }
  // The near flag depends on the cell top, not on the surface: it is set from 1 pixel above the
  // cell to 8 pixels into it, even when the slope itself is not touched.
  if (pass == TilePass::Large && b.LeftEdge() <= c.cx + kCell && b.RightEdge() >= c.cx &&
      c.cy - 1 <= b.BottomEdge() && b.BottomEdge() <= c.cy + 8) {
    // Ceilings have returned by now and every floor shape has non-zero contact numbers, so
    // subtracting 1 cannot go below index 0. Slopes falling to the right use entries 0 and 1,
    // rising ones 2 and 3.
    b.slopeContact[shape.nearContact - 1] = 1;
  }
  // With slope 7 in the cell at (16, 32) and x = 24 the surface is at 36; a box with bottom = 10
  // and y = 30 reaches 40 and is lifted to y = 26.
  if (b.BottomEdge() >= s && b.TopEdge() <= c.cy + kCell) {
    TilePushY(b, s - b.bottom, kSideDown);
    TileBlock(b, kSideDown, c.a);
    if (pass == TilePass::Large) b.slopeContact[shape.contact - 1] = 1;
  }
}

// Large boxes normally need to reach a strip 8 to 13 pixels below the cell top, so dipping into
// the upper half of a surface cell does not count as being in water. Small boxes use nearly the
// whole cell, and their touching edges do not count.
void TileWater(CollisionBody& b, const TileCellContext& c, TilePass pass) {
  bool in;
  if (pass == TilePass::Large) {
    in = b.fullCellWater ? TileOverlapsClosed(b, c.cx, c.cy, c.cx + kCell, c.cy + kCell)
                         : TileOverlapsClosed(b, c.cx + 3, c.cy + 8, c.cx + 13, c.cy + 13);
  } else {
    in = b.fullCellWater ? TileOverlapsOpen(b, c.cx, c.cy, c.cx + kCell, c.cy + kCell)
                         : TileOverlapsOpen(b, c.cx + 1, c.cy + 1, c.cx + 15, c.cy + 15);
  }
  if (in) b.inWater = 1;
}

bool TileTouchesHazard(const CollisionBody& b, const TileCellContext& c) {
  return TileOverlapsOpen(b, c.cx + 4, c.cy + 4, c.cx + 12, c.cy + 12);
}

void TileHazard(CollisionBody& b, const TileCellContext& c, int damage, TileCollisionHooks& hooks) {
  if (!TileTouchesHazard(b, c)) return;
  // The touch is recorded even when the body is immune or still cooling down; only the damage
  // depends on those.
  b.hazardTouch = 1;
  if (!b.hazardImmune && b.hurtCooldown <= 0) HurtBodyByTile(b, damage, hooks);
}

void TileDeadlyWater(CollisionBody& b, const TileCellContext& c, TileCollisionHooks& hooks) {
  if (!TileTouchesHazard(b, c)) return;
  b.tileFlag = 1;
  b.inWater = 1;
  b.hazardTouch = 1;
  if (!b.hazardImmune && b.hurtCooldown <= 0) HurtBodyByTile(b, b.deadlyTileDamage, hooks);
}

void TileCurrent(CollisionBody& b, const TileCellContext& c, int direction) {
  if (!TileOverlapsClosed(b, c.cx + 2, c.cy + 2, c.cx + 14, c.cy + 14)) return;
  b.inCurrent = 1;
  // When the box touches several currents, the last cell visited wins, that is the lowest row and
  // in it the rightmost column.
  b.currentDirection = direction;
}

// Keeps a body that has just walked off an edge grounded for a few passes: with groundGraceSteps =
// 3, three falling passes still report the ground. Standing refills the counter, and any pass off
// the ground without downward speed, such as a jump, ends it. The caller must clear the down side
// between passes, or the value set here would count as real ground and refill the counter.
void TileGroundGrace(CollisionBody& b) {
  if (b.blocked[kSideDown]) {
    b.groundGraceCounter = b.groundGraceSteps;
    return;
  }
  if (b.vy <= 0) b.groundGraceCounter = 0;
  if (b.groundGraceCounter > 0) {
    --b.groundGraceCounter;
    b.blocked[kSideDown] = 1;
  }
}

void TilePassRun(CollisionBody& b, TileMapLinks& map, TileCollisionHooks& hooks, TilePass pass) {
  if (!b.collidesWithTiles || !CollisionBodyIsUsable(b)) return;
  // Only the small pass resets the blocker kinds; after a large pass a side that was not hit keeps
  // its earlier value.
  if (pass == TilePass::Small) {
    for (int& k : b.blockerKind) k = 0;
  }
  const TileGridView& view = map.view;
  // Cells outside the grid are attribute 0, which does nothing: visit only the grid's part of
  // the range (this also skips the negative rows and columns).
  const int64_t c0 = std::max<int64_t>(TileCutToward0(b.x - b.left) - 1, 0);
  // The extra cell on each side covers boxes that just touch a border. The range is fixed before
  // any push: a right edge at 40 is in column 2, so columns up to 3 are visited. An empty grid
  // gives -1 and the loops do not run.
  const int64_t c1 = std::min<int64_t>(TileCutToward0(b.x + b.right) + 1, view.gridWidth - 1);
  const int64_t r0 = std::max<int64_t>(TileCutToward0(b.y - b.top) - 1, 0);
  const int64_t r1 = std::min<int64_t>(TileCutToward0(b.y + b.bottom) + 1, view.Height() - 1);
  // Taken from the middle of the box, which need not be x: x = 20, left = 4 and right = 12 give
  // 24, column 1. It stays fixed during the pass, so a push cannot change which side of the body a
  // cell is on.
  const int64_t centreColumn = TileCutToward0(b.x + (b.right - b.left) / 2);
  const int64_t centreRow = TileCutToward0(b.y + (b.bottom - b.top) / 2);
  // At most one tile breaks per pass.
  bool broke = false;

  for (int64_t r = r0; r <= r1; ++r) {
    for (int64_t col = c0; col <= c1; ++col) {
      TileCellContext c;
      c.column = col;
      c.row = r;
      c.cx = static_cast<float>(col * kTileSize);
      c.cy = static_cast<float>(r * kTileSize);
      c.a = view.AttributeAt(col, r);
      c.left = view.AttributeAt(col - 1, r);
      c.right = view.AttributeAt(col + 1, r);
      c.above = pass == TilePass::Small ? view.AttributeAt(col, r - 1) : 0;
      c.below = pass == TilePass::Small ? view.AttributeAt(col, r + 1) : 0;
      // Must come before the class lookup and cover the neighbours too, so that water beside or
      // above a block is judged as wall as well.
      if (b.waterIsSolid) {
        c.a = RemapSolidWater(c.a);
        c.left = RemapSolidWater(c.left);
        c.right = RemapSolidWater(c.right);
        c.above = RemapSolidWater(c.above);
        c.below = RemapSolidWater(c.below);
      }
      if (c.a == 0) continue;
      c.rightWallSide = col >= centreColumn;
      c.leftWallSide = col <= centreColumn;
      c.floorSide = r >= centreRow;
      c.ceilingSide = r <= centreRow;

      // First stage: the entity's group decides the group blocks; breakable cells break.
      TileClass cls = GetTileClass(c.a);
      if (cls.kind == TileKind::GroupSolid) {
        // The range check comes first because shifting by a negative or too large group would be
        // undefined. The table uses bits 0..3 only, so groups 4..7 find no group block solid.
        const bool solid = b.group >= 0 && b.group < 8 && ((cls.solidGroups >> b.group) & 1) != 0;
        if (solid) {
          c.a = 2;
          cls = GetTileClass(2);
        } else {
          // For example 31 is water for every group but 0, while 15 is nothing at all for groups 1
          // and 3.
          cls = TileClass{cls.waterOtherwise ? TileKind::Water : TileKind::Nothing};
        }
      } else if (cls.kind == TileKind::Breakable && !broke) {
        // The class in hand stays Breakable after a break, so this cell still blocks the body for
        // the rest of the pass.
        broke = BreakBodyTile(b, static_cast<int>(col), static_cast<int>(r), map, hooks);
      }

      // Second stage: the class.
      switch (cls.kind) {
        case TileKind::Solid:
        case TileKind::Breakable:
          if (pass == TilePass::Large) {
            TileSolidLarge(b, c);
          } else {
            TileSolidSmall(b, c);
          }
          break;
        case TileKind::Slope:
          TileSlope(b, c, cls.param, pass);
          break;
        case TileKind::WaterSlope:
          // Water is tested before the slope moves the box, so it is judged at the position where
          // the body entered the cell.
          TileWater(b, c, pass);
          TileSlope(b, c, cls.param, pass);
          break;
        case TileKind::Water:
          TileWater(b, c, pass);
          break;
        case TileKind::Hazard:
          TileHazard(b, c, cls.param, hooks);
          break;
        case TileKind::HazardWater:
          TileHazard(b, c, cls.param, hooks);
          TileWater(b, c, pass);
          break;
        case TileKind::DeadlyWater:
          TileDeadlyWater(b, c, hooks);
          break;
        case TileKind::Current:
          TileCurrent(b, c, cls.param);
          break;
        case TileKind::WaterCurrent:
          TileWater(b, c, pass);
          TileCurrent(b, c, cls.param);
          break;
        case TileKind::Nothing:
        // Not reached for group blocks, which the first stage has turned into another class.
        case TileKind::GroupSolid:
          break;
      }
    }
  }
  // Runs after all cells, because it needs to know whether any of them gave ground.
  TileGroundGrace(b);
}

}  // namespace

void CollideWithTiles(CollisionBody& body, TileMapLinks& map, TileCollisionHooks& hooks) {
  TilePassRun(body, map, hooks, TilePass::Large);
}

void CollideSmallWithTiles(CollisionBody& body, TileMapLinks& map, TileCollisionHooks& hooks) {
  TilePassRun(body, map, hooks, TilePass::Small);
}

void CollideBodyWithTiles(CollisionBody& body, TileMapLinks& map, TileCollisionHooks& hooks) {
  // Either measure is enough: a box 4 wide and 30 high takes the small pass.
  if (body.left + body.right <= 4 || body.top + body.bottom <= 4) {
    CollideSmallWithTiles(body, map, hooks);
  } else {
    CollideWithTiles(body, map, hooks);
  }
}

// Does not look at immunity or cooldown; the tile tests check those before calling.
void HurtBodyByTile(CollisionBody& body, int damage, TileCollisionHooks& hooks) {
  const float angle = body.direction == 0 ? 315.0f : 225.0f;
  const TileCollisionHooks::Damage d = hooks.TakeTileDamage(body, damage, angle);
  // Set after the hook returns, since the entity hook reloads the whole body and would overwrite
  // an earlier value.
  if (d.dealt > 0) body.hurtCooldown = kTileHurtCooldown;
  // The number shown is the damage asked for, not the amount dealt.
  if (d.taken && body.group != 1) hooks.ShowDamageNumber(body, damage, body.x, body.y - 16);
}

// Does not check that the cell is breakable; TilePassRun calls it only for such cells, and other
// callers must see to that themselves. All checks come before the first write, so a false result
// leaves grid, change list and body as they were.
bool BreakBodyTile(CollisionBody& body, int column, int row, TileMapLinks& map,
                   TileCollisionHooks& hooks) {
  if (!body.breaksTiles || map.tiles == nullptr || map.changed == nullptr) return false;
  if (!map.view.Contains(column, row)) return false;
  const float cx = static_cast<float>(column) * kCell;
  const float cy = static_cast<float>(row) * kCell;
  if (!TileOverlapsOpen(body, cx, cy, cx + kCell, cy + kCell)) return false;
  const size_t i = static_cast<size_t>(row) * static_cast<size_t>(map.view.gridWidth) +
                   static_cast<size_t>(column);
  if (i >= map.view.tileCount) return false;
  const int32_t t = map.tiles[i];
  if (t <= 0) return false;  // nothing lies before the first tile of the set
  // Row in the upper 16 bits, column in the lower: row 2, column 5 gives 131077. Keys are distinct
  // as long as both stay below 65536.
  const int32_t key = static_cast<int32_t>((static_cast<uint32_t>(row) << 16) |
                                           (static_cast<uint32_t>(column) & 0xFFFFu));
  map.changed->emplace(key, t - 1);  // an entry already there keeps its value
  map.tiles[i] = t - 1;
  // Uses up the body's hits before the hook runs, so that the entity already has the final count
  // when it is told.
  body.hitsMade = body.hitLimit;
  hooks.OnTileBroken(body);
  return true;
}

// Gives the same answer as the first stage of TilePassRun and must be kept in step with it. Slopes
// do not count, so they never stop a push in LimitPushByTiles.
bool IsSolidBlockFor(const CollisionBody& body, int attribute) {
  const int a = body.waterIsSolid ? RemapSolidWater(attribute) : attribute;
  const TileClass& cls = GetTileClass(a);
  switch (cls.kind) {
    case TileKind::Solid:
    case TileKind::Breakable:
      return true;
    case TileKind::GroupSolid:
      return body.group >= 0 && body.group < 8 && ((cls.solidGroups >> body.group) & 1) != 0;
    default:
      return false;
  }
}

namespace {

// Cell of a map-pixel value, rounded down; clamped as TileCutToward0.
int64_t TileFloor(float pixels) {
  const float v = std::floor(pixels / kCell);
  constexpr float kLimit = 1.0e9f;
  if (v >= kLimit) return static_cast<int64_t>(kLimit);
  if (v <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

// Cells [first, last] that the open span (from, to) overlaps, cut to [0, limit - 1].
bool TileSpan(float from, float to, int64_t limit, int64_t& first, int64_t& last) {
  first = std::max<int64_t>(TileFloor(from), 0);
  // An end exactly on a border does not enter the next cell: from 20 to 48 gives cells 1 and 2,
  // not 3.
  last = std::min<int64_t>(TileFloor(to) - (to == std::floor(to / kCell) * kCell ? 1 : 0),
                           limit - 1);
  return first <= last;
}

}  // namespace

constexpr float kPushAcrossMargin = 4.0f;

// Returns the target, or the nearest coordinate before it at which the leading edge meets a solid
// block. With x = 20, right = 6 and target 40 the edge sweeps from 26 to 46; a block in column 2
// stops it at 32, so the result is 26.
float LimitPushByTiles(const CollisionBody& b, const TileGridView& v, bool horizontal,
                       float target) {
  if (!CollisionBodyIsUsable(b) || !std::isfinite(target) || v.tiles == nullptr ||
      v.gridWidth <= 0) {
    return target;
  }
  const float from = horizontal ? b.x : b.y;
  if (target == from) return target;
  const bool forward = target > from;
  const float lead0 = horizontal ? (forward ? b.RightEdge() : b.LeftEdge())
                                 : (forward ? b.BottomEdge() : b.TopEdge());
  const float lead1 = lead0 + (target - from);
  const int64_t lines = horizontal ? v.gridWidth : v.Height();
  const int64_t across = horizontal ? v.Height() : v.gridWidth;
  // Across the push a cell counts only where the box reaches more than kPushAcrossMargin into it,
  // as the tiles' own wall test needs the box in a cell's middle band: a body standing on the
  // floor sits a fraction of a pixel in it (its fall of this frame, before the tile pass lifts
  // it), and that floor must not stop a sideways push.
  int64_t k0, k1;
  // A box from 10 to 34 is tested from 14 to 30, so rows 0 and 1 count and row 2, entered by 2
  // pixels, does not.
  const float across0 = (horizontal ? b.TopEdge() : b.LeftEdge()) + kPushAcrossMargin;
  const float across1 = (horizontal ? b.BottomEdge() : b.RightEdge()) - kPushAcrossMargin;
  if (!TileSpan(across0, across1, across, k0, k1)) return target;
  auto lineIsSolid = [&](int64_t line) {
    for (int64_t k = k0; k <= k1; ++k) {
      const int a = horizontal ? v.AttributeAt(line, k) : v.AttributeAt(k, line);
      if (IsSolidBlockFor(b, a)) return true;
    }
    return false;
  };
  // The lines the leading edge sweeps over, nearest first.
  int64_t l0, l1;
  if (forward) {
    if (!TileSpan(lead0, lead1, lines, l0, l1)) return target;
    for (int64_t l = l0; l <= l1; ++l) {
      if (!lineIsSolid(l)) continue;
      // If the edge is already inside the block, the maximum keeps it where it is: the push comes
      // to nothing but never turns backwards.
      const float stop = std::max(lead0, static_cast<float>(l) * kCell);
      return from + (stop - lead0);
    }
  } else {
    if (!TileSpan(lead1, lead0, lines, l0, l1)) return target;
    for (int64_t l = l1; l >= l0; --l) {
      if (!lineIsSolid(l)) continue;
      // Going back, the face that is met is the block's far edge, hence l + 1.
      const float stop = std::min(lead0, static_cast<float>(l + 1) * kCell);
      return from + (stop - lead0);
    }
  }
  return target;
}

// --- Entities ---------------------------------------------------------------------------------

void LoadCollisionBody(const Entity& e, CollisionBody& b) {
  const EntityCollision& c = e.collision;
  b.x = e.x, b.y = e.y, b.vx = e.vx, b.vy = e.vy;
  b.direction = e.direction;
  b.group = e.group;
  b.left = c.boxLeft, b.top = c.boxTop, b.right = c.boxRight, b.bottom = c.boxBottom;
  b.collidesWithTiles = c.collidesWithTiles != 0;
  b.pushedBySolids = c.blockedBySolids != 0;
  b.breaksTiles = c.breaksTiles != 0;
  b.waterIsSolid = c.altTileAttributes != 0;
  b.fullCellWater = c.wholeTileWater != 0;
  b.hazardImmune = e.hazardProof != 0;
  b.hurtCooldown = e.hazardImmunityTimer;
  b.deadlyTileDamage = c.deadlyTileDamage;
  b.groundGraceCounter = e.groundGraceLeft;
  b.groundGraceSteps = e.groundGraceFrames;
  b.hitsMade = e.hitCount;
  b.hitLimit = e.maxHits;
  b.attackArmed = e.attackArmed != 0;
  b.blocked[kSideLeft] = c.blockedLeft;
  b.blocked[kSideUp] = c.blockedTop;
  b.blocked[kSideRight] = c.blockedRight;
  b.blocked[kSideDown] = c.blockedBottom;
  b.blockerKind[kSideLeft] = c.blockerLeft;
  b.blockerKind[kSideUp] = c.blockerTop;
  b.blockerKind[kSideRight] = c.blockerRight;
  b.blockerKind[kSideDown] = c.groundKind;
  for (int i = 0; i < 4; ++i) b.slopeContact[i] = c.slope[i];
  b.hazardTouch = c.onDamagingTile;
  b.inWater = c.inWater;
  b.inCurrent = c.inCurrent;
  b.currentDirection = c.currentDirection;
  b.tileFlag = c.inHazardLiquid;
}

void StoreCollisionBody(const CollisionBody& b, Entity& e) {
  EntityCollision& c = e.collision;
  e.x = b.x, e.y = b.y, e.vx = b.vx, e.vy = b.vy;
  e.hazardImmunityTimer = b.hurtCooldown;
  e.groundGraceLeft = b.groundGraceCounter;
  e.hitCount = b.hitsMade;
  c.blockedLeft = b.blocked[kSideLeft];
  c.blockedTop = b.blocked[kSideUp];
  c.blockedRight = b.blocked[kSideRight];
  c.blockedBottom = b.blocked[kSideDown];
  c.blockerLeft = b.blockerKind[kSideLeft];
  c.blockerTop = b.blockerKind[kSideUp];
  c.blockerRight = b.blockerKind[kSideRight];
  c.groundKind = b.blockerKind[kSideDown];
  for (int i = 0; i < 4; ++i) c.slope[i] = b.slopeContact[i];
  c.onDamagingTile = b.hazardTouch;
  c.inWater = b.inWater;
  c.inCurrent = b.inCurrent;
  c.currentDirection = b.currentDirection;
  c.inHazardLiquid = b.tileFlag;
}

namespace {

// The entity's side of a pass: its virtual operations run on the entity itself, so the body is
// written back before each call and read again after it (a hit may knock the entity back).
class EntityTileHooks final : public TileCollisionHooks {
 public:
  explicit EntityTileHooks(Entity& e) : e_(e) {}

  // The reload means position, speed and flags may differ after the call, so the pass must not
  // rely on values it took from the body before.
  Damage TakeTileDamage(CollisionBody& b, int damage, float angle) override {
    StoreCollisionBody(b, e_);
    Damage d;
    d.taken = e_.TakeDamage(std::weak_ptr<Entity>(), damage, angle, false, 0, 2.0f, 2.0f, d.dealt);
    LoadCollisionBody(e_, b);
    return d;
  }
  void ShowDamageNumber(CollisionBody& b, int amount, float x, float y) override {
    EngineServiceTable* s = e_.services;
    // Without the service the number is dropped, and no sync is needed as no entity code runs.
    if (s == nullptr || s->DamageNumberContext == nullptr || s->AddDamageNumber == nullptr) return;
    StoreCollisionBody(b, e_);
    s->AddDamageNumber(s->DamageNumberContext, amount, x, y, 0, e_.weak_from_this());
    LoadCollisionBody(e_, b);
  }
  void OnTileBroken(CollisionBody& b) override {
    StoreCollisionBody(b, e_);
    e_.OnHit(std::weak_ptr<Entity>());
    LoadCollisionBody(e_, b);
  }

 private:
  Entity& e_;
};

// The map links of one call. The grid is written through the entity's map layer: the links hand
// it to entity code read-only.
TileMapLinks EntityTileLinks(Entity& e, const std::vector<int>* grid, const int* attributes,
                             ChangedTiles* changed, int gridWidth) {
  TileMapLinks l;
  if (grid != nullptr) {
    l.view.tiles = grid->data();
    l.view.tileCount = grid->size();
  }
  l.view.attributes = attributes;
  l.view.attributeCount =
      attributes != nullptr && e.collision.attributeCount > 0
          ? static_cast<size_t>(e.collision.attributeCount)
          : 0;
  l.view.gridWidth = gridWidth;
  // Tiles can be changed only if the grid passed in is the very one in the entity's map layer. For
  // any other grid the writable links stay null and BreakBodyTile refuses.
  if (grid != nullptr && e.mapLayer != nullptr && &e.mapLayer->tileGrid == grid) {
    l.tiles = e.mapLayer->tileGrid.data();
    l.changed = changed;
  }
  return l;
}

enum class EntityPass { Large, Small };

void RunEntityTilePass(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                       const int* attributes, ChangedTiles* changed, int gridWidth,
                       EntityPass pass) {
  // Holding the shared pointer keeps the entity alive through the hooks, which refer to it without
  // owning it.
  const std::shared_ptr<Entity> e = entity.lock();
  if (!e) return;
  CollisionBody body;
  LoadCollisionBody(*e, body);
  TileMapLinks links = EntityTileLinks(*e, grid, attributes, changed, gridWidth);
  EntityTileHooks hooks(*e);
  if (pass == EntityPass::Large) {
    CollideWithTiles(body, links, hooks);
  } else {
    CollideSmallWithTiles(body, links, hooks);
  }
  StoreCollisionBody(body, *e);
}

}  // namespace

void CollideEntityWithTileMap(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                              const int* attributes, ChangedTiles* changed, int gridWidth,
                              int /*tileSetWidth: used by the entity step, not here*/) {
  const std::shared_ptr<Entity> e = entity.lock();
  if (!e) return;
  // Solids come before tiles, so the tile pass works from the position they leave behind and has
  // the last word. The box is read only afterwards for the same reason.
  if (e->services != nullptr && e->services->EntityResContext != nullptr) {
    static_cast<EntityRes*>(e->services->EntityResContext)->CollideWithSolids(e);
  }
  const EntityCollision& c = e->collision;
  if (c.boxLeft + c.boxRight <= 4 || c.boxTop + c.boxBottom <= 4) {
    CollideSmallWithTiles(e, grid, attributes, changed, gridWidth);
  } else {
    CollideWithTiles(e, grid, attributes, changed, gridWidth);
  }
}

void CollideWithTiles(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                      const int* attributes, ChangedTiles* changed, int gridWidth) {
  RunEntityTilePass(std::move(entity), grid, attributes, changed, gridWidth, EntityPass::Large);
}

void CollideSmallWithTiles(std::weak_ptr<Entity> entity, const std::vector<int>* grid,
                           const int* attributes, ChangedTiles* changed, int gridWidth) {
  RunEntityTilePass(std::move(entity), grid, attributes, changed, gridWidth, EntityPass::Small);
}

// Hurts at once, whatever the entity's immunity or cooldown.
void HurtByTile(Entity& entity, int damage) {
  CollisionBody body;
  LoadCollisionBody(entity, body);
  EntityTileHooks hooks(entity);
  HurtBodyByTile(body, damage, hooks);
  StoreCollisionBody(body, entity);
}

bool BreakTile(Entity& entity, int column, int row, const std::vector<int>* grid,
               ChangedTiles* changed, int gridWidth) {
  CollisionBody body;
  LoadCollisionBody(entity, body);
  TileMapLinks links =
      EntityTileLinks(entity, grid, entity.collision.attributeTable, changed, gridWidth);
  EntityTileHooks hooks(entity);
  const bool broke = BreakBodyTile(body, column, row, links, hooks);
  // Stored even when nothing broke; the body then still holds the values just loaded.
  StoreCollisionBody(body, entity);
  return broke;
}
