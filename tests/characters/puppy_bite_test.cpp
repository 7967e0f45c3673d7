// The Puppy's bite: the trigger rules, the charge and leap, the cool-down that starts at the
// landing, the absorbed hits and refused catches, the bite box and the shots' shared attack and
// catch bodies; stepped by hand on the character host, and once on a small stage whose hit
// exchange meets the bite box with an enemy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entity/framework/combat_bodies.h"
#include "puppy_test_host.h"
#include "tests/enemies/enemy_world.h"

namespace {

std::vector<std::shared_ptr<BF_PuppyBiteBlade>> Blades(const PuppyTestHost& host) {
  return host.SpawnedOf<BF_PuppyBiteBlade>();
}

// Returns the damage dealt, or -1 when the hit was refused. dealt also starts at -1, so a hit that
// is taken without its amount being written cannot pass either: the tests compare with the exact
// figure, such as 20.
int Hit(BF_Puppy& p, int damage) {
  int dealt = -1;
  const bool taken = p.TakeDamage({}, damage, 90.0f, true, 0, 1.0f, 0.0f, dealt);
  return taken ? dealt : -1;
}

}  // namespace

// Follows one bite frame by frame: the charge counter is 1 after the trigger frame and 29 after
// the next 28, and the frame after that spawns the blade and sets the leap's speed. Nothing works
// out floor contacts here, so blockedBottom stays as it is until the test clears it.
TEST(PuppyBite, ChargesThirtyStepsThenLeapsWithTheBlade) {
  PuppyTestHost host;
  auto p = host.MakePuppy(100.0f, 100.0f);
  p->direction = 1;
  PuppyTestHost::Frame(*p, kPuppyAttack);  // the trigger; its own Step is the first
  EXPECT_TRUE(p->bite.IsEnabled());
  EXPECT_FALSE(p->stand.IsEnabled());
  EXPECT_EQ(p->skillInUse, &p->bite);
  EXPECT_EQ(p->bite.chargeCounter, 1);
  EXPECT_EQ(p->bite.cooldownCount, 30);
  EXPECT_EQ(p->animation, L"mc_puppy_charge_r");
  for (int step = 2; step <= 29; ++step) PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->bite.chargeCounter, 29);
  EXPECT_TRUE(Blades(host).empty());
  EXPECT_EQ(p->x, 100.0f);
  EXPECT_EQ(p->vx, 0.0f);

  // The host has no floor: gravity has moved the Puppy down a little; the leap starts there.
  const float groundY = p->y;
  PuppyTestHost::Frame(*p, 0);  // the 30th Step: the leap
  ASSERT_EQ(Blades(host).size(), 1u);
  const auto blade = Blades(host)[0];
  // The blade is made before the move of the same frame: it sits at x 100 while the Puppy has
  // already gone on to 100 + 4 = 104, and at groundY while the Puppy is 2 higher.
  EXPECT_EQ(blade->x, 100.0f);  // where the Puppy stood before this frame's move
  EXPECT_EQ(blade->y, groundY);
  EXPECT_EQ(blade->owner.lock(), p);
  EXPECT_EQ(blade->direction, 1);
  EXPECT_EQ(blade->group, kGroupEnemy);
  EXPECT_EQ(blade->hitMemoryFrames, 60);
  EXPECT_EQ(blade->collision.boxTop, 6.0f);
  EXPECT_EQ(blade->collision.boxBottom, 8.0f);
  EXPECT_TRUE(blade->sheet.empty());
  EXPECT_EQ(p->vx, 4.0f);
  EXPECT_EQ(p->vy, -2.0f);
  EXPECT_EQ(p->x, 104.0f);
  EXPECT_EQ(p->y, groundY - 2.0f);
  // The cool-down does not run while the bite does.
  EXPECT_EQ(p->bite.cooldownCount, 30);

  // The contact is cleared by hand so that the Puppy counts as airborne. With it left at 1 the
  // next update would be the landing and would free the Puppy, instead of showing the bite pose
  // with action still above 0.
  p->collision.blockedBottom = 0;
  PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->animation, L"mc_puppy_bite_r");
  EXPECT_TRUE(p->bite.IsEnabled());
  EXPECT_GT(p->action, 0);
  EXPECT_EQ(Blades(host).size(), 1u);
}

TEST(PuppyBite, LeapsLeftFacingLeft) {
  PuppyTestHost host;
  auto p = host.MakePuppy(100.0f, 100.0f);
  p->direction = 0;
  PuppyTestHost::Frame(*p, kPuppyAttack);
  EXPECT_EQ(p->animation, L"mc_puppy_charge_l");
  // Twenty-nine frames follow the trigger, so the loop ends on the 30th Step with the leap already
  // made: the speed is the mirrored -4, and one move has taken x from 100 to 96.
  for (int step = 2; step <= 30; ++step) PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->vx, -4.0f);
  EXPECT_EQ(p->x, 96.0f);
  ASSERT_EQ(Blades(host).size(), 1u);
  EXPECT_EQ(Blades(host)[0]->direction, 0);
  p->collision.blockedBottom = 0;
  PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->animation, L"mc_puppy_bite_l");
}

TEST(PuppyBite, TheLandingEndsItAndTheNextBiteComesThirtyUpdatesLater) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  p->direction = 1;
  PuppyTestHost::Frame(*p, kPuppyAttack);
  for (int step = 2; step <= 30; ++step) PuppyTestHost::Frame(*p, 0);
  p->collision.blockedBottom = 0;
  for (int i = 0; i < 5; ++i) PuppyTestHost::Frame(*p, kPuppyAttack);  // presses in the air
  // Still the full 30 after five airborne frames: time spent in the air takes nothing off the
  // wait, and neither do presses made there.
  EXPECT_EQ(p->bite.cooldownCount, 30);

  p->collision.blockedBottom = 1;
  PuppyTestHost::Frame(*p, 0);  // the landing frame frees the Puppy
  EXPECT_EQ(p->action, 0);
  // Ending takes two updates: the landing sets action to 0, and the next one switches the bite
  // off. That second update also takes the first count off the cool-down, 30 to 29.
  PuppyTestHost::Frame(*p, 0);  // the control state takes over: the bite ends
  EXPECT_FALSE(p->bite.IsEnabled());
  EXPECT_EQ(p->bite.cooldownCount, 29);
  // The attack held from here: the cool-down runs out on the 30th update after the landing (the
  // trigger test comes before the count-down), so the 31st bites.
  for (int i = 2; i <= 30; ++i) {
    // These 29 updates bring the count from 29 to 0. In the last of them the trigger still sees 1
    // and refuses, and only then does the count reach 0.
    PuppyTestHost::Frame(*p, kPuppyAttack);
    ASSERT_FALSE(p->bite.IsEnabled()) << i;
  }
  EXPECT_EQ(p->bite.cooldownCount, 0);
  PuppyTestHost::Frame(*p, kPuppyAttack);
  EXPECT_TRUE(p->bite.IsEnabled());
  EXPECT_EQ(p->bite.chargeCounter, 1);
}

namespace {

// One row per reason to refuse. Each row spoils a single condition and leaves the others as an
// accepted press needs them: on the ground, both timers 0, not blocked, cool-down 0 and a cost the
// meter can pay. A new row should keep to that, or a failure no longer tells which rule broke.
struct RefusedCase {
  const char* name;
  bool onGround;
  int action;
  int actionValue;
  bool blocked;
  int cooldown;
  int cost;
};

class PuppyBiteRefused : public ::testing::TestWithParam<RefusedCase> {};

}  // namespace

TEST_P(PuppyBiteRefused, APressDoesNothing) {
  const RefusedCase& c = GetParam();
  PuppyTestHost host;
  auto p = host.MakePuppy();
  p->collision.blockedBottom = c.onGround ? 1 : 0;
  p->action = c.action;
  p->actionValue = c.actionValue;
  p->bite.unavailable = c.blocked ? 1 : 0;
  // The row is applied after MakePuppy, so the set-up cannot overwrite it. A cost of 1 is already
  // too much, because the meter starts at 0.
  p->bite.cooldownCount = c.cooldown;
  p->bite.meterCost = c.cost;
  p->inputBits = kPuppyAttack;
  p->Update();
  EXPECT_FALSE(p->bite.IsEnabled());
  // A refused press must not claim the skill slot either; an accepted one points skillInUse at the
  // bite on the trigger frame.
  EXPECT_EQ(p->skillInUse, nullptr);
  EXPECT_TRUE(Blades(host).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PuppyBiteRefused,
    ::testing::Values(RefusedCase{"in_the_air", false, 0, 0, false, 0, 0},
                      RefusedCase{"action_timer", true, 2, 0, false, 0, 0},
                      RefusedCase{"second_timer", true, 0, 2, false, 0, 0},
                      RefusedCase{"blocked", true, 0, 0, true, 0, 0},
                      RefusedCase{"cooling_down", true, 0, 0, false, 2, 0},
                      RefusedCase{"meter_short", true, 0, 0, false, 0, 1}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(PuppyBite, NoDamageAndNoCatchFromTriggerToLanding) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  PuppyTestHost::Frame(*p, kPuppyAttack);
  EXPECT_EQ(Hit(*p, 20), -1);  // during the charge
  // FilterCatch gets the would-be catch by reference. It starts out as the Puppy, so finding null
  // afterwards shows that the running bite took it away. Once the bite is over, the same call
  // returns false and leaves the pointer alone.
  std::shared_ptr<Entity> caught = p;
  EXPECT_TRUE(p->bite.FilterCatch({}, caught));
  EXPECT_EQ(caught, nullptr);
  EXPECT_EQ(p->TryCatch({}), nullptr);
  for (int step = 2; step <= 30; ++step) PuppyTestHost::Frame(*p, 0);
  p->collision.blockedBottom = 0;
  PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(Hit(*p, 20), -1);  // during the leap
  EXPECT_EQ(p->life, 100);
  EXPECT_EQ(host.SoundCount(L"BF_puppy_hurt"), 0);
  EXPECT_TRUE(host.numbers.empty());

  p->collision.blockedBottom = 1;
  PuppyTestHost::Frame(*p, 0);
  PuppyTestHost::Frame(*p, 0);
  EXPECT_FALSE(p->bite.IsEnabled());
  caught = p;
  EXPECT_FALSE(p->bite.FilterCatch({}, caught));
  EXPECT_EQ(caught, p);
  // The same 20 now goes through, so it was the bite that refused the two earlier hits.
  EXPECT_EQ(Hit(*p, 20), 20);
}

TEST(PuppyBite, TheBladeRidesWithThePuppyAndGoesWhenItLandsOrIsGone) {
  PuppyTestHost host;
  auto p = host.MakePuppy(100.0f, 100.0f);
  // The blade is built and stepped by hand, so its own Update is what moves it. It takes over the
  // Puppy's previous position as well as the current one, 116 and 92 beside 120 and 90, which
  // keeps its step equal to the Puppy's.
  auto blade = std::make_shared<BF_PuppyBiteBlade>(p);
  blade->OnAdded(blade);
  p->collision.blockedBottom = 0;
  p->x = 120.0f;
  p->y = 90.0f;
  p->prevX = 116.0f;
  p->prevY = 92.0f;
  blade->Update();
  EXPECT_TRUE(blade->alive);
  EXPECT_EQ(blade->x, 120.0f);
  EXPECT_EQ(blade->y, 90.0f);
  EXPECT_EQ(blade->prevX, 116.0f);
  EXPECT_EQ(blade->prevY, 92.0f);
  p->collision.blockedBottom = 1;
  blade->Update();
  EXPECT_FALSE(blade->alive);

  auto lost = std::make_shared<BF_PuppyBiteBlade>(p);
  // The contact goes back to 0 first: a grounded Puppy would end the blade as well, and the check
  // would then not show that the owner's alive flag is enough.
  p->collision.blockedBottom = 0;
  p->alive = 0;
  lost->Update();
  EXPECT_FALSE(lost->alive);

  // Without an owner there is nothing to ride on: the first Update ends the blade, and a catch has
  // to give null.
  auto orphan = std::make_shared<BF_PuppyBiteBlade>(nullptr);
  orphan->Update();
  EXPECT_FALSE(orphan->alive);
  EXPECT_EQ(orphan->TryCatch({}), nullptr);
}

TEST(PuppyBite, ACatcherOfTheBladeGetsThePuppy) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  auto blade = std::make_shared<BF_PuppyBiteBlade>(p);
  EXPECT_EQ(blade->TryCatch({}), p);
}

// ---- the shots' shared attack body ------------------------------------------------------------

namespace {

// A victim with direction 0 is sent off at 315 degrees, one with a nonzero direction at 225. The
// row with 7 is there to show that the choice is between zero and nonzero, not between 0 and 1.
struct AttackCase {
  const char* name;
  int damage;
  int victimFacing;  // -1: no victim
  float angle;       // expected; the preset 99 stays without a victim
};

class ShotAttack : public ::testing::TestWithParam<AttackCase> {};

}  // namespace

TEST_P(ShotAttack, KnocksUpAndAwayFromTheVictimsFacing) {
  const AttackCase& c = GetParam();
  std::shared_ptr<Entity> victim;
  if (c.victimFacing >= 0) {
    victim = std::make_shared<Entity>(kGroupPlayer);
    victim->direction = c.victimFacing;
  }
  // The out values begin with figures the call should not produce, so each check also shows that
  // the call wrote them. The angle is the exception: without a victim its 99 must come through
  // untouched, while the other five are still filled in.
  int damage = -1, kind = -1;
  float angle = 99.0f, speed = -1.0f, second = -1.0f;
  bool flag = false;
  ContactAttack(c.damage, victim, damage, angle, flag, kind, speed, second);
  EXPECT_EQ(damage, c.damage);
  EXPECT_EQ(angle, c.angle);
  EXPECT_TRUE(flag);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(speed, 1.0f);
  EXPECT_EQ(second, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShotAttack,
                         ::testing::Values(AttackCase{"faces_right", 10, 1, 225.0f},
                                           AttackCase{"faces_left", 3, 0, 315.0f},
                                           AttackCase{"faces_right_other_value", 5, 7, 225.0f},
                                           AttackCase{"victim_gone", 10, -1, 99.0f}),
                         [](const ::testing::TestParamInfo<AttackCase>& info) {
                           return info.param.name;
                         });

TEST(PuppyBite, TheBladeAttacksWithTheShotBodyOfDamageTen) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  auto blade = std::make_shared<BF_PuppyBiteBlade>(p);
  auto victim = std::make_shared<Entity>(kGroupEnemy);
  victim->direction = 0;
  int damage = 0, kind = -1;
  float angle = 0.0f, speed = 0.0f, second = 0.0f;
  bool flag = false;
  blade->GetAttack(victim, damage, angle, flag, kind, speed, second);
  EXPECT_EQ(damage, 10);
  EXPECT_EQ(angle, 315.0f);
  EXPECT_TRUE(flag);
  EXPECT_EQ(speed, 1.0f);
  EXPECT_EQ(second, 2.0f);
}

// ---- on a stage -------------------------------------------------------------------------------

namespace {

// The Puppy stepped as a player is (tile links, update, quadtree), then the stage's frame.
void StageFrame(EnemyWorld& world, BF_Puppy& p) {
  // The Puppy leaves the quadtree before it moves and goes back in afterwards, so that the tree
  // holds it at its new place when world.Step runs. The tile links are renewed ahead of Update, so
  // that it meets the tiles around its current position.
  world.res.GetEntityLayer(world.layer);
  EntityRes::RemoveEntityFromQuadtree(p);
  world.res.AttachTileLinks(p, world.layer, world.links);
  p.Update();
  world.res.InsertEntityIntoQuadtree(p);
  world.Step();
}

}  // namespace

TEST(PuppyBite, AnEnemyOverlappedForSeveralFramesIsBittenOnce) {
  EnemyWorld world({"....................",
                    "....................",
                    "....................",
                    "....................",
                    "....................",
                    "....................",
                    "####################",
                    "####################"});
  auto p = std::static_pointer_cast<BF_Puppy>(BF_Puppy::Create());
  p->services = &world.table;
  p->x = p->prevX = 56.0f;
  // Row 6, counted from 0, begins at 6 * 16 = 96. The Puppy starts 2 above its resting height and
  // has ten frames to settle, because a bite is refused without ground contact.
  p->y = p->prevY = 86.0f;
  world.res.AttachTileLinks(*p, world.layer, world.links);
  p->OnAdded(p);
  p->direction = 1;
  for (int i = 0; i < 10; ++i) StageFrame(world, *p);
  ASSERT_TRUE(p->collision.blockedBottom);
  ASSERT_EQ(p->y, 88.0f);  // the floor's top is 96, the box reaches 8 below

  // The dummy stands 96 - 56 = 40 to the right, so the leap has to carry the blade to it. It has
  // the same group value as the blade and is bitten all the same, while the Puppy keeps its full
  // life.
  auto dummy = world.AddTarget(96.0f, 88.0f);
  dummy->group = kGroupEnemy;
  p->inputBits = kPuppyAttack;
  StageFrame(world, *p);
  p->inputBits = 0;
  ASSERT_TRUE(p->bite.IsEnabled());
  int overlapping = 0;
  // The bound of 60 leaves room for the 30-frame charge and the leap, and turns a bite that never
  // ends into a failed check instead of an endless loop.
  for (int i = 0; i < 60 && p->bite.IsEnabled(); ++i) {
    StageFrame(world, *p);
    for (const auto& s : world.SpawnsOf<BF_PuppyBiteBlade>()) {
      const Entity& b = *s.child;
      if (b.alive && std::fabs(b.x - dummy->x) < 11.0f && std::fabs(b.y - dummy->y) < 14.0f) {
        ++overlapping;
      }
    }
  }
  EXPECT_FALSE(p->bite.IsEnabled());
  // With a single frame of overlap, one hit would prove nothing. With two or more, one recorded
  // hit shows that the blade's hit memory of 60 frames holds back the repeats.
  EXPECT_GE(overlapping, 2);
  ASSERT_EQ(dummy->hits.size(), 1u);
  EXPECT_EQ(dummy->hits[0].damage, 10);
  EXPECT_EQ(dummy->hits[0].angle, 225.0f);  // the dummy faces right
  EXPECT_EQ(world.SpawnsOf<BF_PuppyBiteBlade>().size(), 1u);
  EXPECT_EQ(p->life, 100);
}
