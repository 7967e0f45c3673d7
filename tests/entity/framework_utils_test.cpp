#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "entity/framework/framework_utils.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/process.h"

TEST(RandomInRange, StaysInTheClosedRange) {
  win32::CrtSrand(1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomInRange(3, 3), 3);
  win32::CrtSrand(1);
  EXPECT_EQ(RandomInRange(10, 20), 10 + 41 % 11);  // the runtime's first value is 41
  for (int i = 0; i < 10000; ++i) {
    const int v = RandomInRange(-5, 5);
    ASSERT_GE(v, -5);
    ASSERT_LE(v, 5);
  }
}

TEST(ParseIntList, Cases) {
  struct Case {
    const wchar_t* text;
    bool ok;
    std::vector<int> values;
  };
  const Case cases[] = {
      {L"1 -2    30", true, {1, -2, 30}},
      {L"1 x 3", false, {1}},
      {L"12345678901", false, {}},
      {L"", true, {}},
      {L"   \t ", true, {}},
      {L"12ab +7", true, {12, 7}},
  };
  for (const Case& c : cases) {
    std::vector<int> out{99};
    EXPECT_EQ(ParseIntList(c.text, out), c.ok) << c.text;
    EXPECT_EQ(out, c.values) << c.text;
  }
}

TEST(MakeRandomDirections, UnitVectorsInOppositePairs) {
  std::vector<DirectionSlot> dirs(3);
  MakeRandomDirections(dirs);
  ASSERT_EQ(dirs.size(), 120u);
  for (const DirectionSlot& d : dirs) {
    EXPECT_NEAR(std::hypot(d.x, d.y), 1.0f, 1e-5f);
    EXPECT_EQ(d.z, 0.0f);
    EXPECT_EQ(d.w, 0.0f);
    const auto opposite = std::count_if(dirs.begin(), dirs.end(), [&](const DirectionSlot& o) {
      return o.x == -d.x && o.y == -d.y;
    });
    EXPECT_GE(opposite, 1);
  }
}

// The list depends on the generators' states alone: the same seeds give the same order, pair for
// pair, so a run repeats; two different seeds give different orders. The shuffle draws nothing
// from rand(): the 60 angles are its only draws.
TEST(MakeRandomDirections, SameSeedSameOrder) {
  auto make = [](uint32_t seed) {
    win32::CrtSrand(seed);
    SeedRandomShuffles(seed);
    std::vector<DirectionSlot> dirs;
    MakeRandomDirections(dirs);
    std::vector<std::pair<float, float>> xy;
    for (const DirectionSlot& d : dirs) xy.emplace_back(d.x, d.y);
    return xy;
  };
  for (uint32_t seed : {1u, 5u, 123456u}) {
    const auto first = make(seed);
    EXPECT_EQ(make(seed), first) << "seed " << seed;
  }
  EXPECT_NE(make(1), make(2));
  win32::CrtSrand(7);
  std::vector<DirectionSlot> dirs;
  MakeRandomDirections(dirs);
  win32::CrtRandom alone(7);
  for (int i = 0; i < 60; ++i) alone.Next();
  EXPECT_EQ(win32::CrtRand(), alone.Next());
}

// The shuffle engine's start: the environment's number when it is a whole decimal number that
// fits 32 bits, else the fixed start. Set through the host's environment setter, as worldsim does.
TEST(ShuffleStartSeed, TakesTheEnvironmentsNumberOrTheFixedStart) {
  struct Case {
    const char* text;  // nullptr: unset
    uint32_t seed;
  };
  const Case cases[] = {
      {nullptr, kShuffleStartSeed}, {"", kShuffleStartSeed},     {"0", 0u},
      {"7", 7u},                    {"4294967295", 4294967295u}, {"4294967296", kShuffleStartSeed},
      {"-1", kShuffleStartSeed},    {"12x", kShuffleStartSeed},  {"x", kShuffleStartSeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(unset)");
    if (c.text != nullptr) {
      ASSERT_TRUE(win32::SetEnvironmentText(kShuffleSeedVariable, c.text));
    } else {
      unsetenv(kShuffleSeedVariable);
    }
    EXPECT_EQ(ShuffleStartSeed(), c.seed);
  }
  unsetenv(kShuffleSeedVariable);
  EXPECT_FALSE(win32::SetEnvironmentText("", "1"));
  EXPECT_FALSE(win32::SetEnvironmentText("A=B", "1"));
}
