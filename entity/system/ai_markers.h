// The partner AIs' route markers of BF_System: "ai_station", "ai_key" and the five word markers.
// They draw nothing and read their fields from their placement record when added:
//  - a station: `address` from arg, a comma-separated list of integers; `forward` is the station
//    of the same layer whose event name equals arg2; `noPickups` is arg3 as an integer (0 when
//    empty);
//  - "ai_key": `keyBits` from arg, decimal or "0x" hexadecimal;
//  - a word marker: `words` from arg3, the packed text in which the map editor stores recorded
//    input (little-endian 32-bit words), unpacked by the host's DecodeCompressedText service;
//    `station` is the station of the same layer whose event name equals arg.
// The two station links are looked up at the first update, when every placement of the layer has
// been added. A field that does not read (a damaged text, a bad number) is left empty or 0 and
// one line goes to the debug log (standard error); the marker itself stays.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/framework/ai_route_marker.h"

enum class AiMarkerKind { kStation, kKey, kWords };

class AiMarkerEntity : public AiRouteMarker {
 public:
  explicit AiMarkerEntity(AiMarkerKind kind);

  void OnAdded(std::weak_ptr<Entity> self) override;
  void Update() override;

  AiMarkerKind kind;
  bool linksResolved = false;
};

std::shared_ptr<Entity> CreateAiStation();
std::shared_ptr<Entity> CreateAiKeyMarker();
std::shared_ptr<Entity> CreateAiWordMarker();

// "1, 2,0" -> {1, 2, 0}; an empty text gives an empty list; nothing for a bad element.
std::optional<std::vector<int>> ParseAiAddress(const std::wstring& text);
// Decimal or "0x"/"0X" hexadecimal, surrounding blanks allowed; nothing when it does not read or
// does not fit in 32 bits.
std::optional<uint32_t> ParseAiKeyBits(const std::wstring& text);
// Unpacked bytes as little-endian words; nothing when the size is not a multiple of 4.
std::optional<std::vector<uint32_t>> WordsFromBytes(const uint8_t* bytes, uint64_t size);
