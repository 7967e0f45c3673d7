// The map writer against its definition: the text of the map's tinyxml2 document printed with the
// default printer and read back as wide characters, for maps holding every kind of awkward value;
// and whole rooms saved by the editor, opened again and compared field by field, by the editor's
// reader and by the game's.
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "editor/map/map_document.h"
#include "editor/map/map_text_writer.h"
#include "engine/world/map_file.h"
#include "files_fixture.h"
#include "platform/win32/text.h"

namespace {

std::string U8(const std::wstring& text) { return win32::WideToUtf8(text); }

// The text as the file's definition builds it: a document of elements, printed, converted.
std::wstring PrintedText(const MyMap& map) {
  // Entity processing is on, so the printer escapes characters such as & and < in attribute
  // values; the whitespace mode affects parsing, and nothing is parsed here.
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  tinyxml2::XMLElement* pxm = doc.NewElement("Pxm");
  doc.InsertEndChild(pxm);
  pxm->SetAttribute("MapName", U8(map.MapName).c_str());
  pxm->SetAttribute("MapW", map.MapW);
  pxm->SetAttribute("MapH", map.MapH);
  std::vector<const std::pair<const std::wstring, MyMapLayer>*> layers;
  for (const auto& entry : map.layers) layers.push_back(&entry);
  // Descending Order, NaN last, then the name.
  auto rank = [](float order) {
    // NaN compares false with everything, which would break the strict ordering std::sort needs,
    // so it is ranked as minus infinity.
    return std::isnan(order) ? -std::numeric_limits<float>::infinity() : order;
  };
  std::sort(layers.begin(), layers.end(), [&rank](const auto* a, const auto* b) {
    if (rank(a->second.Order) != rank(b->second.Order))
      return rank(a->second.Order) > rank(b->second.Order);
    // A real minus infinity and a NaN share one rank, so this step parts them: the layer whose
    // Order is a number goes first.
    if (std::isnan(a->second.Order) != std::isnan(b->second.Order))
      return std::isnan(b->second.Order);
    // Layer names are unique keys, so this last step leaves no ties and the order does not depend
    // on how std::sort treats equal elements.
    return a->first < b->first;
  });
  for (const auto* entry : layers) {
    const MyMapLayer& l = entry->second;
    tinyxml2::XMLElement* e = doc.NewElement("Layer");
    pxm->InsertEndChild(e);
    e->SetAttribute("Visiable", l.Visiable);
    // The written name is the key in the layers map, not the layer's own Name field.
    e->SetAttribute("Name", U8(entry->first).c_str());
    e->SetAttribute("PxaName", U8(l.PxaName).c_str());
    e->SetAttribute("LayerType", l.LayerType);
    e->SetAttribute("OffX", l.OffX);
    e->SetAttribute("OffY", l.OffY);
    e->SetAttribute("Far", l.Far);
    e->SetAttribute("LoopH", l.LoopH);
    e->SetAttribute("LoopV", l.LoopV);
    e->SetAttribute("SpeedH", l.SpeedH);
    e->SetAttribute("SpeedV", l.SpeedV);
    e->SetAttribute("LoopNeg", l.LoopNeg);
    e->SetAttribute("Order", l.Order);
    e->SetAttribute("JumpFrame", l.JumpFrame);
    e->SetAttribute("DayLight", l.DayLight);
    e->SetAttribute("tinyHSV_H", l.tinyHSV_H);
    e->SetAttribute("tinyHSV_S", l.tinyHSV_S);
    e->SetAttribute("tinyHSV_V", l.tinyHSV_V);
    e->SetAttribute("LightConst", l.LightConst);
    // Widening to an unsigned 64-bit value picks the unsigned overload, so a full colour prints as
    // 4294967295 and not as -1.
    e->SetAttribute("Color", uint64_t{l.Color});
    e->SetAttribute("EnableClipZone", l.EnableClipZone);
    e->SetAttribute("ClipUp", l.ClipUp);
    e->SetAttribute("ClipDown", l.ClipDown);
    e->SetAttribute("ClipLeft", l.ClipLeft);
    e->SetAttribute("ClipRight", l.ClipRight);
    // The tiles are copied out and sorted by key, so the text does not depend on the container's
    // order. A key holds y in its high half and x in its low half, which gives rows from top to
    // bottom; the comparison is signed, so the key -1 comes before cell (0, 0).
    std::vector<std::pair<int32_t, int32_t>> tiles(l.Tiles().begin(), l.Tiles().end());
    std::sort(tiles.begin(), tiles.end());
    for (const auto& [key, value] : tiles) {
      // A tile of value 0 is left out, except on a looping layer, where it is written like the
      // others.
      if (value == 0 && l.LayerType != kLoopingLayer) continue;
      tinyxml2::XMLElement* id = doc.NewElement("ID");
      e->InsertEndChild(id);
      // The cast to unsigned comes before the mask and the shift, so a negative key splits into
      // two plain halves: -1 gives 65535 and 65535, with no sign carried down.
      id->SetAttribute("pxmX", int(uint32_t(key) & 0xFFFF));
      id->SetAttribute("pxmY", int(uint32_t(key) >> 16));
      id->SetAttribute("pxaX", int(uint32_t(value) & 0xFFFF));
      id->SetAttribute("pxaY", int(uint32_t(value) >> 16));
    }
    // The entity keys decide the order of the ENT elements but are not written themselves, so a
    // reader has just that order to go by.
    std::vector<int32_t> keys;
    for (const auto& [key, load] : l.Entities()) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (int32_t key : keys) {
      const EntityLoad& load = l.Entities().at(key);
      tinyxml2::XMLElement* ent = doc.NewElement("ENT");
      e->InsertEndChild(ent);
      ent->SetAttribute("name", U8(load.name).c_str());
      ent->SetAttribute("x", load.x);
      ent->SetAttribute("y", load.y);
      ent->SetAttribute("eid", U8(load.eid).c_str());
      ent->SetAttribute("event", U8(load.event).c_str());
      ent->SetAttribute("arg", U8(load.arg).c_str());
      ent->SetAttribute("arg2", U8(load.arg2).c_str());
      ent->SetAttribute("arg3", U8(load.arg3).c_str());
      for (int f = 0; f < kEntityLoadFlagCount; ++f) {
        ent->SetAttribute(U8(kEntityLoadFlagNames[f]).c_str(), load.flags[f] != 0);
      }
    }
  }
  tinyxml2::XMLPrinter printer;
  doc.Print(&printer);
  // CStrSize counts the closing NUL, which is taken off here so that the wide text ends with the
  // document's last character.
  return win32::Utf8ToWide(std::string_view(printer.CStr(), size_t(printer.CStrSize() - 1)));
}

// Builds an entity whose texts and flags follow from the arguments. Flag f is set when x + f
// divides by 3, so x = 1 sets flags 2, 5 and so on, and neighbours get different patterns. The sum
// x + f must fit an int, so x has to stay below the largest int by the number of flags.
EntityLoad Placed(std::wstring name, int x, int y, std::wstring text) {
  EntityLoad e;
  e.name = std::move(name);
  e.x = x;
  e.y = y;
  e.eid = text;
  e.event = text + L"E";
  e.arg = L"1";
  e.arg2 = text;
  e.arg3 = L"QUJD";
  for (int f = 0; f < kEntityLoadFlagCount; ++f) e.flags[f] = uint8_t((x + f) % 3 == 0);
  return e;
}

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The awkward values, one map per row: text the printer escapes, text beyond ASCII (a character
// above U+FFFF, a lone surrogate, a value above U+10FFFF), a NUL that ends the text, control
// characters written as they are, extreme numbers and floats, every layer shape.
std::vector<MyMap> AwkwardMaps() {
  std::vector<MyMap> maps;
  maps.emplace_back().MapName = L"";  // no layers: a lone Pxm

  // This reference points into the vector and dies when the next emplace_back makes it grow, so
  // each map is filled completely before another one is added.
  MyMap& text = maps.emplace_back();
  text.MapName = L"a&b<c>\"d'e 洞窟 \U0001F600";
  text.MapW = -1;
  text.MapH = std::numeric_limits<int32_t>::max();
  MyMapLayer& t = text.layers[L"main & <top>"];
  t.PxaName = L"cave's \"set\"";
  // The keys go in as 0, 4, 2, 3, out of order and with a gap, so a writer that kept insertion
  // order or expected consecutive keys would produce different text.
  t.Entities()[0] = Placed(L"door", std::numeric_limits<int>::min(), -7, L"tab\there\nnew\rline\x01");
  // The length 7 is passed because a constructor taking just the pointer would stop at the NUL;
  // the expected text then ends at "cut", since PrintedText hands over C strings.
  t.Entities()[4] = Placed(L"lamp", 3, std::numeric_limits<int>::max(), std::wstring(L"cut\0off", 7));
  t.Entities()[2] = Placed(L"\xD800 lone", 0, 0, std::wstring(1, wchar_t(0x110000)) + L"&&");
  t.Entities()[3] = Placed(L"名前", 12, 34, L"中文<&>");
  text.layers[std::wstring(L"nul\0name", 8)].Order = 7;

  MyMap& numbers = maps.emplace_back();
  numbers.MapName = L"numbers";
  const float floats[] = {kNan, -0.0f, kInf, -kInf, 1e-7f, 1.0f / 3.0f, 123456789.0f,
                          std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                          -2.5e-38f};
  for (size_t i = 0; i < std::size(floats); ++i) {
    MyMapLayer& l = numbers.layers[L"L" + std::to_wstring(i)];
    const float f = floats[i];
    l.OffX = l.OffY = l.Far = l.SpeedH = l.SpeedV = l.DayLight = f;
    l.tinyHSV_H = l.tinyHSV_S = l.tinyHSV_V = l.LightConst = f;
    // The clip edges take the negated value, so the same row also covers the opposite sign: -0.0
    // becomes 0.0 and one infinity becomes the other.
    l.ClipUp = l.ClipDown = l.ClipLeft = l.ClipRight = -f;
    // The resulting order is L6 (123456789), then L1, L5, L7 (1), then L2, L4, L8 (0), then L9
    // (-2.5e-38), L3 (minus infinity) and L0 (NaN). This exercises each step of the comparison,
    // including the tie between minus infinity and NaN.
    l.Order = i % 3 == 0 ? f : float(i % 2);  // NaN, equal Orders, infinities: the written order
    l.Color = i % 2 ? 4294967295u : uint32_t(i);
    l.JumpFrame = i % 2 ? std::numeric_limits<int32_t>::min() : int32_t(i);
    l.Visiable = i % 2 == 0;
    l.LoopH = l.EnableClipZone = i % 3 == 1;
    l.LoopV = l.LoopNeg = i % 4 == 1;
    l.LayerType = int32_t(i % 3);  // a looping layer writes its tiles of value 0
    l.Tiles()[MakeCellKey(0, 0)] = 0;
    l.Tiles()[-1] = -1;  // cell and tile-set cell (65535, 65535)
    l.Tiles()[MakeCellKey(int32_t(i), 9)] = MakeCellKey(10000, int32_t(i));
    // One layer gets an entity besides its tiles, which checks that ENT elements follow the ID
    // elements; the other layers here have tiles alone.
    if (i == 4) l.Entities()[0] = Placed(L"only", 1, 2, L"entities");
  }
  return maps;
}

}  // namespace

class MapWriterTest : public FilesTest {};

TEST_F(MapWriterTest, TextIsThePrintedDocument) {
  for (const MyMap& map : AwkwardMaps()) {
    const std::wstring expected = PrintedText(map);
    // The comparison is of the whole text, so attribute order, number formatting, escaping and
    // line breaks all have to match the printer's.
    EXPECT_EQ(MapDocument::BuildMapXml(map), expected) << U8(map.MapName);
    // The payload: the same text in UTF-16 with one NUL unit, as the packed file holds it.
    const MapPayload payload = WriteMapPayload(map);
    const std::string bytes = win32::WideToUtf16Le(expected) + std::string(2, '\0');
    // The sizes must agree before memcmp runs, because it reads bytes.size() bytes from both
    // buffers; a mismatch ends the test here.
    ASSERT_EQ(payload.ByteCount(), bytes.size()) << U8(map.MapName);
    EXPECT_EQ(std::memcmp(payload.Bytes(), bytes.data(), bytes.size()), 0) << U8(map.MapName);
  }
}

namespace {

// The tiles a file keeps: all on a looping layer, those of a value other than 0 elsewhere.
TileMap WrittenTiles(const MyMapLayer& layer) {
  // Tiles that the file drops are removed from both sides before a comparison, so a missing entry
  // and an entry of value 0 count as equal on a layer that does not loop.
  TileMap tiles;
  for (const auto& [key, value] : layer.Tiles()) {
    if (value != 0 || layer.LayerType == kLoopingLayer) tiles.emplace(key, value);
  }
  return tiles;
}

// Everything a layer carries into the file and back, compared field by field.
void ExpectSameLayer(const MyMapLayer& a, const MyMapLayer& b, const std::wstring& name) {
  SCOPED_TRACE(U8(name));
  EXPECT_EQ(a.Visiable, b.Visiable);
  EXPECT_EQ(a.PxaName, b.PxaName);
  EXPECT_EQ(a.LayerType, b.LayerType);
  // Floats are compared exactly, so the text must carry enough digits to restore each value. A NaN
  // would fail against itself, which is why these helpers suit rooms with ordinary numbers.
  EXPECT_EQ(a.OffX, b.OffX);
  EXPECT_EQ(a.OffY, b.OffY);
  EXPECT_EQ(a.Far, b.Far);
  EXPECT_EQ(a.LoopH, b.LoopH);
  EXPECT_EQ(a.LoopV, b.LoopV);
  EXPECT_EQ(a.SpeedH, b.SpeedH);
  EXPECT_EQ(a.SpeedV, b.SpeedV);
  EXPECT_EQ(a.LoopNeg, b.LoopNeg);
  EXPECT_EQ(a.Order, b.Order);
  EXPECT_EQ(a.JumpFrame, b.JumpFrame);
  EXPECT_EQ(a.DayLight, b.DayLight);
  EXPECT_EQ(a.tinyHSV_H, b.tinyHSV_H);
  EXPECT_EQ(a.tinyHSV_S, b.tinyHSV_S);
  EXPECT_EQ(a.tinyHSV_V, b.tinyHSV_V);
  EXPECT_EQ(a.LightConst, b.LightConst);
  EXPECT_EQ(a.Color, b.Color);
  EXPECT_EQ(a.EnableClipZone, b.EnableClipZone);
  EXPECT_EQ(a.ClipUp, b.ClipUp);
  EXPECT_EQ(a.ClipDown, b.ClipDown);
  EXPECT_EQ(a.ClipLeft, b.ClipLeft);
  EXPECT_EQ(a.ClipRight, b.ClipRight);
  EXPECT_EQ(a.Name, b.Name);
  // The step count, the next key and the grid below have no attribute of their own in the text, so
  // this checks that the reader rebuilds them the same way each time.
  EXPECT_EQ(a.preStepsLeft, b.preStepsLeft);
  EXPECT_EQ(a.nextEntityKey, b.nextEntityKey);
  EXPECT_EQ(a.gridWidth, b.gridWidth);
  EXPECT_EQ(a.gridHeight, b.gridHeight);
  EXPECT_TRUE(a.tileGrid == b.tileGrid);
  EXPECT_TRUE(WrittenTiles(a) == WrittenTiles(b));
  // An ASSERT in a helper leaves just that helper, so a failure here skips the rest of this layer
  // while ExpectSameMap goes on to the next one.
  ASSERT_EQ(a.Entities().size(), b.Entities().size());
  for (const auto& [key, load] : a.Entities()) {
    // The key must be present before at() is called below, since at() throws on a missing key.
    ASSERT_EQ(b.Entities().count(key), 1u) << key;
    const EntityLoad& other = b.Entities().at(key);
    EXPECT_EQ(load.name, other.name) << key;
    EXPECT_EQ(load.x, other.x) << key;
    EXPECT_EQ(load.y, other.y) << key;
    EXPECT_EQ(load.eid, other.eid) << key;
    EXPECT_EQ(load.event, other.event) << key;
    EXPECT_EQ(load.arg, other.arg) << key;
    EXPECT_EQ(load.arg2, other.arg2) << key;
    EXPECT_EQ(load.arg3, other.arg3) << key;
    EXPECT_TRUE(EntityLoad::FlagsEqual(load, other)) << key;
  }
}

void ExpectSameMap(const MyMap& a, const MyMap& b) {
  EXPECT_EQ(a.MapName, b.MapName);
  EXPECT_EQ(a.MapW, b.MapW);
  EXPECT_EQ(a.MapH, b.MapH);
  ASSERT_EQ(a.layers.size(), b.layers.size());
  for (const auto& [name, layer] : a.layers) {
    ASSERT_EQ(b.layers.count(name), 1u) << U8(name);
    ExpectSameLayer(layer, b.layers.at(name), name);
  }
  // The checks above name the part that differs; this one puts the same two maps through MyMap's
  // own equality operator.
  EXPECT_TRUE(a == b);
}

// The game's reading of two files: the same layers, settings, tiles and placing order.
void ExpectGameReadsTheSame(const std::wstring& pathA, const std::wstring& pathB) {
  // Both reads get the same column count for every tile set, so a difference between the results
  // comes from the files.
  const auto columns = [](const std::wstring&) { return 8; };
  MapFile a, b;
  ASSERT_TRUE(ReadMapFile(pathA, a, columns).ok());
  ASSERT_TRUE(ReadMapFile(pathB, b, columns).ok());
  EXPECT_EQ(a.MapName, b.MapName);
  EXPECT_EQ(a.MapW, b.MapW);
  EXPECT_EQ(a.MapH, b.MapH);
  ASSERT_EQ(a.layers.size(), b.layers.size());
  // Layers are matched by index and not by name, so a change in their order is a failure too; the
  // same goes for the placements of each layer.
  for (size_t i = 0; i < a.layers.size(); ++i) {
    const MapLayer& x = a.layers[i];
    const MapLayer& y = b.layers[i];
    EXPECT_EQ(x.Name, y.Name) << i;
    EXPECT_EQ(x.Order, y.Order) << i;
    EXPECT_EQ(x.LayerType, y.LayerType) << i;
    EXPECT_EQ(x.PxaName, y.PxaName) << i;
    EXPECT_EQ(x.Color, y.Color) << i;
    EXPECT_TRUE(x.tileMap == y.tileMap) << i;
    EXPECT_TRUE(x.tileGrid == y.tileGrid) << i;
    ASSERT_EQ(x.placements.size(), y.placements.size()) << i;
    for (size_t k = 0; k < x.placements.size(); ++k) {
      EXPECT_TRUE(x.placements[k] == y.placements[k]) << i << " " << k;
    }
  }
}

MapDocument EightColumns() {
  MapDocument doc;
  doc.tileSetColumns = [](const std::wstring&) { return 8; };
  return doc;
}

// Load, save, load: the second load holds what the first did, and a second save the same bytes.
void RoundTrip(const std::wstring& source) {
  MapDocument first = EightColumns();
  ASSERT_TRUE(first.OpenMap(source));
  // SaveMap writes to loadedPath, so changing it after the open sends the result to a new file and
  // leaves the source as it was for the game's reading below.
  first.loadedPath = L"./data/map/resaved.pxm";
  ASSERT_TRUE(first.SaveMap());
  EXPECT_TRUE(first.IsSaved());

  MapDocument second = EightColumns();
  ASSERT_TRUE(second.OpenMap(L"./data/map/resaved.pxm"));
  ExpectSameMap(first.editedMap, second.editedMap);
  ExpectGameReadsTheSame(source, L"./data/map/resaved.pxm");

  const std::vector<uint8_t> bytes = FileBytes(L"./data/map/resaved.pxm");
  second.loadedPath = L"./data/map/resaved_again.pxm";
  ASSERT_TRUE(second.SaveMap());
  // The two saves are compared with each other and not with the source, so the source may come
  // from another writer; what must hold is that saving a loaded save changes nothing.
  EXPECT_TRUE(FileBytes(L"./data/map/resaved_again.pxm") == bytes);
}

}  // namespace

// The probe folder's large room (200 x 60 cells, three layers, 500 records), made by its generator.
TEST_F(MapWriterTest, LargeRoomRoundTrip) {
  const char* run = std::getenv("TAZZO_PROBE_RUN_DIR");
  // An unset variable fails the test at this point, before the null pointer could reach the
  // std::string constructor.
  ASSERT_NE(run, nullptr);
  const std::string path = std::string(run) + "/data/map/large_room.pxm";
  MapDocument probe = EightColumns();
  ASSERT_TRUE(probe.OpenMap(win32::Utf8ToWide(path)));
  ASSERT_EQ(probe.editedMap.layers.size(), 3u);
  EXPECT_EQ(probe.editedMap.layers.at(L"main").Entities().size(), 500u);
  RoundTrip(win32::Utf8ToWide(path));
}

// A room of four layers of 200 x 100 tiles and 1,000 records with texts of every kind.
TEST_F(MapWriterTest, FourLayersOf20000TilesRoundTrip) {
  MapDocument writer;
  writer.loadedPath = L"./data/map/large.pxm";
  MyMap& map = writer.editedMap;
  map.MapName = L"大 large";
  map.MapW = 200;
  map.MapH = 100;
  for (int l = 0; l < 4; ++l) {
    MyMapLayer& layer = map.layers[L"layer" + std::to_wstring(l)];
    // The Orders are 100.125, 90.125, 80.125 and 70.125, all different and exact in binary, so the
    // layers are written from layer0 to layer3.
    layer.Order = float(100 - 10 * l) + 0.125f;
    layer.PxaName = L"cave";
    layer.LayerType = l % 3;
    // The top bit is set, so the value is above the largest signed 32-bit number and must be
    // written and read as unsigned.
    layer.Color = 0x80FF0000u + uint32_t(l);
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) {
        // Some cells get the value 0, such as (0, 0) on layer 0, so the rooms also hold tiles that
        // a layer may leave out of the file.
        layer.Tiles()[MakeCellKey(x, y)] = MakeCellKey((x * 7 + l) % 16, (y + x) % 8);
      }
    }
    for (int e = 0; e < 250; ++e) {
      const std::wstring text = e % 5 == 0   ? L"<&\"'>"
                                : e % 5 == 1 ? L"洞窟" + std::to_wstring(e)
                                             : L"Event" + std::to_wstring(e);
      // Keys come from the layer's own counter, which leaves it one past the last entity.
      // Positions run from x = -5 to 194 in row 0, then from -5 to 44 in row 1, so negative
      // coordinates are covered.
      layer.Entities()[layer.nextEntityKey++] = Placed(L"sys_walker", e % 200 - 5, e / 200, text);
    }
  }
  ASSERT_TRUE(writer.SaveMap());
  RoundTrip(writer.loadedPath);
}
