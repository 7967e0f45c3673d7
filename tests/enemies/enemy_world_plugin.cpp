// enemy_world: the BF_Entity registry plus the stand-ins that enemy scenarios need in the world
// harness (worldsim --enemies), all in one module so that the enemies draw from this module's
// generator:
//   enemy_target  a player's character of group 1 (worldsim's players are the group-1 entities
//                 a map places). "lr" gives its facing. arg: its path, blank-separated
//                 "update:x:y" items (map pixels): on that update (1-based) it stands at (x, y).
//                 arg2: its contact attack, "damage,angle,flag,fourth,strength,sixth"; it hits
//                 each enemy it touches, once every 30 updates. Every hit it takes lowers its life
//                 (100 at the start) by the damage, and its animation shows the six values of the
//                 latest ("hit 2 225 1 0 1 2").
//   enemy_seed    seeds this module's generator with the number in its arg when it is placed.
//   enemy_query   asks the game's target services every update and shows the answers as its
//                 animation: the x of the entity each nearest-entity query gives ("-" for
//                 none): "near", "left", "right", "seen", "seenLeft", "seenRight"; the player
//                 index of the nearest; the size of the global-entity map; whether the sight
//                 line to the nearest is blocked; and the path direction toward its cell.
//   fishhook      a fishing hook as the redfish sees it: an entity of the enemy list whose
//                 placement type name is "fishhook"; no attack. arg: its path as enemy_target's.
//   enemy_catcher a catching skill: arg "catch:release" (updates, 1-based); on the catch update
//                 it calls TryCatch of the nearest enemy within 32 px (when there is none, of the
//                 nearest other object within 32 px) and holds what it gets at its own position
//                 until the release update, when it calls OnReleased. Its animation shows
//                 "caught", "refused" or "released". arg2: its path, as enemy_target's arg.
//   enemy_commander sends named commands: arg holds blank-separated "update:name:value" items
//                 (value optional, 0); on that update (1-based) it calls Command(name, value) of
//                 every other object and enemy of its layer whose placement type name starts with
//                 arg2 (every one when arg2 is empty), in list order. Its animation shows the
//                 last command sent.
#include <cwchar>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/world/entity_layer.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/plugin/bf_entity_tables.h"
#include "tests/test_plugin_kinds.h"
#include "platform/win32/crt_rand.h"

namespace {

std::wstring Short(float v) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%g", double(v));
  return text;
}

class EnemyTarget : public Entity {
 public:
  EnemyTarget() : Entity(kGroupPlayer) {
    life = maxLife = 100;
    collision.boxLeft = collision.boxRight = 6.0f;
    collision.boxTop = collision.boxBottom = 8.0f;
    animation = L"stand";
  }
  void SetAction(int action, int newDirection) override { direction = newDirection; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    std::wistringstream items(load.arg);
    std::wstring item;
    while (items >> item) {
      Waypoint w;
      if (std::swscanf(item.c_str(), L"%d:%f:%f", &w.update, &w.x, &w.y) == 3) path.push_back(w);
    }
    hasAttack = std::swscanf(load.arg2.c_str(), L"%d,%f,%d,%d,%f,%f", &attack.damage, &attack.angle,
                             &attack.flag, &attack.fourth, &attack.strength, &attack.sixth) == 6;
    Entity::OnAdded(std::move(self));
  }
  void Update() override {
    ++updates;
    prevX = x;
    prevY = y;
    for (const Waypoint& w : path) {
      if (w.update == updates) {
        x = w.x;
        y = w.y;
      }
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
    dealt = damage;
    life -= damage;
    animation = L"hit " + std::to_wstring(damage) + L" " + Short(angle) + L" " +
                std::to_wstring(flag ? 1 : 0) + L" " + std::to_wstring(fourth) + L" " +
                Short(strength) + L" " + Short(sixth);
    return true;
  }

 private:
  struct Waypoint {
    int update = 0;
    float x = 0, y = 0;
  };
  struct Attack {
    int damage = 0;
    float angle = 0;
    int flag = 0;
    int fourth = 0;
    float strength = 0, sixth = 0;
  };
  std::vector<Waypoint> path;
  Attack attack;
  bool hasAttack = false;
  int updates = 0;
  std::map<const Entity*, int> memory;  // enemies hit, and the updates until they may be again
};

class EnemySeed : public Entity {
 public:
  void OnAdded(std::weak_ptr<Entity> self) override {
    win32::CrtSrand(uint32_t(std::wcstoul(load.arg.c_str(), nullptr, 10)));
    Entity::OnAdded(std::move(self));
  }
};

class EnemyQuery : public Entity {
 public:
  void Update() override {
    const EngineServiceTable* s = services;
    if (s == nullptr) return;
    void* game = s->GameContext;
    auto show = [](std::weak_ptr<Entity> ref) {
      const std::shared_ptr<Entity> e = ref.lock();
      return e ? Short(e->x) : std::wstring(L"-");
    };
    std::wstring text;
    std::shared_ptr<Entity> nearest;
    if (s->FindNearestGlobalEntity) {
      nearest = s->FindNearestGlobalEntity(game, x, y).lock();
      text += L"near " + show(nearest);
    }
    if (s->FindNearestGlobalEntityOnSide) {
      text += L" left " + show(s->FindNearestGlobalEntityOnSide(game, x, y, 0));
      text += L" right " + show(s->FindNearestGlobalEntityOnSide(game, x, y, 1));
    }
    if (s->FindNearestVisibleGlobalEntity) {
      text += L" seen " + show(s->FindNearestVisibleGlobalEntity(game, x, y));
    }
    if (s->FindNearestVisibleGlobalEntityOnSide) {
      text += L" seenLeft " + show(s->FindNearestVisibleGlobalEntityOnSide(game, x, y, 0));
      text += L" seenRight " + show(s->FindNearestVisibleGlobalEntityOnSide(game, x, y, 1));
    }
    if (nearest && s->GetPlayerIndex) {
      text += L" index " + std::to_wstring(s->GetPlayerIndex(game, nearest));
    }
    if (s->GetGlobalEntityMap) {
      text += L" globals " + std::to_wstring(s->GetGlobalEntityMap(game)->size());
    }
    if (nearest && s->IsSightBlocked) {
      const bool blocked =
          s->IsSightBlocked(weakSelf, x / 16.0f, y / 16.0f, nearest->x / 16.0f, nearest->y / 16.0f);
      text += blocked ? L" blocked" : L" clear";
    }
    if (nearest && s->FindPathCell) {
      const PathCell* cell =
          s->FindPathCell(weakSelf, nearest->x / 16.0f, nearest->y / 16.0f, x / 16.0f, y / 16.0f);
      text += L" path " + Short(cell->dirX) + L"," + Short(cell->dirY);
    }
    animation = text;
  }
};

// Reads "update:x:y" items: on that update (1-based) the entity stands at (x, y).
class PathFollower {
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

class FishHook : public Entity {
 public:
  FishHook() : Entity(kGroupEnemy) { animation = L"hook"; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    path.Read(load.arg);
    Entity::OnAdded(std::move(self));
  }
  void Update() override { path.Step(*this); }
  bool TakeDamage(std::weak_ptr<Entity>, int, float, bool, int, float, float, int&) override {
    return false;
  }

 private:
  PathFollower path;
};

class EnemyCatcher : public Entity {
 public:
  EnemyCatcher() : Entity(kGroupObject) { animation = L"waiting"; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    std::swscanf(load.arg.c_str(), L"%d:%d", &catchUpdate, &releaseUpdate);
    path.Read(load.arg2);
    Entity::OnAdded(std::move(self));
  }
  void Update() override {
    if (!load.arg2.empty()) path.Step(*this);
    ++updates;
    if (updates == catchUpdate && entityLayer != nullptr) {
      std::shared_ptr<Entity> nearest = NearestWithin32(entityLayer->enemies);
      if (!nearest) nearest = NearestWithin32(entityLayer->objects);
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
  PathFollower path;
  std::shared_ptr<Entity> held;
};

class EnemyCommander : public Entity {
 public:
  EnemyCommander() : Entity(kGroupObject) { animation = L"waiting"; }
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
      for (const EntityList* list : {&entityLayer->objects, &entityLayer->enemies}) {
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

constexpr TestKind kKinds[] = {
    {L"enemy_target", MakeTestKind<EnemyTarget>},
    {L"enemy_seed", MakeTestKind<EnemySeed>},
    {L"enemy_query", MakeTestKind<EnemyQuery>},
    {L"fishhook", MakeTestKind<FishHook>},
    {L"enemy_catcher", MakeTestKind<EnemyCatcher>},
    {L"enemy_commander", MakeTestKind<EnemyCommander>},
};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  CreateTestKind(kKinds, typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kKinds)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return TestKindName(kKinds, index); }
