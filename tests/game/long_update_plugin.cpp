// long_update: a test plug-in for the real program, whose kinds hold the program up for ten
// minutes (a busy wait that pumps no events) so that a test can stop it in the middle:
// "test_long_update" in its first update, after writing the file "inupdate" in the working
// folder; "test_long_shutdown" when it is destroyed (in the program's shutdown), after writing
// "placed" in its first update; and "test_slow_update", whose every update takes a tenth of a
// second (a sleep), so that the program runs at a few frames a second.
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"

namespace {

void WaitTenMinutes() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (std::chrono::steady_clock::now() < end) {
  }
}

class LongUpdate : public Entity {
 public:
  void Update() override {
    std::ofstream("inupdate") << "in the update\n";
    WaitTenMinutes();
  }
};

class LongShutdown : public Entity {
 public:
  ~LongShutdown() override { WaitTenMinutes(); }
  void Update() override {
    if (placed_) return;
    placed_ = true;
    std::ofstream("placed") << "placed\n";
  }

 private:
  bool placed_ = false;
};

class SlowUpdate : public Entity {
 public:
  void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }
};

constexpr const wchar_t* kKeys[] = {L"test_long_update", L"test_long_shutdown",
                                    L"test_slow_update"};
constexpr int kKeyCount = 3;

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr) return;
  if (std::wstring(typeKey) == kKeys[0]) out = std::make_shared<LongUpdate>();
  if (std::wstring(typeKey) == kKeys[1]) out = std::make_shared<LongShutdown>();
  if (std::wstring(typeKey) == kKeys[2]) out = std::make_shared<SlowUpdate>();
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return kKeyCount; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < kKeyCount ? kKeys[index] : nullptr;
}
