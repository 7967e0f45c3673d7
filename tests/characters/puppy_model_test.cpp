// The Puppy stepped by hand on the character host: the set-up after OnAdded, hits (it never
// dies), what it collects, the scripted actions and command words, the bark, the follow chain of
// AI-driven puppies and the wagging while standing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "entity/framework/effects/small_effects.h"
#include "puppy_test_host.h"

namespace {

// Makes a bare entity whose type is just the text in load.name. The Puppy treats such entities by
// that text: BF_heart is collected, BF_exp is left lying, and null is passed over when it looks
// for someone to follow.
std::shared_ptr<Entity> Plain(const wchar_t* type, float x = 0.0f, float y = 0.0f) {
  auto e = std::make_shared<Entity>(kGroupObject);
  e->load.name = type;
  e->x = x;
  e->y = y;
  return e;
}

// Gives the damage dealt, or -1 for a refused hit, so that a refusal cannot be mistaken for a hit
// of 0. Angle and knock-back default to 0 for the tests that look only at life, refusals and
// poses.
int PuppyModelHit(BF_Puppy& p, int damage, float angle = 0.0f, float knockback = 0.0f) {
  int dealt = -1;
  const bool taken = p.TakeDamage({}, damage, angle, true, 0, knockback, 0.0f, dealt);
  return taken ? dealt : -1;
}

}  // namespace

TEST(PuppyModel, AddedWithItsStatesBiteAndKey) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  EXPECT_EQ(p->group, kGroupPlayer);
  EXPECT_EQ(p->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(p->life, 100);
  EXPECT_EQ(p->maxLife, 100);
  EXPECT_EQ(p->meter, 0);
  EXPECT_EQ(p->maxMeter, 5);
  EXPECT_EQ(p->throwItems, 0);
  EXPECT_EQ(p->throwItemsMax, 0);
  EXPECT_EQ(p->throwItemType, 1);
  EXPECT_EQ(p->uiName, L"tolvane");
  EXPECT_EQ(p->saveSection, L"BF_mychar_puppy");
  EXPECT_EQ(p->aiTypeKey, L"BF_puppy_ai");
  EXPECT_EQ(p->collision.boxLeft, 5.0f);
  EXPECT_EQ(p->collision.boxTop, 6.0f);
  EXPECT_EQ(p->collision.boxRight, 5.0f);
  EXPECT_EQ(p->collision.boxBottom, 8.0f);
  EXPECT_TRUE(p->collision.collidesWithTiles);
  EXPECT_TRUE(p->collision.blockedBySolids);
  // Addresses are compared, so this pins both the order of the list and that it refers to the
  // Puppy's own members. A state added to the model has to be entered here at its place, and the
  // 12 raised in the three checks below.
  const EntityState* expected[] = {&p->flash, &p->invincible, &p->gravity, &p->water,
                                   &p->control, &p->resist, &p->jump, &p->stand,
                                   &p->move, &p->air, &p->hurt, &p->bite};
  // Asserted before the loop, which indexes states without a bounds check.
  ASSERT_EQ(p->states.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(p->states[i], expected[i]) << i;
  ASSERT_EQ(p->skills.size(), 1u);
  EXPECT_EQ(p->skills[0], &p->bite);
  EXPECT_EQ(p->bite.keyBit, kPuppyAttack);
  EXPECT_EQ(p->bite.barSlot, -1);
  EXPECT_FALSE(p->bite.unavailable);
  EXPECT_EQ(p->bite.cooldownTotal, 30);
  EXPECT_EQ(p->bite.meterCost, 0);
  EXPECT_EQ(p->bite.icon, 0);
  EXPECT_EQ(*p->bite.GetName(), L"Bite");
  EXPECT_EQ(*p->bite.GetSkillId(), L"");
  EXPECT_EQ(p->jump.speed, 2.5f);
  EXPECT_EQ(p->stand.sitDelay, 300);
  EXPECT_TRUE(p->stand.IsEnabled());
  EXPECT_FALSE(p->move.IsEnabled());
  EXPECT_FALSE(p->bite.IsEnabled());
  // Added twice (a second layer entry): the lists stay as they are.
  p->OnAdded(p);
  EXPECT_EQ(p->states.size(), 12u);

  std::wstring sheet, animation;
  // Starts at -1 so that the 0 expected below can only come from the call.
  int frame = -1;
  std::set<int> layers;
  p->GetSaveSlotPicture(sheet, animation, frame, layers);
  EXPECT_EQ(sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(animation, L"mc_puppy_sit_r");
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(layers, p->hiddenLayers);
}

TEST(PuppyModel, AHitHurtsWithSoundNumberAndKnockback) {
  PuppyTestHost host;
  auto p = host.MakePuppy(100.0f, 100.0f);
  // Knock-back 2 along 180 degrees: vx = -2, vy = sin(pi) * 2 - 1 = -1 (to float precision).
  EXPECT_EQ(PuppyModelHit(*p, 7, 180.0f, 2.0f), 7);
  EXPECT_EQ(p->life, 93);
  EXPECT_EQ(host.SoundCount(L"BF_puppy_hurt"), 1);
  EXPECT_FLOAT_EQ(p->vx, -2.0f);
  EXPECT_NEAR(p->vy, -1.0f, 1e-5f);
  EXPECT_EQ(p->flash.counter, 5);
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.numbers[0].amount, 7);
  // The number appears 16 above the Puppy: 100 - 16 = 84.
  EXPECT_EQ(host.numbers[0].y, 84.0f);
  EXPECT_EQ(host.numbers[0].kind, 1);
  EXPECT_TRUE(p->hurt.IsEnabled());
  // A hit it survives leaves scriptAction at 0, so the player keeps control; a fatal one sets 4.
  EXPECT_EQ(p->scriptAction, 0);
  // Hits do not touch the meter.
  EXPECT_EQ(p->meter, 0);
}

TEST(PuppyModel, AFatalHitLeavesItLyingAndRefusingUntilAHeart) {
  PuppyTestHost host;
  auto p = host.MakePuppy(100.0f, 100.0f);
  // Ten damage against 6 life stops at 0 and not at -4, while the dealt amount and the number
  // shown stay the full 10.
  p->life = 6;
  p->direction = 1;
  EXPECT_EQ(PuppyModelHit(*p, 10), 10);
  EXPECT_EQ(p->life, 0);
  EXPECT_EQ(host.SoundCount(L"BF_puppy_hurt"), 1);
  // This and the checks down to the music pause rule out a death: no Quote death sound, no event,
  // no pause, and the Puppy stays alive and visible. What it gets instead is the smoke, the hurt
  // state and the lying pose of action 4.
  EXPECT_EQ(host.SoundCount(L"BF_017_quote_die"), 0);
  EXPECT_EQ(host.SpawnedOf<BF_PeSmoke>().size(), 8u);
  ASSERT_EQ(host.numbers.size(), 1u);
  EXPECT_EQ(host.numbers[0].amount, 10);
  EXPECT_TRUE(p->hurt.IsEnabled());
  EXPECT_EQ(p->scriptAction, 4);
  EXPECT_EQ(p->animation, L"mc_puppy_lie_r");
  EXPECT_FALSE(p->hidden);
  EXPECT_TRUE(p->alive);
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(host.musicPauses, 0);

  // Lying: refused, nothing changes.
  EXPECT_EQ(PuppyModelHit(*p, 10), -1);
  EXPECT_EQ(host.SoundCount(L"BF_puppy_hurt"), 1);
  EXPECT_EQ(host.numbers.size(), 1u);
  // Right is held for five frames and changes neither pose nor place: the keys do not move the
  // Puppy while it lies in action 4.
  for (int i = 0; i < 5; ++i) PuppyTestHost::Frame(*p, kPuppyRight);
  EXPECT_EQ(p->scriptAction, 4);
  EXPECT_EQ(p->animation, L"mc_puppy_lie_r");
  EXPECT_EQ(p->x, 100.0f);

  // A heart raises it; "normal" gives it back to the player.
  auto heart = Plain(L"BF_heart");
  heart->life = 3;
  p->OnCollect(heart);
  EXPECT_EQ(p->life, 3);
  EXPECT_FALSE(heart->alive);
  EXPECT_EQ(host.SoundCount(L"BF_020_health_refill"), 1);
  // The hit is taken before the "normal" command is given, so the heart alone ends the refusing;
  // the command is needed only to set scriptAction back to 0.
  EXPECT_EQ(PuppyModelHit(*p, 1), 1);
  p->Command(L"normal", 1);
  EXPECT_EQ(p->scriptAction, 0);
}

TEST(PuppyModel, RefusesHitsWhileEventsAreQueuedEvenWhenAiDriven) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  // Being AI-driven must make no difference: the same hit of 5 is refused while the host reports
  // queued events and taken as soon as it does not.
  p->aiEnabled = 1;
  host.eventsQueued = true;
  EXPECT_EQ(PuppyModelHit(*p, 5), -1);
  host.eventsQueued = false;
  EXPECT_EQ(PuppyModelHit(*p, 5), 5);
  // Damage 0 is refused.
  p->invincible.counter = 0;
  EXPECT_EQ(PuppyModelHit(*p, 0), -1);
}

TEST(PuppyModel, CollectsHeartsUpToItsMaximumAndLeavesEverythingElse) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  // 98 + 5 is held at the maximum of 100, and the heart is used up although 3 of its 5 points are
  // lost.
  p->life = 98;
  auto heart = Plain(L"BF_heart");
  heart->life = 5;
  p->OnCollect(heart);
  EXPECT_EQ(p->life, 100);
  EXPECT_FALSE(heart->alive);

  auto crystal = Plain(L"BF_exp");
  crystal->exp = 3;
  p->OnCollect(crystal);
  EXPECT_TRUE(crystal->alive);
  EXPECT_EQ(p->meter, 0);
  EXPECT_EQ(host.SoundCount(L"BF_014_get_xp"), 0);

  auto gone = Plain(L"BF_heart");
  gone->life = 5;
  // A heart that is already dead gives nothing. Life is lowered to 50 so that a refill would show,
  // and the one refill sound counted below belongs to the first heart.
  gone->alive = 0;
  p->life = 50;
  p->OnCollect(gone);
  EXPECT_EQ(p->life, 50);
  EXPECT_EQ(host.SoundCount(L"BF_020_health_refill"), 1);
}

// ---- scripted actions -------------------------------------------------------------------------

namespace {

struct ScriptCase {
  const char* name;
  const wchar_t* word;
  int value;
  bool onGround;
  int scriptAction;
  const wchar_t* animation;  // null: left as it was
  float vx;
  bool skipMove;
  bool resetsLayers;
};

class PuppyScript : public ::testing::TestWithParam<ScriptCase> {};

}  // namespace

TEST_P(PuppyScript, CommandWordsSetTheirAction) {
  const ScriptCase& c = GetParam();
  PuppyTestHost host;
  auto p = host.MakePuppy();
  p->collision.blockedBottom = c.onGround ? 1 : 0;
  // These starting values differ from what a reset writes, so an untouched field can be told from
  // a reset one: hidden layers {1} against {0}, and a sit countdown of 12 against the full delay
  // of 300.
  p->animation = L"before";
  p->vx = 0.5f;
  p->hiddenLayers = {1};
  p->stand.sitCountdown = 12;
  p->scriptSpeed = 1.5f;
  p->Command(c.word, c.value);
  EXPECT_EQ(p->scriptAction, c.scriptAction);
  EXPECT_EQ(p->direction, c.value != 0 ? 1 : 0);
  EXPECT_EQ(p->animation, c.animation != nullptr ? c.animation : L"before");
  EXPECT_EQ(p->vx, c.vx);
  // Set by the two walk rows alone: the walk's first update skips its move, so the speed written
  // here takes effect one update later.
  EXPECT_EQ(p->skipMoveOnce != 0, c.skipMove);
  if (c.resetsLayers) {
    EXPECT_EQ(p->hiddenLayers, std::set<int>{0});
    EXPECT_EQ(p->stand.sitCountdown, 300);
  } else {
    EXPECT_EQ(p->hiddenLayers, std::set<int>{1});
    EXPECT_EQ(p->stand.sitCountdown, 12);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, PuppyScript,
    ::testing::Values(
        ScriptCase{"normal", L"normal", 1, true, 0, nullptr, 0.0f, false, false},
        ScriptCase{"walk_right", L"walk", 1, true, 1, L"mc_puppy_move_r", 1.5f, true, true},
        ScriptCase{"walk_left", L"walk", 0, true, 1, L"mc_puppy_move_l", -1.5f, true, true},
        ScriptCase{"stand", L"stand", 0, true, 2, L"mc_puppy_stand_l", 0.0f, false, true},
        ScriptCase{"bark", L"stand_bark", 0, true, 2, L"mc_puppy_stand_barking_l", 0.5f, false,
                   true},
        ScriptCase{"lie_ground", L"lie", 1, true, 4, L"mc_puppy_lie_r", 0.5f, false, true},
        ScriptCase{"lie_air", L"lie", 0, false, 4, L"mc_puppy_hurt_l", 0.5f, false, true},
        ScriptCase{"other_word", L"sit", 1, true, 0, nullptr, 0.5f, false, false}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.name; });

TEST(PuppyModel, ABarkShowsForEightUpdatesThenTheStandInActionTwo) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  p->Command(L"stand_bark", 1);
  EXPECT_EQ(host.SoundCount(L"BF_105_puppy_bark"), 1);
  EXPECT_EQ(p->animation, L"mc_puppy_stand_barking_r");
  // The bark pose has to last through seven updates and give way on the eighth. Checking each one
  // catches a pose that ends early as well as one that stays too long.
  for (int i = 1; i <= 7; ++i) {
    PuppyTestHost::Frame(*p, 0);
    EXPECT_EQ(p->animation, L"mc_puppy_stand_barking_r") << i;
  }
  PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->animation, L"mc_puppy_stand_r");
  EXPECT_EQ(p->scriptAction, 2);
  // Action 2 outlasts the bark: right is held for three more frames, and the Puppy keeps standing
  // at x 100.
  for (int i = 0; i < 3; ++i) PuppyTestHost::Frame(*p, kPuppyRight);
  EXPECT_EQ(p->animation, L"mc_puppy_stand_r");
  EXPECT_EQ(p->scriptAction, 2);
  EXPECT_EQ(p->x, 100.0f);
}

TEST(PuppyModel, AScriptedWalkMovesByTheScriptSpeedFromTheNextUpdate) {
  PuppyTestHost host;
  auto p = host.MakePuppy(100.0f, 100.0f);
  p->scriptSpeed = 2.0f;
  p->Command(L"walk", 1);
  PuppyTestHost::Frame(*p, 0);  // the move step skipped once
  EXPECT_EQ(p->x, 100.0f);
  PuppyTestHost::Frame(*p, 0);
  PuppyTestHost::Frame(*p, 0);
  // Three updates but two moves: 100 + 2 * 2.0 = 104.
  EXPECT_EQ(p->x, 104.0f);
  EXPECT_EQ(p->animation, L"mc_puppy_move_r");
}

TEST(PuppyModel, GroupZeroRunsTheStandScript) {
  PuppyTestHost host;
  auto p = host.MakePuppy();
  // The group is changed after MakePuppy, which leaves the Puppy in the player group. The speed of
  // 1 must be cleared before the move, or x would end at 101; the held right key has no effect
  // either.
  p->group = kGroupObject;
  p->vx = 1.0f;
  PuppyTestHost::Frame(*p, kPuppyRight);
  EXPECT_EQ(p->vx, 0.0f);
  EXPECT_EQ(p->x, 100.0f);
}

// ---- the follow chain -------------------------------------------------------------------------

namespace {

// The global table in insertion order: a plain leader "L", the puppies "A" and "B", and further
// plain entities. `aFollows`/`bFollows` name what each puppy follows at the start ("" nothing).
struct FollowCase {
  const char* name;
  bool aAi;
  bool bAi;
  const char* aFollows;
  const char* bFollows;
  bool leaderHidden;
  bool leaderNull;
  const char* aExpected;  // what A follows after A's first update
};

class PuppyFollow : public ::testing::TestWithParam<FollowCase> {};

}  // namespace

TEST_P(PuppyFollow, TheFirstUpdateRepairsTheChain) {
  const FollowCase& c = GetParam();
  PuppyTestHost host;
  auto leader = Plain(c.leaderNull ? L"null" : L"BF_npc", 300.0f, 100.0f);
  leader->hidden = c.leaderHidden ? 1 : 0;
  auto a = host.MakePuppy(100.0f, 100.0f);
  auto b = host.MakePuppy(200.0f, 100.0f);
  auto extra = Plain(L"BF_npc", 400.0f, 100.0f);
  // The order of these four insertions matters, because the pick takes the first free entity. In
  // nothing_followed both L and B are free, and A gets L only because L was entered before B.
  host.globals[L"L"] = leader;
  host.globals[L"A"] = a;
  host.globals[L"B"] = b;
  host.globals[L"X"] = extra;
  // Looked up with operator[], which adds a null entry for an unknown name: a misspelt name in a
  // row gives a null pointer and no error, so the names have to be one of these four.
  std::map<std::string, std::shared_ptr<Entity>> byName = {
      {"L", leader}, {"A", a}, {"B", b}, {"X", extra}};
  a->aiEnabled = c.aAi ? 1 : 0;
  b->aiEnabled = c.bAi ? 1 : 0;
  if (*c.aFollows) a->owner = byName[c.aFollows];
  if (*c.bFollows) b->owner = byName[c.bFollows];
  // Only A is stepped. B keeps what the row gave it to follow, so the result shows A's choice
  // alone.
  PuppyTestHost::Frame(*a, 0);
  const std::shared_ptr<Entity> followed = a->owner.lock();
  if (*c.aExpected) {
    EXPECT_EQ(followed, byName[c.aExpected]);
  } else {
    EXPECT_EQ(followed, nullptr);
  }
}

// Hand-worked from the table order L, A, B, X:
// - shared leader: B (AI) follows L as A does, so A picks: L is followed by B, A is itself, B is
//   followed by nobody: A follows B.
// - mutual pair: A and B follow each other: A picks L, which nobody AI-driven follows.
// - nothing followed: A picks the first free entity, L.
// - B not AI-driven: its following does not count; A keeps L.
// - A not AI-driven: no check at all, the pair stays.
// - leader hidden / of type "null": skipped by the pick; A (following nothing) takes B.
INSTANTIATE_TEST_SUITE_P(
    Cases, PuppyFollow,
    ::testing::Values(FollowCase{"shared_leader", true, true, "L", "L", false, false, "B"},
                      FollowCase{"mutual_pair", true, true, "B", "A", false, false, "L"},
                      FollowCase{"nothing_followed", true, true, "", "X", false, false, "L"},
                      FollowCase{"other_not_ai", true, false, "L", "L", false, false, "L"},
                      FollowCase{"self_not_ai", false, true, "B", "A", false, false, "B"},
                      FollowCase{"leader_hidden", true, true, "", "X", true, false, "B"},
                      FollowCase{"leader_null", true, true, "", "X", false, true, "B"}),
    [](const ::testing::TestParamInfo<FollowCase>& info) { return info.param.name; });

TEST(PuppyModel, TwoPuppiesSharingALeaderFormAChainAndKeepIt) {
  PuppyTestHost host;
  auto leader = Plain(L"BF_npc", 300.0f, 100.0f);
  auto a = host.MakePuppy(100.0f, 100.0f);
  auto b = host.MakePuppy(200.0f, 100.0f);
  host.globals[L"L"] = leader;
  host.globals[L"A"] = a;
  host.globals[L"B"] = b;
  a->aiEnabled = b->aiEnabled = 1;
  a->owner = leader;
  b->owner = leader;
  // A is stepped first, so A is the one that gives way: it finds the leader also followed by B and
  // moves on to B. B then has the leader to itself and stays. The two further rounds show that the
  // chain, once formed, is not rearranged.
  for (int i = 0; i < 3; ++i) {
    PuppyTestHost::Frame(*a, 0);
    PuppyTestHost::Frame(*b, 0);
  }
  EXPECT_EQ(a->owner.lock(), b);
  EXPECT_EQ(b->owner.lock(), leader);
}

// ---- wagging ----------------------------------------------------------------------------------

TEST(PuppyModel, WagsNextToAnotherGlobalEntityAndFreezesOnImageZeroAlone) {
  PuppyTestHost host;
  auto p = host.MakePuppy(100.0f, 100.0f);
  // The Puppy is itself in the global table, as it would be in play, and must not count as its own
  // company.
  host.globals[L"P"] = p;
  // Any image but 0 will do: the freeze has to put it back to 0 as well as stop the animation.
  p->frame = 3;
  PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->animationSpeed, 0.0f);
  EXPECT_EQ(p->frame, 0);
  auto friendly = Plain(L"BF_npc", 132.0f, 100.0f);  // 32 px away: still company
  host.globals[L"F"] = friendly;
  PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->animationSpeed, 1.0f);
  // One pixel further, 133 - 100 = 33, is too far, so the limit of 32 is inclusive. The image is
  // set to 2 again to show that each freeze resets it, not just the first.
  friendly->x = 133.0f;
  p->frame = 2;
  PuppyTestHost::Frame(*p, 0);
  EXPECT_EQ(p->animationSpeed, 0.0f);
  EXPECT_EQ(p->frame, 0);
}
