// The swimming actors' test stage: the props' stage (tests/props/props_world.h) on a pool room.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/pe_smog.h"
#include "entity/objects/swimming/swim_actors.h"
#include "tests/props/props_world.h"

// Land at columns 1 to 5 (floor row 5, top edge y 80), water at columns 6 to 18 from row 5 down
// to the pool's floor (row 9, top edge y 144). On land a placement on row 4 stands at y 72 in the
// land form (8 px below the position) and at y 76 as a fish (4 px).
inline const std::vector<std::string> kPool = {
    "####################",  // 0
    "#..................#",  // 1
    "#..................#",  // 2
    "#..................#",  // 3
    "#..................#",  // 4
    "######~~~~~~~~~~~~~#",  // 5: land ends at x 96
    "######~~~~~~~~~~~~~#",  // 6
    "######~~~~~~~~~~~~~#",  // 7
    "######~~~~~~~~~~~~~#",  // 8
    "####################",  // 9: pool floor, top edge y 144
};

class SwimWorld : public PropsWorld {
 public:
  SwimWorld() : PropsWorld(kPool) { plainForUnknownKeys = true; }

  // Smog puffs spawned in frame `f`.
  int SmogIn(int f) const {
    int n = 0;
    for (const Spawn& s : spawns) n += (s.frame == f && dynamic_cast<PeSmog*>(s.child.get())) ? 1 : 0;
    return n;
  }
  int SmogTotal() const {
    int n = 0;
    for (const Spawn& s : spawns) n += dynamic_cast<PeSmog*>(s.child.get()) ? 1 : 0;
    return n;
  }
  // Children created under the name `key` (the plain stand-ins of keys no library here makes).
  int SpawnedNamed(const wchar_t* key) const {
    int n = 0;
    for (const Spawn& s : spawns) n += s.child->load.name == key ? 1 : 0;
    return n;
  }
};

inline bool FiniteActor(const Entity& e) {
  return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.vx) && std::isfinite(e.vy);
}

// The five members' keys.
inline const wchar_t* const kSwimKeys[] = {L"BF_jack_animate", L"BF_santa_animate",
                                            L"BF_sue_animate", L"BF_toroko_animate",
                                            L"BF_chako_animate"};
