// monsterx_striker: a test plug-in for MonsterX's room in the real program. Its one kind,
// "test_monsterx_striker", placed in the room beside MonsterX, stands in for a player who wins
// fast: it watches the body (the first entity of its layer placed as "BF_boss_monsterx") and
//   - once the fight has started (the body left its idle step), hits it for 500 (to 500 life,
//     the end of the first form) and empties its attack queue and sends it back to choosing, so
//     that the first form ends on the body's next update;
//   - once the second form has started, hits it for 600 (the finishing blow).
// It is not drawn, never attacks and takes no hits. The body's class is read through its header,
// laid out as in BF_Entity.
#include <memory>

#include "entity/bosses/monsterx/monsterx_boss.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/layer_view.h"

namespace {

class Striker : public Entity {
 public:
  void Update() override {
    BF_Boss_MonsterX* body = Body();
    if (body == nullptr) return;
    int dealt = 0;
    if (phase == 0 && body->state != 0) {
      body->TakeDamage(weak_from_this(), 500, 0.0f, true, 0, 1.0f, 2.0f, dealt);
      body->attackQueue.clear();
      body->SetAction(1, body->direction);
      phase = 1;
    } else if (phase == 1 && body->secondForm == 1) {
      body->TakeDamage(weak_from_this(), 600, 0.0f, true, 1, 1.0f, 2.0f, dealt);
      phase = 2;
    }
  }

 private:
  BF_Boss_MonsterX* Body() const {
    if (entityLayer == nullptr) return nullptr;
    for (const std::shared_ptr<Entity>& e : ViewOf(*entityLayer).enemies) {
      if (e && e->alive && e->load.name == L"BF_boss_monsterx") {
        return static_cast<BF_Boss_MonsterX*>(e.get());
      }
    }
    return nullptr;
  }
  int phase = 0;
};

constexpr const wchar_t* kKey = L"test_monsterx_striker";

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey != nullptr && std::wstring(typeKey) == kKey ? std::make_shared<Striker>() : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return 1; }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return index == 0 ? kKey : nullptr; }
