// The cells a screen fade draws: which cells of the grid show which frame of the strip, for each
// pattern fading in and out, the rings round player 1, and nothing once the fade is over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"
#include "game/ui/screen_fade.h"

namespace {

// 1280 × 720 at scale 2: cells of 32 pixels, 41 columns, 23 rows, 41 rings.
constexpr int kColumns = 41, kRows = 23;

EntityView WideView() {
  EntityView view;
  view.scale = 2.0f;
  view.width = 1280.0f;
  view.height = 720.0f;
  return view;
}

// The quad whose window corner is (left, top), or null.
const FadeQuad* At(const std::vector<FadeQuad>& quads, float left, float top) {
  for (const FadeQuad& q : quads)
    if (q.destination.left == left && q.destination.top == top) return &q;
  return nullptr;
}

TEST(ScreenFadeCells, EachPatternShowsItsFramesCellByCell) {
  const EntityView view = WideView();
  // probe: row i, column j and the frame it shows (-1: not drawn).
  struct Case {
    bool in;
    int kind, counter;
    size_t drawn;
    int i, j, frame;
    int i2, j2, frame2;
  } cases[] = {
      // Fade in: counter + i; the top row clears first (frames below 0 are not drawn).
      {true, 0, -2, 21 * kColumns, 2, 0, 0, 1, 7, -1},
      // counter + C − j: the right column clears first.
      {true, 1, -2, 40 * kRows, 0, 39, 0, 22, 40, -1},
      // counter + R − i: the bottom row first.
      {true, 2, -2, 22 * kColumns, 21, 0, 0, 22, 3, -1},
      // counter + j: the left column first.
      {true, 3, -2, 39 * kRows, 0, 2, 0, 5, 1, -1},
      {true, 5, 3, kRows * kColumns, 0, 0, 3, 22, 40, 3},
      // Fade out: counter − R + i, the bottom row darkens first.
      {false, 0, 10, 10 * kColumns, 13, 0, 0, 22, 40, 9},
      // counter − j: the left column first.
      {false, 1, 5, 6 * kRows, 0, 0, 5, 0, 6, -1},
      // counter − i: the top row first.
      {false, 2, 5, 6 * kColumns, 0, 40, 5, 6, 0, -1},
      // counter − C + j: the right column first.
      {false, 3, 10, 10 * kRows, 3, 40, 9, 3, 30, -1},
      {false, 5, 20, kRows * kColumns, 0, 0, 15, 22, 40, 15},  // frames past 15 show 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in ? "in " : "out ") + std::to_string(c.kind));
    ScreenFade fade;
    fade.Init(nullptr, &view, nullptr);
    if (c.in) {
      fade.StartFadeIn(c.kind);
    } else {
      fade.StartFadeOut(c.kind);
    }
    fade.counter = c.counter;
    std::vector<FadeQuad> quads;
    fade.Cells(quads);
    EXPECT_EQ(quads.size(), c.drawn);
    for (auto [i, j, frame] : {std::tuple{c.i, c.j, c.frame}, std::tuple{c.i2, c.j2, c.frame2}}) {
      SCOPED_TRACE(testing::Message() << "row " << i << " column " << j);
      const FadeQuad* q = At(quads, 32.0f * float(j), 32.0f * float(i));
      if (frame < 0) {
        EXPECT_EQ(q, nullptr);
        continue;
      }
      ASSERT_NE(q, nullptr);
      EXPECT_EQ(q->source.left, 16.0f * float(frame));
      EXPECT_EQ(q->source.right - q->source.left, 16.0f);
      EXPECT_EQ(q->source.bottom, 16.0f);
      EXPECT_EQ(q->destination.right - q->destination.left, 32.0f);
      EXPECT_EQ(q->destination.bottom - q->destination.top, 32.0f);
      EXPECT_EQ(q->color, 0xffffffffu);
    }
  }
}

TEST(ScreenFadeCells, AFadeInStartsFullyCoveredAndDrawsNothingOnceOver) {
  const EntityView view = WideView();
  auto player = std::make_shared<Entity>();
  player->x = 300.0f;
  player->y = 200.0f;
  std::weak_ptr<Entity> player1 = player;
  for (int kind = 0; kind <= 6; ++kind) {
    SCOPED_TRACE(kind);
    ScreenFade fade;
    fade.Init(nullptr, &view, &player1);
    fade.StartFadeIn(kind);
    std::vector<FadeQuad> quads;
    fade.Cells(quads);
    // Rings r = 0 .. 40 of 4(2r + 1) cells each for kind 4; the whole grid otherwise.
    EXPECT_EQ(quads.size(), kind == 4 ? size_t(4 * 41 * 41) : size_t(kRows * kColumns));
    for (const FadeQuad& q : quads) ASSERT_EQ(q.source.left, 240.0f);
    int updates = 0;
    while (fade.Running() && updates++ < 100) {
      fade.Step();
      fade.StepSweep();
    }
    fade.Cells(quads);
    EXPECT_TRUE(quads.empty());
  }
}

TEST(ScreenFadeCells, TheUniformFadeOutDarkensByAlphaAndEndsAfterAFrameOf239) {
  const EntityView view = WideView();
  ScreenFade fade;
  fade.Init(nullptr, &view, nullptr);
  fade.StartFadeOut(6);
  std::vector<FadeQuad> quads;
  uint32_t lastAlpha = 0;
  int updates = 0;
  while (fade.Running()) {
    fade.Cells(quads);
    ASSERT_EQ(quads.size(), size_t(kRows * kColumns));
    EXPECT_EQ(quads.front().source.left, 240.0f);  // the covering frame, faded by alpha
    lastAlpha = quads.front().color >> 24;
    EXPECT_EQ(lastAlpha, uint32_t(fade.counter * 255 / 16));
    fade.Step();
    fade.StepSweep();
    ++updates;
  }
  EXPECT_EQ(updates, 16);
  EXPECT_EQ(fade.counter, 16);
  EXPECT_EQ(lastAlpha, 239u);  // ⌊15 · 255 / 16⌋
  fade.Cells(quads);
  EXPECT_TRUE(quads.empty());
  EXPECT_FALSE(fade.shown);
}

TEST(ScreenFadeCells, RingsCentreOnPlayerOneAndNeedIt) {
  EntityView view = WideView();
  view.cameraX = 10.25f;  // ⌊2 · 10.25⌋ = 20
  view.cameraY = 5.0f;    // 10
  auto player = std::make_shared<Entity>();
  player->x = 100.0f;
  player->y = 60.0f;
  std::weak_ptr<Entity> player1 = player;
  ScreenFade fade;
  fade.Init(nullptr, &view, &player1);
  fade.StartFadeIn(4);
  fade.counter = -3;  // min(−3 + r, 15): rings 0..2 are clear, ring 3 shows frame 0
  std::vector<FadeQuad> quads;
  fade.Cells(quads);
  EXPECT_EQ(quads.size(), size_t(4 * (41 * 41 - 3 * 3)));
  // Ring 3's top-left corner lies at map (100 − 8 − 48, 60 − 8 − 48) = (44, 4).
  const FadeQuad* corner = At(quads, 44.0f * 2.0f - 20.0f, 4.0f * 2.0f - 10.0f);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->source.left, 0.0f);
  EXPECT_EQ(corner->destination.right - corner->destination.left, 32.0f);
  EXPECT_EQ(At(quads, 92.0f * 2.0f - 20.0f, 52.0f * 2.0f - 10.0f), nullptr);  // the centre
  // Fading out, min(counter − M + r, 15): the outermost ring darkens first.
  ScreenFade out;
  out.Init(nullptr, &view, &player1);
  out.StartFadeOut(4);
  out.counter = 2;  // ring r shows 2 − 41 + r: only rings 39 and 40
  out.Cells(quads);
  EXPECT_EQ(quads.size(), size_t(4 * (79 + 81)));
  const FadeQuad* outer = At(quads, (92.0f - 640.0f) * 2.0f - 20.0f, (52.0f - 640.0f) * 2.0f - 10.0f);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->source.left, 16.0f);
  // Without a player 1 character the rings are not drawn.
  player.reset();
  fade.Cells(quads);
  EXPECT_TRUE(quads.empty());
  ScreenFade none;
  none.Init(nullptr, &view, nullptr);
  none.StartFadeIn(4);
  none.Cells(quads);
  EXPECT_TRUE(quads.empty());
}

TEST(ScreenFadeCells, UnknownPatternsBehaveAsTheUniformOne) {
  const EntityView view = WideView();
  for (int pattern : {9, 7, -1}) {
    SCOPED_TRACE(pattern);
    ScreenFade fade;
    fade.Init(nullptr, &view, nullptr);
    fade.StartFadeIn(pattern);
    EXPECT_EQ(fade.kind, 5);
    int updates = 0;
    while (fade.Running() && updates < 100) {
      fade.Step();
      fade.StepSweep();
      ++updates;
    }
    EXPECT_EQ(updates, 15);
    EXPECT_TRUE(fade.shown);
  }
}

}  // namespace
