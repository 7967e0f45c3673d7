// quote_world: the BF_Entity registry plus a probe for the world harness's character runs.
//   quote_probe  shows, as its animation after every update, the kinds of the enabled states of
//                the global entity "player1" in the character's state-list order ("kinds 5 6 7
//                ..."; "none" without such a character). Placed entities are stepped after the
//                players, so it shows the state of the frame just stepped.
#include <memory>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/my_char_entity.h"
#include "entity/plugin/bf_entity_tables.h"

namespace {

class QuoteProbe : public Entity {
 public:
  void Update() override {
    std::shared_ptr<MyCharEntity> character;
    if (services != nullptr && services->GetGlobalEntityMap != nullptr) {
      if (GlobalEntityMap* globals = services->GetGlobalEntityMap(services->GameContext)) {
        auto it = globals->find(L"player1");
        if (it != globals->end()) {
          character = std::dynamic_pointer_cast<MyCharEntity>(it->second.lock());
        }
      }
    }
    if (!character) {
      animation = L"none";
      return;
    }
    std::wstring text = L"kinds";
    for (EntityState* state : character->states) {
      if (state->IsEnabled()) text += L" " + std::to_wstring(state->GetKind());
    }
    animation = text;
  }
};

constexpr const wchar_t* kNames[] = {L"quote_probe"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr) return;
  if (std::wstring(typeKey) == kNames[0]) {
    out = std::make_shared<QuoteProbe>();
  } else {
    BfEntityRegistry().Create(typeKey, out);
  }
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
