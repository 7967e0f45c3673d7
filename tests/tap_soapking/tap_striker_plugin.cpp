// tap_striker: a test plug-in for the Tap's arena and the SoapKing's hall in the real program.
// Its one kind, "test_tap_striker", placed in the room after the boss, stands in for a player who
// beats the boss at a chosen moment: once the number of updates its placement argument gives has
// passed, it hits the boss every update until the boss's life is 0. The Tap ("BF_boss_tap")
// takes the hits on its damage rectangle (the live enemy of its layer whose owner is the Tap),
// 400 each (the Tap refuses hits until its first attack is chosen); the SoapKing
// ("BF_boss_soapking") takes them on himself, 500 each. It works through the Entity operations
// only, is not drawn, never attacks and takes no hits.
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
    const EntityLayerView& view = ViewOf(*entityLayer);
    std::shared_ptr<Entity> boss;
    for (const auto* list : {&view.objects, &view.enemies}) {
      for (const std::shared_ptr<Entity>& e : *list) {
        if (!e || !e->alive) continue;
        if (e->load.name == L"BF_boss_tap" || e->load.name == L"BF_boss_soapking") boss = e;
      }
    }
    if (!boss || boss->life <= 0) return;
    int dealt = 0;
    if (boss->load.name == L"BF_boss_soapking") {
      boss->TakeDamage(weak_from_this(), 500, 0.0f, true, 0, 0.0f, 0.0f, dealt);
      return;
    }
    for (const std::shared_ptr<Entity>& e : view.enemies) {
      if (e && e->alive && e->owner.lock() == boss) {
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
