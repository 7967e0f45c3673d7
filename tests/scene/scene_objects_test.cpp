// Speech bubble, exclamation mark, quake, credit line and ending picture.
#include <gtest/gtest.h>

#include "entity/framework/scene/bf_scene_objects.h"
#include "scene_test_host.h"

namespace {

// Drives scene entities as a script and the layer step would, then checks the fields they leave
// behind. SceneTestHost::Add wires each entity to the host's service table and calls OnAdded;
// Command and SetAction then set it up, and Step or StepUntilRemoved advances it one update at a
// time. The numbers expected here are therefore exact update counts.
TEST(SceneObjects, SpeechBubbleAndCreditLineTakeTheScriptsAnimation) {
  SceneTestHost host;
  auto bubble = host.Add<BF_SpeechBubble>(0.0f, 0.0f);
  EXPECT_EQ(bubble->sheet, L"BF_BrackenfellMod");
  EXPECT_TRUE(bubble->animation.empty());
  bubble->Command(L"ls_bubble_question", 5);
  EXPECT_EQ(bubble->animation, L"ls_bubble_question");
  // The 5 passed to Command does not end up in the direction.
  EXPECT_EQ(bubble->direction, 0);
  bubble->Command(L"", 0);
  EXPECT_TRUE(bubble->animation.empty());

  auto line = host.Add<BF_Credit_Line>(0.0f, 0.0f);
  line->Command(L"credit_03", 1);
  line->SetAction(4, 1);
  EXPECT_EQ(line->animation, L"credit_03");
  EXPECT_EQ(line->frame, 4);
  EXPECT_EQ(line->direction, 0);
  EXPECT_EQ(line->drawLevel, 1);
}

TEST(SceneObjects, Lifetimes) {
  struct Case {
    const char* name;
    std::shared_ptr<Entity> entity;
    int removedIn;  // 0: never within the limit
  };
  SceneTestHost host;
  auto ending = host.Add<BF_Credit_Ending>(0.0f, 0.0f);
  auto quickEnding = host.Add<BF_Credit_Ending>(0.0f, 0.0f);
  // These settings give 2 updates in, 0 held and 3 out; removal takes one more, hence 6 in the
  // table below. The set_other command must not change that sum.
  quickEnding->Command(L"set_pause", 0);
  quickEnding->Command(L"set_moveIn", 2);
  quickEnding->Command(L"set_moveOut", 3);
  quickEnding->Command(L"set_other", 99);
  const Case cases[] = {
      {"exclamation", host.Add<BF_Exclamation>(0.0f, 0.0f), 30},
      {"credit line at y 100", host.Add<BF_Credit_Line>(0.0f, 100.0f), 283},
      {"ending without a wait", ending, 481},
      {"ending with pause 0", quickEnding, 6},
      {"quake", host.Add<BF_Quake>(0.0f, 0.0f), 0},
      {"speech bubble", host.Add<BF_SpeechBubble>(0.0f, 0.0f), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Updates count from 1, so 0 can only mean still alive after all 600, a limit above the
    // longest finite life here, 481.
    EXPECT_EQ(SceneTestHost::StepUntilRemoved(*c.entity, 600), c.removedIn);
  }
  EXPECT_TRUE(ending->sheet.empty());  // never got its picture
  EXPECT_EQ(ending->x, -8.0f);  // 240 px out and back; the removing update still moves
}

TEST(SceneObjects, EndingWaitsForItsSheetThenSlides) {
  SceneTestHost host;
  auto ending = host.Add<BF_Credit_Ending>(0.0f, 0.0f);
  ending->SetAction(2, 1);  // placed facing right: waits one update
  EXPECT_EQ(ending->frame, 2);
  SceneTestHost::Step(*ending);
  EXPECT_EQ(ending->sheet, L"BF_Ending");
  EXPECT_EQ(ending->x, 0.0f);
  for (int i = 0; i < 30; ++i) SceneTestHost::Step(*ending);
  EXPECT_EQ(ending->x, 240.0f);
  for (int i = 0; i < 420; ++i) SceneTestHost::Step(*ending);
  EXPECT_EQ(ending->x, 240.0f);
  for (int i = 0; i < 30; ++i) SceneTestHost::Step(*ending);
  EXPECT_EQ(ending->x, 0.0f);
  // 1 + 30 + 420 + 30 = 481 updates have run, the count that removes an ending without a wait; the
  // waiting update delays the end by one.
  EXPECT_TRUE(ending->alive);
}

TEST(SceneObjects, QuakeShakesTheCameraWhileItExists) {
  SceneTestHost host;
  auto quake = host.Add<BF_Quake>(0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) SceneTestHost::Step(*quake);
  EXPECT_EQ(host.quakes, (std::vector<int>{10, 10, 10}));
  // The quake's services pointer refers to this same table, so the next step already sees the null
  // entry and must do without the call.
  host.table.SetCameraQuake = nullptr;  // the editor's table
  SceneTestHost::Step(*quake);
  EXPECT_EQ(host.quakes.size(), 3u);
  EXPECT_EQ(quake->x, 0.0f);
}

}  // namespace
