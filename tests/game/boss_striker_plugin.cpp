// boss_striker: a test plug-in for a boss room in the real program. Its one kind,
// "test_boss_striker", placed in the room with the argument "UPDATES KEY", stands in for a player
// who wins at a chosen moment: in the update after UPDATES updates it hits every live entity of
// its layer placed as KEY (objects and enemies) for all of its life, once. It works through the
// Entity operations only, is not drawn, never attacks and takes no hits.
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/layer_view.h"

namespace {

class Striker : public Entity {
 public:
  void Update() override {
    if (struck || entityLayer == nullptr) return;
    wchar_t* rest = nullptr;
    const long after = std::wcstol(load.arg.c_str(), &rest, 10);
    if (++updates <= after) return;
    std::wstring key = rest != nullptr ? rest : L"";
    key.erase(0, key.find_first_not_of(L' '));
    std::vector<std::shared_ptr<Entity>> bosses;
    const auto& view = ViewOf(*entityLayer);
    for (const auto* list : {&view.objects, &view.enemies}) {
      for (const std::shared_ptr<Entity>& e : *list) {
        if (e && e->alive && e->load.name == key && e->life > 0) bosses.push_back(e);
      }
    }
    for (const std::shared_ptr<Entity>& boss : bosses) {
      int dealt = 0;
      boss->TakeDamage(weak_from_this(), boss->life, 0.0f, true, 1, 0.0f, 0.0f, dealt);
    }
    struck = true;
  }

 private:
  long updates = 0;
  bool struck = false;
};

constexpr const wchar_t* kKey = L"test_boss_striker";

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey != nullptr && std::wstring(typeKey) == kKey ? std::make_shared<Striker>() : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return 1; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return index == 0 ? kKey : nullptr; }
