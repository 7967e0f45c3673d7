// A host for the Puppy's tests: the character host (quote_test_host.h) making Puppies, and frames
// that treat the held word as the input reader does.
//
// A Puppy made here has no tile grid: its contacts stay as the test sets them.
#pragma once

#include <cstdint>
#include <memory>

#include "entity/characters/bf_puppy.h"
#include "quote_test_host.h"

inline constexpr uint32_t kPuppyAttack = 0x80;
inline constexpr uint32_t kPuppyRight = 0x8;

class PuppyTestHost : public QuoteTestHost {
 public:
  // A Puppy made by its registry creator, added, standing at (x, y) on ground.
  std::shared_ptr<BF_Puppy> MakePuppy(float x = 100.0f, float y = 100.0f) {
    auto p = std::static_pointer_cast<BF_Puppy>(BF_Puppy::Create());
    p->services = &table;
    p->x = p->prevX = x;
    p->y = p->prevY = y;
    p->OnAdded(p);
    p->collision.blockedBottom = 1;
    if (player0.expired()) player0 = p;
    owned.push_back(p);
    return p;
  }

  // One update with the keys `keys` down: a key whose held bit is set does not count, and the
  // held bit of a key that is up is cleared (the input reader's rule). A standing Puppy's vy is
  // kept at 0, as the collision pass would.
  static void Frame(BF_Puppy& p, uint32_t keys) {
    p.heldBits &= keys;
    p.inputBits = keys & ~p.heldBits;
    p.Update();
    if (p.collision.blockedBottom && p.vy > 0.0f) p.vy = 0.0f;
  }
};
