// Santa's fireball skill and its fireballs, stepped by hand on the Santa host: the limit per
// strength and the level raised by the ghost fire, the latch, the hop, walls, the squeeze, the
// life limit, the trail and the light.
#include <gtest/gtest.h>

#include <memory>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_lights.h"
#include "santa_test_host.h"

namespace {

const uint32_t kAttack = SkillKeyBit(0);

struct AttackOut {
  int damage = -7;
  float angle = -1.0f;
  int a = -1;
};

AttackOut AttackOf(Entity& blade) {
  AttackOut out;
  bool flag = true;
  float b = -1.0f, c = -1.0f;
  blade.GetAttack({}, out.damage, out.angle, flag, out.a, b, c);
  return out;
}

// Pressing and releasing attack `presses` times, one frame each, with the fireballs left alone.
void Presses(SantaSkillOwner& s, int presses) {
  for (int i = 0; i < presses; ++i) {
    s.Frame(kAttack);
    s.Frame(0);
  }
}

TEST(SantaFireball, SkillSetup) {
  SantaTestHost host;
  auto s = host.MakeOwner();
  EXPECT_EQ(*s->fireball.GetName(), L"Fireball");
  EXPECT_EQ(*s->fireball.GetSkillId(), L"");
  EXPECT_EQ(s->fireball.keyBit, kAttack);
  EXPECT_EQ(s->fireball.icon, 0);
  EXPECT_EQ(s->fireball.cooldownTotal, 1);
  EXPECT_EQ(s->fireball.meterCost, 0);
  EXPECT_EQ(s->fireball.barSlot, -1);
  EXPECT_EQ(s->fireball.kind, StateKind::kSantaFireball);
}

// The live limit and the fireballs' level by the meter and by owning the ghost fire; the damage
// and the trail follow the level.
TEST(SantaFireball, LimitAndLevelByMeterAndGhostFire) {
  struct Case {
    int meter;
    bool ghostFire;
    int limit;
    int level;
    int damage;
    int firstTrailRow;  // -1: no trail
  };
  const Case cases[] = {
      {5, false, 2, 0, 2, -1}, {9, false, 2, 0, 2, -1}, {10, false, 3, 1, 3, 1},
      {29, false, 3, 1, 3, 1}, {30, false, 4, 2, 3, 4},  {50, false, 4, 2, 3, 4},
      {0, true, 2, 2, 3, 4},   {15, true, 3, 2, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "meter " << c.meter << " ghost fire " << c.ghostFire);
    SantaTestHost host;
    auto s = host.MakeOwner(100.0f, 100.0f, false);
    s->meter = c.meter;
    if (c.ghostFire) s->Grant();
    s->Frame(0);  // the strength is taken after the trigger
    Presses(*s, 6);
    auto balls = host.SpawnedOf<BF_SantaFireballBlade>();
    ASSERT_EQ(static_cast<int>(balls.size()), c.limit);
    EXPECT_EQ(s->fireball.LiveBlades(), c.limit);
    EXPECT_EQ(host.SoundCount(L"BF_034_fireball"), c.limit);
    EXPECT_EQ(balls[0]->level, c.level);
    EXPECT_EQ(AttackOf(*balls[0]).damage, c.damage);
    EXPECT_EQ(AttackOf(*balls[0]).angle, 270.0f);
    EXPECT_EQ(AttackOf(*balls[0]).a, 1);
    balls[0]->Update();
    auto trails = host.SpawnedOf<BF_SantaFireballBladeTrail>();
    if (c.firstTrailRow < 0) {
      EXPECT_TRUE(trails.empty());
    } else {
      ASSERT_EQ(trails.size(), 1u);
      EXPECT_EQ(trails[0]->row, c.firstTrailRow);
      EXPECT_EQ(trails[0]->frame, c.firstTrailRow * 3);
      EXPECT_EQ(trails[0]->level, c.level);
    }
  }
}

// One fireball per press; a held key over the limit is not latched, so the next fireball leaves
// in the frame after one has gone.
TEST(SantaFireball, HeldKeyFiresAgainInTheFrameAfterOneHasGone) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  s->meter = 5;
  s->Frame(kAttack);
  s->Frame(kAttack);  // latched: no second one
  EXPECT_EQ(host.SpawnedOf<BF_SantaFireballBlade>().size(), 1u);
  s->Frame(0);
  s->Frame(kAttack);
  EXPECT_EQ(host.SpawnedOf<BF_SantaFireballBlade>().size(), 2u);
  s->Frame(0);
  for (int i = 0; i < 5; ++i) s->Frame(kAttack);  // at the limit, held
  EXPECT_EQ(host.SpawnedOf<BF_SantaFireballBlade>().size(), 2u);
  EXPECT_EQ(s->heldBits & kAttack, 0u);
  host.SpawnedOf<BF_SantaFireballBlade>()[0]->Remove();
  EXPECT_EQ(s->fireball.blades.size(), 1u);
  s->Frame(kAttack);
  EXPECT_EQ(host.SpawnedOf<BF_SantaFireballBlade>().size(), 3u);
  EXPECT_EQ(s->fireball.LiveBlades(), 2);
}

// Start by Santa's aim; f = +1 facing right, -1 left.
TEST(SantaFireball, StartByAim) {
  struct Case {
    int facing;
    int look;
    float santaVx;
    float x, y, vx, vy;
    int heading;
    float sparkX, sparkY;
  };
  const Case cases[] = {
      {1, 0, 0.5f, 107.0f, 100.0f, 2.0f, 0.0f, BF_SantaFireballBlade::kRight, 112.0f, 100.0f},
      {0, 0, 0.5f, 93.0f, 100.0f, -2.0f, 0.0f, BF_SantaFireballBlade::kLeft, 88.0f, 100.0f},
      {1, -1, 0.5f, 100.0f, 92.0f, 0.75f, -2.998046875f, BF_SantaFireballBlade::kRight, 104.0f,
       88.0f},
      {0, -1, -0.5f, 100.0f, 92.0f, -0.75f, -2.998046875f, BF_SantaFireballBlade::kLeft, 96.0f,
       88.0f},
      {0, -1, 0.0f, 100.0f, 92.0f, -0.25f, -2.998046875f, BF_SantaFireballBlade::kRight, 96.0f,
       88.0f},
      {1, 1, -1.0f, 100.0f, 108.0f, -1.0f, 2.998046875f, BF_SantaFireballBlade::kLeft, 101.0f,
       110.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " look " << c.look);
    SantaTestHost host;
    auto s = host.MakeOwner(100.0f, 100.0f, false);
    s->direction = c.facing;
    s->lookDirection = c.look;
    s->vx = c.santaVx;
    s->Frame(kAttack);
    auto ball = host.SpawnedOf<BF_SantaFireballBlade>().at(0);
    EXPECT_EQ(ball->x, c.x);
    EXPECT_EQ(ball->y, c.y);
    EXPECT_EQ(ball->vx, c.vx);
    EXPECT_EQ(ball->vy, c.vy);
    EXPECT_EQ(ball->flightDirection, c.heading);
    EXPECT_EQ(ball->owner.lock(), s);
    EXPECT_EQ(ball->group, kGroupEnemy);
    EXPECT_EQ(ball->maxHits, 2);
    EXPECT_EQ(ball->hitMemoryFrames, 0);
    EXPECT_EQ(ball->firstStepPending, 0);
    EXPECT_TRUE(ball->sheet.empty());
    auto sparks = host.SpawnedOf<BF_PeGunShotSpark>();
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0]->x, c.sparkX);
    EXPECT_EQ(sparks[0]->y, c.sparkY);
    auto lights = host.SpawnedOf<BF_PeLightFade>();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0]->animation, L"r1x1");
    EXPECT_EQ(lights[0]->x, c.x);
    EXPECT_EQ(lights[0]->y, c.y);
  }
}

// Thrown level over a floor: 2.0 px an update, falling from vy 0; every landing leaves with
// -2.0 + 0.166015625; the light follows; after 100 updates it ends with a spark.
TEST(SantaFireball, HopsAlongTheFloorAndEndsAfterAHundredUpdates) {
  SantaTestHost host;
  SantaTestHost::room.floor = 120.0f;
  auto s = host.MakeOwner();
  s->direction = 1;
  s->Frame(kAttack);
  auto ball = host.SpawnedOf<BF_SantaFireballBlade>().at(0);
  auto light = host.SpawnedOf<BF_PeLightFade>().at(0);
  int landings = 0;
  for (int n = 1; n <= 100; ++n) {
    const bool landed = ball->collision.blockedBottom != 0;
    ball->Update();
    SCOPED_TRACE(n);
    ASSERT_EQ(ball->alive, 1);
    EXPECT_EQ(ball->x, 107.0f + 2.0f * static_cast<float>(n));
    if (n == 1) {
      EXPECT_EQ(ball->vy, 0.166015625f);
    }
    if (landed) {
      EXPECT_EQ(ball->vy, -1.833984375f);
      ++landings;
    }
    EXPECT_LE(ball->y, 117.0f);
    EXPECT_EQ(light->x, ball->x);
    EXPECT_EQ(light->y, ball->y);
    EXPECT_EQ(light->prevX, ball->x);
    EXPECT_EQ(ball->frame, 4 + n % 4);  // level 0 facing right
  }
  EXPECT_GE(landings, 3);
  EXPECT_EQ(ball->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(ball->animation, L"am_fireball");
  EXPECT_EQ(ball->collision.boxTop, 16.0f);
  EXPECT_EQ(ball->collision.boxLeft, 8.0f);
  EXPECT_EQ(host.SoundCount(L"BF_034_fireball"), 1 + landings);
  const size_t sparks = host.SpawnedOf<BF_PeGunShotSpark>().size();
  ball->Update();
  EXPECT_EQ(ball->alive, 0);
  EXPECT_EQ(light->alive, 0);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().size(), sparks + 1);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().back()->x, ball->x);
  EXPECT_TRUE(s->fireball.blades.empty());
}

// In the air it turns at a wall: the right wall at 150 is touched by the 3 px box at x 147.
TEST(SantaFireball, TurnsAtWallsWithASound) {
  SantaTestHost host;
  SantaTestHost::room.right = 150.0f;
  SantaTestHost::room.left = 60.0f;
  auto s = host.MakeOwner();
  s->direction = 1;
  s->Frame(kAttack);
  auto ball = host.SpawnedOf<BF_SantaFireballBlade>().at(0);
  for (int n = 0; n < 20; ++n) ball->Update();
  EXPECT_EQ(ball->x, 147.0f);
  EXPECT_EQ(ball->collision.blockedRight, 1);
  ball->Update();
  EXPECT_EQ(ball->vx, -2.0f);
  EXPECT_EQ(ball->x, 145.0f);
  EXPECT_EQ(ball->flightDirection, BF_SantaFireballBlade::kLeft);
  EXPECT_EQ(ball->frame, 1);  // level 0 heading left: images 0..3
  EXPECT_EQ(host.SoundCount(L"BF_034_fireball"), 2);
  // Back to the left wall at 60: touched at x 63, turned right again.
  while (ball->collision.blockedLeft == 0 && ball->alive) ball->Update();
  EXPECT_EQ(ball->x, 63.0f);
  ball->Update();
  EXPECT_EQ(ball->vx, 2.0f);
  EXPECT_EQ(ball->flightDirection, BF_SantaFireballBlade::kRight);
  EXPECT_EQ(host.SoundCount(L"BF_034_fireball"), 3);
}

TEST(SantaFireball, SqueezedItEndsWithAPhoton) {
  const std::pair<bool, bool> squeezes[] = {{true, false}, {false, true}};
  for (const auto& [sideways, vertical] : squeezes) {
    SantaTestHost host;
    auto s = host.MakeOwner(100.0f, 100.0f, false);
    s->Frame(kAttack);
    auto ball = host.SpawnedOf<BF_SantaFireballBlade>().at(0);
    ball->collision.blockedLeft = ball->collision.blockedRight = sideways;
    ball->collision.blockedTop = ball->collision.blockedBottom = vertical;
    const float x = ball->x;
    ball->Update();
    EXPECT_EQ(ball->alive, 0);
    EXPECT_EQ(ball->x, x);  // not moved
    EXPECT_EQ(host.SoundCount(L"BF_028_shot_hit"), 1);
    ASSERT_EQ(host.SpawnedOf<BF_PePhoton>().size(), 1u);
    EXPECT_EQ(host.SpawnedOf<BF_PePhoton>()[0]->x, x);
    EXPECT_EQ(host.SpawnedOf<BF_PeLightFade>()[0]->alive, 0);
    EXPECT_TRUE(s->fireball.blades.empty());
  }
}

// It pierces: the second hit ends it. Removal unlinks only its own entry; with the owner gone
// it still ends.
TEST(SantaFireball, PiercesOnceAndUnlinksItselfOnRemoval) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  Presses(*s, 2);
  auto balls = host.SpawnedOf<BF_SantaFireballBlade>();
  ASSERT_EQ(balls.size(), 2u);
  balls[1]->hitCount = 1;
  balls[1]->OnHit({});
  EXPECT_EQ(balls[1]->alive, 1);
  balls[1]->hitCount = 2;
  balls[1]->OnHit({});
  EXPECT_EQ(balls[1]->alive, 0);
  ASSERT_EQ(s->fireball.blades.size(), 1u);
  EXPECT_EQ(s->fireball.blades[0].lock(), balls[0]);
  balls[1]->Remove();  // again: nothing more to unlink
  EXPECT_EQ(s->fireball.blades.size(), 1u);
  s.reset();
  host.owned.clear();
  balls[0]->Update();
  EXPECT_EQ(balls[0]->alive, 1);
  balls[0]->Remove();
  EXPECT_EQ(balls[0]->alive, 0);
}

// A trail rises 1 px an update, shows images row*3 + 0, 1, 1, 2, 2 and is removed in its sixth
// update; rows run 0..2 at level 1 and 3..5 at level 2 with the fireball's frame counter.
TEST(SantaFireball, TrailRisesAndEndsInItsSixthUpdate) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  s->meter = 15;
  s->Frame(0);
  s->Frame(kAttack);
  auto ball = host.SpawnedOf<BF_SantaFireballBlade>().at(0);
  for (int i = 0; i < 4; ++i) ball->Update();
  auto trails = host.SpawnedOf<BF_SantaFireballBladeTrail>();
  ASSERT_EQ(trails.size(), 4u);
  const int rows[] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(trails[i]->row, rows[i]) << i;
  auto trail = trails[0];
  EXPECT_EQ(trail->animation, L"am_fireball_trail");
  EXPECT_EQ(trail->drawBefore, 1);
  EXPECT_EQ(trail->group, kGroupEffect);
  EXPECT_TRUE(trail->owner.expired());
  const float y0 = trail->y;
  const int images[] = {3, 4, 4, 5, 5};
  for (int n = 1; n <= 5; ++n) {
    trail->Update();
    EXPECT_EQ(trail->alive, 1) << n;
    EXPECT_EQ(trail->frame, images[n - 1]) << n;
    EXPECT_EQ(trail->y, y0 - static_cast<float>(n)) << n;
  }
  trail->Update();
  EXPECT_EQ(trail->alive, 0);
  EXPECT_EQ(trail->hidden, 1);
}

}  // namespace
