// The disco ball's rings and centre light, the spotlight's cone, switching off, removal, and the
// placement args: the defaults, the listed ones, and bad ones bounded with one log line.
#include <gtest/gtest.h>

#include <cmath>

#include "entity/objects/disco_lights.h"
#include "tests/props/props_world.h"

namespace {

// Checks ceiling lights that own other entities: a ball with rings of light spots and a centre
// light, and a lamp with a cone. The owners reach their lights through weak pointers, while the
// lights themselves live in the layer's effects list. The tests therefore look from both sides, at
// the rings for what was built and at the effects list for what is still alive. Placement text
// decides the rings, and steps turn the spots or pass a switch on to them.
const std::vector<std::string> kDiscoRoom = {
    "########################################",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "#......................................#",
    "########################################",
};

// Counts the weak pointers a ring holds, not the living spots, so a removed spot would still be
// counted here.
std::vector<size_t> SpotCounts(const BF_DiscoBall& ball) {
  std::vector<size_t> out;
  for (const auto& ring : ball.rings) out.push_back(ring.spots.size());
  return out;
}

// The alive test matters because a removed light stays in the effects list until the next step
// clears it out.
size_t LiveLights(PropsWorld& world) {
  size_t n = 0;
  for (const auto& e : world.Layer().effects) n += (e->alive && e->isLight) ? 1 : 0;
  return n;
}

TEST(DiscoBall, RingsOfTheDefaultAndTheListedArgs) {
  // The args act as ring count, radius step and spot spacing. For 3 32 16 the radii are 32, 64 and
  // 96, and a ring holds the whole part of 2 * pi * radius / spacing: 12.57, 25.13 and 37.70
  // become 12, 25 and 37. A spacing of 0 gives rings without spots instead of a division.
  struct Case {
    const wchar_t* arg;
    std::vector<size_t> spots;
    std::vector<float> radii;
  } cases[] = {
      {L"", {6, 12, 18, 25, 31}, {48, 96, 144, 192, 240}},
      {L"3 32 16", {12, 25, 37}, {32, 64, 96}},
      {L"0 48 48", {}, {}},
      {L"5 48 0", {0, 0, 0, 0, 0}, {48, 96, 144, 192, 240}},
      {L"7 8", {6, 12, 18, 25, 31}, {48, 96, 144, 192, 240}},  // fewer than three: defaults
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.arg));
    PropsWorld world(kDiscoRoom);
    testing::internal::CaptureStderr();
    auto ball = std::dynamic_pointer_cast<BF_DiscoBall>(
        world.PlaceRecord(At(L"BF_discoball", 20, 1).Arg(c.arg)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(ball);
    EXPECT_EQ(SpotCounts(*ball), c.spots);
    std::vector<float> radii;
    size_t total = 1;  // the centre light
    for (const auto& ring : ball->rings) {
      radii.push_back(ring.radius);
      total += ring.spots.size();
    }
    EXPECT_EQ(radii, c.radii);
    world.Step();
    EXPECT_EQ(LiveLights(world), total);
    auto centre = ball->centreLight.lock();
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->animation, L"r5x5");
    EXPECT_EQ(centre->sheet, L"light");
    EXPECT_EQ(centre->y, ball->y + 40.0f);
  }
}

TEST(DiscoBall, SpotsTurnTogetherAndComeBackAfter1800Frames) {
  PropsWorld world(kDiscoRoom);
  auto ball = world.Place<BF_DiscoBall>(L"BF_discoball", 20, 1);
  world.Step();  // spin tick 0: every spot at its own offset
  const auto& ring = ball->rings[1];
  ASSERT_EQ(ring.spots.size(), 12u);
  std::vector<std::pair<float, float>> start;
  for (const auto& weak : ring.spots) {
    auto spot = weak.lock();
    start.push_back({spot->x, spot->y});
    const float dx = spot->x - ball->centreX, dy = spot->y - ball->centreY;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 96.0f, 1e-3f);
  }
  // Spot j of 12 sits at j * 30 degrees: the last one on the right of the centre.
  EXPECT_NEAR(start.back().first, ball->centreX + 96.0f, 1e-3f);
  // Level with the centre because j counts from 1: the last spot is at 12 * 30 = 360 degrees, not
  // at 330.
  EXPECT_NEAR(start.back().second, ball->centreY, 1e-3f);
  world.Run(450);  // 90 degrees on: below the centre (y grows downward)
  auto last = ring.spots.back().lock();
  EXPECT_NEAR(last->x, ball->centreX, 1e-2f);
  EXPECT_NEAR(last->y, ball->centreY + 96.0f, 1e-2f);
  // With the 450 steps before, this makes 1800 at 0.2 degrees each, one full turn, so the spots
  // are compared with their own starting places.
  world.Run(1350);
  for (size_t j = 0; j < start.size(); ++j) {
    auto spot = ring.spots[j].lock();
    EXPECT_NEAR(spot->x, start[j].first, 0.05f);
    EXPECT_NEAR(spot->y, start[j].second, 0.05f);
  }
}

TEST(DiscoBall, LrSwitchesEverythingOffStillTurning) {
  PropsWorld world(kDiscoRoom);
  auto ball = world.Place<BF_DiscoBall>(L"BF_discoball", 20, 1, true);
  EXPECT_EQ(ball->frame, 1);
  world.Run(2);
  auto spot = ball->rings[0].spots[0].lock();
  const float x = spot->x;
  world.Step();
  EXPECT_NE(spot->x, x);
  for (const auto& e : world.Layer().effects) EXPECT_EQ(e->hidden, 1);
  ball->SetAction(0, 0);
  EXPECT_EQ(ball->frame, 0);
  // The ball's own frame changes at once, but the lights are checked only after a step, when the
  // ball has passed its state on.
  world.Step();
  for (const auto& e : world.Layer().effects) EXPECT_EQ(e->hidden, 0);
  EXPECT_EQ(SpotCounts(*ball), (std::vector<size_t>{6, 12, 18, 25, 31}));  // built once
}

TEST(DiscoBall, RemovingTheBallOrSpotlightRemovesTheirLights) {
  PropsWorld world(kDiscoRoom);
  auto ball = world.Place<BF_DiscoBall>(L"BF_discoball", 20, 1);
  auto lamp = world.Place<BF_DiscoSpotlight>(L"BF_discospotlight", 5, 1);
  world.Step();
  // The rings hold 92 spots; the last two ones are the ball's centre light and the lamp's cone, 94
  // in total.
  EXPECT_EQ(LiveLights(world), 6u + 12 + 18 + 25 + 31 + 1 + 1);
  ball->rings[0].spots[0].lock()->Remove();  // a spot a script removed is skipped
  world.Step();
  ball->Remove();
  // No step comes between the removal and this count, so the ball must take its lights along at
  // once. The one left is the lamp's cone.
  EXPECT_EQ(LiveLights(world), 1u);
  lamp->Remove();
  EXPECT_EQ(LiveLights(world), 0u);
  world.Step();
  EXPECT_TRUE(world.Layer().effects.empty());
}

TEST(DiscoSpotlight, LampPictureConeAndHiddenBulb) {
  PropsWorld world(kDiscoRoom);
  auto left = world.Place<BF_DiscoSpotlight>(L"BF_discospotlight", 5, 1);
  auto right = world.Place<BF_DiscoSpotlight>(L"BF_discospotlight", 9, 1, true);
  EXPECT_EQ(left->animation, L"ls_disco_spotlight_l");
  EXPECT_EQ(right->animation, L"ls_disco_spotlight_r");
  auto leftCone = left->cone.lock();
  auto rightCone = right->cone.lock();
  // No step has run yet, so the cones must already exist when placement returns.
  ASSERT_TRUE(leftCone && rightCone);
  EXPECT_EQ(leftCone->animation, L"spotlight_l");
  EXPECT_EQ(rightCone->animation, L"spotlight_r");
  EXPECT_EQ(leftCone->isLight, 1);
  EXPECT_EQ(leftCone->group, kGroupEffect);
  EXPECT_EQ(leftCone->x, left->x);
  left->SetAction(0, 1);  // the lamp turns, the cone keeps its facing
  EXPECT_EQ(left->animation, L"ls_disco_spotlight_r");
  EXPECT_EQ(leftCone->animation, L"spotlight_l");
  left->Command(L"hide_bulb", 0);
  EXPECT_EQ(left->sheet, L"");
  EXPECT_EQ(leftCone->sheet, L"light");
}

TEST(DiscoBall, BadArgsAreBoundedWithOneLogLine) {
  struct Case {
    const wchar_t* arg;
    size_t rings;
    // Compared for equality, as the total over the rings. 92 is the default 6 + 12 + 18 + 25 + 31.
    // For 100000 1 1 the 64 rings left would ask for about 13000 spots, so the total stops at
    // 2048.
    size_t maxSpots;
  } cases[] = {
      {L"-1 48 48", 0, 0},
      {L"x 1 2", 5, 92},        // refused: the defaults
      {L"5 x 48", 5, 92},
      {L"100000 1 1", 64, 2048},
      {L"3 2147483647 1", 3, 2048},
      {L"64 48 -5", 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.arg));
    PropsWorld world(kDiscoRoom);
    // One neighbour is placed before the ball and one after it, to show that bad args neither stop
    // later placements nor disturb earlier ones.
    auto sign = world.Place(L"BF_sign", 3, 4);
    testing::internal::CaptureStderr();
    auto ball = std::dynamic_pointer_cast<BF_DiscoBall>(
        world.PlaceRecord(At(L"BF_discoball", 20, 1).Arg(c.arg).Event(L"Dance")));
    // The capture ends before the chest is placed, so the line count covers the ball's placement
    // alone.
    const std::string log = testing::internal::GetCapturedStderr();
    auto chest = world.Place(L"BF_chest", 30, 4);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->rings.size(), c.rings);
    size_t spots = 0;
    for (const auto& ring : ball->rings) spots += ring.spots.size();
    EXPECT_EQ(spots, c.maxSpots);
    // The conversion to a string makes this compare the text; two plain pointers would compare
    // addresses.
    if (c.arg == std::wstring(L"64 48 -5")) {
      EXPECT_EQ(log, "");  // within the bounds: rings without spots, nothing to report
    } else {
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
      EXPECT_NE(log.find("BF_discoball \"Dance\" at cell 20,1"), std::string::npos) << log;
    }
    world.Run(3);
    EXPECT_TRUE(sign->alive);
    EXPECT_TRUE(chest->alive);
    EXPECT_EQ(world.Layer().objects.size(), 3u);
    // The extra one is the centre light, which is there even when the args leave no rings.
    EXPECT_EQ(LiveLights(world), spots + 1);
  }
}

}  // namespace
