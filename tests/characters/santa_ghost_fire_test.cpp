// Santa's ghost fire and its flames, stepped by hand on the Santa host: the size by the meter,
// the cool-down, the eight directions, rebounds, shrinking with its smog, splitting on a hit,
// water, tails and sparks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_lights.h"
#include "entity/framework/pe_smog.h"
#include "santa_test_host.h"

namespace {

const uint32_t kGhostKey = SkillKeyBit(1);  // the first free key

std::shared_ptr<BF_SantaGhostFireBlade> Shoot(SantaTestHost& host, SantaSkillOwner& s) {
  s.Frame(kGhostKey);
  return host.SpawnedOf<BF_SantaGhostFireBlade>().back();
}

TEST(SantaGhostFire, SkillSetupAndGrant) {
  SantaTestHost host;
  auto s = host.MakeOwner();
  EXPECT_EQ(*s->ghostFire.GetName(), L"GhostFire");
  EXPECT_EQ(*s->ghostFire.GetSkillId(), L"SantaSkill_GhostFire");
  EXPECT_EQ(*s->ghostFire.GetCheckId(), L"SantaSkill_GhostFire_Check");
  EXPECT_EQ(s->ghostFire.icon, 2);
  EXPECT_EQ(s->ghostFire.cooldownTotal, 60);
  EXPECT_EQ(s->ghostFire.unavailable, 1);
  EXPECT_EQ(s->ghostFire.keyBit, 0u);
  s->Frame(kGhostKey);
  EXPECT_TRUE(host.SpawnedOf<BF_SantaGhostFireBlade>().empty());
  s->Grant();
  EXPECT_EQ(s->ghostFire.keyBit, kGhostKey);
  EXPECT_EQ(s->ghostFire.barSlot, 0);
}

// The flame's size by the meter at the press, with the size's damage, speed, box and lights.
TEST(SantaGhostFire, SizeByMeter) {
  struct Case {
    int meter;
    int size;
    int damage;
    float speed;
    float box;
    const wchar_t* light;
  };
  const Case cases[] = {
      {0, 1, 2, 2.5f, 6.0f, L"r5x5"},  {9, 1, 2, 2.5f, 6.0f, L"r5x5"},
      {10, 2, 3, 2.0f, 7.0f, L"r6x6"}, {29, 2, 3, 2.0f, 7.0f, L"r6x6"},
      {35, 3, 4, 1.5f, 8.0f, L"r7x7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter);
    SantaTestHost host;
    auto s = host.MakeOwner(100.0f, 100.0f, false);
    s->Grant();
    s->meter = c.meter;
    s->direction = 1;
    auto flame = Shoot(host, *s);
    EXPECT_EQ(flame->size, c.size);
    EXPECT_EQ(flame->damage, c.damage);
    EXPECT_EQ(flame->speed, c.speed);
    EXPECT_EQ(flame->vx, c.speed);
    EXPECT_EQ(flame->vy, 0.0f);
    EXPECT_EQ(flame->x, 107.0f);
    EXPECT_EQ(flame->animation, L"am_ghostfire_r6");
    EXPECT_EQ(flame->noHitTimer, 0);
    EXPECT_EQ(flame->collision.wholeTileWater, 1);
    EXPECT_EQ(flame->collision.boxLeft, 3.0f);
    std::set<int> hidden = {0, 1, 2, 3};
    hidden.erase(c.size);
    EXPECT_EQ(flame->hiddenLayers, hidden);
    EXPECT_EQ(s->meter, c.meter);  // not spent
    auto lights = host.SpawnedOf<BF_PeLightFade>();
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0]->animation, c.light);
    EXPECT_EQ(lights[1]->animation, c.light);
    EXPECT_EQ(lights[0]->isLight, 1);
    EXPECT_EQ(lights[1]->isLight, 0);
    EXPECT_EQ(lights[1]->tintColor, 0x100098FFu);
    int damage = -7, a = 0;
    float angle = 0.0f, b = 0.0f, cc = 0.0f;
    bool flag = true;
    flame->GetAttack({}, damage, angle, flag, a, b, cc);
    EXPECT_EQ(damage, c.damage);
    flame->Update();
    EXPECT_EQ(flame->collision.boxTop, c.box);
    EXPECT_EQ(lights[0]->x, flame->x);
    EXPECT_EQ(lights[1]->y, flame->y);
  }
}

TEST(SantaGhostFire, CoolDownOfSixtyAndTheKeyLatched) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  s->Grant();
  Shoot(host, *s);
  for (int i = 0; i < 70; ++i) s->Frame(kGhostKey);  // held: latched
  EXPECT_EQ(host.SpawnedOf<BF_SantaGhostFireBlade>().size(), 1u);
  s->Frame(0);
  EXPECT_EQ(s->ghostFire.cooldownCount, 0);
  Shoot(host, *s);
  EXPECT_EQ(host.SpawnedOf<BF_SantaGhostFireBlade>().size(), 2u);
  // Released and pressed again within the cool-down: nothing until 60 frames have passed.
  for (int i = 0; i < 29; ++i) {
    s->Frame(0);
    s->Frame(kGhostKey);
  }
  EXPECT_EQ(host.SpawnedOf<BF_SantaGhostFireBlade>().size(), 2u);
  s->Frame(0);
  s->Frame(kGhostKey);
  EXPECT_EQ(host.SpawnedOf<BF_SantaGhostFireBlade>().size(), 3u);
}

// Shot by the aim: velocity and animation of the direction; the start as a fireball's.
TEST(SantaGhostFire, StartByAim) {
  struct Case {
    int facing;
    int look;
    float x, y, vx, vy;
    const wchar_t* animation;
  };
  const Case cases[] = {
      {1, 0, 107.0f, 100.0f, 1.5f, 0.0f, L"am_ghostfire_r6"},
      {0, 0, 93.0f, 100.0f, -1.5f, 0.0f, L"am_ghostfire_l4"},
      {1, -1, 100.0f, 92.0f, 0.0f, -1.5f, L"am_ghostfire_r8"},
      {0, -1, 100.0f, 92.0f, 0.0f, -1.5f, L"am_ghostfire_l8"},
      {1, 1, 100.0f, 108.0f, 0.0f, 1.5f, L"am_ghostfire_r2"},
      {0, 1, 100.0f, 108.0f, 0.0f, 1.5f, L"am_ghostfire_l2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " look " << c.look);
    SantaTestHost host;
    auto s = host.MakeOwner(100.0f, 100.0f, false);
    s->Grant();
    s->meter = 35;
    s->direction = c.facing;
    s->lookDirection = c.look;
    auto flame = Shoot(host, *s);
    EXPECT_EQ(flame->x, c.x);
    EXPECT_EQ(flame->y, c.y);
    EXPECT_EQ(flame->vx, c.vx);
    EXPECT_EQ(flame->vy, c.vy);
    EXPECT_EQ(flame->direction, c.facing);
    EXPECT_EQ(flame->animation, c.animation);
    EXPECT_EQ(host.SoundCount(L"BF_034_fireball"), 1);
    EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().size(), 1u);
  }
}

// The direction rule on each sign pattern of the velocity: the octant's angle at full speed,
// its facing and animation.
TEST(SantaGhostFire, DirectionRuleTable) {
  const float d = 2.0f * std::cos(0.7853982f);
  struct Case {
    float vx, vy;
    int facingBefore;
    float ex, ey;
    int facing;
    const wchar_t* animation;
  };
  const Case cases[] = {
      {-0.5f, -3.0f, 1, -d, -d, 0, L"am_ghostfire_l7"},
      {0.0f, -0.1f, 1, 0.0f, -2.0f, 1, L"am_ghostfire_r8"},
      {0.0f, -0.1f, 0, 0.0f, -2.0f, 0, L"am_ghostfire_l8"},
      {4.0f, -1.0f, 0, d, -d, 1, L"am_ghostfire_r9"},
      {-1.0f, 0.0f, 1, -2.0f, 0.0f, 0, L"am_ghostfire_l4"},
      {0.0f, 0.0f, 0, 2.0f, 0.0f, 1, L"am_ghostfire_r6"},
      {-1.0f, 1.0f, 1, -d, d, 0, L"am_ghostfire_l1"},
      {0.0f, 5.0f, 1, 0.0f, 2.0f, 1, L"am_ghostfire_r2"},
      {0.0f, 5.0f, 0, 0.0f, 2.0f, 0, L"am_ghostfire_l2"},
      {0.1f, 0.1f, 0, d, d, 1, L"am_ghostfire_r3"},
  };
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  auto flame = BF_SantaGhostFireBlade::Make(s, 2, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy);
    flame->vx = c.vx;
    flame->vy = c.vy;
    flame->direction = c.facingBefore;
    flame->AimByVelocity();
    EXPECT_NEAR(flame->vx, c.ex, 1e-6);
    EXPECT_NEAR(flame->vy, c.ey, 1e-6);
    if (c.ex == 0.0f) {
      EXPECT_EQ(flame->vx, 0.0f);
    }
    if (c.ey == 0.0f) {
      EXPECT_EQ(flame->vy, 0.0f);
    }
    EXPECT_EQ(flame->direction, c.facing);
    EXPECT_EQ(flame->animation, c.animation);
  }
}

// At meter 35 a size-3 flame flying freely puffs 4, 3, 2 and 1 smog at frames 600, 1200, 1800
// and 2400 and is gone after the last; its tails come in the first update and every 30.
TEST(SantaGhostFire, ShrinksEverySixHundredFramesWithSmog) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  s->Grant();
  s->meter = 35;
  s->direction = 1;
  auto flame = Shoot(host, *s);
  ASSERT_EQ(flame->size, 3);
  const std::pair<int, size_t> shrinks[] = {{600, 4}, {1200, 3}, {1800, 2}, {2400, 1}};
  int frame = 0;
  size_t smog = 0;
  float xWhenSizeZero = 0.0f;
  for (const auto& [at, puffs] : shrinks) {
    while (frame < at - 1) {
      flame->Update();
      ++frame;
    }
    SCOPED_TRACE(at);
    EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), smog);
    ASSERT_EQ(flame->alive, 1);
    flame->Update();
    ++frame;
    smog += puffs;
    EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), smog);
    if (at < 2400) {
      EXPECT_EQ(flame->size, 3 - at / 600);
      EXPECT_EQ(flame->speed, 1.5f + 0.5f * static_cast<float>(at / 600));
    }
    if (at == 1800) xWhenSizeZero = flame->x;
  }
  EXPECT_EQ(flame->alive, 0);
  for (const auto& light : host.SpawnedOf<BF_PeLightFade>()) EXPECT_EQ(light->alive, 0);
  // Tails at updates 1, 31, ..., 2371: 80 of them, the first of size 3.
  auto tails = host.SpawnedOf<BF_SantaGhostFireBladeTail>();
  ASSERT_EQ(tails.size(), 80u);
  EXPECT_EQ(tails[0]->size, 3);
  EXPECT_EQ(tails[0]->frame, 0);
  EXPECT_EQ(tails[0]->x, 107.0f);
  EXPECT_EQ(tails[0]->vx, 1.5f);
  EXPECT_EQ(tails.back()->size, 0);
  EXPECT_EQ(tails.back()->frame, 3);
  // Sparks come (from the flame's place before it moves) while the size is above 0, none in
  // the last 600 frames.
  auto sparks = host.SpawnedOf<BF_SantaGhostFireBladeSpark>();
  EXPECT_GT(sparks.size(), 0u);
  for (const auto& spark : sparks) EXPECT_LT(spark->x, xWhenSizeZero);
}

// A size-1 flame that hits leaves four size-0 flames diagonally at 3.0 from where it was, which
// deal no damage for 30 frames; a size-0 flame that hits just vanishes.
TEST(SantaGhostFire, SplitsIntoFourSmallerFlamesOnAHit) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  s->Grant();
  s->meter = 5;
  auto flame = Shoot(host, *s);
  ASSERT_EQ(flame->size, 1);
  for (int i = 0; i < 10; ++i) flame->Update();
  const float hitX = flame->x, hitY = flame->y;
  flame->OnHit({});
  EXPECT_EQ(flame->alive, 0);
  auto flames = host.SpawnedOf<BF_SantaGhostFireBlade>();
  ASSERT_EQ(flames.size(), 5u);  // the shot and its pieces
  EXPECT_EQ(host.SoundCount(L"BF_034_fireball"), 5);
  EXPECT_EQ(host.SpawnedOf<BF_PeGunShotSpark>().size(), 5u);
  const float d = 3.0f * std::cos(0.7853982f);
  const struct {
    float vx, vy;
    const wchar_t* animation;
  } pieces[] = {{-d, -d, L"am_ghostfire_l7"},
                {d, -d, L"am_ghostfire_r9"},
                {-d, d, L"am_ghostfire_l1"},
                {d, d, L"am_ghostfire_r3"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto& p = flames[static_cast<size_t>(i) + 1];
    EXPECT_EQ(p->size, 0);
    EXPECT_EQ(p->speed, 3.0f);
    EXPECT_NEAR(p->vx, pieces[i].vx, 1e-6);
    EXPECT_NEAR(p->vy, pieces[i].vy, 1e-6);
    EXPECT_NEAR(std::hypot(p->vx, p->vy), 3.0f, 1e-5);
    EXPECT_EQ(p->animation, pieces[i].animation);
    EXPECT_EQ(p->x, hitX);
    EXPECT_EQ(p->y, hitY);
    EXPECT_EQ(p->prevX, hitX);
    EXPECT_EQ(p->noHitTimer, 30);
    EXPECT_EQ(p->owner.lock(), s);
  }
  // Lights of the pieces sit on them (2 of the shot, 2 per piece).
  auto lights = host.SpawnedOf<BF_PeLightFade>();
  ASSERT_EQ(lights.size(), 10u);
  EXPECT_EQ(lights[2]->x, hitX);
  EXPECT_EQ(lights[2]->animation, L"r4x4");
  EXPECT_EQ(lights[0]->alive, 0);
  EXPECT_EQ(lights[1]->alive, 0);

  auto piece = flames[1];
  auto damageNow = [&piece] {
    int damage = -7, a = -7;
    float angle = -7.0f, b = -7.0f, c = -7.0f;
    bool flag = true;
    piece->GetAttack({}, damage, angle, flag, a, b, c);
    return damage;
  };
  for (int i = 0; i < 29; ++i) piece->Update();
  EXPECT_EQ(damageNow(), -7);
  piece->Update();
  EXPECT_EQ(damageNow(), 1);
  piece->OnHit({});
  EXPECT_EQ(piece->alive, 0);
  EXPECT_EQ(host.SpawnedOf<BF_SantaGhostFireBlade>().size(), 5u);
}

TEST(SantaGhostFire, AHitWithTheOwnerGoneMakesNoPieces) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  auto flame = BF_SantaGhostFireBlade::Make(s, 2, 0);
  host.table.SpawnEntity(s, flame);
  s.reset();
  host.owned.clear();
  flame->OnHit({});
  EXPECT_EQ(flame->alive, 0);
  EXPECT_EQ(host.SpawnedOf<BF_SantaGhostFireBlade>().size(), 1u);
}

// Entering water ends the flame with "BF_070_expl_small" and four smoke puffs (and the flash).
TEST(SantaGhostFire, EndsInWater) {
  SantaTestHost host;
  SantaTestHost::room.water = 110.0f;
  auto s = host.MakeOwner();
  s->Grant();
  s->meter = 35;
  s->lookDirection = 1;
  auto flame = Shoot(host, *s);
  EXPECT_EQ(flame->y, 108.0f);
  flame->Update();
  EXPECT_EQ(flame->y, 109.5f);
  EXPECT_EQ(flame->alive, 1);
  flame->Update();
  EXPECT_EQ(flame->alive, 0);
  EXPECT_EQ(host.SoundCount(L"BF_070_expl_small"), 1);
  EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 4u);
  EXPECT_EQ(host.SpawnedOf<BF_PeLightFade>()[0]->alive, 0);
}

// Shot straight up between a ceiling at 60 and a floor at 140 (touched by the 3 px box at 63
// and 137): it comes back straight down and goes up again.
TEST(SantaGhostFire, ShotStraightUpRebounds) {
  SantaTestHost host;
  SantaTestHost::room.ceiling = 60.0f;
  SantaTestHost::room.floor = 140.0f;
  auto s = host.MakeOwner();
  s->Grant();
  s->meter = 35;
  s->direction = 1;
  s->lookDirection = -1;
  auto flame = Shoot(host, *s);
  int n = 0;
  while (flame->collision.blockedTop == 0 && n < 100) {
    flame->Update();
    ++n;
  }
  EXPECT_EQ(n, 20);  // 92 - 1.5 * 20 = 62, pushed to 63
  EXPECT_EQ(flame->y, 63.0f);
  flame->Update();
  EXPECT_EQ(flame->vx, 0.0f);
  EXPECT_EQ(flame->vy, 1.5f);
  EXPECT_EQ(flame->animation, L"am_ghostfire_r2");
  EXPECT_EQ(flame->y, 64.5f);
  while (flame->collision.blockedBottom == 0 && n < 200) {
    flame->Update();
    ++n;
  }
  EXPECT_EQ(flame->y, 137.0f);
  flame->Update();
  EXPECT_EQ(flame->vx, 0.0f);
  EXPECT_EQ(flame->vy, -1.5f);
  EXPECT_EQ(flame->animation, L"am_ghostfire_r8");
  EXPECT_EQ(flame->alive, 1);
}

// Into a left wall: up-left turns up-right, straight left turns straight right.
TEST(SantaGhostFire, WallsKeepDiagonalsDiagonal) {
  SantaTestHost host;
  SantaTestHost::room.left = 50.0f;
  auto s = host.MakeOwner();
  auto flame = BF_SantaGhostFireBlade::Make(s, 3, 0);
  host.table.SpawnEntity(s, flame);
  flame->x = 54.0f;
  flame->vx = -1.0f;
  flame->vy = -1.0f;
  flame->Update();  // turned up-left, touches the wall
  EXPECT_EQ(flame->collision.blockedLeft, 1);
  flame->Update();
  EXPECT_GT(flame->vx, 0.0f);
  EXPECT_LT(flame->vy, 0.0f);
  EXPECT_EQ(flame->animation, L"am_ghostfire_r9");
  EXPECT_EQ(flame->direction, 1);
  flame->x = 53.0f;
  flame->vx = -1.0f;
  flame->vy = 0.0f;
  flame->Update();
  flame->Update();
  EXPECT_EQ(flame->vx, 1.5f);
  EXPECT_EQ(flame->vy, 0.0f);
  EXPECT_EQ(flame->animation, L"am_ghostfire_r6");
}

TEST(SantaGhostFire, SqueezedOrFarOutsideItEnds) {
  SantaTestHost host;
  SantaTestHost::room.left = 90.0f;
  SantaTestHost::room.right = 110.0f;
  auto s = host.MakeOwner();
  auto flame = BF_SantaGhostFireBlade::Make(s, 1, 0);
  host.table.SpawnEntity(s, flame);
  flame->x = 100.0f;
  flame->Update();  // the 3 px box of the collision pass stays clear of both walls
  EXPECT_EQ(flame->alive, 1);
  SantaTestHost::room.left = 98.0f;
  SantaTestHost::room.right = 104.0f;
  flame->Update();
  EXPECT_EQ(flame->alive, 0);
}

// A tail of size s lives 30 (s + 1) updates, its image 3 - size, slowing by 1/1.05.
TEST(SantaGhostFire, TailLifeBySize) {
  SantaTestHost host;
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  auto flame = BF_SantaGhostFireBlade::Make(s, 0, 0);
  for (int size = 0; size <= 3; ++size) {
    SCOPED_TRACE(size);
    flame->ApplySize(size);
    flame->vx = 1.05f;
    flame->vy = 0.0005f;
    auto tail = std::make_shared<BF_SantaGhostFireBladeTail>(*flame);
    host.table.SpawnEntity(flame, tail);
    EXPECT_EQ(tail->frame, 3 - size);
    EXPECT_EQ(tail->group, kGroupEffect);
    EXPECT_EQ(tail->drawBefore, 1);
    EXPECT_EQ(tail->animation, L"am_ghostfire_tail");
    tail->Update();
    EXPECT_EQ(tail->sheet, L"BF_BrackenfellMod");
    EXPECT_FLOAT_EQ(tail->vx, 1.0f);
    EXPECT_EQ(tail->vy, 0.0f);
    int updates = 1;
    while (tail->alive && updates < 1000) {
      tail->Update();
      ++updates;
      if (updates == 30 && size > 0) {
        EXPECT_EQ(tail->frame, 4 - size);
      }
    }
    EXPECT_EQ(updates, 30 * (size + 1));
  }
}

// A spark rises by its rise each update, sways within its amplitude and ends when its
// animation reaches image 3.
TEST(SantaGhostFire, SparkRisesAndEndsAtImageThree) {
  SantaTestHost host;
  auto spark = std::make_shared<BF_SantaGhostFireBladeSpark>(50.0f, 80.0f);
  auto s = host.MakeOwner(100.0f, 100.0f, false);
  host.table.SpawnEntity(s, spark);
  EXPECT_EQ(spark->frame, 9);
  EXPECT_EQ(spark->phase, 0.0f);
  EXPECT_TRUE(spark->sign == 1.0f || spark->sign == -1.0f);
  EXPECT_GE(spark->amplitude, 0.0f);
  EXPECT_LE(spark->amplitude, 8.0f);
  EXPECT_GE(spark->rise, 0.2f - 1e-6f);
  EXPECT_LE(spark->rise, 0.7f + 1e-6f);
  EXPECT_GE(spark->phaseStep, 2.0f);
  EXPECT_LE(spark->phaseStep, 6.0f);
  for (int n = 1; n <= 20; ++n) {
    spark->Update();
    EXPECT_NEAR(spark->y, 80.0f - spark->rise * static_cast<float>(n), 1e-3);
    EXPECT_LE(std::fabs(spark->x - 50.0f), spark->amplitude + 1e-3f);
  }
  EXPECT_EQ(spark->phase, 20.0f * spark->phaseStep);
  EXPECT_EQ(spark->alive, 1);
  spark->frame = 3;
  spark->Update();
  EXPECT_EQ(spark->alive, 0);
}

}  // namespace
