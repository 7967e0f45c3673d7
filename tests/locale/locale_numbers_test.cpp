// Numbers in the data files under a comma-decimal locale. The program runs with the locale of
// its environment; here that is de_DE.UTF-8, made with localedef into a scratch folder (LOCPATH),
// so that "%f" and strtof would read "0.515" as 0 and write "0,5". Every reader and writer below
// must read and write the decimal point all the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/resource/json_text.h"
#include "engine/world/map_file.h"
#include "engine/world/pid_data.h"
#include "entity/framework/saved_values.h"
#include "game/input/game_config.h"
#include "platform/win32/numbers.h"

namespace {

namespace fs = std::filesystem;

// Set by main before the tests run and deleted after them; the process id in its name keeps runs
// at the same time apart.
fs::path g_localeFolder;
std::string g_localeProblem;  // empty when the comma locale is in force

// main runs the tests even when the locale could not be set, and the others would then pass under
// a decimal-point locale without showing anything. This one fails in that case and reports why.
TEST(CommaLocale, IsInForce) {
  ASSERT_TRUE(g_localeProblem.empty()) << g_localeProblem;
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1,5") << "the C library does not write a comma: the test proves nothing";
}

TEST(CommaLocale, NumberHelpersReadAndWriteTheDecimalPoint) {
  struct Case {
    const char* text;
    bool read;
    float value;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // A number is read from the start of the text and what follows is ignored: " -2.5e1x" gives -25.
  // Too large a value still counts as read and becomes an infinity, too small a one becomes 0.
  // "0,5" stops at the comma and gives 0, where a reader following the locale would give 0.5.
  const Case cases[] = {
      {"0.515", true, 0.515f},  {" -2.5e1x", true, -25.0f}, {"+.5", true, 0.5f},
      {"1.5abc", true, 1.5f},   {"0x10", true, 16.0f},      {"1e39", true, inf},
      {"-1e39", true, -inf},    {"1e-50", true, 0.0f},      {"abc", false, 7.0f},
      {"", false, 7.0f},        {"--1", false, 7.0f},       {"0,5", true, 0.0f},
  };
  for (const Case& c : cases) {
    // 7 is a marker: the rows that fail expect it back, so a failed read must leave the caller's
    // value alone.
    float value = 7.0f;
    EXPECT_EQ(win32::ReadFloatPrefix(c.text, value), c.read) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  float value = 0;
  // Unlike the prefix reader, this one takes blanks on either side but refuses any other text
  // after the number.
  EXPECT_TRUE(win32::ReadFloatWhole(L" 0.25 ", value));
  EXPECT_EQ(value, 0.25f);
  EXPECT_FALSE(win32::ReadFloatWhole(L"0.25x", value));
  EXPECT_EQ(win32::FixedText(0.5), "0.500000");
  EXPECT_EQ(win32::FixedTextWide(-2.25), L"-2.250000");
  // The 8 limits the significant digits: 0.1f is really 0.10000000149, which rounds to 0.10000000
  // and loses its trailing zeros. With 9 digits the error would show as 0.100000001.
  EXPECT_EQ(win32::GeneralText(0.1f, 8), "0.1");
  EXPECT_EQ(win32::GeneralText(1234567.5, 8), "1234567.5");
  EXPECT_EQ(win32::GeneralText(1.0e-5, 8), "1e-05");
}

// Each number has a nonzero fraction, so a reader that stops at the point gives a different value,
// such as 100 for Order or -1 for OffX.
TEST(CommaLocale, MapLayerFractions) {
  MapFile map;
  const MapReadResult r = ParseMapText(
      LR"(<Pxm MapName="Hall" MapW="4" MapH="4"><Layer Name="main" DayLight="0.515"
          LightConst="0.25" OffX="-1.5" SpeedH="0.125" Order="100.5"/></Pxm>)",
      map);
  ASSERT_EQ(r.status, MapReadStatus::Ok);
  ASSERT_EQ(map.layers.size(), 1u);
  const MapLayer& l = map.layers[0];
  EXPECT_EQ(l.DayLight, 0.515f);
  EXPECT_EQ(l.LightConst, 0.25f);
  EXPECT_EQ(l.OffX, -1.5f);
  EXPECT_EQ(l.SpeedH, 0.125f);
  EXPECT_EQ(l.Order, 100.5f);
}

TEST(CommaLocale, SpriteSheetFractions) {
  PidData sheet;
  sheet.ParseXml(LR"(<Pid><Rect id="3" left="1.5" right="17.25" top="0.5" bottom="16.75"/></Pid>
      <Ani><Animation Name="walk"><Layer><Frame id="3" offx="2.5" offy="-0.75"/></Layer>
      </Animation></Ani>)");
  const MyRect& rect = sheet.rects.at(3);
  EXPECT_EQ(rect.left, 1.5f);
  EXPECT_EQ(rect.right, 17.25f);
  EXPECT_EQ(rect.top, 0.5f);
  EXPECT_EQ(rect.bottom, 16.75f);
  const PidFrame& frame = sheet.animations.at(L"walk").layers.at(0).at(0);
  EXPECT_EQ(frame.offx, 2.5f);
  EXPECT_EQ(frame.offy, -0.75f);
}

// A saved number must match as a whole, so the comma makes the read fail instead of yielding 152.
TEST(CommaLocale, SavedFractions) {
  float value = 0;
  EXPECT_TRUE(TryParseSavedFloat(L"152.5", value));
  EXPECT_EQ(value, 152.5f);
  EXPECT_FALSE(TryParseSavedFloat(L"152,5", value));  // not a number of a save
  EXPECT_FALSE(TryParseSavedFloat(L"nan", value));
}

TEST(CommaLocale, ConfigScale) {
  const fs::path path = fs::temp_directory_path() / ("locale_config_" + std::to_string(getpid()));
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before it is read below.
  std::ofstream(path) << R"(<Display fullscreen="false" scale="3.5"/>)";
  const shell::StartupDisplay display = shell::ReadStartupDisplay(path.wstring(), 1.0f);
  fs::remove(path);
  EXPECT_TRUE(display.found);
  EXPECT_EQ(display.scale, 3);  // "3.5" truncated; read as "3" and ",5" it would be 3 as well
  shell::GameConfig config;
  shell::ConfigHooks hooks;
  // The scale written comes from this hook; 2.5 has a fraction, so a writer following the locale
  // would give "2,5" and the search would fail.
  hooks.viewScale = [] { return 2.5f; };
  const std::string text = shell::FormatConfig(config, hooks);
  EXPECT_NE(text.find(R"(scale="2.5")"), std::string::npos) << text;
}

// JSON has no literal for NaN or infinity, hence null; an exponent such as 1e+07 is valid there.
TEST(CommaLocale, TraceNumbersAreJson) {
  EXPECT_EQ(JsonNumber(0.5f), "0.5");
  EXPECT_EQ(JsonNumber(-152.25f), "-152.25");
  EXPECT_EQ(JsonNumber(1.0e7f), "1e+07");
  EXPECT_EQ(JsonNumber(std::numeric_limits<float>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(std::numeric_limits<float>::infinity()), "null");
}

}  // namespace

// The locale has to be built and set before any test runs, and it holds for the whole process, so
// the setup is done here and not in a fixture.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  g_localeFolder = fs::temp_directory_path() / ("tazzo_locales_" + std::to_string(getpid()));
  fs::create_directories(g_localeFolder);
  const std::string command = "localedef -i de_DE -f UTF-8 '" +
                              (g_localeFolder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  // The result only goes into the message; whether the locale is usable is decided by setlocale.
  const int made = std::system(command.c_str());
  // Must come before setlocale, which looks up the locale's files through this variable.
  setenv("LOCPATH", g_localeFolder.c_str(), 1);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    g_localeProblem = "no de_DE.UTF-8 locale (localedef exit " + std::to_string(made) +
                      "; it needs the glibc locale sources, package \"locales\")";
  }
  const int result = RUN_ALL_TESTS();
  // Leaves the locale before the folder holding its files is deleted.
  std::setlocale(LC_ALL, "C");
  fs::remove_all(g_localeFolder);
  return result;
}
