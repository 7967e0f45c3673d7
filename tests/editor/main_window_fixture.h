// The main window's tests: a window made on the test's ini file, the clock fixed at
// 2024-03-05 12:00 UTC, every modal call scripted and every box captured.
#pragma once

#include <memory>
#include <string>

#include "editor/shell/diary.h"
#include "editor/shell/editor_clock.h"
#include "editor/shell/ini_file.h"
#include "editor/shell/main_editor.h"
#include "editor/shell/repository_dialogs.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "tests/editor/shell_fixture.h"

namespace shell_test {

constexpr wchar_t kNoRepository[] = L"设定仓库编辑器（未载入数据库）";

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterShellResources();
    static int serial = 0;
    ++serial;
    iniPath = TempPath("lumadex_" + std::to_string(serial) + ".ini");
    repoPath = TempPath("repo_" + std::to_string(serial) + ".db");
  }

  std::unique_ptr<CMainEditor> Start() {
    auto main = std::make_unique<CMainEditor>();
    main->iniPath = iniPath;
    EXPECT_TRUE(main->Create(kMainEditorDialogId));
    main->ShowWindow(SW_SHOW);
    mfc::ProcessEvents();
    return main;
  }

  // New (40013) with CNewLX filled as the user would and OK pressed.
  void ScriptNew(const std::wstring& name, const std::wstring& author, const std::wstring& path) {
    responder.ScriptDialog(kNewLXDialogId, [=](CDialog& dialog) {
      auto& d = static_cast<CNewLX&>(dialog);
      mfc::UserTypeText(d.nameEdit, name);
      mfc::UserTypeText(d.authorEdit, author);
      mfc::UserTypeText(d.pathEdit, path);
      mfc::ClickButton(*d.GetDlgItem(IDOK));
    });
  }

  // A new repository (its eight tables) at `path`; false when it could not be made.
  static bool CreateRepository(const std::wstring& path, const std::wstring& name = L"角色") {
    RepositoryDatabase repo;
    repo.repositoryPath = path;
    return repo.CreateRepositoryTables(name, L"");
  }

  static bool Disabled(CMainEditor& main, UINT command) {
    return (main.menu.GetMenuState(command, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED)) != 0;
  }
  static bool Checked(CMainEditor& main, UINT command) {
    return (main.menu.GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  static const DayCell* Cell(const CMainEditor& main, int month, int day) {
    for (const DayCell& cell : main.dayCells)
      if (cell.month == month && cell.day == day) return &cell;
    return nullptr;
  }
  static int MarkedCells(const CMainEditor& main) {
    int marked = 0;
    for (const DayCell& cell : main.dayCells) marked += cell.diaryMark ? 1 : 0;
    return marked;
  }

  FakeClock clock{UtcSeconds(2024, 3, 5, 12)};
  StrictResponder responder;
  win32::MessageBoxCapture boxes;
  std::wstring iniPath, repoPath;
};

}  // namespace shell_test
