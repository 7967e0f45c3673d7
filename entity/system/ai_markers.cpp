/*
 * Three parsers turn placement text or unpacked bytes into values, and each gives either a
 * complete result or an empty optional. OnAdded picks the parser by `kind`; when it refuses the
 * text, the field keeps its earlier value and one line is logged. Links between markers wait for
 * the first Update, which searches the layer by event name, so code reading `forward` or `station`
 * before then finds no link made here.
 */
#include "entity/system/ai_markers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity_blocks.h"
#include "entity/framework/layer_view.h"
#include "platform/win32/text.h"

namespace {

void DebugLine(const Entity& marker, const char* what) {
  // The converted strings are temporaries that live until the end of this full expression, so
  // their c_str() pointers hold for the call.
  std::fprintf(stderr, "%s \"%s\" at cell %d,%d: %s\n", win32::WideToUtf8(marker.load.name).c_str(),
               win32::WideToUtf8(marker.load.event).c_str(), marker.load.x, marker.load.y, what);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Strips blanks and tabs only. For a text of nothing else `begin` reaches `end`, the second loop
// stops at once and the result is empty.
std::wstring Trim(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// The first station of `layer` whose event name is `name`; empty for an empty name.
std::weak_ptr<Entity> StationNamed(const EntityLayer* layer, const std::wstring& name) {
  // Without the name test, a link left blank would match the first station that has no event name.
  if (layer == nullptr || name.empty()) return {};
  for (const std::shared_ptr<Entity>& e : ViewOf(*layer).objects) {
    if (e && e->load.name == L"ai_station" && e->load.event == name) return e;
  }
  return {};
}

}  // namespace

// Splits at commas and trims each piece. An empty piece refuses the whole list, so "1,,2" and "1,"
// both give nothing, while a blank text is a valid empty list.
std::optional<std::vector<int>> ParseAiAddress(const std::wstring& text) {
  std::vector<int> out;
  if (Trim(text).empty()) return out;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(L',', start);
    const std::wstring item =
        Trim(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (item.empty()) return std::nullopt;
    wchar_t* end = nullptr;
    // wcstol sets errno on overflow but does not clear it, so an older error would otherwise
    // refuse a good number.
    errno = 0;
    const long value = std::wcstol(item.c_str(), &end, 10);
    // Refuses a piece without digits, one with a tail such as "3x", and one out of range. The
    // explicit bounds matter where long has 64 bits and would hold values that the cast to int
    // cannot keep.
    if (end == item.c_str() || *end != L'\0' || errno != 0 || value < -2147483647L - 1 ||
        value > 2147483647L) {
      return std::nullopt;
    }
    out.push_back(static_cast<int>(value));
    if (comma == std::wstring::npos) return out;
    start = comma + 1;
  }
}

std::optional<uint32_t> ParseAiKeyBits(const std::wstring& text) {
  const std::wstring item = Trim(text);
  // A sign is refused here because wcstoull accepts one and wraps a negative number round to a
  // large unsigned value.
  if (item.empty() || item[0] == L'-' || item[0] == L'+') return std::nullopt;
  // More than two characters are needed, so a bare "0x" is read as decimal, stops at the x and is
  // refused. "0x1F" gives 31; "010" gives 10, as the base is never guessed as octal.
  const bool hex = item.size() > 2 && item[0] == L'0' && (item[1] == L'x' || item[1] == L'X');
  const wchar_t* digits = item.c_str() + (hex ? 2 : 0);
  // wcstoull skips leading blanks, so "0x 1F" has to be caught before the call.
  if (*digits == L'\0' || IsBlank(*digits)) return std::nullopt;
  wchar_t* end = nullptr;
  errno = 0;
  const unsigned long long value = std::wcstoull(digits, &end, hex ? 16 : 10);
  if (end == digits || *end != L'\0' || errno != 0 || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// A null pointer is accepted only with size 0, which gives an empty list.
std::optional<std::vector<uint32_t>> WordsFromBytes(const uint8_t* bytes, uint64_t size) {
  if (size % 4 != 0 || (bytes == nullptr && size != 0)) return std::nullopt;
  std::vector<uint32_t> words;
  words.reserve(static_cast<size_t>(size / 4));
  for (uint64_t i = 0; i < size; i += 4) {
    // Joining single bytes makes the result independent of the machine's byte order and of
    // alignment: bytes 01 02 00 00 give 0x201, or 513.
    words.push_back(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 |
                    uint32_t(bytes[i + 2]) << 16 | uint32_t(bytes[i + 3]) << 24);
  }
  return words;
}

AiMarkerEntity::AiMarkerEntity(AiMarkerKind kindValue) : kind(kindValue) {}

// A refused field does not end the method: every case leads to the base OnAdded at the end, so the
// marker is added either way.
void AiMarkerEntity::OnAdded(std::weak_ptr<Entity> self) {
  switch (kind) {
    case AiMarkerKind::kStation: {
      if (std::optional<std::vector<int>> parsed = ParseAiAddress(load.arg)) {
        address = std::move(*parsed);
      } else {
        DebugLine(*this, "the address is not a list of integers");
      }
      const std::wstring pickups = Trim(load.arg3);
      if (!pickups.empty()) {
        wchar_t* end = nullptr;
        const long value = std::wcstol(pickups.c_str(), &end, 10);
        if (end == pickups.c_str() || *end != L'\0') {
          DebugLine(*this, "the pick-up switch is not an integer");
        } else {
          noPickups = static_cast<int>(value);
        }
      }
      break;
    }
    case AiMarkerKind::kKey:
      if (std::optional<uint32_t> bits = ParseAiKeyBits(load.arg)) {
        keyBits = *bits;
      } else {
        DebugLine(*this, "the key bits are not a number");
      }
      break;
    case AiMarkerKind::kWords:
      // An empty text counts as no recording, not as damage, so nothing is logged.
      if (!load.arg3.empty()) {
        const uint8_t* bytes = nullptr;
        uint64_t size = 0;
        if (services != nullptr && services->DecodeCompressedText != nullptr) {
          services->DecodeCompressedText(load.arg3.c_str(), &bytes, &size);
        }
        // `bytes` is still null when the service is absent or supplied nothing, and both cases end
        // in the same log line as a bad size.
        std::optional<std::vector<uint32_t>> decoded =
            bytes != nullptr ? WordsFromBytes(bytes, size) : std::nullopt;
        if (decoded) {
          words = std::move(*decoded);
        } else {
          DebugLine(*this, "the recorded input does not unpack");
        }
      }
      break;
  }
  Entity::OnAdded(std::move(self));
}

void AiMarkerEntity::Update() {
  if (linksResolved) return;
  // Set before the search, so a name that matches nothing is not looked up again, even if such a
  // station joins the layer later.
  linksResolved = true;
  if (kind == AiMarkerKind::kStation) {
    forward = StationNamed(entityLayer, load.arg2);
  } else if (kind == AiMarkerKind::kWords) {
    station = StationNamed(entityLayer, load.arg);
  }
}

std::shared_ptr<Entity> CreateAiStation() {
  return MakeEntity<AiMarkerEntity>(AiMarkerKind::kStation);
}
std::shared_ptr<Entity> CreateAiKeyMarker() {
  return MakeEntity<AiMarkerEntity>(AiMarkerKind::kKey);
}
std::shared_ptr<Entity> CreateAiWordMarker() {
  return MakeEntity<AiMarkerEntity>(AiMarkerKind::kWords);
}
