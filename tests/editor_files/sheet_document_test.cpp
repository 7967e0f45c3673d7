/*
 * Checks sprite sheets from the editor's document to the file and back. A filled sheet is saved,
 * then read by the game's PidCache and by a second editor document, which must save the same bytes
 * again. The other tests pass small XML texts straight to the section parsers and compare the
 * results with tables of expected values, including defaults, malformed input and duplicate
 * animation names. Animations live in two linked places, a flat table keyed by name and a tree of
 * names, so many checks look at both.
 */
#include "editor/assets/sprite_sheet_document.h"

#include <tinyxml2.h>

#include <functional>

#include "platform/win32/text.h"

#include "files_fixture.h"

namespace {

// The arguments go left, right, top, bottom, each axis as a pair, so Rect(32, 64.5f, 0, 16) spans
// 32 to 64.5 across and 0 to 16 down.
MyRect Rect(float left, float right, float top, float bottom) {
  MyRect r;
  r.left = left;
  r.right = right;
  r.top = top;
  r.bottom = bottom;
  return r;
}

// Adds the data to the table and a childless item of the same name to the given tree level. The
// name must be new: emplace keeps an existing table entry, while the tree would still gain a
// second item.
void AddAnimation(AnimationDocument& doc, std::vector<AnimationItem>& parent, const wchar_t* name,
                  int32_t speed, bool loop, std::vector<MyAniLayer> layers) {
  MyAni ani;
  ani.Speed = speed;
  ani.Loop = loop;
  ani.Layers() = std::move(layers);
  doc.table.emplace(name, std::move(ani));
  parent.push_back({name, {}});
}

// Rectangles (with an id 0 and an empty one), tile settings, nested animations, a hide table.
void FillSheet(SpriteSheetDocument& sheet) {
  RectMap& rects = sheet.GetRects();
  rects[1] = Rect(0, 32, 0, 32);
  rects[2] = Rect(32, 64.5f, 0, 16);
  // This entry and the next are there to be dropped by a save: one has id 0, the other has equal
  // left and right edges and so no width.
  rects[0] = Rect(1, 2, 3, 4);
  rects[3] = Rect(5, 5, 0, 8);
  sheet.TileW = 32;
  sheet.TileH = 16;
  sheet.InterArea = true;
  sheet.LineShow = 8;
  sheet.BrushW = 8;
  sheet.Scale = 2.5f;
  AnimationDocument& anis = sheet.animations;
  // Two layers of four frames each, a frame being id, offx and offy. The lengths match, so reading
  // pads nothing and the animation can be compared whole after the round trip.
  AddAnimation(anis, anis.tree, L"walk", 6, false,
               {{{1, -8, 2.5f}, {2, 0, 0}, {1, 0.1f, 0}, {2, 0, 0}}, {{0, 0, 0}, {2, 3, 4}, {0, 0, 0}, {0, 0, 0}}});
  // tree.back() is the "walk" just added, so the nested items must go in before "idle" becomes the
  // last one.
  AddAnimation(anis, anis.tree.back().children, L"walk_fast", 2, true, {{{2, 0, 0}}});
  // The inner braces make one layer without frames, unlike "idle" below, which has no layers at
  // all; the file must keep the empty layer.
  AddAnimation(anis, anis.tree.back().children.back().children, L"walk_fast_end", 0, false, {{}});
  AddAnimation(anis, anis.tree, L"idle", 4, true, {});
  anis.hideTableText = L"1,2";
}

}  // namespace

class SheetDocumentTest : public FilesTest {};

TEST_F(SheetDocumentTest, RoundTripThroughEditorAndGame) {
  SpriteSheetDocument sheet;
  sheet.OpenFile(L"./data/pid/hero.webp");  // no sheet file yet: nothing is written
  EXPECT_EQ(sheet.sheetPath, L"./data/pid/hero.pid");
  EXPECT_FALSE(fs::exists("data/pid/hero.pid"));
  FillSheet(sheet);
  ASSERT_TRUE(sheet.SaveFile());
  EXPECT_TRUE(sheet.IsSaved());

  PidCache cache;
  // The game looks the sheet up by its bare name, so the save above has to come first.
  const PidData& game = cache.Get(L"hero");
  EXPECT_EQ(game.TileW, 32);
  EXPECT_EQ(game.TileH, 16);
  EXPECT_TRUE(game.InterArea);
  ASSERT_EQ(game.rects.size(), 2u);  // id 0 and the empty rectangle are not written
  EXPECT_EQ(game.rects.at(2).right, 64.5f);
  EXPECT_EQ(game.rects.at(1).bottom, 32.0f);
  // The four are walk, walk_fast, walk_fast_end and idle; the game's table has no parents or
  // children.
  ASSERT_EQ(game.animations.size(), 4u);  // the nested tree, flattened
  const PidAnimation& walk = game.animations.at(L"walk");
  ASSERT_EQ(walk.layers.size(), 2u);
  ASSERT_EQ(walk.FrameCount(), 4u);
  EXPECT_EQ(walk.layers[0][0].offx, -8.0f);
  // 0.1 has no exact binary form, so equality here shows that the written digits restore the same
  // float.
  EXPECT_EQ(walk.layers[0][2].offx, 0.1f);
  EXPECT_EQ(walk.layers[1][1].offy, 4.0f);
  EXPECT_TRUE(game.animations.at(L"walk_fast").Loop);
  EXPECT_EQ(game.animations.at(L"walk_fast_end").Speed, 0);
  // Speed 6, 4 frames, no Loop: the frame advances on steps 7, 13 and 19, then holds on frame 3.
  int32_t frame = 0;
  float timer = 0;
  // Frame and timer carry over from call to call, so the loops form one run: 18 steps pass the
  // advances at 7 and 13 and reach frame 2, step 19 gives frame 3, and 100 more change nothing.
  for (int step = 1; step <= 18; ++step) StepAnimationFrame(walk, frame, timer, 1.0f);
  EXPECT_EQ(frame, 2);
  StepAnimationFrame(walk, frame, timer, 1.0f);
  EXPECT_EQ(frame, 3);
  for (int step = 0; step < 100; ++step) StepAnimationFrame(walk, frame, timer, 1.0f);
  EXPECT_EQ(frame, 3);

  SpriteSheetDocument reread;
  reread.OpenFile(L"./data/pid/hero.webp");
  EXPECT_TRUE(reread.IsSaved());
  EXPECT_EQ(reread.GetRects().size(), 2u);
  EXPECT_EQ(reread.TileW, 32);
  EXPECT_EQ(reread.LineShow, 8);
  EXPECT_EQ(reread.columns, 8);
  // The count is four rows of LineShow columns plus the largest id plus 1: 32 + 2 + 1 = 35. Id 3
  // plays no part, since its empty rectangle was not written.
  EXPECT_EQ(reread.tileCount, 8 * 4 + 2 + 1);
  EXPECT_EQ(reread.BrushW, 8.0f);
  EXPECT_EQ(reread.Scale, 2.5f);
  const AnimationDocument& anis = reread.animations;
  ASSERT_EQ(anis.tree.size(), 2u);
  EXPECT_EQ(anis.tree[0].name, L"walk");
  EXPECT_EQ(anis.tree[1].name, L"idle");
  ASSERT_EQ(anis.tree[0].children.size(), 1u);
  ASSERT_EQ(anis.tree[0].children[0].children.size(), 1u);
  EXPECT_EQ(anis.tree[0].children[0].children[0].name, L"walk_fast_end");
  // Compares the whole animation with the one still held by the first document, so it covers
  // speed, loop and frames together.
  EXPECT_TRUE(anis.table.at(L"walk") == sheet.animations.table.at(L"walk"));
  EXPECT_EQ(anis.table.at(L"walk_fast_end").Layers().size(), 1u);  // a layer without frames
  EXPECT_EQ(anis.hideTableText, L"1,2");
  EXPECT_EQ(anis.hiddenLayers, (std::set<int32_t>{1, 2}));

  // Saved again unchanged: the same bytes.
  const std::vector<uint8_t> first = FileBytes(sheet.sheetPath);
  // This save goes to the same path and replaces the file, so the earlier bytes had to be read
  // before it.
  ASSERT_TRUE(reread.SaveFile());
  EXPECT_EQ(FileBytes(sheet.sheetPath), first);
  uint64_t count = 0;
  // The file opens with an 8-byte little-endian number. Going from byte 7 down to byte 0 shifts
  // the higher bytes up, so bytes 10 02 followed by zeros, in hex, give 0x0210 = 528.
  for (int i = 7; i >= 0; --i) count = count << 8 | first[size_t(i)];
  EXPECT_EQ(count % 2, 0u);
  // The number counts the bytes of the UTF-16 text with its closing NUL, so 100 characters would
  // give 202. It matches the character count because each character of this sheet takes one unit.
  EXPECT_EQ(count, (ReadPacked(sheet.sheetPath).size() + 1) * 2);
}

TEST_F(SheetDocumentTest, SavedStateFollowsEdits) {
  SpriteSheetDocument sheet;
  sheet.OpenFile(L"./data/pid/state.webp");
  FillSheet(sheet);
  ASSERT_TRUE(sheet.SaveFile());
  // Edits that a save would drop, id 0 and empty rectangles, leave the document saved. So does the
  // brush zoom, although it is written and read back; the remaining edits must show as unsaved.
  struct Case { const char* name; void (*change)(SpriteSheetDocument&); bool saved; } cases[] = {
      {"an id 0 entry", [](SpriteSheetDocument& s) { s.GetRects()[0] = Rect(0, 9, 0, 9); }, true},
      {"an empty rectangle", [](SpriteSheetDocument& s) { s.GetRects()[7] = Rect(0, 0, 0, 0); }, true},
      {"the brush zoom", [](SpriteSheetDocument& s) { s.Scale = 8; }, true},
      {"a rectangle", [](SpriteSheetDocument& s) { s.GetRects()[1].left = 1; }, false},
      {"a new rectangle", [](SpriteSheetDocument& s) { s.GetRects()[9] = Rect(0, 1, 0, 1); }, false},
      {"LineShow", [](SpriteSheetDocument& s) { s.LineShow = 9; }, false},
      {"a frame", [](SpriteSheetDocument& s) { s.animations.table.at(L"idle").Speed = 5; }, false},
      {"the hide table", [](SpriteSheetDocument& s) { s.animations.hideTableText = L"1"; }, false},
  };
  for (const Case& c : cases) {
    // Each case opens the file afresh and saves nothing, so one edit cannot affect the next case.
    SpriteSheetDocument copy;
    copy.OpenFile(L"./data/pid/state.webp");
    ASSERT_TRUE(copy.IsSaved()) << c.name;
    c.change(copy);
    EXPECT_EQ(copy.IsSaved(), c.saved) << c.name;
  }
}

TEST_F(SheetDocumentTest, TextureSectionReaderCases) {
  struct Case {
    const char* name;
    const wchar_t* xml;
    // With a Pid element, tileCount is 4 * LineShow + largest id + 1: LineShow 4 and id 9 give 26,
    // and no rectangles with LineShow 16 give 65. Without Pid it is not worked out this way and
    // stays 32.
    int32_t tileW, lineShow, tileCount;
    // Counts the rectangles kept: a Rect without an id is stored under id 0, and elements of other
    // names are passed over, even for the largest id.
    size_t rects;
    float rect1Right;  // the right edge of id 1, or -1 when absent
    size_t boxes;
    // A brush width of 0 or a negative scale gives way to 16 and 4, the same values as when
    // BrushSet is missing.
    float brushW, scale;
  } cases[] = {
      {"no TileSet keeps the settings", L"<Pid/>", 16, 16, 16 * 4 + 1, 0, -1, 0, 16, 4},
      {"TileW and LineShow 0 read 16", L"<TileSet TileW=\"0\" LineShow=\"0\"/><Pid/>", 16, 16, 65, 0, -1, 0, 16, 4},
      {"TileSet without TileW or LineShow", L"<TileSet TileH=\"8\"/><Pid/>", 16, 16, 65, 0, -1, 0, 16, 4},
      {"largest id counts", L"<TileSet TileW=\"8\" LineShow=\"4\"/><Pid><Rect id=\"9\" right=\"1\" bottom=\"1\"/></Pid>",
       8, 4, 4 * 4 + 9 + 1, 1, -1, 0, 16, 4},
      {"later Rect of an id wins; no id is id 0",
       L"<Pid><Rect id=\"1\" right=\"3\"/><Rect id=\"1\" right=\"5\"/><Rect right=\"7\"/><Other id=\"40\"/></Pid>",
       16, 16, 65 + 1, 2, 5, 0, 16, 4},
      {"bad brush settings", L"<BrushSet BrushW=\"0\" BrushH=\"-3\" Scale=\"-1\"/><Pid/>", 16, 16, 65, 0, -1, 0, 16, 4},
      {"brush settings", L"<BrushSet BrushW=\"24\" BrushH=\"24\" Scale=\"0.5\"/><Pid/>", 16, 16, 65, 0, -1, 0, 24, 0.5f},
      {"no Pid", L"<TileSet TileW=\"8\" LineShow=\"2\"/>", 8, 2, 32, 0, -1, 1, 16, 4},
  };
  for (const Case& c : cases) {
    // A new capture per case, in place before the parse, keeps the box counts of the cases apart.
    win32::MessageBoxCapture capture;
    SpriteSheetDocument sheet;
    // No file is opened; the path is set by hand because the warning about a missing Pid element
    // quotes it.
    sheet.sheetPath = L"./data/pid/case.pid";
    sheet.ParsePidXml(c.xml);
    EXPECT_EQ(sheet.TileW, c.tileW) << c.name;
    EXPECT_EQ(sheet.LineShow, c.lineShow) << c.name;
    EXPECT_EQ(sheet.tileCount, c.tileCount) << c.name;
    EXPECT_EQ(sheet.GetRects().size(), c.rects) << c.name;
    // at() throws on a missing id, so the edge is checked just in the cases that expect id 1.
    if (c.rect1Right >= 0) {
      EXPECT_EQ(sheet.GetRects().at(1).right, c.rect1Right) << c.name;
    }
    EXPECT_EQ(sheet.BrushW, c.brushW) << c.name;
    EXPECT_EQ(sheet.Scale, c.scale) << c.name;
    ASSERT_EQ(capture.Count(), c.boxes) << c.name;
    if (c.boxes) {
      EXPECT_EQ(capture.Boxes()[0].text, L"文件./data/pid/case.pid找不到Pid元素") << c.name;
      EXPECT_EQ(capture.Boxes()[0].caption, L"文件载入错误") << c.name;
      EXPECT_EQ(capture.Boxes()[0].icon, win32::MsgIcon::Warning) << c.name;
    }
  }
}

TEST_F(SheetDocumentTest, AnimationSectionCases) {
  AnimationDocument empty;
  // tinyxml2's printer leaves a blank line after a closed top-level element.
  EXPECT_EQ(empty.BuildAniXml(), L"<Ani/>\n\n<HideTable></HideTable>\n");

  struct Case {
    const char* name;
    const wchar_t* xml;
    std::vector<std::wstring> names;  // top-level items in order
    // A missing Speed reads as 0 and a missing texture value as 16; the text "0x20" is taken as
    // hexadecimal and gives 32.
    int32_t speed, textureUp;         // of the first
    // Short layers are filled up to the longest one: layers of 1, 3 and 0 frames all end with 3.
    size_t frames;                    // of every layer of the first
    // The text is kept even when it does not parse as numbers. XML comments drop out and a bare
    // line feed comes back as a carriage return and line feed.
    std::wstring hide;
    // The numbers form a set, so 3, 4, 3 gives two entries; an empty piece stops the reading, so
    // "5,,6" gives just 5.
    std::set<int32_t> hidden;
  } cases[] = {
      {"empty sections", L"<Ani/>\n<HideTable></HideTable>\n", {}, 0, 0, 0, L"", {}},
      {"no Ani, not XML", L"<Ani><Animation", {}, 0, 0, 0, L"", {}},
      {"missing Speed and Texture", L"<Ani><Animation Name=\"a\"><Layer><Frame/></Layer></Animation></Ani>",
       {L"a"}, 0, 16, 1, L"", {}},
      {"duplicate names",
       L"<Ani><Animation Name=\"a\" Speed=\"3\" Texture_Up=\"0x20\"/><Animation Name=\"a\"/><Animation Name=\"a\"/></Ani>",
       {L"a", L"a0", L"a00"}, 3, 32, 0, L"", {}},
      {"short layers padded",
       L"<Ani><Animation Name=\"a\"><Layer><Frame id=\"1\"/></Layer><Layer><Frame/><Frame/><Frame/></Layer><Layer/></Animation></Ani>",
       {L"a"}, 0, 16, 3, L"", {}},
      {"hide table", L"<Ani/><HideTable>1,2</HideTable>", {}, 0, 0, 0, L"1,2", {1, 2}},
      {"hide table line ends", L"<Ani/><HideTable><!--c-->3,\n4,\r\n3</HideTable>", {}, 0, 0, 0, L"3,\r\n4,\r\n3", {3, 4}},
      {"hide table bad piece", L"<Ani/><HideTable>5,,6</HideTable>", {}, 0, 0, 0, L"5,,6", {5}},
  };
  for (const Case& c : cases) {
    AnimationDocument doc;
    // The old text must be gone after every parse, including the case where the XML is cut short
    // and nothing can be read.
    doc.hideTableText = L"stale";
    doc.ParseAniXml(c.xml);
    ASSERT_EQ(doc.tree.size(), c.names.size()) << c.name;
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(doc.tree[i].name, c.names[i]) << c.name;
    EXPECT_EQ(doc.table.size(), c.names.size()) << c.name;
    if (!c.names.empty()) {
      const MyAni& first = doc.table.at(c.names[0]);
      EXPECT_EQ(first.Speed, c.speed) << c.name;
      EXPECT_EQ(first.Texture_Up, c.textureUp) << c.name;
      EXPECT_EQ(first.Texture_Right, 16) << c.name;
      // A first animation without layers passes without a check, as in the case of duplicate
      // names.
      for (const MyAniLayer& layer : first.Layers()) EXPECT_EQ(layer.size(), c.frames) << c.name;
    }
    EXPECT_EQ(doc.hideTableText, c.hide) << c.name;
    EXPECT_EQ(doc.hiddenLayers, c.hidden) << c.name;
  }
}

namespace {
// An Animation element of that name holding `children`.
std::wstring Ani(const wchar_t* name, const std::wstring& children = L"") {
  // The name goes into the markup without escaping, so it must hold no quotes, ampersands or angle
  // brackets.
  return std::wstring(L"<Animation Name=\"") + name + L"\">" + children + L"</Animation>";
}
}  // namespace

// Duplicate names: the first copy gets "0", later copies "0" and a count from 0, skipping names
// already taken; children share the count of their sheet, and a second read (a paste) goes on
// past the names the table holds.
TEST(AnimationDuplicateNames, Cases) {
  std::wstring thirteen;
  for (int i = 0; i < 13; ++i) thirteen += Ani(L"a");
  struct Case {
    const char* name;
    std::vector<std::wstring> reads;  // Ani sections read one after another into one document
    std::vector<std::wstring> names;  // the tree's names, depth first
  } cases[] = {
      {"five copies", {Ani(L"a") + Ani(L"a") + Ani(L"a") + Ani(L"a") + Ani(L"a")},
       {L"a", L"a0", L"a00", L"a01", L"a02"}},
      {"thirteen copies", {thirteen},
       {L"a", L"a0", L"a00", L"a01", L"a02", L"a03", L"a04", L"a05", L"a06", L"a07", L"a08", L"a09", L"a010"}},
      {"a taken name is skipped", {Ani(L"a") + Ani(L"a00") + Ani(L"a") + Ani(L"a") + Ani(L"a")},
       {L"a", L"a00", L"a0", L"a01", L"a02"}},
      {"a copy of a renamed copy", {Ani(L"a") + Ani(L"a") + Ani(L"a0") + Ani(L"a")},
       {L"a", L"a0", L"a00", L"a01"}},
      {"distinct names stay", {Ani(L"b") + Ani(L"a") + Ani(L"b0")}, {L"b", L"a", L"b0"}},
      {"children share the count", {Ani(L"b", Ani(L"b") + Ani(L"c")) + Ani(L"b") + Ani(L"c")},
       {L"b", L"b0", L"c", L"b00", L"c0"}},
      {"read again", {Ani(L"a") + Ani(L"a"), Ani(L"a") + Ani(L"a"), Ani(L"a")},
       {L"a", L"a0", L"a00", L"a01", L"a02"}},
  };
  for (const Case& c : cases) {
    AnimationDocument doc;
    // The table and tree live on across the reads, as in a paste: "read again" makes a and a0
    // first, then a00 and a01, then a02.
    for (const std::wstring& xml : c.reads) {
      tinyxml2::XMLDocument parsed;
      ASSERT_EQ(parsed.Parse(win32::WideToUtf8(L"<Ani>" + xml + L"</Ani>").c_str()), tinyxml2::XML_SUCCESS)
          << c.name;
      // The first step down reaches the wrapping Ani element, the second its first Animation;
      // ReadAnimation goes on through the siblings by itself, since one call yields all the names.
      AnimationDocument::ReadAnimation(doc.table, doc.tree, parsed.FirstChildElement()->FirstChildElement());
    }
    std::vector<std::wstring> names;
    // The lambda calls itself through the std::function it captures by reference. Each name is
    // added before its children, so the list shows a parent ahead of its nested items.
    std::function<void(const AnimationTree&)> walk = [&](const AnimationTree& items) {
      for (const AnimationItem& item : items) {
        names.push_back(item.name);
        walk(item.children);
      }
    };
    walk(doc.tree);
    EXPECT_EQ(names, c.names) << c.name;
    EXPECT_EQ(doc.table.size(), c.names.size()) << c.name;
  }
}

// A small sheet can hold many copies of one name: each gets a short name of its own.
TEST(AnimationDuplicateNames, TwentyThousandCopies) {
  std::wstring xml = L"<Ani>";
  for (int i = 0; i < 20000; ++i) xml += L"<Animation Name=\"walk\"/>";
  xml += L"</Ani>";
  AnimationDocument doc;
  doc.ParseAniXml(xml);
  ASSERT_EQ(doc.tree.size(), 20000u);
  EXPECT_EQ(doc.table.size(), 20000u);
  EXPECT_EQ(doc.tree[0].name, L"walk");
  EXPECT_EQ(doc.tree[1].name, L"walk0");
  EXPECT_EQ(doc.tree[2].name, L"walk00");
  // After the first copy, the item at index n gets "0" and n - 2, so index 19999 ends in 0 and
  // 19997.
  EXPECT_EQ(doc.tree[19999].name, L"walk019997");
  // The longest name is 4 letters, the "0" and 5 digits, 10 characters; a scheme that added one
  // more "0" for each copy would soon pass this.
  for (const AnimationItem& item : doc.tree) EXPECT_LE(item.name.size(), 10u);
}

TEST(ParseNumberList, Cases) {
  // On failure the numbers read before the bad piece remain, so "1,,2" leaves 1. One comma at the
  // end is accepted, an empty piece before a comma is not, and letters after digits are ignored,
  // as in "4a".
  struct Case { const wchar_t* text; bool ok; std::vector<int32_t> numbers; } cases[] = {
      {L"1,3,5", true, {1, 3, 5}},
      {L"2,\n7,", true, {2, 7}},
      {L"1,,2", false, {1}},
      {L"4a", true, {4}},
      {L",", false, {}},
      {L",3", false, {}},
      {L"12,", true, {12}},
      {L"", true, {}},
      {L" \t+5,\r\n-6", true, {5, -6}},
      {L"-2147483648,2147483647", true, {-2147483648, 2147483647}},
      {L"1,2147483648", false, {1}},
      {L"4294967296", false, {}},  // fits a 64-bit long, not 32 bits
      {L"99999999999999999999", false, {}},
      {L"x", false, {}},
  };
  for (const Case& c : cases) {
    // The list starts with a leftover 42, which shows that the function replaces the content and
    // does not append to it, even when it fails at once.
    std::vector<int32_t> numbers = {42};
    EXPECT_EQ(ParseNumberList(c.text, numbers), c.ok) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(numbers, c.numbers) << testing::PrintToString(std::wstring(c.text));
  }
}
