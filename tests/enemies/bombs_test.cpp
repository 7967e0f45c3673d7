// The counter and tracking bombs in the hall stage (floor top y 176).
#include "entity/enemies/bombs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "entity/framework/effects/one_shot_effects.h"
#include "entity/framework/effects/pickups.h"
#include "entity/framework/effects/small_effects.h"
#include "platform/win32/crt_rand.h"
#include "tests/enemies/walkers_fixture.h"

using namespace walkers;

namespace {

// Pick-ups dropped so far: crystals or a heart.
size_t BombPickups(const EnemyWorld& w) {
  return w.SpawnsOf<BF_Exp>().size() + w.SpawnsOf<BF_Heart>().size();
}

// A hall 60 cells wide, so that a blast never reaches a wall.
std::vector<std::string> WideHall() {
  std::vector<std::string> rows(12, "#" + std::string(58, '.') + "#");
  rows.front() = rows.back() = std::string(60, '#');
  return rows;
}

// Steps until the bomb watches (state 2); false when it never does.
template <class Bomb>
bool RunUntilWatching(EnemyWorld& w, Bomb& bomb) {
  for (int i = 0; i < 60; ++i) {
    if (bomb.state == BombState::kWatching) return true;
    w.Step();
  }
  return bomb.state == BombState::kWatching;
}

// A shot of another entity: its owner decides the tracking bomb's target.
class TestShot : public Entity {
 public:
  TestShot() : Entity(kGroupPlayer) {}
};

}  // namespace

// A target within 80 px in x and in y (80 included) wakes a watching counter bomb.
TEST(CounterBomb, WakesForATargetWithinEightyPixels) {
  struct Case {
    float dx, dy;
    bool wakes;
  } cases[] = {{80.0f, 0, true},     {80.5f, 0, false},  {-80.0f, 80.0f, true},
               {0, -80.5f, false},   {-80.5f, 0, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EnemyWorld w(WideHall());
    auto bomb = w.Place<BF_Enemy_CounterBomb>(L"BF_enemy_counterbomb", 30, 5);
    auto t = w.AddTarget(2000.0f, 2000.0f);
    ASSERT_TRUE(RunUntilWatching(w, *bomb));
    w.Step();
    ASSERT_EQ(bomb->state, BombState::kWatching);
    t->x = bomb->x + c.dx;
    t->y = bomb->y + c.dy;
    w.Step();
    EXPECT_EQ(bomb->state, c.wakes ? int(BombState::kCounting) : int(BombState::kWatching));
    EXPECT_EQ(bomb->stateTimer, 0);
  }
}

// A tracking bomb placed facing right wakes on the nearest entity at any distance; facing left
// it waits for one within 80 px.
TEST(TrackingBomb, PlacedFacingRightWakesAtAnyDistance) {
  for (bool lr : {true, false}) {
    SCOPED_TRACE(lr);
    EnemyWorld w(WideHall());
    auto bomb = w.Place<BF_Enemy_TrackingBomb>(L"BF_enemy_trackingbomb", 5, 5, lr);
    auto t = w.AddTarget(900.0f, 40.0f);
    ASSERT_TRUE(RunUntilWatching(w, *bomb));
    w.Step();
    EXPECT_EQ(bomb->state, lr ? int(BombState::kCounting) : int(BombState::kWatching));
    EXPECT_EQ(bomb->target.lock(), lr ? t : nullptr);
  }
}

// Counting: the digits 5 .. 1 at timer 0, 60, 120, 180, 240, each kept at (x + 16, y + 4); the
// blast at timer 300, in the 301st frame of counting: box 128 / 100, armed, damage 30 to what
// overlaps it in that frame, a 20-frame quake, 100 puffs, nothing drawn. The next frame throws
// five small bombs (counting, hits refused) and removes the bomb.
TEST(CounterBomb, CountsDownExplodesAndThrowsFiveSmallBombs) {
  win32::CrtSrand(4);
  EnemyWorld w(WideHall());
  auto bomb = w.Place<BF_Enemy_CounterBomb>(L"BF_enemy_counterbomb", 30, 5);
  auto near = w.AddTarget(2000.0f, 2000.0f);
  auto far = w.AddTarget(3000.0f, 3000.0f);
  ASSERT_TRUE(RunUntilWatching(w, *bomb));
  near->x = bomb->x + 10.0f;
  near->y = bomb->y;
  w.Step();
  ASSERT_EQ(bomb->state, BombState::kCounting);
  // Out of reach of the contact until the blast: inside the blast box (128 + 6), and beyond it.
  near->x = bomb->x + 127.0f;
  far->x = bomb->x - 135.0f;
  far->y = bomb->y;
  const int start = w.frame;  // the first frame of counting
  std::vector<int> digitFrames, digits;
  for (int i = 0; i < 300; ++i) {
    w.Step();
    if (!w.SpawnsOf<BF_PeCountdown>().empty() &&
        int(w.SpawnsOf<BF_PeCountdown>().size()) > int(digitFrames.size())) {
      const auto s = w.SpawnsOf<BF_PeCountdown>().back();  // a copy: the list is a temporary
      digitFrames.push_back(s.frame - start);
      digits.push_back(s.child->frame);
    }
    if (const std::shared_ptr<Entity> d = bomb->countdown.lock()) {
      EXPECT_EQ(d->x, bomb->x + 16.0f) << i;
      EXPECT_EQ(d->y, bomb->y + 4.0f) << i;
    }
    ASSERT_FALSE(bomb->exploded) << i;
  }
  EXPECT_EQ(digitFrames, (std::vector<int>{0, 60, 120, 180, 240}));
  EXPECT_EQ(digits, (std::vector<int>{5, 4, 3, 2, 1}));
  EXPECT_TRUE(near->hits.empty());

  const size_t puffs = w.SpawnsOf<BF_PeSmoke>().size();
  w.Step();  // timer 300
  EXPECT_TRUE(bomb->exploded);
  EXPECT_TRUE(bomb->alive);
  EXPECT_EQ(bomb->collision.boxLeft, 128.0f);
  EXPECT_EQ(bomb->collision.boxRight, 128.0f);
  EXPECT_EQ(bomb->collision.boxTop, 100.0f);
  EXPECT_EQ(bomb->collision.boxBottom, 100.0f);
  EXPECT_EQ(bomb->sheet, L"");
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), puffs + 100);
  ASSERT_EQ(w.quakes.size(), 1u);
  EXPECT_EQ(w.quakes[0].frames, 20);
  EXPECT_FALSE(w.quakes[0].strong);
  EXPECT_EQ(w.SoundFrames(L"BF_035_explosion1").size(), 1u);
  ASSERT_EQ(near->hits.size(), 1u);
  EXPECT_EQ(near->hits[0].damage, 30);
  EXPECT_TRUE(far->hits.empty());
  EXPECT_TRUE(w.SpawnsOf<BF_Enemy_CounterBombSmall>().empty());

  w.Step();
  EXPECT_FALSE(bomb->alive);
  const auto smalls = w.SpawnsOf<BF_Enemy_CounterBombSmall>();
  ASSERT_EQ(smalls.size(), 5u);
  for (const auto& s : smalls) {
    auto* small = static_cast<BF_Enemy_CounterBombSmall*>(s.child.get());
    EXPECT_EQ(small->state, BombState::kCounting);
    EXPECT_EQ(s.x, bomb->x);
    EXPECT_GE(s.vx, -4.0f);
    EXPECT_LE(s.vx, 4.0f);
    EXPECT_GE(s.vy, 0.0f);
    EXPECT_LE(s.vy, 4.0f);
    EXPECT_FALSE(Hit(*small, 5));
  }
  EXPECT_TRUE(BombPickups(w) == 0);  // an explosion gives no pick-ups
}

// A thrown small bomb refuses hits until its 30th update. Thrown outside a frame (by the killing
// hit), it joins the layer at the end of the next frame and first updates in the one after.
TEST(CounterBomb, ThrownSmallBombRefusesHitsForThirtyFrames) {
  EnemyWorld w(WideHall());
  auto bomb = w.Place<BF_Enemy_CounterBomb>(L"BF_enemy_counterbomb", 30, 5);
  w.Step();
  ASSERT_TRUE(Hit(*bomb, 127));  // destroyed: the small bombs at once
  EXPECT_FALSE(bomb->alive);
  const auto smalls = w.SpawnsOf<BF_Enemy_CounterBombSmall>();
  ASSERT_EQ(smalls.size(), 5u);
  EXPECT_EQ(w.SoundFrames(L"BF_072_big_crash").size(), 1u);
  EXPECT_FALSE(BombPickups(w) == 0);
  Entity& small = *smalls[0].child;
  int firstAccepted = -1;
  for (int i = 1; i <= 40 && firstAccepted < 0; ++i) {
    w.Step();
    if (Hit(small, 1)) firstAccepted = i;
  }
  EXPECT_EQ(firstAccepted, 1 + 30);
}

// A hit on a tracking bomb makes the owner of the shot its target, even with another entity
// nearer; a hit of 0 is refused and captures nothing.
TEST(TrackingBomb, AShotMakesItsShooterTheTarget) {
  EnemyWorld w(WideHall());
  auto bomb = w.Place<BF_Enemy_TrackingBomb>(L"BF_enemy_trackingbomb", 30, 5);
  auto nearer = w.AddTarget(bomb->x + 20.0f, bomb->y);
  auto shooter = w.AddTarget(bomb->x - 300.0f, bomb->y);
  auto shot = std::make_shared<TestShot>();
  shot->owner = shooter;
  int dealt = -1;
  EXPECT_FALSE(bomb->TakeDamage(shot, 0, 0.0f, true, 0, 0.0f, 0.0f, dealt));
  EXPECT_EQ(bomb->target.lock(), nullptr);
  EXPECT_TRUE(bomb->TakeDamage(shot, 2, 0.0f, true, 0, 1.0f, 0.0f, dealt));
  EXPECT_EQ(bomb->target.lock(), shooter);
  EXPECT_EQ(bomb->life, 125);
  EXPECT_EQ(bomb->vx, 0.0f);  // no knock-back
  ASSERT_TRUE(RunUntilWatching(w, *bomb));
  w.Step();  // woken (the nearer target is within 80), the target kept
  EXPECT_EQ(bomb->state, BombState::kCounting);
  EXPECT_EQ(bomb->target.lock(), shooter);
  EXPECT_NEAR(bomb->vx, -1.0f, 0.01f);  // homing on the shooter, 300 px to the left
  EXPECT_NEAR(bomb->vy, 0.0f, 0.01f);
  (void)nearer;
}

// The small blast: box 64 / 50, contact damage 20, an emptied hit memory, no quake, no pick-ups;
// removed the next frame.
TEST(CounterBomb, SmallBlast) {
  EnemyWorld w(WideHall());
  auto small = w.Place<BF_Enemy_CounterBombSmall>(L"BF_enemy_counterbomb_small", 30, 10);
  small->SetAction(BombState::kCounting, 0);
  small->hitMemory[small.get()] = 50;
  w.Run(300);
  EXPECT_FALSE(small->exploded);
  EXPECT_EQ(Attack(*small).damage, 5);
  w.Step();
  EXPECT_TRUE(small->exploded);
  EXPECT_EQ(Attack(*small).damage, 20);
  EXPECT_TRUE(small->hitMemory.empty());
  EXPECT_EQ(small->collision.boxLeft, 64.0f);
  EXPECT_EQ(small->collision.boxTop, 50.0f);
  EXPECT_EQ(small->attackArmed, 1);
  EXPECT_TRUE(w.quakes.empty());
  EXPECT_EQ(w.SpawnsOf<BF_PeSmoke>().size(), 25u);
  EXPECT_EQ(w.SpawnsOf<BF_PeCountdown>().size(), 5u);
  w.Step();
  EXPECT_FALSE(small->alive);
  EXPECT_TRUE(BombPickups(w) == 0);
}
