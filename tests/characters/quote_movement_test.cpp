// Quote's movement states stepped through the character's update: walking and friction, falling
// and jumping, water, examining and the key lock. Contacts are set by hand (the host has no tile
// grid). Expected speeds are the multiples of 1/512 the movement numbers give.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entity/framework/effects/small_effects.h"
#include "quote_test_host.h"

namespace {

// The skill bits follow the bar: kSkill6 is kSkill1 shifted left by 5, the key of the sixth slot.
constexpr uint32_t kUp = 0x1, kDown = 0x2, kLeft = 0x4, kRight = 0x8, kJump = 0x40,
                   kAttack = 0x80, kSkill1 = 0x4000, kSkill6 = 0x80000;

// Holds the same input for n whole frames. A key that needs a release before it works again
// therefore acts at most once per call.
void Frames(BF_Quote& q, uint32_t input, int n) {
  for (int i = 0; i < n; ++i) QuoteTestHost::Frame(q, input);
}

}  // namespace

// ---- walking and friction ---------------------------------------------------------------------

TEST(QuoteWalk, GroundSpeedSettlesAtTopSpeedLessFriction) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  // Each frame gains 85/512 and loses 51/512: 17/256 a frame until the top speed caps the gain.
  Frames(*q, kRight, 1);
  // 85/512 - 51/512 = 34/512 = 0.06640625. Every speed here is a multiple of 1/512, which float
  // holds exactly, so plain equality is right.
  EXPECT_EQ(q->vx, 0.06640625f);
  EXPECT_TRUE(q->move.enabled);
  EXPECT_EQ(q->direction, 1);
  Frames(*q, kRight, 21);
  // 22 frames in all: 22 x 34 = 748, and 748/512 = 1.4609375.
  EXPECT_EQ(q->vx, 1.4609375f);
  Frames(*q, kRight, 1);
  // 748 + 85 = 833 is cut to the top speed 812, then friction takes 51: 761/512 = 1.486328125.
  // From there each frame repeats 761 to 812 to 761, so 50 more change nothing.
  EXPECT_EQ(q->vx, 1.486328125f);
  Frames(*q, kRight, 50);
  EXPECT_EQ(q->vx, 1.486328125f);
  // Released: friction takes 51/512 a frame and stops at 0.
  Frames(*q, 0, 1);
  EXPECT_EQ(q->vx, 1.38671875f);
  EXPECT_TRUE(q->stand.enabled);
  Frames(*q, 0, 13);
  // 761 - 14 x 51 = 47, and 47/512 = 0.091796875. The next frame would take 51 from 47; it must
  // end at 0 instead of turning the speed negative.
  EXPECT_EQ(q->vx, 0.091796875f);
  Frames(*q, 0, 1);
  EXPECT_EQ(q->vx, 0.0f);
}

TEST(QuoteWalk, LeftMirrorsRightAndWinsOverIt) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  // 23 frames are exactly what it takes to settle, as in the test above, so any pull from the
  // right key would show in the result.
  Frames(*q, kLeft | kRight, 23);
  EXPECT_EQ(q->vx, -1.486328125f);
  EXPECT_EQ(q->direction, 0);
}

TEST(QuoteWalk, InWaterSettlesAtWaterNumbers) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->collision.inWater = 1;
  // 42/512 gained, 25/512 lost: 17/512 a frame up to 406/512 - 25/512.
  Frames(*q, kRight, 22);
  // 22 x 17 = 374, and 374/512 = 0.73046875. On the next frame 374 + 42 = 416 is cut to 406 and
  // loses 25: 381/512 = 0.744140625.
  EXPECT_EQ(q->vx, 0.73046875f);
  Frames(*q, kRight, 1);
  EXPECT_EQ(q->vx, 0.744140625f);
}

TEST(QuoteWalk, AgainstAWallSpeedIsHalfTheTargetEveryFrame) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->collision.blockedRight = 1;
  for (int i = 0; i < 5; ++i) {
    QuoteTestHost::Frame(*q, kRight);
    // Half of 812/512 is 406/512 = 0.79296875, reached on the first frame without a build-up.
    // Friction is not taken while a wall is touched, otherwise 355/512 would be left.
    EXPECT_EQ(q->vx, 0.79296875f) << "frame " << i;
  }
}

TEST(QuoteWalk, AnalogHalfDeflectionWalksAtHalfSpeed) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  // Set once and still in effect for all 60 frames, with no key bits sent, so the walking comes
  // from the analog value alone.
  q->analogInput[3] = 0.5f;
  Frames(*q, 0, 60);
  // Target 0.79296875; settled at target less friction.
  EXPECT_EQ(q->vx, 0.79296875f - 0.099609375f);
  EXPECT_EQ(q->animationSpeed, 0.5f);
  EXPECT_EQ(q->direction, 0);  // analog values do not turn the character
}

TEST(QuoteResistTable, FrictionByTileAttributeWallsAndForm) {
  struct Case {
    int attribute;
    bool onGround;
    bool wall;
    bool fish;
    float expected;  // vx after one friction step from 1.0
  };
  // Tile attributes 34 to 46 and 50 to 62 have no friction; the rows test both ends of each range
  // and the neighbours just outside. Air and walls also switch it off, while fish form keeps it
  // whatever the tile or contact. One step from 1.0 gives 1 - 51/512 = 0.900390625.
  const Case cases[] = {
      {0, true, false, false, 0.900390625f},  {33, true, false, false, 0.900390625f},
      {34, true, false, false, 1.0f},         {46, true, false, false, 1.0f},
      {47, true, false, false, 0.900390625f}, {49, true, false, false, 0.900390625f},
      {50, true, false, false, 1.0f},         {62, true, false, false, 1.0f},
      {63, true, false, false, 0.900390625f}, {0, false, false, false, 1.0f},
      {0, true, true, false, 1.0f},           {0, false, false, true, 0.900390625f},
      {34, true, true, true, 0.900390625f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << c.attribute << " ground " << c.onGround
                                    << " wall " << c.wall << " fish " << c.fish);
    QuoteTestHost host;
    auto q = host.MakeQuote();
    q->collision.groundKind = c.attribute;
    q->collision.blockedBottom = c.onGround ? 1 : 0;
    // Only the left contact is set, yet both directions of travel are checked: a wall on either
    // side of the movement stops the friction.
    q->collision.blockedLeft = c.wall ? 1 : 0;
    q->fishForm = c.fish ? 1 : 0;
    q->vx = 1.0f;
    // Stepped alone, so no walking or gravity gets into the result.
    q->resist.Step();
    EXPECT_EQ(q->vx, c.expected);
    q->vx = -1.0f;
    q->resist.Step();
    EXPECT_EQ(q->vx, -c.expected);
  }
}

TEST(QuoteWalk, NoFrictionTileKeepsTheSpeed) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  // Lies inside the 34 to 46 range. The gain of 85/512 a frame reaches the cap of 812/512 on the
  // tenth frame, and nothing is taken off afterwards, even with the key released.
  q->collision.groundKind = 40;
  Frames(*q, kRight, 30);
  EXPECT_EQ(q->vx, 1.5859375f);  // no friction: the top speed itself
  Frames(*q, 0, 30);
  EXPECT_EQ(q->vx, 1.5859375f);
}

// ---- falling and jumping ----------------------------------------------------------------------

TEST(QuoteFall, FallSpeedStopsAtTheLastStepBelowTheLimit) {
  struct Case {
    const char* name;
    bool inWater;
    float start;
    int frames;
    float expected;
  };
  // In air each step adds 0.15625: 14 give 2.1875 and 15 give 2.34375. A sixteenth would make 2.5
  // and is not taken, so the speed stays one step short instead of being set to the limit. Water
  // halves the step, and a faster entry speed is kept, not braked.
  const Case cases[] = {{"air, 14 steps", false, 0.0f, 14, 2.1875f},
                        {"air, 15 steps", false, 0.0f, 15, 2.34375f},
                        {"air, long fall", false, 0.0f, 200, 2.34375f},
                        {"water, 15 steps", true, 0.0f, 15, 1.171875f},
                        {"water, long fall", true, 0.0f, 200, 1.171875f},
                        {"water entered fast", true, 2.34375f, 100, 2.34375f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteTestHost host;
    auto q = host.MakeQuote();
    q->collision.blockedBottom = 0;
    q->collision.inWater = c.inWater ? 1 : 0;
    // Switches to the water numbers before the first frame. A single air step among the 15 would
    // give 1.25 instead of 1.171875.
    q->SetInWater(q->collision.inWater);
    q->vy = c.start;
    Frames(*q, 0, c.frames);
    EXPECT_EQ(q->vy, c.expected);
    EXPECT_TRUE(q->air.enabled);
  }
}

TEST(QuoteJump, OneJumpPerPressAndOneThudPerLanding) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->direction = 1;
  QuoteTestHost::Frame(*q, 0);  // a new character's key latch waits for a release
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_EQ(q->vy, -2.5f);
  EXPECT_TRUE(q->air.enabled);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 1);
  // Without tiles nothing lifts the ground contact, so the test clears it here and sets it again
  // for the landing.
  q->collision.blockedBottom = 0;
  Frames(*q, kJump, 10);
  EXPECT_EQ(q->animation, L"mc_quote_jump_r");
  // Land while still holding jump: one thud, no new jump.
  q->collision.blockedBottom = 1;
  q->vy = 0.0f;
  // Five frames on the ground with the key still down: the thud belongs to the first contact only,
  // and the held key must not start another jump.
  Frames(*q, kJump, 5);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 1);
  EXPECT_EQ(host.SoundCount(L"BF_023_thud"), 1);
  EXPECT_EQ(q->vy, 0.0f);
  // Released and pressed again: a second jump.
  Frames(*q, 0, 1);
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 2);
  EXPECT_EQ(q->vy, -2.5f);
}

TEST(QuoteJump, HoldingJumpWhileRisingUsesFortyPercentGravity) {
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "released");
    QuoteTestHost host;
    auto q = host.MakeQuote();
    QuoteTestHost::Frame(*q, 0);
    QuoteTestHost::Frame(*q, kJump);
    q->collision.blockedBottom = 0;
    // The frame after the jump still uses the full acceleration the control state chose before
    // the jump; from then on a held key gives 0.4 x 0.15625 = 0.0625.
    QuoteTestHost::Frame(*q, held ? kJump : 0);
    EXPECT_EQ(q->vy, -2.34375f);
    QuoteTestHost::Frame(*q, held ? kJump : 0);
    // Held, the second frame gives -2.34375 + 0.0625 = -2.28125; released, -2.34375 + 0.15625 =
    // -2.1875. The smaller pull is what makes a held jump go higher.
    EXPECT_EQ(q->vy, held ? -2.28125f : -2.1875f);
  }
}

TEST(QuoteJump, BlockedWhileHurtOrWhenTheOkPressClosedAChoice) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  QuoteTestHost::Frame(*q, 0);
  // Any action value above 0 means busy and refuses the jump. It counts down each frame, so 5 is
  // still well above 0 when the key is read.
  q->action = 5;  // not free
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 0);
  q->action = 0;
  q->jumpBlocked = 1;
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 0);
  // The frame without the jump key is what clears jumpBlocked, so the press that closed a choice
  // cannot also make him jump.
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->jumpBlocked, 0);
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 1);
}

TEST(QuoteMoveState, StepSoundOnImagesOneAndThreeOnce) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  const int images[] = {0, 1, 1, 1, 2, 3, 3, 0, 1, 2};
  // Running totals, not sounds per frame: entering image 1 or 3 adds one, staying on it adds none,
  // and coming back to 1 later adds one again.
  int expected[] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3};
  for (size_t i = 0; i < std::size(images); ++i) {
    // Written before every frame, so the image comes from the table and not from the animation's
    // own timing. Right is held to keep the move state running.
    q->frame = images[i];
    QuoteTestHost::Frame(*q, kRight);
    EXPECT_EQ(host.SoundCount(L"BF_024_quote_walk"), expected[i]) << "image step " << i;
  }
}

TEST(QuoteAnimations, NamesByFacingAndVerticalFacing) {
  struct Case {
    int direction;
    int look;
    const wchar_t* stand;
    const wchar_t* jumpName;
  };
  const Case cases[] = {{1, 0, L"mc_quote_stand_r", L"mc_quote_jump_r"},
                        {0, 0, L"mc_quote_stand_l", L"mc_quote_jump_l"},
                        {1, -1, L"mc_quote_stand_ru", L"mc_quote_jump_ru"},
                        {0, -1, L"mc_quote_stand_lu", L"mc_quote_jump_lu"},
                        {1, 1, L"mc_quote_stand_rd", L"mc_quote_jump_rd"},
                        {0, 1, L"mc_quote_stand_ld", L"mc_quote_jump_ld"},
                        {1, 2, L"", L""},
                        {0, -2, L"", L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << "/" << c.look);
    QuoteTestHost host;
    auto q = host.MakeQuote();
    q->direction = c.direction;
    q->lookDirection = c.look;
    // Called directly, because a full frame would let the control state change the vertical facing
    // the row has just set.
    q->stand.Step();
    EXPECT_EQ(q->animation, c.stand);
    q->SetJumpAnimation(1);
    EXPECT_EQ(q->animation, c.jumpName);
    EXPECT_EQ(q->frame, 1);
  }
}

TEST(QuoteControl, DownInTheAirLooksDownAndLandingLevelsIt) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  QuoteTestHost::Frame(*q, kDown | kRight);
  EXPECT_EQ(q->lookDirection, 0);  // looking down only in the air
  q->collision.blockedBottom = 0;
  QuoteTestHost::Frame(*q, kDown);
  EXPECT_EQ(q->lookDirection, 1);
  q->collision.blockedBottom = 1;
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->lookDirection, 0);
  QuoteTestHost::Frame(*q, kUp);
  EXPECT_EQ(q->lookDirection, -1);
}

TEST(QuoteControl, HeadBumpPlaysOnceWithTwoStars) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->collision.blockedBottom = 0;
  // A frame in the air without a ceiling comes first, so the contact that follows is a new one. It
  // then lasts three frames but counts as a single bump.
  QuoteTestHost::Frame(*q, 0);
  q->collision.blockedTop = 1;
  Frames(*q, 0, 3);
  EXPECT_EQ(host.SoundCount(L"BF_003_quote_bonkhead"), 1);
  EXPECT_EQ(host.SpawnedOf<BF_PeLittleStar>().size(), 2u);
}

// ---- water ------------------------------------------------------------------------------------

TEST(QuoteWaterState, SplashOnlyOnAFastFirstFrame) {
  struct Case {
    const char* name;
    float entrySpeed;
    bool hazard;
    int splashes;
  };
  // The first row sits exactly on the limit, which therefore counts as fast enough. In the last
  // row 0.6 is just below it.
  const Case cases[] = {{"at the limit", 0.62451171875f, false, 1},
                        {"faster, special water", 2.0f, true, 1},
                        {"slow entry and later fast", 0.6f, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteTestHost host;
    auto q = host.MakeQuote();
    q->water.Step();  // out of water: armed
    q->collision.inWater = 1;
    q->collision.inHazardLiquid = c.hazard ? 1 : 0;
    q->vy = c.entrySpeed;
    q->water.Step();
    // Well above the limit, but too late: only the speed on the first step in water decides, so
    // five more steps must add nothing.
    q->vy = 1.0f;
    for (int i = 0; i < 5; ++i) q->water.Step();
    int splashes = 0;
    for (const auto& e : host.spawned) {
      if (e->load.name == L"pe_splash") {
        ++splashes;
        EXPECT_EQ(e->tintColor, c.hazard ? 0xff0000ffu : 0xFFFFFFFFu);
      }
    }
    EXPECT_EQ(splashes, c.splashes);
  }
}

TEST(QuoteWaterState, AttributeEighteenGivesWaterNumbersWithoutSplash) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->water.Step();
  q->collision.groundKind = 18;
  // Fast enough for a splash in real water, and the state was armed by the step before. The
  // missing splash is therefore due to the attribute.
  q->vy = 2.0f;
  q->water.Step();
  // Top speed, gravity and jump speed are half their land values: 406/512, 0.078125 and 1.25.
  // Friction is 25/512, not exactly half of 51/512, so it cannot be derived by halving.
  EXPECT_EQ(q->control.topSpeed, 0.79296875f);
  EXPECT_EQ(q->gravity.acceleration, 0.078125f);
  EXPECT_EQ(q->resist.friction, 0.048828125f);
  EXPECT_EQ(q->jump.speed, 1.25f);
  EXPECT_EQ(q->water.air, 100);
  EXPECT_TRUE(host.spawned.empty());
}

TEST(QuoteFishForm, WalksWithLandNumbersAndGetsFrictionInTheAir) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->Command(L"transform_fish", 0);
  q->collision.inWater = 1;
  q->collision.blockedBottom = 0;
  Frames(*q, kRight, 150);
  // Air acceleration 32/512 less the water friction 25/512 each frame, up to 812/512 - 25/512.
  EXPECT_EQ(q->vx, 1.5859375f - 0.048828125f);
  EXPECT_EQ(q->animation, L"mc_quotefish_swim_r");
}

// ---- examining and the key lock ---------------------------------------------------------------

TEST(QuoteExamine, DownOnGroundFacesTheBackgroundUntilCancelled) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  QuoteTestHost::Frame(*q, kDown);
  EXPECT_TRUE(q->checkActive);
  EXPECT_TRUE(q->faceToBack.enabled);
  EXPECT_EQ(q->animation, L"mc_quote_back_l");
  Frames(*q, 0, 3);  // releasing down keeps examining
  EXPECT_TRUE(q->checkActive);
  // The end of the event cancels; holding down does not start again until it is released.
  q->cancelCheck = 1;
  QuoteTestHost::Frame(*q, kDown);
  EXPECT_FALSE(q->checkActive);
  EXPECT_FALSE(q->cancelCheck);
  Frames(*q, kDown, 3);
  EXPECT_FALSE(q->checkActive);
  // Letting go of down re-arms examining; without this frame the key would still count as the
  // press that was cancelled.
  QuoteTestHost::Frame(*q, 0);
  QuoteTestHost::Frame(*q, kDown);
  EXPECT_TRUE(q->checkActive);
}

TEST(QuoteExamine, CancelledByEveryOtherAction) {
  struct Case {
    const char* name;
    uint32_t input;
    bool leaveGround;
    bool stillExamining;
  };
  const Case cases[] = {{"nothing", 0, false, true},       {"walk", kRight, false, false},
                        {"jump", kJump, false, false},     {"up", kUp, false, false},
                        {"attack", kAttack, false, false}, {"skill 1", kSkill1, false, false},
                        {"skill 6", kSkill6, false, false}, {"leaving ground", 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteTestHost host;
    auto q = host.MakeQuote();
    QuoteTestHost::Frame(*q, kDown);
    ASSERT_TRUE(q->checkActive);
    // Takes the ground away with no key pressed, so the contact alone has to end the examining.
    if (c.leaveGround) q->collision.blockedBottom = 0;
    QuoteTestHost::Frame(*q, c.input);
    EXPECT_EQ(q->checkActive != 0, c.stillExamining);
    EXPECT_EQ(q->inspecting != 0, c.stillExamining);
  }
}

TEST(QuoteControl, LockedKeysDoNothing) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  // The lock must wipe the stored input, not just skip the walking: key bits and the analog value
  // are both expected to read 0 afterwards.
  host.keysLocked = true;
  q->analogInput[3] = 1.0f;
  Frames(*q, kRight | kJump | kDown, 3);
  EXPECT_EQ(q->vx, 0.0f);
  EXPECT_EQ(q->vy, 0.0f);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 0);
  EXPECT_FALSE(q->checkActive);
  EXPECT_EQ(q->inputBits, 0u);
  EXPECT_EQ(q->analogInput[3], 0.0f);
}

TEST(QuoteControl, AimLockKeepsTheFacing) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->direction = 1;
  q->lock.on = 1;
  // Left and up would normally turn him and raise his look. With the aim lock on, only the speed
  // follows the keys, so he walks backwards.
  QuoteTestHost::Frame(*q, kLeft | kUp);
  EXPECT_EQ(q->direction, 1);
  EXPECT_EQ(q->lookDirection, 0);
  EXPECT_LT(q->vx, 0.0f);  // walking still works
}

TEST(QuoteFishForm, StrokesUpwardOnlyEveryTenFrames) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->Command(L"transform_fish", 0);
  q->collision.blockedBottom = 0;
  q->collision.inWater = 1;
  QuoteTestHost::Frame(*q, 0);
  // Pressed on every odd frame. The stroke counter starts at 10 (frame 0 counts it to 9), so the
  // first stroke comes on frame 9, then every ten frames: 19, 29.
  int strokes = 0;
  for (int frame = 1; frame <= 29; ++frame) {
    // Alternating press and release gives a fresh press every second frame, so the ten-frame
    // spacing can only come from the stroke counter and not from the key latch.
    QuoteTestHost::Frame(*q, frame % 2 != 0 ? kJump : 0);
    const int now = host.SoundCount(L"BF_fishjump");
    if (now != strokes) {
      EXPECT_TRUE(frame == 9 || frame == 19 || frame == 29) << "stroke on frame " << frame;
      EXPECT_EQ(q->vy, -1.25f);
    }
    strokes = now;
  }
  EXPECT_EQ(strokes, 3);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 0);
}

TEST(QuoteJump, BoosterRunningIsStoppedInsteadOfJumping) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  QuoteTestHost::Frame(*q, 0);
  q->booster.boosting = 1;
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_FALSE(q->booster.boosting);
  // Stopping the booster takes the place of the upward push, so vy stays 0 and not -2.5, while the
  // sound and the airborne mark are those of a jump.
  EXPECT_EQ(q->vy, 0.0f);
  EXPECT_TRUE(q->jump.airborne);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 1);
}

TEST(QuoteJump, AJumpClearsTheActionTimer) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  QuoteTestHost::Frame(*q, 0);
  q->action = 1;  // busy this frame (counted down to 0 at its end)
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 0);
  EXPECT_EQ(q->action, 0);
  // Releases the key, since the refused press above still holds the latch and would stop the next
  // one.
  QuoteTestHost::Frame(*q, 0);
  q->action = -3;  // free (below 1); the jump sets it to 0
  QuoteTestHost::Frame(*q, kJump);
  EXPECT_EQ(host.SoundCount(L"BF_015_quote_jump"), 1);
  EXPECT_EQ(q->action, 0);
}
