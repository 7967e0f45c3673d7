// Map reading: layer attributes and order, tiles and the bounded grid, placement records,
// damaged input; GameMap loading with its boxes, scripts, room names and tile copying.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/resource/packed_data.h"
#include "engine/world/game_map.h"
#include "engine/world/room_name_table.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

MapFile Parse(const std::wstring& xml, MapReadResult* result = nullptr,
              const TileSetWidthLookup& widths = {}) {
  MapFile file;
  MapReadResult r = ParseMapText(xml, file, widths);
  if (result) *result = r;
  EXPECT_TRUE(r.ok() || result) << r.detail;
  return file;
}

TEST(MapFileTest, LayerAttributesAndAbsentValues) {
  const MapFile f = Parse(
      LR"(<Pxm MapName="Cave" MapW="40" MapH="20">
  <Layer Name="bare"/>
  <Layer Name="full" Visiable="true" PxaName="rock" LayerType="1" OffX="1.5" Far="0.25"
         LoopH="true" SpeedV="-2" Order="3.5" JumpFrame="7" DayLight="0.5" LightConst="0.75"
         Color="18446744073709551615" EnableClipZone="true" ClipRight="320"/>
  <Other/>
</Pxm>)");
  EXPECT_EQ(f.MapName, L"Cave");
  EXPECT_EQ(f.MapW, 40);
  ASSERT_EQ(f.layers.size(), 2u);
  const MapLayer& bare = f.layers[0];
  EXPECT_FALSE(bare.Visiable);
  EXPECT_EQ(bare.Order, 0.0f);
  EXPECT_EQ(bare.DayLight, 1.0f);
  EXPECT_EQ(bare.LightConst, 1.0f);
  EXPECT_EQ(bare.Color, 0u);
  EXPECT_TRUE(bare.firstStep);
  const MapLayer& full = f.layers[1];
  EXPECT_TRUE(full.Visiable);
  EXPECT_EQ(full.PxaName, L"rock");
  EXPECT_EQ(full.LayerType, 1);
  EXPECT_EQ(full.OffX, 1.5f);
  EXPECT_EQ(full.Far, 0.25f);
  EXPECT_TRUE(full.LoopH);
  EXPECT_EQ(full.SpeedV, -2.0f);
  EXPECT_EQ(full.Order, 3.5f);
  EXPECT_EQ(full.JumpFrame, 7);
  EXPECT_EQ(full.preStepsLeft, 7);
  EXPECT_EQ(full.DayLight, 0.5f);
  EXPECT_EQ(full.Color, 0xFFFFFFFFu);  // low 32 bits of the 64-bit value
  EXPECT_TRUE(full.EnableClipZone);
  EXPECT_EQ(full.ClipRight, 320.0f);
}

TEST(MapFileTest, TilesAndGrid) {
  const MapFile f = Parse(
      LR"(<Pxm MapW="64" MapH="64"><Layer Name="m" PxaName="ts">
  <ID pxmX="1" pxmY="0" pxaX="3" pxaY="2"/>
  <ID pxmX="1" pxmY="0" pxaX="9" pxaY="9"/>
  <ID pxmX="2" pxmY="0" pxaX="0" pxaY="0"/>
  <ID pxmX="39" pxmY="9" pxaX="1" pxaY="0"/>
</Layer></Pxm>)",
      nullptr, [](const std::wstring& name) { return name == L"ts" ? 16 : 0; });
  const MapLayer& l = f.layers.at(0);
  EXPECT_EQ(l.gridWidth, 40);
  EXPECT_EQ(l.gridHeight, 10);
  EXPECT_EQ(l.tileMap.at(MakeCellKey(1, 0)), MakeCellKey(3, 2));  // the first ID of a cell wins
  EXPECT_EQ(l.tileGrid[1], 16 * 2 + 3);
  EXPECT_EQ(l.tileGrid[2], 0);  // tile-set cell (0, 0) is no tile
  EXPECT_EQ(l.tileGrid[9 * 40 + 39], 1);
}

TEST(MapFileTest, EmptyLayerHasOneCell) {
  const MapFile f = Parse(LR"(<Pxm><Layer/></Pxm>)");
  EXPECT_EQ(f.layers.at(0).gridWidth, 1);
  EXPECT_EQ(f.layers.at(0).gridHeight, 1);
  EXPECT_EQ(f.layers.at(0).tileGrid.size(), 1u);
}

TEST(MapFileTest, MapSizesOutsideTheGridLimitAreClamped) {
  struct Case {
    const wchar_t* xml;
    int32_t w, h;
  };
  const Case cases[] = {
      {LR"(<Pxm MapW="2147483647" MapH="2147483647"><Layer/></Pxm>)", kMaxGridSide, kMaxGridSide},
      {LR"(<Pxm MapW="-5" MapH="-2147483648"><Layer/></Pxm>)", 0, 0},
      {LR"(<Pxm MapW="40" MapH="4096"><Layer/></Pxm>)", 40, 4096},
  };
  for (const Case& c : cases) {
    const MapFile f = Parse(c.xml);
    EXPECT_EQ(f.MapW, c.w);
    EXPECT_EQ(f.MapH, c.h);
  }
}

TEST(MapFileTest, StrayCellsAreLeftOutOfTheGridAndReported) {
  MapReadResult r;
  const MapFile f = Parse(
      LR"(<Pxm MapW="20" MapH="15"><Layer Name="main">
  <ID pxmX="65535" pxmY="65535" pxaX="1" pxaY="0"/>
  <ID pxmX="19" pxmY="3" pxaX="65535" pxaY="65535"/>
</Layer></Pxm>)",
      &r, [](const std::wstring&) { return 65535; });
  ASSERT_TRUE(r.ok());
  const MapLayer& l = f.layers.at(0);
  EXPECT_EQ(l.gridWidth, 20);
  EXPECT_EQ(l.gridHeight, 4);
  EXPECT_EQ(l.tileMap.size(), 2u);  // kept in the tile map, only left out of the grid
  EXPECT_EQ(l.tileGrid[3 * 20 + 19], 0);  // 65535 * 65535 + 65535 does not fit: no tile
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find(L"main"), std::wstring::npos);
}

TEST(MapFileTest, PlacementsInFileOrder) {
  const MapFile f = Parse(
      LR"(<Pxm><Layer>
  <ENT name="BF_door" x="3" y="5" eid="d1" event="open" arg="a" arg2="b" arg3="c"
       tCheck="true" d1Hide="true" simpAni="true" lr="true"/>
  <ENT name="BF_box"/>
</Layer></Pxm>)");
  const auto& p = f.layers.at(0).placements;
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].name, L"BF_door");
  EXPECT_EQ(p[0].x, 3);
  EXPECT_EQ(p[0].y, 5);
  EXPECT_EQ(p[0].eid, L"d1");
  EXPECT_EQ(p[0].event, L"open");
  EXPECT_EQ(p[0].arg3, L"c");
  for (int flag = 0; flag < kEntityLoadFlagCount; ++flag) {
    const bool set = flag == kFlagTCheck || flag == kFlagD1Hide || flag == kFlagSimpAni ||
                     flag == kFlagLr;
    EXPECT_EQ(p[0].flags[flag], set ? 1 : 0) << flag;
  }
  EXPECT_EQ(p[1].name, L"BF_box");
  EXPECT_EQ(p[1].eid, L"");
}

// Numbers and flags of placements and tiles are read as tinyxml2 reads attributes: "%d" (hex
// after "0x", trailing text ignored), and for flags "true"/"false" or a number.
TEST(MapFileTest, AttributeValuesAsTinyxml2ReadsThem) {
  struct Case {
    const wchar_t* value;
    int number;  // as x, and as pxmX of a tile
    int flag;    // as tCheck
  } cases[] = {
      {L"7", 7, 1},        {L"-3", -3, 1},   {L"0", 0, 0},         {L"0x10", 16, 1},
      {L"12abc", 12, 1},   {L" 5", 5, 1},    {L"+4", 4, 1},        {L"abc", 0, 0},
      {L"", 0, 0},         {L"1234567890", 1234567890, 1},          {L"true", 0, 1},
      {L"TRUE", 0, 1},     {L"True", 0, 1},  {L"false", 0, 0},     {L"yes", 0, 0},
  };
  for (const auto& c : cases) {
    const std::wstring v = c.value;
    const MapFile f = Parse(L"<Pxm><Layer><ENT x=\"" + v + L"\" tCheck=\"" + v + L"\"/><ID pxmX=\"" +
                            v + L"\" pxaX=\"1\"/></Layer></Pxm>");
    ASSERT_EQ(f.layers.size(), 1u);
    ASSERT_EQ(f.layers[0].placements.size(), 1u);
    EXPECT_EQ(f.layers[0].placements[0].x, c.number) << v;
    EXPECT_EQ(f.layers[0].placements[0].flags[kFlagTCheck], c.flag) << v;
    // A column a cell key cannot hold leaves the tile out (named in a warning), not folded.
    const bool fits = c.number >= 0 && c.number <= 0xFFFF;
    ASSERT_EQ(f.layers[0].tileMap.size(), fits ? 1u : 0u) << v;
    if (fits) {
      EXPECT_EQ(CellKeyX(f.layers[0].tileMap.begin()->first), c.number) << v;
    }
  }
}

// A clip zone reads with its edges in order, however the file gives them.
TEST(MapFileTest, ClipZonesReadInOrder) {
  struct Row {
    const char* name;
    const wchar_t* attributes;
    float left, right, up, down;
  } rows[] = {
      {"right to left", LR"(ClipLeft="320" ClipRight="16" ClipUp="8" ClipDown="200")", 16, 320,
       8, 200},
      {"bottom to top", LR"(ClipLeft="0" ClipRight="640" ClipUp="240" ClipDown="-16")", 0, 640,
       -16, 240},
      {"both", LR"(ClipLeft="64" ClipRight="32" ClipUp="96" ClipDown="48")", 32, 64, 48, 96},
      {"in order", LR"(ClipLeft="32" ClipRight="64" ClipUp="48" ClipDown="96")", 32, 64, 48, 96},
      {"one edge only, left of the absent one", LR"(ClipRight="-32")", -32, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MapFile f = Parse(std::wstring(LR"(<Pxm MapW="40" MapH="20"><Layer Name="m" )") +
                            L"EnableClipZone=\"true\" " + row.attributes + L"/></Pxm>");
    ASSERT_EQ(f.layers.size(), 1u);
    const MapLayer& l = f.layers[0];
    EXPECT_TRUE(l.EnableClipZone);
    EXPECT_EQ(l.ClipLeft, row.left);
    EXPECT_EQ(l.ClipRight, row.right);
    EXPECT_EQ(l.ClipUp, row.up);
    EXPECT_EQ(l.ClipDown, row.down);
  }
}

// A map keeps one main layer: of several, the first the game takes (highest Order, the earlier
// in the file on a tie) stays main, the others read as parallax layers; other layers keep their
// type.
TEST(MapFileTest, OneMainLayer) {
  struct Row {
    const char* name;
    const wchar_t* layers;
    std::vector<int32_t> types;
  } rows[] = {
      {"one main layer", LR"(<Layer Name="a" LayerType="0"/><Layer Name="b" LayerType="1"/>)",
       {0, 1}},
      {"two, equal Order: the first in the file",
       LR"(<Layer Name="a" LayerType="0"/><Layer Name="b" LayerType="0"/>)", {0, 1}},
      {"two: the higher Order, later in the file",
       LR"(<Layer Name="a" LayerType="0" Order="90"/><Layer Name="b" Order="100"/>)", {1, 0}},
      {"three among others",
       LR"(<Layer Name="a" LayerType="2" Order="200"/><Layer Name="b" LayerType="0" Order="100"/>)"
       LR"(<Layer Name="c" LayerType="0" Order="100"/><Layer Name="d" LayerType="1"/>)"
       LR"(<Layer Name="e" LayerType="0" Order="50"/>)",
       {2, 0, 1, 1, 1}},
      {"none", LR"(<Layer Name="a" LayerType="1"/><Layer Name="b" LayerType="2"/>)", {1, 2}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const MapFile f =
        Parse(std::wstring(LR"(<Pxm MapW="4" MapH="4">)") + row.layers + L"</Pxm>");
    std::vector<int32_t> types;
    for (const MapLayer& l : f.layers) types.push_back(l.LayerType);
    EXPECT_EQ(types, row.types);
  }
}

// A layer number that reads but is not finite ("nan", "inf", or beyond the float range) would
// spread through every position drawn with it: it takes the value of an absent attribute, with
// one line on stderr naming the layer, the attribute and the text.
TEST(MapFileTest, NumbersThatAreNotFiniteTakeTheDefault) {
  testing::internal::CaptureStderr();
  const MapFile f = Parse(
      LR"(<Pxm><Layer Name="sky" DayLight="nan" LightConst="inf" OffX="-inf" Order="1e39"
          SpeedH="0.5" ClipUp="-1e40"/></Pxm>)");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(f.layers.size(), 1u);
  const MapLayer& l = f.layers[0];
  EXPECT_EQ(l.DayLight, 1.0f);
  EXPECT_EQ(l.LightConst, 1.0f);
  EXPECT_EQ(l.OffX, 0.0f);
  EXPECT_EQ(l.Order, 0.0f);
  EXPECT_EQ(l.ClipUp, 0.0f);
  EXPECT_EQ(l.SpeedH, 0.5f);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;
  EXPECT_NE(err.find("map layer \"sky\": DayLight=\"nan\" is not a finite number; 1 used"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Order=\"1e39\""), std::string::npos) << err;
}

TEST(MapFileTest, PayloadsWithoutPxm) {
  for (const wchar_t* xml : {L"", L"<Map/>", L"<Pxm><Layer", L"\xFFFF\x0001garbage"}) {
    MapFile f;
    f.MapName = L"kept";
    EXPECT_EQ(ParseMapText(xml, f).status, MapReadStatus::NoPxm) << xml;
    EXPECT_EQ(f.MapName, L"kept");
  }
}

// Text values are XML-decoded; markup outside the map is read by the usual XML rules.
TEST(MapFileTest, ValuesAndMarkupAsXmlReadsThem) {
  struct Case {
    const wchar_t* xml;
    const wchar_t* name;  // the map's name; null when the text does not read
  } cases[] = {
      {L"<Pxm MapName=\"Room&amp;Hall\"/>", L"Room&Hall"},
      {L"<Pxm MapName=\"&lt;&gt;&quot;&apos;\"/>", L"<>\"'"},
      {L"<Pxm MapName=\"&#20013;&#x6587;\"/>", L"\x4E2D\x6587"},
      {L"<Pxm MapName=\"&#65&nbsp;\"/>", L"&#65&nbsp;"},  // not references: kept as written
      {L"<Pxm MapName=\"a&#0;b\"/>", L"a"},                  // a reference to 0 ends the value
      {L"<Pxm MapName=\"a\r\nb\rc\"/>", L"a\nb\nc"},
      {L"<Pxm MapName='x<y'/>", L"x<y"},
      {L"<?xml version=\"1.0\"?><!-- c --><Pxm MapName=\"d\"/>", L"d"},
      {L"<Map/><Pxm MapName=\"second\"/><Pxm MapName=\"third\"/>", L"second"},
      {L"<Pxm MapName=\"e\"/></x> not read", L"e"},
      {L"<Pxm MapName=\"a\" MapName=\"b\"/>", nullptr},  // an attribute given twice
      {L"<!-- c --><?xml version=\"1.0\"?><Pxm/>", nullptr},
      {L"<Pxm/> trailing text", nullptr},
      {L"<Pxm><Layer></Pxm></Layer>", nullptr},
  };
  for (const Case& c : cases) {
    MapFile f;
    const MapReadResult r = ParseMapText(c.xml, f);
    if (c.name == nullptr) {
      EXPECT_EQ(r.status, MapReadStatus::NoPxm) << c.xml;
      EXPECT_FALSE(r.detail.empty()) << c.xml;
    } else {
      EXPECT_TRUE(r.ok()) << c.xml << ": " << r.detail;
      EXPECT_EQ(f.MapName, c.name) << c.xml;
    }
  }
}

// Text of a map of 2 x 2 cells: `layers` layers, each with `tiles` ID elements (cycling over the
// four cells) and `records` ENT elements, plus `extra` inside the first layer.
std::wstring CountedMap(size_t layers, size_t tiles, size_t records, const wchar_t* extra = L"") {
  std::wstring xml = L"<Pxm MapName=\"Counted\" MapW=\"2\" MapH=\"2\">";
  for (size_t l = 0; l < layers; ++l) {
    xml += L"<Layer Name=\"l" + std::to_wstring(l) + L"\">";
    if (l == 0) xml += extra;
    for (size_t t = 0; t < tiles; ++t) {
      xml += L"<ID pxmX=\"" + std::to_wstring(t % 2) + L"\" pxmY=\"" + std::to_wstring(t / 2 % 2) +
             L"\" pxaX=\"1\"/>";
    }
    for (size_t r = 0; r < records; ++r) xml += L"<ENT/>";
    xml += L"</Layer>";
  }
  return xml + L"</Pxm>";
}

// A layer holds at most the cells of the largest map in tiles (kMaxGridSide squared, whatever its
// own map's size), a map at most kMaxMapLayers layers and kMaxMapPlacements records; over a limit
// the text is refused before it is parsed and the map given is left as it was.
TEST(MapFileTest, TextsOverTheLimitsAreRefused) {
  const size_t halfRecords = kMaxMapPlacements / 2;
  struct Case {
    const char* what;
    std::wstring xml;
    bool ok;
  } cases[] = {
      {"four tiles in a 2x2 map", CountedMap(1, 4, 0), true},
      {"five tiles in a 2x2 map", CountedMap(1, 5, 0), true},
      {"four tiles in each of two layers", CountedMap(2, 4, 0), true},
      {"a fifth tile in a comment", CountedMap(1, 4, 0, L"<!-- <ID/> -->"), true},
      {"a fifth tile in a CDATA section", CountedMap(1, 4, 0, L"<![CDATA[<ID/>]]>"), true},
      {"a fifth tile outside any layer", CountedMap(1, 4, 0) + L"<ID/>", true},
      {"the record cap", CountedMap(2, 0, halfRecords), true},
      {"one record over the cap", CountedMap(2, 0, halfRecords, L"<ENT/>"), false},
      {"the layer cap", CountedMap(kMaxMapLayers, 0, 0), true},
      {"one layer over the cap", CountedMap(kMaxMapLayers + 1, 0, 0), false},
  };
  for (const auto& c : cases) {
    MapFile f;
    f.MapName = L"kept";
    const MapReadResult r = ParseMapText(c.xml, f);
    if (c.ok) {
      EXPECT_TRUE(r.ok()) << c.what << ": " << r.detail;
      EXPECT_EQ(f.MapName, L"Counted") << c.what;
    } else {
      EXPECT_EQ(r.status, MapReadStatus::Damaged) << c.what;
      EXPECT_FALSE(r.detail.empty()) << c.what;
      EXPECT_EQ(f.MapName, L"kept") << c.what;
    }
  }
  // More tiles than the map has cells read: a 1x1 map with two tiles, one outside it, keeps the
  // one inside and names the other once.
  MapFile f;
  const MapReadResult r = ParseMapText(
      L"<Pxm MapW='1' MapH='1'><Layer Name='m'><ID pxaX='1'/><ID pxmX='1' pxaX='2'/></Layer></Pxm>", f);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_EQ(r.warnings, std::vector<std::wstring>{L"图层m有1个图块超出地图范围（1×1），已忽略"});
  ASSERT_EQ(f.layers.size(), 1u);
  EXPECT_EQ(f.layers[0].tileGrid.size(), 1u);
}

// A data folder in a temporary working directory.
class GameMapTest : public testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("world_map_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data/map");
    std::filesystem::current_path(dir_);
    RoomNameTable::Instance().Clear();
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  static void WriteMap(const std::wstring& name, const std::wstring& xml) {
    ASSERT_EQ(PackedXmlFile::Write(L"./data/map/" + name + L".pxm", xml), PackedStatus::Ok);
  }
  static void WriteRaw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::filesystem::path old_, dir_;
};

constexpr wchar_t kThreeLayers[] =
    LR"(<Pxm MapName="Hall" MapW="10" MapH="5">
  <Layer Name="mid" Order="100"/><Layer Name="back" Order="5"/><Layer Name="front" Order="250"/>
  <Layer Name="mid2" Order="100"/>
</Pxm>)";

std::vector<std::wstring> LayerNames(const GameMap& map) {
  std::vector<std::wstring> names;
  for (const auto& l : map.Layers()) names.push_back(l.Name);
  return names;
}

TEST_F(GameMapTest, LoadSortsLayersAndWritesTheView) {
  WriteMap(L"hall", kThreeLayers);
  GameMap map;
  int32_t width = -1, cells = -1;
  map.SetViewFields(&width, &cells);
  win32::MessageBoxCapture capture;
  map.Load(L"hall");
  EXPECT_EQ(capture.Count(), 0u);
  EXPECT_EQ(LayerNames(map), (std::vector<std::wstring>{L"front", L"mid", L"mid2", L"back"}));
  EXPECT_EQ(width, 10);
  EXPECT_EQ(cells, 50);
  EXPECT_EQ(map.FindLayer(L"back"), &map.Layers().back());
  EXPECT_EQ(map.FindLayer(L"none"), nullptr);
  EXPECT_EQ(map.GetRoomName(), L"Hall");
  RoomNameTable::Instance().Add(L"Hall", L"大厅");
  EXPECT_EQ(map.GetRoomName(), L"大厅");
}

TEST_F(GameMapTest, BadFilesShowTheirBoxAndKeepTheMap) {
  WriteMap(L"hall", kThreeLayers);
  WriteMap(L"nopxm", L"<Map/>");
  WriteRaw("data/map/short.pxm", std::string("\x10\0\0\0\0\0\0\0xx", 10));
  WriteRaw("data/map/huge.pxm", std::string("\xff\xff\xff\xff\xff\xff\xff\x7f\x78\x9c", 10));
  WriteMap(L"records", CountedMap(1, 0, kMaxMapPlacements + 1));
  WriteMap(L"layers", CountedMap(kMaxMapLayers + 1, 0, 0));
  WriteMap(L"broken", L"<Pxm MapW=\"3\">\n<Layer></Pxm>");
  // Read well, but no room to play: each would end, freeze or empty the room it leads to.
  const std::wstring floor = L"<ID pxmX=\"0\" pxmY=\"4\" pxaX=\"1\"/>";
  WriteMap(L"nolayers", L"<Pxm MapName=\"Bare\" MapW=\"10\" MapH=\"5\"/>");
  WriteMap(L"nomain", L"<Pxm MapW=\"10\" MapH=\"5\"><Layer Name=\"back\" LayerType=\"1\">" +
                          floor + L"</Layer><Layer Name=\"sky\" LayerType=\"2\"/></Pxm>");
  WriteMap(L"nosize", L"<Pxm><Layer Name=\"main\">" + floor + L"</Layer></Pxm>");
  WriteMap(L"zero", L"<Pxm MapW=\"0\" MapH=\"0\"><Layer Name=\"main\">" + floor + L"</Layer></Pxm>");
  WriteMap(L"narrow", L"<Pxm MapW=\"-10\" MapH=\"5\"><Layer Name=\"main\">" + floor +
                          L"</Layer></Pxm>");
  WriteMap(L"flat", L"<Pxm MapW=\"10\" MapH=\"0\"><Layer Name=\"main\">" + floor + L"</Layer></Pxm>");
  WriteMap(L"notiles", L"<Pxm MapW=\"10\" MapH=\"5\"><Layer Name=\"back\" LayerType=\"1\" "
                           L"PxaName=\"set\"/><Layer Name=\"main\" PxaName=\"gone\">" +
                           floor + L"</Layer></Pxm>");
  WriteMap(L"prewarm", L"<Pxm MapW=\"10\" MapH=\"5\"><Layer Name=\"main\"/><Layer Name=\"back\" "
                           L"LayerType=\"1\" JumpFrame=\"3601\"/></Pxm>");
  // Each box names the file and says why.
  struct Case {
    const wchar_t* name;
    const wchar_t* text;
  } cases[] = {
      {L"missing", L"地图文件./data/map/missing.pxm无法载入或丢失：cannot open"},
      {L"short",
       L"地图文件./data/map/short.pxm无法载入或丢失：no zlib stream follows the 8-byte header"},
      {L"huge",
       L"地图文件./data/map/huge.pxm无法载入或丢失：packed data claims 9223372036854775807 "
       L"bytes, more than 2 bytes of stream inflate to"},
      {L"records", L"地图文件./data/map/records.pxm无法载入或丢失：more than 65536 entity records"},
      {L"layers", L"地图文件./data/map/layers.pxm无法载入或丢失：more than 1024 layers"},
      {L"nopxm", L"载入地图XML文件./data/map/nopxm.pxm错误，找不到Pxm元素"},
      {L"broken", L"载入地图XML文件./data/map/broken.pxm错误，找不到Pxm元素：line 2: "},
      {L"nolayers", L"地图文件./data/map/nolayers.pxm无法载入或丢失：地图没有图层"},
      {L"nomain", L"地图文件./data/map/nomain.pxm无法载入或丢失：该房间没有设置主层"},
      {L"nosize", L"地图文件./data/map/nosize.pxm无法载入或丢失：地图的宽度或高度（MapW、MapH）不是正数"},
      {L"zero", L"地图文件./data/map/zero.pxm无法载入或丢失：地图的宽度或高度（MapW、MapH）不是正数"},
      {L"narrow", L"地图文件./data/map/narrow.pxm无法载入或丢失：地图的宽度或高度（MapW、MapH）不是正数"},
      {L"flat", L"地图文件./data/map/flat.pxm无法载入或丢失：地图的宽度或高度（MapW、MapH）不是正数"},
      {L"notiles", L"地图文件./data/map/notiles.pxm无法载入或丢失：主层main的图块集gone无法载入"},
      {L"prewarm", L"地图文件./data/map/prewarm.pxm无法载入或丢失：图层back的JumpFrame（3601）超过3600"},
  };
  for (const auto& c : cases) {
    GameMap map;
    map.SetTileSetLookup([](const std::wstring& name) { return name == L"gone" ? 0 : 16; });
    map.Load(L"hall");
    MapLayer* before = map.FindLayer(L"mid");
    win32::MessageBoxCapture capture;
    EXPECT_FALSE(map.Load(c.name)) << c.name;
    ASSERT_EQ(capture.Count(), 1u) << c.name;
    EXPECT_EQ(capture.Boxes()[0].text.rfind(c.text, 0), 0u)
        << win32::WideToUtf8(capture.Boxes()[0].text);
    EXPECT_EQ(capture.Boxes()[0].caption, L"载入资源错误");
    EXPECT_EQ(map.FindLayer(L"mid"), before);
    EXPECT_EQ(map.MapName(), L"Hall");
    // The map still running is the one named: a save or an error text made now names it.
    EXPECT_EQ(map.GetFileName(), L"hall") << c.name;
  }
}

// A map saved with cells outside it (a 6x4 map whose main layer holds 30 tiles, six of them in
// column 6 and beyond): the game plays the room with the 24 cells inside and names the six once.
TEST_F(GameMapTest, TilesOutsideTheMapAreLeftOutAndNamedOnce) {
  std::wstring xml = L"<Pxm MapName=\"Cut\" MapW=\"6\" MapH=\"4\"><Layer Name=\"main\">";
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      xml += win32::FormatWide(L"<ID pxmX=\"%d\" pxmY=\"%d\" pxaX=\"1\"/>", x, y);
  for (int x = 6; x < 12; ++x) xml += win32::FormatWide(L"<ID pxmX=\"%d\" pxmY=\"0\" pxaX=\"2\"/>", x);
  WriteMap(L"cut", xml + L"</Layer></Pxm>");
  GameMap map;
  win32::MessageBoxCapture capture;
  ASSERT_TRUE(map.Load(L"cut"));
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_NE(capture.Boxes()[0].text.find(L"图层main有6个图块超出地图范围（6×4），已忽略"), std::wstring::npos)
      << win32::WideToUtf8(capture.Boxes()[0].text);
  const MapLayer& main = map.Layers().front();
  EXPECT_EQ(main.gridWidth, 6);
  EXPECT_EQ(main.gridHeight, 4);
  EXPECT_EQ(map.MapName(), L"Cut");
}

TEST_F(GameMapTest, StrayTileIsReportedOnce) {
  WriteMap(L"stray", LR"(<Pxm MapW="4" MapH="4"><Layer><ID pxmX="65535" pxmY="65535" pxaX="1"/>
    </Layer></Pxm>)");
  GameMap map;
  win32::MessageBoxCapture capture;
  map.Load(L"stray");
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(map.Layers().front().tileGrid.size(), 1u);
}

class FakeScripts : public MapScriptHost {
 public:
  struct State : MapScriptState {
    FakeScripts* host;
    explicit State(FakeScripts* h) : host(h) {}
    bool RunFile(const std::wstring& path, std::string& error) override {
      host->log.push_back(L"file " + path);
      if (!std::filesystem::exists(win32::NativePath(path)) || path.find(L"bad") != path.npos) {
        error = "cannot open " + win32::NativePath(path);
        return false;
      }
      return true;
    }
    bool RunText(std::string_view chunk, std::string&) override {
      host->log.push_back(L"text " + win32::Utf8ToWide(chunk));
      return true;
    }
  };
  std::unique_ptr<MapScriptState> CreateEventScriptState(ScriptContext*) override {
    log.push_back(L"event state");
    return std::make_unique<State>(this);
  }
  std::unique_ptr<MapScriptState> CreateConfigScriptState() override {
    log.push_back(L"config state");
    return std::make_unique<State>(this);
  }
  std::vector<std::wstring> log;
};

TEST_F(GameMapTest, ScriptsRunInOrderAndErrorsGoOn) {
  WriteMap(L"hall", kThreeLayers);
  std::filesystem::create_directories("data/language/en/script");
  WriteRaw("data/global.lua", "");
  WriteRaw("data/language/en/global.lua", "");
  WriteRaw("data/language/en/roomName.lua", "");
  FakeScripts host;
  GameMap map;
  map.SetScriptHost(&host);
  map.SetScriptContext(reinterpret_cast<ScriptContext*>(&host));
  map.SetLanguage(L"en");
  RoomNameTable::Instance().Add(L"Hall", L"old");
  win32::MessageBoxCapture capture;
  map.Load(L"hall");
  const std::vector<std::wstring> expected = {
      L"event state",
      L"text global_path = \"./data/\";",
      L"file ./data/global.lua",
      L"file ./data/map/hall.lua",
      L"text global_path = \"./data/language/en/\";",
      L"file ./data/language/en/global.lua",
      L"config state",
      L"file ./data/language/en/roomName.lua",
  };
  EXPECT_EQ(host.log, expected);
  ASSERT_EQ(capture.Count(), 1u);  // the map has no script of its own
  EXPECT_EQ(capture.Boxes()[0].caption, L"在./data/map/hall.lua脚本发生错误");
  EXPECT_EQ(RoomNameTable::Instance().Size(), 0u);  // emptied before roomName.lua

  // Without a language nothing of the language runs and the room names stay.
  RoomNameTable::Instance().Add(L"Hall", L"kept");
  host.log.clear();
  map.SetLanguage(L"");
  map.Load(L"hall");
  EXPECT_EQ(host.log.size(), 4u);
  EXPECT_EQ(map.GetRoomName(), L"kept");
}

TEST_F(GameMapTest, NoScriptContextRunsNoScriptsAndReloadNeedsAMap) {
  WriteMap(L"hall", kThreeLayers);
  FakeScripts host;
  GameMap map;
  map.SetScriptHost(&host);
  win32::MessageBoxCapture capture;
  map.Reload();  // nothing loaded yet: nothing happens
  EXPECT_TRUE(host.log.empty());
  map.Load(L"hall");
  EXPECT_TRUE(host.log.empty());
  map.Reload();  // always replaces the script state
  EXPECT_EQ(host.log.front(), L"event state");
}

// A map that does not open or inflate shows its one box and leaves the loaded map's script
// state alone: no new state, no script run, for Load and Reload alike.
TEST_F(GameMapTest, FailedOpenKeepsTheScriptState) {
  WriteMap(L"hall", kThreeLayers);
  WriteRaw("data/map/short.pxm", std::string("\x10\0\0\0\0\0\0\0xx", 10));
  WriteMap(L"nopxm", L"<Map/>");
  WriteRaw("data/global.lua", "");
  WriteRaw("data/map/nopxm.lua", "");
  struct Case {
    const char* label;
    std::function<void(GameMap&)> fail;
  } cases[] = {
      {"missing file", [](GameMap& m) { m.Load(L"missing"); }},
      {"damaged file", [](GameMap& m) { m.Load(L"short"); }},
      {"file without a Pxm element", [](GameMap& m) { m.Load(L"nopxm"); }},
      {"reload of a removed file",
       [](GameMap& m) {
         std::filesystem::rename("data/map/hall.pxm", "data/map/away.pxm");
         m.Reload();
         std::filesystem::rename("data/map/away.pxm", "data/map/hall.pxm");
       }},
  };
  for (const Case& c : cases) {
    FakeScripts host;
    GameMap map;
    map.SetScriptHost(&host);
    map.SetScriptContext(reinterpret_cast<ScriptContext*>(&host));
    {
      win32::MessageBoxCapture quiet;  // hall has no script of its own
      map.Load(L"hall");
    }
    const MapScriptState* const kept = map.ScriptState();
    ASSERT_NE(kept, nullptr) << c.label;
    host.log.clear();
    win32::MessageBoxCapture capture;
    c.fail(map);
    ASSERT_EQ(capture.Count(), 1u) << c.label;
    EXPECT_EQ(capture.Boxes()[0].caption, L"载入资源错误") << c.label;
    EXPECT_TRUE(host.log.empty()) << c.label;
    EXPECT_EQ(map.ScriptState(), kept) << c.label;
    EXPECT_EQ(map.MapName(), L"Hall") << c.label;
    EXPECT_EQ(map.GetFileName(), L"hall") << c.label;
    // A reload after the failure reads the map still running, not the one that failed.
    host.log.clear();
    {
      win32::MessageBoxCapture quiet;
      EXPECT_TRUE(map.Reload()) << c.label;
    }
    ASSERT_GE(host.log.size(), 4u) << c.label;
    EXPECT_EQ(host.log[3], L"file ./data/map/hall.lua") << c.label;
  }
}

TEST_F(GameMapTest, CopyLayerTiles) {
  WriteMap(L"two", LR"(<Pxm MapW="8" MapH="8">
  <Layer Name="src"><ID pxmX="1" pxmY="1" pxaX="2"/><ID pxmX="2" pxmY="1"/>
    <ID pxmX="5" pxmY="2" pxaX="1"/></Layer>
  <Layer Name="dst"><ID pxmX="1" pxmY="1" pxaX="7"/></Layer></Pxm>)");
  GameMap map;
  map.Load(L"two");
  std::vector<int32_t> changed = {99};
  map.CopyLayerTiles(L"src", L"nope", &changed);
  EXPECT_TRUE(changed.empty());
  map.CopyLayerTiles(L"src", L"dst", &changed);
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (std::vector<int32_t>{MakeCellKey(1, 1), MakeCellKey(5, 2)}));
  const MapLayer* dst = map.FindLayer(L"dst");
  EXPECT_EQ(dst->gridWidth, 6);
  EXPECT_EQ(dst->tileGrid[1 * 6 + 1], 2);
  EXPECT_EQ(dst->tileGrid[2 * 6 + 5], 1);
}

}  // namespace
