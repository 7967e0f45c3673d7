// enemy_world: the BF_Entity registry plus the stand-ins that enemy scenarios need in the world
// harness (worldsim --enemies), all in one module so that the enemies draw from this module's
// generator: the shared kinds of tests/test_plugin_kinds.h (enemy_target, enemy_seed,
// enemy_catcher, enemy_commander) and
//   enemy_query   asks the game's target services every update and shows the answers as its
//                 animation: the x of the entity each nearest-entity query gives ("-" for
//                 none): "near", "left", "right", "seen", "seenLeft", "seenRight"; the player
//                 index of the nearest; the size of the global-entity map; whether the sight
//                 line to the nearest is blocked; and the path direction toward its cell.
//   fishhook      a fishing hook as the redfish sees it: an entity of the enemy list whose
//                 placement type name is "fishhook"; no attack. arg: its path as enemy_target's.
//   enemy_shooter an enemy (group 2, life 10, no attack) that fires the enemies' shots: arg
//                 holds blank-separated "update:kind:vx:vy[:dx:dy]" items; on that update
//                 (1-based) it calls the Spawn of that kind's class with itself as owner, at its
//                 position moved by (dx, dy)
//                 (kinds: critter, gaudi, whirrr, whirrr_vertical, lava, buyo, hopper, missile,
//                 armoured, grenade, bone). "lr" gives its facing. arg2 "N": on update N its life
//                 becomes 0 and it removes itself. Its animation counts the hits it has taken
//                 ("hits 2"); it takes every hit without harm.
//   pe_spray      the spray effect the game's BF_System makes by this key (not loaded here): a
//                 group-3 effect that removes itself after 16 updates.
#include <cwchar>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/world/entity_layer.h"
#include "entity/bosses/enemy_projectiles.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"
#include "entity/plugin/bf_entity_tables.h"
#include "tests/test_plugin_kinds.h"
#include "platform/win32/crt_rand.h"

namespace {

class EnemyQuery : public Entity {
 public:
  void Update() override {
    const EngineServiceTable* s = services;
    if (s == nullptr) return;
    void* game = s->GameContext;
    auto show = [](std::weak_ptr<Entity> ref) {
      const std::shared_ptr<Entity> e = ref.lock();
      return e ? TestShortNumber(e->x) : std::wstring(L"-");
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
      text += L" path " + TestShortNumber(cell->dirX) + L"," + TestShortNumber(cell->dirY);
    }
    animation = text;
  }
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
  TestPathFollower path;
};

class EnemyShooter : public Entity {
 public:
  EnemyShooter() : Entity(kGroupEnemy) {
    life = maxLife = 10;
    attackArmed = 0;
    animation = L"hits 0";
  }
  void SetAction(int, int newDirection) override { direction = newDirection; }
  void OnAdded(std::weak_ptr<Entity> self) override {
    std::wistringstream items(load.arg);
    std::wstring item;
    while (items >> item) {
      Shot shot;
      wchar_t kind[32] = {};
      if (std::swscanf(item.c_str(), L"%d:%31l[a-z_]:%f:%f:%f:%f", &shot.update, kind, &shot.vx,
                       &shot.vy, &shot.dx, &shot.dy) >= 4) {
        shot.kind = kind;
        shots.push_back(shot);
      }
    }
    dieAt = load.arg2.empty() ? 0 : int(std::wcstol(load.arg2.c_str(), nullptr, 10));
    Entity::OnAdded(std::move(self));
  }
  void Update() override {
    ++updates;
    prevX = x;
    prevY = y;
    const std::shared_ptr<Entity> me = weakSelf.lock();
    for (const Shot& s : shots) {
      if (s.update == updates) Fire(me, s);
    }
    if (updates == dieAt) {
      life = 0;
      Remove();
    }
  }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    dealt = damage;
    animation = L"hits " + std::to_wstring(++hits);
    return true;
  }

 private:
  struct Shot {
    int update = 0;
    std::wstring kind;
    float vx = 0, vy = 0;
    float dx = 0, dy = 0;
  };
  void Fire(const std::shared_ptr<Entity>& me, const Shot& s) {
    const float x = this->x + s.dx, y = this->y + s.dy;
    if (s.kind == L"critter") BF_AmCritterPurple::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"gaudi") BF_AmGaudiProjectile::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"whirrr") BF_AmFireWhirrr::Spawn(me, x, y, s.vx, s.vy, false);
    if (s.kind == L"whirrr_vertical") BF_AmFireWhirrr::Spawn(me, x, y, s.vx, s.vy, true);
    if (s.kind == L"lava") BF_AmLava::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"buyo") BF_AmBuyoBuyo::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"hopper") BF_AmBuyoBuyoBounce::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"missile") BF_AmMissile::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"armoured") BF_AmGaudiArmouredProjectile::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"grenade") BF_AmGrenade::Spawn(me, x, y, s.vx, s.vy);
    if (s.kind == L"bone") BF_AmSkeletonProjectile::Spawn(me, x, y, s.vx, s.vy);
  }
  std::vector<Shot> shots;
  int dieAt = 0;
  int updates = 0;
  int hits = 0;
};

class TestSpray : public Entity {
 public:
  TestSpray() : Entity(kGroupEffect) { animation = L"pe_spray"; }
  void Update() override {
    Entity::Update();
    if (++updates >= 16) Remove();
  }

 private:
  int updates = 0;
};

constexpr TestKind kKinds[] = {
    {L"enemy_target", MakeTestKind<TestEnemyTarget>},
    {L"enemy_seed", MakeTestKind<TestEnemySeed>},
    {L"enemy_query", MakeTestKind<EnemyQuery>},
    {L"fishhook", MakeTestKind<FishHook>},
    {L"enemy_catcher", MakeTestKind<TestEnemyCatcher>},
    {L"enemy_commander", MakeTestKind<TestEnemyCommander>},
    {L"enemy_shooter", MakeTestKind<EnemyShooter>},
    {L"pe_spray", MakeTestKind<TestSpray>},
};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  CreateTestKind(kKinds, typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kKinds)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return TestKindName(kKinds, index); }
