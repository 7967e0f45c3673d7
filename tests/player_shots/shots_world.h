// What the player-shot tests share on the enemy test stage: a test player that owns the shots, a
// dummy enemy with a chosen answer to catching and to hits, and the way a shot enters the stage
// (handed to the host, then filed by one frame, so that every later frame is one update of it).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/host_services.h"
#include "tests/enemies/enemy_world.h"

// An enemy (group 2, no owner) of box 6 on every side: TryCatch answers itself when `consents`,
// else nothing; hits are refused, accepted with nothing dealt, or accepted in full.
class DummyEnemy : public Entity {
 public:
  enum class Hits { kRefuse, kAbsorb, kTake };

  DummyEnemy() : Entity(kGroupEnemy) {
    life = maxLife = 20;
    collision.boxLeft = collision.boxTop = collision.boxRight = collision.boxBottom = 6.0f;
    attackArmed = 0;
  }
  void Update() override { Entity::Update(); }
  bool TakeDamage(std::weak_ptr<Entity>, int damage, float, bool, int, float, float,
                  int& dealt) override {
    ++hitsTaken;
    if (hits == Hits::kRefuse) return false;
    dealt = hits == Hits::kTake ? damage : 0;
    life -= dealt;
    return true;
  }
  std::shared_ptr<Entity> TryCatch(std::weak_ptr<Entity>) override {
    ++asked;
    return consents ? shared_from_this() : nullptr;
  }
  void OnReleased(std::weak_ptr<Entity>) override { ++released; }

  Hits hits = Hits::kRefuse;
  bool consents = false;
  int asked = 0;
  int released = 0;
  int hitsTaken = 0;
};

// The test player at (x, y) facing right (1) or left (0), linked to the stage by one frame.
inline std::shared_ptr<TestTarget> AddPlayer(EnemyWorld& w, float x, float y, int facing = 1) {
  auto p = w.AddTarget(x, y, facing);
  w.Step();
  return p;
}

// Hands `e` to the host as `parent`'s child at (x, y) (when given) and files it by one frame.
template <class T>
std::shared_ptr<T> Enter(EnemyWorld& w, const std::shared_ptr<Entity>& parent,
                         std::shared_ptr<T> e) {
  HostSpawn(parent, e);
  w.Step();
  return e;
}

template <class T>
std::shared_ptr<T> EnterAt(EnemyWorld& w, const std::shared_ptr<Entity>& parent,
                           std::shared_ptr<T> e, float x, float y) {
  e->x = e->prevX = e->drawX = x;
  e->y = e->prevY = e->drawY = y;
  return Enter(w, parent, std::move(e));
}

// Live entities of class T in the stage's lists.
template <class T>
std::vector<std::shared_ptr<T>> LiveOf(EnemyWorld& w) {
  std::vector<std::shared_ptr<T>> out;
  for (const auto& s : w.spawns) {
    if (auto t = std::dynamic_pointer_cast<T>(s.child); t && t->alive) out.push_back(t);
  }
  return out;
}

// Spawn records of entities made under type key `key`.
inline int SpawnedNamed(const EnemyWorld& w, const wchar_t* key, int fromFrame = 0) {
  int n = 0;
  for (const auto& s : w.spawns) {
    if (s.child->load.name == key && s.frame >= fromFrame) ++n;
  }
  return n;
}

// An open stage of `columns` x `rows` cells.
inline std::vector<std::string> OpenStage(int columns, int rows) {
  return std::vector<std::string>(size_t(rows), std::string(size_t(columns), '.'));
}

// A stage closed by a one-cell wall on every side.
inline std::vector<std::string> ClosedStage(int columns, int rows) {
  std::vector<std::string> grid(size_t(rows), std::string(size_t(columns), '.'));
  for (auto& row : grid) row.front() = row.back() = '#';
  grid.front() = grid.back() = std::string(size_t(columns), '#');
  return grid;
}
