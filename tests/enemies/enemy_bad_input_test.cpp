// Enemies with missing services, vanishing targets and owners, and degenerate geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/critters.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"

namespace {

const wchar_t* const kBuiltKeys[] = {L"BF_enemy_critterpurple", L"BF_enemy_critterflying",
                                     L"BF_enemy_powercritter",  L"BF_enemy_lavacritter",
                                     L"BF_enemy_greencritter",  L"BF_enemy_bluecritter",
                                     L"BF_enemy_gaudi",         L"BF_enemy_gaudi_fly",
                                     L"BF_enemy_gaudi_armoured", L"BF_enemy_gaudi_missile",
                                     L"BF_enemy_fuzzcore",      L"BF_enemy_fuzz",
                                     L"BF_enemy_crab",          L"BF_enemy_hoppy",
                                     L"BF_enemy_frog",          L"BF_enemy_puchi",
                                     L"BF_enemy_redleech",      L"BF_enemy_yellowleech",
                                     L"BF_enemy_greenbeetle",   L"BF_enemy_polish",
                                     L"BF_enemy_polish_baby",   L"BF_enemy_pignon",
                                     L"BF_enemy_pignon2",       L"BF_enemy_giantpignon",
                                     L"BF_enemy_giantpignon2",  L"BF_enemy_stumpy"};

// clang-format off
const std::vector<std::string> kRoom = {
    "####################",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#..................#",
    "#.......~~~~.......#",
    "####################",
};
// clang-format on

bool Finite(const Entity& e) {
  return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.vx) && std::isfinite(e.vy);
}

}  // namespace

// The editor's preview table: no targets, no damage numbers, no quakes; enemies still move,
// animate and take hits for 600 frames.
TEST(EnemyBadInput, PreviewTableRunsEveryBuiltKey) {
  for (const wchar_t* key : kBuiltKeys) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kRoom);
    w.UsePreviewTable();
    auto e = w.Place(key, 4, 5);
    w.AddTarget(e->x + 16, e->y);  // there, but the preview table cannot find it
    for (int i = 0; i < 600; ++i) {
      if (i == 200) {
        int dealt = 0;
        EXPECT_TRUE(e->TakeDamage({}, 1, 225.0f, true, 0, 1.0f, 2.0f, dealt));
      }
      w.Step();
      ASSERT_TRUE(Finite(*e)) << "frame " << i;
    }
    EXPECT_TRUE(e->alive);
    EXPECT_FALSE(e->animation.empty());
    EXPECT_TRUE(w.numbers.empty());
    EXPECT_TRUE(w.quakes.empty());
    EXPECT_TRUE(w.SpawnsOf<BF_AmCritterPurple>().empty());
    EXPECT_TRUE(w.targets[0]->hits.empty() || w.targets[0]->hits[0].damage > 0);
  }
}

// A target removed while the enemies are mid-leap or mid-hover is simply no longer there: taken
// away between frames, or removed and freed during a frame by an object stepped before them.
class TargetRemover : public Entity {
 public:
  void Update() override {
    if (++updates != at) return;
    for (const auto& t : EnemyWorld::current->targets) t->Remove();
    EnemyWorld::current->targets.clear();  // the last owner: the targets are freed here
  }
  int updates = 0;
  int at = 0;
};

TEST(EnemyBadInput, TargetRemovedMidStep) {
  for (bool duringFrame : {false, true}) {
    for (const wchar_t* key : kBuiltKeys) {
      SCOPED_TRACE(win32::WideToUtf8(key) + (duringFrame ? " during a frame" : " between frames"));
      EnemyWorld w(kRoom);
      auto e = w.Place(key, 4, 5);
      std::weak_ptr<Entity> target = w.AddTarget(e->x + 20, e->y + 3);
      if (duringFrame) {
        auto remover = std::make_shared<TargetRemover>();
        remover->at = 91;
        w.Layer().objects.push_front(remover);
        remover->OnAdded(remover);
      }
      for (int i = 0; i < 400; ++i) {
        if (i == 90 && !duringFrame) {
          w.targets.front()->Remove();
          w.targets.clear();
        }
        w.Step();
        ASSERT_TRUE(Finite(*e)) << "frame " << i;
      }
      EXPECT_TRUE(target.expired());
      EXPECT_TRUE(e->alive);
    }
  }
}

// Shots keep only a weak reference: they fly on after their owner is gone.
TEST(EnemyBadInput, ShotsOutliveTheirOwner) {
  EnemyWorld w(kRoom);
  auto lava = w.Place<BF_Enemy_LavaCritter>(L"BF_enemy_lavacritter", 4, 5);
  w.Run(2);
  int dealt = 0;
  lava->TakeDamage({}, 99, 0.0f, true, 0, 0.0f, 2.0f, dealt);
  const auto drops = w.SpawnsOf<BF_AmLava>();
  ASSERT_EQ(drops.size(), 1u);
  std::weak_ptr<Entity> owner = lava;
  lava.reset();
  w.Run(3);
  EXPECT_TRUE(owner.expired());
  EXPECT_TRUE(drops[0].child->alive);
  EXPECT_NE(drops[0].child->y, drops[0].y);
  // It leaves once it is out of the map.
  w.Run(400);
  EXPECT_FALSE(drops[0].child->alive);
}

// A target standing exactly where the enemy stands: no NaN, whatever the enemy aims at it.
TEST(EnemyBadInput, TargetOnTopOfTheEnemy) {
  for (const wchar_t* key : kBuiltKeys) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kRoom);
    auto e = w.Place(key, 4, 5);
    auto t = w.AddTarget(e->x, e->y);
    t->follow = e;
    for (int i = 0; i < 400; ++i) {
      w.Step();
      ASSERT_TRUE(Finite(*e)) << "frame " << i;
    }
    for (const auto& s : w.spawns) ASSERT_TRUE(Finite(*s.child));
  }
}
