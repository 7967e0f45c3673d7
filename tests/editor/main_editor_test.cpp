// The editor's main window: repositories, the menu, the editors' toggles, the calendar and the
// diary, the work timer, the program's end.
#include <functional>
#include <optional>

#include "editor/shell/ini_file.h"
#include "editor/shell/outside_programs.h"
#include "platform/mfc/user_input.h"
#include "tests/editor/main_window_fixture.h"

namespace {

using namespace shell_test;

// UtcSeconds is checked against sums done by hand, then the same instant is fed through FakeClock
// to Today, so a wrong helper shows up here before it skews the tests that compare dates. The
// first sum is 19,723 × 86,400 = 1,704,067,200.
TEST(ShellClock, FixedDatesAreTheHandWorkedSeconds) {
  EXPECT_EQ(UtcSeconds(2024, 1, 1), 1704067200);           // 19,723 days after 1970-01-01
  // 2024 is a leap year, so 5 March lies 31 + 29 + 4 = 64 days after 1 January. With the twelve
  // hours that is 64.5 × 86,400 = 5,572,800 seconds on top of the line above.
  EXPECT_EQ(UtcSeconds(2024, 3, 5, 12), 1709640000);       // + 64 days and 12 hours
  // Noon UTC has the same calendar date in zones from twelve hours behind to just under twelve
  // hours ahead, which leaves room for a local date.
  FakeClock clock(UtcSeconds(2024, 3, 5, 12));
  const editor_clock::LocalDate today = editor_clock::Today();
  EXPECT_EQ(today.year, 2024);
  EXPECT_EQ(today.month, 3);
  EXPECT_EQ(today.day, 5);
  // The day of the year counts from zero: 1 January is 0, so 5 March is 64 and not 65.
  EXPECT_EQ(today.yearDay, 64);
}

// Two windows live one after the other and share just the files on disk. The first is destroyed at
// the end of the inner block, so what the second one shows must come from the ini file and the
// repository itself.
TEST_F(MainWindowTest, NewRepositoryIsCreatedShownAndReopenedAtTheNextStart) {
  {
    auto main = Start();
    EXPECT_EQ(main->iniPath, iniPath);
    EXPECT_EQ(main->GetWindowText(), kNoRepository);
    // The answers are queued before the command is sent, because SendMessage returns after the
    // modal dialog has run and closed.
    ScriptNew(L"星之仓库", L"作者甲", repoPath);
    main->SendMessage(WM_COMMAND, kCmdNewRepository);
    // SQLite keeps its own tables under names starting with "sqlite_", which the filter leaves
    // out. Sorting by name keeps the check independent of the order in which the tables were
    // created.
    EXPECT_EQ(Query(repoPath, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"),
              (std::vector<std::string>{"lxsys_calendar", "lxsys_info", "lxsys_mcchar", "lxsys_mcpos",
                                        "lxsys_mycharacter", "lxsys_option", "lxsys_sportbody", "lxsys_worldset"}));
    // In SQL, || gives NULL when either side is NULL, so this row also shows that both name and
    // author were stored as text.
    EXPECT_EQ(Query(repoPath, "SELECT name || '|' || author FROM lxsys_info"), (std::vector<std::string>{"星之仓库|作者甲"}));
    EXPECT_EQ(main->GetWindowText(), L"星之仓库(已制作0天) 已工作0分钟");
    EXPECT_EQ(ReadIniString(iniPath, L"LUMADEX", L"LastOpenFile"), repoPath);
    // The whole file is compared, not just the key: a fresh ini has one section, one UTF-8 line,
    // plain LF ends and nothing else.
    EXPECT_EQ(ReadFile(win32::NativePath(iniPath)), "[LUMADEX]\nLastOpenFile=" + win32::WideToUtf8(repoPath) + "\n");
    // Opening must load the dependent editors exactly once. A count of 2 would mean the new
    // repository was loaded twice, 0 that the editors still show nothing of it.
    EXPECT_EQ(main->characterEditor.refreshCount, 1);
    EXPECT_EQ(main->worldEditor.loadCount, 1);
    // These five commands need an open repository. The test with the deleted file checks the
    // opposite state for the same five.
    for (UINT command : {kCmdCloseRepository, kCmdCalendarBackground, kCmdRepositoryInfo,
                         kCmdCharacterEditor, kCmdWorldEditor})
      EXPECT_FALSE(Disabled(*main, command)) << command;
  }
  // No dialog is scripted for this start, so the repository has to come back without asking the
  // user.
  auto again = Start();
  EXPECT_EQ(again->repositoryPath, repoPath);
  EXPECT_EQ(again->GetWindowText(), L"星之仓库(已制作0天) 已工作0分钟");
  EXPECT_TRUE(responder.failures.empty());
}

// The size checked is the client area, which excludes the menu bar and frame. The renderer's
// target must match it exactly, or the picture would be scaled or cut; the menu check makes sure
// the size holds with a menu attached.
TEST_F(MainWindowTest, TheClientAreaIs1251By942AtTheScreensCorner) {
  auto main = Start();
  CRect client;
  main->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 1251);
  EXPECT_EQ(client.Height(), 942);
  EXPECT_EQ(main->renderer.targetWidth, 1251u);
  EXPECT_EQ(main->renderer.targetHeight, 942u);
  EXPECT_NE(main->GetMenu(), nullptr);
}

// The window is constructed directly and not through Start, which would give it the test's own ini
// path. The constructor alone must set the default, since the dialog is not run here.
TEST_F(MainWindowTest, TheIniFileLivesBesideTheProgram) {
  CMainEditor main;
  EXPECT_EQ(main.iniPath, GetExeFolder() + L"lumadex.ini");
}

// A remembered path can go stale between runs. Start must then end in the same state as with no
// path at all: the caption without a repository, an empty path and the dependent commands
// disabled.
TEST_F(MainWindowTest, AnIniNamingADeletedFileStartsWithoutRepository) {
  // This must be an ASSERT: without the ini entry the window would also start without a
  // repository, and the test would pass having tried nothing.
  ASSERT_TRUE(WriteIniString(iniPath, L"LUMADEX", L"LastOpenFile", TempPath("deleted.db")));
  auto main = Start();
  EXPECT_EQ(main->GetWindowText(), kNoRepository);
  EXPECT_TRUE(main->repositoryPath.empty());
  for (UINT command : {kCmdCloseRepository, kCmdCalendarBackground, kCmdRepositoryInfo,
                       kCmdCharacterEditor, kCmdWorldEditor})
    EXPECT_TRUE(Disabled(*main, command)) << command;
  // These commands work without a repository. IDCANCEL is cast because a braced list in a
  // range-for needs one element type.
  for (UINT command : {kCmdNewRepository, kCmdOpenRepository, UINT(IDCANCEL), kCmdTextureIdEditor,
                       kCmdTerrainEditor, kCmdMapEditor, kCmdGameSettings, kCmdStartGame})
    EXPECT_FALSE(Disabled(*main, command)) << command;
  // SQLite's plain open call creates a missing file, so merely trying the remembered path could
  // leave an empty database behind.
  EXPECT_FALSE(win32::FileExists(TempPath("deleted.db")));  // nothing was created there
  // The work timer ticks and does nothing.
  EXPECT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
  EXPECT_EQ(main->GetWindowText(), kNoRepository);
}

// Opening a repository remembers it in the ini file. Every line the editor does not change keeps
// its bytes (bytes that are no UTF-8, Windows line ends, a last line without its end); a write
// that fails is named with the file, and the repository still opens.
TEST_F(MainWindowTest, TheIniKeepsTheLinesItDoesNotChangeAndNamesAFailedWrite) {
  ASSERT_TRUE(CreateRepository(repoPath));
  // The ini stores the path as UTF-8, while the window and the file picker use wide strings, so
  // the expected bytes are built from the converted form.
  const std::string path = win32::WideToUtf8(repoPath);
  // The before bytes are written verbatim and the after bytes are the complete file expected, so a
  // change to an unrelated line fails the case as well.
  struct Case {
    const char* name;
    std::string before, after;  // the ini's bytes
  };
  // The cases follow the three places the key can go. An existing key is replaced where it stands
  // and keeps its CR LF. A missing key goes after the section's last entry, ahead of the blank
  // line that separates it from [OTHER]. A missing section goes to the end, where the unfinished
  // line "k=\xff" first gets its line end so that the header does not run into it.
  const Case cases[] = {
      {"the key replaced in place",
       "[OTHER]\r\nname=caf\xe9\r\n; \xff\xfe\n[LUMADEX]\r\nLastOpenFile=old\r\nExtra=\xc0\x80",
       "[OTHER]\r\nname=caf\xe9\r\n; \xff\xfe\n[LUMADEX]\r\nLastOpenFile=" + path + "\r\nExtra=\xc0\x80"},
      {"the key added to its section", "[LUMADEX]\nExtra=\xe9\n\n[OTHER]\nk=\xff",
       "[LUMADEX]\nExtra=\xe9\nLastOpenFile=" + path + "\n\n[OTHER]\nk=\xff"},
      {"the section added after a last line without its end", "[OTHER]\nk=\xff",
       "[OTHER]\nk=\xff\n[LUMADEX]\nLastOpenFile=" + path + "\n"},
  };
  // One window serves the three cases while the file is rewritten beneath it. The editor therefore
  // has to read the ini anew at the time of writing; a copy kept from the start would bring back
  // old lines.
  auto main = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(win32::NativePath(iniPath), std::ios::binary) << c.before; }
    responder.ScriptFileDialog(repoPath);
    EXPECT_TRUE(mfc::input::ChooseMenuBarItem(*main, kCmdOpenRepository));
    EXPECT_EQ(ReadFile(win32::NativePath(iniPath)), c.after);
  }
  EXPECT_EQ(boxes.Count(), 0u);
  {
    // The failure lasts as long as this object, so the block's end makes writing possible again.
    // On a full disk no file can grow, which is why the ini write fails although the object is
    // given the repository's path.
    FailingRepositoryWrites fullDisk(RepoWriteFailure::kFullDisk, repoPath);
    responder.ScriptFileDialog(repoPath);
    EXPECT_TRUE(mfc::input::ChooseMenuBarItem(*main, kCmdOpenRepository));
  }
  EXPECT_EQ(main->repositoryPath, repoPath);
  ASSERT_EQ(boxes.Count(), 1u);
  // Just the start and the end of the message are fixed here. The text between them is left open,
  // so the wording of the failure's reason does not matter.
  EXPECT_TRUE(boxes.Boxes()[0].text.starts_with(L"写入文件" + iniPath + L"失败\n")) << win32::WideToUtf8(boxes.Boxes()[0].text);
  EXPECT_TRUE(boxes.Boxes()[0].text.ends_with(L"\n下次启动时不会打开这个设定仓库"));
  EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
  // The ini still holds what the third case left. Emptying the file before finding out that it
  // cannot be written would have lost those lines.
  EXPECT_EQ(ReadFile(win32::NativePath(iniPath)), cases[2].after);
  EXPECT_TRUE(responder.failures.empty());
}

// A file that holds none of the repository's own tables (no database at all, or another program's)
// is refused in a box before anything is written to it, and is not remembered; the repository
// open before stays open. A repository lacking only the work timer's table opens, and the timer
// adds its table.
TEST_F(MainWindowTest, AFileThatIsNoRepositoryIsRefusedAndLeftAlone) {
  const std::wstring text = TempPath("notes.db"), other = TempPath("other.db");
  const std::string content = "these are notes, not a database; long enough to fill a header ...........";
  { std::ofstream(win32::NativePath(text)) << content; }
  // This file is a perfectly valid database, so being readable by SQLite is not enough to be
  // accepted; the check has to look at the tables.
  ASSERT_TRUE(Exec(other, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);"));
  // The bytes are kept from before the window sees the file. Comparing them later catches a
  // created table or a changed header that a query for the rows would miss.
  const std::string otherBytes = ReadFile(win32::NativePath(other));
  // Another program's database that happens to hold a table of the repository's name.
  const std::wstring oneTable = TempPath("one_table.db");
  // One matching table name out of eight must not be enough. Leaving out lxsys_option, which is
  // here, and the work timer's lxsys_sportbody, which may be absent, six tables remain, and those
  // six are listed in the message expected below.
  ASSERT_TRUE(Exec(oneTable, "CREATE TABLE lxsys_option (field TEXT, value TEXT); INSERT INTO lxsys_option VALUES ('k', 'v');"));
  const std::string oneTableBytes = ReadFile(win32::NativePath(oneTable));
  auto main = Start();
  ASSERT_TRUE(CreateRepository(repoPath));
  // A good repository is opened first, so that the cases can show that a refusal leaves it in
  // place and does not fall back to no repository.
  main->OpenRepository(repoPath);
  const std::wstring caption = main->GetWindowText();
  struct Case {
    const char* name;
    std::wstring path;
    std::wstring why;
    std::string bytes;
  } cases[] = {
      {"text file", text, L"file is not a database", content},
      {"another program's database", other, L"文件中没有设定仓库的任何一张表", otherBytes},
      {"a database with one table of the repository's name", oneTable,
       L"文件中缺少设定仓库的表：lxsys_info、lxsys_calendar、lxsys_mcpos、lxsys_mcchar、lxsys_mycharacter、"
       L"lxsys_worldset",
       oneTableBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing here makes the count and index 0 below refer to this case alone.
    boxes.Clear();
    responder.ScriptFileDialog(c.path);
    main->SendMessage(WM_COMMAND, kCmdOpenRepository);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"文件" + c.path + L"不是设定仓库\n" + c.why + L"\n设定仓库没有打开");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"打开设定仓库失败");
    EXPECT_EQ(main->repositoryPath, repoPath);
    EXPECT_EQ(main->GetWindowText(), caption);
    // The timer is fired before the bytes are compared, because it adds its own table to the open
    // repository. If the refused file had become the open one, this tick would change it.
    EXPECT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
    EXPECT_EQ(ReadFile(win32::NativePath(c.path)), c.bytes);
    EXPECT_EQ(ReadIniString(iniPath, L"LUMADEX", L"LastOpenFile"), repoPath);
  }
  const std::wstring older = TempPath("older.db");
  ASSERT_TRUE(CreateRepository(older));
  // Dropping just this table makes a repository that is complete except for the work timer's part,
  // the one gap that opening tolerates.
  ASSERT_TRUE(Exec(older, "DROP TABLE lxsys_sportbody"));
  boxes.Clear();
  responder.ScriptFileDialog(older);
  main->SendMessage(WM_COMMAND, kCmdOpenRepository);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(main->repositoryPath, older);
  // The tick has to come before the query, since it is the timer and not the opening that adds the
  // table.
  EXPECT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
  EXPECT_EQ(Query(older, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'lxsys_sportbody'"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(ReadIniString(iniPath, L"LUMADEX", L"LastOpenFile"), older);
  EXPECT_TRUE(responder.failures.empty());
}

// Three ways to reach an existing file are tried: typed and answered No, typed and answered Yes,
// and chosen in the save picker. The question belongs to typed paths, and No leads back to the
// dialog without closing it.
TEST_F(MainWindowTest, AHandTypedPathToAnExistingFileAsksBeforeReplacingIt) {
  const std::wstring existing = TempPath("existing.db");
  { std::ofstream(win32::NativePath(existing)) << "keep me"; }
  auto main = Start();
  bool stayedOpen = false;
  responder.ScriptDialog(kNewLXDialogId, [&](CDialog& dialog) {
    auto& d = static_cast<CNewLX&>(dialog);
    mfc::UserTypeText(d.nameEdit, L"名");
    mfc::UserTypeText(d.pathEdit, existing);
    // The answer is queued ahead of the click because the question is asked and answered inside
    // the click on OK.
    boxes.QueueAnswer(win32::MsgAnswer::No);
    mfc::ClickButton(*d.GetDlgItem(IDOK));
    // The state is read before Cancel is clicked, as afterwards the dialog would be closed either
    // way. The check itself follows once the command has returned.
    stayedOpen = d.IsModalRunning();
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"文件已存在：" + existing + L"\n是否替换？");
  EXPECT_EQ(boxes.Boxes()[0].caption, L"是否替换文件？");
  EXPECT_EQ(boxes.Boxes()[0].buttons, win32::MsgButtons::YesNo);
  EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
  EXPECT_EQ(ReadFile(win32::NativePath(existing)), "keep me");
  EXPECT_EQ(main->GetWindowText(), kNoRepository);

  // Yes replaces it with an empty repository.
  boxes.Clear();
  boxes.QueueAnswer(win32::MsgAnswer::Yes);
  ScriptNew(L"名", L"", existing);
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  EXPECT_EQ(boxes.Count(), 1u);
  // The old content was plain text, so a query that works at all shows that the file was replaced,
  // and the count shows that it has its one info row.
  EXPECT_EQ(Query(existing, "SELECT COUNT(*) FROM lxsys_info"), std::vector<std::string>{"1"});

  // A path the save picker gave was confirmed there: no second question.
  boxes.Clear();
  // Two scripts are queued because the picker opens from within the dialog: the browse button
  // takes this one while the dialog's own script is still running.
  responder.ScriptFileDialog(existing);
  responder.ScriptDialog(kNewLXDialogId, [&](CDialog& dialog) {
    auto& d = static_cast<CNewLX&>(dialog);
    mfc::UserTypeText(d.nameEdit, L"又一个");
    mfc::ClickButton(*d.GetDlgItem(CNewLX::kBrowseButton));
    EXPECT_EQ(d.pathEdit.GetWindowText(), existing);
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  EXPECT_EQ(boxes.Count(), 0u);
  // The new name in the caption shows that the file from the step before was replaced, and not
  // merely opened again.
  EXPECT_EQ(main->GetWindowText(), L"又一个(已制作0天) 已工作0分钟");
  EXPECT_TRUE(responder.failures.empty());
}

// The path of a new repository is its database file's own. A folder there, empty or not, stays
// as it was, and so does everything when no database can be made at the path: a box says why,
// the dialog stays open with what was typed, and the repository open before stays open and
// remembered.
TEST_F(MainWindowTest, ANewRepositoryThatCannotBeMadeKeepsTheFolderAndTheOpenRepository) {
  ASSERT_TRUE(CreateRepository(repoPath, L"旧仓库"));
  // The ini names the old repository before the window starts, so it is open and remembered when
  // the failing attempts begin.
  ASSERT_TRUE(WriteIniString(iniPath, L"LUMADEX", L"LastOpenFile", repoPath));
  auto main = Start();
  ASSERT_EQ(main->repositoryPath, repoPath);
  const std::wstring caption = main->GetWindowText();
  const std::wstring empty = TempPath("empty_folder"), full = TempPath("full_folder");
  std::filesystem::create_directories(win32::NativePath(empty));
  std::filesystem::create_directories(win32::NativePath(full));
  { std::ofstream(win32::NativePath(full + L"/notes.txt")) << "keep me"; }
  // A file the user agreed to replace stays whole when the new repository cannot be written.
  const std::wstring existing = TempPath("existing.db");
  { std::ofstream(win32::NativePath(existing)) << "keep me"; }
  const std::wstring notAFile = L"是一个文件夹，不能作为数据库文件\n请填写数据库文件的完整路径";
  // The box text is the complete expected message. The first three cases leave fullDisk at its
  // default and meet no replace question.
  struct Case {
    const char* name;
    std::wstring path, box;
    bool fullDisk = false;  // no file can grow (the user's Yes replaces the one there)
  };
  // Linux lets nobody create ordinary files in /proc, not even root, so this case fails the same
  // way whichever user runs the tests. A folder made read-only by its permission bits would not
  // stop root.
  const Case cases[] = {
      {"an empty folder", empty, empty + notAFile},
      {"a folder with a file", full, full + notAFile},
      {"a folder no file can be made in", L"/proc/lumadex.db",
       L"无法创建数据库文件/proc/lumadex.db\n目录可能无法写入"},
      {"a file to replace on a full disk", existing, L"无法创建数据库文件" + existing + L"\n目录可能无法写入", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    // The optional lets one case of the loop switch the failure on and end it at a chosen point,
    // while the others run with normal writes.
    std::optional<FailingRepositoryWrites> failing;
    if (c.fullDisk) {
      failing.emplace(RepoWriteFailure::kFullDisk, c.path);
      boxes.QueueAnswer(win32::MsgAnswer::Yes);  // replace it
    }
    responder.ScriptDialog(kNewLXDialogId, [&](CDialog& dialog) {
      auto& d = static_cast<CNewLX&>(dialog);
      mfc::input::TypeText(d.nameEdit, L"fresh");
      mfc::input::TypeText(d.authorEdit, L"someone");
      mfc::input::TypeText(d.pathEdit, c.path);
      mfc::input::ClickCenter(*d.GetDlgItem(IDOK));
      // The dialog stays open with what was typed, to be mended or cancelled.
      EXPECT_TRUE(d.IsModalRunning());
      EXPECT_EQ(d.nameEdit.GetWindowText(), L"fresh");
      EXPECT_EQ(d.authorEdit.GetWindowText(), L"someone");
      EXPECT_EQ(d.pathEdit.GetWindowText(), c.path);
      // The expectation above does not stop the script when it fails, so the dialog may already be
      // closed here; Cancel is clicked only while it still runs.
      if (d.IsModalRunning()) mfc::input::ClickCenter(*d.GetDlgItem(IDCANCEL));
    });
    main->SendMessage(WM_COMMAND, kCmdNewRepository);
    // Writing is restored before the checks, so they read the files in a normal state and the
    // failure cannot reach past its own case.
    failing.reset();
    // This is also the index of the error box. On the full disk, box 0 is the replace question and
    // box 1 the error, two in total; in the other cases the error is box 0 and stands alone.
    const size_t asked = c.fullDisk ? 1 : 0;
    ASSERT_EQ(boxes.Count(), asked + 1);
    EXPECT_EQ(boxes.Boxes()[asked].text, c.box);
    EXPECT_EQ(boxes.Boxes()[asked].caption, L"新建设定仓库失败");
    EXPECT_EQ(main->repositoryPath, repoPath);
    EXPECT_EQ(main->GetWindowText(), caption);
    EXPECT_FALSE(Disabled(*main, kCmdCloseRepository));
    EXPECT_EQ(ReadIniString(iniPath, L"LUMADEX", L"LastOpenFile"), repoPath);
  }
  EXPECT_TRUE(win32::DirectoryExists(empty));
  EXPECT_TRUE(std::filesystem::is_empty(win32::NativePath(empty)));
  EXPECT_EQ(ReadFile(win32::NativePath(full + L"/notes.txt")), "keep me");
  EXPECT_EQ(ReadFile(win32::NativePath(existing)), "keep me");
  // The pattern also matches names such as "existing.db-journal", so a temporary or journal file
  // left beside the original would show up as a second entry.
  EXPECT_EQ(win32::ListDirectory(win32::Utf8ToWide(WorkFolder::root.string()), L"existing.db*", false),
            std::vector<std::wstring>{L"existing.db"});  // nothing half-made beside it
  EXPECT_EQ(Query(repoPath, "SELECT name FROM lxsys_info"), std::vector<std::string>{"旧仓库"});
  EXPECT_TRUE(responder.failures.empty());
}

// One attempt at the dialog: what is typed into the two fields, and the box that should answer it.
struct NewLXCase {
  const char* name;
  std::wstring nameText, pathText;
  std::wstring box, caption;  // empty: accepted
};

// The name is checked before the path: with both empty, the box speaks of the name. Then come the
// empty path and the missing folder, where a bare "lumadex.db" counts as having no folder. Nothing
// is trimmed, so three blanks pass as a name.
TEST_F(MainWindowTest, NewRepositoryChecksItsFieldsInOrder) {
  const std::wstring folder = win32::Utf8ToWide(WorkFolder::root.string());
  const NewLXCase cases[] = {
      {"empty name", L"", folder + L"/a.db", L"名字不能为空", L"填写信息未完成"},
      {"empty name before empty path", L"", L"", L"名字不能为空", L"填写信息未完成"},
      {"empty path", L"名", L"", L"必须选择一个保存目录", L"填写信息未完成"},
      {"no folder in the path", L"名", L"lumadex.db", L"目录不存在", L"填写信息错误"},
      {"missing folder", L"名", folder + L"/nowhere/a.db", L"目录不存在", L"填写信息错误"},
      {"backslash folder that is missing", L"名", L"nowhere\\a.db", L"目录不存在", L"填写信息错误"},
      {"blanks are a name", L"   ", folder + L"/blank.db", L"", L""},
  };
  auto main = Start();
  for (const NewLXCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    // The dialog is run on its own and not through the menu command, so the test can read its
    // result and its members directly.
    CNewLX dialog(main.get());
    responder.ScriptDialog(kNewLXDialogId, [&](CDialog& d) {
      auto& n = static_cast<CNewLX&>(d);
      mfc::UserTypeText(n.nameEdit, c.nameText);
      mfc::UserTypeText(n.pathEdit, c.pathText);
      mfc::ClickButton(*n.GetDlgItem(IDOK));
      // A refused dialog keeps running, and DoModal would not return unless it is ended here.
      if (n.IsModalRunning()) n.EndDialog(IDCANCEL);
    });
    const intptr_t result = dialog.DoModal();
    if (c.box.empty()) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(boxes.Count(), 0u);
      EXPECT_EQ(dialog.name, c.nameText);
      EXPECT_EQ(dialog.path, c.pathText);
    } else {
      EXPECT_EQ(result, IDCANCEL);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, c.box);
      EXPECT_EQ(boxes.Boxes()[0].caption, c.caption);
      EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
      // A refused OK must not copy the fields to the members: in the cases where "名" was typed,
      // the member is still empty.
      EXPECT_EQ(dialog.name, L"");
    }
  }
}

TEST_F(MainWindowTest, RepositoryInfoChangesNameAndAuthorAndCancelChangesNothing) {
  auto main = Start();
  ScriptNew(L"旧名", L"旧作者", repoPath);
  main->SendMessage(WM_COMMAND, kCmdNewRepository);

  // Cancel in both modes: nothing changes.
  for (UINT command : {kCmdRepositoryInfo, kCmdNewRepository}) {
    // Both commands open the same dialog resource, one to edit and one to create, so a single
    // script serves the two modes.
    responder.ScriptDialog(kNewLXDialogId, [](CDialog& d) {
      auto& n = static_cast<CNewLX&>(d);
      mfc::UserTypeText(n.nameEdit, L"不要");
      mfc::ClickButton(*n.GetDlgItem(IDCANCEL));
    });
    main->SendMessage(WM_COMMAND, command);
    EXPECT_EQ(main->GetWindowText(), L"旧名(已制作0天) 已工作0分钟");
    EXPECT_EQ(main->repositoryPath, repoPath);
    EXPECT_EQ(Query(repoPath, "SELECT name || '|' || author FROM lxsys_info"), std::vector<std::string>{"旧名|旧作者"});
  }

  responder.ScriptDialog(kNewLXDialogId, [&](CDialog& d) {
    auto& n = static_cast<CNewLX&>(d);
    EXPECT_EQ(n.GetWindowText(), L"编辑仓库信息");
    EXPECT_EQ(n.nameEdit.GetWindowText(), L"旧名");
    EXPECT_EQ(n.authorEdit.GetWindowText(), L"旧作者");
    EXPECT_EQ(n.pathEdit.GetWindowText(), repoPath);
    // When editing, the path is shown but locked together with its browse button: the dialog
    // changes what the repository says of itself, not where its file lies.
    EXPECT_FALSE(n.pathEdit.IsWindowEnabled());
    EXPECT_FALSE(n.browseButton.IsWindowEnabled());
    mfc::UserTypeText(n.nameEdit, L"新名");
    // Unlike the name, the author may be emptied. The stored row then reads "新名|", with nothing
    // after the bar.
    mfc::UserTypeText(n.authorEdit, L"");
    mfc::ClickButton(*n.GetDlgItem(IDOK));
  });
  main->SendMessage(WM_COMMAND, kCmdRepositoryInfo);
  EXPECT_EQ(Query(repoPath, "SELECT name || '|' || author FROM lxsys_info"), std::vector<std::string>{"新名|"});
  EXPECT_EQ(main->GetWindowText(), L"新名(已制作0天) 已工作0分钟");
  EXPECT_EQ(main->repositoryPath, repoPath);

  // A write that fails (the file locked by another connection while the dialog is up) leaves
  // name and caption as stored, and the dialog stays with what was typed.
  sqlite3* other = nullptr;
  std::wstring typedAfterFailure;
  responder.ScriptDialog(kNewLXDialogId, [&](CDialog& d) {
    auto& n = static_cast<CNewLX&>(d);
    // The second connection takes its lock inside the script, when the dialog is already up with
    // the stored values. Locking earlier would make the reading fail and not the writing, which is
    // the subject of the next test.
    ASSERT_EQ(sqlite3_open(win32::WideToUtf8(repoPath).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    mfc::UserTypeText(n.nameEdit, L"未存");
    mfc::ClickButton(*n.GetDlgItem(IDOK));
    // If the dialog closed in spite of the failed write, the string stays empty and the comparison
    // after the command fails.
    if (n.IsModalRunning()) {
      typedAfterFailure = n.nameEdit.GetWindowText();
      mfc::ClickButton(*n.GetDlgItem(IDCANCEL));
    }
  });
  main->SendMessage(WM_COMMAND, kCmdRepositoryInfo);
  // The lock has to be released before the query below, which would otherwise run into it as well.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(typedAfterFailure, L"未存");
  // The name in memory must follow the file and not the dialog; a name changed ahead of the write
  // would show up here and in the caption.
  EXPECT_EQ(main->repositoryName, L"新名");
  EXPECT_EQ(main->GetWindowText(), L"新名(已制作0天) 已工作0分钟");
  EXPECT_EQ(Query(repoPath, "SELECT name || '|' || author FROM lxsys_info"), std::vector<std::string>{"新名|"});
  // The failure is named, with the file and the reason.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"写入数据库文件" + repoPath + L"失败\ndatabase is locked\n修改没有保存");
  EXPECT_TRUE(responder.failures.empty());
}

// Name and author that cannot be read (another connection holds the file locked) are named, and
// the dialog does not open on an empty name for the user to store over them. Once they can be
// read the dialog shows them as stored.
TEST_F(MainWindowTest, RepositoryInfoThatCannotBeReadIsNamedAndNeverOverwritten) {
  ASSERT_TRUE(CreateRepository(repoPath, L"旧名"));
  auto main = Start();
  boxes.Clear();
  {
    FailingRepositoryWrites locked(RepoWriteFailure::kLocked, repoPath);
    main->OpenRepository(repoPath);
    // Opening under the lock may raise boxes of its own. They are dropped so that the count below
    // belongs to the info command alone.
    boxes.Clear();
    bool opened = false;
    // This script is a trap: should the dialog open after all, it types a name and confirms it,
    // and the stored name checked further down would be at risk.
    responder.ScriptDialog(kNewLXDialogId, [&](CDialog& d) {
      opened = true;
      auto& n = static_cast<CNewLX&>(d);
      mfc::UserTypeText(n.nameEdit, L"盖过");
      mfc::ClickButton(*n.GetDlgItem(IDOK));
    });
    EXPECT_TRUE(mfc::input::ChooseMenuBarItem(*main, kCmdRepositoryInfo));
    EXPECT_FALSE(opened);
    // Taking the script back proves that it was still waiting, and also keeps it from being used
    // by the dialog that is opened later in this test.
    std::function<void(CDialog&)> unused;
    EXPECT_TRUE(responder.TakeDialogScript(kNewLXDialogId, &unused));  // the dialog never opened
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n仓库信息不能修改");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"文件读取失败");
  }
  EXPECT_EQ(Query(repoPath, "SELECT name || '|' || author FROM lxsys_info"), std::vector<std::string>{"旧名|"});
  responder.ScriptDialog(kNewLXDialogId, [&](CDialog& d) {
    auto& n = static_cast<CNewLX&>(d);
    EXPECT_EQ(n.nameEdit.GetWindowText(), L"旧名");
    mfc::ClickButton(*n.GetDlgItem(IDCANCEL));
  });
  EXPECT_TRUE(mfc::input::ChooseMenuBarItem(*main, kCmdRepositoryInfo));
  EXPECT_EQ(main->GetWindowText(), L"旧名(已制作0天) 已工作0分钟");
  EXPECT_EQ(Query(repoPath, "SELECT name || '|' || author FROM lxsys_info"), std::vector<std::string>{"旧名|"});
  // The boxes were not cleared since the failure, so a count of one means that the successful
  // second attempt raised none.
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(responder.failures.empty());
}

// One run of the single-line or multi-line input dialog. After a cancel or a refusal the expected
// value is the preset, since the caller's text must survive both.
struct TextInputCase {
  const char* name;
  bool multiLine;
  bool editMode;
  std::wstring preset;
  std::wstring typed;     // nullopt-like: "\x1" keeps the preset untouched
  bool pressOk;
  bool box;               // "内容不能为空"
  std::wstring value;     // the value afterwards
};

TEST_F(MainWindowTest, TextInputDialogsRefuseOnlyAnEmptyAnswer) {
  // An answer is refused for being empty, not for being blank, so three blanks pass. The
  // multi-line dialog returns CR LF ends whatever was typed: "第一行\n第二行\n" comes back with "\r\n"
  // in both places.
  const TextInputCase cases[] = {
      {"one line", false, false, L"", L"标签", true, false, L"标签"},
      {"blanks only are accepted", false, false, L"", L"   ", true, false, L"   "},
      {"empty is refused", false, false, L"", L"", true, true, L""},
      {"a cleared preset is refused", false, true, L"旧", L"", true, true, L"旧"},
      {"the preset is shown and kept", false, true, L"旧", L"\x1", true, false, L"旧"},
      {"cancel keeps the caller's value", false, true, L"旧", L"新", false, false, L"旧"},
      {"several lines end in CR LF", true, false, L"", L"第一行\n第二行\n", true, false, L"第一行\r\n第二行\r\n"},
      {"multi-line preset comes back unchanged", true, true, L"a\r\nb", L"\x1", true, false, L"a\r\nb"},
      {"multi-line blanks are accepted", true, false, L"", L" \n ", true, false, L" \r\n "},
      {"multi-line empty is refused", true, true, L"x", L"", true, true, L"x"},
  };
  for (const TextInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    // The two branches have different pointer types and meet in one because CLXText derives from
    // CLXLabel. The cast in the script below relies on the same relation.
    std::unique_ptr<CLXLabel> dialog = c.multiLine ? std::make_unique<CLXText>() : std::make_unique<CLXLabel>();
    dialog->caption = L"添加标签";
    dialog->promptText = L"名称：";
    dialog->value = c.preset;
    dialog->editMode = c.editMode;
    responder.ScriptDialog(c.multiLine ? kLXTextDialogId : kLXLabelDialogId, [&](CDialog& d) {
      auto& input = static_cast<CLXLabel&>(d);
      EXPECT_EQ(input.GetWindowText(), L"添加标签");
      ASSERT_NE(input.prompt, nullptr);
      EXPECT_EQ(input.prompt->GetWindowText(), L"名称：");
      if (c.editMode) {
        // The field may hold its line ends in another form than the preset, so its text is brought
        // to CR LF before comparing.
        EXPECT_EQ(ConvertToCrLf(input.edit.GetWindowText()), c.preset);
      }
      // Typing replaces the whole text, so an empty string clears the preset. The marker is what
      // tells "leave it alone" apart from "clear it".
      if (c.typed != L"\x1") mfc::UserTypeText(input.edit, c.typed);
      mfc::ClickButton(*input.GetDlgItem(c.pressOk ? IDOK : IDCANCEL));
      if (input.IsModalRunning()) input.EndDialog(IDCANCEL);
    });
    const intptr_t result = dialog->DoModal();
    // IDOK needs both a click on OK and no refusal; a refused dialog was ended with IDCANCEL by
    // the script.
    EXPECT_EQ(result, c.pressOk && !c.box ? IDOK : IDCANCEL);
    EXPECT_EQ(dialog->value, c.value);
    if (c.box) {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, L"内容不能为空");
      EXPECT_EQ(boxes.Boxes()[0].caption, L"未输入提交数据");
      EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
    } else {
      EXPECT_EQ(boxes.Count(), 0u);
    }
  }
}

// The arrow keys step the shown year, and the diary marks must be worked out again for it. With
// 2024 shown, one of the three entries is marked; 2023 has two and 2025 none.
TEST_F(MainWindowTest, CtrlNAndCtrlODoNothingAndNoCaptionNamesThemUpAndDownChangeTheYear) {
  auto main = Start();
  ScriptNew(L"年", L"", repoPath);
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_calendar VALUES ('2023-6-1','去年'),('2023-12-31','除夕'),('2024-3-1','今年')"));
  // The rows were written straight to the file, without the editor knowing, so the marks have to
  // be refreshed by hand.
  main->RefreshDiaryMarks();
  EXPECT_EQ(MarkedCells(*main), 1);

  EXPECT_FALSE(mfc::SendKey(*main, 'N', FCONTROL));
  EXPECT_FALSE(mfc::SendKey(*main, 'O', FCONTROL));
  EXPECT_TRUE(responder.failures.empty());  // no dialog or picker was asked for
  // ... and the menu promises no such key.
  EXPECT_EQ(main->menu.GetMenuString(kCmdNewRepository, MF_BYCOMMAND), L"新建设定仓库(&N)");
  EXPECT_EQ(main->menu.GetMenuString(kCmdOpenRepository, MF_BYCOMMAND), L"打开设定仓库(&O)");
  EXPECT_EQ(main->repositoryPath, repoPath);

  EXPECT_TRUE(mfc::SendKey(*main, VK_UP));
  EXPECT_EQ(main->shownYear, 2023);
  // 2023 is not a leap year, so one cell per day gives 365; a grid left over from 2024 would have
  // 366.
  EXPECT_EQ(main->dayCells.size(), 365u);
  EXPECT_EQ(MarkedCells(*main), 2);
  EXPECT_TRUE(Cell(*main, 6, 1)->diaryMark);
  EXPECT_TRUE(Cell(*main, 12, 31)->diaryMark);
  // Two steps down lead from 2023 through 2024 to 2025, past the year the window started with.
  EXPECT_TRUE(mfc::SendKey(*main, VK_DOWN));
  EXPECT_TRUE(mfc::SendKey(*main, VK_DOWN));
  EXPECT_EQ(main->shownYear, 2025);
  EXPECT_EQ(MarkedCells(*main), 0);
  EXPECT_EQ(main->calendarRowCount, 3);
}

// The menu checks must follow the editors' visibility however it changes: by the toggle, by Escape
// within an editor or by closing the repository.
TEST_F(MainWindowTest, ClosingHidesTheRepositoryEditorsAndTheChecksFollowVisibility) {
  auto main = Start();
  ScriptNew(L"关", L"", repoPath);
  main->SendMessage(WM_COMMAND, kCmdNewRepository);
  const UINT toggles[] = {kCmdCharacterEditor, kCmdWorldEditor, kCmdTextureIdEditor, kCmdTerrainEditor, kCmdMapEditor};
  for (UINT command : toggles) EXPECT_FALSE(Checked(*main, command)) << command;
  EXPECT_FALSE(main->mapEditor->IsWindowVisible());
  for (UINT command : toggles) main->SendMessage(WM_COMMAND, command);
  for (UINT command : toggles) EXPECT_TRUE(Checked(*main, command)) << command;
  EXPECT_TRUE(main->characterEditor.IsWindowVisible());
  EXPECT_TRUE(main->mapEditor->IsWindowVisible());
  static_cast<CPidEditorStandIn&>(*main->textureIdEditor).openFile = L"sheet.pid";

  // A second toggle hides; Escape in an editor hides it too.
  main->SendMessage(WM_COMMAND, kCmdTerrainEditor);
  EXPECT_FALSE(main->terrainEditor->IsWindowVisible());
  EXPECT_FALSE(Checked(*main, kCmdTerrainEditor));
  main->SendMessage(WM_COMMAND, kCmdTerrainEditor);
  mfc::SendKey(*main->terrainEditor, VK_ESCAPE);
  EXPECT_FALSE(main->terrainEditor->IsWindowVisible());
  EXPECT_FALSE(Checked(*main, kCmdTerrainEditor));
  mfc::SendKey(*main->mapEditor, VK_RETURN);  // Enter does nothing
  EXPECT_TRUE(main->mapEditor->IsWindowVisible());

  // Closing hides the character, world and texture id editors and leaves the map editor open. The
  // terrain editor was already hidden by Escape, so nothing is said about it here.
  main->SendMessage(WM_COMMAND, kCmdCloseRepository);
  EXPECT_EQ(main->GetWindowText(), kNoRepository);
  EXPECT_TRUE(main->repositoryPath.empty());
  EXPECT_FALSE(main->characterEditor.IsWindowVisible());
  EXPECT_FALSE(main->worldEditor.IsWindowVisible());
  EXPECT_FALSE(main->textureIdEditor->IsWindowVisible());
  EXPECT_EQ(static_cast<CPidEditorStandIn&>(*main->textureIdEditor).openFile, L"");
  EXPECT_TRUE(main->mapEditor->IsWindowVisible());
  EXPECT_FALSE(Checked(*main, kCmdCharacterEditor));
  EXPECT_FALSE(Checked(*main, kCmdWorldEditor));
  // The texture id editor is hidden and unchecked here, although its command also works without a
  // repository.
  EXPECT_FALSE(Checked(*main, kCmdTextureIdEditor));
  EXPECT_TRUE(Checked(*main, kCmdMapEditor));
  EXPECT_TRUE(Disabled(*main, kCmdCharacterEditor));
  // The ini file keeps the closed path.
  EXPECT_EQ(ReadIniString(iniPath, L"LUMADEX", L"LastOpenFile"), repoPath);
}

TEST_F(MainWindowTest, EnterAndEscapeEndTheProgram) {
  {
    CMainEditor main;
    // The path is redirected before DoModal, so that the run uses the test's ini and not the one
    // beside the program.
    main.iniPath = iniPath;
    responder.ScriptDialog(kMainEditorDialogId, [](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL); });
    EXPECT_EQ(main.DoModal(), IDCANCEL);  // "退出(&X)"
  }
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    CMainEditor main;
    main.iniPath = iniPath;
    // The key is sent from inside the running dialog, and the script checks at once that the loop
    // has ended. Enter ends it with IDOK, Escape with IDCANCEL.
    responder.ScriptDialog(kMainEditorDialogId, [key](CDialog& d) {
      mfc::SendKey(d, key);
      EXPECT_FALSE(d.IsModalRunning());
    });
    EXPECT_EQ(main.DoModal(), key == VK_RETURN ? IDOK : IDCANCEL);
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(MainWindowTest, StartGameAndSettingsFileRunTheirPrograms) {
  auto main = Start();
  std::vector<OutsideCommand> started;
  // The recorder notes the program and its arguments in the order of the commands. The one set
  // before is kept so that it can be put back.
  CommandRecorder previous = SetCommandRecorder(
      [&](const std::wstring& program, const std::vector<std::wstring>& arguments) {
        started.push_back({program, arguments});
      });
  main->SendMessage(WM_COMMAND, kCmdStartGame);
  main->SendMessage(WM_COMMAND, kCmdGameSettings);
  // The old recorder returns before the first ASSERT. A failing ASSERT leaves the test at once,
  // and the lambda would then still refer to a vector that no longer exists.
  SetCommandRecorder(previous);
  ASSERT_EQ(started.size(), 2u);
  // The folder in front of the program's name depends on where the tests run, so just the end is
  // compared.
  EXPECT_TRUE(started[0].program.ends_with(L"tazzo"));
  EXPECT_TRUE(started[0].arguments.empty());
  EXPECT_EQ(started[1].program, L"xdg-open");
  // The path travels as one separate argument, so blanks in the folder's name need no quoting.
  EXPECT_EQ(started[1].arguments,
            std::vector<std::wstring>{win32::Utf8ToWide((WorkFolder::root / "data" / "setting.xml").string())});
}

// A rest time the work timer cannot write is named once, over the main window brought back. Ticks
// that come while that box is up write nothing: neither a write that works (which would let the
// failure be named again) nor a second failure puts a box over it.
TEST_F(MainWindowTest, AWorkTimerWriteFailureIsNamedOnceOverTheMainWindow) {
  ASSERT_TRUE(CreateRepository(repoPath, L"工"));
  auto main = Start();
  main->OpenRepository(repoPath);
  main->ShowWindow(SW_HIDE);  // hidden, as the window system may leave it
  const std::wstring failed = L"写入数据库文件" + repoPath + L"失败\n工作时间没有记下";
  // Held by pointer, so that the lock can be let go and taken again from inside the box's
  // callback.
  auto locked = std::make_unique<FailingRepositoryWrites>(RepoWriteFailure::kLocked, repoPath);
  int shown = 0;
  bool overShownMain = false;
  std::vector<std::string> rowsUnderTheBox;
  boxes.WhileShown([&](const win32::MessageBoxRequest& box) {
    // Boxes with another text are not counted. The count is raised before the ticks below, so a
    // second failure box raised by one of them would be counted and then return here, and not
    // start the ticks again.
    if (box.text != failed || shown++ > 0) return;
    // Both facts are taken while the box is up, because the window was hidden before the tick and
    // must already be back when the user reads the message.
    overShownMain = box.owner == main.get() && main->IsWindowVisible();
    // A tick that could write (the lock let go), then one that fails again on a new day's reset.
    locked.reset();
    clock.now += 60;
    mfc::FireTimer(*main, kWorkTimerId);
    // The rows are counted while the lock is released, between the two ticks. Zero rows show that
    // the first tick wrote nothing although it could have.
    rowsUnderTheBox = Query(repoPath, "SELECT COUNT(*) FROM lxsys_sportbody");
    locked = std::make_unique<FailingRepositoryWrites>(RepoWriteFailure::kLocked, repoPath);
    // A full day of 86,400 seconds passes, so that this tick meets a new date as well as the lock.
    clock.now += 86400;
    mfc::FireTimer(*main, kWorkTimerId);
  });
  // The box is shown and answered within this call, so the callback and both of its ticks are over
  // when it returns.
  ASSERT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(overShownMain);
  EXPECT_EQ(rowsUnderTheBox, std::vector<std::string>{"0"});
  // Still failing after the box: named already, nothing more is shown.
  ASSERT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
  EXPECT_EQ(shown, 1);
  // Once the file can be written, the next tick records the rest time.
  locked.reset();
  ASSERT_TRUE(mfc::FireTimer(*main, kWorkTimerId));
  // The recorded time is that of this tick and not of the first failure: the callback moved the
  // clock on by 60 + 86,400 = 86,460 seconds.
  EXPECT_EQ(Query(repoPath, "SELECT lastsport FROM lxsys_sportbody"), std::vector<std::string>{std::to_string(clock.now)});
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_TRUE(responder.failures.empty());
}

}  // namespace
