// The room-name table and the font subset: the collected names and characters, the files written
// and the subsetter's runs, through the map editor's commands where they have one.
#include <lua.hpp>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "editor/map/font_subset.h"
#include "editor/map/room_names.h"
#include "editor/shell/outside_programs.h"
#include "engine/resource/packed_data.h"
#include "engine/script/data/config_script_state.h"
#include "engine/script/script_state.h"
#include "engine/world/room_name_table.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"

namespace {

// The 21 seed characters in ascending order, as UTF-8 bytes worked out by hand.
const std::string kSeedBytes =
    "\t\n "
    "\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA6"
    "\xE3\x80\x81\xE3\x80\x82\xE3\x80\x8A\xE3\x80\x8B\xE3\x80\x90\xE3\x80\x91"
    "\xEF\xBC\x81\xEF\xBC\x88\xEF\xBC\x89\xEF\xBC\x8C\xEF\xBC\x9A\xEF\xBC\x9B\xEF\xBC\x9F";

void WriteMap(const std::wstring& path, const std::wstring& mapName) {
  fs::create_directories(fs::path(win32::NativePath(path)).parent_path());
  ASSERT_EQ(PackedXmlFile::Write(path, L"<Pxm MapName=\"" + mapName + L"\" MapW=\"4\" MapH=\"4\"/>"),
            PackedStatus::Ok);
}

// Waits (at most two minutes, however loaded the machine) for a file that a started program
// writes, until its size holds still.
bool WaitForFile(const std::string& path) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  std::uintmax_t last = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > 0 && size == last) return true;
    last = error ? 0 : size;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

// Files these tests leave in the process's working folder, which the walk for script characters
// would read.
void RemoveLeftovers() {
  for (const char* path : {"roomName.lua", "used_chars.txt", "fontRes", "bin", "out", "scripts"})
    fs::remove_all(path);
}

class MapDataTools : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    RemoveLeftovers();
  }
  void TearDown() override {
    if (!oldPath_.empty()) setenv("PATH", oldPath_.c_str(), 1);
    MapEditorTest::TearDown();
  }
  // A folder with an executable "pyftsubset" put first on PATH for this test.
  void FakeSubsetter(const std::string& script) {
    fs::create_directories("bin");
    std::ofstream("bin/pyftsubset") << script;
    fs::permissions("bin/pyftsubset", fs::perms::owner_all);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (fs::absolute("bin").string() + ":" + oldPath_).c_str(), 1);
  }
  std::string oldPath_;
};

TEST_F(MapDataTools, RoomNamesAreCollectedOnceSortedAndEscaped) {
  WriteMap(L"./data/map/a.pxm", L"Cave");
  WriteMap(L"./data/map/b.pxm", L"Cave");
  WriteMap(L"./data/map/deep/sub/c.pxm", L"Zed");
  WriteMap(L"./data/map/d.pxm", L"Say &quot;hi&quot;\\");
  WriteMap(L"./data/map/e.pxm", L"");
  WriteText(L"./data/map/damaged.pxm", "\x40\x00\x00\x00\x00\x00\x00\x00not a zlib stream");
  WriteText(L"./data/map/huge.pxm", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8) + "x");
  auto editor = Make();
  editor->SendMessage(WM_COMMAND, kCmdRoomNameTable);
  EXPECT_EQ(ReadText(L"roomName.lua"),
            "AddRoomNameTable(\"Cave\",\"\");\n"
            "AddRoomNameTable(\"Say \\\"hi\\\"\\\\\",\"\");\n"
            "AddRoomNameTable(\"Zed\",\"\");\n");
  // The game's own loader takes it.
  RoomNameTable::Instance().Clear();
  lua_State* L = CreateConfigScriptState();
  std::wstring error;
  EXPECT_TRUE(RunScriptText(L, ReadText(L"roomName.lua"), &error)) << win32::WideToUtf8(error);
  lua_close(L);
  ASSERT_NE(RoomNameTable::Instance().Find(L"Say \"hi\"\\"), nullptr);
  EXPECT_EQ(*RoomNameTable::Instance().Find(L"Say \"hi\"\\"), L"");
  EXPECT_EQ(RoomNameTable::Instance().Size(), 3u);
  // The two map files that do not read are named, each with its reason.
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"房间名表");
  std::vector<std::wstring> lines;
  std::wstringstream box(boxes.Boxes()[0].text);
  for (std::wstring line; std::getline(box, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], L"以下地图文件无法读取，其中的房间名没有写入房间名表：");
  std::set<std::wstring> named;
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(L"：");
    ASSERT_NE(colon, std::wstring::npos) << win32::WideToUtf8(lines[i]);
    EXPECT_LT(colon + 1, lines[i].size()) << "a reason follows: " << win32::WideToUtf8(lines[i]);
    named.insert(lines[i].substr(0, colon));
  }
  EXPECT_EQ(named, (std::set<std::wstring>{L"./data/map/damaged.pxm", L"./data/map/huge.pxm"}));

  // A table that cannot be written (a folder by its name) is named with the system's reason.
  fs::remove("data/map/damaged.pxm");
  fs::remove("data/map/huge.pxm");
  fs::remove("roomName.lua");
  fs::create_directory("roomName.lua");
  boxes.Clear();
  editor->SendMessage(WM_COMMAND, kCmdRoomNameTable);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入roomName.lua失败\nrename failed: Is a directory");
  EXPECT_TRUE(fs::is_directory("roomName.lua"));
}

TEST(RoomNameTableText, OrdersByUtf16AndEscapesLineBreaks) {
  // U+FF21 sorts above U+10000 in UTF-16 (a surrogate pair starts at 0xD800).
  const std::set<std::u16string> names = {u"\uFF21", u"\U00010000", u"a\r\nb", u""};
  EXPECT_EQ(RoomNameTableText(names),
            "AddRoomNameTable(\"\",\"\");\n"
            "AddRoomNameTable(\"a\\r\\nb\",\"\");\n"
            "AddRoomNameTable(\"\xF0\x90\x80\x80\",\"\");\n"
            "AddRoomNameTable(\"\xEF\xBC\xA1\",\"\");\n");
  EXPECT_EQ(RoomNameTableText({}), "");
}

TEST(Utf8ToWideStrict, RefusesWhatIsNotUtf8) {
  const struct {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"A\xE4\xB8\xAD", u"A\u4E2D"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xC0\x80", u""},          // overlong
      {"\xED\xA0\x80", u""},      // an encoded surrogate
      {"ok\xE4\xB8", u""},        // cut short
      {"\xF4\x90\x80\x80", u""},  // beyond U+10FFFF
      {"\x80", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Utf8ToWideStrict(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end())), c.text)
        << c.bytes;
}

TEST(CollectScriptCharacters, KeepsTextCharactersOfLuaFilesOnly) {
  EnterMapFolder();
  RemoveLeftovers();
  fs::create_directories("scripts/deep");
  WriteText(L"scripts/a.lua", "A\r\n\xE4\xB8\xAD");
  WriteText(L"scripts/deep/b.lua", "\t\x01\xF0\x9F\x98\x80");     // control code, beyond U+FFFF
  WriteText(L"scripts/c.LUA", "Z");                                  // not ".lua" as written
  WriteText(L"scripts/d.txt", "Y");
  WriteText(L"scripts/bad.lua", "X\xC0\x80");                       // not UTF-8: nothing
  WriteText(L"scripts/deep/huge.lua", "W");
  fs::resize_file("scripts/deep/huge.lua", uint64_t{3} << 30);     // sparse; too large to read
  CharacterSet set;
  std::vector<std::wstring> notUtf8, unread;
  CollectScriptCharacters(L"scripts", set, &notUtf8, &unread);
  EXPECT_EQ(set, (CharacterSet{u'\t', u'\n', u'A', u'\u4E2D'}));
  EXPECT_EQ(notUtf8, (std::vector<std::wstring>{L"scripts/bad.lua"}));
  EXPECT_EQ(unread, (std::vector<std::wstring>{L"scripts/deep/huge.lua: file too large"}));
  CollectScriptCharacters(L"no such folder", set);
  EXPECT_EQ(set.size(), 4u);
  EXPECT_TRUE(WriteUsedCharacters(set, L"chars.txt"));
  EXPECT_EQ(ReadText(L"chars.txt"), "\t\nA\xE4\xB8\xAD");
  fs::remove("chars.txt");
  EXPECT_TRUE(WriteUsedCharacters({}, L"chars.txt"));
  EXPECT_FALSE(Exists(L"chars.txt"));
  RemoveLeftovers();
}

// With no script characters "used_chars.txt" holds exactly the seeds; fonts of "fontRes" (any
// case of ".ttf", ".ttc", ".otf"; not its subfolders) are each given to one run of the subsetter.
TEST_F(MapDataTools, FontSubsetRunsTheSubsetterOncePerFont) {
  auto editor = Make();
  fs::remove("data/font");  // the fixture's link to shared fonts: the outputs go here
  // The fixture's links to the canvas's tables: this run has no scripts.
  for (const char* table : {"data/soundTable.lua", "data/fontTable.lua"}) fs::remove(table);
  fs::create_directories("fontRes/sub");
  for (const char* name : {"fontRes/Font.TTF", "fontRes/b.otf", "fontRes/notes.txt", "fontRes/sub/x.ttf"})
    WriteText(win32::Utf8ToWide(name), "font");
  // The fake writes its argument words into the file it was asked to write.
  FakeSubsetter(
      "#!/bin/sh\n"
      "for a in \"$@\"; do case \"$a\" in --output-file=*) out=\"${a#--output-file=}\";; esac; done\n"
      "printf '%s\\n' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
  editor->SendMessage(WM_COMMAND, kCmdFontSubset);
  EXPECT_EQ(ReadText(L"used_chars.txt"), kSeedBytes);
  const std::string root = fs::current_path().string();
  for (const auto& [font, output] :
       {std::pair<std::string, std::string>{"Font.TTF", "Font_subset.TTF"}, {"b.otf", "b_subset.otf"}}) {
    SCOPED_TRACE(output);
    ASSERT_TRUE(WaitForFile("data/font/" + output));
    EXPECT_EQ(ReadText(win32::Utf8ToWide("data/font/" + output)),
              root + "/fontRes/" + font + "\n--text-file=" + root + "/used_chars.txt\n" +
                  "--output-file=" + root + "/data/font/" + output + "\n");
  }
  EXPECT_EQ(FontSubsetCommands(L"fontRes", L"u", L"out").size(), 2u);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The command names what keeps it from its work: a script that is not UTF-8 and one that does
// not read (with the reason), a "used_chars.txt" it cannot write (a folder by its name; no font is
// given to the subsetter then), a missing "fontRes".
TEST_F(MapDataTools, FontSubsetNamesWhatItCouldNotDo) {
  auto editor = Make();
  for (const char* table : {"data/soundTable.lua", "data/fontTable.lua"}) fs::remove(table);
  fs::create_directories("scripts");
  WriteText(L"scripts/bad.lua", "X\xC0\x80");
  WriteText(L"scripts/huge.lua", "W");
  fs::resize_file("scripts/huge.lua", uint64_t{3} << 30);  // sparse; too large to read
  fs::create_directories("used_chars.txt");
  const std::wstring root = win32::Utf8ToWide(fs::current_path().string());
  editor->SendMessage(WM_COMMAND, kCmdFontSubset);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"以下脚本不是UTF-8文本，其中的字符没有收集：\n" + root + L"/scripts/bad.lua\n"
                                   L"以下脚本无法读取，其中的字符没有收集：\n" + root + L"/scripts/huge.lua: file too large");
  EXPECT_EQ(boxes.Boxes()[1].text, L"写入" + root + L"/used_chars.txt失败\nrename failed: Is a directory");
  EXPECT_EQ(boxes.Boxes()[1].caption, L"文件写入失败");
  fs::remove_all("scripts");
  fs::remove_all("used_chars.txt");
  boxes.Clear();
  editor->SendMessage(WM_COMMAND, kCmdFontSubset);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"找不到字体文件夹" + root + L"/fontRes");
  EXPECT_EQ(ReadText(L"used_chars.txt"), kSeedBytes);
}

// The real subsetter cuts an installed font down to three characters.
TEST_F(MapDataTools, TheRealSubsetterMakesASmallerFont) {
  const std::string source = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  ASSERT_TRUE(fs::exists(source)) << "fonts-dejavu-core is one of the project's packages";
  fs::create_directories("fontRes");
  fs::create_directories("out");
  fs::copy_file(source, "fontRes/Mono.ttf");
  ASSERT_TRUE(WriteUsedCharacters(CharacterSet{u'A', u'b', u'\u00E9'}, L"used_chars.txt"));
  const auto commands = FontSubsetCommands(L"fontRes", win32::Utf8ToWide(fs::absolute("used_chars.txt").string()), L"out");
  ASSERT_EQ(commands.size(), 1u);
  RunCommandLine(L"pyftsubset", commands[0]);
  ASSERT_TRUE(WaitForFile("out/Mono_subset.ttf"));
  EXPECT_LT(fs::file_size("out/Mono_subset.ttf"), fs::file_size(source) / 4);
}

}  // namespace
