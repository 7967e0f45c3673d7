// config.xml: round trip, fallbacks, damaged files, the language folder and safe saving.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/input/game_config.h"
#include "platform/win32/message_box.h"

namespace {

namespace fs = std::filesystem;
using namespace shell;

// A scratch folder with a data root holding the language folders "zh-cn" and "en-us".
class ConfigFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tazzo_config_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data" / "language" / "zh-cn");
    fs::create_directories(dir_ / "data" / "language" / "en-us");
    hooks_.masterVolume = [this] { return master_; };
    hooks_.setMasterVolume = [this](int v) { master_ = v; };
    hooks_.applyMusicVolume = [this](float v) { appliedMusic_ = v; };
    hooks_.reloadLanguageResources = [this] { ++reloads_; };
    hooks_.viewScale = [this] { return scale_; };
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::wstring Path() const { return (dir_ / "config.xml").wstring(); }
  std::wstring DataRoot() const { return (dir_ / "data").wstring() + L"/"; }
  void Write(const std::string& text) { std::ofstream(dir_ / "config.xml") << text; }
  std::string Read() const {
    std::ifstream in(dir_ / "config.xml");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  GameConfig Load(GameConfig config = GameConfig()) {
    LoadConfig(config, hooks_, Path(), DataRoot());
    return config;
  }

  fs::path dir_;
  ConfigHooks hooks_;
  int master_ = 128;
  float appliedMusic_ = -1.0f;
  int reloads_ = 0;
  float scale_ = 3.0f;
};

TEST_F(ConfigFiles, SaveThenLoadGivesTheSameSettings) {
  GameConfig c;
  for (int i = 0; i < kActionCount; ++i) {
    c.player1Keys.keys[i] = 100 + i;
    c.player2Keys.keys[i] = 300 + i;
    c.player1Controller.bindings[i] = {i % 3, i, 0};
    c.player2Controller.bindings[i] = {kBindAxis, 19 - i, 0};
  }
  c.showdebug = 1;
  c.musicVolume = 0.3f;
  master_ = 38;  // sound volume 3
  c.language = L"zh-cn";
  c.lastPlaySlotPage = 2;
  c.lastPlaySlotIndex = 5;
  ASSERT_TRUE(SaveConfig(c, hooks_, Path()));

  master_ = 0;
  const GameConfig r = Load();
  for (int i = 0; i < kActionCount; ++i) {
    EXPECT_EQ(r.player1Keys.keys[i], c.player1Keys.keys[i]);
    EXPECT_EQ(r.player2Keys.keys[i], c.player2Keys.keys[i]);
    EXPECT_EQ(r.player1Controller.bindings[i].kind, c.player1Controller.bindings[i].kind);
    EXPECT_EQ(r.player1Controller.bindings[i].index, c.player1Controller.bindings[i].index);
    EXPECT_EQ(r.player2Controller.bindings[i].index, c.player2Controller.bindings[i].index);
  }
  EXPECT_EQ(r.showdebug, 1);
  EXPECT_EQ(r.musicVolume, 0.3f);
  EXPECT_EQ(appliedMusic_, 0.3f);
  EXPECT_EQ(master_, 38);
  EXPECT_EQ(r.language, L"zh-cn");
  EXPECT_EQ(reloads_, 1);
  EXPECT_EQ(r.lastPlaySlotPage, 2);
  EXPECT_EQ(r.lastPlaySlotIndex, 5);
  EXPECT_NE(Read().find("<Display fullscreen=\"false\" scale=\"3\" showdebug=\"true\"/>"),
            std::string::npos);
}

TEST_F(ConfigFiles, EveryVolumeStepSurvivesTheRoundTrip) {
  for (int v = 0; v <= 10; ++v) {
    GameConfig c;
    c.musicVolume = static_cast<float>(v) / 10.0f;
    master_ = static_cast<int>(static_cast<float>(v) * 12.8f);
    c.language = L"en-us";
    ASSERT_TRUE(SaveConfig(c, hooks_, Path()));
    const int savedMaster = master_;
    master_ = -1;
    EXPECT_EQ(Load().musicVolume, c.musicVolume) << v;
    EXPECT_EQ(master_, savedMaster) << v;
  }
}

TEST_F(ConfigFiles, VolumesOutsideTheStepsAreClamped) {
  struct Case {
    const char* file;
    float music;
    int master;
  };
  const Case cases[] = {
      {"<Audio musicvolume=\"50\" soundvolume=\"-3\"/>", 1.0f, 0},
      {"<Audio musicvolume=\"-2\" soundvolume=\"99\"/>", 0.0f, 128},
  };
  for (const Case& c : cases) {
    Write(c.file);
    const GameConfig r = Load();
    EXPECT_EQ(r.musicVolume, c.music) << c.file;
    EXPECT_EQ(appliedMusic_, c.music) << c.file;
    EXPECT_EQ(master_, c.master) << c.file;
  }
}

TEST_F(ConfigFiles, MissingFileGivesDefaultKeysAndKeepsTheRest) {
  GameConfig c;
  c.player1Keys.keys[0] = 7;
  c.player2Keys = Player1DefaultKeys();
  c.showdebug = 1;
  c.musicVolume = 0.5f;
  int handle = 0;
  c.player1Controller.handle = &handle;
  c.player1Controller.bindings[3] = {0, 0, 0};
  const GameConfig r = Load(c);
  EXPECT_EQ(r.player1Keys.keys[0], 82);
  EXPECT_EQ(r.player2Keys.keys[kActionOk], 14);  // player 2's own defaults
  EXPECT_EQ(r.player1Controller.bindings[3].kind, kBindAxis);
  EXPECT_EQ(r.player1Controller.handle, &handle);
  EXPECT_EQ(r.showdebug, 1);
  EXPECT_EQ(r.musicVolume, 0.5f);
  EXPECT_EQ(r.language, SystemLocaleName());  // no folder test without a file
  EXPECT_EQ(reloads_, 0);
}

TEST_F(ConfigFiles, FallbacksForMissingAndBadValues) {
  struct Case {
    const char* file;
    int player;  // 1 or 2
    int action;
    int32_t expected;
  };
  const Case cases[] = {
      // Attribute missing: the fallback column, whose page keys differ from the defaults.
      {"<Player1_Keyboard up=\"1\"/>", 1, kActionPageBack, 4},
      {"<Player1_Keyboard up=\"1\"/>", 1, kActionPageForward, 22},
      {"<Player1_Keyboard up=\"1\"/>", 1, kActionUp, 1},
      {"<Player1_Keyboard up=\"abc\"/>", 1, kActionUp, 82},
      // Scancodes must index the 512-entry key arrays.
      {"<Player1_Keyboard up=\"512\"/>", 1, kActionUp, 82},
      {"<Player1_Keyboard up=\"-1\"/>", 1, kActionUp, 82},
      {"<Player1_Keyboard up=\"511\"/>", 1, kActionUp, 511},
      {"<Player1_Keyboard up=\"99999999999\"/>", 1, kActionUp, 82},
      // No element for player 2: its keys stay as they were (7 in the starting record).
      {"<Player1_Keyboard up=\"1\"/>", 2, kActionUp, 7},
  };
  for (const Case& c : cases) {
    Write(c.file);
    GameConfig start;
    start.player2Keys.keys[kActionUp] = 7;
    const GameConfig r = Load(start);
    const KeyboardBindings& keys = c.player == 1 ? r.player1Keys : r.player2Keys;
    EXPECT_EQ(keys.keys[c.action], c.expected) << c.file << " action " << c.action;
  }
}

// Every setting out of its range says so in one line on stderr and takes its default (volume
// steps: the nearest end); the line names the element, the attribute, the value and what is used.
TEST_F(ConfigFiles, SettingsOutOfRangeSayWhatTheyUse) {
  struct Case {
    const char* file;
    const char* line;
    std::function<bool(const GameConfig&)> check;
  };
  const Case cases[] = {
      {"<Player2_Keyboard ok=\"600\"/>",
       "config.xml: Player2_Keyboard ok=\"600\" is not an integer in 0..511: using 29",
       [](const GameConfig& c) { return c.player2Keys.keys[kActionOk] == 29; }},
      {"<Option lastPlaySlotPage=\"-7\" lastPlaySlotIndex=\"3\"/>",
       "config.xml: Option lastPlaySlotPage=\"-7\" is not an integer in 0..2147483647: using 0",
       [](const GameConfig& c) { return c.lastPlaySlotPage == 0 && c.lastPlaySlotIndex == 3; }},
      {"<Audio musicvolume=\"12\"/>", "config.xml: Audio musicvolume=\"12\" is outside 0..10: using 10",
       [](const GameConfig& c) { return c.musicVolume == 1.0f; }},
      {"<Audio musicvolume=\"loud\"/>", "config.xml: Audio musicvolume=\"loud\" is no integer: using 10",
       [](const GameConfig& c) { return c.musicVolume == 1.0f; }},
      {"<Display showdebug=\"yes\"/>", "config.xml: Display showdebug=\"yes\" is not a boolean: using false",
       [](const GameConfig& c) { return c.showdebug == 0; }},
      {"<Option language=\"a/b\"/>",
       "config.xml: Option language=\"a/b\" is not a plain folder name: using en-us",
       [](const GameConfig& c) { return c.language == L"en-us"; }},
  };
  for (const Case& c : cases) {
    Write(c.file);
    GameConfig start;
    start.showdebug = 1;
    testing::internal::CaptureStderr();
    const GameConfig r = Load(start);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string(c.line) + "\n") << c.file;
    EXPECT_TRUE(c.check(r)) << c.file;
  }
  // A setting in range says nothing.
  Write("<Player1_Keyboard ok=\"30\"/><Audio musicvolume=\"3\"/><Display showdebug=\"true\"/>");
  testing::internal::CaptureStderr();
  const GameConfig r = Load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(r.player1Keys.keys[kActionOk], 30);
}

TEST_F(ConfigFiles, ControllerChildrenWithoutAttributesUnbind) {
  Write("<Player1_Joystick><Jump/><Ok SDL_GameControllerBindType=\"2\" button=\"5\"/>"
        "</Player1_Joystick>");
  const GameConfig r = Load();
  EXPECT_EQ(r.player1Controller.bindings[kActionJump].kind, 0);
  EXPECT_EQ(r.player1Controller.bindings[kActionJump].index, 0);
  EXPECT_EQ(r.player1Controller.bindings[kActionOk].kind, kBindAxis);
  EXPECT_EQ(r.player1Controller.bindings[kActionOk].index, 5);
  EXPECT_EQ(r.player1Controller.bindings[kActionMenu].index, 4);  // missing child: unchanged
  EXPECT_EQ(r.player2Controller.bindings[kActionJump].kind, kBindButton);
}

// A config.xml that is not XML (cut, zeroed, garbled), or another program's XML file: one box
// naming the file and the parser's line and error (or the missing settings), the default keys
// for the run as without a file, and the file never written over, with one box a run saying so.
TEST_F(ConfigFiles, UnreadableFilesSayWhyGiveTheDefaultKeysAndAreKept) {
  struct Case {
    const char* name;
    std::string text;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"cut", "<Player1_Keyboard up=\"1\"/>\n<Display showdebug=\"true\"/>\n<Audio music",
       L"line 3: XML_ERROR_"},
      {"zeroed", std::string(600, '\0'), L"XML_ERROR_EMPTY_DOCUMENT"},
      {"garbled", "<Display showdebug=\"true\">\n\x01\x02\xff garbage</Audio>",
       L"line 1: XML_ERROR_MISMATCHED_ELEMENT"},  // the element left open
      {"empty", "", L"XML_ERROR_EMPTY_DOCUMENT"},
      {"another program's XML", "<html>\n<body/>\n</html>\n", L"no settings element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir_ / "config.xml", std::ios::binary | std::ios::trunc) << c.text;
    win32::MessageBoxCapture boxes;
    GameConfig start;
    start.player1Keys.keys[0] = 9;
    start.player2Keys = Player1DefaultKeys();
    start.player1Controller.bindings[3] = {0, 0, 0};
    start.showdebug = 0;
    const GameConfig r = Load(start);
    ASSERT_EQ(boxes.Count(), 1u);
    const std::wstring text = boxes.Boxes()[0].text;
    EXPECT_EQ(text.rfind(L"文件" + Path() + L"无法读取：", 0), 0u);
    EXPECT_NE(text.find(c.reason), std::wstring::npos);
    EXPECT_NE(text.find(L"\n本次运行使用默认按键，不会改写该文件"), std::wstring::npos);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"按键读取失败");
    EXPECT_EQ(r.player1Keys.keys[0], 82);
    EXPECT_EQ(r.player2Keys.keys[kActionOk], 14);  // player 2's own defaults
    EXPECT_EQ(r.player1Controller.bindings[3].kind, kBindAxis);
    EXPECT_EQ(r.showdebug, 0);
    EXPECT_EQ(r.language, SystemLocaleName());  // as without a file
    // Read again at the next reset: no second box.
    Load(start);
    EXPECT_EQ(boxes.Count(), 1u);
    // A save (a scale hot key, the chord, the settings service) leaves the file as it was: a
    // choice the read's box has told, not a failure to write, so no other box.
    EXPECT_FALSE(SaveConfig(r, hooks_, Path()));
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Read(), c.text);
    EXPECT_FALSE(SaveConfig(r, hooks_, Path()));
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Read(), c.text);
    // Damaged after the last read: the save is where the run learns it, and says it as the read
    // would, once.
    const std::string later = c.text + "<";
    std::ofstream(dir_ / "config.xml", std::ios::binary | std::ios::trunc) << later;
    EXPECT_FALSE(SaveConfig(r, hooks_, Path()));
    EXPECT_FALSE(SaveConfig(r, hooks_, Path()));
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text.rfind(L"文件" + Path() + L"无法读取：", 0), 0u);
    EXPECT_EQ(Read(), later);
  }
}

TEST_F(ConfigFiles, LanguageMustBeAPlainExistingFolderUnderTheDataRoot) {
  struct Case {
    const char* language;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"zh-cn", L"zh-cn"},     {"fr-fr", L"en-us"},       {"../language/zh-cn", L"en-us"},
      {"..", L"en-us"},        {"zh-cn/../zh-cn", L"en-us"}, {"", L"en-us"},
  };
  for (const Case& c : cases) {
    Write(std::string("<Option language=\"") + c.language + "\"/>");
    reloads_ = 0;
    std::wstring languageAtReload;
    GameConfig config;
    hooks_.reloadLanguageResources = [&] {
      ++reloads_;
      languageAtReload = config.language;
    };
    LoadConfig(config, hooks_, Path(), DataRoot());
    EXPECT_EQ(config.language, c.expected) << c.language;
    EXPECT_EQ(reloads_, 1);  // the reload runs before the folder test...
    // ...but never sees a name that leads out of the language folder.
    EXPECT_TRUE(IsPlainFolderName(languageAtReload) || languageAtReload.empty()) << c.language;
  }
}

TEST_F(ConfigFiles, FailedSaveKeepsTheOldFileAndSaysSo) {
  // A folder in the way of the rename: the write must fail without touching it.
  fs::create_directories(dir_ / "config.xml" / "keep");
  win32::MessageBoxCapture boxes;
  EXPECT_FALSE(SaveConfig(GameConfig(), hooks_, Path()));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"文件config.xml无法写入");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"按键保存失败");
  EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Warning);
  EXPECT_TRUE(fs::is_directory(dir_ / "config.xml" / "keep"));
  // No temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2);  // data/ and config.xml/

  EXPECT_FALSE(SaveConfig(GameConfig(), hooks_, (dir_ / "missing" / "config.xml").wstring()));
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(ConfigFiles, StartupDisplayScale) {
  struct Case {
    const char* file;
    bool found;
    int scale;
    bool fullscreen;
    bool reported;  // a line on stderr
  };
  const Case cases[] = {
      {"<Display scale=\"3\"/>", true, 3, false, false},
      {"<Display scale=\"2.9\"/>", true, 2, false, false},
      {"<Display/>", true, 4, false, false},
      {"<Display fullscreen=\"true\" scale=\"1\"/>", true, 1, true, false},
      // A scale that makes no window, or one far beyond any display, takes the default (the
      // scale a "Display" without "scale" gets), with a line on stderr.
      {"<Display scale=\"0\"/>", true, 4, false, true},
      {"<Display scale=\"-5\"/>", true, 4, false, true},
      {"<Display scale=\"40\"/>", true, 4, false, true},
      {"<Display scale=\"13\"/>", true, 4, false, true},
      {"<Display scale=\"12.9\"/>", true, 12, false, false},
      {"<Display scale=\"nan\"/>", true, 4, false, true},
      {"<Display scale=\"inf\"/>", true, 4, false, true},
      {"<Display scale=\"1e30\"/>", true, 4, false, true},
      {"<Display scale=\"big\"/>", true, 4, false, true},
      {"<Display fullscreen=\"maybe\" scale=\"2\"/>", true, 2, false, true},
      {"<Option/>", false, 0, false, false},
  };
  for (const Case& c : cases) {
    Write(c.file);
    testing::internal::CaptureStderr();
    const StartupDisplay d = ReadStartupDisplay(Path(), 4.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("config.xml: Display ") != std::string::npos, c.reported)
        << c.file << ": " << err;
    EXPECT_EQ(d.found, c.found) << c.file;
    if (c.found) {
      EXPECT_EQ(d.scale, c.scale) << c.file;
    }
    EXPECT_EQ(d.fullscreen, c.fullscreen) << c.file;
  }
  Write("<Option language=\"zh-cn\"/>");
  EXPECT_EQ(ReadStartupDisplay(Path(), 4.0f).language, L"zh-cn");
  Write("<Option language=\"../../x\"/>");
  EXPECT_FALSE(ReadStartupDisplay(Path(), 4.0f).hasLanguage);
  EXPECT_EQ(ScaleFromDpi(96.0f), 2);
  EXPECT_EQ(ScaleFromDpi(144.0f), 3);
}

}  // namespace
