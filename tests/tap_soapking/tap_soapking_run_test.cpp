// The real program on the sample data, headless, with scripted keys and its JSON trace: the hall's
// door at column 22 leads to the Tap's arena, whose arrival drops the Tap in and starts its fight;
// the arena's door at column 43 leads to the SoapKing's hall, whose arrival walks him in, binds
// the boss bar and starts his fight.
#include <cmath>
#include <string>
#include <vector>

#include "tests/room_run.h"

namespace {

using Update = program_run::TraceUpdate;

class TapSoapKingRun : public program_run::RoomRunFixture<> {};

// Keys (scancodes): down 81 (examine).
// Quote examines the hall's door at column 22: the arena comes, Quote on tile (2, 15) (x 40,
// y 248). The Tap, placed at (30, 3) (x 488, y 56), is dropped in: it falls to the floor (its
// y 256 - 8 = 248) and lands with "BF_026_quake"; the bar shows its life (one line of its 400)
// from the arrival on; after "fight" its first attack, the paper slap, sends a wind shield
// ("BF_106"). Nobody hits it: its life stays 400. No message box comes.
TEST_F(TapSoapKingRun, TheHallDoorLeadsToTheTapWhichDropsInAndAttacks) {
  RunFrom("hall", 22, 9,
          "clock updates\n"
          "25 down 81\n28 up 81\n"
          "400 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 390u) << output_;
  EXPECT_EQ(output_.find("资源错误"), std::string::npos) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("tap_room");
  ASSERT_LT(entered, 60u) << "the door never led to the Tap's arena";
  EXPECT_EQ(u[entered].PlayerX(), 40.0);
  EXPECT_EQ(u[entered].PlayerY(), 248.0);
  ASSERT_TRUE(u[entered].Has("Tap")) << u[entered].line;
  EXPECT_EQ(u[entered].EntityNumber("Tap", "x"), 488.0);
  EXPECT_EQ(u[entered].EntityNumber("Tap", "maxLife"), 400.0);

  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "Tap") ++bound;
  ASSERT_LT(bound, entered + 5);
  EXPECT_EQ(u[bound].BossLine(), 400.0);

  size_t landed = entered;
  while (landed < u.size() && !u[landed].Sounded("BF_026_quake")) ++landed;
  ASSERT_LT(landed, u.size()) << "the Tap never landed";
  EXPECT_EQ(u[landed].EntityNumber("Tap", "y"), 248.0);
  EXPECT_LT(u[entered + 10].EntityNumber("Tap", "y"), 100.0);
  size_t attacked = landed;
  while (attacked < u.size() && !u[attacked].Sounded("BF_106")) ++attacked;
  EXPECT_LT(attacked, u.size()) << "no attack after the landing";
  for (size_t t = entered; t < u.size(); ++t) {
    ASSERT_EQ(u[t].EntityNumber("Tap", "life"), 400.0) << u[t].line;
  }
}

// Quote examines the arena's door at column 43: the SoapKing's hall comes. The king, placed at
// (46, 19) (x 744, y 312), walks in at 1 px a frame to the left; the bar is bound to him (one line
// of his 500); then the fight builds its first wall: 16 magic floor pieces, 8 frames apart, each
// appearing with "BF_012_block_destroy".
TEST_F(TapSoapKingRun, TheArenaDoorLeadsToTheSoapKingWhoWalksInAndBuildsHisWall) {
  RunFrom("tap_room", 43, 15,
          "clock updates\n"
          "25 down 81\n28 up 81\n"
          "400 quit\n");
  ASSERT_EQ(exitCode_, 0) << output_;
  ASSERT_GT(updates_.size(), 390u) << output_;
  EXPECT_EQ(output_.find("资源错误"), std::string::npos) << output_;
  const std::vector<Update>& u = updates_;
  const size_t entered = FirstOn("soapking_room");
  ASSERT_LT(entered, 80u) << "the door never led to the SoapKing's hall";
  ASSERT_TRUE(u[entered].Has("King")) << u[entered].line;
  EXPECT_EQ(u[entered].EntityNumber("King", "maxLife"), 500.0);

  // Walking in: 1 px to the left a frame, for a while.
  size_t walking = entered;
  while (walking + 1 < u.size() && u[walking + 1].EntityNumber("King", "x") ==
                                        u[walking].EntityNumber("King", "x")) {
    ++walking;
  }
  ASSERT_LT(walking + 41, u.size());
  for (size_t t = walking; t < walking + 40; ++t) {
    ASSERT_EQ(u[t + 1].EntityNumber("King", "x"), u[t].EntityNumber("King", "x") - 1.0)
        << u[t + 1].line;
  }

  size_t bound = entered;
  while (bound < u.size() && u[bound].BossTarget() != "King") ++bound;
  ASSERT_LT(bound, u.size()) << "the bar was never bound";
  EXPECT_EQ(u[bound].BossLine(), 500.0);

  std::vector<size_t> appeared;
  size_t pieces = 0;
  for (size_t t = bound; t < u.size(); ++t) {
    const size_t now = u[t].Count("BF_boss_soapking_magicfloor");
    if (now > pieces) {
      appeared.push_back(t);
      EXPECT_TRUE(u[t].Sounded("BF_012_block_destroy")) << u[t].line;
    }
    pieces = now;
  }
  ASSERT_GE(appeared.size(), 16u);
  for (size_t i = 1; i < 16; ++i) EXPECT_EQ(appeared[i] - appeared[i - 1], 8u) << i;
}

}  // namespace
