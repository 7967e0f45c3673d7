// The per-frame capture of Record mode, driven frame by frame with a scripted character.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/resource/record_handback.h"
#include "entity/framework/entity.h"
#include "game/shell/record_mode.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shared_memory.h"

namespace shell {
namespace {

// Tiles are 16 pixels wide, so a tile's centre lies 8 past its corner: (88, 56) here. The tile
// must stay the one Frame() passes as the target.
constexpr float kCentreX = 5 * 16 + 8, kCentreY = 3 * 16 + 8;  // target tile (5, 3)

// One capture with its own keyboard and character. The character stands at (0, 0), far from the
// target, so a recording ends only by Escape unless a test moves him. The sound callback holds
// this, so a Rig must not be copied or moved.
struct Rig {
  Rig() {
    keyboard.keys = keys;
    // The process id keeps parallel test processes apart, but every Rig within one process shares
    // the name, so only one may be handing back at a time.
    capture.blockName = "tazzo_test_capture_" + std::to_string(::getpid());
    capture.playSound = [this](std::wstring_view name) { sounds.emplace_back(name); };
    player.x = 0.0f;
    player.y = 0.0f;
  }
  RecordCapture::FrameResult Frame(uint32_t input, bool escape = false) {
    player.inputBits = input;
    keys[kKeyEscape] = escape ? 1 : 0;
    return capture.CaptureFrame(&player, 5, 3, keyboard);
  }
  uint8_t keys[kKeyCount] = {};
  KeyboardState keyboard;
  Entity player;
  RecordCapture capture;
  std::vector<std::wstring> sounds;
};

TEST(RecordCapture, RecordsFromTheFirstPressUntilEscapeAndWaitsForTheEditor) {
  Rig rig;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(rig.Frame(0), RecordCapture::FrameResult::Continue);
  EXPECT_EQ(rig.capture.GetState(), RecordCapture::State::Waiting);
  EXPECT_TRUE(rig.capture.Words().empty());

  // The first non-zero input starts the recording. From then on idle frames count too, which is
  // why the 0 between the two presses is among the words taken below.
  rig.Frame(0x8);
  rig.Frame(0);
  rig.Frame(0x48);
  EXPECT_EQ(rig.capture.GetState(), RecordCapture::State::Recording);
  // The frame that sees Escape still records its own input, giving the fourth word. It answers
  // Continue because Taken is reported only once the reader has acknowledged the block.
  EXPECT_EQ(rig.Frame(0x8, true), RecordCapture::FrameResult::Continue);
  EXPECT_EQ(rig.capture.GetState(), RecordCapture::State::HandedBack);
  EXPECT_EQ(rig.sounds, (std::vector<std::wstring>{L"YNJSelect", L"MenuCancel"}));

  // Nothing more is recorded while the editor has not taken the words.
  EXPECT_EQ(rig.Frame(0x4), RecordCapture::FrameResult::Continue);
  std::vector<uint32_t> taken;
  ASSERT_EQ(TakeRecording(taken, nullptr, rig.capture.blockName), RecordTakeResult::Taken);
  EXPECT_EQ(taken, (std::vector<uint32_t>{0x8, 0, 0x48, 0x8}));
  EXPECT_EQ(rig.Frame(0), RecordCapture::FrameResult::Taken);
  EXPECT_FALSE(win32::SharedMemory::Exists(rig.capture.blockName));
}

TEST(RecordCapture, EscapeAtTheFirstRecordedFrameGivesOneWord) {
  Rig rig;
  rig.Frame(0x10, true);
  auto block = win32::SharedMemory::Open(rig.capture.blockName);
  ASSERT_NE(block, nullptr);
  // A 4-byte count followed by one 4-byte word.
  EXPECT_EQ(block->Size(), 8u);
  std::vector<uint32_t> taken;
  ASSERT_EQ(TakeRecording(taken, nullptr, rig.capture.blockName), RecordTakeResult::Taken);
  EXPECT_EQ(taken, std::vector<uint32_t>{0x10});
}

TEST(RecordCapture, LatchedEscapeCountsOnlyAfterRelease) {
  Rig rig;
  // A latched key reads as up until it has really been seen up, so an Escape still held from
  // before cannot end the recording at its first frame.
  rig.keyboard.Latch(kKeyEscape);
  rig.Frame(0x1, true);
  EXPECT_EQ(rig.capture.GetState(), RecordCapture::State::Recording);
  rig.Frame(0x1, false);  // seen up: the latch clears
  rig.Frame(0x1, true);
  EXPECT_EQ(rig.capture.GetState(), RecordCapture::State::HandedBack);
  EXPECT_EQ(rig.capture.Words().size(), 3u);
}

TEST(RecordCapture, TargetEndsWithinTwoPixelsOnBothAxes) {
  struct Case {
    float dx, dy;
    bool ends;
  };
  // The limit is strict: 1.9 pixels off ends the recording, 2.0 does not. The last case is near
  // enough in x but 5 pixels off in y, so one axis alone is not enough.
  const Case cases[] = {{0.0f, 0.0f, true},  {1.9f, -1.9f, true}, {2.0f, 0.0f, false},
                        {0.0f, -2.0f, false}, {-1.9f, 5.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    Rig rig;
    rig.player.x = kCentreX + c.dx;
    rig.player.y = kCentreY + c.dy;
    // A press is needed because nothing is recorded before it; the position is tested in that same
    // frame.
    rig.Frame(0x8);
    EXPECT_EQ(rig.capture.GetState() == RecordCapture::State::HandedBack, c.ends);
  }
}

TEST(RecordCapture, NoCharacterNoFrameAndFailedHandBackIsReported) {
  Rig rig;
  EXPECT_EQ(rig.capture.CaptureFrame(nullptr, 5, 3, rig.keyboard),
            RecordCapture::FrameResult::Continue);
  EXPECT_TRUE(rig.capture.Words().empty());

  // Shared memory refuses a name with slashes, which makes the hand-back fail without any other
  // setup.
  rig.capture.blockName = "not/a/name";
  win32::MessageBoxCapture boxes;
  EXPECT_EQ(rig.Frame(0x8, true), RecordCapture::FrameResult::HandBackFailed);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"创建文件映射失败");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"无法将数据送回编辑器");
}

TEST(RecordCapture, TargetMarkerIsAnArrowOverTheTargetTile) {
  ViewInfo view;
  view.scale = 2.0f;
  view.cameraX = 10.25f;  // floor(20.5) = 20 window pixels
  view.cameraY = 0.0f;
  const std::vector<PenVertex> lines = RecordTargetLines(view, 5, 3);
  // Eight edges of two vertices each, so edge n starts at index 2n and edge 4 at index 8. At scale
  // 2 with the camera 20 pixels in, its start is x = 160 - 20 + 16 = 156, y = 96 + 28 = 124.
  ASSERT_EQ(lines.size(), 16u);
  // Edge 4 starts at the arrow's tip (c, 14).
  EXPECT_FLOAT_EQ(lines[8].x, 5 * 16 * 2 - 20 + 8 * 2);
  EXPECT_FLOAT_EQ(lines[8].y, 3 * 16 * 2 + 14 * 2);
  EXPECT_EQ(lines[0].color, kRecordTargetColor);
  for (size_t i = 1; i + 1 < lines.size(); i += 2) {  // a closed outline
    EXPECT_FLOAT_EQ(lines[i].x, lines[i + 1].x);
    EXPECT_FLOAT_EQ(lines[i].y, lines[i + 1].y);
  }
}

}  // namespace
}  // namespace shell
