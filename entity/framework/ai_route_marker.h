// AiRouteMarker: what the partner AIs read of the stations and markers placed in a map's
// "ai_record" layer. The marker types are registered by the system plug-in (BF_System); the AIs of
// BF_Entity find them in the layer by type name and read these fields in place, so both modules
// compile this one header with the same toolchain (the class's type information is emitted in
// each, and a dynamic_cast across the two matches by name).
//
// A station ("ai_station") uses `address`, `forward` and `noPickups`; the key marker ("ai_key")
// uses `keyBits`; the word markers ("ai_move_record", "ai_move_end", "ai_up_record",
// "ai_adjust_up", "ai_down_record") use `words` and `station`.
// Thread: game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entity/framework/entity.h"

class AiRouteMarker : public Entity {
 public:
  AiRouteMarker() = default;
  ~AiRouteMarker() override = default;

  std::vector<int> address;       // station: its place in the tree of corridors
  std::weak_ptr<Entity> forward;  // station: the station handed out in its place
  int noPickups = 0;              // station: non-zero ignores hearts and exp crystals near it
  uint32_t keyBits = 0;           // "ai_key": input bits ORed into the character's word
  std::vector<uint32_t> words;    // word markers: recorded input words, replayed front first
  std::weak_ptr<Entity> station;  // word markers: the station the marker belongs to
};
