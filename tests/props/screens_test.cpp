// The terminal waking for somebody in front of it, Tala's computer's screen layers, and the
// MonsterX screen's picture and its smoke-and-explosion end.
#include <gtest/gtest.h>

#include <set>

#include "entity/framework/effects/small_effects.h"
#include "entity/objects/screens.h"
#include "tests/props/props_world.h"

namespace {

// Checks three screen props by placing them in a small room, then waking, switching or defeating
// them and reading their state. One reacts to a nearby entity or a command, one only changes which
// of its picture layers are hidden, and one runs a countdown that ends in its removal. Sounds and
// spawned smoke are read from the world's records, with the frame they happened in, so the order
// and timing of the countdown can be checked as well as its result.
const std::vector<std::string> kScreensRoom = {
    "####################",
    "#..................#",
    "#..................#",
    "#..................#",
    "####################",
};

TEST(Terminal, WakesForAnEntityJustInFrontOfIt) {
  // The limits are exclusive and uneven: dx must lie between -8 and 8, dy between -16 and 8. So
  // -15 above still wakes it, while 8 below does not.
  struct Case {
    float dx, dy;
    bool wakes;
  } cases[] = {
      {7.9f, -15.0f, true},  {-7.9f, 7.9f, true},  {0.0f, 0.0f, true},
      {8.0f, -15.0f, false}, {7.9f, -16.0f, false}, {0.0f, 8.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
    PropsWorld world(kScreensRoom);
    auto terminal = world.Place<BF_Terminal>(L"BF_terminal", 5, 2);
    EXPECT_EQ(terminal->animation, L"ls_terminal_l");
    world.AddTarget(terminal->x + c.dx, terminal->y + c.dy);
    world.Step();
    EXPECT_EQ(terminal->terminalMode, c.wakes ? 1 : 0);
    EXPECT_EQ(world.SoundFrames(L"BF_043_computer_beep").size(), c.wakes ? 1u : 0u);
  }
}

TEST(Terminal, WokenByScriptBeepsOnceThenFlickersForGood) {
  PropsWorld world(kScreensRoom);
  auto terminal = world.Place<BF_Terminal>(L"BF_terminal", 5, 2, true);
  EXPECT_EQ(terminal->animation, L"ls_terminal_r");
  world.Run(3);
  EXPECT_EQ(terminal->frame, 0);
  terminal->Command(L"wake_up", 0);
  // Somebody now stands where a sleeping terminal would wake, so the single beep below shows that
  // one already awake does not start over.
  world.AddTarget(terminal->x, terminal->y);
  const int frames[] = {1, 2, 1, 2, 1, 2};
  for (int expected : frames) {
    world.Step();
    EXPECT_EQ(terminal->frame, expected);
  }
  EXPECT_EQ(world.SoundFrames(L"BF_043_computer_beep").size(), 1u);
}

TEST(TalaComputer, ScreenLayersByCommandAndAction) {
  PropsWorld world(kScreensRoom);
  auto computer = world.Place<BF_TalaComputer>(L"BF_talacomputer", 5, 2, true);
  EXPECT_EQ(computer->hiddenLayers, (std::set<int>{0, 1, 2}));  // "lr": still off
  EXPECT_EQ(computer->direction, 1);
  struct Case {
    const wchar_t* command;
    // Layers not listed here are shown: a command reveals one of the three, and off reveals none.
    std::set<int> hidden;
  } cases[] = {{L"no_link", {1, 2}}, {L"linked", {0, 2}}, {L"special", {0, 1}}, {L"off", {0, 1, 2}}};
  for (const Case& c : cases) {
    computer->Command(c.command, 0);
    EXPECT_EQ(computer->hiddenLayers, c.hidden) << win32::WideToUtf8(c.command);
  }
  computer->SetAction(2, 0);
  // An action without a screen of its own leaves layer 1 showing from action 2, yet the direction
  // is still taken.
  computer->SetAction(7, 1);  // only the direction
  EXPECT_EQ(computer->hiddenLayers, (std::set<int>{0, 2}));
  EXPECT_EQ(computer->direction, 1);
}

TEST(MonsterXScreen, DefeatedSmokes100FramesThenExplodes) {
  PropsWorld world(kScreensRoom);
  auto screen = world.Place<BF_MonsterXScreen>(L"BF_monsterxscreen", 2, 1);
  EXPECT_EQ(screen->collision.boxRight, 456.0f);
  EXPECT_EQ(screen->collision.boxBottom, 120.0f);
  screen->SetAction(5, 0);
  EXPECT_EQ(screen->frame, 5);
  world.Run(10);
  EXPECT_TRUE(world.SpawnsOf<BF_PeSmoke>().empty());
  screen->Command(L"defeated", 0);
  EXPECT_EQ(screen->attackArmed, 0);
  const int start = world.frame;
  // One step short of the end, so the next step alone must bring both the explosion and the
  // removal.
  world.Run(99);
  EXPECT_TRUE(screen->alive);
  EXPECT_TRUE(world.SoundFrames(L"BF_035_explosion1").empty());
  world.Step();
  EXPECT_FALSE(screen->alive);
  const auto hurt = world.SoundFrames(L"BF_052_enemy_hurt_big");
  // The timer is 100 in the first step, frame start, and falls by one a step, so value 96 comes at
  // start + 4 and value 8 at start + 92.
  ASSERT_EQ(hurt.size(), 12u);  // at the timer values 96, 88, ..., 8
  EXPECT_EQ(hurt.front(), start + 4);
  EXPECT_EQ(hurt.back(), start + 92);
  EXPECT_EQ(world.SpawnsOf<BF_PeSmoke>().size(), 100u);
  EXPECT_EQ(world.SoundFrames(L"BF_035_explosion1"), std::vector<int>{start + 99});
  // The screen is dead by now, but the test's pointer keeps its position readable. Puffs may start
  // up to 8 px left of or above the 456 by 120 box, but not beyond its right or bottom edge.
  for (const auto& s : world.SpawnsOf<BF_PeSmoke>()) {
    EXPECT_GE(s.x, screen->x - 8.0f);
    EXPECT_LE(s.x, screen->x + 456.0f);
    EXPECT_GE(s.y, screen->y - 8.0f);
    EXPECT_LE(s.y, screen->y + 120.0f);
  }
}

}  // namespace
