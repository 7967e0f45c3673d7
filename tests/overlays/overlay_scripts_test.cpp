// The overlays as the running game and its event scripts drive them: "FAI" and "FAO" hold their
// event until the fade ends, the stage is drawn only while shown or fading in, "TIM" runs the
// timer with the world, and "STC" and "LTC" keep the best time in "./290.sav".
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/script/script_fixture.h"

namespace {

namespace fs = std::filesystem;
using script_test::ScriptFixture;

class OverlayScripts : public ScriptFixture {
 protected:
  // 1280 × 720 at scale 2: 41 columns, 23 rows of 32-pixel cells.
  void WideWindow() {
    view.scale = 2.0f;
    view.width = 1280.0f;
    view.height = 720.0f;
  }
  // The room with events that call "STC" and "LTC" and keep the result.
  void RecordRoom() { StartRoom("function STC_() r = STC() end\nfunction LTC_() r = LTC() end\n"); }
  // Runs the event `name` and gives its result as text.
  std::string Run(const wchar_t* name) {
    Queue(name);
    Frames(1);
    return Eval("r");
  }
};

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The record's layout: the 64-bit little-endian length `n`, then a level-9 zlib stream of
// `payload` (which need not be n bytes long, to make damaged files).
std::vector<uint8_t> Record(const std::string& payload, uint64_t n) {
  uLongf size = compressBound(uLong(payload.size()));
  std::vector<uint8_t> out(8 + size);
  for (int i = 0; i < 8; ++i) out[size_t(i)] = uint8_t(n >> (8 * i));
  compress2(out.data() + 8, &size, reinterpret_cast<const Bytef*>(payload.data()),
            uLong(payload.size()), 9);
  out.resize(8 + size);
  return out;
}

std::string WithNul(const std::string& text) { return text + std::string(1, '\0'); }

// A well-formed record of `text`: the length counts the terminating zero.
std::vector<uint8_t> GoodRecord(const std::string& text) {
  return Record(WithNul(text), text.size() + 1);
}

TEST_F(OverlayScripts, AFadeHoldsItsEventUntilTheUpdateAfterItsEnd) {
  WideWindow();
  // The update of the command counts as the first; the event resumes one update after the end.
  struct Case {
    const char* command;
    int updates;  // of the fade
    bool shown;
    int kind, counter;
  } cases[] = {
      {"FAI(1)", 29, true, 1, -42},  // 57 steps, two an update, the last update with one
      {"FAI(0)", 19, true, 0, -23},
      {"FAI()", 15, true, 5, 0},
      {"FAO(4)", 29, false, 4, 57},  // M + 16 = 57
      {"FAO(6)", 16, false, 6, 16},
      {"FAI(9)", 15, true, 5, 0},  // an unknown pattern fades as pattern 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    StartRoom(std::string("function F() ") + c.command + " FLP('done') end\n");
    Queue(L"F");
    Frames(c.updates);
    EXPECT_FALSE(game->fade.Running());
    EXPECT_FALSE(Flag(L"done"));
    EXPECT_EQ(game->fade.shown, c.shown);
    EXPECT_EQ(game->fade.kind, c.kind);
    EXPECT_EQ(game->fade.counter, c.counter);
    Frames(1);
    EXPECT_TRUE(Flag(L"done"));
  }
}

TEST_F(OverlayScripts, TheStageAndTheNumbersAreDrawnOnlyWhileShownOrFadingIn) {
  StartRoom("");
  struct Case {
    bool shown, fadingIn, fadingOut, drawn;
  } cases[] = {
      {true, false, false, true},  {false, true, false, true}, {false, false, true, false},
      {true, false, true, true},   {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << c.fadingIn << c.fadingOut);
    game->fade.shown = c.shown;
    game->fade.fadingIn = c.fadingIn;
    game->fade.fadingOut = c.fadingOut;
    std::vector<std::string> log;
    game->callLog = &log;
    game->Draw(0.0f);
    game->callLog = nullptr;
    EXPECT_EQ(std::count(log.begin(), log.end(), "StageDrawer::Draw"), c.drawn ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "DamageNumbers::Draw"), c.drawn ? 1 : 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "ScreenFade::Draw"), 1);
  }
}

TEST_F(OverlayScripts, TimRunsTheTimerWithTheWorldWhileNoEventIsQueued) {
  StartRoom(
      "function Hidden() TIM(false, true) end\n"
      "function Frozen() TIM(true, false) end\n"
      "function Hold() WAI(10) end\n");
  Queue(L"Hidden");
  Frames(1);
  EXPECT_FALSE(game->playTimer.visible);
  EXPECT_FALSE(game->playTimer.stopped);
  const int32_t start = game->playTimer.count;
  Frames(30);
  EXPECT_EQ(game->playTimer.count, start + 30);
  // A queued event holds it.
  Queue(L"Hold");
  Frames(5);
  EXPECT_EQ(game->playTimer.count, start + 30);
  Frames(20);
  Queue(L"Frozen");
  Frames(1);
  const int32_t frozen = game->playTimer.count;
  EXPECT_TRUE(game->playTimer.visible);
  EXPECT_TRUE(game->playTimer.stopped);
  Frames(30);
  EXPECT_EQ(game->playTimer.count, frozen);
}

TEST_F(OverlayScripts, TheBestTimeIsKeptOnlyWhenStrictlyLower) {
  RecordRoom();
  const fs::path record = "290.sav";
  // No record: the count is written and reads back.
  EXPECT_EQ(Run(L"LTC_"), "false");
  game->playTimer.count = 3600;
  EXPECT_EQ(Run(L"STC_"), "true");
  ASSERT_TRUE(fs::exists(record));
  game->playTimer.count = 0;
  EXPECT_EQ(Run(L"LTC_"), "true");
  EXPECT_EQ(game->playTimer.count, 3600);
  EXPECT_EQ(game->playTimer.minutes, 1);
  // As good is not better: false, the file untouched, the stored best shown.
  const std::vector<uint8_t> before = Bytes(record);
  game->playTimer.count = 3600;
  EXPECT_EQ(Run(L"STC_"), "false");
  EXPECT_EQ(Bytes(record), before);
  game->playTimer.count = 5000;
  EXPECT_EQ(Run(L"STC_"), "false");
  EXPECT_EQ(game->playTimer.count, 3600);
  EXPECT_EQ(game->playTimer.seconds, 0);
  // One frame less replaces it, byte for byte in the record's layout.
  game->playTimer.count = 3599;
  EXPECT_EQ(Run(L"STC_"), "true");
  EXPECT_EQ(game->playTimer.seconds, 59);
  const std::string text = "<BossRush NikumaruCounter=\"3599\"/>\n";
  EXPECT_EQ(Bytes(record), GoodRecord(text));
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(OverlayScripts, ADamagedRecordReadsAsNoneAndIsLeftAlone) {
  RecordRoom();
  const fs::path record = "290.sav";
  const std::string good = "<BossRush NikumaruCounter=\"42\"/>";
  std::vector<uint8_t> garbage(40, 0xab);
  std::vector<uint8_t> huge = Record(WithNul(good), uint64_t(1) << 62);
  std::vector<uint8_t> intact = GoodRecord(good);
  std::vector<uint8_t> longer = Record(WithNul(good), 4000);  // says more than the stream holds
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* loaded;
    int32_t count;
  } cases[] = {
      {"truncated", {0x22, 0, 0}, "false", 777},
      {"garbage", garbage, "false", 777},
      {"huge length", huge, "false", 777},
      {"length beyond the stream", longer, "false", 777},
      {"cut stream", std::vector<uint8_t>(intact.begin(), intact.begin() + 14), "false", 777},
      {"no BossRush", GoodRecord("<Other NikumaruCounter=\"5\"/>"), "false", 777},
      // Ends at the payload: nothing past it is read.
      {"unterminated", Record(good, good.size()), "true", 42},
      // Ends at the first NUL: the element after it is not part of the record.
      {"element after the end",
       Record(WithNul("<Other/>") + good, 9 + good.size()), "false", 777},
      {"count not a number", GoodRecord("<BossRush NikumaruCounter=\"x\"/>"), "true",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(record, c.bytes);
    game->playTimer.count = 777;
    EXPECT_EQ(Run(L"LTC_"), c.loaded);
    EXPECT_EQ(game->playTimer.count, c.count);
    EXPECT_EQ(Bytes(record), c.bytes);
  }
  EXPECT_EQ(BoxCount(), 0u);
  // Over a damaged record, "STC" writes the current count.
  Write(record, garbage);
  game->playTimer.count = 900;
  EXPECT_EQ(Run(L"STC_"), "true");
  game->playTimer.count = 0;
  EXPECT_EQ(Run(L"LTC_"), "true");
  EXPECT_EQ(game->playTimer.count, 900);
}

TEST_F(OverlayScripts, AFailedWriteShowsTheBoxAndKeepsTheOldRecord) {
  RecordRoom();
  // "./290.sav" a folder: no record, and the write cannot replace it.
  fs::create_directory("290.sav");
  game->playTimer.count = 100;
  EXPECT_EQ(Run(L"STC_"), "false");
  ASSERT_EQ(BoxCount(), 1u);
  EXPECT_EQ(Caption(0), L"文件写入失败");
  EXPECT_EQ(Text(0), L"保存游戏到本地目录./290.sav失败");
  EXPECT_TRUE(fs::is_directory("290.sav"));
  fs::remove("290.sav");

  // A working folder that cannot be written to, over a good record.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  const std::string old = "<BossRush NikumaruCounter=\"5000\"/>\n";
  Write("290.sav", GoodRecord(old));
  const std::vector<uint8_t> before = Bytes("290.sav");
  ASSERT_EQ(::chmod(".", 0555), 0);
  game->playTimer.count = 100;
  const std::string result = Run(L"STC_");
  ::chmod(".", 0755);
  EXPECT_EQ(result, "false");
  ASSERT_EQ(BoxCount(), 2u);
  EXPECT_EQ(Caption(1), L"文件写入失败");
  EXPECT_EQ(Bytes("290.sav"), before);
}

}  // namespace
