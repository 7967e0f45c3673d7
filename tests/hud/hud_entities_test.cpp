// Air bubbles and key prompts of the HUD: where bubbles appear and how fast they rise, the
// countdown both players share, when a bubble is dropped, and how a prompt follows the player's
// bindings. Random draws follow the game generator's sequence (seeded), in the documented
// order: bubble size, bubble speed, bubble x, next countdown.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "entity/framework/engine_service_table.h"
#include "game/input/game_config.h"
#include "game/input/player_input.h"
#include "game/shell/shell_services.h"
#include "game/ui/game_ui.h"
#include "platform/win32/crt_rand.h"

namespace {

struct Bindings {
  static inline KeyboardBindings keys1{}, keys2{};
  static inline ControllerBindings pads1{}, pads2{};
  static inline bool controller1 = false, controller2 = false;
};

EngineServiceTable PromptTable() {
  EngineServiceTable t{};
  t.GetKeyName = shell::services::GetKeyName;
  t.GetControllerInputName = shell::services::GetControllerInputName;
  t.GetPlayer1KeyboardBindings = [] { return &Bindings::keys1; };
  t.GetPlayer2KeyboardBindings = [] { return &Bindings::keys2; };
  t.GetPlayer1ControllerBindings = [] { return &Bindings::pads1; };
  t.GetPlayer2ControllerBindings = [] { return &Bindings::pads2; };
  t.IsPlayer1UsingController = [] { return Bindings::controller1; };
  t.IsPlayer2UsingController = [] { return Bindings::controller2; };
  return t;
}

// A HUD on a view of width x height pixels at scale s, with no renderer.
struct Hud {
  EntityView view;
  GameUI ui;
  Hud(float width, float height, float s) {
    view.width = width;
    view.height = height;
    view.scale = s;
    ui.Init(nullptr, &view, nullptr);
  }
};

TEST(HudBubbles, PlacesSpeedsAndTheSharedCountdown) {
  struct Case {
    float width, scale;
    bool second;
    int lo, hi;
  };
  const Case cases[] = {
      {640, 1, false, 0, 123}, {640, 1, true, 517, 640},
      {1280, 2, true, 517, 640},   // R = 1280 / 2
      {1000, 1, true, 877, 1000},  // a wide window: from its right edge
  };
  for (const Case& c : cases) {
    Hud hud(c.width, 360, c.scale);
    win32::CrtSrand(7);
    (c.second ? hud.ui.player2Panel : hud.ui.player1Panel).underWater = true;
    std::set<float> speeds;
    int made = 0;
    for (int i = 0; i < 400; ++i) {
      const size_t before = hud.ui.uiEntityList.size();
      hud.ui.SpawnBubbles();
      if (hud.ui.uiEntityList.size() == before) continue;
      ++made;
      const Entity& b = *hud.ui.uiEntityList.back();
      EXPECT_GE(b.x, static_cast<float>(c.lo));
      EXPECT_LE(b.x, static_cast<float>(c.hi));
      EXPECT_FLOAT_EQ(b.y, 48.0f);
      speeds.insert(b.vy);
      EXPECT_TRUE(b.spawned);
    }
    EXPECT_GT(made, 5) << c.width;
    for (float v : speeds) {
      EXPECT_TRUE(v == -0.2f || v == -0.3f || v == -0.4f || v == -0.5f) << v;
    }
  }
}

TEST(HudBubbles, BothPlayersUnderWaterDecreaseTheCountdownTwice) {
  Hud hud(640, 360, 1);
  hud.ui.player1Panel.underWater = true;
  hud.ui.player2Panel.underWater = true;
  win32::CrtSrand(11);
  win32::CrtRandom expected(11);
  expected.Next();                    // size
  expected.Next();                    // speed
  const int x = expected.Next() % 124;
  const int next = expected.Next() % 61;
  ASSERT_GT(next, 1);  // the seed gives a countdown that player 2's test cannot bring to 0
  hud.ui.bubbleCountdown = 1;
  hud.ui.SpawnBubbles();
  ASSERT_EQ(hud.ui.uiEntityList.size(), 1u);
  EXPECT_FLOAT_EQ(hud.ui.uiEntityList.front()->x, static_cast<float>(x));
  EXPECT_EQ(hud.ui.bubbleCountdown, next - 1);
}

TEST(HudBubbles, DroppedByTheFirstUpdateThatStartsAboveTheLimit) {
  // Rising 0.5 a frame from 48: after 129 updates y = -16.5, so update 130 drops it.
  Hud hud(640, 360, 1);
  auto bubble = std::make_shared<UiBubble>();
  bubble->x = 10;
  bubble->y = 48;
  bubble->vy = -0.5f;
  bubble->OnAdded(bubble);
  hud.ui.uiEntityList.push_back(bubble);
  for (int i = 0; i < 129; ++i) hud.ui.Update();
  EXPECT_FLOAT_EQ(bubble->y, -16.5f);
  EXPECT_EQ(hud.ui.uiEntityList.size(), 1u);  // still there for the frame before
  hud.ui.Update();
  EXPECT_EQ(bubble->alive, 0);
  EXPECT_TRUE(hud.ui.uiEntityList.empty());
}

TEST(HudKeyPrompts, TwentyPerPlayerFollowingTheBindings) {
  EngineServiceTable table = PromptTable();
  for (int i = 0; i < shell::kActionCount; ++i) {
    Bindings::keys1.keys[i] = 4 + i;  // SDL scancodes 4.. are the letters A..
    Bindings::keys2.keys[i] = 30 + (i % 10);  // 30.. are the digits 1..
    Bindings::pads1.bindings[i] = {shell::kBindButton, 0, 0};
    Bindings::pads2.bindings[i] = {7, 0, 0};  // not a button or an axis
  }
  Bindings::controller1 = Bindings::controller2 = false;
  Hud hud(640, 360, 1);
  EntityRes game;
  game.SetServices(&table);
  GameUI ui;
  ui.Init(nullptr, &hud.view, &game);
  EXPECT_EQ(ui.keyPromptListPlayer1.size(), 20u);
  EXPECT_EQ(ui.keyPromptListPlayer2.size(), 20u);
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < 20; ++k) {
      auto prompt = ui.KeyPrompt(p, k);
      ASSERT_TRUE(prompt);
      EXPECT_EQ(prompt->playerIndex, p);
      EXPECT_EQ(prompt->keyIndex, k);
      EXPECT_EQ(prompt->sheet, L"menu_key");
      EXPECT_EQ(prompt->hiddenLayers, std::set<int>{1});
      EXPECT_EQ(prompt->hidden, 1);
    }
  }
  EXPECT_FALSE(ui.KeyPrompt(2, 0));
  EXPECT_FALSE(ui.KeyPrompt(0, 20));

  ui.Update();
  EXPECT_EQ(ui.KeyPrompt(0, 0)->animation, L"keyboard_A");
  EXPECT_EQ(ui.KeyPrompt(0, 14)->animation, L"keyboard_O");  // scancode 18
  EXPECT_EQ(ui.KeyPrompt(1, 14)->animation, L"keyboard_5");  // scancode 34
  EXPECT_EQ(ui.KeyPrompt(0, 14)->hidden, 1);                 // hidden again after the step

  // A rebinding and a switch to the controller show on the next update.
  Bindings::keys1.keys[14] = 5;
  Bindings::controller2 = true;
  ui.Update();
  EXPECT_EQ(ui.KeyPrompt(0, 14)->animation, L"keyboard_B");
  EXPECT_EQ(ui.KeyPrompt(1, 14)->animation, L"joystick_unknow key");
  Bindings::controller1 = true;
  ui.Update();
  EXPECT_EQ(ui.KeyPrompt(0, 14)->animation,
            L"joystick_" + shell::GetControllerInputName(Bindings::pads1.bindings[14]));
  EXPECT_NE(ui.KeyPrompt(0, 14)->keyName, L"unknow key");
}

TEST(HudKeyPrompts, WithoutServicesOrWithAnOutOfRangeKeyTheNameStays) {
  UiGameKey key;
  key.keyName = L"X";
  key.Update();  // no service table: nothing happens
  EXPECT_TRUE(key.animation.empty());
  EngineServiceTable table = PromptTable();
  Bindings::controller1 = false;
  key.services = &table;
  key.keyIndex = 25;
  key.Update();
  EXPECT_EQ(key.keyName, L"X");
  EXPECT_EQ(key.animation, L"keyboard_X");
}

}  // namespace
