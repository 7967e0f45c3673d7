// The sample data's large room, as its generator lays it out: 200 x 60 cells, a full back
// layer, walls and ledges on the main layer, a sparse front layer, and 500 records that each
// stand in an open cell above a wall. Run in the runnable folder.
#include <gtest/gtest.h>

#include "engine/world/map_file.h"

namespace {

TEST(LargeRoomTest, LayoutAsGenerated) {
  MapFile map;
  const MapReadResult r =
      ReadMapFile(L"./data/map/large_room.pxm", map, [](const std::wstring&) { return 8; });
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_TRUE(r.warnings.empty());
  EXPECT_EQ(map.MapName, L"LargeRoom");
  EXPECT_EQ(map.MapW, 200);
  EXPECT_EQ(map.MapH, 60);
  ASSERT_EQ(map.layers.size(), 3u);

  // back: every cell. main: the side columns (2 x 60), the floor rows 56-59 between them
  // (4 x 198), the ledge rows 11, 23, 35, 47 over columns 0-13 of every 20 less column 0
  // (4 x 139): 120 + 792 + 556. front: every third row from 0, every fifth column (20 x 40).
  const struct {
    const wchar_t* name;
    size_t tiles, records;
    int32_t gridW, gridH;
  } layers[] = {{L"back", 12000, 0, 200, 60}, {L"main", 1468, 500, 200, 60},
                {L"front", 800, 0, 196, 58}};
  for (size_t l = 0; l < 3; ++l) {
    const MapLayer& layer = map.layers[l];
    EXPECT_EQ(layer.Name, layers[l].name);
    EXPECT_EQ(layer.tileMap.size(), layers[l].tiles) << l;
    EXPECT_EQ(layer.placements.size(), layers[l].records) << l;
    EXPECT_EQ(layer.gridWidth, layers[l].gridW) << l;
    EXPECT_EQ(layer.gridHeight, layers[l].gridH) << l;
  }

  const MapLayer& main = map.layers[1];
  auto cell = [&main](int x, int y) { return main.tileGrid[size_t(y) * 200 + size_t(x)]; };
  // Wall tiles are tile-set cells (4..7, 2): index 8 x 2 + 4 + x % 4 on an 8-wide set.
  EXPECT_EQ(cell(0, 0), 20);
  EXPECT_EQ(cell(199, 30), 23);
  EXPECT_EQ(cell(13, 11), 21);
  EXPECT_EQ(cell(14, 11), 0);
  EXPECT_EQ(cell(100, 55), 0);
  EXPECT_EQ(cell(100, 56), 20);
  for (const EntityLoad& e : main.placements) {
    ASSERT_TRUE(e.x > 0 && e.x < 199 && e.y >= 0 && e.y < 59) << e.x << "," << e.y;
    EXPECT_EQ(cell(e.x, e.y), 0) << e.x << "," << e.y;
    EXPECT_NE(cell(e.x, e.y + 1), 0) << e.x << "," << e.y;
  }
  // The first and the last record, field by field: record i is type i % 7, band i % 5 (rows 10,
  // 22, 34, 46 above the ledges, 55 above the floor), column 1 + 37i mod 13 + 20 ((i / 5) mod 10).
  const EntityLoad& first = main.placements.front();
  EXPECT_EQ(first.name, L"null");
  EXPECT_EQ(first.x, 1);
  EXPECT_EQ(first.y, 10);
  EXPECT_EQ(first.eid, L"e0");
  EXPECT_EQ(first.event, L"Sign");
  EXPECT_EQ(first.arg, L"0");
  EXPECT_TRUE(first.Has(kFlagTCheck));
  EXPECT_FALSE(first.Has(kFlagLr));
  const EntityLoad& last = main.placements.back();
  EXPECT_EQ(last.name, L"BF_enemy_greencritter");
  EXPECT_EQ(last.x, 184);  // 1 + 18463 mod 13 (= 3) + 20 x 9
  EXPECT_EQ(last.y, 55);
  EXPECT_EQ(last.eid, L"e499");
  EXPECT_EQ(last.event, L"");
  EXPECT_EQ(last.arg, L"1");
  EXPECT_FALSE(last.Has(kFlagTCheck));
  EXPECT_TRUE(last.Has(kFlagLr));
}

}  // namespace
