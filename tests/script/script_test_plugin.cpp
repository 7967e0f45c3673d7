// script_test: the entity plug-in of the event-script tests' scratch data folder.
//   "test_dummy"  an enemy (group 2) of one tile with a large life that takes every hit and counts them in
//                 its `exp` field, so a script run can read how often it was hit. Placed with
//                 the argument "hidden" it starts hidden. Every numbered action it is given
//                 (its placement's included) adds 1000 to its life and every named command adds
//                 1, so a trace reads from its life which actions and commands reached it; the
//                 command "spawn" makes it spawn a "test_dummy" beside it. Its life records the
//                 damage it took (never below 1). Placed with arg2 "attack" its touch deals 10
//                 damage.
//   "test_crusher" a solid platform, 32 px wide and 16 px high, that sinks 1 px an update and so
//                 squeezes what stands under it. Told SetAction(200, ...) (what a squeezed
//                 character tells its crusher) it stops and counts the squeeze in its `exp`.
//                 Placed with the "tCrush" flag it names its event to the character it crushes.
//   "test_shooter" an enemy that fires a projectile of 10 damage every 30 updates, and
//   "test_command" a stand-in for the scripts that gives "player1" commands, actions, meter and
//                 life (test_world_kinds.cpp).
#include <memory>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "test_world_kinds.h"

namespace {

struct TestDummy : Entity {
  TestDummy() : Entity(kGroupEnemy) {
    life = 1000000;
    maxLife = life;
    // A tile-sized box, so that a touch trigger placed on it can be touched.
    collision.boxLeft = collision.boxRight = collision.boxTop = collision.boxBottom = 8.0f;
  }
  void OnAdded(std::weak_ptr<Entity> self) override {
    Entity::OnAdded(std::move(self));
    if (load.arg == L"hidden") hidden = 1;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    dealt = damage;
    life = life > damage ? life - damage : 1;
    ++exp;
    return true;
  }
  void GetAttack(std::weak_ptr<Entity> victim, int& damage, float& angle, bool& flag, int& a,
                 float& b, float& c) override {
    Entity::GetAttack(std::move(victim), damage, angle, flag, a, b, c);
    if (load.arg2 == L"attack") damage = 10;
  }
  void SetAction(int action, int lr) override {
    Entity::SetAction(action, lr);
    direction = lr;
    life += 1000;
  }
  void Command(const std::wstring& name, int value) override {
    Entity::Command(name, value);
    life += 1;
    if (name == L"spawn" && services != nullptr && services->CreateEntityByName != nullptr &&
        services->SpawnEntity != nullptr) {
      if (auto child = services->CreateEntityByName(L"test_dummy")) {
        child->load.name = L"test_dummy";
        child->x = child->prevX = x + 16.0f;
        child->y = child->prevY = y;
        services->SpawnEntity(weakSelf.lock(), child);
      }
    }
  }
};

struct TestCrusher : Entity {
  TestCrusher() : Entity(kGroupObject) {
    collision.solid = 1;
    collision.boxLeft = collision.boxRight = 16.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
    vy = 1.0f;
  }
  void SetAction(int action, int lr) override {
    Entity::SetAction(action, lr);
    if (action != 200) return;
    vy = 0.0f;
    ++exp;
  }
};

constexpr const wchar_t* kNames[] = {L"-------Test------", L"test_dummy", L"test_crusher",
                                     L"test_shooter", L"test_command"};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out.reset();
  if (typeKey == nullptr) return;
  const std::wstring key = typeKey;
  if (key == L"test_dummy") {
    out = std::make_shared<TestDummy>();
  } else if (key == L"test_crusher") {
    out = std::make_shared<TestCrusher>();
  } else if (key == L"test_shooter") {
    out = MakeTestShooter();
  } else if (key == L"test_command") {
    out = MakeTestCommand();
  }
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
