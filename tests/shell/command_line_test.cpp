// Command-line words and the mode they select.
#include <gtest/gtest.h>

#include "game/shell/command_line.h"

namespace {

using shell::GameMode;

// A single space is the only separator, and each one ends a word, so n spaces give n + 1 words:
// "MapTest a  b" has three spaces and yields four words, the third empty. An empty line therefore
// yields one empty word, not an empty list. Tabs and quotes are ordinary characters.
TEST(CommandLine, SplitsAtEveryBlank) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> words;
  };
  const Case cases[] = {
      {L"", {L""}},
      {L"MapTest", {L"MapTest"}},
      {L"MapTest a b 1 2", {L"MapTest", L"a", L"b", L"1", L"2"}},
      {L"MapTest a  b", {L"MapTest", L"a", L"", L"b"}},
      {L"a ", {L"a", L""}},
      {L"a\tb", {L"a\tb"}},
      {L"\"a b\"", {L"\"a", L"b\""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shell::SplitCommandLine(c.line), c.words) << std::wstring(c.line).size();
  }
}

// The first word picks the mode by an exact, case-sensitive match, and an unknown word means a
// normal start, not an error. Once a mode word matches, its arguments must be complete: four after
// MapTest, six after Record.
TEST(CommandLine, ModeWords) {
  struct Case {
    std::vector<std::wstring> words;
    GameMode mode;
  };
  // Numbers must use up their whole word and fit the integer: "2z" has a trailing letter, and
  // 99999999999 is above the 32-bit limit of 2147483647.
  const Case cases[] = {
      {{}, GameMode::Normal},
      {{L""}, GameMode::Normal},
      {{L"maptest", L"m", L"t", L"1", L"2"}, GameMode::Normal},
      {{L"MapTests", L"m", L"t", L"1", L"2"}, GameMode::Normal},
      {{L"MapTest", L"m", L"t", L"1", L"2"}, GameMode::MapTest},
      {{L"MapTest", L"m", L"t", L"1"}, GameMode::Invalid},
      {{L"MapTest", L"m", L"t", L"x", L"2"}, GameMode::Invalid},
      {{L"MapTest", L"m", L"t", L"1", L"2z"}, GameMode::Invalid},
      {{L"MapTest", L"m", L"t", L"1", L"99999999999"}, GameMode::Invalid},
      {{L"Record", L"m", L"t", L"1", L"2", L"3", L"4"}, GameMode::Record},
      {{L"Record", L"m", L"t", L"1", L"2", L"3"}, GameMode::Invalid},
  };
  for (const Case& c : cases) {
    const shell::ModeRequest r = shell::ParseMode(c.words);
    // On failure the message shows one asterisk per word, so a five-word case prints "*****".
    EXPECT_EQ(r.mode, c.mode) << (c.words.empty() ? "" : std::string(c.words.size(), '*'));
    if (r.mode == GameMode::Invalid) {
      EXPECT_FALSE(r.error.empty());
    }
  }
}

TEST(CommandLine, MapTestAndRecordTakeTheirWords) {
  // A name with a blank stays one word: the system hands the words over already split.
  const shell::ModeRequest m = shell::ParseMode({L"MapTest", L"room one", L"BF_mychar_curly", L"-3", L"7"});
  EXPECT_EQ(m.mode, GameMode::MapTest);
  EXPECT_EQ(m.mapName, L"room one");
  EXPECT_EQ(m.typeName, L"BF_mychar_curly");
  // A leading minus is part of the number, so negative tiles parse.
  EXPECT_EQ(m.tileX, -3);
  EXPECT_EQ(m.tileY, 7);
  const shell::ModeRequest r = shell::ParseMode({L"Record", L"m", L"t", L"1", L"2", L"30", L"40"});
  // The target pair comes last, at indexes 5 and 6 when the mode word is index 0.
  EXPECT_EQ(r.targetX, 30);
  EXPECT_EQ(r.targetY, 40);
}

}  // namespace

#include "game/input/input_script.h"

namespace {

TEST(InputScript, RejectsBadLinesByNumber) {
  struct Case {
    const char* text;
    bool ok;
  };
  // Comment lines and empty lines are skipped; the others start with a non-negative number, then a
  // verb, and "down" also needs a key.
  const Case cases[] = {
      {"# keys\n\n3 down 46\n4 up 46\n9 trace\n10 quit\n", true},
      {"3 down\n", false},
      {"3 down 512\n", false},
      {"x down 4\n", false},
      {"3 press 4\n", false},
      {"-1 quit\n", false},
  };
  for (const Case& c : cases) {
    shell::InputScript script;
    std::string error;
    EXPECT_EQ(script.Parse(c.text, &error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find("line 1"), std::string::npos) << error;
      EXPECT_TRUE(script.Empty());
    }
  }
}

// A first line "clock updates" switches the count; anywhere else, or with other words, it is a
// bad line like any other.
TEST(InputScript, ClockLineChoosesWhatFramesCount) {
  using Clock = shell::InputScript::Clock;
  // badLine counts from 1 and goes unread when ok is true.
  struct Case {
    const char* text;
    bool ok;
    Clock clock;
    int badLine;
  };
  const Case cases[] = {
      {"3 down 46\n", true, Clock::DrawnFrames, 0},
      {"clock updates\n3 down 46\n", true, Clock::Updates, 0},
      {"# keys by update\n\n  clock   updates  \n3 down 46\n", true, Clock::Updates, 0},
      {"clock updates\n", true, Clock::Updates, 0},
      {"3 down 46\nclock updates\n", false, Clock::DrawnFrames, 2},
      {"clock updates\nclock updates\n", false, Clock::DrawnFrames, 2},
      {"clock frames\n3 down 46\n", false, Clock::DrawnFrames, 1},
      {"clock\n", false, Clock::DrawnFrames, 1},
      {"clock updates now\n", false, Clock::DrawnFrames, 1},
      {"Clock updates\n", false, Clock::DrawnFrames, 1},
  };
  for (const Case& c : cases) {
    shell::InputScript script;
    std::string error;
    EXPECT_EQ(script.Parse(c.text, &error), c.ok) << c.text;
    EXPECT_EQ(script.Counts(), c.clock) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find("line " + std::to_string(c.badLine)), std::string::npos) << error;
    }
  }
  // A parse starts afresh: a failed or plain script after a clocked one counts drawn frames.
  shell::InputScript script;
  // This has to succeed first, or the check after the second parse would prove no reset.
  ASSERT_TRUE(script.Parse("clock updates\n", nullptr));
  ASSERT_TRUE(script.Parse("1 quit\n", nullptr));
  EXPECT_EQ(script.Counts(), Clock::DrawnFrames);
}

}  // namespace
