// The MonsterX arena for tests: 42 x 23 cells, ceiling row 0, floor rows 21 and 22 (top y 336),
// walls in columns 9 and 31 around the arena "10 30 5 20" (left, right, top, bottom). The body is
// placed at column 20, row 12 with arg2 "FormEnd", arg3 "HalfLife" and the death event
// "BossDown" (tDeath). A player stand-in stands on the floor at (250, 328).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/monsterx/monsterx_boss.h"
#include "entity/bosses/monsterx/monsterx_eyes.h"
#include "tests/enemies/enemy_world.h"

namespace monsterx {

inline std::vector<std::string> ArenaRows() {
  std::vector<std::string> rows(23, std::string(42, '.'));
  rows[0] = rows[21] = rows[22] = std::string(42, '#');
  for (std::string& r : rows) r[9] = r[31] = '#';
  return rows;
}

// The body placed with `arg` (the arena) before it is added.
inline std::shared_ptr<BF_Boss_MonsterX> PlaceBoss(EnemyWorld& w,
                                                   const wchar_t* arg = L"10 30 5 20") {
  EntityLoad record;
  record.name = L"BF_boss_monsterx";
  record.x = 20;
  record.y = 12;
  record.arg = arg;
  record.arg2 = L"FormEnd";
  record.arg3 = L"HalfLife";
  record.event = L"BossDown";
  record.flags[kFlagTDeath] = 1;
  std::shared_ptr<Entity> e =
      w.res.CreateEntityFromRecord(record, &w.layer, &w.res.GetEntityLayer(w.layer));
  return std::dynamic_pointer_cast<BF_Boss_MonsterX>(e);
}

inline std::shared_ptr<BF_Boss_MonsterXEye> Eye(const std::weak_ptr<Entity>& e) {
  return std::dynamic_pointer_cast<BF_Boss_MonsterXEye>(e.lock());
}

}  // namespace monsterx
