// Damage numbers and check marks: merging, following, their opaque and fading times, the marks'
// rise, and the cells each one puts in the window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"
#include "game/ui/damage_numbers.h"

namespace {

// Each Update is one step of the timers counted below; an n of 0 leaves the numbers as they are,
// which the mark test uses for its first case.
void Steps(DamageNumbers& numbers, int n) {
  for (int i = 0; i < n; ++i) numbers.Update();
}

// The test holds the shared_ptr throughout, so the target stays alive and the second hit can
// merge: 3 + 4 = 7 in a single entry.
TEST(DamageNumbers, AHitOnALiveEntityGrowsItsNumberAndRestartsItsTime) {
  DamageNumbers numbers;
  auto enemy = std::make_shared<Entity>();
  numbers.Add(3, 10.0f, 20.0f, 0, enemy);
  Steps(numbers, 100);
  // By now 80 opaque steps remain. Without the restart the number would end 140 steps from here,
  // before the 180 checked next.
  numbers.Add(4, 99.0f, 99.0f, 0, enemy);
  ASSERT_EQ(numbers.first.size(), 1u);
  EXPECT_EQ(numbers.first.front().amount, 7);
  // Opaque for 180 steps from the second addition, then 60 of fading.
  Steps(numbers, 180);
  ASSERT_EQ(numbers.first.size(), 1u);
  // The fade starts only on the step after the opaque time has run out, so it is still whole here.
  EXPECT_EQ(numbers.first.front().fade, 60);
  Steps(numbers, 59);
  ASSERT_EQ(numbers.first.size(), 1u);
  EXPECT_EQ(numbers.first.front().fade, 1);
  // The step that takes the fade from 1 to 0 also removes the entry, so a listed number never
  // shows a fade of 0 here.
  Steps(numbers, 1);
  EXPECT_TRUE(numbers.first.empty());
}

TEST(DamageNumbers, ANumberOfAGoneEntityStaysPutFadesAfter180AndEndsAfter240) {
  DamageNumbers numbers;
  // The temporary shared_ptr dies at the end of this statement, so the weak_ptr has expired before
  // the first Add.
  std::weak_ptr<Entity> gone = std::make_shared<Entity>();
  numbers.Add(5, 40.0f, 30.0f, 0, gone);
  numbers.Add(6, 40.0f, 30.0f, 0, gone);  // nothing to merge with: a second number
  ASSERT_EQ(numbers.first.size(), 2u);
  Steps(numbers, 180);
  EXPECT_EQ(numbers.first.front().show, 0);
  EXPECT_EQ(numbers.first.front().fade, 60);
  Steps(numbers, 1);
  EXPECT_EQ(numbers.first.front().fade, 59);
  EXPECT_EQ(numbers.first.front().x, 40.0f);
  EXPECT_EQ(numbers.first.front().y, 30.0f);
  Steps(numbers, 58);
  EXPECT_EQ(numbers.first.size(), 2u);
  Steps(numbers, 1);
  EXPECT_TRUE(numbers.first.empty());
}

// Entries that ended give their places to the next ones: a new entry starts with its own time,
// amount, place and target, whatever the entry before it in that place was.
TEST(DamageNumbers, ANumberAfterEndedOnesStartsAfresh) {
  DamageNumbers numbers;
  auto first = std::make_shared<Entity>();
  numbers.Add(5, 10.0f, 20.0f, 2, first);
  numbers.AddMark(10.0f, 2.0f);
  // 240 steps are the number's 180 + 60 and also outlast the mark's 160, so both lists are empty
  // afterwards.
  Steps(numbers, 240);
  ASSERT_TRUE(numbers.second.empty());
  ASSERT_TRUE(numbers.marks.empty());

  auto next = std::make_shared<Entity>();
  numbers.Add(7, 50.0f, 60.0f, 0, next);
  numbers.AddMark(30.0f, 4.0f);
  ASSERT_EQ(numbers.first.size(), 1u);
  const DamageNumber& n = numbers.first.front();
  EXPECT_EQ(n.amount, 7);
  EXPECT_EQ(n.kind, 0);
  EXPECT_EQ(n.show, 180);
  EXPECT_EQ(n.fade, 60);
  EXPECT_EQ(n.x, 50.0f);
  // The previous position starts at the new place too; a leftover 20 would make the first
  // interpolated frames slide in from the old number's place.
  EXPECT_EQ(n.prevY, 60.0f);
  EXPECT_EQ(n.target.lock(), next);
  ASSERT_EQ(numbers.marks.size(), 1u);
  // 80 opaque steps and 80 fading ones.
  EXPECT_EQ(numbers.marks.front().timer, 160);
  EXPECT_EQ(numbers.marks.front().y, 4.0f);
  // Cleared entries are reused the same way.
  numbers.Clear();
  numbers.Add(2, 1.0f, 1.0f, 3, next);
  ASSERT_EQ(numbers.third.size(), 1u);
  EXPECT_EQ(numbers.third.front().amount, 2);
  EXPECT_EQ(numbers.third.front().show, 180);
  EXPECT_TRUE(numbers.first.empty());
}

// Kinds 0 and 1 share the first list, 2 uses the second and 3 the third. A merge keeps the kind of
// the entry already there.
TEST(DamageNumbers, KindsPickTheirListAndBadAmountsOrKindsChangeNothing) {
  auto enemy = std::make_shared<Entity>();
  struct Add {
    int amount, kind;
  };
  struct Case {
    const char* name;
    std::vector<Add> adds;
    size_t first, second, third;
    // Compared only when the first list has an entry; in the other cases the zeros are fillers.
    int firstAmount, firstKind;
  } cases[] = {
      {"zero and negative", {{0, 0}, {-5, 1}, {-1, 2}}, 0, 0, 0, 0, 0},
      {"kinds outside 0..3", {{5, 4}, {5, -1}, {5, 60}}, 0, 0, 0, 0, 0},
      {"kind 2 never merges with kind 0", {{3, 0}, {4, 2}}, 1, 1, 0, 3, 0},
      {"kind 1 merges into kind 0, which stays", {{3, 0}, {4, 1}}, 1, 0, 0, 7, 0},
      {"kind 0 merges into kind 1", {{2, 1}, {2, 0}}, 1, 0, 0, 4, 1},
      {"a merge stops at the largest amount", {{2147483000, 0}, {1000, 1}}, 1, 0, 0, 2147483647,
       0},
      {"kinds 2 and 3 each merge in their own list", {{1, 2}, {1, 2}, {1, 3}, {1, 3}}, 0, 1, 1,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageNumbers numbers;
    // All additions of a case aim at the same live entity, so only amount and kind decide whether
    // they merge. In the largest-amount case 2147483000 + 1000 would pass the int limit by 353,
    // and the sum stays at 2147483647.
    for (const Add& a : c.adds) numbers.Add(a.amount, 0.0f, 0.0f, a.kind, enemy);
    EXPECT_EQ(numbers.first.size(), c.first);
    EXPECT_EQ(numbers.second.size(), c.second);
    EXPECT_EQ(numbers.third.size(), c.third);
    if (!numbers.first.empty()) {
      EXPECT_EQ(numbers.first.front().amount, c.firstAmount);
      EXPECT_EQ(numbers.first.front().kind, c.firstKind);
    }
  }
  // The service reaches the same rule and ignores a missing context word.
  DamageNumbers numbers;
  // Of these three calls only the last adds anything: kind 9 is outside 0..3, and the second has
  // no object to add to.
  DamageNumbers::ServiceAdd(&numbers, 5, 0.0f, 0.0f, 9, enemy);
  DamageNumbers::ServiceAdd(nullptr, 5, 0.0f, 0.0f, 0, enemy);
  DamageNumbers::ServiceAdd(&numbers, 5, 0.0f, 0.0f, 3, enemy);
  EXPECT_EQ(numbers.third.size(), 1u);
  EXPECT_TRUE(numbers.first.empty());
}

TEST(DamageNumbers, ANumberFollowsItsLiveTarget16PixelsAboveItsHitBox) {
  DamageNumbers numbers;
  auto enemy = std::make_shared<Entity>();
  enemy->x = 100.0f;
  enemy->y = 50.0f;
  // Box sides are distances from the entity's position, so unequal left and right sides shift the
  // box's centre, here by 2.
  enemy->collision.boxLeft = 8.0f;
  enemy->collision.boxRight = 12.0f;
  enemy->collision.boxTop = 10.0f;
  numbers.Add(9, 0.0f, 0.0f, 2, enemy);
  numbers.Update();
  const DamageNumber& n = numbers.second.front();
  EXPECT_EQ(n.x, 102.0f);  // 100 + (12 − 8) / 2
  EXPECT_EQ(n.y, 24.0f);   // 50 − 10 − 16
  // An update saves the old position before following the target, so the point given to Add is
  // still the previous one after the first step.
  EXPECT_EQ(n.prevX, 0.0f);
  enemy->x = 110.0f;
  numbers.Update();
  EXPECT_EQ(n.prevX, 102.0f);
  EXPECT_EQ(n.x, 112.0f);
  // Once the target is gone the number stays where it was last placed.
  enemy.reset();
  numbers.Update();
  EXPECT_EQ(n.x, 112.0f);
  EXPECT_EQ(n.y, 24.0f);
}

TEST(DamageNumbers, AMarkStaysOpaque80StepsThenRises16PixelsWhileFading) {
  EntityView view;  // scale 1, camera 0
  DamageNumbers numbers;
  // Quads needs only the view, so no renderer is given.
  numbers.Init(nullptr, &view);
  numbers.AddMark(50.0f, 40.0f);
  std::vector<DamageQuad> quads;
  // The timer counts down from 160 and the mark rises 0.2 a step once it is below 80. After 120
  // steps the timer is 40: alpha 40 · 255 / 80 = 127, y 40 − 40 · 0.2 = 32.
  struct Case {
    int steps;  // in total
    float y;
    uint32_t alpha;
  } cases[] = {
      {0, 40.0f, 255},  {1, 40.0f, 255}, {80, 40.0f, 255},  // min(timer · 255 / 80, 255)
      {81, 39.8f, 251}, {120, 32.0f, 127}, {159, 24.2f, 3},
  };
  int done = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // Case steps are totals, so only the difference from the previous case is run.
    Steps(numbers, c.steps - done);
    done = c.steps;
    numbers.Quads(1.0f, quads);
    // The same vector serves every case, so Quads must replace its contents rather than append.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].destination.top, c.y, 1e-3);
    EXPECT_EQ(quads[0].destination.left, 48.0f);  // x − 2
    EXPECT_EQ(quads[0].color >> 24, c.alpha);
    EXPECT_EQ(quads[0].source.left, 30.0f);
    EXPECT_EQ(quads[0].source.right, 35.0f);
    EXPECT_EQ(quads[0].source.bottom, 10.0f);
  }
  Steps(numbers, 1);
  EXPECT_TRUE(numbers.marks.empty());
}

TEST(DamageNumbers, CellsAreCentredWithTheSignFirstAndSnapToWholePixels) {
  EntityView view;
  view.scale = 2.0f;
  view.cameraX = 10.25f;  // ⌊2 · 10.25⌋ = 20
  view.cameraY = 5.0f;    // 10
  DamageNumbers numbers;
  numbers.Init(nullptr, &view);
  numbers.Add(7, 100.0f, 50.0f, 0, {});
  numbers.Add(123, 60.0f, 30.0f, 3, {});
  // Alpha follows the fade alone: the opaque time is still 180 here, yet 127 is expected.
  numbers.first.front().fade = 30;
  std::vector<DamageQuad> quads;
  numbers.Quads(1.0f, quads);
  // Each number takes one cell for the sign and one per digit, and the first list comes before the
  // third.
  ASSERT_EQ(quads.size(), 2u + 4u);
  // In the sheet digit d starts at x 8d and the sign at 80; the row is 32 + 8 · kind. A number of
  // n digits starts 4 · (n + 1) left of its point, before scaling.
  struct Cell {
    float sourceX, sourceY, left, top;
    uint32_t alpha;
  } cells[] = {
      // 7, kind 0, n = 1: left = (100 + 8k − 8) · 2 − 20, alpha 30 · 255 / 60
      {80.0f, 32.0f, 164.0f, 90.0f, 127},
      {56.0f, 32.0f, 180.0f, 90.0f, 127},
      // 123, kind 3, n = 3: left = (60 + 8k − 16) · 2 − 20, top 30 · 2 − 10
      {80.0f, 56.0f, 68.0f, 50.0f, 255},
      {8.0f, 56.0f, 84.0f, 50.0f, 255},
      {16.0f, 56.0f, 100.0f, 50.0f, 255},
      {24.0f, 56.0f, 116.0f, 50.0f, 255},
  };
  for (size_t k = 0; k < quads.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(quads[k].source.left, cells[k].sourceX);
    EXPECT_EQ(quads[k].source.top, cells[k].sourceY);
    EXPECT_EQ(quads[k].source.right - quads[k].source.left, 8.0f);
    EXPECT_EQ(quads[k].destination.left, cells[k].left);
    EXPECT_EQ(quads[k].destination.top, cells[k].top);
    EXPECT_EQ(quads[k].destination.right - quads[k].destination.left, 16.0f);
    EXPECT_EQ(quads[k].color, (cells[k].alpha << 24) | 0xffffffu);
  }
  // Between steps the position is interpolated: halfway from 90 to 100.
  numbers.first.front().prevX = 90.0f;
  numbers.Quads(0.5f, quads);
  EXPECT_EQ(quads[0].destination.left, 154.0f);  // (95 − 8) · 2 − 20
}

}  // namespace
