#include "engine/world/map_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/resource/packed_data.h"
#include "engine/world/xml_pull_reader.h"
#include "platform/win32/numbers.h"
#include "platform/win32/text.h"

namespace {

std::wstring TextOf(const char* value) { return win32::Utf8ToWide(value); }

// Floats are read as "%f" reads them in the "C" locale, so that "1.5abc" reads as 1.5, as the
// files were always read, and "0.5" is one half under every locale.
bool ReadFloat(const char* value, float& out) {
  float read = 0;
  if (!win32::ReadFloatPrefix(value, read)) return false;
  out = read;
  return true;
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

int PlacementAttrOf(std::string_view name) {
  const auto& names = PlacementAttrNames();
  for (int i = 0; i < kPlacementAttrCount; ++i) {
    const std::string& n = names[size_t(i)];
    if (!name.empty() && n[0] == name[0] && SameName(n, name)) return i;
  }
  return -1;
}

// A tag carries each attribute once, so one pass over them reads the same as lookups by name.
EntityLoad ReadPlacement(XmlPullReader& reader) {
  EntityLoad load;
  for (size_t i = 0; i < reader.AttributeCount(); ++i) {
    const int which = PlacementAttrOf(reader.AttributeName(i));
    if (which < 0) continue;
    const char* v = reader.AttributeValue(i);
    bool flag = false;
    switch (which) {
      case kAttrName: load.name = TextOf(v); break;
      case kAttrX: if (!XmlValueToInt(v, load.x)) load.x = 0; break;
      case kAttrY: if (!XmlValueToInt(v, load.y)) load.y = 0; break;
      case kAttrEid: load.eid = TextOf(v); break;
      case kAttrEvent: load.event = TextOf(v); break;
      case kAttrArg: load.arg = TextOf(v); break;
      case kAttrArg2: load.arg2 = TextOf(v); break;
      case kAttrArg3: load.arg3 = TextOf(v); break;
      default: load.flags[which - kAttrFlags] = XmlValueToBool(v, flag) && flag ? 1 : 0; break;
    }
  }
  return load;
}

// The tile of an ID element: pxmX, pxmY, pxaX, pxaY (0 when absent or not a number).
// False when a coordinate lies outside 0 .. 65535, where a cell key cannot hold it: such a tile
// would land on another cell.
bool ReadTile(XmlPullReader& reader, int32_t& key, int32_t& value) {
  int32_t v[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < reader.AttributeCount(); ++i) {
    const std::string_view n = reader.AttributeName(i);
    if (n.size() != 4 || n[0] != 'p' || n[1] != 'x' || (n[2] != 'm' && n[2] != 'a') ||
        (n[3] != 'X' && n[3] != 'Y')) {
      continue;
    }
    const int which = (n[2] == 'a' ? 2 : 0) + (n[3] == 'Y' ? 1 : 0);
    if (!XmlValueToInt(reader.AttributeValue(i), v[which])) v[which] = 0;
  }
  key = MakeCellKey(v[0], v[1]);
  value = MakeCellKey(v[2], v[3]);
  for (const int32_t c : v)
    if (c < 0 || c > 0xFFFF) return false;
  return true;
}

// The settings of a Layer element. Attributes that it lacks, or whose value does not read, take
// these values (not the construction defaults); a Color that does not read stays 0.
MapLayer ReadLayerSettings(XmlPullReader& reader) {
  MapLayer layer;
  layer.Visiable = false;
  layer.Order = 0;
  layer.Color = 0;
  for (size_t i = 0; i < reader.AttributeCount(); ++i) {
    const std::string_view n = reader.AttributeName(i);
    const char* v = reader.AttributeValue(i);
    auto flag = [v](bool& field) {
      bool read = false;
      field = XmlValueToBool(v, read) && read;
    };
    auto number = [v, n, &layer](float& field, float absent) {
      if (!ReadFloat(v, field)) {
        field = absent;
      } else if (!std::isfinite(field)) {
        // NaN or an infinity would spread through every position drawn with it.
        std::fprintf(stderr, "map layer \"%s\": %.*s=\"%s\" is not a finite number; %g used\n",
                     win32::WideToUtf8(layer.Name).c_str(), int(n.size()), n.data(), v,
                     double(absent));
        field = absent;
      }
    };
    auto integer = [v](int32_t& field) {
      if (!XmlValueToInt(v, field)) field = 0;
    };
    if (n == "Visiable") flag(layer.Visiable);
    else if (n == "Name") layer.Name = TextOf(v);
    else if (n == "PxaName") layer.PxaName = TextOf(v);
    else if (n == "LayerType") integer(layer.LayerType);
    else if (n == "OffX") number(layer.OffX, 0);
    else if (n == "OffY") number(layer.OffY, 0);
    else if (n == "Far") number(layer.Far, 0);
    else if (n == "LoopH") flag(layer.LoopH);
    else if (n == "LoopV") flag(layer.LoopV);
    else if (n == "SpeedH") number(layer.SpeedH, 0);
    else if (n == "SpeedV") number(layer.SpeedV, 0);
    else if (n == "LoopNeg") flag(layer.LoopNeg);
    else if (n == "Order") number(layer.Order, 0);
    else if (n == "JumpFrame") integer(layer.JumpFrame);
    else if (n == "DayLight") number(layer.DayLight, 1.0f);
    else if (n == "tinyHSV_H") number(layer.tinyHSV_H, 0);
    else if (n == "tinyHSV_S") number(layer.tinyHSV_S, 0);
    else if (n == "tinyHSV_V") number(layer.tinyHSV_V, 0);
    else if (n == "LightConst") number(layer.LightConst, 1.0f);
    else if (n == "Color") {
      uint64_t color = 0;
      if (XmlValueToUnsigned64(v, color)) layer.Color = static_cast<uint32_t>(color);
    } else if (n == "EnableClipZone") flag(layer.EnableClipZone);
    else if (n == "ClipUp") number(layer.ClipUp, 0);
    else if (n == "ClipDown") number(layer.ClipDown, 0);
    else if (n == "ClipLeft") number(layer.ClipLeft, 0);
    else if (n == "ClipRight") number(layer.ClipRight, 0);
  }
  // A zone given from right to left or from bottom to top is the same zone: the scissor takes
  // its edges in order.
  if (layer.ClipLeft > layer.ClipRight) std::swap(layer.ClipLeft, layer.ClipRight);
  if (layer.ClipUp > layer.ClipDown) std::swap(layer.ClipUp, layer.ClipDown);
  layer.preStepsLeft = layer.JumpFrame;
  return layer;
}

template <class Char>
bool IsNameEnd(Char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// What the counting pass found: how many Layer elements, ID elements inside them, and ENT
// elements of each Layer. The parse reserves its arrays from them (a hint: a count that differs
// from what the parse keeps changes only how much room was taken).
struct MapTextCounts {
  size_t layers = 0, tiles = 0;
  std::vector<size_t> placements;  // per Layer element, in text order
};

// Counts the elements the text would make, before it is converted or parsed: Layer elements,
// ID elements inside each Layer and ENT elements. Comments and CDATA sections are skipped; an
// element name is the text after '<' up to a blank, '/' or '>'. Returns an empty text when the
// limits hold, else what is over; `counts` (optional) gets what was counted.
template <class Char>
std::string CheckMapTextLimits(std::basic_string_view<Char> xml, MapTextCounts* counts = nullptr) {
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
  // A layer holds at most the cells of the largest map, whatever its own map's size: the cells
  // outside the map are read and left out of the room with a warning, not refused.
  constexpr size_t cellLimit = size_t(kMaxGridSide) * size_t(kMaxGridSide);
  bool inLayer = false;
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
    if (is(name, "Layer")) {
      if (++layers > kMaxMapLayers) {
        return "more than " + std::to_string(kMaxMapLayers) + " layers";
      }
      inLayer = true;
      cells = 0;
      if (counts) counts->placements.push_back(0);
    } else if (is(name, "ID") && inLayer) {
      if (++cells > cellLimit) {
        return "layer " + std::to_string(layers) + " has more than " + std::to_string(cellLimit) +
               " tiles (the cells of the largest map)";
      }
      if (counts) ++counts->tiles;
    } else if (is(name, "ENT") && inLayer) {
      if (++placements > kMaxMapPlacements) {
        return "more than " + std::to_string(kMaxMapPlacements) + " entity records";
      }
      if (counts) ++counts->placements.back();
    }
    i = end;
  }
  if (counts) counts->layers = layers;
  return std::string();
}

}  // namespace

namespace {

// The dense grid of a layer from its ID elements in file order (the first of a cell counts), as
// MapLayer::BuildTileGrid builds it from the tile map. Returns how many cells lie outside it.
size_t BuildGridFromTiles(MapLayer& layer, const std::pair<int32_t, int32_t>* tiles, size_t count,
                          int32_t tileSetWidth) {
  const int32_t limitW = std::max(1, layer.gridLimitW), limitH = std::max(1, layer.gridLimitH);
  int32_t maxX = 0, maxY = 0;
  bool anyOutside = false;
  for (size_t k = 0; k < count; ++k) {
    const int32_t x = CellKeyX(tiles[k].first), y = CellKeyY(tiles[k].first);
    if (x >= limitW || y >= limitH) {
      anyOutside = true;
      continue;
    }
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  layer.gridWidth = maxX + 1;
  layer.gridHeight = maxY + 1;
  layer.tileGrid.assign(size_t(layer.gridWidth) * size_t(layer.gridHeight), 0);
  for (size_t k = count; k-- > 0;) {  // backwards, so that the first of a cell is written last
    const int32_t x = CellKeyX(tiles[k].first), y = CellKeyY(tiles[k].first);
    if (x >= layer.gridWidth || y >= layer.gridHeight) continue;
    layer.tileGrid[size_t(y) * size_t(layer.gridWidth) + size_t(x)] =
        MapLayer::TileIndexOf(tiles[k].second, tileSetWidth);
  }
  if (!anyOutside) return 0;
  size_t outside = 0;  // cells, not elements: count them in the tile map
  for (const auto& [key, value] : layer.tileMap) {
    if (CellKeyX(key) >= limitW || CellKeyY(key) >= limitH) ++outside;
  }
  return outside;
}

// The UTF-16LE units before the first NUL unit (all of them when there is none), four at a time.
size_t UnitsBeforeNul(const uint8_t* bytes, size_t units) {
  size_t k = 0;
  for (; k + 4 <= units; k += 4) {
    uint64_t v;
    std::memcpy(&v, bytes + 2 * k, 8);
    // Non-zero when some 16-bit lane is zero (the test can also fire for the lane after one).
    if (((v - 0x0001000100010001ull) & ~v & 0x8000800080008000ull) != 0) break;
  }
  for (; k < units; ++k) {
    if (bytes[2 * k] == 0 && bytes[2 * k + 1] == 0) return k;
  }
  return units;
}

// Buffers of the map reader that the next read on the thread takes over (emptied, their room
// kept), unless they grew beyond kKeptScratchBytes: a map change reads a map of about the same
// size, and the memory is then already there.
constexpr size_t kKeptScratchBytes = size_t{16} << 20;

struct ScratchTiles {
  std::vector<std::pair<int32_t, int32_t>>& tiles = Kept();
  ScratchTiles() { tiles.clear(); }
  ~ScratchTiles() {
    tiles.clear();
    if (tiles.capacity() * sizeof(tiles[0]) > kKeptScratchBytes) tiles.shrink_to_fit();
  }
  ScratchTiles(const ScratchTiles&) = delete;
  ScratchTiles& operator=(const ScratchTiles&) = delete;
  static std::vector<std::pair<int32_t, int32_t>>& Kept() {
    thread_local std::vector<std::pair<int32_t, int32_t>> kept;
    return kept;
  }
};

struct ScratchText {
  std::string& text = Kept();
  ScratchText() { text.clear(); }
  ~ScratchText() {
    text.clear();
    if (text.capacity() > kKeptScratchBytes) text.shrink_to_fit();
  }
  ScratchText(const ScratchText&) = delete;
  ScratchText& operator=(const ScratchText&) = delete;
  static std::string& Kept() {
    thread_local std::string kept;
    return kept;
  }
};

// Parses UTF-8 map text in place (checked against the limits first unless `counted` gives what
// an earlier check counted). The map is "Pxm", the first top-level element of that name; its
// layers are its "Layer" children, their tiles and placements their "ID" and "ENT" children.
// Nothing is kept unless the whole text reads.
MapReadResult ParseMapUtf8(std::string& utf8, MapFile& out, const TileSetWidthLookup& tileSetWidth,
                           const MapTextCounts* counted) {
  MapReadResult result;
  MapTextCounts counts;
  if (!counted) {
    result.detail = CheckMapTextLimits(std::string_view(utf8), &counts);
    counted = &counts;
  }
  if (!result.detail.empty()) {
    result.status = MapReadStatus::Damaged;
    return result;
  }
  MapFile map;
  bool rootFound = false, inRoot = false, inLayer = false;
  // Cell key and tile-set cell of every layer's tiles: the previous read's array, whose room a
  // map change (a map of about the same size) mostly needs again.
  ScratchTiles scratch;
  std::vector<std::pair<int32_t, int32_t>>& tiles = scratch.tiles;
  std::vector<size_t> tileStarts;  // each layer's first entry in `tiles`
  std::vector<size_t> farTiles;    // each layer's tiles with a coordinate beyond a key's
  // Room for what the count found, so that no array grows (and copies itself) while it fills.
  tiles.reserve(counted->tiles);
  tileStarts.reserve(counted->layers + 1);
  map.layers.reserve(counted->layers);
  XmlPullReader reader(utf8.data());
  for (;;) {
    const XmlPullReader::Event event = reader.Next();
    if (event == XmlPullReader::Event::Error) {
      result.status = MapReadStatus::NoPxm;
      result.detail = reader.ErrorText();
      return result;
    }
    if (event == XmlPullReader::Event::Done) break;
    const int depth = reader.Depth();
    const std::string_view name = reader.Name();
    if (event == XmlPullReader::Event::EndElement) {
      if (inLayer && depth == 2) inLayer = false;
      else if (inRoot && depth == 1) inRoot = false;
      continue;
    }
    if (inLayer && depth == 3) {
      if (SameName(name, "ID")) {
        int32_t key = 0, value = 0;
        if (ReadTile(reader, key, value))
          tiles.emplace_back(key, value);
        else
          ++farTiles.back();
      } else if (SameName(name, "ENT")) {
        map.layers.back().placements.push_back(ReadPlacement(reader));
      }
    } else if (inRoot && depth == 2 && SameName(name, "Layer")) {
      map.layers.push_back(ReadLayerSettings(reader));
      // The Layer elements counted include any outside the root: a hint only.
      const size_t nth = map.layers.size() - 1;
      if (nth < counted->placements.size()) {
        map.layers.back().placements.reserve(counted->placements[nth]);
      }
      tileStarts.push_back(tiles.size());
      farTiles.push_back(0);
      inLayer = !reader.SelfClosing();
    } else if (!rootFound && depth == 1 && SameName(name, "Pxm")) {
      rootFound = true;
      inRoot = !reader.SelfClosing();
      for (size_t i = 0; i < reader.AttributeCount(); ++i) {
        const std::string_view n = reader.AttributeName(i);
        if (SameName(n, "MapName")) {
          map.MapName = TextOf(reader.AttributeValue(i));
        } else if (SameName(n, "MapW") || SameName(n, "MapH")) {
          // A damaged size must not overflow the cell count or size the path grid beyond any map.
          int32_t v = 0;
          if (!XmlValueToInt(reader.AttributeValue(i), v)) v = 0;
          (SameName(n, "MapW") ? map.MapW : map.MapH) = std::clamp(v, 0, kMaxGridSide);
        }
      }
    }
  }
  if (!rootFound) {
    result.status = MapReadStatus::NoPxm;
    return result;
  }
  tileStarts.push_back(tiles.size());
  // One main layer: the first one the game takes (highest Order, the earlier in the file on a
  // tie). The world steps the players once per main layer, so a second one would step them
  // twice an update; the others are read as parallax layers, which draw their tiles and entities
  // as a main layer does (with the main camera unless they give Far, OffX or OffY).
  MapLayer* main = nullptr;
  for (MapLayer& layer : map.layers) {
    if (layer.LayerType != kMainLayer) continue;
    if (main == nullptr || layer.Order > main->Order) main = &layer;
  }
  for (MapLayer& layer : map.layers) {
    if (layer.LayerType == kMainLayer && &layer != main) layer.LayerType = kParallaxLayer;
  }
  for (size_t l = 0; l < map.layers.size(); ++l) {
    MapLayer& layer = map.layers[l];
    const std::pair<int32_t, int32_t>* first = tiles.data() + tileStarts[l];
    const size_t count = tileStarts[l + 1] - tileStarts[l];
    layer.tileMap.reserve(count);
    for (size_t k = 0; k < count; ++k) layer.tileMap.emplace(first[k].first, first[k].second);
    layer.gridLimitW = map.MapW > 0 ? std::min(map.MapW, kMaxGridSide) : kMaxGridSide;
    layer.gridLimitH = map.MapH > 0 ? std::min(map.MapH, kMaxGridSide) : kMaxGridSide;
    const int32_t width = tileSetWidth ? tileSetWidth(layer.PxaName) : 0;
    const size_t outside = BuildGridFromTiles(layer, first, count, width);
    if (outside > 0) {
      result.warnings.push_back(win32::FormatWide(
          L"图层%ls有%zu个图块超出地图范围（%d×%d），已忽略", layer.Name.c_str(), outside,
          layer.gridLimitW, layer.gridLimitH));
    }
    if (farTiles[l] > 0) {
      result.warnings.push_back(win32::FormatWide(
          L"图层%ls有%zu个图块的坐标超出0～65535，已忽略", layer.Name.c_str(), farTiles[l]));
    }
  }
  out = std::move(map);
  return result;
}

}  // namespace

MapReadResult ParseMapText(std::wstring_view xml, MapFile& out,
                           const TileSetWidthLookup& tileSetWidth) {
  // Counted before the conversion, so that a text over the limits is not copied either.
  MapReadResult result;
  MapTextCounts counts;
  result.detail = CheckMapTextLimits(xml, &counts);
  if (!result.detail.empty()) {
    result.status = MapReadStatus::Damaged;
    return result;
  }
  std::string utf8 = win32::WideToUtf8(xml);
  return ParseMapUtf8(utf8, out, tileSetWidth, &counts);
}

MapReadResult ReadMapFile(std::wstring_view path, MapFile& out,
                          const TileSetWidthLookup& tileSetWidth) {
  // The payload is UTF-16 text ending in a NUL unit; it is converted to UTF-8 piece by piece as it
  // inflates, up to that unit (or to the end), so that only the UTF-8 text is held whole.
  ScratchText scratch;  // the previous read's text buffer
  std::string& utf8 = scratch.text;
  bool reserved = false, ended = false;
  uint8_t held[2] = {0, 0};  // a high surrogate at the end of a piece, kept for its partner
  bool holding = false;
  auto isHigh = [](const uint8_t* u) { return u[1] >= 0xD8 && u[1] <= 0xDB; };
  auto isLow = [](const uint8_t* u) { return u[1] >= 0xDC && u[1] <= 0xDF; };
  auto addPiece = [&](const uint8_t* bytes, size_t size, uint64_t payloadLength) {
    if (ended) return;
    if (!reserved) {
      // Room for mostly ASCII text; pages that stay unused are never touched.
      utf8.reserve(size_t(payloadLength / 2 + payloadLength / 4 + 3));
      reserved = true;
    }
    size_t units = size / 2;  // a last odd byte is not text
    const size_t beforeNul = UnitsBeforeNul(bytes, units);
    if (beforeNul < units) {
      ended = true;
      units = beforeNul;
    }
    size_t from = 0;
    if (holding) {
      holding = false;
      if (units > 0 && isLow(bytes)) {
        const uint8_t pair[4] = {held[0], held[1], bytes[0], bytes[1]};
        win32::AppendUtf16LeToUtf8(utf8, pair, 4);
        from = 1;
      } else {
        win32::AppendUtf16LeToUtf8(utf8, held, 2);
      }
    }
    size_t to = units;
    if (!ended && to > from && isHigh(bytes + 2 * (to - 1))) {
      held[0] = bytes[2 * (to - 1)];
      held[1] = bytes[2 * (to - 1) + 1];
      holding = true;
      --to;
    }
    win32::AppendUtf16LeToUtf8(utf8, bytes + 2 * from, 2 * (to - from));
  };
  std::string error;
  switch (ReadPackedFileInPieces(path, addPiece, &error)) {
    case PackedStatus::Ok:
      if (holding) win32::AppendUtf16LeToUtf8(utf8, held, 2);
      return ParseMapUtf8(utf8, out, tileSetWidth, nullptr);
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
