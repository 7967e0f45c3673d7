/*
 * Checks how a tile set's attribute grid is sized, numbered and guarded against bad input. Tests
 * write files into a scratch folder, read them through a PxaCache and query PxaData by tile index.
 * An index counts row by row, so the number of columns decides which attribute a tile gets.
 */
#include "engine/world/pxa_data.h"
#include "platform/image/image.h"
#include "world_fixture.h"

#include <cstring>
#include <fstream>

class TileSetTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterScratchFolder(); }
};

TEST_F(TileSetTest, GridSpansLargestCellAndLastIdWins) {
  WritePacked(L"./data/pxa/cave.pxa",
              L"<TileSet TileW=\"16\" TileH=\"8\" InterArea=\"true\"/>"
              L"<Pxa><ID x=\"15\" y=\"7\" pxa=\"65\"/><ID x=\"2\" y=\"1\" pxa=\"3\"/>"
              L"<ID x=\"2\" y=\"1\" pxa=\"4\"/><Other x=\"30\" y=\"30\" pxa=\"1\"/></Pxa>");
  PxaCache cache;
  const PxaData& d = cache.Get(L"cave");
  // The largest x and y plus one: 15 + 1 and 7 + 1. Other is not an ID, so its 30 does not widen
  // the grid.
  EXPECT_EQ(d.gridWidth, 16);
  EXPECT_EQ(d.gridHeight, 8);
  EXPECT_EQ(d.TileH, 8);
  EXPECT_TRUE(d.InterArea);
  // Index 127 is the last cell, 18 the one listed twice, and 5 is inside but unlisted. 128 is the
  // first index past the end.
  struct Probe { int index; int attribute; } probes[] = {
      {16 * 7 + 15, 65}, {16 * 1 + 2, 4}, {5, 0}, {16 * 8, 0}, {-1, 0}, {1 << 30, 0}};
  for (const Probe& p : probes) EXPECT_EQ(d.AttributeOf(p.index), p.attribute) << p.index;
  EXPECT_EQ(&cache.Get(L"cave"), &d);
}

TEST_F(TileSetTest, PictureColumnsNumberTilesRightOfLastAttributedColumn) {
  // Attributes reach column 2 only, but the picture has 6 columns of 16 pixels.
  WritePacked(L"./data/pxa/wide.pxa", L"<TileSet TileW=\"16\" TileH=\"16\"/>"
                                      L"<Pxa><ID x=\"2\" y=\"1\" pxa=\"9\"/></Pxa>");
  image::DecodedImage picture;
  picture.width = 96;
  picture.height = 32;
  picture.pixels.assign(size_t(96) * 32 * 4, 255);
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  std::ofstream("data/pxa/wide.webp", std::ios::binary)
      .write(reinterpret_cast<const char*>(webp.data()), std::streamsize(webp.size()));
  PxaCache cache;
  const PxaData& d = cache.Get(L"wide");
  // 96 pixels at 16 per tile give 6 columns, so row 1, column 2 is index 8. Counted by the 3
  // attributed columns, 8 would fall in row 2, where nothing is listed.
  EXPECT_EQ(d.NumberingWidth(), 6);
  EXPECT_EQ(d.AttributeOf(6 * 1 + 2), 9);
  EXPECT_EQ(d.AttributeOf(6 * 0 + 4), 0);  // column 4 is a tile of its own, not row 1's
}

TEST_F(TileSetTest, BadInputIsContained) {
  // In stray the ID at 65535 is dropped without a box, leaving 4 by 1 from x 3. In nopxa the
  // absent Pxa raises a box, yet the tile size of 8 is kept.
  struct Case { const char* name; const wchar_t* xml; int tileW, gridW, gridH; size_t boxes; } cases[] = {
      {"nosize", L"<TileSet/><Pxa><ID x=\"1\" y=\"0\" pxa=\"2\"/></Pxa>", 16, 2, 1, 0},
      {"stray", L"<Pxa><ID x=\"65535\" y=\"65535\" pxa=\"2\"/><ID x=\"3\" y=\"0\" pxa=\"1\"/></Pxa>", 16, 4, 1, 0},
      {"nopxa", L"<TileSet TileW=\"8\" TileH=\"8\"/>", 8, 0, 0, 1},
  };
  for (const Case& c : cases) {
    std::wstring name(c.name, c.name + std::strlen(c.name));
    WritePacked(L"./data/pxa/" + name + L".pxa", c.xml);
    win32::MessageBoxCapture capture;
    PxaCache cache;
    const PxaData& d = cache.Get(name);
    EXPECT_EQ(d.TileW, c.tileW) << c.name;
    EXPECT_EQ(d.gridWidth, c.gridW) << c.name;
    EXPECT_EQ(d.gridHeight, c.gridH) << c.name;
    EXPECT_EQ(capture.Count(), c.boxes) << c.name;
  }
}

TEST_F(TileSetTest, MissingTileSetBoxesOnceAndStaysEmpty) {
  win32::MessageBoxCapture capture;
  PxaCache cache;
  const PxaData& d = cache.Get(L"nowhere");
  cache.Get(L"nowhere");
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].text, L"找不到地形文件./data/pxa/nowhere.pxa");
  EXPECT_EQ(capture.Boxes()[0].caption, L"载入资源错误");
  EXPECT_EQ(d.gridWidth, 0);
  EXPECT_EQ(d.AttributeOf(3), 0);
}

TEST_F(TileSetTest, DamagedFileIsReported) {
  std::ofstream("data/pxa/damaged.pxa", std::ios::binary) << "\x10\0\0\0\0\0\0\0garbage";
  win32::MessageBoxCapture capture;
  PxaCache cache;
  EXPECT_TRUE(cache.Get(L"damaged").grid.empty());
  EXPECT_EQ(capture.Count(), 1u);
}
