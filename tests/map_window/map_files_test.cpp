/*
 * Checks the file operations behind the editor's map list, along with two caption builders. The
 * operations take bare names, while on disk a map is a .pxm file with an optional .lua script of
 * the same name. The fixture tests start from an empty data/map, lay out files, call one
 * operation, then compare what is on disk and which message boxes a MessageBoxCapture recorded.
 * The capture has to exist before the call whose boxes it counts. The caption tests use no files
 * and so need no fixture.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "editor/map/map_caption.h"
#include "editor/map/map_files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "tests/map_window/map_folder_fixture.h"

using MapFilesTest = MapFolderTest;

TEST_F(MapFilesTest, ListsMapFilesByNameWithoutTheirExtension) {
  // Written out of order, so the expected result also proves sorting. Only the last extension goes
  // (x.y.pxm gives x.y), and d.pxm.bak shows that .pxm must end the name.
  for (const wchar_t* name : {L"b.pxm", L"a.pxm", L"x.y.pxm", L"c.lua", L"d.pxm.bak"})
    WriteText(std::wstring(L"./data/map/") + name, "m");
  // A folder matches by name alone, yet it must not be listed as a map.
  fs::create_directories("data/map/folder.pxm");
  EXPECT_EQ(mapfiles::ListMapNames(), (std::vector<std::wstring>{L"a", L"b", L"x.y"}));
}

TEST_F(MapFilesTest, PlainFileNames) {
  struct Case {
    std::wstring name;
    bool plain;
  };
  // Dots are harmless inside a longer name, even leading ones as in "..a"; only the exact names
  // "." and ".." are refused. Both slash directions and control characters such as tab and newline
  // are refused too.
  const Case cases[] = {
      {L"room", true},  {L"my room", true}, {L"房间.1", true}, {L"..a", true},
      {L"", false},     {L".", false},      {L"..", false},    {L"../x", false},
      {L"a/b", false},  {L"a\\b", false},   {L"a\tb", false},  {std::wstring(L"a\nb"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(mapfiles::IsPlainFileName(c.name), c.plain) << c.name.size();
}

// A copy takes the first name at which neither a map file nor a script lies, so it never meets a
// file it did not write; a copy that fails is named and leaves nothing of itself.
TEST_F(MapFilesTest, CopyTakesTheFirstNameFreeOfMapAndScript) {
  WriteText(L"./data/map/room.pxm", "map");
  WriteText(L"./data/map/room.lua", "script");
  WriteText(L"./data/map/room0.pxm", "older copy");
  WriteText(L"./data/map/room00.lua", "the user's own");
  win32::MessageBoxCapture boxes;
  // Each try appends another 0: room0 is taken by a map, room00 by a script alone, so room000 is
  // the first name free of both.
  EXPECT_EQ(mapfiles::CopyMap(L"room"), L"room000");
  EXPECT_EQ(ReadText(L"./data/map/room000.pxm"), "map");
  EXPECT_EQ(ReadText(L"./data/map/room000.lua"), "script");
  EXPECT_EQ(ReadText(L"./data/map/room0.pxm"), "older copy");
  EXPECT_EQ(ReadText(L"./data/map/room00.lua"), "the user's own");
  // A map placed here would have adopted the user's script as its own.
  EXPECT_FALSE(Exists(L"./data/map/room00.pxm"));
  // A map without script copies no script, and nothing is reported.
  WriteText(L"./data/map/bare.pxm", "b");
  EXPECT_EQ(mapfiles::CopyMap(L"bare"), L"bare0");
  EXPECT_TRUE(Exists(L"./data/map/bare0.pxm"));
  EXPECT_FALSE(Exists(L"./data/map/bare0.lua"));
  // The capture has been alive since before the first copy, so this covers both successful copies,
  // and the single box expected below can only come from the third.
  EXPECT_EQ(boxes.Count(), 0u);
  // A script that cannot be read: the copy is named, and its map file taken back.
  WriteText(L"./data/map/odd.pxm", "o");
  // A folder at the script's path exists but cannot be read as a file, which makes the script copy
  // fail after the map file's turn.
  fs::create_directories("data/map/odd.lua");
  // An empty name is how a failed copy is returned.
  EXPECT_EQ(mapfiles::CopyMap(L"odd"), L"");
  EXPECT_FALSE(Exists(L"./data/map/odd0.pxm"));
  EXPECT_FALSE(Exists(L"./data/map/odd0.lua"));
  ASSERT_EQ(boxes.Count(), 1u);
  // rfind with position 0 matches only at the start, so the text after the line break is left
  // open. The paths are the script's, telling the user which of the two copies failed.
  EXPECT_EQ(boxes.Boxes()[0].text.rfind(L"复制./data/map/odd.lua到./data/map/odd0.lua失败\n", 0), 0u)
      << win32::WideToUtf8(boxes.Boxes()[0].text);
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
}

TEST_F(MapFilesTest, RenameMovesTheMapAndItsScript) {
  WriteText(L"./data/map/room.pxm", "map");
  WriteText(L"./data/map/room.lua", "script");
  WriteText(L"./data/map/bare.pxm", "bare");
  win32::MessageBoxCapture boxes;
  EXPECT_TRUE(mapfiles::RenameMap(L"room", L"hall"));
  EXPECT_EQ(ReadText(L"./data/map/hall.pxm"), "map");
  EXPECT_EQ(ReadText(L"./data/map/hall.lua"), "script");
  EXPECT_FALSE(Exists(L"./data/map/room.pxm"));
  EXPECT_FALSE(Exists(L"./data/map/room.lua"));
  // A missing script is no error.
  EXPECT_TRUE(mapfiles::RenameMap(L"bare", L"bare room"));
  EXPECT_EQ(ReadText(L"./data/map/bare room.pxm"), "bare");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(MapFilesTest, RenameFailuresNameBothPathsAndPutTheMapBack) {
  // Map a has both files, b only a map file and c only a script, so renaming a to b collides on
  // the map file and a to c on the script.
  WriteText(L"./data/map/a.pxm", "a");
  WriteText(L"./data/map/a.lua", "a script");
  WriteText(L"./data/map/b.pxm", "b");
  WriteText(L"./data/map/c.lua", "c script");
  win32::MessageBoxCapture boxes;
  // The map file's target exists: nothing moves, nothing is overwritten.
  EXPECT_FALSE(mapfiles::RenameMap(L"a", L"b"));
  EXPECT_EQ(ReadText(L"./data/map/b.pxm"), "b");
  EXPECT_EQ(ReadText(L"./data/map/a.pxm"), "a");
  // The script's target exists: the map file is put back, the script stays.
  EXPECT_FALSE(mapfiles::RenameMap(L"a", L"c"));
  EXPECT_EQ(ReadText(L"./data/map/a.pxm"), "a");
  // A map file left here would be paired with c's script.
  EXPECT_FALSE(Exists(L"./data/map/c.pxm"));
  EXPECT_EQ(ReadText(L"./data/map/a.lua"), "a script");
  EXPECT_EQ(ReadText(L"./data/map/c.lua"), "c script");
  ASSERT_EQ(boxes.Count(), 2u);
  // The first box names the .pxm pair and the second the .lua pair, so the text shows which of the
  // two moves failed.
  EXPECT_EQ(boxes.Boxes()[0].text, L"文件名./data/map/a.pxm修改为./data/map/b.pxm失败");
  EXPECT_EQ(boxes.Boxes()[1].text, L"文件名./data/map/a.lua修改为./data/map/c.lua失败");
  for (const auto& box : boxes.Boxes()) {
    EXPECT_EQ(box.caption, L"文件重命名失败");
    EXPECT_EQ(box.icon, win32::MsgIcon::Warning);
  }
}

// What is at `path`, links not followed.
std::string EntryKind(const char* path) {
  // symlink_status looks at the link itself; a status that follows links would report a link to
  // nothing as not found.
  switch (fs::symlink_status(path).type()) {
    case fs::file_type::not_found: return "nothing";
    case fs::file_type::symlink: return "link";
    case fs::file_type::fifo: return "pipe";
    case fs::file_type::regular: return "file";
    default: return "other";
  }
}

// A script that is there but does not open (a link to nothing, a pipe, a file without read
// permission) still goes with its map, or the map is put back and the failure named.
TEST_F(MapFilesTest, RenameCarriesAScriptThatDoesNotOpen) {
  // Each label equals what EntryKind returns for the entry its function makes, so the two can be
  // compared directly. Opening a pipe that has no writer would block, so a rename that probed the
  // script by opening it could hang here.
  const std::pair<const char*, void (*)(const char*)> scripts[] = {
      {"link", [](const char* at) { fs::create_symlink("nowhere.lua", at); }},
      {"pipe", [](const char* at) { ASSERT_EQ(mkfifo(at, 0600), 0); }},
      {"file", [](const char* at) {
         WriteText(win32::Utf8ToWide(at), "s");
         // Renaming needs rights on the folder, not on the file, so a file without permissions can
         // still move.
         fs::permissions(at, fs::perms::none);
       }}};
  for (const auto& [kind, make] : scripts) {
    for (bool taken : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (taken ? ", the new script name taken" : ""));
      // The fixture empties the folder once per test, not per round; entries left from the last
      // round would block the new ones or occupy the target name.
      fs::remove_all("data/map");
      fs::create_directories("data/map");
      WriteText(L"./data/map/m.pxm", "map");
      make("data/map/m.lua");
      if (taken) WriteText(L"./data/map/n.lua", "other");
      win32::MessageBoxCapture boxes;
      EXPECT_EQ(mapfiles::RenameMap(L"m", L"n"), !taken);
      EXPECT_EQ(EntryKind(taken ? "data/map/m.pxm" : "data/map/n.pxm"), "file");
      EXPECT_EQ(EntryKind(taken ? "data/map/n.pxm" : "data/map/m.pxm"), "nothing");
      EXPECT_EQ(EntryKind(taken ? "data/map/m.lua" : "data/map/n.lua"), kind);
      // In the rounds with a free target this shows that the script was moved rather than copied.
      EXPECT_EQ(EntryKind("data/map/m.lua"), taken ? kind : "nothing");
      EXPECT_EQ(boxes.Count(), taken ? 1u : 0u);
      // The EXPECT above does not stop the test, so the count is checked again before indexing.
      if (taken && boxes.Count() == 1) {
        EXPECT_EQ(boxes.Boxes()[0].text, L"文件名./data/map/m.lua修改为./data/map/n.lua失败");
      }
    }
  }
}

// A map without script deletes without a box; a file that cannot be deleted is reported by its
// path, and a map file not deleted keeps its script.
TEST_F(MapFilesTest, DeleteReportsWhatCouldNotBeDeletedAndKeepsTheMapWhole) {
  // Unscoped, so the trace prints plain numbers; the order must match the legend in that message.
  enum What { kNone, kFile, kFolder };
  struct Case {
    What map, script;
    std::vector<std::wstring> captions;
  };
  // A map file that is missing or is a folder gives only the map's caption: the script is then not
  // tried at all. A missing script gives no caption, a folder in its place does.
  const Case cases[] = {
      {kFile, kFile, {}},
      {kFile, kNone, {}},
      {kNone, kFile, {L"删除地图失败"}},
      {kNone, kNone, {L"删除地图失败"}},
      {kFile, kFolder, {L"删除脚本失败"}},
      {kFolder, kFile, {L"删除地图失败"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << c.map << ", script " << c.script << " (0 none, 1 file, 2 folder)");
    fs::remove_all("data/map");
    fs::create_directories("data/map");
    for (auto [what, path] : {std::pair{c.map, "data/map/gone.pxm"}, {c.script, "data/map/gone.lua"}}) {
      if (what == kFile) WriteText(win32::Utf8ToWide(path), "x");
      if (what == kFolder) fs::create_directories(path);
    }
    win32::MessageBoxCapture boxes;
    mapfiles::DeleteMap(L"gone");
    EXPECT_EQ(Exists(L"./data/map/gone.pxm"), c.map == kFolder);
    // A script file survives only when its map was not deleted: with map kNone and script kFile it
    // stays, with both kFile it goes. A folder stays in any case.
    EXPECT_EQ(Exists(L"./data/map/gone.lua"), c.script == kFolder || (c.script == kFile && c.map != kFile));
    ASSERT_EQ(boxes.Count(), c.captions.size());
    for (size_t i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(boxes.Boxes()[i].caption, c.captions[i]);
      const wchar_t* path = c.captions[i] == L"删除地图失败" ? L"./data/map/gone.pxm" : L"./data/map/gone.lua";
      EXPECT_EQ(boxes.Boxes()[i].text, std::wstring(L"删除文件") + path + L"失败");
    }
  }
}

TEST_F(MapFilesTest, RecursiveSearchListsSubfoldersFirst) {
  fs::create_directories("tree/b");
  fs::create_directories("tree/a/deep");
  WriteText(L"tree/x.pxm", "");
  WriteText(L"tree/w.txt", "");
  WriteText(L"tree/b/z.pxm", "");
  WriteText(L"tree/a/y.pxm", "");
  WriteText(L"tree/a/deep/v.pxm", "");
  WriteText(L"tree/a/u.lua", "");
  // The entry already present must survive, since results are appended to the caller's list.
  std::vector<std::wstring> found{L"kept"};
  mapfiles::FindFilesRecursive(L".\\tree", {L"*.pxm", L"*.lua"}, found);
  // Folder a comes before b, and deep before a's own files. Within a folder the order follows the
  // patterns, not the names: y.pxm precedes u.lua because *.pxm is given first. The start path is
  // kept as a prefix, and w.txt matches no pattern.
  EXPECT_EQ(found, (std::vector<std::wstring>{L"kept", L".\\tree\\a\\deep\\v.pxm", L".\\tree\\a\\y.pxm",
                                              L".\\tree\\a\\u.lua", L".\\tree\\b\\z.pxm",
                                              L".\\tree\\x.pxm"}));
}

TEST(MapCaption, WindowText) {
  struct Case {
    MapCaptionState state;
    std::wstring caption;
  };
  // Without a file the saved mark is dropped even though the state says saved, as in the second
  // row. The error part, with its leading space, appears only when there is an error, and negative
  // coordinates are printed as they are.
  const Case cases[] = {
      {{L"", L"./data/map/a.pxm", true, 3, 5, L""},
       L"地图编辑器窗口 - 未选中图层 - 已载入文件：./data/map/a.pxm(已保存) - (3,5)"},
      {{L"", L"", true, 0, 0, L""}, L"地图编辑器窗口 - 未选中图层 - (未载入文件) - (0,0)"},
      {{L"bg", L"./data/map/a.pxm", false, -1, 2, L"缺少动画"},
       L"地图编辑器窗口 - 当前选中图层：bg - 已载入文件：./data/map/a.pxm(未保存) - (-1,2) 错误消息：缺少动画"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapEditorCaption(c.state), c.caption);
}

TEST(MapCaption, LayerListNamesTheMainLayer) {
  MyMap map;
  map.layers[L"far"].LayerType = kParallaxLayer;
  map.layers[L"loop"].LayerType = kLoopingLayer;
  // Two layers exist, but neither has the main type, so the caption says that none is set.
  EXPECT_EQ(LayerListCaption(map), L"图层列表（未设置主图层）");
  map.layers[L"main"].LayerType = kMainLayer;
  EXPECT_EQ(LayerListCaption(map), L"图层列表（主图层：main）");
}

TEST_F(MapFilesTest, ScriptIsCreatedEmptyWhenMissing) {
  WriteText(L"./data/map/kept.lua", "print(1)");
  fs::create_directories("data/map/blocked.lua");
  // The user's link, its target not made yet, is left as it is.
  fs::create_symlink("later.lua", "data/map/linked.lua");
  struct Case {
    std::wstring name;
    bool ok;
    std::string content;
  };
  // An existing script keeps its content. A folder or a link to nothing at the path counts as
  // failure, with one box naming the script.
  const Case cases[] = {
      {L"kept", true, "print(1)"}, {L"fresh", true, ""}, {L"blocked", false, ""}, {L"linked", false, ""}};
  for (const Case& c : cases) {
    // A new capture each round starts the count at zero again.
    win32::MessageBoxCapture boxes;
    EXPECT_EQ(mapfiles::EnsureScript(c.name), c.ok);
    if (c.ok) {
      EXPECT_EQ(ReadText(mapfiles::ScriptPath(c.name)), c.content);
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, L"无法创建脚本文件：./data/map/" + c.name + L".lua");
      EXPECT_EQ(boxes.Boxes()[0].caption, L"写入文件错误");
    }
  }
  EXPECT_EQ(EntryKind("data/map/linked.lua"), "link");
  // Opening the link for writing would have created its target here.
  EXPECT_EQ(EntryKind("data/map/later.lua"), "nothing");
}
