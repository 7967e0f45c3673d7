/*
 * Saves, loads and compares maps to pin down the packed map file. Hand-built maps go out through
 * BuildMapXml and SaveMap and come back through OpenMap or the game's ReadMapFile, while
 * ParseMapXml is fed XML text directly. The map's own equality decides whether a round trip lost
 * something. Tile grids are derived on load from the column count that the tileSetColumns callback
 * supplies, so documents that load a map get a fixed number from DocumentWithColumns. Tiles of
 * value 0 recur in several tests, because only a looping layer writes them.
 */
#include "editor/map/map_document.h"

#include <cstring>
#include <limits>

#include "engine/world/map_file.h"
#include "files_fixture.h"

namespace {

// Sets the listed flags to 1 and leaves the others at EntityLoad's default, which the golden text
// shows written as false.
EntityLoad Entity(const wchar_t* name, int x, int y, std::initializer_list<EntityLoadFlag> flags) {
  EntityLoad e;
  e.name = name;
  e.x = x;
  e.y = y;
  for (EntityLoadFlag f : flags) e.flags[f] = 1;
  return e;
}

// Serves both sides of a tile: as key it is the position in the layer, as value the cell in the
// tile set. Cell(0, 0) is 0, so a tile showing the set's first cell has the value 0.
int32_t Cell(int32_t x, int32_t y) { return MakeCellKey(x, y); }

// A main layer, a parallax layer and a looping layer holding a tile of value 0; three entities.
MyMap SampleMap() {
  MyMap map;
  map.MapName = L"洞窟 cave";
  map.MapW = 40;
  map.MapH = 20;
  MyMapLayer& main = map.layers[L"main"];
  main.PxaName = L"cave";
  main.Tiles()[Cell(2, 3)] = Cell(1, 0);
  main.Tiles()[Cell(0, 0)] = 0;
  EntityLoad door = Entity(L"door", 5, 6, {kFlagTCheck, kFlagLr});
  door.eid = L"d1";
  door.event = L"Open";
  EntityLoad walker = Entity(L"sys_walker", 1, 2, {kFlagText, kFlagSave});
  // Markup characters, which survive only if the writer escapes them and the reader undoes it.
  walker.arg = L"a&b";
  walker.arg2 = L"<2>";
  walker.arg3 = L"QUJDRA==";
  main.Entities()[0] = door;
  main.Entities()[1] = walker;
  main.Entities()[2] = Entity(L"lamp", 7, 1, {kFlagSimpAni, kFlagD1Hide});
  main.nextEntityKey = 3;
  MyMapLayer& far = map.layers[L"far"];
  far.LayerType = kParallaxLayer;
  far.Order = 50.5f;
  far.Far = 8;
  far.OffX = 1.25f;
  far.DayLight = 0.75f;
  // The largest 32-bit unsigned value, which a detour through a signed integer would spoil.
  far.Color = 4294967295u;
  far.EnableClipZone = true;
  far.ClipRight = 320;
  MyMapLayer& loop = map.layers[L"loop"];
  loop.LayerType = kLoopingLayer;
  loop.Order = -3;
  loop.LoopH = true;
  loop.LoopNeg = true;
  // 0.1 has no exact binary form, so enough digits must be written to read back the very same
  // float.
  loop.SpeedH = 0.1f;
  loop.JumpFrame = 12;
  loop.Tiles()[Cell(0, 0)] = 0;
  loop.Tiles()[Cell(4, 1)] = Cell(3, 2);
  return map;
}

MapDocument DocumentWithColumns(int32_t columns) {
  MapDocument doc;
  // Captured by value, since the callback is called after this function has returned.
  doc.tileSetColumns = [columns](const std::wstring&) { return columns; };
  return doc;
}

}  // namespace

class MapDocumentTest : public FilesTest {};

TEST_F(MapDocumentTest, RoundTripThroughEditorAndGame) {
  // The writer is given no column count: the file stores tile-set cells as column and row, not
  // grid indices.
  MapDocument writer;
  writer.loadedPath = L"./data/map/round.pxm";
  writer.editedMap = SampleMap();
  ASSERT_TRUE(writer.SaveMap());
  EXPECT_TRUE(writer.IsSaved());

  MapDocument reader = DocumentWithColumns(10);
  ASSERT_TRUE(reader.OpenMap(L"./data/map/round.pxm"));
  EXPECT_TRUE(reader.editedMap == SampleMap());
  EXPECT_TRUE(reader.IsSaved());
  const MyMapLayer& main = reader.editedMap.layers.at(L"main");
  EXPECT_EQ(main.Name, L"main");
  EXPECT_EQ(main.nextEntityKey, 3);
  EXPECT_EQ(main.selectedEntity, -1);
  // Tile (2, 3) shows tile-set cell (1, 0): index 10 x 0 + 1 in a 3 x 4 grid.
  EXPECT_EQ(main.gridWidth, 3);
  EXPECT_EQ(main.gridHeight, 4);
  EXPECT_EQ(main.tileGrid[3 * 3 + 2], 1);
  const MyMapLayer& loop = reader.editedMap.layers.at(L"loop");
  EXPECT_EQ(loop.Tiles().count(0), 1u);  // the looping layer's tile of value 0 survives
  // Starts from the layer's JumpFrame, 12 in SampleMap.
  EXPECT_EQ(loop.preStepsLeft, 12);
  // The furthest tile is (4, 1), so this grid is 5 wide. The tile sits at 1 x 5 + 4 = 9 and shows
  // cell (3, 2), index 10 x 2 + 3 = 23.
  EXPECT_EQ(loop.tileGrid[1 * 5 + 4], 10 * 2 + 3);
  EXPECT_EQ(reader.editedMap.layers.at(L"far").Color, 4294967295u);
  // The window renumbers every layer when the canvas reloads its tile sets: 4 columns now.
  reader.editedMap.BuildTileGrids([](const std::wstring&) { return 4; });
  // Same tile and place, new index 4 x 2 + 3 = 11. The reference taken before the call still sees
  // it, because the grids are rebuilt inside the existing layers.
  EXPECT_EQ(loop.tileGrid[1 * 5 + 4], 4 * 2 + 3);
  // The limits come from MapW and MapH, not from the tiles, which reach only 5 x 2.
  EXPECT_EQ(loop.gridLimitW, 40);
  EXPECT_EQ(loop.gridLimitH, 20);

  // The game reads the same layers (by descending Order), settings, tiles and placing order.
  MapFile game;
  ASSERT_TRUE(ReadMapFile(L"./data/map/round.pxm", game).ok());
  EXPECT_EQ(game.MapName, L"洞窟 cave");
  EXPECT_EQ(game.MapW, 40);
  ASSERT_EQ(game.layers.size(), 3u);
  // The Orders are 100 (a new layer's default), 50.5 and -3. The editor's layers are looked up by
  // name, so only the game's side depends on the sequence.
  const wchar_t* order[] = {L"main", L"far", L"loop"};
  const MyMap sample = SampleMap();
  for (size_t i = 0; i < 3; ++i) {
    const MapLayer& g = game.layers[i];
    ASSERT_EQ(g.Name, order[i]);
    const MyMapLayer& e = sample.layers.at(order[i]);
    EXPECT_EQ(g.Visiable, e.Visiable);
    EXPECT_EQ(g.PxaName, e.PxaName);
    EXPECT_EQ(g.LayerType, e.LayerType);
    EXPECT_EQ(g.OffX, e.OffX);
    EXPECT_EQ(g.Far, e.Far);
    EXPECT_EQ(g.LoopH, e.LoopH);
    EXPECT_EQ(g.LoopNeg, e.LoopNeg);
    EXPECT_EQ(g.SpeedH, e.SpeedH);
    EXPECT_EQ(g.Order, e.Order);
    EXPECT_EQ(g.JumpFrame, e.JumpFrame);
    EXPECT_EQ(g.DayLight, e.DayLight);
    EXPECT_EQ(g.LightConst, e.LightConst);
    EXPECT_EQ(g.Color, e.Color);
    EXPECT_EQ(g.EnableClipZone, e.EnableClipZone);
    EXPECT_EQ(g.ClipRight, e.ClipRight);
    TileMap written;
    // Leaves out what the writer leaves out: main's tile at (0, 0) goes, loop's tile at the same
    // place stays.
    for (const auto& [key, value] : e.Tiles()) {
      if (value != 0 || e.LayerType == kLoopingLayer) written[key] = value;
    }
    EXPECT_EQ(g.tileMap, written) << i;
    ASSERT_EQ(g.placements.size(), e.Entities().size());
    for (size_t k = 0; k < g.placements.size(); ++k) {
      // Position k and key k mean the same entity only because the sample's keys run 0, 1, 2
      // without gaps.
      EXPECT_TRUE(g.placements[k] == e.Entities().at(int32_t(k))) << i << " " << k;
    }
  }
}

TEST_F(MapDocumentTest, GoldenTextOfSmallMap) {
  MyMap map;
  map.MapName = L"m";
  map.MapW = 2;
  map.MapH = 1;
  MyMapLayer& layer = map.layers[L"L"];
  // Written as 0.33333334, enough digits to give the same float back.
  layer.OffX = 1.0f / 3.0f;
  layer.Color = 4294967295u;
  layer.Tiles()[Cell(1, 0)] = Cell(2, 0);
  layer.Tiles()[Cell(0, 0)] = 0;
  // Key 5 goes in before key 2, yet the text lists "a" before "b": entities are written by
  // ascending key, not in the order they were added.
  layer.Entities()[5] = Entity(L"b", 0, 0, {});
  layer.Entities()[2] = Entity(L"a", 1, 0, {kFlagLr});
  map.layers[L"top"].Order = 200;
  // The fourteen flags that are off in both entities. The last four are spelled out at each use
  // because lr differs.
  const std::wstring flagsOff =
      L"tCheck=\"false\" tTouch=\"false\" tDeath=\"false\" tCrush=\"false\" tHurt=\"false\" "
      L"tDamage=\"false\" fShow=\"false\" fHide=\"false\" skShow=\"false\" skHide=\"false\" "
      L"d0Show=\"false\" d0Hide=\"false\" d1Show=\"false\" d1Hide=\"false\" ";
  const std::wstring rest = L"LoopH=\"false\" LoopV=\"false\" SpeedH=\"0\" SpeedV=\"0\" LoopNeg=\"false\" ";
  const std::wstring light =
      L"JumpFrame=\"0\" DayLight=\"1\" tinyHSV_H=\"0\" tinyHSV_S=\"0\" tinyHSV_V=\"0\" LightConst=\"1\" ";
  const std::wstring clip = L"EnableClipZone=\"false\" ClipUp=\"0\" ClipDown=\"0\" ClipLeft=\"0\" ClipRight=\"0\"";
  // The layer "top" comes first for its Order of 200 and closes itself, having no children. The
  // tile at (0, 0) is absent because L does not loop. The comparison is exact, so a change in
  // attribute order, indentation or number format shows up here.
  const std::wstring expected =
      L"<Pxm MapName=\"m\" MapW=\"2\" MapH=\"1\">\n"
      L"    <Layer Visiable=\"true\" Name=\"top\" PxaName=\"\" LayerType=\"0\" OffX=\"0\" OffY=\"0\" Far=\"0\" " +
      rest + L"Order=\"200\" " + light + L"Color=\"0\" " + clip + L"/>\n" +
      L"    <Layer Visiable=\"true\" Name=\"L\" PxaName=\"\" LayerType=\"0\" OffX=\"0.33333334\" OffY=\"0\" Far=\"0\" " +
      rest + L"Order=\"100\" " + light + L"Color=\"4294967295\" " + clip + L">\n" +
      L"        <ID pxmX=\"1\" pxmY=\"0\" pxaX=\"2\" pxaY=\"0\"/>\n" +
      L"        <ENT name=\"a\" x=\"1\" y=\"0\" eid=\"\" event=\"\" arg=\"\" arg2=\"\" arg3=\"\" " + flagsOff +
      L"lr=\"true\" text=\"false\" save=\"false\" simpAni=\"false\"/>\n" +
      L"        <ENT name=\"b\" x=\"0\" y=\"0\" eid=\"\" event=\"\" arg=\"\" arg2=\"\" arg3=\"\" " + flagsOff +
      L"lr=\"false\" text=\"false\" save=\"false\" simpAni=\"false\"/>\n" +
      L"    </Layer>\n"
      L"</Pxm>\n";
  EXPECT_EQ(MapDocument::BuildMapXml(map), expected);

  MapDocument doc;
  doc.loadedPath = L"./data/map/golden.pxm";
  doc.editedMap = map;
  ASSERT_TRUE(doc.SaveMap());
  const std::vector<uint8_t> first = FileBytes(doc.loadedPath);
  ASSERT_GE(first.size(), 8u);
  uint64_t count = 0;
  // Starts at the highest byte, index 7, since the file stores the lowest first.
  for (int i = 7; i >= 0; --i) count = count << 8 | first[size_t(i)];
  // Two bytes per character plus a two-byte NUL: a text of 10 characters counts 22.
  EXPECT_EQ(count, (expected.size() + 1) * 2);  // even, and counting the NUL
  EXPECT_EQ(ReadPacked(doc.loadedPath), expected);
  ASSERT_TRUE(doc.SaveMap());
  EXPECT_EQ(FileBytes(doc.loadedPath), first);  // saved twice unchanged: the same bytes
}

TEST_F(MapDocumentTest, LoneMapAndTileOfValueZero) {
  MyMap empty;
  empty.MapName = L"e";
  EXPECT_EQ(MapDocument::BuildMapXml(empty), L"<Pxm MapName=\"e\" MapW=\"0\" MapH=\"0\"/>\n");

  // A tile showing tile-set cell (0, 0): written and read back only on a looping layer.
  struct Case { int32_t type; bool written; } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    MapDocument doc = DocumentWithColumns(4);
    doc.loadedPath = L"./data/map/zero.pxm";
    doc.editedMap.layers[L"L"].LayerType = c.type;
    // Saved first without the tile, so that IsSaved() below depends on nothing but the tile added
    // next.
    ASSERT_TRUE(doc.SaveMap());
    doc.editedMap.layers[L"L"].Tiles()[Cell(3, 1)] = 0;
    // Elsewhere the equality ignores it; on a looping layer it is a tile the file lacks.
    EXPECT_EQ(doc.IsSaved(), !c.written) << c.type;
    ASSERT_TRUE(doc.SaveMap());
    EXPECT_EQ(ReadPacked(doc.loadedPath).find(L"<ID ") != std::wstring::npos, c.written) << c.type;
    // Loading replaces the tile still held in memory, so the count shows what the file really
    // held.
    ASSERT_TRUE(doc.OpenMap(L"./data/map/zero.pxm"));
    EXPECT_EQ(doc.editedMap.layers.at(L"L").Tiles().count(Cell(3, 1)), c.written ? 1u : 0u) << c.type;
  }
}

TEST_F(MapDocumentTest, ReaderCases) {
  // One XML text and what layer "a" must hold after parsing it. Tile count and grid size are
  // separate facts: a tile can be kept although the grid does not stretch to it.
  struct Case {
    const char* name;
    const wchar_t* xml;
    size_t layers;
    float order;
    bool visible;
    float dayLight, lightConst;
    size_t tiles;
    int32_t gridW, gridH;
    int32_t probeKey, probeValue;  // a tile the part must hold
    int32_t nextKey;
  } cases[] = {
      {"missing settings", L"<Pxm><Layer Name=\"a\"/></Pxm>", 1, 0, false, 1, 1, 0, 1, 1, -1, 0, 0},
      {"second layer of a name kept under a new one",
       L"<Pxm><Layer Name=\"a\" Order=\"5\" Visiable=\"true\" DayLight=\"0.5\"/><Layer Name=\"a\" Order=\"7\"/></Pxm>",
       2, 5, true, 0.5f, 1, 0, 1, 1, -1, 0, 0},
      {"second ID of a cell dropped",
       L"<Pxm><Layer Name=\"a\"><ID pxmX=\"1\" pxaX=\"2\"/><ID pxmX=\"1\" pxaX=\"3\"/></Layer></Pxm>",
       1, 0, false, 1, 1, 1, 2, 1, Cell(1, 0), Cell(2, 0), 0},
      {"grid 6 x 3", L"<Pxm><Layer Name=\"a\"><ID pxmX=\"5\" pxmY=\"2\" pxaX=\"1\"/></Layer></Pxm>",
       1, 0, false, 1, 1, 1, 6, 3, Cell(5, 2), Cell(1, 0), 0},
      {"pxmX 70000 left out, not folded onto column 4464",
       L"<Pxm><Layer Name=\"a\"><ID pxmX=\"70000\" pxaX=\"1\"/></Layer></Pxm>", 1, 0, false, 1, 1, 0,
       1, 1, -1, 0, 0},
      {"stray cell bounded by the map size",
       L"<Pxm MapW=\"10\" MapH=\"5\"><Layer Name=\"a\"><ID pxmX=\"65535\" pxmY=\"65535\" pxaX=\"1\"/>"
       L"<ID pxmX=\"3\" pxmY=\"2\" pxaX=\"1\"/></Layer></Pxm>",
       1, 0, false, 1, 1, 2, 4, 3, Cell(65535, 65535), Cell(1, 0), 0},
      {"stray cell bounded without a map size",
       L"<Pxm><Layer Name=\"a\"><ID pxmX=\"65535\" pxmY=\"65535\" pxaX=\"1\"/></Layer></Pxm>", 1, 0,
       false, 1, 1, 1, 1, 1, Cell(65535, 65535), Cell(1, 0), 0},
      {"entities numbered in file order",
       L"<Pxm><Layer Name=\"a\"><ENT name=\"x\"/><Other/><ENT name=\"y\"/><ENT name=\"z\"/></Layer></Pxm>",
       1, 0, false, 1, 1, 0, 1, 1, -1, 0, 3},
  };
  for (const Case& c : cases) {
    MapDocument doc = DocumentWithColumns(8);
    doc.ParseMapXml(c.xml);
    ASSERT_EQ(doc.editedMap.layers.size(), c.layers) << c.name;
    // With two layers of this name it is the first one, with Order 5; the second sits in the map
    // under another name.
    const MyMapLayer& a = doc.editedMap.layers.at(L"a");
    // Absent attributes do not fall back to a new layer's defaults: Order gives 0, not 100, and
    // Visiable gives false, not true, while DayLight and LightConst give 1.
    EXPECT_EQ(a.Order, c.order) << c.name;
    EXPECT_EQ(a.Visiable, c.visible) << c.name;
    EXPECT_EQ(a.DayLight, c.dayLight) << c.name;
    EXPECT_EQ(a.LightConst, c.lightConst) << c.name;
    EXPECT_EQ(a.Tiles().size(), c.tiles) << c.name;
    // The width is the furthest covered column plus one: a tile at column 5, row 2 gives 6 x 3. A
    // stray cell at 65535 counts as a tile but is not covered, so with MapW 10 and a second tile
    // at (3, 2) the grid is 4 x 3. A layer without tiles still has a 1 x 1 grid.
    EXPECT_EQ(a.gridWidth, c.gridW) << c.name;
    EXPECT_EQ(a.gridHeight, c.gridH) << c.name;
    EXPECT_EQ(a.tileGrid.size(), size_t(c.gridW) * size_t(c.gridH)) << c.name;
    if (c.probeKey != -1) {
      ASSERT_EQ(a.Tiles().count(c.probeKey), 1u) << c.name;
      EXPECT_EQ(a.Tiles().at(c.probeKey), c.probeValue) << c.name;
    }
    EXPECT_EQ(a.nextEntityKey, c.nextKey) << c.name;
    // Keys run from 0 without gaps. The Other element between two entities takes none, so three
    // ENT elements give 0, 1 and 2.
    for (int32_t k = 0; k < c.nextKey; ++k) EXPECT_EQ(a.Entities().count(k), 1u) << c.name;
    // Loading must leave no step behind that the user could undo.
    EXPECT_TRUE(a.dataSet.undoOrder.empty()) << c.name;
  }
}

TEST_F(MapDocumentTest, KeysAreRenumberedOnLoad) {
  MapDocument doc = DocumentWithColumns(4);
  doc.loadedPath = L"./data/map/keys.pxm";
  MyMapLayer& layer = doc.editedMap.layers[L"L"];
  layer.Entities()[0] = Entity(L"k0", 0, 0, {});
  layer.Entities()[2] = Entity(L"k2", 2, 0, {});
  layer.Entities()[5] = Entity(L"k5", 5, 0, {});
  layer.nextEntityKey = 6;
  ASSERT_TRUE(doc.SaveMap());
  ASSERT_TRUE(doc.OpenMap(L"./data/map/keys.pxm"));
  const MyMapLayer& loaded = doc.editedMap.layers.at(L"L");
  // The file keeps the entities' order but not their keys, so 0, 2 and 5 come back as 0, 1 and 2,
  // and the next free key falls from 6 to 3. A key held across a reload can reach another entity:
  // 2 was k2 and is now k5.
  EXPECT_EQ(loaded.nextEntityKey, 3);
  EXPECT_EQ(loaded.Entities().at(0).name, L"k0");
  EXPECT_EQ(loaded.Entities().at(1).name, L"k2");
  EXPECT_EQ(loaded.Entities().at(2).name, L"k5");
}

TEST_F(MapDocumentTest, EqualityTellsEachDifference) {
  // The changes capture nothing, so plain function pointers will do. In the NaN row the result
  // follows from NaN comparing unequal even to itself.
  struct Case { const char* name; void (*change)(MyMap&); bool equal; } cases[] = {
      {"unchanged", [](MyMap&) {}, true},
      {"selection and key counter", [](MyMap& m) { m.layers[L"main"].selectedEntity = 1; m.layers[L"main"].nextEntityKey = 9; }, true},
      {"a history step", [](MyMap& m) { m.layers[L"main"].dataSet.PushUndo(MyMapLayer::kTilePart); }, true},
      {"map name", [](MyMap& m) { m.MapName += L"!"; }, false},
      {"a setting", [](MyMap& m) { m.layers[L"far"].ClipDown = 1; }, false},
      {"NaN never equals", [](MyMap& m) { m.layers[L"far"].Far = std::numeric_limits<float>::quiet_NaN(); }, false},
      {"a tile value", [](MyMap& m) { m.layers[L"main"].Tiles()[Cell(2, 3)] = Cell(1, 1); }, false},
      {"a tile moved", [](MyMap& m) { m.layers[L"main"].Tiles().erase(Cell(2, 3)); m.layers[L"main"].Tiles()[Cell(3, 3)] = Cell(1, 0); }, false},
      {"an entity flag", [](MyMap& m) { m.layers[L"main"].Entities()[1].flags[kFlagSimpAni] = 1; }, false},
      {"an entity's arg3", [](MyMap& m) { m.layers[L"main"].Entities()[1].arg3 += L"A"; }, false},
      {"a layer renamed", [](MyMap& m) { m.layers[L"other"] = m.layers[L"far"]; m.layers.erase(L"far"); }, false},
  };
  for (const Case& c : cases) {
    // A fresh sample for each case, so that changes do not add up.
    MyMap changed = SampleMap();
    c.change(changed);
    EXPECT_EQ(changed == SampleMap(), c.equal) << c.name;
    // Checked in both directions, because an equality that walks only the left map's contents
    // could miss what the right one has in addition.
    EXPECT_EQ(SampleMap() == changed, c.equal) << c.name;
  }
}
