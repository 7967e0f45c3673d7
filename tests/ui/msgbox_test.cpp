// The message box: typing times, the runner hold, scrolling between the two targets, style runs,
// the face slide and its errors, layout, resizing and bad input; then off-screen draws of the
// frame, the yes/no box and the cursor with a generated skin whose 16 x 16 cells each have their
// own colour.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/sound_tables.h"
#include "engine/audio/wave_image.h"
#include "engine/script/data/config_tables.h"
#include "engine/script/event_runner.h"
#include "engine/world/entity_res.h"
#include "entity/framework/entity.h"
#include "game/ui/game_msgbox.h"
#include "game/ui/msgbox_glyph_atlas.h"
#include "platform/image/image.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr uint32_t kOk = 0x10, kCancel = 0x20, kSwitch = 0x2000;

// A box at scale 1 in a 640 x 360 window; `renderer` null types without drawing.
struct Box {
  EntityView view;
  EventRunner runner;
  std::shared_ptr<Entity> hero = std::make_shared<Entity>();
  std::weak_ptr<Entity> player1 = hero, player2;
  GameMsgbox box;
  explicit Box(MyDX11Renderer* renderer = nullptr) {
    box.Init(renderer, &view, &runner, &player1, &player2);
    box.visible = true;
  }
  // Updates until `done` holds or `limit` updates passed; the number of updates.
  template <class Done>
  int UpdateUntil(Done done, int limit = 1000) {
    int n = 0;
    while (!done() && n < limit) {
      box.Update();
      ++n;
    }
    return n;
  }
};

// --- typing without drawing ---------------------------------------------------------------

TEST(MsgboxTyping, CharactersAreTypedOnTheirUpdates) {
  struct Case {
    const char* name;
    std::wstring text;
    uint32_t held;
    bool instant;
    int delay;
    std::vector<int> typedOn;  // the update (1-based) in which each character is typed
  } cases[] = {
      {"default delay: the 6th update, then every 5th", L"abc", 0, false, 5, {6, 11, 16}},
      {"ok held: one per update", L"abc", kOk, false, 5, {1, 2, 3}},
      {"cancel held: one per update", L"abc", kCancel, false, 5, {1, 2, 3}},
      {"a blank goes with the next character", L"a b", 0, false, 5, {6, 11, 11}},
      {"a text of blanks at once", L"   ", 0, false, 5, {6, 6, 6}},
      {"delay 2", L"abc", 0, false, 2, {3, 5, 7}},
      {"instant text in the first update", L"abc", 0, true, 5, {1, 1, 1}},
      {"the switch key shows the rest from the next update", L"abcd", kSwitch, false, 5,
       {2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box b;
    b.hero->inputBits = c.held;
    b.box.typeDelay = c.delay;
    b.box.instantText = c.instant;
    b.box.AddText(c.text, 0);
    std::vector<int> typedOn;
    for (int update = 1; update <= 40 && !b.box.TypingDone(); ++update) {
      const bool wasDone = b.box.TypingDone();
      b.runner.waitFrames = 0;
      const int before = b.box.typePos;
      b.box.Update();
      for (int i = before; i < b.box.typePos; ++i) typedOn.push_back(update);
      // The runner is held in every update that types or waits to type, unless "TUR".
      EXPECT_EQ(b.runner.waitFrames, c.instant || wasDone ? 0 : 1) << "update " << update;
    }
    EXPECT_EQ(typedOn, c.typedOn);
  }
}

TEST(MsgboxTyping, HeldConfirmMarksTheKeyAndTheKeyWaitEndsTheSkip) {
  Box b;
  b.box.AddText(L"ab", 0);
  b.hero->inputBits = kOk;
  b.box.Update();
  EXPECT_EQ(b.runner.confirmHeld, 1);  // the same held key cannot end the following key wait
  b.hero->inputBits = kSwitch;
  b.box.Update();
  EXPECT_TRUE(b.box.skipText);
  b.hero->inputBits = 0;
  b.box.WaitForKey();
  EXPECT_FALSE(b.box.skipText);
  EXPECT_EQ(b.runner.waitKey, 1);
  EXPECT_EQ(b.hero->heldBits, 0x50u);  // ok and jump held
  // "TUR" text is typed at once and does not hold the runner.
  b.box.instantText = true;
  b.box.AddText(L"xyz", 0);
  b.runner.waitFrames = 0;
  b.box.Update();
  EXPECT_TRUE(b.box.TypingDone());
  EXPECT_EQ(b.runner.waitFrames, 0);
  EXPECT_EQ(b.box.counters.sounds, 0u);
}

TEST(MsgboxTyping, HiddenBoxNeitherTypesNorHolds) {
  Box b;
  b.box.visible = false;
  b.box.AddText(L"later", 0);  // "CAT" on a hidden box
  for (int i = 0; i < 20; ++i) b.box.Update();
  EXPECT_EQ(b.box.typePos, 0);
  EXPECT_EQ(b.runner.waitFrames, 0);
}

// --- scrolling ------------------------------------------------------------------------------

TEST(MsgboxScrolling, ThreeLinesNeverScroll) {
  Box b;
  b.box.typeDelay = 1;
  b.box.AddText(L"a\nb\nc", 0);
  for (int i = 0; i < 30; ++i) {
    b.box.Update();
    EXPECT_FALSE(b.box.scrolling);
    EXPECT_EQ(b.box.firstY, 272.0f);
  }
  EXPECT_TRUE(b.box.TypingDone());
  EXPECT_FALSE(b.box.typingIntoSecond);
  EXPECT_EQ(b.box.lineCount, 2);
}

TEST(MsgboxScrolling, TheFourthLineGoesBelowAndThePairScrollsOneLine) {
  struct Case {
    const char* name;
    uint32_t held;
    std::vector<int> offsets;  // scrollOffset after each update from the third line break on
  } cases[] = {
      {"scroll step 2", 0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 23, 23}},
      {"two steps while ok is held", kOk, {4, 8, 12, 16, 20, 23, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box b;
    b.box.typeDelay = 1;
    b.hero->inputBits = c.held;
    b.box.AddText(L"a\nb\nc\nd", 0);
    b.UpdateUntil([&] { return b.box.typePos == 6; });  // up to the third line break
    ASSERT_EQ(b.box.typePos, 6);
    EXPECT_TRUE(b.box.typingIntoSecond);
    EXPECT_FALSE(b.box.upperIsSecond);
    EXPECT_EQ(b.box.secondTarget.penY, 0.0f);
    EXPECT_EQ(b.box.firstTarget.penY, 69.0f);
    std::vector<int> offsets;
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      b.box.Update();
      offsets.push_back(b.box.scrollOffset);
      // No character while the pair scrolls; the fourth line follows in the update after.
      EXPECT_EQ(b.box.typePos, i + 1 < c.offsets.size() ? 6 : 7) << "update " << i;
      EXPECT_EQ(b.box.firstY, 272.0f - float(b.box.scrollOffset));
      EXPECT_EQ(b.box.secondY, b.box.firstY + 69.0f);  // 3 line heights below
    }
    EXPECT_EQ(offsets, c.offsets);
    EXPECT_FALSE(b.box.scrolling);
  }
}

TEST(MsgboxScrolling, TheSeventhLineReusesTheFirstTargetBelowTheSecond) {
  Box b;
  b.box.instantText = true;
  b.box.AddText(L"1\n2\n3\n4\n5\n6\n7", 0);
  b.box.Update();  // typed at once
  EXPECT_TRUE(b.box.TypingDone());
  EXPECT_TRUE(b.box.upperIsSecond);
  EXPECT_FALSE(b.box.typingIntoSecond);
  EXPECT_EQ(b.box.firstTarget.penY, 0.0f);
  EXPECT_EQ(b.box.secondTarget.penY, 69.0f);
  EXPECT_EQ(b.box.lineCount, 6);
  b.box.Update();  // instant text scrolls to the goal in one update
  EXPECT_EQ(b.box.scrollOffset, 23);
  EXPECT_FALSE(b.box.scrolling);
  EXPECT_EQ(b.box.secondY, 272.0f - 23.0f);
  EXPECT_EQ(b.box.firstY, b.box.secondY + 69.0f);
}

// --- layout, styles, faces ----------------------------------------------------------------

TEST(MsgboxLayout, PlacesTheBoxByLayoutAndPosition) {
  struct Case {
    float scale, width, height;
    int position, layout;
    float x, y;
    int tiles;
  } cases[] = {
      {1, 640, 360, 0, 0, 128, 272, 24}, {1, 640, 360, 0, 1, 128, 8, 24},
      {1, 640, 360, 0, 2, 128, 8, 24},   {1, 640, 360, -1, 0, 12, 272, 19},
      {1, 640, 360, 1, 0, 324, 272, 19}, {2, 1280, 720, 0, 0, 256, 544, 24},
      {2, 1280, 720, 1, 1, 648, 16, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.position << " " << c.layout);
    Box b;
    b.view.scale = c.scale;
    b.view.width = c.width;
    b.view.height = c.height;
    b.box.position = c.position;
    b.box.layoutMode = c.layout;
    b.box.Update();
    EXPECT_EQ(b.box.boxX, c.x);
    EXPECT_EQ(b.box.boxY, c.y);
    EXPECT_EQ(b.box.boxWidthTiles, c.tiles);
  }
}

TEST(MsgboxStyles, StyleCommandsMergeIntoOneRunAtTheTypingPosition) {
  Box b;
  b.box.SetColor(1, 2, 3, 4);
  b.box.SetFontSize(20);
  ASSERT_EQ(b.box.styleRuns.size(), 1u);
  const MsgboxStyleRun& first = b.box.styleRuns.at(0);
  EXPECT_EQ(first.colour, (MsgboxColour{1, 2, 3, 4}));
  EXPECT_EQ(first.size, 20);
  b.box.AddText(L"ab", 0);
  b.UpdateUntil([&] { return b.box.TypingDone(); });
  b.box.SetFont(L"serif");
  b.box.ResetFontSize();
  ASSERT_EQ(b.box.styleRuns.size(), 2u);
  EXPECT_EQ(b.box.styleRuns.at(2).font, L"serif");
  EXPECT_EQ(b.box.styleRuns.at(2).size, 16);
  EXPECT_EQ(b.box.styleRuns.at(2).colour, (MsgboxColour{1, 2, 3, 4}));
  // Reset restores colour and size, keeps the font; the runs go with the text.
  b.box.Reset();
  EXPECT_TRUE(b.box.styleRuns.empty());
  EXPECT_EQ(b.box.colour, (MsgboxColour{255, 255, 255, 255}));
  EXPECT_EQ(b.box.fontSize, 16);
  EXPECT_EQ(b.box.currentFont, L"serif");
}

TEST(MsgboxFace, SlidesInOverTwelveUpdatesAndDoesNotRestart) {
  Box b;
  b.box.SetFace(L"hero");
  EXPECT_EQ(b.box.faceSlide, 48.0f);
  std::vector<float> slides;
  for (int i = 0; i < 13; ++i) {
    b.box.Update();
    slides.push_back(b.box.faceSlide);
    if (i == 5) b.box.SetFace(L"hero");  // the same face: the slide goes on
  }
  EXPECT_EQ(slides, (std::vector<float>{44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0, 0}));
  EXPECT_EQ(b.box.prevFaceSlide, 0.0f);
  b.box.SetFace(L"");
  EXPECT_EQ(b.box.faceId, L"");
}

// --- typing sound -------------------------------------------------------------------------

class MsgboxSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ScratchFolder();
    ASSERT_TRUE(OpenSoundSystem());
    // 8-bit mono at 22050 Hz: "Long" plays 2 s, "Blip" 32 samples (ends within one mix).
    WriteBytes("data/wav/Long.wav", MakeWaveImage(1, 1, 22050, 8, std::vector<uint8_t>(44100, 128)));
    WriteBytes("data/wav/Blip.wav", MakeWaveImage(1, 1, 22050, 8, std::vector<uint8_t>(32, 128)));
    AddSoundTableEntry(L"Long", L"Long");
    AddSoundTableEntry(L"Blip", L"Blip");
  }
  static void TearDownTestSuite() { ShutdownSoundSystem(); }
  // Waits (bounded) until the tracked sound has ended; false when it never did.
  static bool SoundEnds() {
    for (int i = 0; i < 400 && TrackedSoundPlaying(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !TrackedSoundPlaying();
  }
};

TEST_F(MsgboxSound, ALongSoundSilencesTheCharactersTypedWhileItPlays) {
  ASSERT_TRUE(SoundEnds());
  Box b;
  b.box.soundName = L"Long";
  b.hero->inputBits = kOk;  // one character per update
  b.box.AddText(L"abcde", 0);
  b.UpdateUntil([&] { return b.box.TypingDone(); });
  EXPECT_EQ(b.box.counters.sounds, 1u);
  ASSERT_TRUE(TrackedSoundPlaying());
  StopSoundChannel(PlayTrackedSound(L"Long"));  // ends it: the next character sounds again
  ASSERT_TRUE(SoundEnds());
  b.box.AddText(L"f", 0);
  b.box.Update();
  EXPECT_EQ(b.box.counters.sounds, 2u);
}

TEST_F(MsgboxSound, SoundsThatEndAtOnceNeverLeaveTheAnswerStuck) {
  struct Case {
    const char* name;
    std::wstring sound;
    bool sounds;
  } cases[] = {{"a sound that ends at once", L"Blip", true}, {"an unknown name", L"Nothing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SoundEnds());  // no earlier sound still playing
    Box b;
    b.box.soundName = c.sound;
    b.hero->inputBits = kOk;
    b.box.AddText(std::wstring(400, L'x'), 0);
    b.UpdateUntil([&] { return b.box.TypingDone(); });
    EXPECT_EQ(b.box.typePos, 400);
    ASSERT_TRUE(SoundEnds());
    const uint64_t before = b.box.counters.sounds;
    b.box.AddText(L"y", 0);
    b.box.Update();
    EXPECT_EQ(b.box.counters.sounds, before + (c.sounds ? 1 : 0));
    if (c.sounds) {
      EXPECT_GE(before, 1u);
    }
  }
}

// --- with a renderer ------------------------------------------------------------------------

// The skin: 48 x 160, the 16 x 16 cell at (x, y) coloured CellColour(x, y).
Rgba CellColour(int x, int y) { return {40 + 60 * (x / 16), 10 + 20 * (y / 16), 200, 255}; }

class MsgboxDraw : public ::testing::Test {
 protected:
  static MyDX11Renderer& Renderer() {
    static MyDX11Renderer* renderer = [] {
      ScratchFolder();
      auto* r = new MyDX11Renderer;
      r->InitHeadless(640, 360);
      image::DecodedImage skin;
      skin.width = 48;
      skin.height = 160;
      skin.pixels.resize(48 * 160 * 4);
      for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 48; ++x) {
          const Rgba c = CellColour(x, y);
          for (int k = 0; k < 4; ++k) skin.pixels[(size_t(y) * 48 + x) * 4 + k] = uint8_t(c[k]);
        }
      WriteWebp(ScratchFolder() / "data" / "msgbox" / "default.webp", skin);
      return r;
    }();
    return *renderer;
  }
  void SetUp() override {
    MyDX11Renderer& r = Renderer();
    r.Resize(640, 360);
    r.currentTarget = nullptr;
    r.context->OMSetBlendState(r.straightAlphaBlend);
    ConfigTables& config = GetConfigTables();
    config.hqFont = "DejaVuSans";
    config.pixelFont14 = {"DejaVuSans", 14};
  }
  std::vector<uint8_t> DrawnFrame(GameMsgbox& box) {
    Renderer().Clear({0, 0, 0, 0});
    box.Draw(1.0f);
    return Renderer().ReadFramePixels();
  }
};

TEST_F(MsgboxDraw, FrameCellsYesNoBoxAndLabels) {
  Box b(&Renderer());
  b.box.RebuildTextures();
  b.box.Update();
  struct Probe {
    const char* what;
    int x, y;
    Rgba colour;
  } probes[] = {
      {"top-left cell", 136, 280, CellColour(0, 0)},
      {"top edge", 200, 280, CellColour(16, 0)},
      {"top-right cell", 504, 280, CellColour(32, 0)},
      {"middle", 200, 312, CellColour(16, 16)},
      {"bottom-left cell", 136, 344, CellColour(0, 32)},
      {"bottom-right cell", 504, 344, CellColour(32, 32)},
      {"yes/no top-left cell", 408, 228, CellColour(0, 48)},
      {"yes/no middle-left cell", 408, 244, CellColour(0, 64)},
      {"yes/no bottom-right cell", 504, 260, CellColour(32, 80)},
      {"yes label selected", 440, 244, CellColour(16, 96)},
      {"no label not selected", 488, 244, CellColour(16, 144)},
  };
  b.box.choiceShown = true;
  const std::vector<uint8_t> frame = DrawnFrame(b.box);
  for (const Probe& p : probes) EXPECT_TRUE(Near(PixelAt(frame, 640, p.x, p.y), p.colour, 2)) << p.what;
  // "no" selected swaps the labels' pictures.
  b.box.yesSelected = false;
  const std::vector<uint8_t> no = DrawnFrame(b.box);
  EXPECT_TRUE(Near(PixelAt(no, 640, 440, 244), CellColour(16, 112), 2));
  EXPECT_TRUE(Near(PixelAt(no, 640, 488, 244), CellColour(16, 128), 2));
  // Layout 1 puts the yes/no box below the box at the top: its first row at 8 + 84.
  b.box.layoutMode = 1;
  b.box.Update();
  const std::vector<uint8_t> top = DrawnFrame(b.box);
  EXPECT_TRUE(Near(PixelAt(top, 640, 408, 100), CellColour(0, 48), 2));
  EXPECT_TRUE(Near(PixelAt(top, 640, 136, 16), CellColour(0, 0), 2));
  // Layout 2 draws no frame and no yes/no box.
  b.box.layoutMode = 2;
  b.box.Update();
  const std::vector<uint8_t> bare = DrawnFrame(b.box);
  EXPECT_TRUE(Near(PixelAt(bare, 640, 136, 16), {0, 0, 0, 0}, 0));
  EXPECT_TRUE(Near(PixelAt(bare, 640, 408, 100), {0, 0, 0, 0}, 0));
}

TEST_F(MsgboxDraw, CursorBlinksOnlyWhileTheRunnerWaitsForAKey) {
  Box b(&Renderer());
  b.box.RebuildTextures();
  b.box.Update();
  // Size 16: 8 x 16 at (128 + 16, 272 + 2 + 23 - 16).
  struct Case {
    int counter;
    bool waitKey, choice, shown;
  } cases[] = {{1, true, false, true},   {14, true, false, true}, {15, true, false, false},
               {29, true, false, false}, {5, false, false, false}, {5, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    b.runner.waitKey = c.waitKey;
    b.box.choiceShown = c.choice;
    b.box.blinkCounter = c.counter;
    const std::vector<uint8_t> frame = DrawnFrame(b.box);
    EXPECT_TRUE(Near(PixelAt(frame, 640, 147, 289),
                     c.shown ? Rgba{255, 255, 255, 255} : CellColour(16, 16), 2));
  }
}

TEST_F(MsgboxDraw, UnknownFaceIdOrFileIsReportedOncePerFace) {
  ConfigTables& config = GetConfigTables();
  config.faces[L"known"] = FaceRect{L"nofile", 0, 64, 0, 64};
  struct Case {
    const wchar_t* id;
    const wchar_t* text;
  } cases[] = {{L"stranger", L"未定义的面孔ID：stranger"}, {L"known", L"未定义的面孔文件：nofile"}};
  for (const Case& c : cases) {
    Box b(&Renderer());
    b.box.RebuildTextures();
    b.box.Update();
    win32::MessageBoxCapture capture;
    b.box.SetFace(c.id);
    DrawnFrame(b.box);
    DrawnFrame(b.box);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Boxes()[0].text, c.text);
    EXPECT_EQ(capture.Boxes()[0].caption, L"资源错误");
    EXPECT_EQ(b.box.faceId, L"");  // the text moves back left
  }
}

TEST_F(MsgboxDraw, GlyphsUseTheFourteenPixelFontAtScaleOne) {
  Box b(&Renderer());
  b.box.RebuildTextures();
  b.box.SetFontSize(40);
  b.box.SetFont(L"NoSuchFontAnywhere");
  b.box.instantText = true;
  b.box.AddText(L"MM", 0);
  b.box.Update();
  auto font = Renderer().OpenFont("DejaVuSans", 14);
  ASSERT_TRUE(font);
  image::DecodedImage glyph;
  const uint8_t white[4] = {255, 255, 255, 255};
  ASSERT_TRUE(font->RenderCodePoint(U'M', white, &glyph));
  EXPECT_EQ(b.box.firstTarget.penX, 2.0f * float(glyph.width));
  EXPECT_EQ(b.box.counters.glyphs, 2u);
}

TEST_F(MsgboxDraw, ResizeRetypesTheTextAtTheNewScaleSilently) {
  Box b(&Renderer());
  b.box.RebuildTextures();
  EXPECT_EQ(b.box.firstTarget.target.width, 384);
  EXPECT_EQ(b.box.firstTarget.target.height, 80);
  b.box.AddText(L"ab\ncd", 0);
  b.box.SetColor(9, 9, 9, 255);
  b.hero->inputBits = kOk;
  b.UpdateUntil([&] { return b.box.typePos == 4; });
  const uint64_t glyphs = b.box.counters.glyphs;
  b.view.scale = 2;
  b.view.width = 1280;
  b.view.height = 720;
  Renderer().Resize(1280, 720);
  b.box.RebuildTextures();
  EXPECT_EQ(b.box.typePos, 4);
  EXPECT_EQ(b.box.firstTarget.target.width, 768);
  EXPECT_EQ(b.box.firstTarget.target.height, 160);
  EXPECT_EQ(b.box.lineHeight, 46);
  EXPECT_EQ(b.box.scrollStep, 4);
  EXPECT_EQ(b.box.firstTarget.penY, 46.0f);
  EXPECT_EQ(b.box.counters.glyphs, glyphs + 3);  // "a", "b", "c" again
  EXPECT_FALSE(b.box.replaying);
  EXPECT_EQ(b.box.styleRuns.size(), 1u);  // the styles stay with the text
}

TEST_F(MsgboxDraw, BadInputNeitherCrashesNorHangs) {
  win32::MessageBoxCapture capture;
  {
    // A zero-sized window: no targets, the replay stops; a later resize makes them again.
    Box b(&Renderer());
    b.box.RebuildTextures();
    b.box.instantText = true;
    b.box.AddText(L"abc", 0);
    b.box.Update();
    b.view.scale = 0;
    b.box.RebuildTextures();
    EXPECT_FALSE(b.box.firstTarget.Exists());
    b.box.Update();
    b.view.scale = 1;
    b.box.RebuildTextures();
    b.box.Update();
    EXPECT_TRUE(b.box.TypingDone());
  }
  {
    // A font that does not open: one box, the characters are skipped, typing goes on.
    GetConfigTables().pixelFont14 = {"NoSuchFontAnywhere", 14};
    Box b(&Renderer());
    b.box.RebuildTextures();
    capture.Clear();
    b.box.instantText = true;
    b.box.AddText(L"abc", 1);  // no alignment blanks without a font
    b.box.Update();
    EXPECT_EQ(b.box.text, L"abc");
    EXPECT_TRUE(b.box.TypingDone());
    EXPECT_EQ(b.box.firstTarget.penX, 0.0f);
    EXPECT_EQ(capture.Count(), 1u);
    GetConfigTables().pixelFont14 = {"DejaVuSans", 14};
  }
  {
    // A missing skin: the text and cursor are still drawn, the frame is not.
    Box b(&Renderer());
    b.box.RebuildTextures();
    b.box.skinName = L"nothing";
    b.box.Update();
    const std::vector<uint8_t> frame = DrawnFrame(b.box);
    EXPECT_TRUE(Near(PixelAt(frame, 640, 136, 280), {0, 0, 0, 0}, 0));
  }
}

TEST_F(MsgboxDraw, AlignmentCountsWholeBlanks) {
  Box b(&Renderer());
  b.box.RebuildTextures();
  auto font = Renderer().OpenFont("DejaVuSans", 14);
  ASSERT_TRUE(font);
  image::DecodedImage blank;
  const uint8_t white[4] = {255, 255, 255, 255};
  ASSERT_TRUE(font->RenderCodePoint(U' ', white, &blank));
  const int textW = font->TextWidth("Hi");
  const int room = 384 - 24 - textW;
  EXPECT_EQ(b.box.CountPaddingBlanks(L"Hi", 1), room / blank.width);
  EXPECT_EQ(b.box.CountPaddingBlanks(L"Hi", 2), (room / 2) / blank.width);
  EXPECT_EQ(b.box.CountPaddingBlanks(L"Hi", 0), 0);
  EXPECT_EQ(b.box.CountPaddingBlanks(L"", 1), 0);
  EXPECT_EQ(b.box.CountPaddingBlanks(std::wstring(200, L'W'), 1), 0);  // wider than the box
}

}  // namespace

namespace {

// The bounds of the pixels with any alpha: left, top, right, bottom (exclusive); all 0 if none.
std::array<int, 4> LitBounds(const std::vector<uint8_t>& pixels, int width, int height) {
  std::array<int, 4> b{width, height, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixels[(size_t(y) * width + x) * 4 + 3] != 0) {
        b[0] = std::min(b[0], x);
        b[1] = std::min(b[1], y);
        b[2] = std::max(b[2], x + 1);
        b[3] = std::max(b[3], y + 1);
      }
  if (b[2] == 0) b = {0, 0, 0, 0};
  return b;
}

TEST_F(MsgboxDraw, TextIsClippedBelowTheBoxTopAtBothScales) {
  struct Case {
    float scale;
    int width, height;
    int clipLeft, clipTop, clipRight, clipBottom;  // 6s..76s below the box top (8s)
  } cases[] = {{1, 640, 360, 128, 14, 512, 84}, {2, 1280, 720, 256, 28, 1024, 168}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Renderer().Resize(uint32_t(c.width), uint32_t(c.height));
    Box b(&Renderer());
    b.view.scale = c.scale;
    b.view.width = float(c.width);
    b.view.height = float(c.height);
    b.box.layoutMode = 2;  // no frame: only the text has alpha
    b.box.RebuildTextures();
    b.box.instantText = true;
    // One line: its glyphs end on the bottom line 2s + line height below the box top.
    b.box.AddText(L"MMMM", 0);
    b.box.Update();
    std::array<int, 4> lit = LitBounds(DrawnFrame(b.box), c.width, c.height);
    EXPECT_GT(lit[3], lit[1]);
    EXPECT_LE(lit[3], int(8 * c.scale) + int(2 * c.scale) + b.box.lineHeight);
    EXPECT_GE(lit[0], c.clipLeft + int(14 * c.scale));  // 6s margin and 8s pen start
    // Four lines scrolled by one: the first line is above the clip and cut away entirely.
    b.box.AddText(L"\nMMMM\nMMMM\nMMMM", 0);
    b.box.Update();
    b.box.Update();
    ASSERT_EQ(b.box.scrollOffset, b.box.lineHeight);
    lit = LitBounds(DrawnFrame(b.box), c.width, c.height);
    EXPECT_GE(lit[0], c.clipLeft);
    EXPECT_GE(lit[1], c.clipTop);
    EXPECT_LE(lit[2], c.clipRight);
    EXPECT_LE(lit[3], c.clipBottom);
    EXPECT_GT(lit[3], lit[1]);
  }
  Renderer().Resize(640, 360);
}

TEST_F(MsgboxDraw, FrameCellAtScaleTwo) {
  Renderer().Resize(1280, 720);
  Box b(&Renderer());
  b.view.scale = 2;
  b.view.width = 1280;
  b.view.height = 720;
  b.box.RebuildTextures();
  b.box.Update();
  const std::vector<uint8_t> frame = DrawnFrame(b.box);
  // The box at (256, 544), 32 x 32 cells.
  EXPECT_TRUE(Near(PixelAt(frame, 1280, 272, 560), CellColour(0, 0), 2));
  EXPECT_TRUE(Near(PixelAt(frame, 1280, 1008, 688), CellColour(32, 32), 2));
  EXPECT_TRUE(Near(PixelAt(frame, 1280, 304, 592), CellColour(16, 16), 2));
  Renderer().Resize(640, 360);
}

TEST_F(MsgboxDraw, FaceSlidesInClippedToItsPlace) {
  image::DecodedImage green;
  green.width = green.height = 64;
  green.pixels.resize(64 * 64 * 4);
  for (size_t i = 0; i < green.pixels.size(); i += 4) {
    green.pixels[i + 1] = 255;
    green.pixels[i + 3] = 255;
  }
  WriteWebp(ScratchFolder() / "data" / "face" / "greenface.webp", green);
  ConfigTables& config = GetConfigTables();
  config.faces[L"green"] = FaceRect{L"greenface", 0, 64, 0, 64};
  for (bool interArea : {false, true}) {
    SCOPED_TRACE(interArea);
    config.faceFiles[L"greenface"] = interArea;
    Box b(&Renderer());
    b.box.layoutMode = 2;  // no frame; the face's place is (137, 16) .. (201, 80)
    b.box.RebuildTextures();
    b.box.SetFace(L"green");
    b.box.Update();  // slide 48 -> 44: drawn from 93, seen from 137 to 157
    std::vector<uint8_t> frame = DrawnFrame(b.box);
    EXPECT_TRUE(Near(PixelAt(frame, 640, 140, 40), {0, 255, 0, 255}, 2));
    EXPECT_TRUE(Near(PixelAt(frame, 640, 154, 40), {0, 255, 0, 255}, 2));
    EXPECT_EQ(PixelAt(frame, 640, 160, 40)[3], 0);
    EXPECT_EQ(PixelAt(frame, 640, 130, 40)[3], 0);  // clipped to the face's place
    for (int i = 0; i < 11; ++i) b.box.Update();
    frame = DrawnFrame(b.box);
    EXPECT_TRUE(Near(PixelAt(frame, 640, 198, 77), {0, 255, 0, 255}, 2));
    EXPECT_EQ(PixelAt(frame, 640, 203, 40)[3], 0);
  }
}

}  // namespace

namespace {

TEST_F(MsgboxDraw, ClearedTargetsShowRedAndBlueWhileTheDebugDisplayIsOn) {
  struct Case {
    uint8_t debug;
    Rgba first, second;
  } cases[] = {{1, {255, 0, 0, 128}, {0, 0, 255, 128}}, {0, {0, 0, 0, 0}, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.debug));
    Box b(&Renderer());
    b.box.showDebug = &c.debug;
    b.box.RebuildTextures();
    b.box.ClearText();
    const std::vector<uint8_t> first = Renderer().ReadTexturePixels(b.box.firstTarget.target.texture);
    const std::vector<uint8_t> second = Renderer().ReadTexturePixels(b.box.secondTarget.target.texture);
    EXPECT_TRUE(Near(PixelAt(first, 384, 10, 10), c.first, 1));
    EXPECT_TRUE(Near(PixelAt(second, 384, 10, 10), c.second, 1));
  }
}

// The texts the sample game's scripts give to "Say" and "MSG" (data/global.lua and every map
// script), as Lua double-quoted literals: file and line, the text's lines, whether Say shows it.
struct SaidText {
  std::string where;
  std::vector<std::wstring> lines;
  bool face = false;  // Say: beside the face; MSG: as the script's own box, measured without
};

std::vector<SaidText> SampleSayTexts() {
  namespace fs = std::filesystem;
  const char* source = std::getenv("TAZZO_SOURCE_DIR");
  std::vector<SaidText> said;
  if (source == nullptr) return said;
  std::vector<fs::path> scripts = {fs::path(source) / "data" / "global.lua"};
  for (const auto& entry : fs::directory_iterator(fs::path(source) / "data" / "map")) {
    if (entry.path().extension() == ".lua") scripts.push_back(entry.path());
  }
  for (const fs::path& script : scripts) {
    std::ifstream in(script);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      size_t at = line.find("Say(\"");
      const bool face = at != std::string::npos;
      if (!face) at = line.find("MSG(\"");
      if (at == std::string::npos) continue;
      SaidText t{script.filename().string() + ":" + std::to_string(number), {L""}, face};
      for (size_t i = at + 5; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          ++i;
          if (line[i] == 'n') {
            t.lines.emplace_back();
            continue;
          }
        }
        t.lines.back() += wchar_t(static_cast<unsigned char>(line[i]));  // the texts are ASCII
      }
      said.push_back(std::move(t));
    }
  }
  return said;
}

// Every text the sample scripts "Say" or write with "MSG" fits its box, as the box types it (the
// 14-pixel font at scale 1, the high-quality font at 16 x 2 pixels at scale 2): a text starts
// 6 + 8 logical pixels right of the box's left edge, 66 more beside the face that Say shows, and
// each line must end inside the frame line on the right (4 logical pixels wide) with 2 to spare:
// at most 384 - 6. The box does not wrap, and shows three lines before it scrolls.
TEST_F(MsgboxDraw, EverySampleSayTextFitsItsBoxBesideTheFace) {
  const std::vector<SaidText> said = SampleSayTexts();
  ASSERT_GE(said.size(), 10u) << "the sample scripts' Say texts were not found";
  for (const float scale : {1.0f, 2.0f}) {
    Renderer().Resize(int(640 * scale), int(360 * scale));
    for (const SaidText& t : said) {
      SCOPED_TRACE(t.where + " at scale " + std::to_string(int(scale)));
      EXPECT_LE(t.lines.size(), 3u);
      for (const std::wstring& text : t.lines) {
        Box b(&Renderer());
        b.view.scale = scale;
        b.view.width = 640.0f * scale;
        b.view.height = 360.0f * scale;
        b.box.RebuildTextures();
        b.box.instantText = true;
        b.box.AddText(text, 0);
        b.box.Update();
        ASSERT_TRUE(b.box.TypingDone());
        const float right = (6.0f + 8.0f + (t.face ? 66.0f : 0.0f)) * scale + b.box.firstTarget.penX;
        EXPECT_LE(right, (384.0f - 6.0f) * scale)
            << win32::WideToUtf8(text) << ": " << b.box.firstTarget.penX << " px wide";
      }
    }
  }
  Renderer().Resize(640, 360);
}

TEST_F(MsgboxDraw, ASideBoxKeepsTheTargetWidthAndClipsAtItsRightEdge) {
  Box b(&Renderer());
  b.box.layoutMode = 2;
  b.box.RebuildTextures();  // made while centred: 24 tiles
  b.box.position = 1;
  b.box.instantText = true;
  b.box.AddText(std::wstring(60, L'M'), 0);  // far wider than the box
  b.box.Update();
  EXPECT_EQ(b.box.boxX, 324.0f);
  EXPECT_EQ(b.box.firstTarget.target.width, 384);
  const std::array<int, 4> lit = LitBounds(DrawnFrame(b.box), 640, 360);
  EXPECT_EQ(lit[2], 628);  // 324 + 19 tiles: the text runs on to the clip
  EXPECT_GT(b.box.CountPaddingBlanks(L"M", 1), 0);  // counted with the target's width
}

}  // namespace

namespace {

// A style run of the reference: text typed in one colour at one size.
struct Typed {
  std::wstring text;
  MsgboxColour colour;
  int size;
};

// Glyph by glyph as each character is specified: its picture in a texture of its own, one quad
// of the whole picture into `target`, one batch each; the pens as the box moves them.
std::vector<uint8_t> TypedOneByOne(MyDX11Renderer& r, float s, int lineHeight,
                                   const std::vector<Typed>& runs, int32_t width, int32_t height) {
  RenderTarget target;
  r.CreateRenderTarget(width, height, target, L"Reference");
  r.context->ClearRenderTargetView(*target.rtv, {0, 0, 0, 0});
  float penX = 0, penY = 0;
  for (const Typed& run : runs) {
    const bool pixelFont = s == 1.0f;
    auto font = r.OpenFont("DejaVuSans", pixelFont ? 14 : int(float(run.size) * s));
    for (wchar_t ch : run.text) {
      if (ch == L'\n') {
        penY += float(lineHeight);
        penX = 0;
        continue;
      }
      image::DecodedImage glyph;
      const uint8_t rgba[4] = {run.colour[0], run.colour[1], run.colour[2], run.colour[3]};
      if (!font || !font->RenderCodePoint(char32_t(ch), rgba, &glyph)) continue;
      std::shared_ptr<d3d11::Texture2D> texture;
      std::shared_ptr<d3d11::ShaderResourceView> view;
      if (!r.CreateTextureFromPixels(&texture, glyph.width, glyph.height, glyph.pixels.data()) ||
          d3d11::Failed(r.CreateTextureView(texture, &view)))
        continue;
      const float w = float(glyph.width), h = float(glyph.height);
      DrawRect at;
      at.left = 8.0f * s + penX;
      at.right = at.left + w;
      at.top = 2.0f * s + penY + float(lineHeight) - h;
      at.bottom = at.top + h;
      r.currentTarget = target.rtv;
      r.BeginTexturedBatch(view);
      r.AddTexturedQuad(nullptr, &at, 0xffffffffu);
      r.FlushTexturedBatch();
      r.currentTarget = nullptr;
      r.context->PSSetShaderResource(0, nullptr);
      penX += w;
    }
  }
  return r.ReadTexturePixels(target.texture);
}

// Typed text is drawn in batches, from a shared page of glyphs and only where a glyph has ink;
// the target must come out exactly as with one quad of the whole picture per glyph: integer and
// fractional scales, the pixel font, colours with alpha, a glyph tall enough to overlap the line
// above (blending order), a page that fills at every glyph and glyphs larger than a page.
TEST_F(MsgboxDraw, TypedTargetsMatchGlyphsDrawnOneByOne) {
  const MsgboxColour white{255, 255, 255, 255}, red{217, 82, 73, 255}, glass{54, 211, 217, 128};
  struct Case {
    float scale;
    std::vector<Typed> runs;
  } cases[] = {
      {2.0f, {{L"Wg\u00e9 yA", white, 16}, {L"Mj\nq", red, 16}, {L"\u00c5l", glass, 40}, {L"x%", white, 16}}},
      {1.3f, {{L"Wg y", white, 16}, {L"Mj\nq", glass, 16}, {L"\u00c5l", red, 30}}},
      {1.0f, {{L"Ab c", white, 16}, {L"\nMj", glass, 16}}},
      {3.0f, {{L"AB", red, 256}, {L"c", white, 16}}},     // one glyph fills the page
      {4.0f, {{L"g", glass, 256}, {L"W", white, 16}}},    // larger than a page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    const int windowW = int(640 * c.scale), windowH = int(360 * c.scale);
    Renderer().Resize(uint32_t(windowW), uint32_t(windowH));
    Box b(&Renderer());
    b.view.scale = c.scale;
    b.view.width = float(windowW);
    b.view.height = float(windowH);
    b.box.RebuildTextures();
    b.box.instantText = true;
    for (const Typed& run : c.runs) {
      b.box.SetColor(run.colour[0], run.colour[1], run.colour[2], run.colour[3]);
      b.box.SetFontSize(run.size);
      b.box.AddText(run.text, 0);
      b.box.Update();
    }
    const RenderTarget& typed = b.box.firstTarget.target;
    const std::vector<uint8_t> got = Renderer().ReadTexturePixels(typed.texture);
    const std::vector<uint8_t> want =
        TypedOneByOne(Renderer(), c.scale, b.box.lineHeight, c.runs, typed.width, typed.height);
    ASSERT_EQ(got.size(), want.size());
    size_t differing = 0, inked = 0;
    for (size_t i = 0; i < got.size(); i += 4) {
      if (!std::equal(got.begin() + long(i), got.begin() + long(i) + 4, want.begin() + long(i)))
        ++differing;
      if (want[i + 3] != 0) ++inked;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(inked, 100u);  // the text is there at all
  }
  Renderer().Resize(640, 360);
}

// A box that typed keeps its own pair through a rebuild at the same size, cleared and typed
// again to the same pixels; at another size it makes a new pair.
TEST_F(MsgboxDraw, ARebuildAtTheSameSizeKeepsTheTypedPair) {
  Box b(&Renderer());
  b.box.RebuildTextures();
  b.box.instantText = true;
  b.box.AddText(L"ab\ncd\nef\ngh", 0);  // the fourth line goes into the second target
  b.box.Update();
  const auto first = b.box.firstTarget.target.texture, second = b.box.secondTarget.target.texture;
  const std::vector<uint8_t> typedFirst = Renderer().ReadTexturePixels(first);
  const std::vector<uint8_t> typedSecond = Renderer().ReadTexturePixels(second);
  b.box.RebuildTextures();
  EXPECT_EQ(b.box.firstTarget.target.texture, first);
  EXPECT_EQ(b.box.secondTarget.target.texture, second);
  EXPECT_EQ(Renderer().ReadTexturePixels(first), typedFirst);
  EXPECT_EQ(Renderer().ReadTexturePixels(second), typedSecond);
  b.view.scale = 2;
  b.view.width = 1280;
  b.view.height = 720;
  Renderer().Resize(1280, 720);
  b.box.RebuildTextures();
  EXPECT_NE(b.box.firstTarget.target.texture, first);
  EXPECT_EQ(b.box.firstTarget.target.width, 768);
  Renderer().Resize(640, 360);
}

// The atlas page's shelves: cells in rows, never overlapping (with their gap), a full page
// refuses, a cleared one starts again at the top left.
TEST(MsgboxGlyphPage, ShelvesFillLeftToRightThenDownAndRefuseWhenFull) {
  MsgboxGlyphAtlas page(32);
  MsgboxGlyphAtlas::Cell cell;
  struct Step {
    int32_t w, h;
    bool placed;
    int32_t x, y;
  } steps[] = {{10, 8, true, 0, 0},   {10, 12, true, 11, 0},  {10, 4, true, 22, 0},
               {11, 5, true, 0, 13},  {33, 1, false, 0, 0},   {20, 20, false, 0, 0},
               {31, 2, true, 0, 19},  {5, 10, true, 0, 22},   {5, 1, true, 6, 22}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    ASSERT_EQ(page.Place(s.w, s.h, &cell), s.placed);
    if (!s.placed) continue;
    EXPECT_EQ(cell.x, s.x);
    EXPECT_EQ(cell.y, s.y);
  }
  page.Clear();
  ASSERT_TRUE(page.Place(32, 32, &cell));
  EXPECT_EQ(cell.x, 0);
  EXPECT_EQ(cell.y, 0);
  EXPECT_FALSE(page.Fits(0, 5));
}

}  // namespace
