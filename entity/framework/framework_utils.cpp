#include "entity/framework/framework_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <random>
#include <sstream>

#include "platform/win32/crt_rand.h"

int RandomInRange(int a, int b) { return a + (win32::CrtRand() % (b - a + 1)); }

uint32_t RandomEngineSeed() {
  const uint32_t high = static_cast<uint32_t>(win32::CrtRand());
  return (high << 15) | static_cast<uint32_t>(win32::CrtRand());
}

bool ParseIntList(const std::wstring& text, std::vector<int>& out) {
  out.clear();
  std::wistringstream words(text);
  std::wstring word;
  while (words >> word) {
    // std::stoi's rules without its exceptions: a number must start the word and fit an int.
    wchar_t* end = nullptr;
    errno = 0;
    const long value = std::wcstol(word.c_str(), &end, 10);
    if (end == word.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    out.push_back(static_cast<int>(value));
  }
  return true;
}

void MakeRandomDirections(std::vector<DirectionSlot>& out) {
  out.clear();
  out.reserve(120);
  for (int i = 0; i < 60; ++i) {
    const float a = static_cast<float>(win32::CrtRand() % 361) * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    out.push_back({c, s, 0.0f, 0.0f});
    out.push_back({-c, -s, 0.0f, 0.0f});
  }
  // Seeded from rand(), not from the system: a run repeats with its seed.
  std::mt19937 engine(RandomEngineSeed());
  std::shuffle(out.begin(), out.end(), engine);
}
