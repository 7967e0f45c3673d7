// What the test plug-ins of the world harness share: their own kinds listed by name ahead of the
// BF_Entity registry, the global entity a probe or a command stand-in looks at, the enabled state
// kinds a probe shows, the ';'-separated words a command stand-in hands on, and the dummy enemy
// the runs hit.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/my_char_entity.h"
#include "entity/plugin/bf_entity_tables.h"

// One kind of a test plug-in: its type key and its maker.
struct TestKind {
  const wchar_t* name;
  std::shared_ptr<Entity> (*make)();
};

template <class T>
std::shared_ptr<Entity> MakeTestKind() {
  return std::make_shared<T>();
}

// GameCreateEntity over `kinds`: a listed kind by its maker, any other key from the registry;
// null for a null key.
template <std::size_t N>
void CreateTestKind(const TestKind (&kinds)[N], const wchar_t* typeKey,
                    std::shared_ptr<Entity>& out) {
  out = nullptr;
  if (typeKey == nullptr) return;
  const std::wstring key = typeKey;
  for (const TestKind& kind : kinds) {
    if (key == kind.name) {
      out = kind.make();
      return;
    }
  }
  BfEntityRegistry().Create(typeKey, out);
}

// GetEntityName over `kinds`: null outside 0..N-1.
template <std::size_t N>
const wchar_t* TestKindName(const TestKind (&kinds)[N], int index) {
  return index >= 0 && index < static_cast<int>(N) ? kinds[index].name : nullptr;
}

// The global entity "player1" as a C; null without the service, the map, the entry or a C.
template <class C = Entity>
std::shared_ptr<C> GlobalPlayer1(const Entity& e) {
  if (e.services == nullptr || e.services->GetGlobalEntityMap == nullptr) return nullptr;
  GlobalEntityMap* globals = e.services->GetGlobalEntityMap(e.services->GameContext);
  if (globals == nullptr) return nullptr;
  auto it = globals->find(L"player1");
  return it == globals->end() ? nullptr : std::dynamic_pointer_cast<C>(it->second.lock());
}

// "kinds" and the kind of every enabled state in list order ("kinds 5 51 ...").
inline std::wstring EnabledKinds(const MyCharEntity& c) {
  std::wstring text = L"kinds";
  for (EntityState* state : c.states) {
    if (state->IsEnabled()) text += L" " + std::to_wstring(state->GetKind());
  }
  return text;
}

// Calls `use` with every ';'-separated word of `text` in order, empty words included.
template <class Use>
void ForEachWord(const std::wstring& text, Use use) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(L';', start);
    if (end == std::wstring::npos) end = text.size();
    use(text.substr(start, end - start));
    start = end + 1;
  }
}

// An enemy of life 100 (box 8 px each way) that takes any positive damage and never dies; a hit
// that deals nothing is refused.
class TestDummyEnemy : public Entity {
 public:
  TestDummyEnemy() : Entity(kGroupEnemy) {
    life = maxLife = 100;
    collision.boxLeft = collision.boxRight = 8.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    if (damage <= 0) return false;
    life -= damage;
    dealt = damage;
    return true;
  }
};

// The dummy whose touch deals the number in its arg (0 when empty).
class TestTouchDummy : public TestDummyEnemy {
 public:
  void GetAttack(std::weak_ptr<Entity>, int& damage, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    damage = load.arg.empty() ? 0 : std::stoi(load.arg);
    angle = 0.0f;
    flag = false;
    a = 0;
    b = c = 0.0f;
  }
};
