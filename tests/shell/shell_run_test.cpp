// The real program, headless: starts on the sample data, opens its 640 × 360 view scaled into
// the window, runs scripted frames, and closes cleanly on a quit event.
#include <string>

#include "tests/program_run.h"

namespace {

using program_run::RunResult;

class ProgramRun : public program_run::ProgramRunFixture {
 protected:
  std::string ConfigText() { return ReadFile("config.xml"); }
};

TEST_F(ProgramRun, HotKeysResizeAndSaveThenQuitCleanly) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"2\"/>";
  const RunResult r = Run(
      "3 trace\n"
      "4 down 46\n5 up 46\n8 trace\n"        // '=': one scale step up, saved
      "10 down 58\n11 up 58\n14 trace\n"     // F1: the 640 x 360 view
      "16 down 58\n17 up 58\n20 trace\n"     // F1 again: back to the window's view
      "22 quit\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frame 3 view 1280x720 scale 2 window 1280x720 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 8 view 1920x1080 scale 3 window 1920x1080 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 14 view 640x360 scale 1 window 1920x1080 pixelview 1"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 20 view 1920x1080 scale 3 window 1920x1080 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(ConfigText().find("<Display fullscreen=\"false\" scale=\"3\""), std::string::npos)
      << ConfigText();
}

// Keys pressed and released within one frame, between two reads of the keyboard, still act:
// F1 tapped turns the 640 x 360 view on and, tapped again, off; Return tapped while right Alt is
// down turns full screen on (saved with the scale by the '=' that follows).
TEST_F(ProgramRun, KeysTappedWithinOneFrameStillAct) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  const RunResult r = Run(
      "4 down 58\n4 up 58\n8 trace\n"
      "10 down 58\n10 up 58\n14 trace\n"
      "16 down 230\n16 down 40\n16 up 40\n16 up 230\n"
      "20 down 46\n21 up 46\n24 quit\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frame 8 view 640x360 scale 1 window 640x360 pixelview 1"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 14 view 640x360 scale 1 window 640x360 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(ConfigText().find("<Display fullscreen=\"true\""), std::string::npos)
      << ConfigText();
}

TEST_F(ProgramRun, MapTestRunsUntilClosed) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  const RunResult r = Run("2 trace\n30 quit\n", "MapTest room BF_mychar_curly 3 4");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frame 2 view 640x360 scale 1"), std::string::npos) << r.output;
}

// No sound device at all: the game says so on stderr, shows no box, plays on, and a save of the
// settings keeps the volumes it read.
TEST_F(ProgramRun, WithoutSoundPlayGoesOnWithoutABoxAndKeepsTheVolumes) {
  std::ofstream(dir_ / "config.xml")
      << "<Display scale=\"1\"/><Audio musicvolume=\"3\" soundvolume=\"4\"/>";
  const RunResult r = Run("4 down 46\n5 up 46\n8 quit\n", "",
                          "SDL_AUDIODRIVER=tazzo_no_such_driver");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[Fatal error (SDL2 audio backend)]"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("audio: no tracker music:"), std::string::npos) << r.output;
  EXPECT_NE(ConfigText().find("musicvolume=\"3\" soundvolume=\"4\""), std::string::npos)
      << ConfigText();
}

TEST_F(ProgramRun, BadModeWordsFailWithAMessage) {
  const RunResult r = Run("", "MapTest room BF_mychar_curly three 4");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("three"), std::string::npos) << r.output;
}

}  // namespace
