/*
 * Checks that the editor's terrain document, the game's tile-set cache and the editor's own reader
 * agree on one .pxa file. Cells travel from the document's key-to-attribute map through SaveFile
 * into XML text, and come back through PxaCache, LoadPxaFile and a second document. The rest
 * covers how the reader sizes its grid, falls back on bad or absent values and reports errors, and
 * how a sibling path is formed. The tests share the fixture's relative data folder, so a file has
 * to be written before the reader is called.
 */
#include "editor/assets/terrain_document.h"

#include "editor/assets/asset_files.h"

#include "engine/world/map_layer.h"
#include "files_fixture.h"
#include "platform/image/image.h"

class TerrainDocumentTest : public FilesTest {};

TEST_F(TerrainDocumentTest, RoundTripThroughEditorAndGame) {
  TerrainDocument doc;
  doc.OpenFile(L"./data/pxa/cave.webp");  // a missing terrain file is created at once
  EXPECT_EQ(doc.terrainPath, L"./data/pxa/cave.pxa");
  ASSERT_TRUE(fs::exists("data/pxa/cave.pxa"));
  EXPECT_TRUE(doc.IsSaved());

  TileMap& cells = doc.GetAttributes();
  // The low 16 bits of a key hold x and the high 16 bits hold y, so (3, 0) is key 3 and (0, 5) is
  // 5 << 16 = 327680. The saved elements follow ascending signed keys, not the order of insertion
  // here.
  cells[MakeCellKey(3, 0)] = 65;
  cells[MakeCellKey(0, 5)] = 2;
  cells[MakeCellKey(0, 0)] = 7;   // the empty tile: never written
  cells[MakeCellKey(1, 1)] = 0;   // attribute 0: never written
  cells[MakeCellKey(2, 40000)] = 9;  // a row above 32767
  doc.tileW = 8;
  doc.InterArea = true;
  EXPECT_FALSE(doc.IsSaved());
  ASSERT_TRUE(doc.SaveFile());
  EXPECT_TRUE(doc.IsSaved());

  const std::wstring text = ReadPacked(L"./data/pxa/cave.pxa");
  // The whole text is compared, so attribute order, indentation and blank lines count as part of
  // the format. TileH was never set and shows the default 16, and the float tileW prints as 8
  // without decimals.
  EXPECT_EQ(text,
            L"<TileSet TileW=\"8\" TileH=\"16\" InterArea=\"true\"/>\n"
            L"\n"  // tinyxml2's printer: a blank line after a closed top-level element
            L"<Pxa>\n"
            L"    <ID x=\"2\" y=\"40000\" pxa=\"9\"/>\n"  // its key is negative: first
            L"    <ID x=\"3\" y=\"0\" pxa=\"65\"/>\n"
            L"    <ID x=\"0\" y=\"5\" pxa=\"2\"/>\n"
            L"</Pxa>\n");

  // The game's tile-set cache: the attributes, and a grid 4 wide and 6 high without a picture
  // (the far row lies beyond the grid's bound and stays out of it).
  PxaCache cache;
  const PxaData& game = cache.Get(L"cave");
  EXPECT_EQ(game.TileW, 8);
  EXPECT_TRUE(game.InterArea);
  EXPECT_EQ(game.gridWidth, 4);
  EXPECT_EQ(game.gridHeight, 6);
  EXPECT_EQ(game.AttributeOf(3), 65);
  // A tile index is row * gridWidth + column, so column 0 of row 5 in a grid 4 wide is tile 20.
  EXPECT_EQ(game.AttributeOf(4 * 5), 2);
  EXPECT_EQ(game.AttributeOf(0), 0);
  // The three attributes are (3, 0), (0, 5) and the far row: the grid leaves that row out, but the
  // attribute map keeps it.
  EXPECT_EQ(game.attributes.size(), 3u);

  // The editor's reader gives the same record.
  PxaData editor;
  LoadPxaFile(L"cave", editor);
  EXPECT_EQ(editor.attributes, game.attributes);
  EXPECT_EQ(editor.gridWidth, 4);
  EXPECT_EQ(editor.gridHeight, 6);
  EXPECT_EQ(editor.grid, game.grid);

  // Reopened: the far row under a negative key, written back with the same y.
  TerrainDocument again;
  again.OpenFile(L"./data/pxa/cave.webp");
  // As int16_t, 40000 is -25536; shifted into the high half with x = 2 it gives 0x9C400002, which
  // is negative as an int32_t.
  const int32_t farKey = int32_t((uint32_t(int16_t(40000)) << 16) | 2);
  ASSERT_LT(farKey, 0);
  EXPECT_EQ(again.GetAttributes().at(farKey), 9);
  EXPECT_TRUE(again.IsSaved());
  EXPECT_EQ(again.tileW, 8.0f);
  ASSERT_TRUE(again.SaveFile());
  // Identical text after a second save shows that y goes out as 40000 and not as the sign-extended
  // -25536.
  EXPECT_EQ(ReadPacked(L"./data/pxa/cave.pxa"), text);
}

TEST_F(TerrainDocumentTest, PictureColumnsNumberTheGrid) {
  WritePacked(L"./data/pxa/wide.pxa", L"<TileSet TileW=\"8\" TileH=\"8\"/><Pxa><ID x=\"3\" y=\"5\" pxa=\"1\"/></Pxa>");
  image::DecodedImage picture;
  picture.width = 96;
  picture.height = 16;
  picture.pixels.assign(size_t(96) * 16 * 4, 255);
  std::vector<uint8_t> webp;
  ASSERT_TRUE(image::EncodeWebpLossless(picture, &webp));
  WriteBytes(L"./data/pxa/wide.webp", webp);
  PxaData data;
  LoadPxaFile(L"wide", data);
  // The picture's 96 / 8 = 12 columns win over the 4 that the cell at x 3 would need. The height
  // still grows to row 5, although the picture has just 16 / 8 = 2 rows.
  EXPECT_EQ(data.gridWidth, 96 / 8);
  EXPECT_EQ(data.gridHeight, 6);
  // The row stride is the picture's 12 columns, so the cell (3, 5) is tile 63; a stride of 4 would
  // number it 23.
  EXPECT_EQ(data.AttributeOf(12 * 5 + 3), 1);
}

TEST_F(TerrainDocumentTest, ReaderCases) {
  struct Case {
    const char* name;
    const wchar_t* xml;
    int32_t tileW, tileH;
    size_t cells;
    int32_t gridW, gridH;
    // An ID without x or y counts as 0 there, which is why x = 3 alone gives a grid 4 x 1. An
    // empty grid is still 1 x 1.
    const wchar_t* box;  // null: none
  } cases[] = {
      {"no ID", L"<TileSet TileW=\"32\" TileH=\"24\"/><Pxa/>", 32, 24, 0, 1, 1, nullptr},
      {"later ID of a cell wins", L"<Pxa><ID x=\"1\" pxa=\"3\"/><ID x=\"1\" pxa=\"4\"/></Pxa>", 16, 16, 1, 2, 1, nullptr},
      {"cells at x 3 and y 5", L"<Pxa><ID x=\"3\" pxa=\"1\"/><ID y=\"5\" pxa=\"1\"/></Pxa>", 16, 16, 2, 4, 6, nullptr},
      {"sizes below 1 read 16", L"<TileSet TileW=\"0\" TileH=\"-4\"/><Pxa/>", 16, 16, 0, 1, 1, nullptr},
      {"stray cell bounded", L"<Pxa><ID x=\"65535\" y=\"65535\" pxa=\"1\"/><ID x=\"3\" pxa=\"1\"/></Pxa>", 16, 16, 2, 4, 1, nullptr},
      {"no Pxa", L"<TileSet TileW=\"8\" TileH=\"8\"/>", 8, 8, 0, 1, 1, L"xml找不到Pxa元素"},
  };
  for (const Case& c : cases) {
    WritePacked(L"./data/pxa/case.pxa", c.xml);
    // A fresh capture for each case keeps a box raised by one case out of the next one's count.
    win32::MessageBoxCapture capture;
    PxaData data;
    LoadPxaFile(L"case", data);
    EXPECT_EQ(data.TileW, c.tileW) << c.name;
    EXPECT_EQ(data.TileH, c.tileH) << c.name;
    EXPECT_EQ(data.attributes.size(), c.cells) << c.name;
    EXPECT_EQ(data.gridWidth, c.gridW) << c.name;
    EXPECT_EQ(data.gridHeight, c.gridH) << c.name;
    EXPECT_EQ(data.grid.size(), size_t(c.gridW) * size_t(c.gridH)) << c.name;
    // This has to be an ASSERT, because Boxes()[0] is read next and needs an entry.
    ASSERT_EQ(capture.Count(), c.box ? 1u : 0u) << c.name;
    if (c.box) {
      EXPECT_EQ(capture.Boxes()[0].text, c.box);
      EXPECT_EQ(capture.Boxes()[0].caption, L"文件载入错误");
    }
  }
  // A missing file: 16 x 16, no cells, no message.
  win32::MessageBoxCapture capture;
  // The map and sizes start with wrong values, so the checks prove that the call overwrites them
  // even when there is no file.
  TileMap map = {{1, 1}};
  int32_t w = 3, h = 3;
  LoadPxaFile(L"nowhere", map, w, h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(capture.Count(), 0u);
}

// The last extension of the file name is replaced, or the new one appended if there is none. A dot
// in a folder name doesn't count, and a name that is nothing but a leading dot and letters counts
// as having no extension.
TEST(SiblingFilePath, ExtensionOfTheFileNameOnly) {
  struct Case { const wchar_t* picture; const wchar_t* sheet; } cases[] = {
      {L"./data/pid/abc.webp", L"./data/pid/abc.pid"},
      {L"./data/pid/abc", L"./data/pid/abc.pid"},
      {L"./data.v2/pid/abc", L"./data.v2/pid/abc.pid"},
      {L"abc.tar.webp", L"abc.tar.pid"},
      {L"./data/pid/.webp", L"./data/pid/.webp.pid"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editor_files::SiblingFilePath(c.picture, L".pid"), c.sheet) << testing::PrintToString(std::wstring(c.picture));
  }
}
