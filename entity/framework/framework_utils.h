// Small helpers shared by entity classes of several families. They draw from the plug-in's own
// rand() generator (win32::CrtRand), which the library never seeds itself. Every random draw of
// an entity goes through that generator (directly or through a seed taken from it), so that a
// run with the same start state and input repeats exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// a + (rand() mod (b - a + 1)); callers pass b >= a.
int RandomInRange(int a, int b);

// A 30-bit seed for a standard engine (std::mt19937 and the like) made of two rand() draws:
// shuffles and other library distributions seed their engine here, never from the system.
uint32_t RandomEngineSeed();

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
// directions (the shuffle's engine is seeded by RandomEngineSeed). Flying enemies take the last
// entry and refill the list when it is empty.
void MakeRandomDirections(std::vector<DirectionSlot>& out);
