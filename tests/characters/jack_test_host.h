// A host for Jack's tests: the character host (quote_test_host.h) making Jacks, and frames that
// treat the held word as the input reader does.
//
// A Jack made here has no tile grid: his contacts stay as the test sets them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "entity/characters/bf_jack.h"
#include "entity/framework/effects/small_effects.h"
#include "quote_test_host.h"

class JackTestHost : public QuoteTestHost {
 public:
  // A Jack made by his registry creator, added, standing at (x, y) on ground.
  std::shared_ptr<BF_Jack> MakeJack(float x = 100.0f, float y = 100.0f) {
    return MakeStanding<BF_Jack>(x, y);
  }

  // One update with the keys `keys` down, as KeysFrame.
  static void Frame(BF_Jack& j, uint32_t keys) { KeysFrame(j, keys); }

  // One world step: Jack, then every entity spawned before this step that is still alive (what
  // a step spawns runs from the next step on).
  void Step(BF_Jack& j, uint32_t keys) {
    const std::vector<std::shared_ptr<Entity>> before = spawned;
    Frame(j, keys);
    for (const std::shared_ptr<Entity>& e : before) {
      if (e->alive) e->Update();
    }
  }

  // Spawned entities whose class is T and that are still alive.
  template <class T>
  std::vector<std::shared_ptr<T>> LiveOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& t : SpawnedOf<T>()) {
      if (t->alive) out.push_back(t);
    }
    return out;
  }

  // Level signs spawned so far: `direction` 0 level-up, 1 level-down.
  int LevelSigns(int direction) const {
    int n = 0;
    for (const auto& s : SpawnedOf<BF_PeLevelUp>()) n += s->direction == direction ? 1 : 0;
    return n;
  }
};
