// long_update: a test plug-in for the real program. Its one kind, "test_long_update", spends ten
// minutes in its first update (a busy wait that pumps no events), after writing the file
// "inupdate" in the working folder, so that a test can stop the program in the middle of it.
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"

namespace {

class LongUpdate : public Entity {
 public:
  void Update() override {
    std::ofstream("inupdate") << "in the update\n";
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (std::chrono::steady_clock::now() < end) {
    }
  }
};

constexpr const wchar_t* kKey = L"test_long_update";

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey != nullptr && std::wstring(typeKey) == kKey ? std::make_shared<LongUpdate>()
                                                            : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return 1; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return index == 0 ? kKey : nullptr; }
