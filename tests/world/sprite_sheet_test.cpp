/*
 * Checks how packed sprite sheets are read into PidData, cached and stepped through. The fixture
 * tests write a sheet into a scratch folder, then fetch it by name through a PidCache, with a
 * MessageBoxCapture in place first where a box is expected. Failed reads are reported per process,
 * not per cache, so tests that expect a box use sheet names of their own. The AnimationStep tests
 * need no files, and the last test reads a sample from the run folder.
 */
#include "engine/world/pid_data.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "world_fixture.h"

class SpriteSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterScratchFolder(); }
};

// Holds the awkward cases too: a Rect id given twice, a Frame without offsets, a Layer without
// frames, and a nested Animation that repeats the name of its outermost parent.
constexpr wchar_t kSheet[] =
    L"<BrushSet/><TileSet TileW=\"32\" TileH=\"32\" InterArea=\"true\" LineShow=\"1\"/>"
    L"<Pid><Rect id=\"1\" left=\"0\" right=\"32\" top=\"0\" bottom=\"32\"/>"
    L"<Rect id=\"2\" left=\"32\" right=\"64.5\" top=\"0\" bottom=\"16\"/>"
    L"<Rect id=\"1\" left=\"1\" right=\"2\" top=\"3\" bottom=\"4\"/></Pid>"
    L"<Ani><Animation Name=\"walk\" Speed=\"4\" Loop=\"true\" Texture_Up=\"24\">"
    L"  <Layer><Frame id=\"1\" offx=\"-8\" offy=\"2.5\"/><Frame id=\"2\"/></Layer><Layer/>"
    L"  <Animation Name=\"walk_fast\" Speed=\"2\"><Layer><Frame id=\"2\"/></Layer>"
    L"    <Animation Name=\"walk\" Speed=\"99\"/></Animation>"
    L"</Animation><Other/><Animation Name=\"idle\"/></Ani><HideTable/>";

TEST_F(SpriteSheetTest, ReadsRectsAndNestedAnimations) {
  WritePacked(L"./data/pid/hero.pid", kSheet);
  PidCache cache;
  const PidData& d = cache.Get(L"hero");
  EXPECT_EQ(d.TileW, 32);
  EXPECT_TRUE(d.InterArea);
  ASSERT_EQ(d.rects.size(), 2u);
  EXPECT_EQ(d.rects.at(1).left, 1.0f);  // the later Rect of an id replaces the earlier
  EXPECT_EQ(d.rects.at(2).right, 64.5f);
  // Four Animation elements make three entries: nested ones land in the same flat map, and the
  // inner walk with Speed 99 is dropped.
  ASSERT_EQ(d.animations.size(), 3u);
  const PidAnimation& walk = d.animations.at(L"walk");
  EXPECT_EQ(walk.Speed, 4);  // the parent met first keeps the name
  EXPECT_TRUE(walk.Loop);
  EXPECT_EQ(walk.Texture_Up, 24);
  EXPECT_EQ(walk.Texture_Down, 16);
  ASSERT_EQ(walk.layers.size(), 2u);
  EXPECT_TRUE(walk.layers[1].empty());
  EXPECT_EQ(walk.layers[0][0].offx, -8.0f);
  EXPECT_EQ(walk.layers[0][0].offy, 2.5f);
  EXPECT_EQ(d.animations.at(L"walk_fast").Speed, 2);
  EXPECT_EQ(d.animations.at(L"idle").Texture_Left, 16);
}

// Each size falls back to 16 on its own: with only TileH 8 given, the result is 16 by 8.
TEST_F(SpriteSheetTest, TileSizeDefaultsAndZeroSizes) {
  struct Case { const wchar_t* name; const wchar_t* xml; int tileW, tileH; } cases[] = {
      {L"nots", L"<Pid/>", 16, 16},
      {L"nosize", L"<TileSet TileH=\"8\"/>", 16, 8},  // an absent size would divide by zero
  };
  for (const Case& c : cases) {
    WritePacked(std::wstring(L"./data/pid/") + c.name + L".pid", c.xml);
    PidCache cache;
    EXPECT_EQ(cache.Get(c.name).TileW, c.tileW);
    EXPECT_EQ(cache.Get(c.name).TileH, c.tileH);
  }
}

TEST_F(SpriteSheetTest, LanguageCopyIsPreferredAndCacheEmptiedOnChange) {
  WritePacked(L"./data/pid/sign.pid", L"<TileSet TileW=\"16\"/>");
  WritePacked(L"./data/language/fr/pid/sign.pid", L"<TileSet TileW=\"24\"/>");
  PidCache cache;
  cache.SetLanguage(L"fr");
  EXPECT_EQ(cache.Get(L"sign").TileW, 24);
  // No de copy exists, so the lookup falls back to the plain folder. A sheet kept from fr would
  // still answer 24 here.
  cache.SetLanguage(L"de");
  EXPECT_EQ(cache.Get(L"sign").TileW, 16);
}

TEST_F(SpriteSheetTest, MissingSheetBoxesOnceAndKeepsDefaults) {
  win32::MessageBoxCapture capture;
  PidCache cache;
  const PidData& d = cache.Get(L"ghost");
  cache.Get(L"ghost");
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].text, L"pid文件./data/pid/ghost.pid无法载入或丢失");
  EXPECT_EQ(capture.Boxes()[0].caption, L"载入资源错误");
  EXPECT_EQ(d.TileW, 16);
  EXPECT_TRUE(d.animations.empty());
}

// A sheet that is zeroed, cut or whose text is not XML inside an intact container: one box that
// names the file and the reason, once per name, and the sheet keeps its defaults.
TEST_F(SpriteSheetTest, DamagedSheetBoxesOnceWithItsReasonAndKeepsDefaults) {
  std::vector<uint8_t> good;
  const std::vector<uint8_t> payload = PackedXmlFile::PayloadOfText(kSheet);
  ASSERT_TRUE(PackPayload(payload.data(), payload.size(), good));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: written as packed XML below
    std::wstring xml;
    const wchar_t* reason;
  };
  // Zeroing keeps the length but leaves nothing to recognise; cutting 20 bytes off the end leaves
  // the start intact, so the read gets as far as inflating. The last two are packed properly and
  // fail only as XML.
  const Case cases[] = {
      {"zeroed", std::vector<uint8_t>(good.size(), 0), L"", L"no zlib stream follows"},
      {"cut", std::vector<uint8_t>(good.begin(), good.end() - 20), L"", L"does not inflate"},
      {"broken XML", {}, L"<TileSet TileW=\"32\"/>\n<Pid><Rect id=\"1\"/>\n</Ani>",
       L"line 2: XML_ERROR_MISMATCHED_ELEMENT"},  // the element left open
      {"empty text", {}, L"", L"XML_ERROR_EMPTY_DOCUMENT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own name, since a sheet already reported in this process raises no
    // second box.
    const std::wstring name = win32::Utf8ToWide(std::string("damaged_") + c.name);
    const std::wstring path = L"./data/pid/" + name + L".pid";
    if (c.bytes.empty()) {
      WritePacked(path, c.xml);
    } else {
      std::ofstream(win32::NativePath(path), std::ios::binary)
          .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
    }
    win32::MessageBoxCapture capture;
    PidCache cache;
    const PidData& d = cache.Get(name);
    cache.Get(name);
    ASSERT_EQ(capture.Count(), 1u);
    const std::wstring text = capture.Boxes()[0].text;
    EXPECT_EQ(text.rfind(L"pid文件" + path + L"已损坏：", 0), 0u) << win32::WideToUtf8(text);
    EXPECT_NE(text.find(c.reason), std::wstring::npos) << win32::WideToUtf8(text);
    EXPECT_EQ(capture.Boxes()[0].caption, L"载入资源错误");
    // The broken XML has a good TileSet and Rect before its bad line, yet neither is kept: TileW
    // is 16, not 32.
    EXPECT_EQ(d.TileW, 16);
    EXPECT_TRUE(d.rects.empty());
    EXPECT_TRUE(d.animations.empty());
  }
}

// Every game of the process has a cache of its own (the title's, the play's, the pause menu's)
// and empties it on a language reload: a sheet gone or damaged is named in one box for the run,
// whichever cache reads it; mended, it reads, and damaged again it is named again.
TEST_F(SpriteSheetTest, ASheetThatDoesNotReadIsNamedOnceAcrossCaches) {
  struct Case {
    const wchar_t* name;
    bool gone;  // else cut short
  } cases[] = {{L"twice_gone", true}, {L"twice_cut", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(win32::WideToUtf8(c.name));
    const std::wstring path = std::wstring(L"./data/pid/") + c.name + L".pid";
    // Leaves the file absent for the gone case, which is why it is removed before the second call;
    // otherwise replaces it with two bytes.
    auto damage = [&] {
      if (!c.gone) std::ofstream(win32::NativePath(path), std::ios::binary) << "PK";
    };
    damage();
    win32::MessageBoxCapture capture;
    PidCache title, play, pause;
    title.Get(c.name);
    play.Get(c.name);
    play.Clear();  // a language reload
    play.Get(c.name);
    pause.SetLanguage(L"fr");
    pause.Get(c.name);
    EXPECT_EQ(capture.Count(), 1u);
    WritePacked(path, kSheet);
    // A fresh cache, because the three above have already answered for this name.
    PidCache mended;
    EXPECT_EQ(mended.Get(c.name).TileW, 32);
    std::remove(win32::NativePath(path).c_str());
    damage();
    PidCache again;
    EXPECT_EQ(again.Get(c.name).TileW, 16);
    EXPECT_EQ(capture.Count(), 2u);
  }
}

// At Speed 4 the frame changes on steps 5, 9, 13 and 17. With three frames, the one-shot run
// reaches index 2 on step 9 and still holds it after 40, while the looping run is back at 0 on
// step 13.
TEST(AnimationStep, LoopingWrapsAndOneShotHolds) {
  PidAnimation a;
  a.Speed = 4;
  // One layer of three frames; the expected frame is a zero-based index, not a Frame id.
  a.layers = {{{1}, {2}, {3}}};
  struct Case { bool loop; int steps; int frame; } cases[] = {
      {false, 4, 0}, {false, 5, 1}, {false, 9, 2}, {false, 40, 2},
      {true, 9, 2}, {true, 13, 0}, {true, 17, 1}};
  for (const Case& c : cases) {
    a.Loop = c.loop;
    int32_t frame = 0;
    float timer = 0;
    for (int i = 0; i < c.steps; ++i) StepAnimationFrame(a, frame, timer, 1.0f);
    EXPECT_EQ(frame, c.frame) << c.loop << " " << c.steps;
  }
  // Half speed shows each frame twice as long; Speed 0 never advances.
  int32_t frame = 0;
  float timer = 0;
  for (int i = 0; i < 9; ++i) StepAnimationFrame(a, frame, timer, 0.5f);
  EXPECT_EQ(frame, 1);
  a.Speed = 0;
  // Only frame is reset: timer keeps what the half-speed run left, and Speed 0 must hold the frame
  // regardless.
  frame = 0;
  for (int i = 0; i < 50; ++i) StepAnimationFrame(a, frame, timer, 1.0f);
  EXPECT_EQ(frame, 0);
}

TEST(AnimationStep, MissingAnimationAsksOncePerProcess) {
  PidData sheet;
  sheet.animations[L"walk"] = PidAnimation{};
  win32::MessageBoxCapture capture(win32::MsgAnswer::Yes);
  std::wstring name = L"walk";
  EXPECT_NE(FindAnimationOrAsk(L"hero", sheet, name), nullptr);
  name = L"jump";
  EXPECT_EQ(FindAnimationOrAsk(L"hero", sheet, name), nullptr);
  EXPECT_TRUE(name.empty());
  // Also missing and never reported, but the one question is spent: name is emptied and null
  // returned without a box.
  name = L"fly";
  EXPECT_EQ(FindAnimationOrAsk(L"hero", sheet, name), nullptr);
  EXPECT_TRUE(name.empty());
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(capture.Boxes()[0].text, L"hero没有动画jump\n要继续运行嘛？");
  EXPECT_EQ(capture.Boxes()[0].caption, L"资源错误");
  EXPECT_EQ(capture.Boxes()[0].buttons, win32::MsgButtons::YesNo);
}

// The sample data's sheet, packed by the build's packer, reads as the game reads it.
TEST(SampleData, PackedSheetAndTileSetRead) {
  // An unset variable fails the test here, before the null pointer could reach std::string.
  const char* run = std::getenv("TAZZO_RUN_DIR");
  ASSERT_TRUE(run);
  std::string root(run);
  std::wstring xml;
  ASSERT_EQ(PackedXmlFile::Read(std::wstring(root.begin(), root.end()) + L"/data/pid/sample.pid", xml),
            PackedStatus::Ok);
  PidData sheet;
  sheet.ParseXml(xml);
  EXPECT_EQ(sheet.rects.size(), 5u);
  EXPECT_EQ(sheet.animations.at(L"walk").FrameCount(), 4u);
}
