// boss_striker: a test plug-in for a boss room in the real program. Its one kind,
// "test_boss_striker", placed in the room with the argument "UPDATES KEY [PART...]", stands in
// for a player who wins at a chosen moment, and for a script that drives the beaten parts: in the
// update after UPDATES updates it hits every live entity of its layer placed as KEY (objects and
// enemies) for all of its life, once; 200 updates later every live entity placed as one of the
// PART keys gets what a script's "ANP(part, 500, 1)", "ANP(part, 0, 0)", "ANP(part, 20, 0)" and
// "ANP(part, "open")" give it, once. It works through the Entity operations only, is not drawn,
// never attacks and takes no hits.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/layer_view.h"

namespace {

class Striker : public Entity {
 public:
  void Update() override {
    if (entityLayer == nullptr) return;
    ++updates;
    std::wistringstream words(load.arg);
    long after = 0;
    std::wstring key, part;
    words >> after >> key;
    if (updates == after + 1) {
      for (const std::shared_ptr<Entity>& boss : Placed(key)) {
        int dealt = 0;
        boss->TakeDamage(weak_from_this(), boss->life, 0.0f, true, 1, 0.0f, 0.0f, dealt);
      }
    }
    if (updates != after + 1 + kPartsLater) return;
    while (words >> part) {
      for (const std::shared_ptr<Entity>& e : Placed(part)) {
        e->SetAction(500, 1);
        e->SetAction(0, 0);
        e->SetAction(20, 0);
        e->Command(L"open", 0);
      }
    }
  }

 private:
  static constexpr long kPartsLater = 200;
  // The live entities of its layer placed as `key`, objects first.
  std::vector<std::shared_ptr<Entity>> Placed(const std::wstring& key) const {
    std::vector<std::shared_ptr<Entity>> found;
    const auto& view = ViewOf(*entityLayer);
    for (const auto* list : {&view.objects, &view.enemies}) {
      for (const std::shared_ptr<Entity>& e : *list) {
        if (e && e->alive && e->load.name == key) found.push_back(e);
      }
    }
    return found;
  }
  long updates = 0;
};

constexpr const wchar_t* kKey = L"test_boss_striker";

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey != nullptr && std::wstring(typeKey) == kKey ? std::make_shared<Striker>() : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return 1; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return index == 0 ? kKey : nullptr; }
