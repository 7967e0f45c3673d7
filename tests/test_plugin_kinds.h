// What the test plug-ins of the world harness share: their own kinds listed by name ahead of the
// BF_Entity registry, the global entity a probe or a command stand-in looks at, the enabled state
// kinds a probe shows, the ';'-separated words a command stand-in hands on, the dummy enemy the
// runs hit, and the scenario kinds of the enemy and shot runs (a player stand-in, a seed, a
// catching skill and a command sender; their placement formats are at each class).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_state.h"
#include "entity/framework/global_entity_map.h"
#include "entity/framework/layer_view.h"
#include "entity/framework/my_char_entity.h"
#include "entity/plugin/bf_entity_tables.h"
#include "platform/win32/crt_rand.h"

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

// ---- Scenario kinds of the enemy and shot runs -----------------------------------------------

// A number as "%g" prints it.
inline std::wstring TestShortNumber(float v) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%g", double(v));
  return text;
}

// Reads "update:x:y" items: on that update (1-based) the entity stands at (x, y).
class TestPathFollower {
 public:
  void Read(const std::wstring& arg) {
    std::wistringstream items(arg);
    std::wstring item;
    while (items >> item) {
      Point p;
      if (std::swscanf(item.c_str(), L"%d:%f:%f", &p.update, &p.x, &p.y) == 3) points.push_back(p);
    }
  }
  void Step(Entity& e) {
    ++updates;
    e.prevX = e.x;
    e.prevY = e.y;
    for (const Point& p : points) {
      if (p.update == updates) {
        e.x = p.x;
        e.y = p.y;
      }
    }
  }
  int updates = 0;

 private:
  struct Point {
    int update = 0;
    float x = 0, y = 0;
  };
  std::vector<Point> points;
};

// "enemy_target": a player's character of group 1 (worldsim's players are the group-1 entities a
// map places). "lr" gives its facing.
//   arg:  its path, blank-separated "update:x:y" items (map pixels): on that update (1-based) it
//         stands at (x, y).
//   arg2: its contact attack, "damage,angle,flag,fourth,strength,sixth"; it hits each enemy it
//         touches, once every 30 updates.
//   arg3: blank-separated words: "update:INPUT:vx:vy" (INPUT hexadecimal) sets from that update
//         on its input word and its velocity, by which it then moves each update (after its
//         path); "refuse" makes it refuse every hit; "catch:self" makes TryCatch answer itself
//         ("catch:none", the default, nothing); "ai" sets the AI flag (aiEnabled).
// Every hit it takes lowers its life (100 at the start) by the damage, and its animation shows
// the six values of the latest ("hit 2 225 1 0 1 2").
class TestEnemyTarget : public Entity {
 public:
  TestEnemyTarget() : Entity(kGroupPlayer) {
    life = maxLife = 100;
    collision.boxLeft = collision.boxRight = 6.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
    animation = L"stand";
  }
  void SetAction(int, int newDirection) override { direction = newDirection; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    path.Read(load.arg);
    hasAttack = std::swscanf(load.arg2.c_str(), L"%d,%f,%d,%d,%f,%f", &attack.damage, &attack.angle,
                             &attack.flag, &attack.fourth, &attack.strength, &attack.sixth) == 6;
    std::wistringstream words(load.arg3);
    std::wstring word;
    while (words >> word) {
      Motion m;
      unsigned int input = 0;
      if (word == L"refuse") {
        refuseHits = true;
      } else if (word == L"catch:self") {
        catchSelf = true;
      } else if (word == L"catch:none") {
        catchSelf = false;
      } else if (word == L"ai") {
        aiEnabled = 1;
      } else if (std::swscanf(word.c_str(), L"%d:%x:%f:%f", &m.update, &input, &m.vx, &m.vy) ==
                 4) {
        m.input = input;
        motions.push_back(m);
      }
    }
    Entity::OnAdded(std::move(self));
  }
  void Update() override {
    path.Step(*this);
    for (const Motion& m : motions) {
      if (m.update == path.updates) {
        inputBits = m.input;
        vx = m.vx;
        vy = m.vy;
      }
    }
    if (!motions.empty()) {
      x += vx;
      y += vy;
    }
    for (auto it = memory.begin(); it != memory.end();) {
      it = --it->second <= 0 ? memory.erase(it) : std::next(it);
    }
    if (!hasAttack || !services) return;
    CollectTouching(entityLayer);
    for (const auto& ref : touching) {
      const std::shared_ptr<Entity> e = ref.lock();
      if (!e || e->group != kGroupEnemy || !e->alive || memory.count(e.get())) continue;
      int dealt = 0;
      if (e->TakeDamage(weakSelf, attack.damage, attack.angle, attack.flag != 0, attack.fourth,
                        attack.strength, attack.sixth, dealt)) {
        memory[e.get()] = 30;
      }
    }
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float angle, bool flag, int fourth,
                  float strength, float sixth, int& dealt) override {
    if (refuseHits) return false;
    dealt = damage;
    life -= damage;
    animation = L"hit " + std::to_wstring(damage) + L" " + TestShortNumber(angle) + L" " +
                std::to_wstring(flag ? 1 : 0) + L" " + std::to_wstring(fourth) + L" " +
                TestShortNumber(strength) + L" " + TestShortNumber(sixth);
    return true;
  }
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity>) override {
    return catchSelf ? weakSelf.lock() : nullptr;
  }

 private:
  struct Attack {
    int damage = 0;
    float angle = 0;
    int flag = 0;
    int fourth = 0;
    float strength = 0, sixth = 0;
  };
  struct Motion {
    int update = 0;
    uint32_t input = 0;
    float vx = 0, vy = 0;
  };
  TestPathFollower path;
  std::vector<Motion> motions;
  Attack attack;
  bool hasAttack = false;
  bool refuseHits = false;
  bool catchSelf = false;
  std::map<const Entity*, int> memory;  // enemies hit, and the updates until they may be again
};

// "enemy_seed": seeds the module's generator with the number in its arg when it is placed.
class TestEnemySeed : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override {
    win32::CrtSrand(uint32_t(std::wcstoul(load.arg.c_str(), nullptr, 10)));
    Entity::OnAdded(std::move(self));
  }
};

// "enemy_catcher": a catching skill: arg "catch:release" (updates, 1-based); on the catch update
// it calls TryCatch of the nearest enemy within 32 px (when there is none, of the nearest other
// object within 32 px) and holds what it gets at its own position until the release update, when
// it calls OnReleased. Its animation shows "caught", "refused" or "released". arg2: its path, as
// enemy_target's arg.
class TestEnemyCatcher : public Entity {
 public:
  TestEnemyCatcher() : Entity(kGroupObject) { animation = L"waiting"; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    std::swscanf(load.arg.c_str(), L"%d:%d", &catchUpdate, &releaseUpdate);
    path.Read(load.arg2);
    Entity::OnAdded(std::move(self));
  }
  void Update() override {
    if (!load.arg2.empty()) path.Step(*this);
    ++updates;
    if (updates == catchUpdate && entityLayer != nullptr) {
      std::shared_ptr<Entity> nearest = NearestWithin32(ViewOf(*entityLayer).enemies);
      if (!nearest) nearest = NearestWithin32(ViewOf(*entityLayer).objects);
      held = nearest ? nearest->TryCatch(weakSelf) : nullptr;
      animation = held ? L"caught" : L"refused";
    }
    if (held) {
      held->x = x;
      held->y = y;
      if (updates == releaseUpdate) {
        held->OnReleased(weakSelf);
        held = nullptr;
        animation = L"released";
      }
    }
  }

 private:
  std::shared_ptr<Entity> NearestWithin32(const EntityList& list) const {
    std::shared_ptr<Entity> nearest;
    float best = 32.0f * 32.0f;
    for (const std::shared_ptr<Entity>& e : list) {
      const float dx = e->x - x, dy = e->y - y;
      if (e.get() != this && e->alive && dx * dx + dy * dy <= best) {
        best = dx * dx + dy * dy;
        nearest = e;
      }
    }
    return nearest;
  }

  int catchUpdate = 0, releaseUpdate = 0, updates = 0;
  TestPathFollower path;
  std::shared_ptr<Entity> held;
};

// "enemy_commander": sends named commands: arg holds blank-separated "update:name:value" items
// (value optional, 0); on that update (1-based) it calls Command(name, value) of every other
// object and enemy of its layer whose placement type name starts with arg2 (every one when arg2
// is empty), in list order. Its animation shows the last command sent.
class TestEnemyCommander : public Entity {
 public:
  TestEnemyCommander() : Entity(kGroupObject) { animation = L"waiting"; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    std::wistringstream items(load.arg);
    std::wstring item;
    while (items >> item) {
      Order o;
      const size_t first = item.find(L':');
      if (first == std::wstring::npos) continue;
      o.update = int(std::wcstol(item.c_str(), nullptr, 10));
      const size_t second = item.find(L':', first + 1);
      o.name = item.substr(first + 1, second == std::wstring::npos ? std::wstring::npos
                                                                    : second - first - 1);
      if (second != std::wstring::npos) {
        o.value = int(std::wcstol(item.c_str() + second + 1, nullptr, 10));
      }
      orders.push_back(o);
    }
    Entity::OnAdded(std::move(self));
  }
  void Update() override {
    ++updates;
    if (entityLayer == nullptr) return;
    for (const Order& o : orders) {
      if (o.update != updates) continue;
      // Copies: a command may make an entity spawn others into the lists.
      const EntityLayerView& view = ViewOf(*entityLayer);
      for (const EntityList* list : {&view.objects, &view.enemies}) {
        const std::vector<std::shared_ptr<Entity>> targets(list->begin(), list->end());
        for (const std::shared_ptr<Entity>& e : targets) {
          if (e.get() == this) continue;
          if (e->load.name.compare(0, load.arg2.size(), load.arg2) != 0) continue;
          e->Command(o.name, o.value);
        }
      }
      animation = o.name + L" " + std::to_wstring(o.value);
    }
  }

 private:
  struct Order {
    int update = 0;
    std::wstring name;
    int value = 0;
  };
  std::vector<Order> orders;
  int updates = 0;
};
