#include "engine/world/nav_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/collision/collision_fixture.h"

namespace {

// A map whose tile grid is the fixture; the layer identities are only compared.
struct NavFixture {
  TileFixture tiles;
  NavGridSet set;
  int layer = 0;

  explicit NavFixture(TileFixture t) : tiles(std::move(t)) {}
  NavSource Source() const {
    NavSource s;
    s.mapLayer = &tiles;
    s.tileGrid = &tiles.tiles;
    s.attributes = tiles.attributes.data();
    s.attributeCount = tiles.attributes.size();
    s.tileGridWidth = tiles.width;
    s.mapWidth = tiles.width;
    s.mapHeight = tiles.height;
    return s;
  }
  const NavCell& Path(float tc, float tr, float qc, float qr) {
    return *set.FindPathCell(&layer, Source(), tc, tr, qc, qr);
  }
  bool Blocked(float x0, float y0, float x1, float y1) {
    return set.IsSightBlocked(&layer, Source(), x0, y0, x1, y1);
  }
};

bool IsNoPath(const NavCell& c) { return &c == &kNoPathCell; }

// Direction as a character: < > ^ v axis steps, q p b d the diagonals (up-left, up-right,
// down-left, down-right), 0 no path.
char DirectionChar(const NavCell& c) {
  if (IsNoPath(c)) return '0';
  const int sx = c.dirX > 0.1f ? 1 : c.dirX < -0.1f ? -1 : 0;
  const int sy = c.dirY > 0.1f ? 1 : c.dirY < -0.1f ? -1 : 0;
  const char table[3][3] = {{'q', '^', 'p'}, {'<', '?', '>'}, {'b', 'v', 'd'}};
  return table[sy + 1][sx + 1];
}

TEST(NavGrid, FieldAroundTargetMatchesExpectedGrid) {
  NavFixture f(TileFixture::FromRows({
      ".....",
      ".###.",
      ".....",
  }));
  const std::vector<std::string> distances = {"21012", "3###3", "45654"};
  const std::vector<std::string> directions = {"p><<q", "^000^", "q<<>p"};
  for (int r = 0; r < 3; ++r) {
    std::string gotDistance, gotDirection;
    for (int c = 0; c < 5; ++c) {
      const NavCell& cell = f.Path(2, 0, static_cast<float>(c), static_cast<float>(r));
      gotDistance += IsNoPath(cell) ? '#' : static_cast<char>('0' + static_cast<int>(cell.distance));
      gotDirection += DirectionChar(cell);
    }
    EXPECT_EQ(gotDistance, distances[static_cast<size_t>(r)]) << "row " << r;
    EXPECT_EQ(gotDirection, directions[static_cast<size_t>(r)]) << "row " << r;
  }
  // Directions are unit vectors.
  const NavCell& corner = f.Path(2, 0, 0, 0);
  EXPECT_NEAR(corner.dirX, std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(corner.dirY, -std::sqrt(0.5f), 1e-6);
  // One flood serves every query toward the same target.
  EXPECT_EQ(f.set.Find(&f.layer)->CachedFieldCount(), 1u);
}

TEST(NavGrid, OpenGridTargetAndNeighbours) {
  NavFixture f(TileFixture(7, 5));
  const NavCell& target = f.Path(3, 2, 3, 2);
  EXPECT_FLOAT_EQ(target.distance, 0);
  EXPECT_FLOAT_EQ(target.dirX, -1);
  EXPECT_FLOAT_EQ(target.dirY, 0);
  const NavCell& twoRight = f.Path(3, 2, 5, 2);
  EXPECT_FLOAT_EQ(twoRight.distance, 2);
  EXPECT_FLOAT_EQ(twoRight.dirX, -1);
  EXPECT_FLOAT_EQ(twoRight.dirY, 0);
  // Query cells are truncated.
  EXPECT_EQ(&f.Path(3.9f, 2.5f, 5.7f, 2.2f), &twoRight);
}

TEST(NavGrid, NoPathAnswers) {
  struct Row {
    const char* name;
    std::vector<std::string> map;
    float tc, tr, qc, qr;
  };
  const Row rows[] = {
      {"Enclosed", {"..#..", "..#..", "..#.."}, 0, 0, 4, 1},
      {"QueryLeftOfMap", {"....."}, 0, 0, -1, 0},
      {"QueryBelowMap", {"....."}, 0, 0, 1, 1},
      {"QueryNaN", {"....."}, 0, 0, std::nanf(""), 0},
      {"TargetOutsideMap", {"....."}, 9, 0, 1, 0},
      {"TargetOnSolid", {"..#.."}, 2, 0, 1, 0},
      {"SlopeNotLeftToTheLeft", {".s.."}, 3, 0, 0, 0},
  };
  for (const Row& row : rows) {
    NavFixture f(TileFixture::FromRows(row.map));
    EXPECT_TRUE(IsNoPath(f.Path(row.tc, row.tr, row.qc, row.qr))) << row.name;
  }
  // The slope cell itself is reached from the right; without the slope the far cell is too.
  NavFixture slope(TileFixture::FromRows({".s.."}));
  EXPECT_FLOAT_EQ(slope.Path(3, 0, 1, 0).distance, 2);
  NavFixture open(TileFixture::FromRows({"...."}));
  EXPECT_FLOAT_EQ(open.Path(3, 0, 0, 0).distance, 3);
  // Attributes of 64 and more have no slope exits, whatever their low bits (68: low bits 4).
  NavFixture high(TileFixture::FromRows({".s.."}));
  high.tiles.Set(1, 0, 68);
  EXPECT_FLOAT_EQ(high.Path(3, 0, 0, 0).distance, 3);
  // The no-path record is all zeros.
  EXPECT_EQ(kNoPathCell.dirX, 0);
  EXPECT_EQ(kNoPathCell.dirY, 0);
  EXPECT_EQ(kNoPathCell.distance, 0);
}

TEST(NavGrid, NoTileGridGivesNoPathAndClearSight) {
  NavGridSet set;
  int layer = 0;
  NavSource none;
  none.mapWidth = 4;
  none.mapHeight = 4;
  EXPECT_EQ(set.FindPathCell(&layer, none, 0, 0, 1, 1), &kNoPathCell);
  EXPECT_FALSE(set.IsSightBlocked(&layer, none, 0, 0, 3, 3));
  EXPECT_EQ(set.Count(), 0u);
  // A layer with no tile placed: the grid is built from nothing and every cell is open.
  NavFixture empty(TileFixture(4, 4));
  empty.tiles.tiles.clear();
  EXPECT_FLOAT_EQ(empty.Path(0, 0, 3, 3).distance, 6);
}

TEST(NavGrid, CellsOutsideTheLayersTileGridAreEmpty) {
  // The map is 4 x 2 but the layer's tiles reach only 2 columns; row 1 is solid there.
  NavFixture f(TileFixture(2, 2));
  f.tiles.Set(0, 1, 2);
  f.tiles.Set(1, 1, 2);
  NavSource source = f.Source();
  source.mapWidth = 4;
  NavGrid grid(source);
  grid.BuildCells();
  EXPECT_EQ(grid.CellAttribute(0, 1), 2);
  EXPECT_EQ(grid.CellAttribute(1, 1), 2);
  EXPECT_EQ(grid.CellAttribute(2, 0), 0);  // not row 1's first cell
  EXPECT_EQ(grid.CellAttribute(3, 1), 0);
  // Attributes outside 0..127 and tiles outside the attribute table are empty as well.
  f.tiles.attributes[2] = 0x102;
  grid.BuildCells();
  EXPECT_EQ(grid.CellAttribute(0, 1), 0);
}

TEST(NavGrid, SightLines) {
  struct Row {
    const char* name;
    std::vector<std::string> map;
    int blockAttribute;  // written where the map has '#'
    float x0, y0, x1, y1;
    bool blocked;
  };
  const Row rows[] = {
      {"EndCellsNotTested", {"#...#"}, 2, 0, 0, 4, 0, false},
      {"MiddleCellBlocks", {"..#.."}, 2, 0, 0, 4, 0, true},
      {"ReverseDirection", {"..#.."}, 2, 4, 0, 0, 0, true},
      {"Hazard0x41DoesNotBlock", {"..#.."}, 0x41, 0, 0, 4, 0, false},
      {"FloorFractionsAreFloored", {"..#.."}, 2, 0.9f, 0.2f, 4.7f, 0.9f, true},
      {"SlopeBlocksFallingLine", {".....", ".....", "..#..", ".....", "....."}, 3, 0, 0, 4, 4,
       true},
      {"SlopeLetsRisingLinePass", {".....", ".....", "..#..", ".....", "....."}, 3, 0, 4, 4, 0,
       false},
      {"Slope7BlocksRisingLine", {".....", ".....", "..#..", ".....", "....."}, 7, 0, 4, 4, 0,
       true},
      {"SameCell", {"#"}, 2, 0, 0, 0, 0, false},
      // A diagonal passes between the corner cells at its half steps.
      {"DiagonalPassesBetweenCorners", {"..", "#."}, 2, 0, 0, 1, 1, false},
      {"DiagonalThroughCorners", {".#.", "#..", "..."}, 2, 0, 0, 2, 2, false},
      // Ends far outside the grid: only the part of the line over the grid is walked.
      {"FarStartWallBetween", {"..#.."}, 2, 8388608, 0, 0, 0, true},
      {"FarStartBelowWallBetween", {".", ".", "#", ".", "."}, 2, 0, 8388608, 0, 0, true},
      {"FarDiagonalThroughSlope", {".....", ".....", "..#..", ".....", "....."}, 3, -4194304,
       -4194304, 4, 4, true},
      {"FarEndsAcrossAnOpenRow", {"....."}, 2, -1e9f, 0, 1e9f, 0, false},
      {"FarEndsAcrossTheWall", {"..#.."}, 2, 4194304, 0, -4194304, 0, true},
      {"FarEndsPassingBesideTheGrid", {"#####"}, 2, -1e9f, 3, 1e9f, 3, false},
      {"FarEndsCrossingTheGridSteeply", {"..#..", "..#..", "..#.."}, 2, -2097150, -4194304,
       2097154, 4194304, true},
      {"EndsBeyondTheFloatRange", {"....."}, 2, -3.0e38f, 0, 3.0e38f, 0, false},
  };
  for (const Row& row : rows) {
    TileFixture t = TileFixture::FromRows(row.map);
    for (int32_t& tile : t.tiles) tile = tile == 2 ? row.blockAttribute : tile;
    NavFixture f(std::move(t));
    EXPECT_EQ(f.Blocked(row.x0, row.y0, row.x1, row.y1), row.blocked) << row.name;
  }
}

TEST(NavGrid, SightTestMakesTheGridWithAFieldTowardTheEnd) {
  NavFixture f(TileFixture(5, 5));
  EXPECT_FALSE(f.Blocked(0, 0, 4, 4));
  ASSERT_NE(f.set.Find(&f.layer), nullptr);
  EXPECT_EQ(f.set.Find(&f.layer)->CachedFieldCount(), 1u);
  EXPECT_FALSE(f.Blocked(0, 0, 3, 4));  // the grid exists now: no further field
  EXPECT_EQ(f.set.Find(&f.layer)->CachedFieldCount(), 1u);
}

// Tiles changed in place (the editor's tools): the grid keeps its cells until BuildPassability,
// which reads them again at the same size and drops the fields flooded over the old ones.
TEST(NavGrid, BuildPassabilityReadsChangedTilesAtTheSameSize) {
  NavFixture f(TileFixture(5, 3));
  EXPECT_FLOAT_EQ(f.Path(2, 0, 2, 2).distance, 2);
  for (int32_t c = 1; c <= 3; ++c) f.tiles.Set(c, 1, 2);  // a wall under the target
  EXPECT_FLOAT_EQ(f.Path(2, 0, 2, 2).distance, 2);  // the cached field
  f.set.BuildPassability();
  const NavGrid* grid = f.set.Find(&f.layer);
  EXPECT_EQ(grid->CachedFieldCount(), 0u);
  EXPECT_EQ(grid->Width(), 5);
  EXPECT_EQ(grid->Height(), 3);
  EXPECT_FLOAT_EQ(f.Path(2, 0, 2, 2).distance, 6);  // around the end of the wall
  EXPECT_TRUE(IsNoPath(f.Path(2, 0, 2, 1)));         // inside the wall
}

TEST(NavGrid, AnswersStayInPlaceUntilTrim) {
  NavFixture f(TileFixture(16, 16));
  const NavCell* first = &f.Path(0, 0, 5, 5);
  const NavCell copy = *first;
  for (int t = 1; t < 60; ++t) f.Path(static_cast<float>(t % 16), static_cast<float>(t / 16), 1, 1);
  EXPECT_EQ(&f.Path(0, 0, 5, 5), first);
  EXPECT_EQ(first->distance, copy.distance);
}

TEST(NavGrid, BudgetDropsTheCacheOnALargeMap) {
  // 128 x 128 cells: 131072 bytes per field by the estimate, so 80 fields fill the budget exactly.
  NavFixture f(TileFixture(128, 128));
  for (int t = 0; t < 80; ++t) f.Path(static_cast<float>(t), 0, 0, 0);
  NavGrid* grid = f.set.Find(&f.layer);
  ASSERT_NE(grid, nullptr);
  f.set.Trim(&f.layer);
  EXPECT_EQ(grid->CachedFieldCount(), 80u);
  f.Path(80, 0, 0, 0);
  // A broken tile shows in the paths only after the trim rebuilds the cells.
  f.tiles.Set(1, 0, 2);
  EXPECT_EQ(grid->CellAttribute(1, 0), 0);
  f.set.Trim(&f.layer);
  EXPECT_EQ(grid->CachedFieldCount(), 0u);
  EXPECT_EQ(grid->CellAttribute(1, 0), 2);
  // Clearing the manager drops the grids.
  f.set.Clear();
  EXPECT_EQ(f.set.Find(&f.layer), nullptr);
}

}  // namespace
