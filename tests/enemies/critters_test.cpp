// Critters stepped on a small stage with a player stand-in. Positions: a critter placed on cell
// (5, 10) above the floor row 11 stands at x 88; its box bottom (5 px) rests on the floor at 176
// once it has sunk the 3 px of its first frame, so its y is 171.
#include "entity/enemies/critters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "entity/bosses/enemy_projectiles.h"
#include "entity/enemies/enemy_common.h"
#include "platform/win32/crt_rand.h"
#include "platform/win32/text.h"
#include "tests/enemies/enemy_world.h"

namespace {

// clang-format off
const std::vector<std::string> kHall = {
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
constexpr float kX0 = 88.0f;   // column 5
constexpr float kY0 = 171.0f;  // standing on row 11

int ContactDamage(Entity& e) {
  int damage = 0, fourth = 0;
  float angle = 0, strength = 0, sixth = 0;
  bool flag = false;
  e.GetAttack({}, damage, angle, flag, fourth, strength, sixth);
  return damage;
}

// The frames (0-based) at which a sound was requested by `e`.
std::vector<int> Frames(const EnemyWorld& w, const wchar_t* sound, const Entity& e) {
  return w.SoundFrames(sound, &e);
}

}  // namespace

TEST(Critters, EverySinksThreePixelsInItsFirstFrame) {
  for (const wchar_t* key :
       {L"BF_enemy_critterpurple", L"BF_enemy_critterflying", L"BF_enemy_powercritter",
        L"BF_enemy_lavacritter", L"BF_enemy_greencritter", L"BF_enemy_bluecritter"}) {
    SCOPED_TRACE(win32::WideToUtf8(key));
    EnemyWorld w(kHall);
    auto c = w.Place(key, 5, 10);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->y, 168.0f);
    w.Step();
    EXPECT_EQ(c->x, kX0);
    EXPECT_EQ(c->y, kY0);
    EXPECT_TRUE(c->collision.blockedBottom);
  }
}

// The purple critter crouches with the target strictly inside x +- 96, y - 96 .. y + 32 and
// leaps (enters its crouched state) strictly inside x +- 48 of the same rows; both only once it
// has watched 8 frames.
TEST(Critters, PurpleCrouchAndLeapBoxesAreStrict) {
  struct Case {
    float dx, dy;
    bool crouch, leap;
  } cases[] = {{47, 0, true, true},    {48, 0, true, false},   {-47, 0, true, true},
               {-48, 0, true, false},  {95, 0, true, false},   {96, 0, false, false},
               {-96, 0, false, false}, {0, 31, true, true},    {0, 32, false, false},
               {0, -95, true, true},   {0, -96, false, false}, {40, 20, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target at +" << c.dx << ", +" << c.dy);
    EnemyWorld w(kHall);
    auto critter = w.Place<BF_Enemy_CritterPurple>(L"BF_enemy_critterpurple", 5, 10);
    w.AddTarget(kX0 + c.dx, kY0 + c.dy);
    w.Run(7);
    EXPECT_EQ(critter->state, CritterHover::kWatching);  // 7 frames of watching
    EXPECT_EQ(critter->counter, 7);
    w.Step();  // the 8th: the counter reaches 8 and the leap test runs
    EXPECT_EQ(critter->state, c.leap ? CritterHover::kCrouched : CritterHover::kWatching);
    w.Step();
    EXPECT_EQ(critter->frame, c.crouch && !c.leap ? 1 : 0);
    if (c.crouch && !c.leap) {
      EXPECT_EQ(critter->direction, c.dx >= 0 ? 1 : 0);  // faced while crouching
    }
  }
}

// With a target in reach: leap on the 17th update, hover from the 73rd (when vy passes 0.5) for
// 60 counts with the wing sound every 4 and two shots at counts 6 and 36, then drop and land.
TEST(Critters, PurpleLeapsHoversShootsTwiceAndLands) {
  win32::CrtSrand(77);
  EnemyWorld w(kHall);
  auto c = w.Place<BF_Enemy_CritterPurple>(L"BF_enemy_critterpurple", 5, 10);
  const float tx = kX0 + 40, ty = kY0;
  w.AddTarget(tx, ty);
  w.Run(16);
  EXPECT_EQ(c->state, CritterHover::kCrouched);
  EXPECT_TRUE(Frames(w, L"BF_030_critter_jump", *c).empty());
  w.Step();  // update 17: the leap, straight up
  EXPECT_EQ(Frames(w, L"BF_030_critter_jump", *c), std::vector<int>{16});
  EXPECT_EQ(c->state, CritterHover::kRising);
  EXPECT_EQ(c->vy, -2.998046875f + 0.0625f);
  EXPECT_EQ(c->vx, 0.0f);
  EXPECT_EQ(c->animation, L"ls_critter_jump_r");
  EXPECT_EQ(ContactDamage(*c), 2);

  w.Run(55);  // updates 18 .. 72: still rising (vy reaches 0.501953125 only in update 73)
  EXPECT_EQ(c->state, CritterHover::kRising);
  w.Step();
  EXPECT_EQ(c->state, CritterHover::kHovering);
  EXPECT_EQ(c->hoverY, c->prevY);
  EXPECT_EQ(c->animation, L"ls_critter_fly_r");

  w.Run(60);  // updates 74 .. 133: counts 1 .. 60
  EXPECT_EQ(c->state, CritterHover::kHovering);
  EXPECT_EQ(c->counter, 60);
  std::vector<int> wings;
  for (int count = 1; count <= 60; count += 4) wings.push_back(72 + count);
  EXPECT_EQ(Frames(w, L"BF_109_critter_fly", *c), wings);
  EXPECT_EQ(Frames(w, L"BF_039_em_fire", *c), (std::vector<int>{78, 108}));

  const auto shots = w.SpawnsOf<BF_AmCritterPurple>();
  ASSERT_EQ(shots.size(), 2u);
  win32::CrtRandom replay(77);
  for (const auto& s : shots) {
    SCOPED_TRACE(s.frame);
    EXPECT_EQ(s.parent.lock(), c);
    EXPECT_EQ(s.child->owner.lock(), c);
    EXPECT_NEAR(std::hypot(s.vx, s.vy), 3.0, 1e-5);
    const double spread = replay.Next() % 13 - 6;
    double aim = std::atan2(ty - s.y, tx - s.x) * 180.0 / M_PI;
    double shot = std::atan2(s.vy, s.vx) * 180.0 / M_PI;
    EXPECT_NEAR(std::remainder(shot - aim - spread, 360.0), 0.0, 1e-3);
  }

  w.Step();  // count 61: the hover ends
  EXPECT_EQ(c->state, CritterHover::kDropping);
  EXPECT_EQ(ContactDamage(*c), 3);
  EXPECT_EQ(c->animation, L"ls_critter_jump_r");
  for (int i = 0; i < 200 && c->state == CritterHover::kDropping; ++i) w.Step();
  EXPECT_EQ(c->state, CritterHover::kWatching);
  EXPECT_EQ(Frames(w, L"BF_023_thud", *c).size(), 1u);
  EXPECT_EQ(ContactDamage(*c), 2);
  EXPECT_EQ(c->y, kY0);
  EXPECT_EQ(c->x, kX0);
  EXPECT_EQ(w.SpawnsOf<BF_AmCritterPurple>().size(), 2u);
}

// Under a ceiling 39 px above its head the critter touches it while hovering and drops at once.
TEST(Critters, PurpleUnderALowCeilingDropsAtOnce) {
  std::vector<std::string> rows = kHall;
  rows[7] = "##############################";
  EnemyWorld w(rows);
  auto c = w.Place<BF_Enemy_CritterPurple>(L"BF_enemy_critterpurple", 5, 10);
  w.AddTarget(kX0 + 40, kY0);
  int hoverStart = -1, dropAt = -1;
  for (int i = 0; i < 300 && dropAt < 0; ++i) {
    w.Step();
    if (c->state == CritterHover::kHovering && hoverStart < 0) hoverStart = w.frame;
    if (c->state == CritterHover::kDropping) dropAt = w.frame;
  }
  ASSERT_GT(hoverStart, 0);
  ASSERT_GT(dropAt, 0);
  EXPECT_LT(dropAt - hoverStart, 60);
  EXPECT_LT(c->counter, 60);
  EXPECT_EQ(ContactDamage(*c), 3);
  for (int i = 0; i < 100 && c->state == CritterHover::kDropping; ++i) w.Step();
  EXPECT_EQ(c->state, CritterHover::kWatching);
  EXPECT_EQ(ContactDamage(*c), 2);
  EXPECT_EQ(c->y, kY0);
}

TEST(Critters, FlyingLeapsForwardTowardTheTarget) {
  for (float dx : {40.0f, -40.0f}) {
    SCOPED_TRACE(dx);
    EnemyWorld w(kHall);
    auto c = w.Place<BF_Enemy_CritterFlying>(L"BF_enemy_critterflying", 5, 10);
    w.AddTarget(kX0 + dx, kY0);
    w.Run(17);
    EXPECT_EQ(Frames(w, L"BF_030_critter_jump", *c), std::vector<int>{16});
    EXPECT_EQ(c->vy, -2.3984375f + 0.125f);
    EXPECT_EQ(c->vx, dx > 0 ? 0.5f : -0.5f);
    EXPECT_EQ(c->x, kX0 + (dx > 0 ? 0.5f : -0.5f));
    EXPECT_EQ(c->direction, dx > 0 ? 1 : 0);
  }
}

// The power critter hovers 100 counts, deals 12 from the end of the hover until it lands, and
// lands with the quake sound and a 30-frame camera quake.
TEST(Critters, PowerCritterDropsHardAndQuakes) {
  EnemyWorld w(kHall);
  auto c = w.Place<BF_Enemy_PowerCritter>(L"BF_enemy_powercritter", 5, 10);
  w.AddTarget(kX0 + 40, kY0);
  w.Run(17);
  EXPECT_EQ(Frames(w, L"BF_108", *c), std::vector<int>{16});
  EXPECT_EQ(c->animation, L"ls_powercritter_r");
  EXPECT_EQ(c->frame, CritterHover::kLeap);
  int i = 0;
  for (; i < 400 && c->state != CritterHover::kDropping; ++i) {
    EXPECT_EQ(ContactDamage(*c), 2);
    w.Step();
  }
  ASSERT_EQ(c->state, CritterHover::kDropping);
  EXPECT_EQ(c->counter, 101);
  EXPECT_FALSE(Frames(w, L"BF_110", *c).empty());
  EXPECT_TRUE(w.quakes.empty());
  for (i = 0; i < 200 && c->state == CritterHover::kDropping; ++i) {
    EXPECT_EQ(ContactDamage(*c), 12);
    w.Step();
  }
  EXPECT_EQ(c->state, CritterHover::kWatching);
  EXPECT_EQ(ContactDamage(*c), 2);
  ASSERT_EQ(w.quakes.size(), 1u);
  EXPECT_EQ(w.quakes[0].frames, 30);
  EXPECT_FALSE(w.quakes[0].strong);
  EXPECT_EQ(Frames(w, L"BF_026_quake", *c), std::vector<int>{w.quakes[0].frame});
  EXPECT_TRUE(Frames(w, L"BF_023_thud", *c).empty());
}

// Hopping critters: crouch inside x +- AX, leap (crouched state on the 8th update) inside
// x +- JX and y - 80 .. y + JY, all strict; leap on the 17th update at +-H.
TEST(Critters, HoppingBoxesAndLeaps) {
  struct Case {
    const wchar_t* key;
    float dx, dy;
    bool leap;
    int crouchFrame;  // the stand frame after 9 updates when no leap comes
    float h;
  } cases[] = {
      {L"BF_enemy_lavacritter", 95, 0, true, 0, 1.0f},
      {L"BF_enemy_lavacritter", 96, 0, false, 1, 1.0f},
      {L"BF_enemy_lavacritter", 144, 0, false, 0, 1.0f},
      {L"BF_enemy_lavacritter", -20, 95, true, 0, 1.0f},
      {L"BF_enemy_lavacritter", -20, 96, false, 0, 1.0f},
      {L"BF_enemy_greencritter", -47, 0, true, 0, 0.5f},
      {L"BF_enemy_greencritter", 48, 0, false, 1, 0.5f},
      {L"BF_enemy_greencritter", 111, 0, false, 1, 0.5f},
      {L"BF_enemy_greencritter", 0, 47, true, 0, 0.5f},
      {L"BF_enemy_greencritter", 0, 48, false, 1, 0.5f},
      {L"BF_enemy_greencritter", 0, -79, true, 0, 0.5f},
      {L"BF_enemy_greencritter", 0, -80, false, 0, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << win32::WideToUtf8(c.key) << " +" << c.dx << ", +" << c.dy);
    EnemyWorld w(kHall);
    auto e = w.Place(c.key, 5, 10);
    w.AddTarget(kX0 + c.dx, kY0 + c.dy);
    w.Run(8);
    const int state = c.key == std::wstring(L"BF_enemy_lavacritter")
                          ? std::static_pointer_cast<BF_Enemy_LavaCritter>(e)->state
                          : std::static_pointer_cast<BF_Enemy_GreenCritter>(e)->state;
    EXPECT_EQ(state, c.leap ? CritterHop::kCrouched : CritterHop::kWatching);
    w.Step();
    if (!c.leap) {
      EXPECT_EQ(e->frame, c.crouchFrame);
      continue;
    }
    w.Run(8);  // update 17
    EXPECT_EQ(w.SoundFrames(L"BF_030_critter_jump", e.get()), std::vector<int>{16});
    EXPECT_EQ(e->vy, -2.998046875f);
    EXPECT_EQ(e->vx, c.dx >= 0 ? c.h : -c.h);
    EXPECT_EQ(e->frame, 2);
    EXPECT_EQ(e->animation, c.dx >= 0 ? L"ls_critter_jump_r" : L"ls_critter_jump_l");
    for (int i = 0; i < 120 && !w.SoundFrames(L"BF_023_thud", e.get()).size(); ++i) w.Step();
    EXPECT_EQ(w.SoundFrames(L"BF_023_thud", e.get()).size(), 1u);
    EXPECT_EQ(e->vx, 0.0f);
    EXPECT_EQ(e->frame, 0);
  }
}

// A blue critter beside a target waits 100 frames before its first leap, unless it is hurt.
TEST(Critters, BlueCritterWarmsUpUnlessHurt) {
  {
    EnemyWorld w(kHall);
    auto c = w.Place<BF_Enemy_BlueCritter>(L"BF_enemy_bluecritter", 5, 10);
    w.AddTarget(kX0 + 16, kY0);
    for (int i = 1; i <= 100; ++i) {
      w.Step();
      ASSERT_EQ(c->state, CritterHop::kWatching) << "update " << i;
    }
    EXPECT_EQ(c->frame, 1);  // crouching at the target
    EXPECT_EQ(c->warmUp, 100);
    w.Step();
    EXPECT_EQ(c->state, CritterHop::kCrouched);
  }
  {
    EnemyWorld w(kHall);
    auto c = w.Place<BF_Enemy_BlueCritter>(L"BF_enemy_bluecritter", 5, 10);
    w.AddTarget(kX0 + 16, kY0);
    w.Run(20);
    int dealt = 0;
    EXPECT_TRUE(c->TakeDamage({}, 1, 315.0f, true, 0, 0.0f, 2.0f, dealt));
    EXPECT_EQ(c->state, CritterHop::kWatching);
    w.Step();
    EXPECT_EQ(c->state, CritterHop::kCrouched);
  }
}

// Hurt without any target: the hopping and the flying critters still leap, the purple one not.
TEST(Critters, HurtLeapWithoutTarget) {
  struct Case {
    const wchar_t* key;
    bool leaps;
  } cases[] = {{L"BF_enemy_critterpurple", false}, {L"BF_enemy_critterflying", true},
               {L"BF_enemy_powercritter", true},   {L"BF_enemy_greencritter", true},
               {L"BF_enemy_bluecritter", true},    {L"BF_enemy_lavacritter", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.key));
    EnemyWorld w(kHall);
    auto e = w.Place(c.key, 5, 10);
    w.Run(3);
    int dealt = 0;
    e->TakeDamage({}, 1, 0.0f, true, 0, 0.0f, 2.0f, dealt);
    w.Run(12);
    EXPECT_EQ(!w.SoundFrames(L"BF_030_critter_jump", e.get()).empty() ||
                  !w.SoundFrames(L"BF_108", e.get()).empty(),
              c.leaps);
  }
}

// A dying lava critter spits one lava drop: r1 then r2 are the last two draws of its death,
// vx = (r2 % 1537 - 768) / 512 and vy = (r1 % 769 - 1280) / 512.
TEST(Critters, DyingLavaCritterSpitsOneDrop) {
  for (uint32_t seed : {1u, 5u, 1234u}) {
    SCOPED_TRACE(seed);
    win32::CrtSrand(seed);
    EnemyWorld w(kHall);
    auto c = w.Place<BF_Enemy_LavaCritter>(L"BF_enemy_lavacritter", 5, 10);
    w.Run(2);
    int dealt = 0;
    EXPECT_TRUE(c->TakeDamage({}, 6, 0.0f, true, 0, 1.0f, 2.0f, dealt));
    const int after[3] = {win32::CrtRand(), win32::CrtRand(), win32::CrtRand()};
    const auto drops = w.SpawnsOf<BF_AmLava>();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].parent.lock(), c);
    EXPECT_EQ(drops[0].x, c->x);
    EXPECT_EQ(drops[0].y, c->y);
    // The three draws taken after the death locate its end in the replayed sequence; the two
    // draws before it are r1 and r2.
    win32::CrtRandom replay(seed);
    std::vector<int> draws;
    for (int i = 0; i < 3000; ++i) draws.push_back(replay.Next());
    size_t k = 2;
    while (k + 2 < draws.size() &&
           !(draws[k] == after[0] && draws[k + 1] == after[1] && draws[k + 2] == after[2])) {
      ++k;
    }
    ASSERT_LT(k + 2, draws.size());
    const int r1 = draws[k - 2], r2 = draws[k - 1];
    EXPECT_EQ(drops[0].vx, float(r2 % 1537 - 768) / 512.0f);
    EXPECT_EQ(drops[0].vy, float(r1 % 769 - 1280) / 512.0f);
    EXPECT_GE(drops[0].vx, -1.5f);
    EXPECT_LE(drops[0].vx, 1.5f);
    EXPECT_GE(drops[0].vy, -2.5f);
    EXPECT_LE(drops[0].vy, -1.0f);
  }
}
