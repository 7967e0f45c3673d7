/*
 * Writes a map as XML text straight into one growing buffer, without building a document first.
 * WriteMapText gives a wide string and WriteMapPayload 16-bit units with a closing NUL; both run
 * the same MapTextWriter and differ in the unit type. Layers, tiles and entities are sorted before
 * they are written, so the text does not depend on the order in which the map's containers hand
 * them out. Most appends are unchecked: whoever changes a written text must keep the Reserve
 * before it large enough.
 */
#include "editor/map/map_text_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win32/numbers.h"
#include "platform/win32/text.h"

static_assert(std::endian::native == std::endian::little,
              "the map payload's code units are stored in the machine's order");

namespace {

// A growing buffer of code units that is never zero-filled. The hot elements reserve their
// largest size once and then append without further checks.
template <class Unit>
class TextOut {
 public:
  // Only the first size_ units hold text; the rest of the buffer is uninitialised and must not be
  // read.
  explicit TextOut(size_t expected)
      : data_(std::make_unique_for_overwrite<Unit[]>(expected)), capacity_(expected) {}

  // size_ never exceeds capacity_ as long as callers reserve enough, so the subtraction cannot
  // wrap. With capacity 100 and 98 units used, asking for 4 calls Grow(102), which doubles the
  // buffer to 200.
  void Reserve(size_t more) {
    if (more > capacity_ - size_) Grow(size_ + more);
  }

  // The unchecked appends: room reserved by the caller.
  void Ascii(std::string_view text) {
    // The cast through unsigned char keeps a byte of 0x80 or more from being sign-extended into a
    // wide unit.
    for (char c : text) data_[size_++] = Unit(static_cast<unsigned char>(c));
  }
  void Unsigned(uint64_t value) {
    // Twenty digits hold the largest 64-bit value, 18446744073709551615. Digits come out lowest
    // first and are appended backwards: 305 is stored as 5, 0, 3. The do loop makes 0 give one
    // digit.
    char digits[20];
    int n = 0;
    do {
      digits[n++] = char('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n > 0) data_[size_++] = Unit(static_cast<unsigned char>(digits[--n]));
  }
  void Signed(int64_t value) {  // "%d" of an int
    if (value < 0) {
      data_[size_++] = Unit('-');
      // Negating in unsigned arithmetic also works for the lowest int64_t, whose positive
      // counterpart does not fit the signed type.
      Unsigned(uint64_t(0) - uint64_t(value));
    } else {
      Unsigned(uint64_t(value));
    }
  }

  // Checked appends of converted text.
  void Wide(std::wstring_view text) {
    if constexpr (sizeof(Unit) == sizeof(wchar_t)) {
      Reserve(text.size());
      for (wchar_t w : text) data_[size_++] = Unit(w);
    } else {
      // One wide character becomes at most two UTF-16 units: U+1F600 is written as D83D DE00.
      Reserve(text.size() * 2);
      win32::ForEachUtf16Unit(text, [this](uint16_t u) { data_[size_++] = Unit(u); });
    }
  }

  size_t size() const { return size_; }
  // Hands the buffer over but leaves size_ as it was, so the size can still be read; nothing may
  // be appended afterwards.
  std::unique_ptr<Unit[]> Take() { return std::move(data_); }

 private:
  void Grow(size_t need) {
    const size_t capacity = std::max(need, capacity_ * 2);
    auto bigger = std::make_unique_for_overwrite<Unit[]>(capacity);
    std::copy_n(data_.get(), size_, bigger.get());
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<Unit[]> data_;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

// The printer's escapes in attribute values, in its entity table's order.
const char* EntityOf(char c) {
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&apos;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return nullptr;
  }
}

// The length of "&quot;" and "&apos;". Text reserves by it, so a longer entry in EntityOf must
// raise it.
constexpr size_t kLongestEntity = 6;

// Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or above
// and never match one of the five characters.
std::string EscapeUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (const char* entity = EntityOf(c)) {
      out += entity;
    } else {
      out += c;
    }
  }
  return out;
}

template <class Unit>
class MapTextWriter {
 public:
  explicit MapTextWriter(size_t expected) : out_(expected) {}

  void Map(const MyMap& map) {
    out_.Reserve(4);
    out_.Ascii("<Pxm");
    Text("MapName", map.MapName);
    Int("MapW", map.MapW);
    Int("MapH", map.MapH);
    if (map.layers.empty()) {
      out_.Reserve(3);
      out_.Ascii("/>\n");
      return;
    }
    out_.Reserve(1);
    out_.Ascii(">");
    for (const auto& [name, layer] : LayersInWrittenOrder(map)) Layer(*name, *layer);
    out_.Reserve(9);
    out_.Ascii("\n</Pxm>\n");
  }

  TextOut<Unit>& Out() { return out_; }

 private:
  using LayerRef = std::pair<const std::wstring*, const MyMapLayer*>;

  // Descending Order with NaN last, then ascending name: a strict order for any floats.
  static bool WrittenBefore(const LayerRef& a, const LayerRef& b) {
    // NaN compares false with everything, which would break the strict order std::sort relies on,
    // so it is compared as minus infinity. A real minus infinity then ties with it and the
    // nanA/nanB test puts the real one first: 2, NaN and -inf are written as 2, -inf, NaN.
    const float lowest = -std::numeric_limits<float>::infinity();
    const float oa = std::isnan(a.second->Order) ? lowest : a.second->Order;
    const float ob = std::isnan(b.second->Order) ? lowest : b.second->Order;
    if (oa != ob) return oa > ob;
    const bool nanA = std::isnan(a.second->Order), nanB = std::isnan(b.second->Order);
    if (nanA != nanB) return nanB;
    return *a.first < *b.first;
  }

  // The result points into the map, which must stay unchanged while the list is in use.
  static std::vector<LayerRef> LayersInWrittenOrder(const MyMap& map) {
    std::vector<LayerRef> order;
    order.reserve(map.layers.size());
    for (const auto& [name, layer] : map.layers) order.emplace_back(&name, &layer);
    std::sort(order.begin(), order.end(), WrittenBefore);
    return order;
  }

  void Layer(const std::wstring& name, const MyMapLayer& layer) {
    out_.Reserve(11);
    out_.Ascii("\n    <Layer");
    Bool("Visiable", layer.Visiable);
    Text("Name", name);
    Text("PxaName", layer.PxaName);
    Int("LayerType", layer.LayerType);
    Float("OffX", layer.OffX);
    Float("OffY", layer.OffY);
    Float("Far", layer.Far);
    Bool("LoopH", layer.LoopH);
    Bool("LoopV", layer.LoopV);
    Float("SpeedH", layer.SpeedH);
    Float("SpeedV", layer.SpeedV);
    Bool("LoopNeg", layer.LoopNeg);
    Float("Order", layer.Order);
    Int("JumpFrame", layer.JumpFrame);
    Float("DayLight", layer.DayLight);
    Float("tinyHSV_H", layer.tinyHSV_H);
    Float("tinyHSV_S", layer.tinyHSV_S);
    Float("tinyHSV_V", layer.tinyHSV_V);
    Float("LightConst", layer.LightConst);
    // 9 units for the name with both quotes, 20 for the longest 64-bit number.
    out_.Reserve(9 + 20);
    out_.Ascii(" Color=\"");
    out_.Unsigned(uint64_t{layer.Color});  // "%llu" of the value widened
    out_.Ascii("\"");
    Bool("EnableClipZone", layer.EnableClipZone);
    Float("ClipUp", layer.ClipUp);
    Float("ClipDown", layer.ClipDown);
    Float("ClipLeft", layer.ClipLeft);
    Float("ClipRight", layer.ClipRight);

    std::vector<std::pair<int32_t, int32_t>> tiles;
    tiles.reserve(layer.Tiles().size());
    for (const auto& [key, value] : layer.Tiles()) {
      // A tile of value 0 is left out, except on a looping layer, where each stored tile is
      // written.
      if (layer.LayerType == kLoopingLayer || value != 0) tiles.emplace_back(key, value);
    }
    // The key holds pxmY in its high half and pxmX in its low half, so tiles run row by row:
    // 0x00010005 (x 5, y 1) comes before 0x00020003 (x 3, y 2). Keys are compared as signed
    // numbers, so rows from 32768 up come first.
    std::sort(tiles.begin(), tiles.end());
    std::vector<std::pair<int32_t, const EntityLoad*>> entities;
    entities.reserve(layer.Entities().size());
    for (const auto& [key, load] : layer.Entities()) entities.emplace_back(key, &load);
    // Compared by key alone, so that the addresses in the pairs play no part in the order.
    std::sort(entities.begin(), entities.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    if (tiles.empty() && entities.empty()) {
      out_.Reserve(2);
      out_.Ascii("/>");
      return;
    }
    out_.Reserve(1);
    out_.Ascii(">");
    for (const auto& [key, value] : tiles) Tile(uint32_t(key), uint32_t(value));
    for (const auto& [key, load] : entities) Entity(*load);
    out_.Reserve(13);
    out_.Ascii("\n    </Layer>");
  }

  void Tile(uint32_t key, uint32_t value) {
    static constexpr std::string_view kOpen = "\n        <ID pxmX=\"";
    // Four numbers of up to 5 digits (65535), 8 units for each text between them, and 3 for the
    // closing quote and slash.
    out_.Reserve(kOpen.size() + 4 * (5 + 8) + 3);
    out_.Ascii(kOpen);
    // Key 0x00020003 gives pxmX 3 and pxmY 2; the value is split the same way into pxaX and pxaY.
    out_.Unsigned(key & 0xFFFF);
    out_.Ascii("\" pxmY=\"");
    out_.Unsigned((key >> 16) & 0xFFFF);
    out_.Ascii("\" pxaX=\"");
    out_.Unsigned(value & 0xFFFF);
    out_.Ascii("\" pxaY=\"");
    out_.Unsigned((value >> 16) & 0xFFFF);
    out_.Ascii("\"/>");
  }

  // The key the entity is stored under is not written; it only decides the place among the ENT
  // lines. Each flag is written, false ones too.
  void Entity(const EntityLoad& load) {
    out_.Reserve(13);
    out_.Ascii("\n        <ENT");
    Text("name", load.name);
    Int("x", load.x);
    Int("y", load.y);
    Text("eid", load.eid);
    Text("event", load.event);
    Text("arg", load.arg);
    Text("arg2", load.arg2);
    Text("arg3", load.arg3);
    for (int f = 0; f < kEntityLoadFlagCount; ++f) Bool(FlagName(f), load.flags[f] != 0);
    out_.Reserve(2);
    out_.Ascii("/>");
  }

  static std::string_view FlagName(int flag) {
    // The names are converted once, on first use. The vector does not change after that, so the
    // returned views stay valid.
    static const auto names = [] {
      std::vector<std::string> n;
      for (const wchar_t* w : kEntityLoadFlagNames) n.push_back(win32::WideToUtf8(w));
      return n;
    }();
    return names[size_t(flag)];
  }

  // Takes the name's length plus 3 units, which the caller has reserved; the 4 in the callers'
  // sums adds the closing quote.
  void AttributeStart(std::string_view name) {
    out_.Ascii(" ");
    out_.Ascii(name);
    out_.Ascii("=\"");
  }

  void Int(std::string_view name, int value) {
    // 11 units hold the longest int, "-2147483648".
    out_.Reserve(name.size() + 4 + 11);
    AttributeStart(name);
    out_.Signed(value);
    out_.Ascii("\"");
  }

  void Bool(std::string_view name, bool value) {
    out_.Reserve(name.size() + 4 + 5);
    AttributeStart(name);
    out_.Ascii(value ? "true" : "false");
    out_.Ascii("\"");
  }

  // "%.8g" of the float, as the document's float setter gives it.
  void Float(std::string_view name, float value) {
    // Converted before reserving, since the length depends on the value. Eight significant digits
    // hide the float's rounding: 0.1f is written as 0.1.
    const std::string text = win32::GeneralText(value, 8);
    out_.Reserve(name.size() + 4 + text.size());
    AttributeStart(name);
    out_.Ascii(text);
    out_.Ascii("\"");
  }

  // The printer takes the UTF-8 form up to its first NUL and escapes the five XML characters; the
  // wide text is that UTF-8 read back. Plain ASCII without NUL is all of that at once.
  void Text(std::string_view name, const std::wstring& value) {
    const bool plain = std::all_of(value.begin(), value.end(),
                                   [](wchar_t w) { return w > 0 && w < 0x80; });
    if (!plain) {
      std::string utf8 = win32::WideToUtf8(value);
      // The cut at the first NUL comes before the escaping, so what follows the NUL is dropped.
      utf8.resize(std::strlen(utf8.c_str()));
      const std::wstring escaped = win32::Utf8ToWide(EscapeUtf8(utf8));
      out_.Reserve(name.size() + 3);
      AttributeStart(name);
      out_.Wide(escaped);
      // Wide reserves only for its own text, so the closing quote needs room of its own.
      out_.Reserve(1);
      out_.Ascii("\"");
      return;
    }
    // Reserves as if each character became the longest entity: "a<b" asks for 18 units for its
    // value and uses 6.
    out_.Reserve(name.size() + 4 + value.size() * kLongestEntity);
    AttributeStart(name);
    for (wchar_t w : value) {
      const char c = char(w);
      if (const char* entity = EntityOf(c)) {
        out_.Ascii(entity);
      } else {
        out_.Ascii(std::string_view(&c, 1));
      }
    }
    out_.Ascii("\"");
  }

  TextOut<Unit> out_;
};

// Room for the whole text at once in the usual case: an ID line is at most 64 units, an ENT line
// about 520 plus its texts.
size_t ExpectedUnits(const MyMap& map) {
  // Only an estimate: escapes can make the text longer, and then Reserve grows the buffer.
  size_t units = 256 + map.MapName.size();
  for (const auto& [name, layer] : map.layers) {
    units += 1024 + name.size() + layer.PxaName.size();
    units += layer.Tiles().size() * 64;
    for (const auto& [key, load] : layer.Entities()) {
      units += 520 + load.name.size() + load.eid.size() + load.event.size() + load.arg.size() +
               load.arg2.size() + load.arg3.size();
    }
  }
  return units;
}

}  // namespace

std::wstring WriteMapText(const MyMap& map) {
  MapTextWriter<wchar_t> writer(ExpectedUnits(map));
  writer.Map(map);
  const size_t size = writer.Out().size();
  // The size excludes any terminator, as none was written; the units are copied into the string
  // and the buffer is freed on return.
  const std::unique_ptr<wchar_t[]> units = writer.Out().Take();
  return std::wstring(units.get(), size);
}

MapPayload WriteMapPayload(const MyMap& map) {
  // One more unit than the text is expected to need, for the closing NUL.
  MapTextWriter<char16_t> writer(ExpectedUnits(map) + 1);
  writer.Map(map);
  writer.Out().Reserve(1);
  // The length is given explicitly, because a view made from "\0" alone would be empty. unitCount
  // is read afterwards and so includes the NUL.
  writer.Out().Ascii(std::string_view("\0", 1));
  MapPayload payload;
  payload.unitCount = writer.Out().size();
  payload.units = writer.Out().Take();
  return payload;
}
