// The character tag tables on a fresh repository, driven through their commands with scripted
// inputs: what the table holds, what the sorted list shows and that nothing is ever asked.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/mfc/user_input.h"
#include "tests/editor/main_window_fixture.h"

namespace shell_test {
namespace {

class CharacterTagsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main = Start();
    ASSERT_TRUE(CreateRepository(repoPath));
    main->OpenRepository(repoPath);
  }

  // Runs a command whose one-line input the user answers with `text` and OK.
  void Answer(CCharacterTagTable& table, UINT command, const std::wstring& text,
              const std::wstring& preset = L"", const std::wstring& caption = L"") {
    responder.ScriptDialog(kLXLabelDialogId, [=, this](CDialog& d) {
      auto& input = static_cast<CLXLabel&>(d);
      EXPECT_EQ(input.edit.GetWindowText(), preset);
      if (!caption.empty()) {
        EXPECT_EQ(input.GetWindowText(), caption);
      }
      EXPECT_EQ(input.prompt->GetWindowText(), L"标签名：");
      mfc::UserTypeText(input.edit, text);
      mfc::ClickButton(*input.GetDlgItem(IDOK));
      leftOpenWith = input.IsModalRunning() ? input.edit.GetWindowText() : L"";
      if (input.IsModalRunning()) input.EndDialog(IDCANCEL);
    });
    table.SendMessage(WM_COMMAND, command);
  }
  // What the input held when OK left it open (a write that failed); "" when OK closed it.
  std::wstring leftOpenWith;

  static std::vector<std::wstring> Shown(CListBox& list) {
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetTextAt(i));
    return out;
  }

  std::vector<std::string> Stored(const char* table) {
    return Query(repoPath, std::string("SELECT ") + (std::string(table) == "lxsys_mcpos" ? "mcpos" : "mcchar") +
                               " FROM " + table + " ORDER BY rowid");
  }

  std::unique_ptr<CMainEditor> main;
};

TEST_F(CharacterTagsTest, AddRenameAndDeleteInBothTables) {
  struct Step {
    const char* name;
    UINT command;
    std::wstring selected;  // the tag selected before the command ("" none)
    std::wstring typed;
    std::vector<std::string> stored;  // the table's rows in insertion order
    std::vector<std::wstring> shown;  // the list, sorted without regard to case
  };
  const Step steps[] = {
      {"add", kCmdAddTag, L"", L"b", {"b"}, {L"b"}},
      {"add a second", kCmdAddTag, L"", L"A", {"b", "A"}, {L"A", L"b"}},
      {"an apostrophe is kept", kCmdAddTag, L"", L"o'k", {"b", "A", "o'k"}, {L"A", L"b", L"o'k"}},
      {"an existing tag changes nothing", kCmdAddTag, L"", L"b", {"b", "A", "o'k"}, {L"A", L"b", L"o'k"}},
      {"rename to its own name", kCmdRenameTag, L"b", L"b", {"b", "A", "o'k"}, {L"A", L"b", L"o'k"}},
      {"rename to another tag's name", kCmdRenameTag, L"b", L"A", {"b", "A", "o'k"}, {L"A", L"b", L"o'k"}},
      {"rename with an apostrophe", kCmdRenameTag, L"o'k", L"it's", {"b", "A", "it's"}, {L"A", L"b", L"it's"}},
      {"rename", kCmdRenameTag, L"b", L"c", {"c", "A", "it's"}, {L"A", L"c", L"it's"}},
      {"delete with an apostrophe", kCmdDeleteTag, L"it's", L"", {"c", "A"}, {L"A", L"c"}},
      {"delete", kCmdDeleteTag, L"A", L"", {"c"}, {L"c"}},
  };
  struct Table {
    CCharacterTagTable* window;
    const char* table;
    const wchar_t* addCaption;
    const wchar_t* renameCaption;
  };
  const Table tables[] = {
      {&main->characterEditor.posTable, "lxsys_mcpos", L"添加角色定位标签", L"重命名角色定位标签"},
      {&main->characterEditor.charTable, "lxsys_mcchar", L"添加角色性格标签", L"重命名角色性格标签"},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.table);
    for (const Step& s : steps) {
      SCOPED_TRACE(s.name);
      if (!s.selected.empty()) {
        const int index = t.window->tagList.FindStringExact(-1, s.selected);
        ASSERT_GE(index, 0);
        t.window->tagList.SetCurSel(index);
      }
      if (s.command == kCmdDeleteTag) {
        t.window->SendMessage(WM_COMMAND, s.command);
      } else {
        Answer(*t.window, s.command, s.typed, s.selected,
               s.command == kCmdAddTag ? t.addCaption : t.renameCaption);
      }
      EXPECT_EQ(Stored(t.table), s.stored);
      EXPECT_EQ(Shown(t.window->tagList), s.shown);
      EXPECT_EQ(t.window->otherList.GetCount(), 0);
      // A write that fails keeps the input open with what was typed.
      const bool refused =
          &s != steps && s.command != kCmdDeleteTag && s.typed != s.selected && s.stored == (&s - 1)->stored;
      EXPECT_EQ(leftOpenWith, refused ? s.typed : L"");
      leftOpenWith.clear();
    }
  }
  // A name another tag has is not stored, and the box says so (twice a table: add and rename).
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            L"写入数据库文件" + repoPath + L"失败\nUNIQUE constraint failed: lxsys_mcpos.mcpos\n修改没有保存");
  EXPECT_EQ(boxes.Boxes()[3].text,
            L"写入数据库文件" + repoPath + L"失败\nUNIQUE constraint failed: lxsys_mcchar.mcchar\n修改没有保存");
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterTagsTest, ListsShowTheTableSortedAfterARefresh) {
  ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_mcpos VALUES ('z'),('B'),('a'),('C')"));
  ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_mcchar VALUES ('y'),('X')"));
  main->characterEditor.RefreshCharacters();
  EXPECT_EQ(Shown(main->characterEditor.posTable.tagList), (std::vector<std::wstring>{L"a", L"B", L"C", L"z"}));
  EXPECT_EQ(Shown(main->characterEditor.charTable.tagList), (std::vector<std::wstring>{L"X", L"y"}));
  EXPECT_EQ(main->characterEditor.posTable.otherList.GetCount(), 0);
  EXPECT_EQ(main->characterEditor.charTable.otherList.GetCount(), 0);
  // Opening another repository refreshes them through the character editor.
  const std::wstring other = TempPath("other_tags.db");
  RepositoryDatabase repo;
  repo.repositoryPath = other;
  ASSERT_TRUE(repo.CreateRepositoryTables(L"另一个", L""));
  main->OpenRepository(other);
  EXPECT_EQ(main->characterEditor.posTable.tagList.GetCount(), 0);
  EXPECT_EQ(main->characterEditor.charTable.tagList.GetCount(), 0);
}

// Lists that cannot be read (another connection holds the file locked) are named, each with the
// table the user knows, not shown as tables without tags.
TEST_F(CharacterTagsTest, ListsThatCannotBeReadAreNamed) {
  ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_mcpos VALUES ('a'); INSERT INTO lxsys_mcchar VALUES ('b')"));
  boxes.Clear();
  {
    FailingRepositoryWrites locked(RepoWriteFailure::kLocked, repoPath);
    responder.ScriptFileDialog(repoPath);
    EXPECT_TRUE(mfc::input::ChooseMenuBarItem(*main, kCmdOpenRepository));
  }
  const auto shown = boxes.Boxes();
  for (const wchar_t* list : {L"角色定位表", L"角色性格表"}) {
    SCOPED_TRACE(win32::WideToUtf8(list));
    const std::wstring named =
        L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n" + list + L"没有读出，列表中没有显示标签";
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [&](const auto& box) { return box.text == named; }), 1);
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterTagsTest, TablesHideWithTheCharacterEditorAndEscape) {
  CMCEditor& editor = main->characterEditor;
  EXPECT_FALSE(editor.posTable.IsWindowVisible());
  EXPECT_FALSE(editor.charTable.IsWindowVisible());
  main->SendMessage(WM_COMMAND, kCmdCharacterEditor);
  ASSERT_TRUE(editor.IsWindowVisible());
  editor.posTable.ShowWindow(SW_SHOW);
  editor.charTable.ShowWindow(SW_SHOW);
  // Escape hides a table alone.
  editor.charTable.SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(editor.charTable.IsWindowVisible());
  EXPECT_TRUE(editor.IsWindowVisible());
  editor.charTable.ShowWindow(SW_SHOW);
  main->SendMessage(WM_COMMAND, kCmdCharacterEditor);
  EXPECT_FALSE(editor.IsWindowVisible());
  EXPECT_FALSE(editor.posTable.IsWindowVisible());
  EXPECT_FALSE(editor.charTable.IsWindowVisible());
}

}  // namespace
}  // namespace shell_test
