// A small world for the entity-manager tests: one main layer on a 20 x 10 tile map, a service
// table whose creation service makes Probe entities by type name, and a log of queued events,
// sounds and spawned entities.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/entity_res.h"
#include "engine/world/map_layer.h"
#include "entity/framework/engine_service_table.h"
#include "entity/framework/entity.h"

// An entity whose reactions the test sets.
struct Probe : Entity {
  explicit Probe(int group = kGroupObject) : Entity(group) {}
  int damage = 0;        // what GetAttack reports
  bool accepts = true;   // TakeDamage takes the hit
  int dealtValue = -1;   // what TakeDamage reports dealt (-1: the damage)
  int takeCalls = 0, hitCalls = 0, updates = 0, collected = 0;
  bool collectable = false;
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onTakeDamage;  // called when a hit is taken

  void Update() override {
    ++updates;
    Entity::Update();
    if (onUpdate) onUpdate(*this);
  }
  void GetAttack(std::weak_ptr<Entity>, int& d, float& angle, bool& flag, int& a, float& b,
                 float& c) override {
    d = damage;
    angle = 0;
    flag = false;
    a = 0;
    b = c = 0;
  }
  bool TakeDamage(std::weak_ptr<Entity>, int d, float, bool, int, float, float, int& dealt) override {
    ++takeCalls;
    if (!accepts) return false;
    dealt = dealtValue >= 0 ? dealtValue : d;
    life = life > dealt ? life - dealt : 0;
    if (onTakeDamage) onTakeDamage(*this);
    return true;
  }
  void OnHit(std::weak_ptr<Entity>) override { ++hitCalls; }
  float hitX = 0, hitY = 0;
  int hitDealt = -1;
  void OnHitAt(std::weak_ptr<Entity>, float hx, float hy, int dealt) override {
    hitX = hx;
    hitY = hy;
    hitDealt = dealt;
  }
  bool IsCollectableBy(std::weak_ptr<Entity>) override { return collectable; }
  void OnCollect(std::weak_ptr<Entity>) override { ++collected; }
};

class World {
 public:
  World();
  ~World();

  // Type names: "obj*" group 0, "enemy*" group 2, "fx*" group 3, "player*" group 1, others 0.
  static std::shared_ptr<Entity> Create(const wchar_t* typeName);

  std::shared_ptr<Probe> Add(const wchar_t* type, float x, float y);
  void Step();  // attach the tile links, then one layer step
  std::vector<std::pair<std::wstring, std::wstring>> TakeEvents();

  EngineServiceTable table{};
  EntityRes res;
  MapLayer main;
  int32_t mapW = 20, mapH = 10;
  int difficulty = 0;
  FlagSet flags, skipFlags;
  std::weak_ptr<Entity> player1, player2;
  int32_t eventPlayer = -1;
  std::vector<int> attributes = std::vector<int>(256, 0);
  std::vector<std::pair<std::wstring, std::wstring>> events;
  std::vector<std::wstring> sounds;
  std::vector<std::shared_ptr<Probe>> created;  // every entity the creation service made

  static World* current;
};
