// Path-finding grid and sight test of one entity layer.
//
// A NavGrid copies the tile attributes of a map layer once (one byte per map cell) and answers two
// questions for entities steering toward targets: which way and how far to a target cell (a
// breadth-first distance field per target cell, cached under the target), and whether a straight
// line between two cells crosses a blocking tile. Cells are map tiles of 16 x 16 pixels; a cell
// key is (row << 16) | (column & 0xFFFF).
//
// Lifetime of answers: a NavCell pointer returned by FindPathCell points into the grid's cache or
// to kNoPathCell. It is valid only until the end of the current entity update: callers read it at
// once and never store it. The cache is dropped only by NavGridSet::Trim (run by the layer step
// after every entity of the layer has been updated) and NavGridSet::Clear (map change, reset), so
// no entity update ever sees its answer freed.
//
// The all-zero record kNoPathCell (direction (0, 0), distance 0) means "no path": the target cannot
// be reached from the query cell, the query cell lies outside the map, or the entity has no map.
// No reachable cell has it: the target itself has direction (-1, 0).
//
// Attributes are read with the bounds of tile collision: tiles outside the layer's grid, tile
// indices outside the attribute table and attributes outside 0..127 are attribute 0.
// Thread: game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "entity/framework/engine_service_table.h"

class Entity;

// A cell of a distance field, seen by entity code as its PathCell through service slot 80: dirX,
// dirY the unit step toward falling distance, distance the steps to the target (kNavUnreachable
// while the flood has not reached it; such cells are never handed out).
struct NavCell : PathCell {};
static_assert(sizeof(NavCell) == 12);

inline constexpr float kNavUnreachable = 3.4028235e38f;  // the largest float
// The answer for "no path" (see above); read-only, lives for the whole run.
extern const NavCell kNoPathCell;

// Where a grid takes its tiles from: the map layer's tile grid and the tile set's attribute table
// (`attributeCount` entries). Not owned; they must outlive the grid (the tile grid lives until the
// next map load, when the manager clears its grids; tile sets live for the whole run).
struct NavSource {
  const void* mapLayer = nullptr;
  const std::vector<int32_t>* tileGrid = nullptr;
  const int32_t* attributes = nullptr;
  size_t attributeCount = 0;
  int32_t tileGridWidth = 0;
  int32_t mapWidth = 0;   // tiles
  int32_t mapHeight = 0;  // tiles
};

class NavGrid {
 public:
  static constexpr size_t kDefaultBudget = 0xA00000;  // bytes, estimated 8 per cell per field

  explicit NavGrid(const NavSource& source);

  // Fills the cells from the tile grid.
  void BuildCells();
  // The distance field toward (tc, tr), from the cache or computed on a miss. Fields are
  // width x height cells row by row; they stay in place until Trim.
  const std::vector<NavCell>& GetDistanceField(int32_t tc, int32_t tr);
  // The flood from the target and the direction of every cell.
  void FillDistanceField(std::vector<NavCell>& field, int32_t tc, int32_t tr) const;
  // Whether the line between two cells (whole cell coordinates) crosses a blocking cell; the
  // start and end cells are not tested.
  bool IsLineBlocked(float x0, float y0, float x1, float y1) const;
  // Whether the cell blocks a line of direction (dx, dy); false outside the map.
  bool BlocksLine(int32_t column, int32_t row, float dx, float dy) const;
  // The answer toward target (tc, tr) for query cell (qc, qr) (cells, truncated): the cell of the
  // field, or kNoPathCell when the query lies outside the map or cannot reach the target.
  const NavCell* FindCell(float tc, float tr, float qc, float qr);

  // Recomputes the cells from the tile grid as it now is, keeping the grid's size, and drops the
  // cached fields (they were flooded over the old cells).
  void BuildPassability();
  // Drops every cached field and rebuilds the cells when the estimate
  // width x height x 8 x fields exceeds the budget. Returns whether it trimmed.
  bool TrimIfOverBudget();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const void* MapLayer() const { return source_.mapLayer; }
  size_t CachedFieldCount() const { return fields_.size(); }
  size_t Budget() const { return budget_; }
  uint8_t CellAttribute(int32_t column, int32_t row) const;

 private:
  // The run of half steps [first, last] of a line (see IsLineBlocked) that may test a cell inside
  // the grid; false when there is none.
  bool StepsInsideGrid(bool xMajor, float x0, float y0, float s, float m, float n, int64_t* first,
                       int64_t* last) const;

  int32_t width_;
  int32_t height_;
  float cellCount_;
  NavSource source_;
  std::vector<uint8_t> cells_;
  size_t budget_ = kDefaultBudget;
  std::unordered_map<uint32_t, std::vector<NavCell>> fields_;
};

// Attribute rules of the grid (attribute = one cell byte).
bool IsSolidAttribute(int attribute);  // never entered by the flood
// Whether the flood may leave a cell of this attribute in a direction (0 up, 1 down, 2 left,
// 3 right).
bool CanLeaveNavCell(int attribute, int direction);

// The grids of one entity manager, one per entity layer (keyed by the layer's identity).
class NavGridSet {
 public:
  NavGrid* Find(const void* entityLayer);
  // Finds the layer's grid or makes it from the source (and builds its cells).
  NavGrid& Get(const void* entityLayer, const NavSource& source);

  // Service slot 80: `FindPathCell` for an entity of `entityLayer` whose map links are `source`.
  // A source without a tile grid gives kNoPathCell.
  const NavCell* FindPathCell(const void* entityLayer, const NavSource& source, float tc, float tr,
                              float qc, float qr);
  // Service slot 81: `IsSightBlocked` between (x0, y0) and (x1, y1) (cells, floored). A source
  // without a tile grid is never blocked.
  bool IsSightBlocked(const void* entityLayer, const NavSource& source, float x0, float y0,
                      float x1, float y1);

  // Layer step: trims the layer's grid when it is over budget.
  void Trim(const void* entityLayer);
  // Tiles changed in place (the editor's tools): every grid's BuildPassability.
  void BuildPassability();
  // Map change or reset: every grid goes.
  void Clear() { grids_.clear(); }
  size_t Count() const { return grids_.size(); }

 private:
  std::unordered_map<const void*, std::unique_ptr<NavGrid>> grids_;
};

// Service slots 80 and 81 for entities: the grid of the entity's entity layer, kept by the entity
// manager named by the entity's service table (EntityResContext), made from the entity's tile
// links (tile grid, attribute table and its length, grid width) and the manager's map size.
// An entity that is gone, has no tile grid or no manager gets kNoPathCell / false. The answer of
// FindPathCell is valid until the end of the current entity update (see above).
const PathCell* FindPathCell(std::weak_ptr<Entity> entity, float targetColumn, float targetRow,
                             float queryColumn, float queryRow);
bool IsSightBlocked(std::weak_ptr<Entity> entity, float x0, float y0, float x1, float y1);
