// Quote's script interface: the command words, the scripted actions, the fish form, the big jump,
// targets and the teleport fade. The module's rand() is seeded with 1 by the host, whose first
// draws are 41, 18467, 6334.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "entity/framework/pe_smog.h"
#include "quote_test_host.h"

TEST(QuoteCommands, WordsAndTheirEffects) {
  struct Case {
    const wchar_t* word;
    int value;
    std::function<void(const BF_Quote&, const QuoteTestHost&)> check;
  };
  const Case cases[] = {
      {L"normal", 1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, 0);
         EXPECT_EQ(q.direction, 1);
         EXPECT_EQ(q.vx, 0.0f);
         EXPECT_FALSE(q.inspecting);
       }},
      {L"back", 1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, 2);
         EXPECT_EQ(q.animation, L"mc_quote_back_r");
       }},
      {L"jump_to_water", 0,
       [](const BF_Quote& q, const QuoteTestHost& h) {
         EXPECT_EQ(q.scriptAction, 3);
         EXPECT_EQ(q.vy, -2.0f);
         EXPECT_EQ(q.vx, -1.0f);
         EXPECT_EQ(h.SoundCount(L"BF_fishjump"), 1);
       }},
      {L"swim", 1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, 5);
         EXPECT_EQ(q.vx, 1.0f);
         EXPECT_EQ(q.vy, 0.0f);
         EXPECT_TRUE(q.skipMoveOnce);
       }},
      {L"float", 1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, 4);
         EXPECT_EQ(q.vy, 0.5f);
         EXPECT_EQ(q.floatTargetX, 100.0f);
         EXPECT_EQ(q.floatTargetY, 99.0f);  // 41 % 17 - 8 = -1
       }},
      {L"float_around", 1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, 7);
         EXPECT_EQ(q.floatTargetX, 105.0f);  // 41 % 9 = 5
         EXPECT_EQ(q.floatTargetY, 97.0f);   // 18467 % 17 - 8 = -3
         EXPECT_EQ(q.vx, 0.25f);
         EXPECT_EQ(q.vy, 0.25f);
         EXPECT_EQ(q.animationSpeed, 2.0f);
       }},
      {L"float_around", 0,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.floatTargetX, 97.0f);  // 41 % 9 - 8 = -3
         EXPECT_EQ(q.vx, -0.25f);
       }},
      {L"big_jump", 1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, 8);
         EXPECT_EQ(q.vy, -6.580078125f);  // -6 - (41 % 257 + 256) / 512
         EXPECT_EQ(q.vx, 2.0f);
         EXPECT_TRUE(q.bigJumpLanding);
       }},
      {L"ud", -1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, -1);
         EXPECT_EQ(q.lookDirection, -1);
         EXPECT_EQ(q.animation, L"mc_quote_stand_lu");
       }},
      {L"dx", -7,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.x, 93.0f);
         EXPECT_EQ(q.direction, 0);
       }},
      {L"switch_supermissile", 1,
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_FALSE(q.stand.enabled);  // an exclusive state answers every switch
         EXPECT_EQ(q.direction, 0);
       }},
      {L"Walk", 1,  // words are case-sensitive; an unknown word does nothing, not even facing
       [](const BF_Quote& q, const QuoteTestHost&) {
         EXPECT_EQ(q.scriptAction, 0);
         EXPECT_EQ(q.direction, 0);
         EXPECT_TRUE(q.stand.enabled);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::wstring(c.word).size() << " " << c.value);
    QuoteTestHost host;
    auto q = host.MakeQuote(100.0f, 100.0f);
    q->Command(c.word, c.value);
    c.check(*q, host);
  }
}

TEST(QuoteCommands, FloatAgainOnlyTurnsAndFloatAroundAlwaysTurnsFirst) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->Command(L"float", 1);
  const float targetY = q->floatTargetY;
  q->vy = 0.1f;
  q->Command(L"float", 0);
  EXPECT_EQ(q->direction, 0);
  EXPECT_EQ(q->vy, 0.1f);
  EXPECT_EQ(q->floatTargetY, targetY);
  q->Command(L"float_around", 1);
  q->vx = 0.0f;
  q->Command(L"float_around", 0);
  EXPECT_EQ(q->direction, 0);
  EXPECT_EQ(q->vx, 0.0f);  // already floating around: no new start
}

TEST(QuoteCommands, FloatDriftsTowardItsTarget) {
  QuoteTestHost host;
  auto q = host.MakeQuote(100.0f, 100.0f);
  q->collision.blockedBottom = 0;
  q->Command(L"float", 1);  // target y 99, vy 0.5
  QuoteTestHost::Frame(*q, 0);
  // y = 100 > 99: vy loses 1/64, then the base step moves by it.
  EXPECT_EQ(q->vy, 0.484375f);
  EXPECT_EQ(q->vx, 0.0f);
  EXPECT_EQ(q->animation, L"mc_quotefish_swim_r");
}

TEST(QuoteCommands, LevelResetPosition) {
  QuoteTestHost host;
  auto q = host.MakeQuote(10.0f, 20.0f);
  q->Command(L"set_levelreset_pos", 0);
  q->x = 300.0f;
  q->y = 400.0f;
  q->Command(L"move_levelreset_pos", 0);
  EXPECT_EQ(q->x, 10.0f);
  EXPECT_EQ(q->y, 20.0f);
}

TEST(QuoteFishForm, TransformWithAndWithoutTimeLimit) {
  for (int frames : {0, 3}) {
    SCOPED_TRACE(frames);
    QuoteTestHost host;
    auto q = host.MakeQuote();
    q->Command(L"transform_fish", frames);
    EXPECT_TRUE(q->fishForm);
    EXPECT_TRUE(q->collision.wholeTileWater);
    EXPECT_EQ(q->collision.boxTop, 4.0f);
    EXPECT_EQ(q->collision.boxBottom, 4.0f);
    EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), 3u);
    for (int i = 1; i <= 3; ++i) QuoteTestHost::Frame(*q, 0);
    if (frames == 0) {
      QuoteTestHost::Frame(*q, 0);
      EXPECT_TRUE(q->fishForm);
      q->Command(L"transform_back", 0);
    }
    EXPECT_FALSE(q->fishForm);
    EXPECT_FALSE(q->collision.wholeTileWater);
    EXPECT_EQ(q->collision.boxTop, 6.0f);
    EXPECT_EQ(q->collision.boxBottom, 8.0f);
    EXPECT_EQ(q->fishTimer, 0);
    EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), 6u);
  }
}

TEST(QuoteFishForm, NoLandingSoundInTheFishForm) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->Command(L"transform_fish", 0);
  q->collision.blockedBottom = 0;
  QuoteTestHost::Frame(*q, 0);
  q->collision.blockedBottom = 1;
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(host.SoundCount(L"BF_023_thud"), 0);
  EXPECT_TRUE(q->control.landingLatch);
  q->Command(L"transform_back", 0);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(host.SoundCount(L"BF_023_thud"), 1);
}

TEST(QuoteBigJump, LandsOnlyOnGroundThenReturnsToNormal) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->Command(L"transform_fish", 0);
  q->collision.blockedBottom = 0;
  q->Command(L"big_jump", 1);
  const float start = q->vy;  // the smog burst drew from rand() first
  EXPECT_GE(start, -7.0f);
  EXPECT_LE(start, -6.5f);
  const size_t smogBefore = host.SpawnedOf<PeSmog>().size();
  QuoteTestHost::Frame(*q, 0);
  EXPECT_TRUE(q->bigJumpLanding);
  EXPECT_EQ(q->scriptAction, 8);
  // Rising: 0.4 x gravity.
  EXPECT_EQ(q->vy, start + 0.0625f);
  q->collision.blockedBottom = 1;
  QuoteTestHost::Frame(*q, 0);
  EXPECT_FALSE(q->bigJumpLanding);
  EXPECT_EQ(q->scriptAction, 0);
  EXPECT_FALSE(q->fishForm);
  EXPECT_EQ(q->vx, 0.0f);
  // Two puffs of the landing and three of the return to the normal form.
  EXPECT_EQ(host.SpawnedOf<PeSmog>().size(), smogBefore + 5);
}

TEST(QuoteTargets, GlobalEntityWinsOverMainLayerObject) {
  QuoteTestHost host;
  auto q = host.MakeQuote(0.0f, 0.0f);
  q->collision.blockedBottom = 0;
  MapLayer main;
  auto placed = std::make_shared<Entity>();
  placed->load.event = L"friend";
  host.layers.Insert(&main).objects.push_back(placed);
  auto global = std::make_shared<Entity>();
  global->load.name = L"friend";
  global->x = 30.0f;
  global->y = 40.0f;
  host.globals[L"g1"] = global;
  q->Command(L"set_target", 0);
  q->Command(L"friend", 0);
  EXPECT_EQ(q->target.lock(), global);
  EXPECT_FALSE(q->targetPending);
  // Swimming toward it: scriptSpeed along the unit vector (3/5, 4/5), facing right.
  q->Command(L"swim_target", 0);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_FLOAT_EQ(q->vx, 0.6f);
  EXPECT_FLOAT_EQ(q->vy, 0.8f);
  EXPECT_EQ(q->direction, 1);
  // Cheering: the target is more than 8 px above.
  global->y = q->y - 9.0f;
  q->Command(L"cheer_target", 1);
  QuoteTestHost::Frame(*q, 1);
  EXPECT_EQ(q->animation, L"mc_quote_stand_ru");
  // Without the global entity the placed object is found by its event name.
  host.globals.clear();
  q->Command(L"set_target", 0);
  q->Command(L"friend", 0);
  EXPECT_EQ(q->target.lock(), placed);
}

TEST(QuoteTargets, MapWithoutMainLayerConsumesTheName) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  MapLayer back;
  back.LayerType = kParallaxLayer;
  auto placed = std::make_shared<Entity>();
  placed->load.event = L"walk";
  host.layers.Insert(&back).objects.push_back(placed);
  q->Command(L"set_target", 0);
  q->Command(L"walk", 1);  // read as a name, not as the command
  EXPECT_FALSE(q->targetPending);
  EXPECT_EQ(q->target.lock(), nullptr);
  EXPECT_EQ(q->scriptAction, 0);
  EXPECT_EQ(q->direction, 0);
}

TEST(QuoteTeleport, FadeOutAndInThroughTheOverlay) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->collision.blockedBottom = 0;
  q->vx = 1.0f;
  q->Command(L"teleport_out", 0);
  EXPECT_EQ(q->hurtTimer, 120);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->vx, 0.0f);
  EXPECT_EQ(q->vy, 0.0f);
  // 0.01 a frame: a hundred steps leave less than one step (float sums), the next one reaches 0.
  for (int i = 2; i <= 100; ++i) QuoteTestHost::Frame(*q, 0);
  EXPECT_LT(q->teleport.visibility, 0.01f);
  EXPECT_GT(q->teleport.visibility, 0.0f);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->teleport.visibility, 0.0f);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_TRUE(q->customShader);
  EXPECT_EQ(q->pixelShader, L"teleport");
  EXPECT_EQ(q->vertexShader, L"teleport");
  ASSERT_EQ(q->shaderConstants.size(), 1u);
  EXPECT_EQ(q->shaderConstants[0], 0.0f);
  for (int i = 0; i < 50; ++i) QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->teleport.visibility, 0.0f);

  // Fading in while landing: no landing sound follows.
  q->Command(L"teleport_in", 0);
  q->collision.blockedBottom = 1;
  for (int i = 1; i <= 100; ++i) QuoteTestHost::Frame(*q, 0);
  EXPECT_GT(q->teleport.visibility, 0.99f);
  EXPECT_LT(q->teleport.visibility, 1.0f);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->teleport.visibility, 1.0f);
  EXPECT_TRUE(q->customShader);  // the overlay still showed this frame's start value
  QuoteTestHost::Frame(*q, 0);
  EXPECT_FALSE(q->customShader);
  EXPECT_EQ(host.SoundCount(L"BF_023_thud"), 0);
}

// A hit draws Quote with the flash shaders for the five steps its counter runs, though the
// teleport state (fully visible, stepped after the flash) takes its own overlay off every step;
// a teleport started afterwards still puts its overlay on.
TEST(QuoteTeleport, HitFlashShowsWhileFullyVisible) {
  QuoteTestHost host;
  auto q = host.MakeQuote();
  q->life = 20;
  QuoteTestHost::Frame(*q, 0);
  EXPECT_FALSE(q->customShader);
  int dealt = 0;
  ASSERT_TRUE(q->TakeDamage({}, 1, 0.0f, false, 0, 0.0f, 0.0f, dealt));
  for (int step = 1; step <= 5; ++step) {
    QuoteTestHost::Frame(*q, 0);
    EXPECT_TRUE(q->customShader) << "step " << step;
    EXPECT_EQ(q->pixelShader, L"flash") << "step " << step;
    EXPECT_EQ(q->vertexShader, L"flash") << "step " << step;
  }
  QuoteTestHost::Frame(*q, 0);
  EXPECT_FALSE(q->customShader);

  q->Command(L"teleport_out", 0);
  QuoteTestHost::Frame(*q, 0);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_TRUE(q->customShader);
  EXPECT_EQ(q->pixelShader, L"teleport");
}

TEST(QuoteModes, ScriptedWalkSkipsOneBaseStepAndGroupZeroIsScripted) {
  QuoteTestHost host;
  auto q = host.MakeQuote(100.0f, 100.0f);
  q->Command(L"walk", 1);
  EXPECT_EQ(q->vx, 1.0f);
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->x, 100.0f);  // the base step was skipped once
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->x, 101.0f);
  EXPECT_EQ(q->animation, L"mc_quote_move_r");
  // Group 0 with action 0: the stand routine, vx 0, and no player keys.
  q->Command(L"normal", 1);
  q->group = kGroupObject;
  QuoteTestHost::Frame(*q, 0x8);
  EXPECT_EQ(q->vx, 0.0f);
  EXPECT_EQ(q->animation, L"mc_quote_stand_r");
}

TEST(QuoteModes, AiControllerThatPlacesTheCharacterSkipsTheBaseStep) {
  QuoteTestHost host;
  auto q = host.MakeQuote(100.0f, 100.0f);
  auto controller = std::make_shared<Entity>();
  controller->followPosition = 1;
  q->aiEnabled = 1;
  q->aiController = controller;
  q->vx = 1.0f;
  q->collision.groundKind = 40;  // no friction
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->x, 100.0f);
  controller->followPosition = 0;
  QuoteTestHost::Frame(*q, 0);
  EXPECT_EQ(q->x, 101.0f);
}
