// A host for Kanpa's tests: the character host (quote_test_host.h) making Kanpas, a difficulty
// for the catch, and frames that treat the held word as the input reader does.
//
// A Kanpa made here has no tile grid: its contacts stay as the test sets them.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/characters/bf_kanpa.h"
#include "quote_test_host.h"

class KanpaTestHost : public QuoteTestHost {
 public:
  KanpaTestHost() { table.DifficultyPointer = &difficulty; }

  // A Kanpa made by its registry creator, added, standing at (x, y) on ground.
  std::shared_ptr<BF_Kanpa> MakeKanpa(float x = 100.0f, float y = 100.0f) {
    return MakeStanding<BF_Kanpa>(x, y);
  }

  // One update with the keys `keys` down, as KeysFrame.
  static void Frame(BF_Kanpa& k, uint32_t keys) { KeysFrame(k, keys); }

  // Spawned entities whose class is T and that are still alive.
  template <class T>
  std::vector<std::shared_ptr<T>> LiveOf() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& t : SpawnedOf<T>()) {
      if (t->alive) out.push_back(t);
    }
    return out;
  }

  int difficulty = 1;
};
