// The arowana's fight on a pool with a test player: the charge, the crash with its falling
// rocks, the throw back, the swim to a column a leap reaches, the leap; its hits, touch, catch,
// fences and defeat, and the editor's sparse table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/world/nav_grid.h"
#include "entity/bosses/bf_boss_arowana.h"
#include "entity/framework/effects/small_effects.h"
#include "entity/framework/pe_light_tail.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/enemy_world.h"
#include "tests/enemies/walkers_fixture.h"

using walkers::Attack;

namespace {

// A closed pool 30 x 14 cells: air in rows 1 .. 5, water in rows 6 .. 12 (y 96 .. 208), floor
// row 13 (y 208), walls in columns 0 and 29 (the left wall's face at x 16). Row 4 holds two
// sight-blocking shelves over the water: columns 5 .. 7 and 20 .. 28.
// clang-format off
const std::vector<std::string> kPool = {
    "##############################",
    "#............................#",
    "#............................#",
    "#............................#",
    "#....###............##########",
    "#............................#",
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
    "#~~~~~~~~~~~~~~~~~~~~~~~~~~~~#",
    "##############################",
};
// clang-format on

// An object of the main layer that records the commands it receives.
class CommandRecorder : public Entity {
 public:
  void Command(const std::wstring& name, int value) override {
    received.push_back(name + L" " + std::to_wstring(value));
  }
  std::vector<std::wstring> received;
};

struct Fight {
  explicit Fight(int difficulty, const std::vector<std::string>& rows = kPool) : w(rows) {
    w.difficulty = difficulty;
    w.UseGlobalMap();
    w.table.IsSightBlocked = ::IsSightBlocked;
  }
  // A player stand-in (a global entity with a type key) at (x, y).
  std::shared_ptr<TestTarget> AddPlayer(float x, float y) {
    auto p = w.AddTarget(x, y);
    p->load.name = L"test_player";
    return p;
  }
  // The boss at (column, row), facing right when `lr`, with its death event "FishDown".
  std::shared_ptr<BF_Boss_Arowana> Place(int column = 15, int row = 8, bool lr = false) {
    auto fish = w.Place<BF_Boss_Arowana>(L"BF_boss_arowana", column, row, lr);
    fish->load.event = L"FishDown";
    fish->load.flags[kFlagTDeath] = 1;
    return fish;
  }
  // A command recorder in the main layer's object list under type key `key`.
  std::shared_ptr<CommandRecorder> AddObject(const wchar_t* key) {
    auto r = std::make_shared<CommandRecorder>();
    r->load.name = key;
    r->services = &w.table;
    w.Layer().objects.push_back(r);
    return r;
  }
  template <class Done>
  int RunUntil(Done done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      w.Step();
      if (done()) return w.frame - 1;
    }
    return -1;
  }
  size_t SpawnsAt(int frame, const Entity* parent) const {
    size_t n = 0;
    for (const auto& s : w.SpawnsOf<BF_PeSmoke>()) {
      if (s.frame == frame && s.parent.lock().get() == parent) ++n;
    }
    return n;
  }
  EnemyWorld w;
};

int Take(Entity& e, int damage, int kind, int& dealt) {
  dealt = -1;
  return e.TakeDamage({}, damage, 0.0f, true, kind, 0.0f, 0.0f, dealt) ? 1 : 0;
}

std::set<int> HiddenExcept(std::initializer_list<int> shown) {
  std::set<int> hidden;
  for (int i = 0; i < 10; ++i) hidden.insert(i);
  for (int i : shown) hidden.erase(i);
  return hidden;
}

}  // namespace

// A normal-difficulty round: the charge speeds up by 0.25 a frame to 4.5; the crash into the left
// wall plays "BF_071_little_crash", bursts 8 puffs, quakes 30 frames (not strong) and sends
// "fallrock" to every locator and nothing else; the fish is thrown back at vy -2.0, drifting away
// from the wall at 1 px a frame; landing in water it turns and picks column 19: the player stands
// in column 10, row 3; the shelf in row 4 hides columns 5 .. 7 and 20 .. 28, so the clear
// columns right of 10 end at 19, more than 5 columns from the fish. It swims there at 2.5, leaps
// at 3.515625 until its box meets the shelf beside its column and charges again with a new trail.
TEST(Arowana, ChargeCrashThrowSwimLeapOnNormal) {
  Fight f(1);
  win32::CrtSrand(5);
  auto player = f.AddPlayer(10 * 16 + 8, 3 * 16 + 8);
  auto fish = f.Place();
  auto rockA = f.AddObject(L"BF_fallrock_locator");
  auto other = f.AddObject(L"BF_fallrock");
  auto rockB = f.AddObject(L"BF_fallrock_locator");
  EXPECT_EQ(fish->life, 100);
  EXPECT_EQ(fish->layerMode, 3);
  EXPECT_EQ(fish->hiddenLayers, HiddenExcept({0, 1, 9}));

  for (int n = 1; n <= 20; ++n) {
    f.w.Step();
    ASSERT_EQ(fish->state, BF_Boss_Arowana::kCharge);
    EXPECT_EQ(fish->vx, -std::min(0.25f * float(n), 4.5f)) << n;
    EXPECT_EQ(fish->vy, 0.0f);
  }
  EXPECT_EQ(fish->animation, L"ls_arowana_swim_l");
  ASSERT_EQ(f.w.SpawnsOf<PeLightTail>().size(), 1u);
  auto trail = std::dynamic_pointer_cast<PeLightTail>(f.w.SpawnsOf<PeLightTail>()[0].child);
  EXPECT_EQ(trail->pointCount, 80);
  EXPECT_EQ(trail->width, 16.0f);

  const int crash = f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kThrownBack; });
  ASSERT_GT(crash, 0);
  EXPECT_EQ(fish->x, 40.0f) << "stopped by the wall's face at x 16, 24 px box";
  EXPECT_EQ(fish->vy, -2.0f);
  EXPECT_EQ(fish->prevY - fish->y, 2.0f);
  EXPECT_EQ(f.w.SoundFrames(L"BF_071_little_crash", fish.get()), std::vector<int>{crash});
  EXPECT_EQ(f.SpawnsAt(crash, fish.get()), 8u);
  ASSERT_EQ(f.w.quakes.size(), 1u);
  EXPECT_EQ(f.w.quakes[0].frames, 30);
  EXPECT_FALSE(f.w.quakes[0].strong);
  EXPECT_EQ(rockA->received, std::vector<std::wstring>{L"fallrock 0"});
  EXPECT_EQ(rockB->received, std::vector<std::wstring>{L"fallrock 0"});
  EXPECT_TRUE(other->received.empty());

  f.w.Step();
  EXPECT_EQ(fish->vx, 1.0f);
  EXPECT_EQ(fish->collision.boxLeft, 8.0f);
  EXPECT_EQ(fish->collision.boxTop, 24.0f);
  EXPECT_EQ(fish->animation, L"ls_arowana_jump_l");
  EXPECT_EQ(fish->hiddenLayers, HiddenExcept({4, 8}));
  EXPECT_EQ(trail->detached, 1) << "the trail lets go when the charge ends";

  const int landed = f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kSwimToColumn; });
  ASSERT_GT(landed, 0);
  EXPECT_EQ(fish->direction, 1) << "turned away from the wall";
  EXPECT_EQ(fish->targetColumn, 19);
  f.w.Step();
  EXPECT_EQ(fish->vx, 2.5f);
  EXPECT_EQ(fish->vy, 0.0f);

  const int leap = f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kLeap; }, 2000);
  ASSERT_GT(leap, 0);
  f.w.Step();
  EXPECT_EQ(fish->vy, -3.515625f);
  EXPECT_EQ(fish->vx, 0.0f);
  EXPECT_EQ(fish->prevY - fish->y, 3.515625f);
  EXPECT_EQ(fish->animation, L"ls_arowana_waterjump");

  const int charge = f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kCharge; });
  ASSERT_GT(charge, 0);
  // Its 48-px box beside column 19 meets the shelf over column 20 (bottom at y 80): the leap ends
  // under it, its box's top within one leap step of the shelf, and it charges from there.
  EXPECT_GE(fish->y - 8.0f, 80.0f) << "no part of its box in the shelf";
  EXPECT_LT(fish->y - 8.0f, 80.0f + 3.515625f);
  EXPECT_EQ(fish->collision.blockedBySolids, 1);
  EXPECT_EQ(fish->direction, player->x > fish->x ? 1 : 0);
  f.w.Step();
  EXPECT_EQ(f.w.SpawnsOf<PeLightTail>().size(), 2u) << "a new trail for the new charge";
}

// Chase and leap speeds by difficulty, and the locators' share of the rocks: every one on the
// normal setting, each with chance 3 in 11 on difficulty 0 (110 locators: about 30).
TEST(Arowana, SpeedsAndRockShareByDifficulty) {
  const struct {
    int difficulty;
    float chase, leap;
    size_t rocksLow, rocksHigh;
  } cases[] = {{1, 2.5f, -3.515625f, 110, 110}, {0, 1.65625f, -2.0f, 15, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Fight f(c.difficulty);
    win32::CrtSrand(21);
    f.AddPlayer(10 * 16 + 8, 3 * 16 + 8);
    auto fish = f.Place();
    std::vector<std::shared_ptr<CommandRecorder>> rocks;
    for (int i = 0; i < 110; ++i) rocks.push_back(f.AddObject(L"BF_fallrock_locator"));
    ASSERT_GT(f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kThrownBack; }), 0);
    size_t sent = 0;
    for (const auto& r : rocks) sent += r->received.size();
    EXPECT_GE(sent, c.rocksLow);
    EXPECT_LE(sent, c.rocksHigh);
    ASSERT_GT(f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kSwimToColumn; }), 0);
    f.w.Step();
    EXPECT_EQ(fish->vx, c.chase);
    ASSERT_GT(f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kLeap; }, 3000), 0);
    f.w.Step();
    EXPECT_EQ(fish->vy, c.leap);
  }
}

// Weak kind-0 hits are taken without effect; any other hit hurts, throws the fish back and shows
// its number 16 px above it; heavy hits that leave life also crash-sound and burst; the last hit
// sets life 0 with the crash sound and the burst only.
TEST(Arowana, HitRules) {
  const struct {
    const char* what;
    int lifeBefore, damage, kind;
    bool accepted;
    int dealt, lifeAfter, hurt, state;
    size_t squeaks, crashes, puffs, numbers;
  } cases[] = {
      {"weak kind 0", 100, 4, 0, true, 0, 100, 0, 0, 0, 0, 0, 0},
      {"no damage", 100, 0, 1, false, -1, 100, 0, 0, 0, 0, 0, 0},
      {"kind 0 of 5", 100, 5, 0, true, 5, 95, 30, 1, 1, 0, 0, 1},
      {"shot of 1", 100, 1, 1, true, 1, 99, 30, 1, 1, 0, 0, 1},
      {"heavy 20", 100, 20, 1, true, 20, 80, 30, 1, 1, 1, 8, 1},
      {"heavy 19", 100, 19, 1, true, 19, 81, 30, 1, 1, 0, 0, 1},
      {"last", 10, 15, 1, true, 15, 0, 30, 0, 0, 1, 8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fight f(1);
    auto fish = f.Place();
    f.w.Step();
    fish->life = c.lifeBefore;
    const size_t spawnsBefore = f.w.SpawnsOf<BF_PeSmoke>().size();
    int dealt = -1;
    EXPECT_EQ(Take(*fish, c.damage, c.kind, dealt), c.accepted ? 1 : 0);
    EXPECT_EQ(dealt, c.dealt);
    EXPECT_EQ(fish->life, c.lifeAfter);
    EXPECT_EQ(fish->hurtTimer, c.hurt);
    EXPECT_EQ(fish->state, c.state);
    EXPECT_EQ(f.w.SoundFrames(L"BF_055_enemy_squeak2").size(), c.squeaks);
    EXPECT_EQ(f.w.SoundFrames(L"BF_071_little_crash").size(), c.crashes);
    EXPECT_EQ(f.w.SpawnsOf<BF_PeSmoke>().size() - spawnsBefore, c.puffs);
    ASSERT_EQ(f.w.numbers.size(), c.numbers);
    if (c.numbers > 0) {
      EXPECT_EQ(f.w.numbers[0].amount, c.damage);
      EXPECT_EQ(f.w.numbers[0].y, fish->y - 16.0f);
    }
  }
}

// Its touch deals 4 (knock-back away from the victim's facing); at 20 life or less only while it
// is in water; at life 0 never.
TEST(Arowana, TouchByLifeAndWater) {
  // Water in the left half only (columns 1 .. 14), a fish in each half.
  std::vector<std::string> rows(12, "#~~~~~~~~~~~~~~...............#");
  rows.front() = rows.back() = std::string(31, '#');
  Fight f(1, rows);
  auto wet = f.Place(7, 6);
  auto dry = f.Place(23, 6);
  auto facingLeft = f.w.AddTarget(100, 20, 0);
  auto facingRight = f.w.AddTarget(100, 20, 1);
  f.w.Step();
  ASSERT_TRUE(wet->collision.inWater);
  ASSERT_FALSE(dry->collision.inWater);
  const struct {
    std::shared_ptr<BF_Boss_Arowana> fish;
    int life, damage;
  } cases[] = {{wet, 100, 4}, {dry, 100, 4}, {wet, 20, 4}, {dry, 21, 4},
               {dry, 20, -7}, {wet, 0, -7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fish->collision.inWater << " " << c.life);
    c.fish->life = c.life;
    walkers::AttackOut a = Attack(*c.fish, facingLeft);
    EXPECT_EQ(a.damage, c.damage);
    if (c.damage < 0) continue;
    EXPECT_EQ(a.angle, 315.0f);
    EXPECT_EQ(Attack(*c.fish, facingRight).angle, 225.0f);
    EXPECT_EQ(Attack(*c.fish).angle, -7.0f) << "no victim: the angle stays";
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.fourth, 0);
    EXPECT_EQ(a.strength, 1.0f);
    EXPECT_EQ(a.sixth, 2.0f);
  }
}

// A catcher holds it only while it swims to its column in water: the fish squeaks, stops and
// shows its caught layers; after the release it blinks for 180 frames (tint 0xC0 when half the
// count is odd, 0x40 when even) and cannot be caught, then it can again. "lside" 3 keeps it in
// the pool meanwhile.
TEST(Arowana, CaughtOnlyWhileSwimmingToItsColumnAndNotWhileBlinking) {
  Fight f(1);
  auto fish = f.Place();
  auto catcher = f.w.AddTarget(10, 10);
  f.w.Step();
  EXPECT_EQ(fish->TryCatch(catcher), nullptr) << "charging";
  fish->Command(L"lside", 3);
  fish->state = BF_Boss_Arowana::kSwimToColumn;
  f.w.Step();
  ASSERT_TRUE(fish->collision.inWater);
  EXPECT_EQ(fish->TryCatch(catcher), fish);
  EXPECT_TRUE(fish->caught);
  EXPECT_EQ(f.w.SoundFrames(L"BF_055_enemy_squeak2").size(), 1u);
  EXPECT_EQ(fish->TryCatch(catcher), nullptr) << "already held";
  const float heldX = fish->x;
  f.w.Run(5);
  EXPECT_EQ(fish->x, heldX);
  EXPECT_EQ(fish->vx, 0.0f);
  EXPECT_EQ(fish->hiddenLayers, HiddenExcept({3, 9}));

  fish->OnReleased(catcher);
  EXPECT_FALSE(fish->caught);
  EXPECT_EQ(fish->catchCooldown, 180);
  const uint32_t tints[] = {0xC0FFFFFFu, 0xC0FFFFFFu, 0x40FFFFFFu, 0x40FFFFFFu, 0xC0FFFFFFu};
  for (uint32_t tint : tints) {  // counts 179, 178, 177, 176, 175
    f.w.Step();
    EXPECT_EQ(fish->tintColor, tint) << fish->catchCooldown;
  }
  f.w.Run(174);
  EXPECT_EQ(fish->catchCooldown, 1);
  EXPECT_EQ(fish->TryCatch(catcher), nullptr);
  EXPECT_GE(fish->prevX, 48.0f);
  f.w.Step();
  EXPECT_EQ(fish->catchCooldown, 0);
  EXPECT_EQ(fish->tintColor, 0xFFFFFFFFu);
  ASSERT_EQ(fish->state, BF_Boss_Arowana::kSwimToColumn);
  EXPECT_EQ(fish->TryCatch(catcher), fish);
}

// "lside" 5 puts x back to 80 at every frame's fence check from the next frame on, before the
// frame's move (the charge never reaches the wall); a negative value lifts the fence; "rside"
// the same on the right.
TEST(Arowana, FencesHoldItAndLift) {
  Fight f(1);
  auto fish = f.Place();
  fish->Command(L"lside", 5);
  f.w.Run(120);
  EXPECT_EQ(fish->prevX, 80.0f);
  EXPECT_EQ(fish->x, 80.0f - 4.5f);
  EXPECT_EQ(fish->state, BF_Boss_Arowana::kCharge);
  fish->Command(L"lside", -1);
  ASSERT_GT(f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kThrownBack; }), 0);
  EXPECT_EQ(fish->x, 40.0f);

  Fight g(1);
  auto right = g.Place(15, 8, true);
  right->Command(L"rside", 20);
  g.w.Run(120);
  EXPECT_EQ(right->prevX, 320.0f);
  EXPECT_EQ(right->x, 320.0f + 4.5f);
  EXPECT_EQ(right->state, BF_Boss_Arowana::kCharge);
}

// The column it swims to lies within the script's fences: with "rside" 16 the clear columns
// right of the player's (10 .. 19) end at 16, so it picks one of 10 .. 16 (without the fence it
// would be 19), reaches it and leaps, instead of swimming against the fence for good.
TEST(Arowana, SwimsOnlyToAColumnWithinTheFences) {
  Fight f(1);
  f.AddPlayer(10 * 16 + 8, 3 * 16 + 8);
  auto fish = f.Place(15, 8);
  fish->Command(L"rside", 16);
  f.w.Step();
  fish->state = BF_Boss_Arowana::kThrownBack;
  ASSERT_GT(f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kSwimToColumn; }), 0);
  EXPECT_GE(fish->targetColumn, 10);
  EXPECT_LE(fish->targetColumn, 16);
  EXPECT_GT(f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kLeap; }), 0);
}

// At life 0 it shows the dizzy effect and its defeated layers, sinks, stops hurting and its
// "tDeath" event is queued once; "hide" hides both.
TEST(Arowana, DefeatedSinksDizzyAndDiesOnce) {
  Fight f(1);
  auto fish = f.Place();
  f.w.Step();
  ASSERT_EQ(f.w.SpawnsOf<BF_PeDizzy>().size(), 1u);
  auto dizzy = f.w.SpawnsOf<BF_PeDizzy>()[0].child;
  EXPECT_EQ(dizzy->hidden, 1);
  int dealt = 0;
  Take(*fish, 100, 1, dealt);
  EXPECT_EQ(fish->life, 0);
  const float y0 = fish->y;
  f.w.Run(30);
  EXPECT_TRUE(fish->defeated);
  EXPECT_EQ(dizzy->hidden, 0);
  EXPECT_EQ(fish->hiddenLayers, HiddenExcept({2, 9}));
  EXPECT_GT(fish->y, y0) << "sinks";
  EXPECT_EQ(f.w.events, std::vector<std::wstring>{L"FishDown tDeath"});
  EXPECT_EQ(Attack(*fish).damage, -7);
  EXPECT_EQ(f.w.SpawnsOf<BF_PeDizzy>().size(), 1u) << "one dizzy effect";
  fish->Command(L"hide", 0);
  EXPECT_EQ(fish->hidden, 1);
  EXPECT_EQ(dizzy->hidden, 1);
  fish->Remove();
  EXPECT_EQ(dizzy->alive, 0);
}

// The editor's canvas: no global map, no quake, no difficulty. The fish charges, crashes without
// a quake, picks no column and keeps swimming left in state 2 (held in the pool by "lside" 2),
// for 600 frames without a crash.
TEST(Arowana, SparseTableLeavesTheColumnUnchosen) {
  Fight f(1);
  f.w.UsePreviewTable();
  f.AddPlayer(10 * 16 + 8, 3 * 16 + 8);
  auto fish = f.Place();
  fish->Command(L"lside", 2);
  ASSERT_GT(f.RunUntil([&] { return fish->state == BF_Boss_Arowana::kSwimToColumn; }), 0);
  EXPECT_EQ(fish->targetColumn, -1);
  f.w.Step();
  EXPECT_EQ(fish->vx, -2.5f);
  f.w.Run(600);
  EXPECT_TRUE(f.w.quakes.empty());
  EXPECT_EQ(fish->state, BF_Boss_Arowana::kSwimToColumn);
}

// Beaten beside a ledge (the shelf of columns 5 .. 7, its right end at x 128, its top at y 64),
// level with its top as when it charges or leaps at a player standing there, the fish does not
// rest on the ledge's corner: it sinks to the pool's floor (y 200) and lies there, dizzy.
TEST(Arowana, BeatenBesideALedgeItSinksToTheFloor) {
  for (const float beyond : {10.0f, 20.0f}) {
    SCOPED_TRACE(beyond);
    Fight f(1);
    f.AddPlayer(10 * 16 + 8, 3 * 16 + 8);
    auto fish = f.Place(15, 3);
    f.w.Step();
    fish->x = fish->prevX = 128.0f + beyond;
    fish->y = fish->prevY = 56.0f;
    int dealt = 0;
    Take(*fish, 100, 1, dealt);
    ASSERT_EQ(fish->life, 0);
    f.w.Run(300);
    EXPECT_EQ(fish->y, 200.0f);
    EXPECT_TRUE(fish->defeated);
    f.w.Run(2000);
    EXPECT_EQ(fish->y, 200.0f);
    EXPECT_TRUE(fish->alive);
  }
}

// Shot from the pool's floor as fast as a gun fires (a hit of 1 every 6 frames), the fish is
// thrown back by every hit, from whatever state and wherever it swims, resting on the floor
// (placed on row 12: y 200, its box on the floor's top at y 208) or above it: it stays in the
// pool (above the floor's top, below the ceiling) until it is beaten, then sinks to the floor
// (y 200) and lies there.
TEST(Arowana, ShotFromTheFloorItStaysInThePool) {
  for (const int row : {12, 8}) {
    SCOPED_TRACE(row);
    Fight f(1);
    win32::CrtSrand(3);
    f.AddPlayer(20 * 16 + 8, 12 * 16 + 8);
    auto fish = f.Place(15, row);
    int frames = 0;
    for (; fish->life > 0 && frames < 2000; ++frames) {
      if (frames % 6 == 0) {
        int dealt = 0;
        Take(*fish, 1, 1, dealt);
      }
      f.w.Step();
      ASSERT_TRUE(fish->alive) << frames;
      ASSERT_LT(fish->y, 208.0f) << frames;
      ASSERT_GT(fish->y, 16.0f) << frames;
    }
    EXPECT_EQ(fish->life, 0);
    EXPECT_EQ(frames, 6 * 99 + 1) << "every hit hurt";
    f.w.Run(300);
    EXPECT_EQ(fish->y, 200.0f);
  }
}

namespace {

// Water in two parts (rows 6 .. 12, y 96 .. 208, floor row 13): columns 6 .. 14 and, right of a
// rock column (15) whose top is the water's surface, columns 16 .. 28; left of them a dry rock
// shelf (columns 1 .. 5) level with the surface, against the left wall (its face at x 16).
// clang-format off
const std::vector<std::string> kSplitPool = {
    "##############################",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "#............................#",
    "######~~~~~~~~~#~~~~~~~~~~~~~#",
    "######~~~~~~~~~#~~~~~~~~~~~~~#",
    "######~~~~~~~~~#~~~~~~~~~~~~~#",
    "######~~~~~~~~~#~~~~~~~~~~~~~#",
    "######~~~~~~~~~#~~~~~~~~~~~~~#",
    "######~~~~~~~~~#~~~~~~~~~~~~~#",
    "######~~~~~~~~~#~~~~~~~~~~~~~#",
    "##############################",
};
// clang-format on

}  // namespace

// The living fish swims only with its body in water and never through rock. Thrown onto a rock
// top (the column's top at the surface, touching the water beside it; the dry shelf), it does
// not swim there: it flops on the way it drifts (1 px a frame), turns at the wall, drops into
// the water and lands on the floor, where it swims (y 200, its swimming box 192 .. 208 resting on
// the floor's top, as its thrown box did). With the player at column 27 and the fish on the
// floor at column 26, the columns it picks lie in its own water, its whole box in it (x 280 ..
// 440: columns 18 .. 26; the farthest of them at least 5 away is 18), not behind the rock
// column: it swims there and leaps without touching rock.
TEST(Arowana, SwimsOnlyInTheWaterItReaches) {
  const struct {
    const char* what;
    int column, row;
    bool facingRight;  // it drifts the other way
    int targetLow, targetHigh;
    float leftmost;  // the centre never left of this while it swims
  } cases[] = {
      {"on the floor beside the walled-off water", 26, 11, false, 18, 18, 256.0f + 24.0f},
      {"thrown onto the rock column's top", 15, 2, false, 18, 26, 256.0f + 24.0f},
      {"thrown onto the dry shelf, drifting to the wall", 3, 2, true, 8, 12, 96.0f + 24.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fight f(1, kSplitPool);
    win32::CrtSrand(7);
    f.AddPlayer(27 * 16 + 8, 3 * 16 + 8);
    auto fish = f.Place(c.column, c.row, c.facingRight);
    fish->state = BF_Boss_Arowana::kThrownBack;
    // Resting on rock out of the water (the dry shelf), it is drawn lying (a picture 8 px each way about the
    // point it is drawn at) on what its upright thrown box rests on.
    int restingFrames = 0;
    const int landed = f.RunUntil([&] {
      if (fish->state == BF_Boss_Arowana::kThrownBack && fish->collision.blockedBottom &&
          !fish->collision.inWater) {
        fish->Interpolate(1.0f);
        EXPECT_EQ(fish->drawY + 8.0f, fish->y + fish->collision.boxBottom);
        ++restingFrames;
      }
      return fish->state == BF_Boss_Arowana::kSwimToColumn;
    });
    ASSERT_GT(landed, 0);
    EXPECT_EQ(restingFrames > 0, std::string(c.what).find("dry shelf") != std::string::npos)
        << "thrown onto dry rock, it rests there a while";
    EXPECT_EQ(fish->y, 200.0f);
    EXPECT_GE(fish->targetColumn, c.targetLow);
    EXPECT_LE(fish->targetColumn, c.targetHigh);
    for (int frame = 0; frame < 300 && fish->state == BF_Boss_Arowana::kSwimToColumn; ++frame) {
      f.w.Step();
      ASSERT_GE(fish->y - 8.0f, 96.0f) << "its body in the water";
      ASSERT_GE(fish->x, c.leftmost) << frame;
    }
    EXPECT_EQ(fish->state, BF_Boss_Arowana::kLeap);
  }
}

namespace {

// The fish's hit box reaches into a rock cell ('#') of `rows` by more than the tiles allow at a
// corner (a floor holds a box that overlaps it by more than 3 px, a wall stops one that reaches
// more than 4 px into its height): its box less 4 px on every side covers a rock cell.
bool BoxInRock(const BF_Boss_Arowana& fish, const std::vector<std::string>& rows) {
  const auto& c = fish.collision;
  const int c0 = int(std::floor((fish.x - c.boxLeft + 4.0f) / 16.0f));
  const int c1 = int(std::ceil((fish.x + c.boxRight - 4.0f) / 16.0f));
  const int r0 = int(std::floor((fish.y - c.boxTop + 4.0f) / 16.0f));
  const int r1 = int(std::ceil((fish.y + c.boxBottom - 4.0f) / 16.0f));
  for (int r = r0; r < r1; ++r) {
    for (int col = c0; col < c1; ++col) {
      if (r < 0 || r >= int(rows.size()) || col < 0 || col >= int(rows[size_t(r)].size()) ||
          rows[size_t(r)][size_t(col)] == '#') {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

// Hit where its swimming box touches rock (charging along the dry shelf's top, under the
// ceiling, against the left wall's face, on the pool's floor), the fish is thrown back with its
// box (16 px taller than the swimming one) clear of rock: grown away from the rock it touched.
// No frame has any box of it in rock, and it is back in the water, swimming to its column,
// within 350 frames (the drift at 1 px a frame from the wall over the shelf to the water at
// x 96 is 72 of them).
TEST(Arowana, HitBesideRockItsBoxStaysOutOfIt) {
  const struct {
    const char* where;
    float x, y;
    bool facingRight;
  } cases[] = {
      {"on the dry shelf's top", 40.0f, 96.0f - 8.0f, false},
      {"on the shelf, facing the wall", 72.0f, 96.0f - 8.0f, true},
      {"under the ceiling", 200.0f, 16.0f + 8.0f, false},
      {"on the floor against the wall's face", 440.0f, 208.0f - 8.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Fight f(1, kSplitPool);
    win32::CrtSrand(7);
    f.AddPlayer(27 * 16 + 8, 3 * 16 + 8);
    auto fish = f.Place(20, 10, c.facingRight);
    f.w.Step();
    fish->x = fish->prevX = c.x;
    fish->y = fish->prevY = c.y;
    fish->state = BF_Boss_Arowana::kCharge;
    ASSERT_FALSE(BoxInRock(*fish, kSplitPool));
    int dealt = 0;
    Take(*fish, 5, 1, dealt);
    ASSERT_EQ(fish->state, BF_Boss_Arowana::kThrownBack);
    int frame = 0;
    for (; frame < 350 && fish->state != BF_Boss_Arowana::kSwimToColumn; ++frame) {
      f.w.Step();
      ASSERT_FALSE(BoxInRock(*fish, kSplitPool)) << frame << " at " << fish->x << ", " << fish->y;
    }
    EXPECT_EQ(fish->state, BF_Boss_Arowana::kSwimToColumn) << fish->x << ", " << fish->y;
  }
}

// A fence in a wall or beyond the map ("rside" 0, "lside" 29 or 60) holds the fish where its box
// meets the wall on the way there: its box never rests in rock and it stays on the map.
TEST(Arowana, AFenceInAWallHoldsItShortOfTheRock) {
  const struct {
    const wchar_t* command;
    int column;
  } cases[] = {{L"rside", 0}, {L"lside", 29}, {L"lside", 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command, c.command + 5) + " " + std::to_string(c.column));
    Fight f(1);
    auto fish = f.Place(15, 8);
    fish->Command(c.command, c.column);
    for (int frame = 0; frame < 900; ++frame) {
      f.w.Step();
      ASSERT_FALSE(BoxInRock(*fish, kPool)) << frame << " at " << fish->x << ", " << fish->y;
      ASSERT_GT(fish->x, 0.0f);
      ASSERT_LT(fish->x, 30.0f * 16.0f);
    }
  }
}

// The hit exchange between the fish (held still in the water at (248, 136), its box 224 .. 272
// by 128 .. 144), a falling rock 6 px above its centre (the rock hurts what lies below it, for
// 10, and strikes every side) and a player standing where the fish is. The rock passes the fish
// by, as it would any attack that strikes every side, and hurts the player; the fish's touch
// hurts the player (4) unless "set_player_type" has put it on the player's side (then it deals
// nothing).
TEST(Arowana, TheRocksOfItsCrashesPassItByAndOnThePlayerSideItHurtsNoPlayer) {
  const struct {
    const char* what;
    bool rock, player, playerSide;
    int fishLife;
    std::vector<int> playerHits;
  } cases[] = {
      {"a rock falling onto it", true, false, false, 100, {}},
      {"a rock falling onto it and a player", true, true, false, 100, {10, 4}},
      {"a player in its way", false, true, false, 100, {4}},
      {"a player in its way, the fish on the player side", false, true, true, 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fight f(1);
    std::shared_ptr<TestTarget> player;
    if (c.player) player = f.AddPlayer(248.0f, 136.0f);
    auto fish = f.Place(15, 8);
    fish->caught = true;  // held still
    if (c.playerSide) fish->Command(L"set_player_type", 0);
    if (c.rock) {
      auto rock = f.w.Place<Entity>(L"BF_fallrock", 15, 8);
      ASSERT_NE(rock, nullptr);
      rock->y = rock->prevY = 130.0f;
    }
    f.w.Run(3);
    EXPECT_EQ(fish->life, c.fishLife);
    if (!player) continue;
    std::vector<int> damage;
    for (const auto& hit : player->hits) {
      if (hit.damage > 0) damage.push_back(hit.damage);  // a touch of 0 hurts nobody
    }
    std::sort(damage.begin(), damage.end(), std::greater<int>());
    EXPECT_EQ(damage, c.playerHits);
  }
}
