// world_probe: a small entity plug-in for the world harness's checked-in trace. Its kinds
// exercise placement, filing by group, death and hit triggers, spawning and sound requests:
//   "null"           does nothing
//   "probe_player"   group 1, life 20; walks right while the right bit (8) of its input is set
//   "probe_enemy"    group 2, walks left 1.5 px a step, contact damage 2, hits a victim again
//                    after 20 steps, requests "probe_hit" when a hit lands
//   "probe_crate"    group 0, life 3; takes every hit; removes itself 2 steps after life 0
//   "probe_mortal"   group 0, life 0 from the start
//   "probe_spawner"  group 3; every 8 steps spawns a "probe_spark"
//   "probe_spark"    group 3; rises 1 px a step and ends after 5 steps
#include <memory>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"
#include "entity/framework/entity_exports.h"

namespace {

struct ProbeActor : Entity {
  explicit ProbeActor(int group, int startLife) : Entity(group) {
    life = startLife;
    maxLife = startLife;
  }
  int stepsSinceDeath = 0;
  int damage = 0;
  bool takesHits = false;

  bool TakeDamage(std::weak_ptr<Entity>, int d, float, bool, int, float, float, int& dealt) override {
    if (!takesHits) return false;
    dealt = d;
    life = life > d ? life - d : 0;
    return true;
  }
  void GetAttack(std::weak_ptr<Entity>, int& d, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    d = damage;
    angle = direction ? 0.0f : 180.0f;
    flag = false;
    a = 0;
    b = c = 0;
  }
};

struct ProbePlayer : ProbeActor {
  ProbePlayer() : ProbeActor(kGroupPlayer, 20) { takesHits = true; }
  void Update() override {
    vx = (inputBits & 0x8u) ? 2.0f : 0.0f;
    Entity::Update();
  }
};

struct ProbeEnemy : ProbeActor {
  ProbeEnemy() : ProbeActor(kGroupEnemy, 5) {
    damage = 2;
    hitMemoryFrames = 20;
  }
  void Update() override {
    vx = -1.5f;
    Entity::Update();
  }
  void OnHit(std::weak_ptr<Entity>) override {
    if (services && services->PlaySoundByName) services->PlaySoundByName(L"probe_hit");
  }
};

struct ProbeCrate : ProbeActor {
  ProbeCrate() : ProbeActor(kGroupObject, 3) { takesHits = true; }
  void Update() override {
    Entity::Update();
    if (life == 0 && ++stepsSinceDeath >= 2) Remove();
  }
};

struct ProbeSpark : Entity {
  ProbeSpark() : Entity(kGroupEffect) {}
  int steps = 0;
  void Update() override {
    vy = -1.0f;
    Entity::Update();
    if (++steps >= 5) Remove();
  }
};

struct ProbeSpawner : Entity {
  ProbeSpawner() : Entity(kGroupEffect) {}
  int steps = 0;
  void Update() override {
    Entity::Update();
    if (++steps % 8 != 0 || !services || !services->SpawnEntity) return;
    auto spark = std::make_shared<ProbeSpark>();
    spark->load.name = L"probe_spark";
    spark->x = x;
    spark->y = y;
    services->SpawnEntity(weakSelf.lock(), spark);
  }
};

constexpr const wchar_t* kNames[] = {L"null",        L"probe_player", L"probe_enemy",
                                     L"probe_crate", L"probe_mortal", L"probe_spawner",
                                     L"probe_spark"};

std::shared_ptr<Entity> Make(const std::wstring& key) {
  if (key == L"null") return std::make_shared<Entity>();
  if (key == L"probe_player") return std::make_shared<ProbePlayer>();
  if (key == L"probe_enemy") return std::make_shared<ProbeEnemy>();
  if (key == L"probe_crate") return std::make_shared<ProbeCrate>();
  if (key == L"probe_mortal") return std::make_shared<ProbeActor>(kGroupObject, 0);
  if (key == L"probe_spawner") return std::make_shared<ProbeSpawner>();
  if (key == L"probe_spark") return std::make_shared<ProbeSpark>();
  return nullptr;
}

}  // namespace

TAZZO_ENTITY_EXPORT void GameCreateEntity(const wchar_t* typeKey, std::shared_ptr<Entity>& out) {
  out = typeKey ? Make(typeKey) : nullptr;
}

TAZZO_ENTITY_EXPORT int GetEntityCount() { return int(std::size(kNames)); }

TAZZO_ENTITY_EXPORT const wchar_t* GetEntityName(int index) {
  return index >= 0 && index < GetEntityCount() ? kNames[index] : nullptr;
}
