// MonsterX's eyes on the arena: placement, what they pass to the body, their pictures; the cut
// scenes' eye prop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/monsterx/monsterx_arena.h"

using monsterx::Eye;
using monsterx::PlaceBoss;

namespace {

// A player stand-in whose contact attack (damage 10) touches only the right eye: the right eye
// (x 360, box 40 left and 8 right) spans 320..368, the left eye 288..336, the body 320..336.
std::shared_ptr<TestTarget> ShooterAtRightEye(EnemyWorld& w) {
  auto t = w.AddTarget(366.0f, 200.0f);
  t->attack.damage = 10;
  t->attack.fourth = 0;  // the eye puts its own side there
  return t;
}

}  // namespace

// With the arena "10 30 5 20" the eyes sit at x 296 and 360, y 200, left facing 0 and right 1;
// before "fight" they are not drawn and refuse hits, so the body cannot be hurt.
TEST(MonsterXEye, PlacedInvisibleAndRefusingUntilTheFight) {
  EnemyWorld w(monsterx::ArenaRows());
  auto body = PlaceBoss(w);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->life, 1000);
  EXPECT_EQ(body->maxLife, 1000);
  EXPECT_TRUE(body->sheet.empty());
  auto left = Eye(body->leftEye), right = Eye(body->rightEye);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->x, 296.0f);
  EXPECT_EQ(right->x, 360.0f);
  EXPECT_EQ(left->y, 200.0f);
  EXPECT_EQ(right->y, 200.0f);
  EXPECT_EQ(left->direction, 0);
  EXPECT_EQ(right->direction, 1);
  auto shooter = ShooterAtRightEye(w);
  w.Run(5);
  EXPECT_TRUE(left->sheet.empty());
  EXPECT_TRUE(right->sheet.empty());
  EXPECT_EQ(body->life, 1000);
  EXPECT_EQ(shooter->hitCount, 0);

  // "fight" with value 1 turns the body, not the eyes; the eyes open (frame 2) and show.
  body->Command(L"fight", 1);
  EXPECT_EQ(body->direction, 1);
  EXPECT_EQ(body->state, 1);
  EXPECT_EQ(right->direction, 1);
  EXPECT_EQ(left->direction, 0);
  EXPECT_EQ(right->frame, 2);
  EXPECT_EQ(right->sheet, L"BF_BrackenfellMod");
  EXPECT_EQ(right->animation, L"ls_monsterx_eye_r");
  EXPECT_EQ(left->animation, L"ls_monsterx_eye_l");
  EXPECT_EQ(left->collision.boxLeft, 8.0f);
  EXPECT_EQ(left->collision.boxRight, 40.0f);
  EXPECT_EQ(right->collision.boxLeft, 40.0f);
  EXPECT_EQ(right->collision.boxRight, 8.0f);
  EXPECT_EQ(right->collision.boxTop, 24.0f);
  EXPECT_EQ(right->collision.boxBottom, 8.0f);

  // A hit on the right eye reaches the body with side 1: the right eye shakes.
  w.Step();
  EXPECT_EQ(shooter->hitCount, 1);
  EXPECT_EQ(body->life, 990);
  EXPECT_EQ(right->hurtTimer, 29) << "set to 30 in the hit, counted once by its step";
  EXPECT_EQ(left->hurtTimer, 0);
  ASSERT_EQ(w.numbers.size(), 1u);
  EXPECT_EQ(w.numbers[0].amount, 10);
  EXPECT_EQ(w.numbers[0].y, body->y - 16.0f);
}

// The eye's states: a closed eye refuses, an opening one (frame 1) still refuses until its
// opening ends 32 updates later; an eye whose body is gone refuses.
TEST(MonsterXEye, ClosedOrOpeningEyesRefuseHits) {
  EnemyWorld w(monsterx::ArenaRows());
  auto body = PlaceBoss(w);
  ASSERT_TRUE(body);
  w.Step();  // the eyes made with the placement join the layer at the end of this frame
  body->Command(L"fight", 0);
  body->SetAction(0, 0);  // keep the body idle
  auto left = Eye(body->leftEye);
  ASSERT_TRUE(left);
  auto hit = [&](int side) {
    int dealt = 0;
    return left->TakeDamage({}, 4, 0.0f, true, side, 1.0f, 2.0f, dealt);
  };
  EXPECT_TRUE(hit(1));
  EXPECT_EQ(body->life, 996);

  left->Command(L"close_eyes", 0);
  w.Step();
  EXPECT_EQ(left->frame, 1);
  EXPECT_FALSE(left->closed);
  w.Run(31);
  EXPECT_TRUE(left->closed);
  EXPECT_EQ(left->frame, 0);
  EXPECT_FALSE(hit(0));

  left->Command(L"open_eyes", 0);
  w.Step();
  EXPECT_EQ(left->frame, 1);
  EXPECT_FALSE(hit(0)) << "still closed while opening";
  w.Run(31);
  EXPECT_FALSE(left->closed);
  EXPECT_EQ(left->frame, 2);
  EXPECT_TRUE(hit(0));
  EXPECT_EQ(body->life, 992);

  body->Remove();
  EXPECT_FALSE(left->alive);
  EXPECT_FALSE(hit(0));
}

// "laser_eyes": frame 0 after 32 updates, 6 after 64, 7 after 96, the flash animation after 156.
TEST(MonsterXEye, LaserChargePictures) {
  EnemyWorld w(monsterx::ArenaRows());
  auto body = PlaceBoss(w);
  ASSERT_TRUE(body);
  auto right = Eye(body->rightEye);
  ASSERT_TRUE(right);
  w.Step();  // the eyes join the layer
  right->SetAction(2, 1);
  right->Command(L"laser_eyes", 1);
  struct Mark {
    int update;
    int frame;
    const wchar_t* animation;
  } marks[] = {{31, 2, L"ls_monsterx_eye_r"}, {32, 0, L"ls_monsterx_eye_r"},
               {64, 6, L"ls_monsterx_eye_r"}, {96, 7, L"ls_monsterx_eye_r"},
               {155, 7, L"ls_monsterx_eye_r"}, {156, 7, L"ls_monsterx_eyeflash_r"}};
  int done = 0;
  for (const Mark& m : marks) {
    w.Run(m.update - done);
    done = m.update;
    EXPECT_EQ(right->animation, m.animation) << "update " << m.update;
    if (std::wstring(m.animation) != L"ls_monsterx_eyeflash_r") {
      EXPECT_EQ(right->frame, m.frame) << "update " << m.update;
    }
  }
}

// The cut scenes' eye: slides 0.5 px a frame down or up, stops, hides and shows, and "reset_pos"
// puts it back where it was added whatever it did since.
TEST(MonsterXEyeProp, MovesAndResetsToWhereItWasAdded) {
  EnemyWorld w(monsterx::ArenaRows());
  auto eye = w.Place<BF_MonsterXEye>(L"BF_monsterxeye", 3, 3, true);
  ASSERT_TRUE(eye);
  EXPECT_EQ(eye->animation, L"ls_monsterx_eye_r");
  EXPECT_EQ(eye->group, kGroupObject);
  const float x0 = eye->x, y0 = eye->y;
  struct Step {
    const wchar_t* command;
    int frames;
    float wantDy;
  } steps[] = {{L"down", 10, 5.0f}, {L"up", 4, 3.0f}, {L"stop", 6, 3.0f}, {L"up", 20, -7.0f}};
  for (const Step& s : steps) {
    eye->Command(s.command, 0);
    w.Run(s.frames);
    EXPECT_EQ(eye->y, y0 + s.wantDy) << win32::WideToUtf8(s.command);
    EXPECT_EQ(eye->x, x0);
  }
  eye->Command(L"hide", 0);
  EXPECT_TRUE(eye->sheet.empty());
  eye->Command(L"show", 0);
  EXPECT_EQ(eye->sheet, L"BF_BrackenfellMod");
  eye->Command(L"reset_pos", 0);
  EXPECT_EQ(eye->x, x0);
  EXPECT_EQ(eye->y, y0);
  eye->SetAction(1, 0);
  EXPECT_EQ(eye->frame, 1);
  EXPECT_EQ(eye->animation, L"ls_monsterx_eye_l");
}
