// effects_probe: a tiny entity plug-in for the effects' harness scenarios. Its one kind,
// "effects_probe", stands for the entity families that use the effects:
//   on its first update it creates the type named by its placement's arg through the game
//   (so BF_Entity makes it), places it 16 px to its right, calls SetAction(arg2, 0) on it when
//   arg2 holds a number, and spawns it with itself as parent;
//   on each of the following updates, as many as arg3 says, it hits that entity for 4.
#include <cstdlib>
#include <memory>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"

namespace {

struct EffectsProbe : Entity {
  int steps = 0;
  std::weak_ptr<Entity> made;

  void Update() override {
    ++steps;
    if (!services || !services->CreateEntityByName || !services->SpawnEntity) return;
    if (steps == 1) {
      std::shared_ptr<Entity> child = services->CreateEntityByName(load.arg.c_str());
      if (!child) return;
      child->x = x + 16.0f;
      child->y = y;
      if (!load.arg2.empty()) child->SetAction(int(std::wcstol(load.arg2.c_str(), nullptr, 10)), 0);
      made = child;
      services->SpawnEntity(weakSelf.lock(), child);
      return;
    }
    const int hits = load.arg3.empty() ? 0 : int(std::wcstol(load.arg3.c_str(), nullptr, 10));
    if (steps - 1 > hits) return;
    if (std::shared_ptr<Entity> target = made.lock()) {
      int dealt = 0;
      target->TakeDamage(weakSelf, 4, 0.0f, false, 0, 0.0f, 0.0f, dealt);
    }
  }
};

constexpr const wchar_t* kNames[] = {L"effects_probe"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey && std::wstring(typeKey) == kNames[0] ? std::make_shared<EffectsProbe>() : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
