// The boss life bar's lines, damage chunks and their fading, worked out by hand from the bar's
// rules: lines of h points, colour cycle of seven, drops cut at line boundaries.
#include <gtest/gtest.h>

#include <memory>

#include "entity/framework/entity.h"
#include "game/ui/boss_life_bar.h"

namespace {

std::shared_ptr<Entity> Boss(int life) {
  auto e = std::make_shared<Entity>();
  e->life = life;
  return e;
}

TEST(BossLifeBarLines, LinesColoursSharesAndCount) {
  struct Case {
    int life, h, lines, backColour;
    float backFill;
    int frontColour;
    float fill;
    int count;
  };
  const Case cases[] = {
      {250, 100, 3, 1, 1.0f, 2, 0.5f, 3},  // two full lines behind a half one
      {200, 100, 2, 0, 1.0f, 1, 1.0f, 2},  // a whole number of lines: the front line is full
      {50, 100, 1, 0, 0.5f, 0, 0.5f, 1},   // one line: the back line shows the same share
      {0, 100, 1, 0, 0.0f, 0, 0.0f, 0},    // no life: one empty line, count 0
      {-20, 100, 1, 0, 0.0f, 0, 0.0f, 0},
      {800, 100, 8, 6, 1.0f, 0, 1.0f, 8},  // colours cycle after seven
      {1, 1, 1, 0, 1.0f, 0, 1.0f, 1},
  };
  for (const Case& c : cases) {
    const BossBarLines l = BossLifeBar::Lines(c.life, c.h);
    EXPECT_EQ(l.lines, c.lines) << c.life;
    EXPECT_EQ(l.backColour, c.backColour) << c.life;
    EXPECT_FLOAT_EQ(l.backFill, c.backFill) << c.life;
    EXPECT_EQ(l.frontColour, c.frontColour) << c.life;
    EXPECT_FLOAT_EQ(l.fill, c.fill) << c.life;
    EXPECT_EQ(l.count, c.count) << c.life;
  }
}

TEST(BossLifeBarChunks, DropsAreCutAtLineBoundaries) {
  struct Chunk {
    float from, to, first, second;
  };
  struct Case {
    int before, after;
    std::vector<Chunk> chunks;
  };
  const Case cases[] = {
      // 250 -> 120 crosses the boundary at 200: the first chunk's `to` share (1.0) exceeds its
      // `from` share (0.5) and becomes 0.
      {250, 120, {{250, 200, 0.0f, 0.5f}, {200, 120, 0.2f, 1.0f}}},
      // Starting on a boundary and dropping less than a line: one chunk.
      {200, 150, {{200, 150, 0.5f, 1.0f}}},
      // Within one line.
      {180, 130, {{180, 130, 0.3f, 0.8f}}},
      // Over three boundaries; a chunk of a whole line has both shares 1.0 (no width).
      {350, 20, {{350, 300, 0.0f, 0.5f}, {300, 200, 1.0f, 1.0f}, {200, 100, 1.0f, 1.0f},
                 {100, 20, 0.2f, 1.0f}}},
  };
  for (const Case& c : cases) {
    BossLifeBar bar;
    auto boss = Boss(c.before);
    ASSERT_TRUE(bar.SetTarget(boss, 100));
    boss->life = c.after;
    bar.Update();
    ASSERT_EQ(bar.chunks.size(), c.chunks.size()) << c.before << "->" << c.after;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      EXPECT_FLOAT_EQ(bar.chunks[i].from, c.chunks[i].from);
      EXPECT_FLOAT_EQ(bar.chunks[i].to, c.chunks[i].to);
      EXPECT_EQ(bar.chunks[i].alpha, 251);  // made at 255, faded once by the same update
      float first = -1, second = -1;
      BossLifeBar::ChunkSpan(bar.chunks[i], 100, first, second);
      EXPECT_FLOAT_EQ(first, c.chunks[i].first) << i;
      EXPECT_FLOAT_EQ(second, c.chunks[i].second) << i;
    }
    EXPECT_EQ(bar.trailingLife, c.after);
  }
}

TEST(BossLifeBarChunks, FadeToZeroAfterSixtyFourUpdatesAndStayUntilReset) {
  BossLifeBar bar;
  auto boss = Boss(100);
  ASSERT_TRUE(bar.SetTarget(boss, 100));
  boss->life = 60;
  for (int i = 0; i < 63; ++i) bar.Update();
  ASSERT_EQ(bar.chunks.size(), 1u);
  EXPECT_EQ(bar.chunks[0].alpha, 3);  // 255 - 4 * 63
  bar.Update();
  EXPECT_EQ(bar.chunks[0].alpha, 0);
  bar.Update();
  EXPECT_EQ(bar.chunks[0].alpha, 0);
  EXPECT_EQ(bar.chunks.size(), 1u);  // spent chunks stay until a reset
  bar.Reset();
  EXPECT_TRUE(bar.chunks.empty());
  EXPECT_FALSE(bar.Active());
  EXPECT_EQ(bar.trailingLife, 60);  // the reset leaves the accounted life
}

TEST(BossLifeBarLifecycle, DeathUnbindsBeforeAnyChunk) {
  BossLifeBar bar;
  auto boss = Boss(90);
  ASSERT_TRUE(bar.SetTarget(boss, 30));
  EXPECT_TRUE(bar.Active());
  boss->life = 0;
  bar.Update();
  EXPECT_FALSE(bar.Active());
  EXPECT_TRUE(bar.chunks.empty());
  EXPECT_EQ(bar.hpPerLine, 0);
}

TEST(BossLifeBarLifecycle, ActiveFollowsTheTargetsExistence) {
  BossLifeBar bar;
  auto boss = Boss(90);
  ASSERT_TRUE(bar.SetTarget(boss, 30));
  boss->life = 70;
  bar.Update();
  ASSERT_EQ(bar.chunks.size(), 1u);
  boss.reset();
  EXPECT_FALSE(bar.Active());
  bar.Update();  // nothing happens without a target: the chunk does not fade
  EXPECT_EQ(bar.chunks[0].alpha, 251);
  bar.Draw();    // and nothing is drawn (no renderer needed)
}

TEST(BossLifeBarLifecycle, LineSizeBelowOneIsRefusedAndTheBarStaysAsItWas) {
  BossLifeBar bar;
  auto boss = Boss(250);
  ASSERT_TRUE(bar.SetTarget(boss, 100));
  auto other = Boss(0);
  for (int size : {0, -5}) {
    EXPECT_FALSE(bar.SetTarget(other, size));
    EXPECT_EQ(bar.target.lock(), boss);
    EXPECT_EQ(bar.hpPerLine, 100);
    EXPECT_EQ(bar.trailingLife, 250);
  }
  // A new target replaces the old one without clearing the chunks.
  boss->life = 150;
  bar.Update();
  ASSERT_TRUE(bar.SetTarget(Boss(40), 10));
  EXPECT_EQ(bar.chunks.size(), 2u);  // (250, 200) and (200, 150)
  EXPECT_EQ(bar.trailingLife, 40);
}

TEST(BossLifeBarLifecycle, ADeadEntityKeepsTheAccountedLife) {
  BossLifeBar bar;
  bar.trailingLife = 77;
  auto boss = Boss(30);
  boss->alive = 0;
  ASSERT_TRUE(bar.SetTarget(boss, 10));
  EXPECT_EQ(bar.trailingLife, 77);
}

}  // namespace
