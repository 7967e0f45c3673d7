// Small helpers shared by entity classes of several families. They draw from the plug-in's own
// rand() generator (win32::CrtRand), which the library never seeds itself. Every random draw of
// an entity goes through that generator or the library's shuffle engine, both starting from a
// fixed state, so that a run with the same input repeats exactly.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// a + (rand() mod (b - a + 1)); callers pass b >= a.
int RandomInRange(int a, int b);

// The engine of the library's shuffles (std::shuffle and other standard distributions): one per
// plug-in, starting from ShuffleStartSeed() in every process, never from the system's random
// device, and apart from rand() (a shuffle leaves rand()'s sequence as it was).
// SeedRandomShuffles restarts it.
inline constexpr uint32_t kShuffleStartSeed = 5489u;  // std::mt19937's default
std::mt19937& RandomShuffleEngine();
void SeedRandomShuffles(uint32_t seed);

// The environment variable a tool sets (worldsim's --seed) before it loads the plug-ins, so that
// every plug-in's engine starts from its seed: a decimal number 0 .. 4294967295.
inline constexpr char kShuffleSeedVariable[] = "TAZZO_SHUFFLE_SEED";
// The engine's start: the variable's number, or kShuffleStartSeed when it is unset, empty or not
// such a number. Read once, at the engine's first use.
uint32_t ShuffleStartSeed();

// The tile column or row of a pixel coordinate, int(pixels / 16) (truncated); a coordinate beyond
// the int range of tiles, or not a number, gives INT_MIN (outside every map) instead of a
// conversion that is undefined.
int TileIndexOf(float pixels);

// Reads white-space separated integers ("1 -2  30"). Each word converts as std::stoi does (a sign,
// digits, the rest of the word ignored). False at the first word that does not start with a
// number or does not fit an int; `out` then holds the values before it.
bool ParseIntList(const std::wstring& text, std::vector<int>& out);

// A unit direction in a four-float slot (the last two floats are 0).
struct DirectionSlot {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

// 60 random angles (whole degrees 0..360), each added with its opposite, then shuffled: 120 unit
// directions (shuffled by RandomShuffleEngine). Flying enemies take the last entry and refill
// the list when it is empty.
void MakeRandomDirections(std::vector<DirectionSlot>& out);
