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

constexpr TestKind kKinds[] = {
    {L"enemy_target", MakeTestKind<TestEnemyTarget>},
    {L"enemy_seed", MakeTestKind<TestEnemySeed>},
    {L"enemy_query", MakeTestKind<EnemyQuery>},
    {L"fishhook", MakeTestKind<FishHook>},
    {L"enemy_catcher", MakeTestKind<TestEnemyCatcher>},
    {L"enemy_commander", MakeTestKind<TestEnemyCommander>},
};

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  CreateTestKind(kKinds, typeKey, out);
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kKinds)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) { return TestKindName(kKinds, index); }
