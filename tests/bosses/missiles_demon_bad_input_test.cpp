// The fish missiles, turrets, red demon and magic bubble with missing services (the editor's
// sparse table), and missiles placed from a map, without an owner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/bosses/bf_boss_reddemon.h"
#include "entity/bosses/enemy_projectiles.h"
#include "entity/bosses/fire_shots.h"
#include "entity/bosses/fish_missiles.h"
#include "entity/framework/effects/effect_spawn.h"
#include "entity/framework/scene/bf_magic_bubble.h"
#include "tests/enemies/enemy_world.h"

namespace {

// A closed room 60 x 40 cells with a floor at row 38.
std::vector<std::string> Room() {
  std::vector<std::string> rows(40, "#" + std::string(58, '.') + "#");
  rows.front() = rows[38] = rows.back() = std::string(60, '#');
  return rows;
}

}  // namespace

// 600 frames under the sparse table with a target standing by: nothing crashes; the missiles keep
// their start heading (no nearest-entity service), the paw core fires nothing, the demon fires
// nothing even when told to fight. The launcher still launches and the bubble still hunts its
// target (spawning is offered; the bubble asks the host nothing).
TEST(MissilesDemonBadInput, SixHundredFramesUnderTheSparseTable) {
  EnemyWorld w(Room());
  w.UsePreviewTable();
  w.AddTarget(400.0f, 300.0f);
  auto base = w.Place<BF_AmFishMissileBase>(L"bf_am_fishmissilebase", 5, 20);
  auto core = w.Place<BF_AmPawcore>(L"bf_am_pawcore", 10, 20);
  auto small = w.Place<BF_AmFishMissile>(L"BF_am_fishmissile", 30, 20, true);
  auto big = w.Place<BF_AmFishMissileBig>(L"BF_am_fishmissile_big", 30, 20);
  auto demon = w.Place<BF_Boss_RedDemon>(L"BF_boss_reddemon", 40, 37);
  auto bubble = std::dynamic_pointer_cast<BF_MagicBubble>(BF_MagicBubble::Create(w.targets[0]));
  SpawnAt(core, bubble, 100.0f, 100.0f);
  ASSERT_TRUE(base && core && small && big && demon && bubble);
  EXPECT_FALSE(big->easy) << "no difficulty: the normal setting";
  demon->Command(L"fight", 1);
  w.Run(600);
  EXPECT_EQ(small->heading, 315.0f);
  EXPECT_EQ(big->heading, 225.0f);
  EXPECT_TRUE(w.SpawnsOf<BF_AmGaudiProjectile>().empty());
  EXPECT_TRUE(w.SpawnsOf<BF_AmRedDemon>().empty());
  EXPECT_EQ(w.SpawnsOf<BF_AmFishMissile>().size(), 5u);  // frames 0, 121, 242, 363, 484
  // The bubble needs no service: it reached its target and turned it.
  EXPECT_FALSE(bubble->alive);
  EXPECT_EQ(w.targets[0]->direction, 300) << "the base Command keeps the value";
  EXPECT_TRUE(demon->alive);
  EXPECT_EQ(demon->fighting, 1);
  for (auto* e : {static_cast<Entity*>(base.get()), static_cast<Entity*>(core.get())}) {
    EXPECT_TRUE(e->alive);
  }
  // The two missiles flew on along their headings and, a screen past the map's edge, were
  // removed by the layer step.
  EXPECT_FALSE(small->alive);
  EXPECT_FALSE(big->alive);
  // Hits still work without the damage-number service.
  int dealt = 0;
  EXPECT_TRUE(demon->TakeDamage({}, 5, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_EQ(demon->life, 495);
  EXPECT_TRUE(core->TakeDamage({}, 5, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_EQ(core->life, 27);
}

// A missile placed from the map has no owner: it takes the placement's facing as its direction
// code (0 up-left, 1 up-right), homes on the player and flies on; its side is its own group.
TEST(MissilesDemonBadInput, AMissileFromTheMapWithoutOwnerFliesOn) {
  EnemyWorld w(Room());
  auto m = w.Place<BF_AmFishMissile>(L"BF_am_fishmissile", 30, 20, true);
  ASSERT_TRUE(m);
  auto player = w.AddTarget(m->x + 200.0f, m->y + 200.0f);
  w.Step();
  EXPECT_EQ(m->heading, 315.0f + 1.40625f);
  w.Run(300);
  EXPECT_TRUE(m->alive);
  EXPECT_TRUE(m->owner.expired());
  EXPECT_NEAR(std::hypot(m->vx, m->vy), 2.0, 1e-5) << "still flying";
  EXPECT_FALSE(player->hits.empty()) << "it reached the player and hit";
  EXPECT_EQ(player->hits[0].damage, 5);
  EXPECT_EQ(player->hits.size(), 1u) << "once per victim";
}

// A missile whose launcher was destroyed flies on.
TEST(MissilesDemonBadInput, MissilesOutliveTheirLauncher) {
  EnemyWorld w(Room());
  auto base = w.Place<BF_AmFishMissileBase>(L"bf_am_fishmissilebase", 30, 20);
  w.Step();
  auto missile = w.SpawnsOf<BF_AmFishMissile>().at(0).child;
  int dealt = 0;
  EXPECT_TRUE(base->TakeDamage({}, 40, 0.0f, true, 0, 0.0f, 2.0f, dealt));
  EXPECT_FALSE(base->alive);
  w.Run(50);
  base.reset();
  EXPECT_TRUE(missile->alive);
  EXPECT_TRUE(missile->owner.expired());
}
