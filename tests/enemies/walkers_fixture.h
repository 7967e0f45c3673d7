// Shared pieces of the walking, hopping and drifting enemy tests: the stage, a hit, the contact
// attack read out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/enemies/enemy_world.h"

namespace walkers {

// A closed hall 30 x 12 cells; its floor is row 11 (y 176), its ceiling row 0 (y 16), its
// walls columns 0 and 29 (x 16 and 464).
// clang-format off
inline const std::vector<std::string> kHall = {
    "##############################",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "##############################",
};
// clang-format on

// A hit of `damage` at `angle` with knock-back `strength`; returns whether it was taken.
inline bool Hit(Entity& e, int damage, float angle = 0.0f, float strength = 0.0f) {
  int dealt = -1;
  return e.TakeDamage({}, damage, angle, true, 0, strength, 2.0f, dealt);
}

struct AttackOut {
  int damage = -7;
  float angle = -7.0f;
  bool flag = false;
  int fourth = -7;
  float strength = -7.0f, sixth = -7.0f;
};
inline AttackOut Attack(Entity& e, const std::weak_ptr<Entity>& victim = {}) {
  AttackOut o;
  e.GetAttack(victim, o.damage, o.angle, o.flag, o.fourth, o.strength, o.sixth);
  return o;
}

// Makes the world's visible-target service the same as its nearest-target one.
inline void AllTargetsVisible(EnemyWorld& w) {
  w.table.FindNearestVisibleGlobalEntity = w.table.FindNearestGlobalEntity;
}

}  // namespace walkers
