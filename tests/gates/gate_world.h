// The gates' test stage: the mechanisms' stage (riders in the global map) with placements that
// carry every text field and trigger flag of a map record, and an animation lookup of made-up
// animations (name, picture count, steps per picture) for the classes whose state follows their
// animation.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/pid_data.h"
#include "tests/mechanisms/ride_world.h"

// A room 20 tiles wide: walls at columns 0 and 19, the floor on row 9 (top edge y 144). An
// entity standing on row 8 with a hit box 8 down has its centre at y 136.
inline const std::vector<std::string> kWalledRoom = {
    "####################",  // 0
    "#..................#",  // 1
    "#..................#",  // 2
    "#..................#",  // 3
    "#..................#",  // 4
    "#..................#",  // 5
    "#..................#",  // 6
    "#..................#",  // 7
    "#..................#",  // 8
    "####################",  // 9: floor, top edge y 144
};

struct Record {
  const wchar_t* key = L"";
  int column = 0;
  int row = 0;
  bool lr = false;
  std::wstring arg{}, arg2{}, arg3{}, event{};
  bool tDeath = false;
};

class GateWorld : public RideWorld {
 public:
  explicit GateWorld(const std::vector<std::string>& rows) : RideWorld(rows) {}

  std::shared_ptr<Entity> Put(const Record& r) {
    EntityLoad record;
    record.name = r.key;
    record.x = r.column;
    record.y = r.row;
    record.arg = r.arg;
    record.arg2 = r.arg2;
    record.arg3 = r.arg3;
    record.event = r.event;
    record.flags[kFlagLr] = r.lr ? 1 : 0;
    record.flags[kFlagTDeath] = r.tDeath ? 1 : 0;
    return res.CreateEntityFromRecord(record, &layer, &res.GetEntityLayer(layer));
  }
  template <class T>
  std::shared_ptr<T> PutAs(const Record& r) {
    return std::dynamic_pointer_cast<T>(Put(r));
  }

  // Animations by name: `frames` pictures of `speed` steps each, not looping.
  void UseAnimations(const std::vector<std::pair<std::wstring, int>>& named, int speed = 1) {
    for (const auto& [name, frames] : named) {
      PidAnimation a;
      a.Speed = speed;
      a.layers.assign(1, std::vector<PidFrame>(size_t(frames)));
      animations_[name] = a;
    }
    res.SetAnimationLookup([this](const std::wstring&, std::wstring& name) -> const PidAnimation* {
      const auto it = animations_.find(name);
      return it == animations_.end() ? nullptr : &it->second;
    });
  }

  size_t EventCount(const std::wstring& line) const {
    size_t n = 0;
    for (const auto& e : events) n += e == line ? 1 : 0;
    return n;
  }

 private:
  std::map<std::wstring, PidAnimation> animations_;
};
