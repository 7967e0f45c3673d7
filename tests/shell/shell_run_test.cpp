// The real program, headless: starts on the sample data, opens its 640 × 360 view scaled into
// the window, runs scripted frames, and closes cleanly on a quit event; damaged files are named.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resource/packed_data.h"
#include "tests/program_run.h"

namespace {

using program_run::RunResult;

class ProgramRun : public program_run::ProgramRunFixture {
 protected:
  std::string ConfigText() { return ReadFile("config.xml"); }
};

// The offscreen display is 1024 x 768: the window of scale 2 (1280 x 720) that config.xml asks
// for would be larger than it, so the first window is the largest that fits, scale 1, and
// config.xml keeps its scale. '-' then does nothing, nor does '=' (scale 2 does not fit). F1
// shows the 640 x 360 view and F2 in it saves the window as it shows the view: 640 x 360.
TEST_F(ProgramRun, HotKeysOnTheFirstWindowThatFitsTheDisplayThenQuitCleanly) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"2\"/>";
  std::filesystem::create_directories(dir_ / "pictures");
  const RunResult r = Run(
      "3 trace\n"
      "4 down 58\n5 up 58\n8 trace\n"        // F1: the 640 x 360 view
      "9 down 59\n9 up 59\n"                  // F2: a screenshot
      "10 down 58\n11 up 58\n14 trace\n"     // F1 again: back to the window's view
      "16 down 45\n17 up 45\n20 trace\n"     // '-': scale 1 is the smallest
      "22 down 46\n23 up 46\n26 trace\n"     // '=': scale 2 does not fit the display
      "28 quit\n",
      "", "XDG_PICTURES_DIR='" + (dir_ / "pictures").string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::filesystem::path> shots;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "pictures")) {
    shots.push_back(e.path());
  }
  ASSERT_EQ(shots.size(), 1u);
  // The PNG header's width and height (big-endian, from byte 16).
  std::ifstream png(shots[0], std::ios::binary);
  const std::string head(std::istreambuf_iterator<char>(png), {});
  ASSERT_GE(head.size(), 24u);
  const auto word = [&head](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(head[at + i]);
    return v;
  };
  EXPECT_EQ(word(16), 640u);
  EXPECT_EQ(word(20), 360u);
  for (const char* line : {"frame 3 view 640x360 scale 1 window 640x360 pixelview 0",
                           "frame 8 view 640x360 scale 1 window 640x360 pixelview 1",
                           "frame 14 view 640x360 scale 1 window 640x360 pixelview 0",
                           "frame 20 view 640x360 scale 1 window 640x360 pixelview 0",
                           "frame 26 view 640x360 scale 1 window 640x360 pixelview 0"}) {
    EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
  EXPECT_EQ(ConfigText(), "<Display scale=\"2\"/>");
}

// Keys pressed and released within one frame, between two reads of the keyboard, still act:
// F1 tapped turns the 640 x 360 view on and, tapped again, off; Return tapped while right Alt is
// down turns full screen on (and config.xml says so).
TEST_F(ProgramRun, KeysTappedWithinOneFrameStillAct) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  const RunResult r = Run(
      "4 down 58\n4 up 58\n8 trace\n"
      "10 down 58\n10 up 58\n14 trace\n"
      "16 down 230\n16 down 40\n16 up 40\n16 up 230\n20 trace\n24 quit\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("frame 8 view 640x360 scale 1 window 640x360 pixelview 1"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 14 view 640x360 scale 1 window 640x360 pixelview 0"),
            std::string::npos) << r.output;
  EXPECT_NE(r.output.find("frame 20 view 1024x768 scale 1.6 window 1024x768 pixelview 0 loop "
                          "Title fullscreen 1"),
            std::string::npos) << r.output;
  EXPECT_NE(ConfigText().find("<Display fullscreen=\"true\""), std::string::npos)
      << ConfigText();
}

// The map test's player is the test plug-in's kind whose every update takes a tenth of a second:
// the program runs at a few frames a second, one update a frame.
class SlowGameRun : public ProgramRun {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const char* plugin = std::getenv("LONG_UPDATE_PLUGIN");
    ASSERT_NE(plugin, nullptr);
    extra_ = fs::temp_directory_path() / ("tazzo_slow_" + std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "entity");
    fs::create_symlink(plugin, extra_ / "entity" / "long_update.so");
    extraData_ = extra_;
    ProgramRun::SetUp();
  }
  void TearDown() override {
    ProgramRun::TearDown();
    std::filesystem::remove_all(extra_);
  }
  // The full-screen values of the trace lines, in order.
  static std::string FullscreenTrace(const std::string& output) {
    std::string out;
    for (size_t at = output.find(" fullscreen "); at != std::string::npos;
         at = output.find(" fullscreen ", at + 1)) {
      out += output[at + 12];
    }
    return out;
  }
  std::filesystem::path extra_;
};

// At a few frames a second each chord of right Alt and Return toggles full screen, both ways:
// tapped within one frame, with Return's release lost (its next press comes as a repeat), and
// held over frames. In full screen (the 1024 x 768 display, view scale 1.6) '-' leaves the
// window of scale 1 as it is: the scale stays whole.
TEST_F(SlowGameRun, RightAltReturnTogglesBothWaysAtAFewFramesASecond) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  const RunResult r = Run(
      "clock updates\n2 trace\n"
      "3 down 230\n3 down 40\n3 up 40\n3 up 230\n6 trace\n"  // tapped within one frame
      "7 down 45\n8 up 45\n"                                 // '-' in full screen
      "9 down 230\n9 down 40\n10 up 230\n12 trace\n"         // Return's release lost
      "14 down 230\n14 down 40\n16 up 40\n16 up 230\n18 trace\n"
      "20 down 230\n21 down 40\n23 up 40\n24 up 230\n26 trace\n"  // held over frames
      "28 quit\n",
      "MapTest sample_room test_slow_update 3 9");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(FullscreenTrace(r.output), "01010") << r.output;
  EXPECT_NE(r.output.find("window 640x360 pixelview 0 loop MapTest fullscreen 0"),
            std::string::npos) << r.output;
  // Each chord saved the window as it left it: out of full screen, at scale 1.
  EXPECT_NE(ConfigText().find("<Display fullscreen=\"false\" scale=\"1\""), std::string::npos)
      << ConfigText();
}

// Right Alt and Return held 0.6 s: as the window changes SDL sends a release and a press of right
// Alt that no key made, and Return's auto-repeats follow. Full screen changes once, either way,
// at about ten frames a second and at the full frame rate; config.xml then says what the window
// is, and the next run starts so.
TEST_F(SlowGameRun, AHeldChordTogglesOnceEitherWayAndConfigSaysWhatTheWindowIs) {
  // The chord goes down at frame 3, SDL's pair comes at 4, Return repeats until its release
  // `held` frames after the chord.
  const auto heldChord = [](int held, int repeatEvery) {
    std::string keys = "2 trace\n3 down 230\n3 down 40\n4 up 230\n4 down 230\n";
    for (int f = 5; f < 3 + held; f += repeatEvery) keys += std::to_string(f) + " down 40\n";
    const std::string release = std::to_string(3 + held);
    return keys + release + " up 40\n" + release + " up 230\n" + std::to_string(5 + held) +
           " trace\n" + std::to_string(7 + held) + " quit\n";
  };
  struct Case {
    const char* what;
    const char* config;  // at the start
    std::string keys;
    const char* player;
    const char* fullscreen;  // as traced before and after
    const char* saved;
  };
  const Case cases[] = {
      {"out of full screen at 10 fps", "<Display fullscreen=\"true\" scale=\"1\"/>",
       "clock updates\n" + heldChord(6, 1), "test_slow_update", "10",
       "<Display fullscreen=\"false\" scale=\"1\""},
      {"into full screen at 10 fps", "<Display scale=\"1\"/>", "clock updates\n" + heldChord(6, 1),
       "test_slow_update", "01", "<Display fullscreen=\"true\" scale=\"1\""},
      {"into full screen at 60 fps", "<Display scale=\"1\"/>", heldChord(36, 2),
       "BF_mychar_quote", "01", "<Display fullscreen=\"true\" scale=\"1\""},
      {"out of it at 60 fps", "<Display fullscreen=\"true\" scale=\"1\"/>", heldChord(36, 2),
       "BF_mychar_quote", "10", "<Display fullscreen=\"false\" scale=\"1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir_ / "config.xml", std::ios::trunc) << c.config;
    const RunResult r = Run(c.keys, std::string("MapTest sample_room ") + c.player + " 3 9");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(FullscreenTrace(r.output), c.fullscreen) << r.output;
    EXPECT_NE(ConfigText().find(c.saved), std::string::npos) << ConfigText();
  }
}

TEST_F(ProgramRun, MapTestRunsUntilClosed) {
  std::ofstream(dir_ / "config.xml") << "<Display scale=\"1\"/>";
  const RunResult r = Run("2 trace\n30 quit\n", "MapTest sample_room BF_mychar_curly 3 9");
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

// The sample data with setting.xml and the level objects' sprite sheet "BF_BrackenfellMod" taken
// from a folder of this test, which each case damages.
class DamagedFilesRun : public ProgramRun {
 protected:
  static constexpr char kSheet[] = "BF_BrackenfellMod.pid";
  void SetUp() override {
    namespace fs = std::filesystem;
    const char* runDir = std::getenv("TAZZO_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    const fs::path data = fs::path(runDir) / "data";
    extra_ = fs::temp_directory_path() / ("tazzo_damaged_" + std::to_string(::getpid()));
    fs::remove_all(extra_);
    fs::create_directories(extra_ / "pid");
    fs::copy_file(data / "setting.xml", extra_ / "setting.xml");
    fs::copy_file(data / "pid" / kSheet, extra_ / "pid" / kSheet);
    extraData_ = extra_;
    ProgramRun::SetUp();
  }
  void TearDown() override {
    ProgramRun::TearDown();
    std::filesystem::remove_all(extra_);
  }
  static std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::filesystem::path extra_;
};

// Each damaged file gets one message that names it and says why; a setting.xml that cannot be
// read, or lacks a stage the game switches to (Escape would stop in a pause menu that never
// started), ends the normal game with its box, the others let a map test play on; none is
// written over, also not by the full-screen chord's save of the settings, which says on stderr
// that it keeps a config.xml it cannot read and shows no box of its own.
TEST_F(DamagedFilesRun, EachDamagedFileIsNamedWithItsReasonAndKept) {
  const std::string setting = Bytes(extra_ / "setting.xml");
  const std::string sheet = Bytes(extra_ / "pid" / kSheet);
  // The sheet's own text cut in the middle of an element, packed again: an intact container.
  std::vector<uint8_t> payload;
  ASSERT_EQ(UnpackPackedData(reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size(),
                             payload),
            PackedStatus::Ok);
  const std::wstring text = PackedXmlFile::TextOfPayload(payload);
  const std::vector<uint8_t> cutText =
      PackedXmlFile::PayloadOfText(text.substr(0, text.size() / 2));
  std::vector<uint8_t> brokenSheet;
  ASSERT_TRUE(PackPayload(cutText.data(), cutText.size(), brokenSheet));
  const std::string config = "<Player1_Keyboard up=\"82\"/>\n<Display scale=\"1\"/>\n";
  std::string garbledConfig = config;
  garbledConfig[30] = '\x01';
  garbledConfig[31] = '<';
  std::string garbledSetting = setting;
  garbledSetting.replace(setting.size() / 2, 4, "\xff<\x01>");

  struct Case {
    const char* name;
    std::filesystem::path file;  // the file damaged
    std::string bytes;           // its damaged bytes
    const char* message;         // the start of the one box
    const char* reason;          // in it
    bool ends;                   // the game ends with a non-zero exit
    bool normalGame = false;     // the normal game, not a map test
    bool removed = false;        // the file is not there at all
  };
  const std::filesystem::path sheetFile = extra_ / "pid" / kSheet;
  const std::string sheetBox = "[载入资源错误] pid文件./data/pid/BF_BrackenfellMod.pid已损坏：";
  const std::string configBox = "[按键读取失败] 文件config.xml无法读取：";
  const std::string settingBox = "[载入配置文件失败] 无法读取setting.xml文件：";
  const std::string stageBox = "[读取配置文件设置失败] 配置文件找不到IntroStage元素";
  const std::string pauseBox = "[读取配置文件设置失败] 配置文件找不到PauseMenu元素";
  std::string noPauseMenu = setting;
  const size_t pauseAt = setting.find("<PauseMenu ");
  ASSERT_NE(pauseAt, std::string::npos);
  noPauseMenu.erase(pauseAt, setting.find("/>", pauseAt) + 2 - pauseAt);
  const Case cases[] = {
      {"zeroed sheet", sheetFile, std::string(sheet.size(), '\0'), sheetBox.c_str(),
       "no zlib stream", false},
      {"sheet of broken XML", sheetFile, std::string(brokenSheet.begin(), brokenSheet.end()),
       sheetBox.c_str(), "line ", false},
      {"cut config.xml", dir_ / "config.xml", config.substr(0, 40), configBox.c_str(),
       "line 2: XML_ERROR_", false},
      {"zeroed config.xml", dir_ / "config.xml", std::string(config.size(), '\0'),
       configBox.c_str(), "XML_ERROR_EMPTY_DOCUMENT", false},
      {"garbled config.xml", dir_ / "config.xml", garbledConfig, configBox.c_str(),
       "line 2: XML_ERROR_", false},
      {"another program's config.xml", dir_ / "config.xml", "<html>\n<body/>\n</html>\n",
       configBox.c_str(), "no settings element", false},
      {"cut setting.xml", extra_ / "setting.xml", setting.substr(0, setting.size() / 2),
       settingBox.c_str(), "line ", true, true},
      {"zeroed setting.xml", extra_ / "setting.xml", std::string(setting.size(), '\0'),
       settingBox.c_str(), "XML_ERROR_EMPTY_DOCUMENT", true, true},
      {"garbled setting.xml", extra_ / "setting.xml", garbledSetting, settingBox.c_str(), "line ",
       true, true},
      {"setting.xml without stages", extra_ / "setting.xml", "<MapTest mychar=\"x\"/>\n",
       stageBox.c_str(), "IntroStage", true, true},
      {"setting.xml without the pause menu", extra_ / "setting.xml", noPauseMenu,
       pauseBox.c_str(), "PauseMenu", true, true},
      {"no setting.xml", extra_ / "setting.xml", "", settingBox.c_str(),
       "No such file or directory", true, true, true},
      // A map test does not read setting.xml.
      {"no setting.xml in a map test", extra_ / "setting.xml", "", "[载入资源错误] pid文件",
       "", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(extra_ / "setting.xml", setting);
    Put(sheetFile, sheet);
    Put(dir_ / "config.xml", config);
    Put(c.file, c.bytes);
    if (c.removed) std::filesystem::remove(c.file);
    // A room of the sheet's level objects, the chord for a save of the settings; in the normal
    // game a new game and Escape.
    const RunResult r = Run(
        "clock updates\n4 down 230\n4 down 40\n5 up 40\n5 up 230\n"
        "20 down 29\n25 up 29\n60 down 41\n61 up 41\n100 quit\n",
        c.normalGame ? "" : "MapTest sample_room BF_mychar_quote 3 9");
    EXPECT_EQ(r.exitCode != 0, c.ends) << r.exitCode << "\n" << r.output;
    EXPECT_EQ(r.output.find("[按键保存失败]"), std::string::npos) << r.output;
    if (c.file == dir_ / "config.xml") {
      EXPECT_NE(r.output.find("config.xml: config.xml: not written over, it cannot be read: "),
                std::string::npos)
          << r.output;
    }
    if (c.removed && !c.normalGame) {
      // Played on without a word of the file.
      EXPECT_EQ(r.output.find("setting.xml"), std::string::npos) << r.output;
      continue;
    }
    const size_t at = r.output.find(c.message);
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(c.message, at + 1), std::string::npos) << "said twice\n" << r.output;
    const std::string box = r.output.substr(at, r.output.find('\n', at) - at);
    EXPECT_NE(box.find(c.reason), std::string::npos) << box;
    EXPECT_EQ(Bytes(c.file), c.bytes);
  }
}

TEST_F(ProgramRun, BadModeWordsFailWithAMessage) {
  const RunResult r = Run("", "MapTest room BF_mychar_curly three 4");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("three"), std::string::npos) << r.output;
}

}  // namespace
