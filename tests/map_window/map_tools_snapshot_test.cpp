// The snapshot's settings dialog with its ini keys, the intermediate image names and the merge
// program's run with a fake program that records its arguments.
#include <chrono>
#include <thread>

#include "editor/map/map_tools_snapshot.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "tests/map_window/editor_fixture.h"

namespace {

class SnapshotSettings : public MapEditorTest {
 protected:
  void SetUp() override {
    MapEditorTest::SetUp();
    for (const char* path : {"snap.ini", "tools", "out", "mid", "merge args.txt"}) fs::remove_all(path);
    fs::create_directories("tools");
    fs::create_directories("out");
    fs::create_directories("mid");
    // A fake merge program: one argument a line, into "merge args.txt".
    std::ofstream("tools/aseprite") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > 'merge args.txt'\nexit 3\n";
    fs::permissions("tools/aseprite", fs::perms::owner_all);
    std::ofstream("tools/plain.txt") << "not a program";
    ini = win32::Utf8ToWide(fs::absolute("snap.ini").string());
    program = win32::Utf8ToWide(fs::absolute("tools/aseprite").string());
  }

  // Runs the dialog: `fill` types into it, then OK; reports whether it stayed open (then cancels).
  bool RunDialog(std::function<void(CSetSnapshot&)> fill, CSetSnapshot* result = nullptr) {
    bool stayedOpen = false;
    responder.ScriptDialog(kSetSnapshotDialogId, [&](CDialog& d) {
      auto& s = static_cast<CSetSnapshot&>(d);
      fill(s);
      mfc::ClickButton(*s.GetDlgItem(IDOK));
      stayedOpen = s.IsModalRunning();
      if (stayedOpen) mfc::ClickButton(*s.GetDlgItem(IDCANCEL));
    });
    CSetSnapshot dialog;
    dialog.iniPath = ini;
    dialog.proposedName = L"room-20260102-030405-77.aseprite";
    const intptr_t answer = dialog.DoModal();
    EXPECT_EQ(answer == IDOK, !stayedOpen);
    if (result) {
      result->asepritePath = dialog.asepritePath;
      result->outputFolder = dialog.outputFolder;
      result->intermediateFolder = dialog.intermediateFolder;
      result->outputName = dialog.outputName;
    }
    return stayedOpen;
  }

  std::wstring ini, program;
};

TEST_F(SnapshotSettings, AFirstRunProposesTheDesktopAndTheNameAndOkWritesTheKeys) {
  const std::wstring desktop = win32::KnownFolderPath(win32::KnownFolder::Desktop);
  std::vector<std::wstring> shown;
  CSetSnapshot result;
  const bool stayedOpen = RunDialog(
      [&](CSetSnapshot& s) {
        shown = {s.outputEdit.GetWindowText(), s.intermediateEdit.GetWindowText(),
                 s.nameEdit.GetWindowText()};
        mfc::UserTypeText(s.programEdit, program);
        mfc::UserTypeText(s.outputEdit, L"out");
        mfc::UserTypeText(s.intermediateEdit, L"mid");
        mfc::UserTypeText(s.nameEdit, L"changed.aseprite");
      },
      &result);
  EXPECT_FALSE(stayedOpen);
  EXPECT_EQ(shown, (std::vector<std::wstring>{desktop, desktop, L"room-20260102-030405-77.aseprite"}));
  EXPECT_EQ(result.asepritePath, program);
  EXPECT_EQ(result.outputFolder, L"out");
  EXPECT_EQ(result.intermediateFolder, L"mid");
  EXPECT_EQ(result.outputName, L"changed.aseprite");
  EXPECT_EQ(ReadText(L"snap.ini"), "[LUMADEX]\nAsepriteExePath=" + win32::WideToUtf8(program) +
                                       "\nIntermediateFilePath=mid\nSnapshotOutputPath=out\n");
  // The next run shows the kept paths.
  RunDialog([&](CSetSnapshot& s) {
    shown = {s.programEdit.GetWindowText(), s.outputEdit.GetWindowText(),
             s.intermediateEdit.GetWindowText()};
  });
  EXPECT_EQ(shown, (std::vector<std::wstring>{program, L"out", L"mid"}));
}

TEST_F(SnapshotSettings, OkChecksTheProgramAndBothFoldersInOrder) {
  const struct {
    const char* what;
    std::wstring program, output, intermediate;
    const wchar_t* text;  // nullptr: accepted
  } cases[] = {
      {"no such program", L"tools/none", L"out", L"mid", L"应用程序文件路径不存在"},
      {"not executable", L"tools/plain.txt", L"nope", L"nope", L"应用程序文件路径不存在"},
      {"a folder is no program", L"tools", L"out", L"mid", L"应用程序文件路径不存在"},
      {"no output folder", L"tools/aseprite", L"nope", L"nope", L"输出目录不存在"},
      {"a file is no folder", L"tools/aseprite", L"tools/plain.txt", L"mid", L"输出目录不存在"},
      {"no intermediate folder", L"tools/aseprite", L"out", L"", L"中间目录不存在"},
      {"all there", L"tools/aseprite", L"out", L"mid", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    const bool stayedOpen = RunDialog([&](CSetSnapshot& s) {
      mfc::UserTypeText(s.programEdit, c.program);
      mfc::UserTypeText(s.outputEdit, c.output);
      mfc::UserTypeText(s.intermediateEdit, c.intermediate);
    });
    EXPECT_EQ(stayedOpen, c.text != nullptr);
    EXPECT_EQ(Exists(L"snap.ini"), c.text == nullptr);
    if (!c.text) continue;
    const auto shown = boxes.Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, L"填写信息错误");
  }
}

TEST(SnapshotImagePath, LayerNamesThatAreNoPlainFileNameBecomeTheirPosition) {
  const struct {
    std::wstring name;
    size_t index;
    const wchar_t* suffix;
    std::wstring path;
  } cases[] = {
      {L"main", 0, L"b", L"mid/main-b.webp"},
      {L"back ground 2", 3, L"f", L"mid/back ground 2-f.webp"},
      {L"100%&^\"'", 1, L"e", L"mid/100%&^\"'-e.webp"},
      {L"../x", 2, L"b", L"mid/2-b.webp"},
      {L"a\\b", 4, L"e", L"mid/4-e.webp"},
      {L"..", 5, L"f", L"mid/5-f.webp"},
      {L".", 6, L"b", L"mid/6-b.webp"},
      {L"tab\there", 7, L"b", L"mid/7-b.webp"},
      {L"", 8, L"e", L"mid/8-e.webp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SnapshotImagePath(L"mid", c.name, c.index, c.suffix), c.path)
        << win32::WideToUtf8(c.name);
}

TEST(ProposedSnapshotName, JoinsMapDateTimeAndClock) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  EXPECT_EQ(ProposedSnapshotName(L"room", when, 1234), L"room-20260102-030405-1234.aseprite");
}

// The program gets every piece as one argument, as given, and is waited for.
TEST_F(SnapshotSettings, TheMergeRunsTheProgramWithOneArgumentAPieceAndWaits) {
  const std::vector<std::wstring> images = {L"mid/100% & \"x\"-b.webp", L"mid/main-e.webp",
                                            L"mid/main-f.webp"};
  EXPECT_EQ(RunAsepriteBatch(program, L"/data/tool/merge_png.lua", L"out/a b.aseprite", images), 3);
  EXPECT_EQ(ReadText(L"merge args.txt"),
            "-b\n-script-param\nargNum=3\n"
            "-script-param\npng0=mid/100% & \"x\"-b.webp\n"
            "-script-param\npng1=mid/main-e.webp\n"
            "-script-param\npng2=mid/main-f.webp\n"
            "-script-param\noutput=out/a b.aseprite\n"
            "-script\n/data/tool/merge_png.lua\n");
  EXPECT_EQ(RunAsepriteBatch(L"tools/none", L"s", L"o", images), -1);
}

}  // namespace
