#include "engine/world/map_file.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "engine/resource/packed_data.h"
#include "platform/win32/text.h"

namespace {

std::wstring MapTextAttr(const tinyxml2::XMLElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? win32::Utf8ToWide(v) : std::wstring();
}

int32_t MapIntAttr(const tinyxml2::XMLElement* e, const char* name, int32_t absent) {
  int value = absent;
  if (e->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) return absent;
  return value;
}

// Floats are read with "%f" so that "1.5abc" reads as 1.5, as the files were always read.
float MapFloatAttr(const tinyxml2::XMLElement* e, const char* name, float absent) {
  const char* v = e->Attribute(name);
  float value = 0;
  if (!v || std::sscanf(v, "%f", &value) != 1) return absent;
  return value;
}

bool MapBoolAttr(const tinyxml2::XMLElement* e, const char* name, bool absent) {
  return e->BoolAttribute(name, absent);
}

// An attribute's int as tinyxml2 reads it ("%d", or "%x" after "0x"): plain decimals of up to
// nine digits are read here, anything else by tinyxml2.
bool AttrInt(const tinyxml2::XMLAttribute* a, int32_t& out) {
  const char* p = a->Value();
  const bool negative = *p == '-';
  if (negative) ++p;
  int32_t value = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits) value = value * 10 + (*p - '0');
  if (digits > 0 && *p == '\0') {
    out = negative ? -value : value;
    return true;
  }
  int read = 0;
  if (a->QueryIntValue(&read) != tinyxml2::XML_SUCCESS) return false;
  out = read;
  return true;
}

// An attribute's bool as tinyxml2 reads it: "true" and "false" here, the rest by tinyxml2.
bool AttrBool(const tinyxml2::XMLAttribute* a, bool absent) {
  const char* v = a->Value();
  if (std::strcmp(v, "true") == 0) return true;
  if (std::strcmp(v, "false") == 0) return false;
  bool read = false;
  return a->QueryBoolValue(&read) == tinyxml2::XML_SUCCESS ? read : absent;
}

// The placement attributes: the eight fields, then the flags in EntityLoadFlag order.
enum PlacementAttr : int {
  kAttrName, kAttrX, kAttrY, kAttrEid, kAttrEvent, kAttrArg, kAttrArg2, kAttrArg3, kAttrFlags,
  kPlacementAttrCount = kAttrFlags + kEntityLoadFlagCount
};

const std::array<std::string, kPlacementAttrCount>& PlacementAttrNames() {
  static const std::array<std::string, kPlacementAttrCount> names = [] {
    std::array<std::string, kPlacementAttrCount> n{"name", "x", "y", "eid", "event", "arg",
                                                   "arg2", "arg3"};
    for (int f = 0; f < kEntityLoadFlagCount; ++f) {
      n[size_t(kAttrFlags + f)] = win32::WideToUtf8(kEntityLoadFlagNames[f]);
    }
    return n;
  }();
  return names;
}

int PlacementAttrOf(const char* name) {
  const auto& names = PlacementAttrNames();
  for (int i = 0; i < kPlacementAttrCount; ++i) {
    const std::string& n = names[size_t(i)];
    if (n[0] == name[0] && std::strcmp(n.c_str(), name) == 0) return i;
  }
  return -1;
}

// One pass over the element's attributes; as with tinyxml2's lookups by name, the first of
// two attributes of one name counts.
EntityLoad ReadPlacement(const tinyxml2::XMLElement* e) {
  EntityLoad load;
  uint32_t seen = 0;
  static_assert(kPlacementAttrCount <= 32);
  for (const auto* a = e->FirstAttribute(); a; a = a->Next()) {
    const int which = PlacementAttrOf(a->Name());
    if (which < 0 || (seen & (1u << which))) continue;
    seen |= 1u << which;
    switch (which) {
      case kAttrName: load.name = win32::Utf8ToWide(a->Value()); break;
      case kAttrX: if (!AttrInt(a, load.x)) load.x = 0; break;
      case kAttrY: if (!AttrInt(a, load.y)) load.y = 0; break;
      case kAttrEid: load.eid = win32::Utf8ToWide(a->Value()); break;
      case kAttrEvent: load.event = win32::Utf8ToWide(a->Value()); break;
      case kAttrArg: load.arg = win32::Utf8ToWide(a->Value()); break;
      case kAttrArg2: load.arg2 = win32::Utf8ToWide(a->Value()); break;
      case kAttrArg3: load.arg3 = win32::Utf8ToWide(a->Value()); break;
      default: load.flags[which - kAttrFlags] = AttrBool(a, false) ? 1 : 0; break;
    }
  }
  return load;
}

// The tile of an ID element: pxmX, pxmY, pxaX, pxaY (0 when absent), first attribute of a name.
void ReadTile(const tinyxml2::XMLElement* e, int32_t& key, int32_t& value) {
  int32_t v[4] = {0, 0, 0, 0};
  uint32_t seen = 0;
  for (const auto* a = e->FirstAttribute(); a; a = a->Next()) {
    const char* n = a->Name();
    if (n[0] != 'p' || n[1] != 'x' || (n[2] != 'm' && n[2] != 'a') || (n[3] != 'X' && n[3] != 'Y') ||
        n[4] != '\0') {
      continue;
    }
    const int which = (n[2] == 'a' ? 2 : 0) + (n[3] == 'Y' ? 1 : 0);
    if (seen & (1u << which)) continue;
    seen |= 1u << which;
    if (!AttrInt(a, v[which])) v[which] = 0;
  }
  key = MakeCellKey(v[0], v[1]);
  value = MakeCellKey(v[2], v[3]);
}

// Attributes that a Layer element lacks take these values (not the construction defaults).
MapLayer ReadLayer(const tinyxml2::XMLElement* e) {
  MapLayer layer;
  layer.Visiable = MapBoolAttr(e, "Visiable", false);
  layer.Name = MapTextAttr(e, "Name");
  layer.PxaName = MapTextAttr(e, "PxaName");
  layer.LayerType = MapIntAttr(e, "LayerType", 0);
  layer.OffX = MapFloatAttr(e, "OffX", 0);
  layer.OffY = MapFloatAttr(e, "OffY", 0);
  layer.Far = MapFloatAttr(e, "Far", 0);
  layer.LoopH = MapBoolAttr(e, "LoopH", false);
  layer.LoopV = MapBoolAttr(e, "LoopV", false);
  layer.SpeedH = MapFloatAttr(e, "SpeedH", 0);
  layer.SpeedV = MapFloatAttr(e, "SpeedV", 0);
  layer.LoopNeg = MapBoolAttr(e, "LoopNeg", false);
  layer.Order = MapFloatAttr(e, "Order", 0);
  layer.JumpFrame = MapIntAttr(e, "JumpFrame", 0);
  layer.DayLight = MapFloatAttr(e, "DayLight", 1.0f);
  layer.tinyHSV_H = MapFloatAttr(e, "tinyHSV_H", 0);
  layer.tinyHSV_S = MapFloatAttr(e, "tinyHSV_S", 0);
  layer.tinyHSV_V = MapFloatAttr(e, "tinyHSV_V", 0);
  layer.LightConst = MapFloatAttr(e, "LightConst", 1.0f);
  uint64_t color = 0;
  if (e->QueryUnsigned64Attribute("Color", &color) == tinyxml2::XML_SUCCESS) {
    layer.Color = static_cast<uint32_t>(color);
  }
  layer.EnableClipZone = MapBoolAttr(e, "EnableClipZone", false);
  layer.ClipUp = MapFloatAttr(e, "ClipUp", 0);
  layer.ClipDown = MapFloatAttr(e, "ClipDown", 0);
  layer.ClipLeft = MapFloatAttr(e, "ClipLeft", 0);
  layer.ClipRight = MapFloatAttr(e, "ClipRight", 0);
  layer.preStepsLeft = layer.JumpFrame;

  size_t tiles = 0, placements = 0;
  for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* tag = child->Name();
    if (std::strcmp(tag, "ID") == 0) ++tiles;
    if (std::strcmp(tag, "ENT") == 0) ++placements;
  }
  layer.tileMap.reserve(tiles);
  layer.placements.reserve(placements);
  for (const auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
    const char* tag = child->Name();
    if (std::strcmp(tag, "ID") == 0) {
      int32_t key = 0, value = 0;
      ReadTile(child, key, value);
      layer.tileMap.emplace(key, value);  // the first ID of a cell wins
    } else if (std::strcmp(tag, "ENT") == 0) {
      layer.placements.push_back(ReadPlacement(child));
    }
  }
  return layer;
}

template <class Char>
bool IsNameEnd(Char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// A decimal attribute of the start tag that begins at `at` (0 when absent or not a number).
template <class Char>
int64_t StartTagNumber(std::basic_string_view<Char> xml, size_t at, std::basic_string_view<Char> name) {
  const size_t end = xml.find(Char('>'), at);
  const std::basic_string_view<Char> tag =
      xml.substr(at, end == std::basic_string_view<Char>::npos ? xml.size() - at : end - at);
  for (size_t i = tag.find(name); i != tag.npos; i = tag.find(name, i + 1)) {
    if (!IsNameEnd(tag[i - 1])) continue;  // part of a longer name
    size_t k = i + name.size();
    while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\t')) ++k;
    if (k >= tag.size() || tag[k] != '=') continue;
    ++k;
    while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\t')) ++k;
    if (k >= tag.size() || (tag[k] != '"' && tag[k] != '\'')) continue;
    ++k;
    int64_t value = 0;
    while (k < tag.size() && tag[k] >= '0' && tag[k] <= '9' && value < (int64_t{1} << 40)) {
      value = value * 10 + (tag[k++] - '0');
    }
    return value;
  }
  return 0;
}

// Counts the elements the text would make, before it is converted or parsed: Layer elements,
// ID elements inside each Layer and ENT elements. Comments and CDATA sections are skipped; an
// element name is the text after '<' up to a blank, '/' or '>'. Returns an empty text when the
// limits hold, else what is over.
template <class Char>
std::string CheckMapTextLimits(std::basic_string_view<Char> xml) {
  using View = std::basic_string_view<Char>;
  // Markup is ASCII: the names compare the same in UTF-8 and in wide text.
  auto is = [](View text, const char* ascii) {
    size_t k = 0;
    for (; ascii[k] != '\0'; ++k) {
      if (k >= text.size() || text[k] != Char(ascii[k])) return false;
    }
    return k == text.size();
  };
  auto starts = [&is](View text, size_t at, const char* ascii) {
    return is(text.substr(at, std::char_traits<char>::length(ascii)), ascii);
  };
  auto find = [](View text, const char* ascii, size_t from) {
    Char needle[12] = {};
    size_t n = 0;
    for (; ascii[n] != '\0'; ++n) needle[n] = Char(ascii[n]);
    return text.find(View(needle, n), from);
  };
  size_t cellLimit = size_t(kMaxGridSide) * size_t(kMaxGridSide);
  bool sizeRead = false, inLayer = false;
  size_t layers = 0, cells = 0, placements = 0;
  for (size_t i = xml.find(Char('<')); i != View::npos; i = xml.find(Char('<'), i)) {
    if (starts(xml, i, "<!--")) {
      i = find(xml, "-->", i + 4);
      if (i == View::npos) break;
      continue;
    }
    if (starts(xml, i, "<![CDATA[")) {
      i = find(xml, "]]>", i + 9);
      if (i == View::npos) break;
      continue;
    }
    const bool closing = i + 1 < xml.size() && xml[i + 1] == Char('/');
    const size_t start = closing ? i + 2 : i + 1;
    size_t end = start;
    while (end < xml.size() && !IsNameEnd(xml[end])) ++end;
    const View name = xml.substr(start, end - start);
    if (closing) {
      if (is(name, "Layer")) inLayer = false;
      i = end;
      continue;
    }
    if (is(name, "Pxm") && !sizeRead) {
      sizeRead = true;
      const Char mapW[] = {'M', 'a', 'p', 'W'}, mapH[] = {'M', 'a', 'p', 'H'};
      const int64_t w = std::clamp<int64_t>(StartTagNumber(xml, end, View(mapW, 4)), 0, kMaxGridSide);
      const int64_t h = std::clamp<int64_t>(StartTagNumber(xml, end, View(mapH, 4)), 0, kMaxGridSide);
      cellLimit = size_t(w > 0 ? w : kMaxGridSide) * size_t(h > 0 ? h : kMaxGridSide);
    } else if (is(name, "Layer")) {
      if (++layers > kMaxMapLayers) {
        return "more than " + std::to_string(kMaxMapLayers) + " layers";
      }
      inLayer = true;
      cells = 0;
    } else if (is(name, "ID") && inLayer) {
      if (++cells > cellLimit) {
        return "layer " + std::to_string(layers) + " has more than " + std::to_string(cellLimit) +
               " tiles (the map's cells)";
      }
    } else if (is(name, "ENT") && inLayer) {
      if (++placements > kMaxMapPlacements) {
        return "more than " + std::to_string(kMaxMapPlacements) + " entity records";
      }
    }
    i = end;
  }
  return std::string();
}

}  // namespace

namespace {

// Parses UTF-8 map text (checked against the limits first).
MapReadResult ParseMapUtf8(std::string_view utf8, MapFile& out,
                           const TileSetWidthLookup& tileSetWidth) {
  MapReadResult result;
  result.detail = CheckMapTextLimits(utf8);
  if (!result.detail.empty()) {
    result.status = MapReadStatus::Damaged;
    return result;
  }
  tinyxml2::XMLDocument doc;
  doc.Parse(utf8.data(), utf8.size());
  const tinyxml2::XMLElement* root = doc.Error() ? nullptr : doc.FirstChildElement("Pxm");
  if (!root) {
    result.status = MapReadStatus::NoPxm;
    if (doc.Error()) result.detail = doc.ErrorStr();
    return result;
  }
  MapFile map;
  map.MapName = MapTextAttr(root, "MapName");
  // A damaged size must not overflow the cell count or size the path grid beyond any map.
  map.MapW = std::clamp(MapIntAttr(root, "MapW", 0), 0, kMaxGridSide);
  map.MapH = std::clamp(MapIntAttr(root, "MapH", 0), 0, kMaxGridSide);
  for (const auto* e = root->FirstChildElement("Layer"); e; e = e->NextSiblingElement("Layer")) {
    MapLayer layer = ReadLayer(e);
    layer.gridLimitW = map.MapW > 0 ? std::min(map.MapW, kMaxGridSide) : kMaxGridSide;
    layer.gridLimitH = map.MapH > 0 ? std::min(map.MapH, kMaxGridSide) : kMaxGridSide;
    const int32_t width = tileSetWidth ? tileSetWidth(layer.PxaName) : 0;
    const size_t outside = layer.BuildTileGrid(width);
    if (outside > 0) {
      result.warnings.push_back(win32::FormatWide(
          L"图层%ls有%zu个图块超出地图范围（%d×%d），已忽略", layer.Name.c_str(), outside,
          layer.gridLimitW, layer.gridLimitH));
    }
    map.layers.push_back(std::move(layer));
  }
  out = std::move(map);
  return result;
}

}  // namespace

MapReadResult ParseMapText(std::wstring_view xml, MapFile& out,
                           const TileSetWidthLookup& tileSetWidth) {
  // Counted before the conversion, so that a text over the limits is not copied either.
  MapReadResult result;
  result.detail = CheckMapTextLimits(xml);
  if (!result.detail.empty()) {
    result.status = MapReadStatus::Damaged;
    return result;
  }
  return ParseMapUtf8(win32::WideToUtf8(xml), out, tileSetWidth);
}

MapReadResult ReadMapFile(std::wstring_view path, MapFile& out,
                          const TileSetWidthLookup& tileSetWidth) {
  std::vector<uint8_t> payload;
  std::string error;
  switch (ReadPackedFile(path, payload, &error)) {
    case PackedStatus::Ok: {
      // The payload is UTF-16 text ending in a NUL unit; read up to it (or to the end), straight
      // into UTF-8 for the parser.
      size_t units = payload.size() / 2;
      for (size_t k = 0; k < payload.size() / 2; ++k) {
        if (payload[2 * k] == 0 && payload[2 * k + 1] == 0) {
          units = k;
          break;
        }
      }
      return ParseMapUtf8(win32::Utf16LeToUtf8(payload.data(), units * 2), out, tileSetWidth);
    }
    case PackedStatus::NotFound: {
      MapReadResult r;
      r.status = MapReadStatus::NotFound;
      r.detail = error;
      return r;
    }
    default: {
      MapReadResult r;
      r.status = MapReadStatus::Damaged;
      r.detail = error;
      return r;
    }
  }
}
