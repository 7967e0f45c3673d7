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
    auto k = std::static_pointer_cast<BF_Kanpa>(BF_Kanpa::Create());
    k->services = &table;
    k->x = k->prevX = x;
    k->y = k->prevY = y;
    k->OnAdded(k);
    k->collision.blockedBottom = 1;
    if (player0.expired()) player0 = k;
    owned.push_back(k);
    return k;
  }

  // One update with the keys `keys` down: a key whose held bit is set does not count, and the
  // held bit of a key that is up is cleared (the input reader's rule). A standing Kanpa's vy is
  // kept at 0, as the collision pass would.
  static void Frame(BF_Kanpa& k, uint32_t keys) {
    k.heldBits &= keys;
    k.inputBits = keys & ~k.heldBits;
    k.Update();
    if (k.collision.blockedBottom && k.vy > 0.0f) k.vy = 0.0f;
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

  int difficulty = 1;
};
