// The fall block, the fort blocks, the press and the bubble walls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/objects/blocks.h"
#include "tests/props/props_world.h"

namespace {

// Floor row 9: top edge y 144.
const std::vector<std::string> kRoom = {
    "##############", "#............#", "#............#", "#............#", "#............#",
    "#............#", "#............#", "#............#", "#............#", "##############",
};

TEST(FallBlock, WithoutLrItFallsThroughTheFloorSilently) {
  PropsWorld world(kRoom);
  auto b = std::dynamic_pointer_cast<BF_FallBlock>(world.PlaceRecord(At(L"BF_fallblock", 5, 5)));
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->collision.solid || b->collision.collidesWithTiles);
  world.Run(27);
  EXPECT_EQ(b->vy, 27 * 0.125f);
  world.Run(40);
  EXPECT_EQ(b->vy, 3.5f);  // capped from step 27 on
  EXPECT_GT(b->y, 160.0f);  // below the floor row
  EXPECT_TRUE(world.SoundFrames(L"BF_026_quake").empty());
  EXPECT_TRUE(world.quakes.empty());
}

// Placed with "lr" at (5, 5) and shifted onto its four tiles: (96, 96), bottom edge 112; it lands
// 32 px lower, at y 128, with its puffs along its bottom edge (y 144).
TEST(FallBlock, WithLrItLandsOnceAndStays) {
  PropsWorld world(kRoom);
  auto b = std::dynamic_pointer_cast<BF_FallBlock>(
      world.PlaceRecord(At(L"BF_fallblock", 5, 5).Lr()));
  EXPECT_TRUE(b->collision.solid && b->collision.solidToPlayers && b->collision.collidesWithTiles);
  world.Run(60);
  EXPECT_EQ(b->y, 128.0f);
  EXPECT_EQ(b->x, 96.0f);
  EXPECT_EQ(b->falling, 0);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), 1u);
  ASSERT_EQ(world.quakes.size(), 1u);
  EXPECT_EQ(world.quakes[0].frames, 10);
  const auto puffs = world.SpawnsOf<BF_PeSmoke>();
  ASSERT_EQ(puffs.size(), 4u);
  for (const auto& p : puffs) {
    EXPECT_EQ(p.y, 144.0f);
    EXPECT_GE(p.x, 84.0f);
    EXPECT_LE(p.x, 108.0f);
    EXPECT_LE(p.vy, 0.0f);
  }
  world.Run(60);
  EXPECT_EQ(b->y, 128.0f);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), 1u);
}

TEST(FallBlock, StaticFreezesItSolid) {
  PropsWorld world(kRoom);
  auto b = std::dynamic_pointer_cast<BF_FallBlock>(world.PlaceRecord(At(L"BF_fallblock", 5, 2)));
  world.Run(5);
  b->Command(L"static", 0);
  const float y = b->y;
  world.Run(30);
  EXPECT_EQ(b->y, y);
  EXPECT_TRUE(b->collision.solid && b->collision.solidToPlayers);
}

TEST(FortBlock, LifeByDifficultyAndCracksByTheShareLost) {
  struct Row {
    const wchar_t* key;
    int difficulty;
    int life;
  };
  const Row rows[] = {{L"BF_fortblock", 0, 1000},
                      {L"BF_fortblock", 1, 2000},
                      {L"BF_fortblock_small", 0, 250},
                      {L"BF_fortblock_small", 1, 500}};
  for (const Row& r : rows) {
    SCOPED_TRACE(win32::WideToUtf8(r.key) + " difficulty " + std::to_string(r.difficulty));
    PropsWorld world(kRoom);
    world.difficulty = r.difficulty;
    auto b = world.PlaceRecord(At(r.key, 5, 5));
    EXPECT_EQ(b->life, r.life);
    EXPECT_EQ(b->maxLife, r.life);
    int dealt = 0;
    // 30 % lost: 1.5 -> picture 1; 70 % lost: 3.5 -> picture 3 (integer division would say 5).
    ASSERT_TRUE(b->TakeDamage({}, r.life * 3 / 10, 0, false, 0, 0, 0, dealt));
    EXPECT_EQ(dealt, r.life * 3 / 10);
    world.Step();
    EXPECT_EQ(b->frame, 1);
    b->TakeDamage({}, r.life * 4 / 10, 0, false, 0, 0, 0, dealt);
    world.Step();
    EXPECT_EQ(b->frame, 3);
    EXPECT_FALSE(b->TakeDamage({}, 0, 0, false, 0, 0, 0, dealt));
    EXPECT_EQ(world.SoundFrames(L"BF_054_enemy_hurt_cool").size(), 2u);
    ASSERT_EQ(world.numbers.size(), 2u);
    EXPECT_EQ(world.numbers[0].y, b->y - 16.0f);
    b->TakeDamage({}, r.life, 0, false, 0, 0, 0, dealt);
    EXPECT_FALSE(b->alive);
    EXPECT_EQ(b->life, 0);
    EXPECT_EQ(world.SoundFrames(L"BF_072_big_crash").size(), 1u);
  }
}

// What a broken block left: the experience of its crystals, or its one heart (large from 7).
struct BlockDrop {
  int exp = 0;
  int hearts = 0;
  bool largeHeart = false;
};

BlockDrop DropOf(const PropsWorld& world) {
  BlockDrop drop;
  for (const auto& s : world.SpawnsOf<BF_Exp>()) drop.exp += s.child->exp;
  for (const auto& s : world.SpawnsOf<BF_Heart>()) {
    ++drop.hearts;
    drop.largeHeart = static_cast<const BF_Heart&>(*s.child).large != 0;
  }
  return drop;
}

// Either crystals worth exactly `amount` or one heart (large from 7), never both, at the block.
void ExpectDropOf(const PropsWorld& world, int amount, float x, float y) {
  const BlockDrop drop = DropOf(world);
  if (drop.hearts == 0) {
    EXPECT_EQ(drop.exp, amount);
  } else {
    EXPECT_EQ(drop.hearts, 1);
    EXPECT_EQ(drop.exp, 0);
    EXPECT_EQ(drop.largeHeart, amount >= 7);
  }
  for (const auto& s : world.SpawnsOf<BF_Exp>()) {
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
  }
}

// Shot apart, a fort block bursts into 16 puffs and drops its 20 experience where it stood,
// whatever the draws make of it.
TEST(FortBlock, BreakingDropsItsExperience) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    win32::CrtSrand(seed);
    PropsWorld world(kRoom);
    auto b = world.PlaceRecord(At(L"BF_fortblock_small", 5, 5));
    int dealt = 0;
    ASSERT_TRUE(b->TakeDamage({}, 600, 0, false, 0, 0, 0, dealt));
    EXPECT_FALSE(b->alive);
    EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 16u);
    ExpectDropOf(world, 20, 88.0f, 88.0f);
  }
}

// A small block at (5, 7): y 120, bottom edge 128, 16 px above the floor: "press" slides it down
// 0.25 px per frame, its rumble on the 8th, 16th ... sliding frame (steps 7, 15, ..., 63), and it
// lands 64 frames later on the floor, with four puffs, and rumbles no more.
TEST(FortBlock, PressSlidesItDownWithTheRumbleUntilItLands) {
  PropsWorld world(kRoom);
  auto b = std::dynamic_pointer_cast<BF_FortBlock>(
      world.PlaceRecord(At(L"BF_fortblock_small", 5, 7)));
  ASSERT_EQ(b->y, 120.0f);
  b->Command(L"press", 0);
  world.Run(90);
  EXPECT_EQ(b->y, 136.0f);
  EXPECT_EQ(world.SoundFrames(L"BF_026_quake"),
            (std::vector<int>{7, 15, 23, 31, 39, 47, 55, 63}));
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 4u);
  EXPECT_EQ(b->falling, 0);
}

TEST(FortBlock, DestroyAndAdjust) {
  PropsWorld world(kRoom);
  auto big = world.PlaceRecord(At(L"BF_fortblock", 5, 5));
  auto small = world.PlaceRecord(At(L"BF_fortblock_small", 9, 5));
  EXPECT_EQ(big->x, 96.0f);  // shifted onto its four tiles
  EXPECT_EQ(small->x, 152.0f);
  big->Command(L"adjust_pos", 0);
  small->Command(L"adjust_pos", 0);
  EXPECT_EQ(big->x, 104.0f);
  EXPECT_EQ(small->x, 152.0f);
  big->Command(L"destroy", 0);
  EXPECT_FALSE(big->alive);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 4u);
  EXPECT_EQ(world.SoundFrames(L"BF_072_big_crash").size(), 1u);
}

// The press at (5, 2) (88, 40; box 7 / 17 / 7 / 8 in the air) falls onto the floor (y 136 when
// landed). A player below it is hit with 127; one beside it at its height is not; once landed it
// hurts nobody.
// The exchange asks the victim about every overlap; only non-zero damage is an attack.
int Hurts(const TestTarget& t) {
  int n = 0;
  for (const auto& h : t.hits) n += h.damage != 0 ? 1 : 0;
  return n;
}

TEST(Press, HurtsOnlyWhatIsBelowItWhileFalling) {
  PropsWorld world(kRoom);
  auto p = std::dynamic_pointer_cast<BF_Press>(world.PlaceRecord(At(L"BF_press", 5, 2)));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->group, kGroupEnemy);
  auto below = world.AddTarget(88.0f, 100.0f);
  auto level = world.AddTarget(88.0f, 40.0f);
  level->follow = p;  // keeps level with it (where it stood when the frame began)
  world.Run(80);
  ASSERT_GT(Hurts(*below), 0);
  for (const auto& h : below->hits) {
    EXPECT_TRUE(h.damage == 0 || h.damage == 127) << h.damage;
  }
  EXPECT_EQ(Hurts(*level), 0);
  EXPECT_EQ(p->y, 136.0f);
  EXPECT_EQ(p->pressState, 1);
  auto under = world.AddTarget(88.0f, 140.0f);
  world.Run(30);
  EXPECT_FALSE(under->hits.empty());  // touched every frame ...
  EXPECT_EQ(Hurts(*under), 0);          // ... and never hurt
}

// Hit while resting on the floor (88, 136): a hurt press shakes 30 frames and, with a knock-back
// speed, is thrown at cos / sin of the angle times the speed, 1 px a frame more upward; at life 0
// it bursts into 16 puffs and drops its 5 experience. Each hit shows its number 16 px up.
TEST(Press, TakingDamageKnocksItBackOrBreaksIt) {
  struct Case {
    int damage;
    float angle, speed;
    int life;
    float vx, vy;
    const wchar_t* sound;
  } cases[] = {
      {10, 0.0f, 2.0f, 22, 2.0f, -1.0f, L"BF_052_enemy_hurt_big"},
      {10, 180.0f, 1.5f, 22, -1.5f, -1.0f, L"BF_052_enemy_hurt_big"},
      {31, 90.0f, 3.0f, 1, 0.0f, 2.0f, L"BF_052_enemy_hurt_big"},
      {10, 45.0f, 0.0f, 22, 0.0f, 0.0f, L"BF_052_enemy_hurt_big"},  // no speed: not moved
      {32, 0.0f, 2.0f, 0, 2.0f, -1.0f, L"BF_072_big_crash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.damage) + " at " + std::to_string(c.angle));
    win32::CrtSrand(1);
    PropsWorld world(kRoom);
    auto p = std::dynamic_pointer_cast<BF_Press>(world.PlaceRecord(At(L"BF_press", 5, 8)));
    world.Run(3);
    ASSERT_EQ(p->y, 136.0f);
    ASSERT_EQ(p->vy, 0.0f);
    int dealt = 0;
    ASSERT_TRUE(p->TakeDamage({}, c.damage, c.angle, true, 0, c.speed, 2.0f, dealt));
    EXPECT_EQ(dealt, c.damage);
    EXPECT_EQ(p->life, c.life);
    EXPECT_NEAR(p->vx, c.vx, 1e-5f);
    EXPECT_NEAR(p->vy, c.vy, 1e-5f);
    EXPECT_EQ(world.SoundFrames(c.sound).size(), 1u);
    ASSERT_EQ(world.numbers.size(), 1u);
    EXPECT_EQ(world.numbers[0].amount, c.damage);
    EXPECT_EQ(world.numbers[0].y, 120.0f);
    if (c.life > 0) {
      EXPECT_TRUE(p->alive);
      EXPECT_EQ(p->hurtTimer, 30);
      EXPECT_TRUE(world.SpawnsOf<BF_PeSmoke>().empty());
      EXPECT_TRUE(world.SpawnsOf<BF_Exp>().empty() && world.SpawnsOf<BF_Heart>().empty());
    } else {
      EXPECT_FALSE(p->alive);
      EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 16u);
      ExpectDropOf(world, 5, 88.0f, 136.0f);
    }
  }
  PropsWorld world(kRoom);
  auto p = world.PlaceRecord(At(L"BF_press", 5, 8));
  int dealt = 7;
  EXPECT_FALSE(p->TakeDamage({}, 0, 0.0f, true, 0, 2.0f, 2.0f, dealt));
  EXPECT_EQ(p->life, 32);
}

// Resting 0.05 / 0.1 / 0.3 px above the floor: the fall ends after 1, 2 or 3 frames (moves of
// 1/16, 2/16, 3/16 px); only the third reaches the second falling picture and lands loudly.
TEST(Press, ShortFallsLandSilently) {
  struct Row {
    float gap;
    bool loud;
  };
  for (const Row& r : {Row{0.05f, false}, Row{0.1f, false}, Row{0.3f, true}}) {
    SCOPED_TRACE(r.gap);
    PropsWorld world(kRoom);
    auto p = std::dynamic_pointer_cast<BF_Press>(world.PlaceRecord(At(L"BF_press", 5, 8)));
    p->y = p->prevY = 136.0f - r.gap;
    world.Run(10);
    EXPECT_EQ(p->pressState, 1);
    EXPECT_EQ(p->frame, 0);
    EXPECT_EQ(world.SoundFrames(L"BF_026_quake").size(), r.loud ? 1u : 0u);
    EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), r.loud ? 4u : 0u);
  }
}

TEST(BubbleWall, PopsOutsideOpenWater) {
  const std::vector<std::string> pool = {"~~~~~", "~~~~~", "~~~~~", "#####"};
  PropsWorld world(pool);
  world.layer.tileGrid[size_t(1) * 5 + 3] = 18;  // one solid tile inside the pool
  auto inWater = world.PlaceRecord(At(L"BF_bubblewall", 1, 1));
  auto onSolid = world.PlaceRecord(At(L"BF_bubblewall", 3, 1));
  world.Step();
  EXPECT_TRUE(inWater->alive);
  EXPECT_FALSE(onSolid->alive);
  EXPECT_EQ(world.SoundFrames(L"BF_021_bubble"), std::vector<int>{0});
  int dealt = 0;
  EXPECT_FALSE(inWater->TakeDamage({}, 0, 0, false, 0, 0, 0, dealt));
  EXPECT_TRUE(inWater->TakeDamage({}, 1, 0, false, 0, 0, 0, dealt));
  EXPECT_FALSE(inWater->alive);

  for (int a : {17, 19, 31, 48, 51, 64, 81, 82, 112, 119, 128, 132, 252}) {
    EXPECT_TRUE(IsOpenWaterAttribute(a)) << a;
  }
  for (int a : {0, 2, 18, 32, 49, 65, 83, 120, 133, 135, 216, 220, 253}) {
    EXPECT_FALSE(IsOpenWaterAttribute(a)) << a;
  }
}

TEST(BubbleWallUnbreakable, AbsorbsEveryAttackAndGoesOnlyOnBreak) {
  PropsWorld world(kRoom);
  auto w = world.PlaceRecord(At(L"BF_bubblewall_unbreakable", 3, 3));
  for (int damage : {0, 1, 127, 9999}) {
    int dealt = -1;
    EXPECT_TRUE(w->TakeDamage({}, damage, 0, false, 0, 0, 0, dealt));
    EXPECT_EQ(dealt, 0);
  }
  world.Run(30);
  EXPECT_TRUE(w->alive);
  w->Command(L"burst", 0);
  EXPECT_TRUE(w->alive);
  w->Command(L"break", 0);
  EXPECT_FALSE(w->alive);
  EXPECT_EQ(world.SoundFrames(L"BF_021_bubble").size(), 1u);
}

}  // namespace
