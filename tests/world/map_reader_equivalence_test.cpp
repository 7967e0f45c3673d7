// The streaming map reader against a reference reader built on the tinyxml2 document (the way
// map files were read before): for a table of tricky texts and for many damaged variants of a
// map, both give the same status and, when the text reads, the same map to the last field
// (settings, the tile map in its iteration order, the grid, placements, warnings).
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "engine/resource/packed_data.h"
#include "engine/world/map_file.h"
#include "platform/win32/text.h"

namespace {

// ---- The reference: the tinyxml2 document read by name lookups. ----

std::wstring RefText(const tinyxml2::XMLElement* e, const char* name) {
  // An absent attribute and an empty one both come out as an empty string, so callers cannot tell
  // them apart.
  const char* v = e->Attribute(name);
  return v ? win32::Utf8ToWide(v) : std::wstring();
}

int32_t RefInt(const tinyxml2::XMLElement* e, const char* name) {
  // A failed query, whether the attribute is absent or holds no number, gives 0. Text after a
  // leading number does not fail it: "12abc" reads as 12.
  int value = 0;
  return e->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS ? value : 0;
}

float RefFloat(const tinyxml2::XMLElement* e, const char* name, float absent) {
  // sscanf takes the leading number and ignores what follows, so "1.5abc" gives 1.5, while "x" and
  // "" convert nothing and give `absent`. "1e40" converts but overflows to infinity, which the
  // finite check below also turns into `absent`.
  const char* v = e->Attribute(name);
  float value = 0;
  if (!v || std::sscanf(v, "%f", &value) != 1) return absent;
  // A value that reads but is not finite ("inf", "nan", beyond the float range) is refused:
  // the attribute reads as absent.
  return std::isfinite(value) ? value : absent;
}

// Reads one ENT element by attribute name, so the order of attributes in the text has no effect.
// Missing texts come out empty, missing numbers 0 and missing flags false.
EntityLoad RefPlacement(const tinyxml2::XMLElement* e) {
  EntityLoad load;
  load.name = RefText(e, "name");
  load.x = RefInt(e, "x");
  load.y = RefInt(e, "y");
  load.eid = RefText(e, "eid");
  load.event = RefText(e, "event");
  load.arg = RefText(e, "arg");
  load.arg2 = RefText(e, "arg2");
  load.arg3 = RefText(e, "arg3");
  for (int f = 0; f < kEntityLoadFlagCount; ++f) {
    // Flag f takes the attribute named by entry f of the name table, so `flags` and
    // kEntityLoadFlagNames must keep the same order. The names are wide and tinyxml2 looks
    // attributes up in UTF-8, hence the conversion.
    load.flags[f] = e->BoolAttribute(win32::WideToUtf8(kEntityLoadFlagNames[f]).c_str(), false);
  }
  return load;
}

// Reads a layer's settings, then its tiles and placements. `far` is only added to, never reset, so
// the caller passes it in as 0. The grid is left to RefParse, because its limits come from the
// map's size, which a layer element does not know.
MapLayer RefLayer(const tinyxml2::XMLElement* e, size_t& far) {
  MapLayer layer;
  layer.Visiable = e->BoolAttribute("Visiable", false);
  layer.Name = RefText(e, "Name");
  layer.PxaName = RefText(e, "PxaName");
  layer.LayerType = RefInt(e, "LayerType");
  layer.OffX = RefFloat(e, "OffX", 0);
  layer.OffY = RefFloat(e, "OffY", 0);
  layer.Far = RefFloat(e, "Far", 0);
  layer.LoopH = e->BoolAttribute("LoopH", false);
  layer.LoopV = e->BoolAttribute("LoopV", false);
  layer.SpeedH = RefFloat(e, "SpeedH", 0);
  layer.SpeedV = RefFloat(e, "SpeedV", 0);
  layer.LoopNeg = e->BoolAttribute("LoopNeg", false);
  layer.Order = RefFloat(e, "Order", 0);
  layer.JumpFrame = RefInt(e, "JumpFrame");
  // DayLight and LightConst are the two settings whose absent value is 1 rather than 0. A text
  // that is no number falls back the same way, so DayLight="x" also reads as 1.
  layer.DayLight = RefFloat(e, "DayLight", 1.0f);
  layer.tinyHSV_H = RefFloat(e, "tinyHSV_H", 0);
  layer.tinyHSV_S = RefFloat(e, "tinyHSV_S", 0);
  layer.tinyHSV_V = RefFloat(e, "tinyHSV_V", 0);
  layer.LightConst = RefFloat(e, "LightConst", 1.0f);
  // The colour is read in 64 bits and cut to its low 32, so both 4294967295 and
  // 18446744073709551615 end as 0xFFFFFFFF. When the query fails, the layer keeps the colour it
  // was constructed with.
  uint64_t color = 0;
  if (e->QueryUnsigned64Attribute("Color", &color) == tinyxml2::XML_SUCCESS) {
    layer.Color = static_cast<uint32_t>(color);
  }
  layer.EnableClipZone = e->BoolAttribute("EnableClipZone", false);
  layer.ClipUp = RefFloat(e, "ClipUp", 0);
  layer.ClipDown = RefFloat(e, "ClipDown", 0);
  layer.ClipLeft = RefFloat(e, "ClipLeft", 0);
  layer.ClipRight = RefFloat(e, "ClipRight", 0);
  // A zone given right to left or bottom to top reads with its edges in order.
  if (layer.ClipRight < layer.ClipLeft) std::swap(layer.ClipLeft, layer.ClipRight);
  // The base map gives ClipUp 2 and no ClipDown, which reads as 0, so the two are swapped to
  // ClipUp 0 and ClipDown 2. Its ClipLeft 0 and ClipRight 7.75 are in order and stay.
  if (layer.ClipDown < layer.ClipUp) std::swap(layer.ClipUp, layer.ClipDown);
  layer.preStepsLeft = layer.JumpFrame;
  // The ID children are counted before any is stored, so that one reserve fixes the bucket count.
  // The count takes in duplicates and tiles later left out, because Differs compares bucket counts
  // and iteration order: reserving for the stored tiles alone could give a different table with
  // the same content.
  size_t tiles = 0;
  for (const auto* c = e->FirstChildElement("ID"); c; c = c->NextSiblingElement("ID")) ++tiles;
  layer.tileMap.reserve(tiles);
  // Only direct children are visited, so an ID nested in another element is not a tile of this
  // layer. Going in document order keeps the insertion order, which the iteration order of the
  // tile map and the order of the placements depend on.
  for (const auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
    if (std::strcmp(c->Name(), "ID") == 0) {
      // A coordinate outside 0 .. 65535 cannot be a key's: the tile is left out and counted.
      bool fits = true;
      // An absent coordinate reads as 0 and therefore fits, so a bare ID element is cell (0, 0)
      // showing tile (0, 0). One bad coordinate among the four drops the whole tile: pxmY="-1" is
      // enough.
      for (const char* n : {"pxmX", "pxmY", "pxaX", "pxaY"}) fits &= RefInt(c, n) >= 0 && RefInt(c, n) <= 0xFFFF;
      if (!fits) {
        ++far;
        continue;
      }
      // emplace does not overwrite an existing key, so the first tile given for a cell wins. Two
      // IDs at (1, 1) with pxaX 1 and then 2 leave 1 in the map.
      layer.tileMap.emplace(MakeCellKey(RefInt(c, "pxmX"), RefInt(c, "pxmY")),
                            MakeCellKey(RefInt(c, "pxaX"), RefInt(c, "pxaY")));
    } else if (std::strcmp(c->Name(), "ENT") == 0) {
      layer.placements.push_back(RefPlacement(c));
    }
  }
  return layer;
}

// A tile-set width derived from the name alone, so no image has to exist: "rock" gives 12, "sky" 9
// and an empty name 0. Both readers must be given this same function, since the tile grid is built
// from the width.
int32_t Width(const std::wstring& pxa) { return pxa.empty() ? 0 : int32_t(pxa.size()) * 3; }

// Texts within the element limits only (the limits are checked before either reader runs).
MapReadResult RefParse(const std::wstring& xml, MapFile& out) {
  // tinyxml2 parses UTF-8, so the wide text is converted first and each attribute is converted
  // back to wide as it is read.
  const std::string utf8 = win32::WideToUtf8(xml);
  MapReadResult result;
  tinyxml2::XMLDocument doc;
  doc.Parse(utf8.data(), utf8.size());
  // A text that does not parse and one without a top-level Pxm element end in the same status,
  // NoPxm, and `out` is left untouched. Other top-level elements before the Pxm are skipped, and
  // of several Pxm elements the first is read.
  const tinyxml2::XMLElement* root = doc.Error() ? nullptr : doc.FirstChildElement("Pxm");
  if (!root) {
    result.status = MapReadStatus::NoPxm;
    return result;
  }
  MapFile map;
  map.MapName = RefText(root, "MapName");
  // Clamping turns a negative size into 0, the same value an absent size has. MapW="-5" therefore
  // reads as a map without a width, and the layer limits below fall back to the largest side.
  map.MapW = std::clamp(RefInt(root, "MapW"), 0, kMaxGridSide);
  map.MapH = std::clamp(RefInt(root, "MapH"), 0, kMaxGridSide);
  for (const auto* e = root->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
    size_t far = 0;
    MapLayer layer = RefLayer(e, far);
    // A side of 0 means the map gave no size, so the limit becomes kMaxGridSide instead of
    // shutting out every tile. The limits are set before the grid is built, and the warning below
    // quotes them.
    layer.gridLimitW = map.MapW > 0 ? map.MapW : kMaxGridSide;
    layer.gridLimitH = map.MapH > 0 ? map.MapH : kMaxGridSide;
    const size_t outside = layer.BuildTileGrid(Width(layer.PxaName));
    if (outside > 0) {
      // A layer gets at most one warning of each kind, carrying the number of tiles. The warning
      // for tiles outside the map comes before the one for coordinates out of range, and that
      // order counts, because the test compares the two warning lists element by element.
      result.warnings.push_back(win32::FormatWide(
          L"图层%ls有%zu个图块超出地图范围（%d×%d），已忽略", layer.Name.c_str(), outside,
          layer.gridLimitW, layer.gridLimitH));
    }
    if (far > 0) {
      result.warnings.push_back(
          win32::FormatWide(L"图层%ls有%zu个图块的坐标超出0～65535，已忽略", layer.Name.c_str(), far));
    }
    map.layers.push_back(std::move(layer));
  }
  // One main layer, the first in the game's order (descending Order, file order among equals);
  // the others read as parallax layers.
  std::vector<size_t> gameOrder(map.layers.size());
  // Indices are sorted rather than the layers themselves, so map.layers stays in file order while
  // the main layer is picked in the game's order.
  for (size_t i = 0; i < gameOrder.size(); ++i) gameOrder[i] = i;
  std::stable_sort(gameOrder.begin(), gameOrder.end(), [&map](size_t a, size_t b) {
    return map.layers[a].Order > map.layers[b].Order;
  });
  bool mainKept = false;
  // With three main layers of Order 50, 100 and 100, the visiting order is 1, 2, 0: layer 1 stays
  // main, and layers 2 and 0 become parallax layers. Layers of other types are passed over and do
  // not use up the main place.
  for (size_t i : gameOrder) {
    if (map.layers[i].LayerType != kMainLayer) continue;
    if (mainKept) map.layers[i].LayerType = kParallaxLayer;
    mainKept = true;
  }
  out = std::move(map);
  return result;
}

// ---- Comparison ----

template <class T>
bool SameBits(T a, T b) {
  // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different, and a NaN equals another
  // only with the same bits. T must have no padding bytes, which holds for the floats passed here.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Empty when equal, else the first difference.
std::string Differs(const MapFile& a, const MapFile& b) {
  // Works from the map's own fields down to the layers and their placements, returning at the
  // first mismatch. Counts are compared before any loop that indexes both sides by the same
  // position.
  if (a.MapName != b.MapName) return "MapName";
  if (a.MapW != b.MapW || a.MapH != b.MapH) return "size";
  if (a.layers.size() != b.layers.size()) return "layer count";
  for (size_t l = 0; l < a.layers.size(); ++l) {
    const MapLayer& x = a.layers[l];
    const MapLayer& y = b.layers[l];
    const std::string at = "layer " + std::to_string(l) + ": ";
    if (x.Visiable != y.Visiable || x.Name != y.Name || x.PxaName != y.PxaName ||
        x.LayerType != y.LayerType || x.LoopH != y.LoopH || x.LoopV != y.LoopV ||
        x.LoopNeg != y.LoopNeg || x.JumpFrame != y.JumpFrame || x.Color != y.Color ||
        x.EnableClipZone != y.EnableClipZone || x.preStepsLeft != y.preStepsLeft) {
      return at + "settings";
    }
    // Both arrays must list the same fields in the same order, as a mismatch is reported by its
    // position only: "number 6" is DayLight. A new float setting has to be added to both.
    const float fx[] = {x.OffX, x.OffY, x.Far, x.SpeedH, x.SpeedV, x.Order, x.DayLight,
                        x.tinyHSV_H, x.tinyHSV_S, x.tinyHSV_V, x.LightConst, x.ClipUp,
                        x.ClipDown, x.ClipLeft, x.ClipRight};
    const float fy[] = {y.OffX, y.OffY, y.Far, y.SpeedH, y.SpeedV, y.Order, y.DayLight,
                        y.tinyHSV_H, y.tinyHSV_S, y.tinyHSV_V, y.LightConst, y.ClipUp,
                        y.ClipDown, y.ClipLeft, y.ClipRight};
    for (size_t k = 0; k < std::size(fx); ++k) {
      if (!SameBits(fx[k], fy[k])) return at + "number " + std::to_string(k);
    }
    // std::equal walks the two tables in their iteration order, so equal content stored in another
    // order is a difference too. The sizes are compared first because this form of std::equal
    // takes no end for the second range.
    if (x.tileMap.size() != y.tileMap.size() || x.tileMap.bucket_count() != y.tileMap.bucket_count() ||
        !std::equal(x.tileMap.begin(), x.tileMap.end(), y.tileMap.begin())) {
      return at + "tile map or its order";
    }
    if (x.tileGrid != y.tileGrid || x.gridWidth != y.gridWidth || x.gridHeight != y.gridHeight ||
        x.gridLimitW != y.gridLimitW || x.gridLimitH != y.gridLimitH) {
      return at + "grid";
    }
    if (x.placements.size() != y.placements.size()) return at + "placement count";
    for (size_t p = 0; p < x.placements.size(); ++p) {
      const EntityLoad& u = x.placements[p];
      const EntityLoad& v = y.placements[p];
      if (u.name != v.name || u.x != v.x || u.y != v.y || u.eid != v.eid || u.event != v.event ||
          u.arg != v.arg || u.arg2 != v.arg2 || u.arg3 != v.arg3 ||
          std::memcmp(u.flags, v.flags, sizeof u.flags) != 0) {
        return at + "placement " + std::to_string(p);
      }
    }
  }
  return std::string();
}

// Both readers on one text; the streamed result is also read back from a packed file.
void ExpectSameAsReference(const std::wstring& xml, const std::string& label) {
  MapFile streamed, reference;
  const MapReadResult got = ParseMapText(xml, streamed, Width);
  const MapReadResult want = RefParse(xml, reference);
  // A fatal failure here returns from this helper only, and the calling test goes on with its next
  // text. A loop that should stop has to ask HasFailure itself.
  ASSERT_EQ(got.status, want.status) << label << "\n" << win32::WideToUtf8(xml) << "\n" << got.detail;
  // The statuses are equal at this point, so if one reader refused the text the other did too, and
  // there are no maps to compare.
  if (!got.ok()) return;
  EXPECT_EQ(Differs(streamed, reference), "") << label << "\n" << win32::WideToUtf8(xml);
  EXPECT_EQ(got.warnings, want.warnings) << label;
}

// Packs many features into one small map: an entity in a name, both kinds of quotes, an empty
// element written both ways, and a CDATA section holding an ID that must not become a tile. The
// damage test runs about 12 texts for each character, so every addition here lengthens that test.
const wchar_t* const kBase =
    L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
    L"<!-- a room -->\n"
    L"<Pxm MapName=\"Room&amp;Hall\" MapW=\"6\" MapH=\"4\">\n"
    L" <Layer Visiable=\"true\" Name=\"main\" PxaName=\"rock\" LayerType=\"0\" Order=\"100\" "
    L"OffX=\"1.5\" Far=\"0.25\" LoopH=\"1\" SpeedH=\"-2\" DayLight=\"0.5\" Color=\"4294967295\" "
    L"JumpFrame=\"3\" tinyHSV_H=\"12\" EnableClipZone=\"True\" ClipUp=\"2\" ClipRight=\"7.75\">\n"
    L"  <ID pxmX=\"0\" pxmY=\"0\" pxaX=\"1\" pxaY=\"0\"/>\n"
    L"  <ID pxmX=\"5\" pxmY=\"3\" pxaX=\"2\" pxaY=\"1\"/>\n"
    L"  <ID pxmX='2' pxmY='1' pxaX='3' pxaY='2'/>\n"
    L"  <ENT name=\"BF_walker\" x=\"2\" y=\"1\" eid=\"w1\" event=\"ev\" arg=\"a\" arg2=\"b\" "
    L"arg3=\"c\" tCheck=\"true\" lr=\"1\"/>\n"
    L"  <![CDATA[ <ID pxmX=\"1\"/> ]]>\n"
    L" </Layer>\n"
    L" <Layer Name=\"front\" PxaName=\"sky\" LayerType=\"1\" Order=\"50\">\n"
    L"  <ID pxmX=\"1\" pxmY=\"2\" pxaX=\"4\" pxaY=\"0\"></ID>\n"
    L"  <ENT name=\"sign\" x=\"4\" y=\"2\"/>\n"
    L" </Layer>\n"
    L"</Pxm>\n";

// `what` is only the label printed on a failure. `xml` is read as a NUL-terminated string, so a
// row cannot hold text beyond a NUL.
struct Case {
  const char* what;
  const wchar_t* xml;
};

// No row states an expected result: RefParse supplies it, so a new row needs only a label and a
// text. Texts that both readers must refuse belong here as well, since the statuses are compared.
const Case kCases[] = {
    {"the base map", kBase},
    {"entities and references in values",
     L"<Pxm MapName=\"&lt;a&gt; &quot;b&quot; &apos;c&apos; &#20013;&#x6587; &#x1F600;\"/>"},
    {"an unknown entity after a shortening keeps the old byte", L"<Pxm MapName=\"&amp;&x &q; &\"/>"},
    {"references that are not", L"<Pxm MapName=\"&#65 &#X41; &#x; &#; &#1#2; &#x4x1; &#\"/>"},
    {"references out of range", L"<Pxm MapName=\"a&#x110000;b&#x200000;c&#99999999999;d\"/>"},
    {"a reference to 0 ends the value", L"<Pxm MapName=\"a&#0;b\"/>"},
    {"line ends in values", L"<Pxm MapName=\"a\r\nb\n\rc\rd\ne\"/>"},
    {"tabs and '<' in values", L"<Pxm MapName=\"\ta<b>\"/>"},
    {"the other quote inside values", L"<Pxm MapName='a\"b&amp;\"' MapW=\"2'\r\n\"><Layer Name=\"'\"/></Pxm>"},
    {"blanks around '=' and tags", L"< Pxm MapName = 'x'\f\v MapW\n=\n\"3\" ><Layer/></Pxm >"},
    {"attributes without blanks between", L"<Pxm MapName='x'MapW='2'/>"},
    {"an attribute given twice", L"<Pxm MapW=\"1\" MapW=\"2\"/>"},
    {"a tile attribute given twice", L"<Pxm><Layer><ID pxmX=\"1\" pxmX=\"2\"/></Layer></Pxm>"},
    {"numbers as attribute queries read them",
     L"<Pxm MapW=\" 0x3\"><Layer LayerType=\"+2\" JumpFrame=\"0X10\" Color=\"0xFF00FF00\">"
     L"<ID pxmX=\"4294967297\" pxmY=\"-1\" pxaX=\"12abc\" pxaY=\"007\"/>"
     L"<ID pxmX=\"1234567890\" pxmY=\"99999999999\" pxaX=\" 5\" pxaY=\"0x\"/>"
     L"<ENT x=\"-\" y=\"--1\" tCheck=\"2\" lr=\"TRUE\" npcGone=\"False\" evtGone=\"yes\"/></Layer></Pxm>"},
    {"floats as \"%f\" reads them",
     L"<Pxm><Layer OffX=\"1.5abc\" OffY=\"1e\" Far=\"inf\" SpeedH=\"nan\" SpeedV=\"0x1p3\" Order=\"\" "
     L"DayLight=\"x\" LightConst=\" -2.5e1\" ClipUp=\"1e40\" ClipDown=\"1e-50\" ClipLeft=\"+.5\"/></Pxm>"},
    {"colours", L"<Pxm><Layer Color=\"-1\"/><Layer Color=\"18446744073709551615\"/><Layer Color=\"x\"/></Pxm>"},
    {"flags", L"<Pxm><Layer Visiable=\"0\" LoopH=\"true\" LoopV=\"FALSE\" LoopNeg=\"tRue\" EnableClipZone=\"-1\"/></Pxm>"},
    {"duplicate cells: the first counts", L"<Pxm MapW=\"3\" MapH=\"3\"><Layer PxaName=\"ab\">"
     L"<ID pxmX=\"1\" pxmY=\"1\" pxaX=\"1\"/><ID pxmX=\"1\" pxmY=\"1\" pxaX=\"2\"/><ID/><ID/></Layer></Pxm>"},
    {"stray cells outside the map",
     L"<Pxm MapW=\"2\" MapH=\"2\"><Layer Name=\"l\" PxaName=\"a\"><ID pxmX=\"9\" pxmY=\"0\"/>"
     L"<ID pxmX=\"9\" pxmY=\"0\" pxaX=\"3\"/><ID pxmX=\"0\" pxmY=\"7\"/><ID pxmX=\"1\" pxmY=\"1\" pxaX=\"1\"/>"
     L"</Layer></Pxm>"},
    {"a map without a size", L"<Pxm><Layer><ID pxmX=\"300\" pxmY=\"2\" pxaX=\"1\"/></Layer></Pxm>"},
    {"sizes out of range", L"<Pxm MapW=\"-5\" MapH=\"100000\"><Layer><ID pxmX=\"3\"/></Layer></Pxm>"},
    {"elements at other depths are not read",
     L"<Pxm><Other><Layer><ID pxmX=\"1\"/></Layer></Other><Layer><Other><ID pxmX=\"2\"/><ENT/></Other>"
     L"<ID pxmX=\"3\"><ID pxmX=\"4\"/></ID><ENT x=\"1\"><ENT x=\"2\"/></ENT></Layer></Pxm>"},
    {"another element first, a second Pxm later",
     L"<Map/><Pxm MapName=\"one\"><Layer Name=\"a\"/></Pxm><Pxm MapName=\"two\"><Layer/></Pxm>"},
    {"text around elements", L"x<Pxm>text<Layer>more<ID/>&amp;</Layer> </Pxm>"},
    {"a closing tag at the top level ends the text", L"<Pxm MapName=\"a\"/></x><<< broken"},
    {"a closing tag with attributes", L"<Pxm><Layer></Layer a=\"1\"></Pxm>"},
    {"a closing tag that closes itself is an element", L"<Pxm></Layer Name=\"x\"/></Pxm>"},
    {"a closing tag with a bare attribute", L"<Pxm></Pxm x>"},
    {"a byte-order mark after blanks", L"  \xFEFF<Pxm MapName=\"b\"/>"},
    {"a byte-order mark at the end", L"<Pxm/>\xFEFF"},
    {"declarations before everything", L"<?xml a?><?xml b?><Pxm/>"},
    {"a declaration after a comment", L"<!-- c --><?xml a?><Pxm/>"},
    {"a declaration inside", L"<Pxm><?pi?></Pxm>"},
    {"a doctype and comments", L"<!DOCTYPE x><Pxm><!-- <Layer/> --><!x><Layer/></Pxm>"},
    {"an unclosed comment", L"<Pxm/><!-- c"},
    {"an unclosed CDATA section", L"<Pxm><![CDATA[ x</Pxm>"},
    {"an unclosed declaration", L"<?xml <Pxm/>"},
    {"an unclosed doctype", L"<Pxm/><!x"},
    {"text at the end", L"<Pxm/> x"},
    {"a '<' at the very end", L"<Pxm/>x<"},
    {"an unclosed root", L"<Pxm><Layer/>"},
    {"an open tag at the end", L"<Pxm>"},
    {"an unclosed tag", L"<Pxm MapW=\"1\""},
    {"an unclosed value", L"<Pxm MapW=\"1/>"},
    {"a value without quotes", L"<Pxm MapW=1/>"},
    {"an attribute without a value", L"<Pxm MapW/>"},
    {"a mismatched closing tag", L"<Pxm><Layer></Pxm></Layer>"},
    {"a closing tag with a blank after '/'", L"<Pxm></ Pxm>"},
    {"a tag without a name", L"<Pxm><></Pxm>"},
    {"a name starting with a digit", L"<Pxm><1a/></Pxm>"},
    {"names with dots, dashes and other bytes", L"<Pxm><a.b-c:d_e\x00E9 \x4E2D=\"1\"/><Layer Name=\"\x4E2D\x6587\"/></Pxm>"},
    {"a stray '/' in a tag", L"<Pxm / >"},
    {"only blanks", L" \r\n\t"},
    {"nothing", L""},
    {"a lone surrogate in a value", L"<Pxm MapName=\"a\xD800z\xDC00\"/>"},
};

// The size 25 of the last text is 18 units for the Pxm element, the NUL, 5 units for "junk<" and
// the literal's own terminator. Without an explicit size the string would end after the element.
TEST(MapReaderEquivalenceTest, TrickyTextsReadAsTheDocumentReadsThem) {
  for (const Case& c : kCases) ExpectSameAsReference(c.xml, c.what);
  // The embedded NUL: the literal above stops at it, so build the text by size.
  ExpectSameAsReference(std::wstring(L"<Pxm MapName=\"a\"/>\0junk<", 25), "an embedded NUL");
}

TEST(MapReaderEquivalenceTest, NestingDepthLimit) {
  // Open elements up to level 98 read; an element open at level 99 is refused, an empty one
  // there is not.
  for (int levels : {97, 98, 99, 100}) {
    for (bool innermostEmpty : {false, true}) {
      // Pxm and Layer are levels 1 and 2, and the loop adds levels - 3 nested IDs, so the
      // innermost ENT stands exactly at `levels`. For 98 that is 95 IDs filling levels 3 to 97,
      // with the ENT at 98. The closing loop must run over the same range, or the text would fail
      // for its tags rather than its depth.
      std::wstring xml = L"<Pxm><Layer>";
      for (int i = 2; i < levels - 1; ++i) xml += L"<ID>";
      // The two spellings mean the same to a reader of the content, but only the second leaves an
      // element open at the innermost level.
      xml += innermostEmpty ? L"<ENT/>" : L"<ENT></ENT>";
      for (int i = 2; i < levels - 1; ++i) xml += L"</ID>";
      xml += L"</Layer></Pxm>";
      ExpectSameAsReference(xml, "levels " + std::to_string(levels) +
                                     (innermostEmpty ? " (innermost empty)" : ""));
    }
  }
}

// Every way of damaging the base map by one cut, one removed character or one inserted markup
// character at each position: both readers agree on each.
TEST(MapReaderEquivalenceTest, DamagedVariantsOfAMap) {
  const std::wstring base = kBase;
  const wchar_t inserts[] = {L'<', L'>', L'/', L'"', L'\'', L'&', L'=', L' ', L'!', L'?'};
  // The bound includes base.size(), where the cut gives the whole text and the insertions append
  // at its end. Removal needs a character to remove, hence the check below.
  for (size_t at = 0; at <= base.size(); ++at) {
    ExpectSameAsReference(base.substr(0, at), "cut at " + std::to_string(at));
    if (at < base.size()) {
      ExpectSameAsReference(base.substr(0, at) + base.substr(at + 1),
                            "removed at " + std::to_string(at));
    }
    for (wchar_t c : inserts) {
      // The label tells the position but not the character; that has to be read from the text
      // printed with the failure.
      ExpectSameAsReference(base.substr(0, at) + c + base.substr(at),
                            "inserted at " + std::to_string(at));
    }
    // Stops after the first position with a failure, once all its variants have run. One fault
    // would otherwise be likely to repeat at many positions, printing the whole text each time.
    if (HasFailure()) return;
  }
}

// The packed-file path (UTF-16 payload up to its NUL unit) gives what the text path gives.
TEST(MapReaderEquivalenceTest, PackedFileReadsAsItsText) {
  // The process id keeps test processes running at the same time from writing to each other's
  // file. Within this test, every case reuses the one path.
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("map_reader_eq_" + std::to_string(::getpid()) + ".pxm");
  // One wchar_t holds U+1F600 only where wchar_t is 32 bits wide; in the UTF-16 payload it takes
  // two units. U+4E00 has a zero byte, which beside an ASCII character gives two zero bytes in a
  // row across a unit boundary, in either byte order. A search for the NUL by bytes instead of
  // whole units would stop there.
  const struct {
    const char* what;
    std::wstring xml;
  } cases[] = {
      {"the base map", kBase},
      {"non-ASCII text and a character beyond 16 bits",
       L"<Pxm MapName=\"\x4E2D" + std::wstring(1, wchar_t(0x1F600)) + L"\"><Layer/></Pxm>"},
      {"a unit U+4E00 beside ASCII", L"<Pxm MapName=\"\x4E00\x4E00" L"a\"/>"},
  };
  // A pair split by the end of the first inflated piece (32,768 units), and a text whose NUL is
  // the first unit of the second piece.
  const std::wstring head = L"<Pxm MapName=\"";
  // The head is 14 units and 32,753 letters follow, so the pair's first half is unit 32767, the
  // last of the first piece, and its second half opens the next piece.
  std::wstring split = head + std::wstring(32767 - head.size(), L'a') + wchar_t(0x1F600) + L"\"/>";
  // Here 14 units of head, 32,751 letters and the 3 closing units fill the first piece exactly,
  // which puts the NUL added next at unit 32768.
  std::wstring nulThere = head + std::wstring(32768 - head.size() - 3, L'b') + L"\"/>";
  // The NUL is added as a string of size 1, because appending it as a literal would add nothing.
  // The unclosed tag after it makes a reader that runs past the NUL fail instead of passing
  // unnoticed.
  nulThere += std::wstring(1, L'\0') + L"<junk";
  const struct {
    const char* what;
    std::wstring xml;
  } more[] = {{"a pair across two pieces", split}, {"a NUL starting the second piece", nulThere}};
  for (const auto& c : more) {
    // The write is asserted before the read, so that a failed write is not mistaken for a reader's
    // error.
    ASSERT_EQ(PackedXmlFile::Write(file.wstring(), c.xml), PackedStatus::Ok);
    MapFile fromFile, fromText;
    const MapReadResult a = ReadMapFile(file.wstring(), fromFile, Width);
    ASSERT_TRUE(a.ok()) << c.what << ": " << a.detail;
    // The same text goes through ParseMapText, with its NUL and the junk still in it, so the text
    // path has to stop at the NUL as well.
    ASSERT_TRUE(ParseMapText(c.xml, fromText, Width).ok()) << c.what;
    EXPECT_EQ(Differs(fromFile, fromText), "") << c.what;
  }
  for (const auto& c : cases) {
    ASSERT_EQ(PackedXmlFile::Write(file.wstring(), c.xml), PackedStatus::Ok);
    MapFile fromFile, fromText;
    const MapReadResult a = ReadMapFile(file.wstring(), fromFile, Width);
    const MapReadResult b = ParseMapText(c.xml, fromText, Width);
    ASSERT_TRUE(a.ok() && b.ok()) << c.what << ": " << a.detail;
    EXPECT_EQ(Differs(fromFile, fromText), "") << c.what;
  }
  std::filesystem::remove(file);
}

}  // namespace
