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
    return MakeStanding<BF_Puppy>(x, y);
  }

  // One update with the keys `keys` down, as KeysFrame.
  static void Frame(BF_Puppy& p, uint32_t keys) { KeysFrame(p, keys); }
};
