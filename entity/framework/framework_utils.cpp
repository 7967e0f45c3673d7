#include "entity/framework/framework_utils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <cwchar>
#include <random>
#include <sstream>

#include "platform/win32/crt_rand.h"

int RandomInRange(int a, int b) { return a + (win32::CrtRand() % (b - a + 1)); }

namespace {

// The shuffles' engine: one per plug-in, started from a fixed state as rand() is, so that a run
// repeats. It draws nothing from rand(): the sequence the entities' other draws see stays as it
// was.
std::mt19937& ShuffleEngine() {
  static std::mt19937 engine(ShuffleStartSeed());
  return engine;
}

}  // namespace

uint32_t ShuffleStartSeed() {
  // The one way a tool's run seed reaches every plug-in's engine: plug-ins share no symbols with
  // their host, but they share its environment.
  const char* text = std::getenv(kShuffleSeedVariable);
  if (text == nullptr || *text == '\0') return kShuffleStartSeed;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || value > UINT32_MAX || *text == '-') {
    return kShuffleStartSeed;
  }
  return static_cast<uint32_t>(value);
}

void SeedRandomShuffles(uint32_t seed) { ShuffleEngine().seed(seed); }

std::mt19937& RandomShuffleEngine() { return ShuffleEngine(); }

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
  // The plug-in's own shuffle engine, not the system's random device: a run repeats.
  std::shuffle(out.begin(), out.end(), ShuffleEngine());
}

int TileIndexOf(float pixels) {
  const float tiles = pixels / 16.0f;
  if (!(tiles > -2147483648.0f && tiles < 2147483648.0f)) return INT_MIN;
  return static_cast<int>(tiles);
}
