// script_test: the entity plug-in of the event-script tests' scratch data folder.
//   "test_dummy"  an enemy (group 2) with a large life that takes every hit and counts them in
//                 its `exp` field, so a script run can read how often it was hit.
#include <memory>
#include <string>

#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"

namespace {

struct TestDummy : Entity {
  TestDummy() : Entity(kGroupEnemy) {
    life = 1000000;
    maxLife = life;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    dealt = damage;
    life = life > damage ? life - damage : 1;
    ++exp;
    return true;
  }
};

constexpr const wchar_t* kNames[] = {L"-------Test------", L"test_dummy"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out.reset();
  if (typeKey != nullptr && std::wstring(typeKey) == L"test_dummy") {
    out = std::make_shared<TestDummy>();
  }
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
