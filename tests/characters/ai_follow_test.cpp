// The swimming-form AI ("BF_myfish_ai") and the action-copy AI ("BF_actioncopy_ai") stepped by
// hand on the AI host, and the attack zone.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai_test_host.h"
#include "entity/characters/ai/ai_partner.h"
#include "entity/characters/ai/bf_actioncopy_ai.h"
#include "entity/characters/ai/bf_myfish_ai.h"

namespace {

// These tests step two companion AIs by hand on an AiTestHost and check what one Update does to
// the driven character. Each fixture places a leader as player 1 and a second character with the
// AI attached; a test then sets the leader's position and input word, calls Update and reads back
// the character's word, position, tint and owner. The fish AI reacts to the leader in the same
// frame, while the copy AI replays the leader through two queues, 19 frames late. The later copy
// tests attach AIs without the fixture, to check who picks whom as leader. The last test runs the
// attack zone's search alone.
constexpr uint32_t kAiFollowUp = 0x1, kAiFollowLeft = 0x4, kAiFollowRight = 0x8, kAiFollowJump = 0x40, kAiFollowAttack = 0x80;
constexpr uint32_t kAiFollowSwitch = 0x2000;

// ---- swimming-form AI ----------------------------------------------------------------------

struct FishFixture {
  AiTestHost host;
  std::shared_ptr<MyCharEntity> p1;
  std::shared_ptr<MyCharEntity> form;
  std::shared_ptr<BF_MyFishAi> ai;
  FishFixture(float leaderX, float leaderY) {
    p1 = host.AddCharacter(L"p1", leaderX, leaderY);
    host.player1 = p1;
    form = host.AddCharacter(L"form", 100.0f, 100.0f);
    ai = host.AttachAi<BF_MyFishAi>(form, L"BF_myfish_ai");
  }
  // Loads the form's word with `keep` before the AI runs, so a test can tell which leftover bits
  // Update preserves and which it clears. With the default 0, the returned word holds just what
  // the AI pressed.
  uint32_t Frame(uint32_t keep = 0) {
    form->inputBits = keep;
    ai->Update();
    return form->inputBits;
  }
};

struct FishCase {
  const char* name;
  float dx, dy;  // leader relative to the form
  uint32_t expected;
};

class MyFishAiKeys : public ::testing::TestWithParam<FishCase> {};

// Shifts the leader by (dx, dy) from the form's fixed (100, 100), so the table can speak in
// distances. The first Update must also have made player 1 the form's owner.
TEST_P(MyFishAiKeys, FirstFrame) {
  const FishCase& k = GetParam();
  FishFixture f(100.0f + k.dx, 100.0f + k.dy);
  EXPECT_EQ(f.Frame(), k.expected);
  EXPECT_EQ(f.form->owner.lock(), f.p1);
}

// The rows sit on the edges of the dead zone: 24 px sideways presses nothing and 25 presses right,
// while 17 px above already asks for a jump. Height counts upward only, so a leader 40 px below
// yields no key.
INSTANTIATE_TEST_SUITE_P(
    Table, MyFishAiKeys,
    ::testing::Values(FishCase{"CloseEnough", 20, -10, 0}, FishCase{"CloseEnoughBelow", -24, 16, 0},
                      FishCase{"FarRight", 25, 0, kAiFollowRight},
                      FishCase{"FarLeftAbove", -60, -17, kAiFollowLeft | kAiFollowJump},
                      FishCase{"StraightAbove", 0, -40, kAiFollowJump},
                      FishCase{"StraightBelow", 0, 40, 0}),
    [](const ::testing::TestParamInfo<FishCase>& info) { return std::string(info.param.name); });

// The leader is 60 px straight above, so no sideways key mixes in. Jump must be released between
// presses: the words run 0x40, 0, 0x40, 0, 0x40 although the leader never moves.
TEST(MyFishAi, ALeaderAboveGetsJumpOnAlternateFrames) {
  FishFixture f(100.0f, 40.0f);
  std::vector<uint32_t> words;
  for (int i = 0; i < 5; ++i) words.push_back(f.Frame());
  EXPECT_EQ(words, (std::vector<uint32_t>{kAiFollowJump, 0, kAiFollowJump, 0, kAiFollowJump}));
}

TEST(MyFishAi, TheLeadersAttackIsMirroredInTheSameFrame) {
  FishFixture f(110.0f, 100.0f);
  f.p1->inputBits = kAiFollowAttack | kAiFollowUp;
  // Of the form's own bits, 0x2000 survives and 0x30 is dropped. Of the leader's, attack comes
  // through and up does not, which leaves 0x2080.
  EXPECT_EQ(f.Frame(kAiFollowSwitch | 0x30), kAiFollowSwitch | kAiFollowAttack);
  f.p1->inputBits = 0;
  // An attack bit left in the form's word is cleared once the leader lets go, so the mirrored key
  // cannot stick.
  EXPECT_EQ(f.Frame(kAiFollowAttack), 0u);
}

TEST(MyFishAi, TheIconIsHalfOpaqueAndHiddenForAFormThatIsNoPlayers) {
  FishFixture f(110.0f, 100.0f);
  auto icons = f.host.SpawnedOf<BF_MyCharAi_Icon>();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]->tintColor, 0x80FFFFFFu);
  f.Frame();
  EXPECT_EQ(icons[0]->animation, L"");  // the form is not player 1
  f.host.player1 = f.form;
  f.Frame();
  EXPECT_EQ(icons[0]->animation, L"ai");
}

// Switching the AI off leaves the AI object alive, so it can be switched on again; the form's
// death is what ends it.
TEST(MyFishAi, ItRemovesItselfOnlyWhenTheFormIsGone) {
  FishFixture f(110.0f, 100.0f);
  f.form->aiEnabled = 0;
  f.Frame();
  EXPECT_TRUE(f.ai->alive);
  f.form->alive = 0;
  f.Frame();
  EXPECT_FALSE(f.ai->alive);
}

// ---- action-copy AI ------------------------------------------------------------------------

struct CopyFixture {
  AiTestHost host;
  std::shared_ptr<MyCharEntity> quote;
  std::shared_ptr<MyCharEntity> curly;
  std::shared_ptr<BF_ActionCopyAi> ai;
  CopyFixture() {
    quote = host.AddCharacter(L"quote", 200.0f, 100.0f);
    host.player1 = quote;
    curly = host.AddCharacter(L"curly", 0.0f, 60.0f);
    ai = host.AttachAi<BF_ActionCopyAi>(curly, L"BF_actioncopy_ai");
  }
  // Quote's position and word in frame t (from 1).
  static float QuoteX(int t) { return 200.0f + 3.0f * float(t); }
  // The height repeats every 7 frames, but QuoteX differs in each frame, so a lag that is off by
  // one cannot pass unnoticed.
  static float QuoteY(int t) { return 100.0f - 0.5f * float(t % 7); }
  // The low bits count the frames, so that neighbouring words differ. 0x3F00 and, on odd frames,
  // 0x30 add bits that the copy must filter out.
  static uint32_t QuoteWord(int t) { return uint32_t(t) | 0x3F00u | (t % 2 ? 0x30u : 0u); }
  // Moves the leader before the AI runs, so the AI records frame t's own values and not those of
  // the frame before.
  void Step(int t) {
    quote->x = QuoteX(t);
    quote->y = QuoteY(t);
    quote->inputBits = QuoteWord(t);
    ai->Update();
  }
};

// The glide aims at Quote's place in frame 1, not at where he is now: in frame 10 Curly is at 203
// * 10 / 20 = 101.5. Frame 19 leaves her a twentieth short, and frame 20 puts her exactly on 203,
// the oldest trail entry.
TEST(ActionCopyAi, GlidesFor19FramesThenRetracesTheLeader19FramesLate) {
  CopyFixture f;
  for (int t = 1; t <= 19; ++t) {
    f.Step(t);
    const float part = float(t) / 20.0f;
    EXPECT_FLOAT_EQ(f.curly->x, 0.0f + (CopyFixture::QuoteX(1) - 0.0f) * part) << t;
    EXPECT_FLOAT_EQ(f.curly->y, 60.0f + (CopyFixture::QuoteY(1) - 60.0f) * part) << t;
  }
  EXPECT_FLOAT_EQ(f.curly->x, 0.95f * CopyFixture::QuoteX(1));
  for (int t = 20; t <= 60; ++t) {
    const float beforeX = f.curly->x;
    f.Step(t);
    // Compared exactly, unlike the glide, because a recorded position is handed on without
    // arithmetic.
    ASSERT_EQ(f.curly->x, CopyFixture::QuoteX(t - 19)) << t;
    ASSERT_EQ(f.curly->y, CopyFixture::QuoteY(t - 19)) << t;
    ASSERT_EQ(f.curly->prevX, beforeX) << t;
    // Both queues stay at 19 after each step, since one entry goes in and one comes out. Any other
    // length would change the delay.
    ASSERT_EQ(f.ai->trail.size(), 19u);
    ASSERT_EQ(f.ai->copyQueue.size(), 19u);
  }
  EXPECT_TRUE(f.ai->followPosition);
}

TEST(ActionCopyAi, ReceivesTheLeadersKeysMaskedAndLate) {
  CopyFixture f;
  f.curly->inputBits = kAiFollowSwitch | kAiFollowLeft;
  for (int t = 1; t <= 19; ++t) f.Step(t);
  EXPECT_EQ(f.curly->inputBits, kAiFollowSwitch | kAiFollowLeft);  // nothing copied yet
  for (int t = 20; t <= 30; ++t) {
    f.Step(t);
    // Her own 0x2000 bit is kept and the rest is replaced. In frame 20 Quote's first word, 0x3F31,
    // is masked to 0x01, which gives 0x2001 and drops the left key she held before.
    ASSERT_EQ(f.curly->inputBits, kAiFollowSwitch | (CopyFixture::QuoteWord(t - 19) & 0xCFu)) << t;
  }
  // Skill keys (0x100 and up), ok and cancel never reach her.
  EXPECT_EQ(f.curly->inputBits & ~(kAiFollowSwitch | 0xCFu), 0u);
}

TEST(ActionCopyAi, IsHalfTransparentWhileNoEventIsQueued) {
  CopyFixture f;
  f.curly->tintColor = 0xFF102030u;
  f.host.eventsQueued = true;
  f.Step(1);
  EXPECT_EQ(f.curly->tintColor, 0xFF102030u);
  f.host.eventsQueued = false;
  f.Step(2);
  EXPECT_EQ(f.curly->tintColor, 0x80102030u);
  // Tells masking from halving: alpha 0x7F must become 0, as 0x7F & 0x80 does, where halving would
  // give 0x3F.
  f.curly->tintColor = 0x7F102030u;
  f.Step(3);
  EXPECT_EQ(f.curly->tintColor, 0x00102030u);
}

TEST(ActionCopyAi, InALiftTheKeysStillArriveButTheCharacterMovesByItself) {
  CopyFixture f;
  for (int t = 1; t <= 19; ++t) f.Step(t);
  f.host.flags.insert(L"InLift");
  // A place off Quote's path, so any write from the trail in frame 20 would show.
  f.curly->x = 5.0f;
  f.curly->y = 6.0f;
  f.Step(20);
  EXPECT_EQ(f.curly->x, 5.0f);
  EXPECT_EQ(f.curly->y, 6.0f);
  EXPECT_FALSE(f.ai->followPosition);
  EXPECT_EQ(f.curly->inputBits & 0xCFu, CopyFixture::QuoteWord(1) & 0xCFu);
  // The trail keeps moving in the lift although its position goes unused. Frame 21 therefore
  // continues at QuoteX(2); a paused trail would resume at QuoteX(1) and lag one frame more.
  EXPECT_EQ(f.ai->trail.size(), 19u);
  f.host.flags.clear();
  f.Step(21);
  EXPECT_EQ(f.curly->x, CopyFixture::QuoteX(2));
  EXPECT_TRUE(f.ai->followPosition);
}

TEST(ActionCopyAi, WithoutALeaderNothingHappens) {
  AiTestHost host;
  auto curly = host.AddCharacter(L"curly", 10.0f, 20.0f);
  auto ai = host.AttachAi<BF_ActionCopyAi>(curly, L"BF_actioncopy_ai");
  curly->inputBits = kAiFollowRight;
  ai->Update();
  EXPECT_EQ(curly->x, 10.0f);
  EXPECT_EQ(curly->inputBits, kAiFollowRight);
  EXPECT_TRUE(curly->owner.expired());
  EXPECT_EQ(curly->tintColor, 0xFFFFFFFFu);
}

TEST(ActionCopyAi, TwoCopiesFollowingEachOtherRePickTheNextFrame) {
  AiTestHost host;
  auto a = host.AddCharacter(L"a", 0.0f, 0.0f);
  auto b = host.AddCharacter(L"b", 50.0f, 0.0f);
  auto p1 = host.AddCharacter(L"p1", 100.0f, 0.0f);  // last in the map: the cycle must break anyway
  auto aiA = host.AttachAi<BF_ActionCopyAi>(a, L"BF_actioncopy_ai");
  // This AI is attached but never stepped, so the new order b, a, p1 comes from a's update alone.
  host.AttachAi<BF_ActionCopyAi>(b, L"BF_actioncopy_ai");
  a->owner = b;
  b->owner = a;
  aiA->Update();
  EXPECT_EQ(a->owner.lock(), p1);
  EXPECT_EQ(b->owner.lock(), a);
}

// Both start behind p1, which only one may keep. The AI stepped first gives way and lines up
// behind b; three rounds show that the order settles instead of swapping back and forth.
TEST(ActionCopyAi, TwoCopiesBehindPlayer1FormAChain) {
  AiTestHost host;
  auto p1 = host.AddCharacter(L"p1", 100.0f, 0.0f);
  auto a = host.AddCharacter(L"a", 0.0f, 0.0f);
  auto b = host.AddCharacter(L"b", 50.0f, 0.0f);
  auto aiA = host.AttachAi<BF_ActionCopyAi>(a, L"BF_actioncopy_ai");
  auto aiB = host.AttachAi<BF_ActionCopyAi>(b, L"BF_actioncopy_ai");
  a->owner = p1;
  b->owner = p1;
  for (int frame = 0; frame < 3; ++frame) {
    aiA->Update();
    aiB->Update();
  }
  EXPECT_EQ(a->owner.lock(), b);
  EXPECT_EQ(b->owner.lock(), p1);
}

TEST(ActionCopyAi, PickLeaderSkipsHiddenNullAndFollowedEntities) {
  AiTestHost host;
  auto hiddenOne = host.AddCharacter(L"hidden", 0.0f, 0.0f);
  hiddenOne->hidden = 1;
  auto nullOne = host.AddCharacter(L"null", 0.0f, 0.0f);
  nullOne->load.name = L"null";
  auto followed = host.AddCharacter(L"followed", 0.0f, 0.0f);
  auto follower = host.AddCharacter(L"follower", 0.0f, 0.0f);
  follower->aiEnabled = 1;
  follower->owner = followed;
  auto c = host.AddCharacter(L"c", 0.0f, 0.0f);
  auto ai = host.AttachAi<BF_ActionCopyAi>(c, L"BF_actioncopy_ai");
  ai->PickLeader();
  EXPECT_EQ(c->owner.lock(), follower);  // an AI-driven one leads as long as nobody follows it
  follower->hidden = 1;
  // Starts the second pick without a leader, like the first one.
  c->owner.reset();
  ai->PickLeader();
  EXPECT_EQ(c->owner.lock(), followed);  // a hidden follower does not count
}

TEST(AiAtkZone, CollectsWhatItsBoxTouchesInItsLayer) {
  AiTestHost host;
  auto zone = BF_Ai_AtkZone::Create();
  host.Place(host.mainLayer, zone, L"", 100.0f, 100.0f);
  host.mainLayer->objects.pop_back();  // the zone itself is not in the list it searches
  // The zone stands at x 100 and reaches 40 px to each side, up to 140. The object at 130 lies
  // inside, and the one at 160 is 20 px past the edge.
  zone->collision.boxLeft = zone->collision.boxRight = 40.0f;
  auto near = host.AddObject(host.mainLayer, L"a", 130.0f, 100.0f);
  host.AddObject(host.mainLayer, L"b", 160.0f, 100.0f);
  zone->Update();
  ASSERT_EQ(zone->touching.size(), 1u);
  EXPECT_EQ(zone->touching[0].lock(), near);
}

}  // namespace
