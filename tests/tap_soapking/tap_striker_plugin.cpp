// tap_striker: a test plug-in for the Tap's arena in the real program. Its one kind,
// "test_tap_striker", placed in the arena after the Tap, stands in for a player who beats the Tap
// at a chosen moment: once the number of updates its placement argument gives has passed, it
// hits the Tap's damage rectangle (the live enemy of its layer whose owner is the entity placed
// as "BF_boss_tap") for 400, every update until the Tap's life is 0 (the Tap refuses hits until
// its first attack is chosen). It works through the Entity operations only, is not drawn, never
// attacks and takes no hits.
#include <cstdlib>
#include <memory>
#include <string>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/layer_view.h"

namespace {

class Striker : public Entity {
 public:
  void Update() override {
    if (++updates <= std::wcstol(load.arg.c_str(), nullptr, 10) || entityLayer == nullptr) return;
    std::shared_ptr<Entity> boss;
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).objects) {
      if (e && e->alive && e->load.name == L"BF_boss_tap") boss = e;
    }
    if (!boss || boss->life <= 0) return;
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
      if (e && e->alive && e->owner.lock() == boss) {
        int dealt = 0;
        e->TakeDamage(weak_from_this(), 400, 0.0f, true, 0, 0.0f, 0.0f, dealt);
        return;
      }
    }
  }

 private:
  long updates = 0;
};

constexpr const wchar_t* kKey = L"test_tap_striker";

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey != nullptr && std::wstring(typeKey) == kKey ? std::make_shared<Striker>() : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return 1; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return index == 0 ? kKey : nullptr; }
