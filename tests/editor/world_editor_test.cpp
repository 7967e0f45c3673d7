// The world editor on a fresh repository: the location tree, its stored world text, the copy
// buffer and the location labels, driven through the window's commands with scripted inputs.
#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/user_input.h"
#include "platform/win32/window.h"
#include "tests/editor/main_window_fixture.h"

namespace shell_test {
namespace {

class WorldEditorTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main = Start();
    OpenNew(repoPath);
  }

  void OpenNew(const std::wstring& path) {
    RepositoryDatabase repo;
    repo.repositoryPath = path;
    ASSERT_TRUE(repo.CreateRepositoryTables(L"世界", L""));
    main->OpenRepository(path);
  }

  CWorldEditor& World() { return main->worldEditor; }

  // Runs a command whose one-line input the user answers with `text` and OK.
  void Answer(UINT command, const std::wstring& text, const std::wstring& preset = L"") {
    responder.ScriptDialog(kLXLabelDialogId, [=, this](CDialog& d) {
      auto& input = static_cast<CLXLabel&>(d);
      EXPECT_EQ(input.edit.GetWindowText(), preset);
      mfc::UserTypeText(input.edit, text);
      mfc::ClickButton(*input.GetDlgItem(IDOK));
      if (input.IsModalRunning()) {
        leftOpenWith = input.edit.GetWindowText();
        input.EndDialog(IDCANCEL);
      }
    });
    World().SendMessage(WM_COMMAND, command);
  }
  // Answers the description input of the selected place with `text` and OK.
  void Describe(const std::wstring& text) {
    responder.ScriptDialog(kLXTextDialogId, [=, this](CDialog& d) {
      auto& input = static_cast<CLXLabel&>(d);
      mfc::UserTypeText(input.edit, text);
      mfc::ClickButton(*input.GetDlgItem(IDOK));
      if (input.IsModalRunning()) {
        leftOpenWith = input.edit.GetWindowText();
        input.EndDialog(IDCANCEL);
      }
    });
    World().SendMessage(WM_COMMAND, kCmdEditDescription);
  }
  // What an input held when its OK left it open (empty when OK closed it).
  std::wstring leftOpenWith;

  // Selects the location at a path of names from the top ({} clears the selection).
  HTREEITEM Select(const std::vector<std::wstring>& path) {
    CTreeCtrl& tree = World().tree;
    HTREEITEM item = nullptr;
    for (const std::wstring& name : path) {
      HTREEITEM child = item ? tree.GetChildItem(item) : tree.GetRootItem();
      while (child && tree.GetItemText(child) != name) child = tree.GetNextSiblingItem(child);
      EXPECT_NE(child, nullptr) << win32::WideToUtf8(name);
      item = child;
    }
    tree.SelectItemAsUser(item);
    return item;
  }

  void AddAt(const std::vector<std::wstring>& parent, const std::wstring& name) {
    Select(parent);
    Answer(kCmdAddLocation, name);
  }

  // The tree as "name(child,child)" lists, siblings separated by ",".
  std::wstring Shape(HTREEITEM first) {
    CTreeCtrl& tree = World().tree;
    std::wstring out;
    for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
      if (!out.empty()) out += L",";
      out += tree.GetItemText(item);
      if (HTREEITEM child = tree.GetChildItem(item)) out += L"(" + Shape(child) + L")";
    }
    return out;
  }
  std::wstring Shape() { return Shape(World().tree.GetRootItem()); }

  std::wstring Stored() { return main->LoadWorldXml(); }

  std::vector<int32_t> IdsOf(const std::vector<std::wstring>& path) {
    HTREEITEM item = Select(path);
    std::vector<int32_t> ids{CWorldEditor::IdOf(World().tree, item)};
    World().CollectLocationIds(World().tree.GetChildItem(item), ids);
    return ids;
  }

  std::unique_ptr<CMainEditor> main;
};

TEST_F(WorldEditorTest, AddingWithNothingSelectedPutsTheLocationAtTheTop) {
  EXPECT_EQ(World().tree.GetCount(), 0u);
  EXPECT_EQ(Stored(), L"");
  AddAt({}, L"森林");
  EXPECT_EQ(Shape(), L"森林");
  EXPECT_EQ(Stored(), L"<Pos Name=\"森林\" Info=\"\"/>\n");
  ASSERT_EQ(World().locations.size(), 1u);
  EXPECT_EQ(World().locations.at(0).name, L"森林");
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, ALocationIsStoredWithItsLabelsBeforeItsChildren) {
  AddAt({}, L"A");
  AddAt({L"A"}, L"B");
  AddAt({L"A"}, L"C");
  Select({L"A"});
  Answer(kCmdAddLabel, L"雨");
  Answer(kCmdAddLabel, L"\"夜\" & <风>");
  EXPECT_EQ(Shape(), L"A(B,C)");
  EXPECT_EQ(Stored(),
            L"<Pos Name=\"A\" Info=\"\">\n"
            L"    <Set Name=\"雨\"/>\n"
            L"    <Set Name=\"&quot;夜&quot; &amp; &lt;风&gt;\"/>\n"
            L"    <Pos Name=\"B\" Info=\"\"/>\n"
            L"    <Pos Name=\"C\" Info=\"\"/>\n"
            L"</Pos>\n");
  // A new window on the same text shows the same tree and labels.
  main->OpenRepository(repoPath);
  EXPECT_EQ(Shape(), L"A(B,C)");
  Select({L"A"});
  ASSERT_EQ(World().labelList.GetCount(), 2);
  EXPECT_EQ(World().labelList.GetTextAt(0), L"\"夜\" & <风>");
  EXPECT_EQ(World().labelList.GetTextAt(1), L"雨");
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, CopyAndPasteGiveFreshIdsAndLeaveTheOriginal) {
  AddAt({}, L"A");     // 0
  AddAt({L"A"}, L"B"); // 1
  AddAt({L"A"}, L"C"); // 2
  AddAt({}, L"D");     // 3
  Select({L"A"});
  World().SendMessage(WM_COMMAND, kCmdCopyLocation);
  EXPECT_EQ(Shape(), L"A(B,C),D");
  Select({L"D"});
  World().SendMessage(WM_COMMAND, kCmdPasteLocation);
  EXPECT_EQ(Shape(), L"A(B,C),D(A(B,C))");
  EXPECT_EQ(IdsOf({L"A"}), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(IdsOf({L"D"}), (std::vector<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(World().locations.size(), 7u);
  EXPECT_EQ(Stored(),
            L"<Pos Name=\"A\" Info=\"\">\n"
            L"    <Pos Name=\"B\" Info=\"\"/>\n"
            L"    <Pos Name=\"C\" Info=\"\"/>\n"
            L"</Pos>\n"
            L"\n"  // the printer's blank line after a top-level element with children
            L"<Pos Name=\"D\" Info=\"\">\n"
            L"    <Pos Name=\"A\" Info=\"\">\n"
            L"        <Pos Name=\"B\" Info=\"\"/>\n"
            L"        <Pos Name=\"C\" Info=\"\"/>\n"
            L"    </Pos>\n"
            L"</Pos>\n");
  // Nothing selected: the copy goes to the top level.
  Select({});
  World().SendMessage(WM_COMMAND, kCmdPasteLocation);
  EXPECT_EQ(Shape(), L"A(B,C),D(A(B,C)),A(B,C)");
  EXPECT_EQ(IdsOf({L"D", L"A"}), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, CutAndDelete) {
  AddAt({}, L"A");
  AddAt({L"A"}, L"B");
  AddAt({L"A", L"B"}, L"B1");
  AddAt({}, L"D");
  // Cut with nothing selected changes nothing and keeps the buffer.
  Select({L"D"});
  World().SendMessage(WM_COMMAND, kCmdCopyLocation);
  const std::wstring buffer = World().copyBuffer;
  EXPECT_EQ(buffer, L"<Pos Name=\"D\" Info=\"\"/>\n");
  const std::wstring before = Stored();
  Select({});
  World().SendMessage(WM_COMMAND, kCmdCutLocation);
  EXPECT_EQ(Shape(), L"A(B(B1)),D");
  EXPECT_EQ(World().copyBuffer, buffer);
  EXPECT_EQ(Stored(), before);
  // Deleting removes the subtree from the tree, the store and the text, and empties the panels.
  Select({L"A"});
  World().SendMessage(WM_COMMAND, kCmdDeleteLocation);
  EXPECT_EQ(Shape(), L"D");
  ASSERT_EQ(World().locations.size(), 1u);
  EXPECT_EQ(World().locations.at(3).name, L"D");
  EXPECT_EQ(Stored(), L"<Pos Name=\"D\" Info=\"\"/>\n");
  // Cut of the last location stores an empty text; pasting brings it back.
  Select({L"D"});
  World().SendMessage(WM_COMMAND, kCmdCutLocation);
  EXPECT_EQ(Shape(), L"");
  EXPECT_TRUE(World().locations.empty());
  EXPECT_EQ(Stored(), L"");
  main->OpenRepository(repoPath);
  EXPECT_EQ(World().tree.GetCount(), 0u);
  World().SendMessage(WM_COMMAND, kCmdPasteLocation);
  EXPECT_EQ(Shape(), L"D");
  EXPECT_EQ(IdsOf({L"D"}), (std::vector<int32_t>{0}));
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, PasteReachesAnotherRepository) {
  AddAt({}, L"A");
  AddAt({L"A"}, L"B");
  Select({L"A"});
  World().SendMessage(WM_COMMAND, kCmdCopyLocation);
  main->SendMessage(WM_COMMAND, kCmdCloseRepository);
  const std::wstring other = TempPath("other_world.db");
  OpenNew(other);
  EXPECT_EQ(World().tree.GetCount(), 0u);
  World().SendMessage(WM_COMMAND, kCmdPasteLocation);
  EXPECT_EQ(Shape(), L"A(B)");
  EXPECT_EQ(main->LoadWorldXml(),
            L"<Pos Name=\"A\" Info=\"\">\n    <Pos Name=\"B\" Info=\"\"/>\n</Pos>\n");
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, ReadingAcceptsMoreThanTheWriterProduces) {
  struct Case {
    const char* name;
    std::wstring text;
    std::wstring shape;
    std::wstring firstInfo;
    std::vector<std::wstring> firstLabels;  // in the sorted list's order
  };
  const Case cases[] = {
      {"empty text", L"", L"", L"", {}},
      {"text that does not parse", L"<Pos Name=\"A\"", L"", L"", {}},
      {"other top-level elements are skipped with their contents",
       L"<Other><Pos Name=\"X\" Info=\"\"/></Other><Pos Name=\"A\" Info=\"i\"/>", L"A", L"i", {}},
      {"sets and children in any mix, a twice-given label once",
       L"<Pos Name=\"A\"><Pos Name=\"B\"/><Set Name=\"s\"/><Junk><Pos Name=\"Y\"/></Junk>"
       L"<Set Name=\"s\"/><Set Name=\"r\"/><Pos Name=\"C\" Info=\"\"/></Pos>",
       L"A(B,C)", L"", {L"r", L"s"}},
      {"line feeds come back after carriage returns",
       L"<Pos Name=\"A\" Info=\"one&#10;two&#13;&#10;three\"/>", L"A", L"one\r\ntwo\r\nthree", {}},
      {"siblings may share a name", L"<Pos Name=\"A\"/><Pos Name=\"A\"/>", L"A,A", L"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(main->SaveWorldXml(c.text));
    main->OpenRepository(repoPath);
    EXPECT_EQ(Shape(), c.shape);
    if (c.shape.empty()) continue;
    World().tree.SelectItemAsUser(World().tree.GetRootItem());
    EXPECT_EQ(World().locations.at(CWorldEditor::IdOf(World().tree, World().tree.GetRootItem())).info,
              c.firstInfo);
    EXPECT_EQ(ConvertToCrLf(World().infoEdit.GetWindowText()), c.firstInfo);
    std::vector<std::wstring> labels;
    for (int i = 0; i < World().labelList.GetCount(); ++i) labels.push_back(World().labelList.GetTextAt(i));
    EXPECT_EQ(labels, c.firstLabels);
  }
  EXPECT_TRUE(responder.failures.empty());
}

// What the tree does not show is stored back as it was read when a place is renamed (or copied
// and pasted, which carries it along): other top-level elements (before the places), a place's
// other attributes (after Name and Info) and other children (after its labels, before its
// places), at every depth.
TEST_F(WorldEditorTest, WhatTheTreeDoesNotShowIsStoredBackOnAChange) {
  struct Case {
    const char* name;
    std::wstring stored;
    std::wstring afterChange;  // A renamed B, or A copied and pasted at the top
    bool paste = false;
  };
  const Case cases[] = {
      {"other top-level elements with places inside",
       L"<Pos Name=\"A\" Info=\"\"/><Other><Pos Name=\"X\" Info=\"\"/></Other>",
       // (the printer leaves a blank line after a top-level closing tag)
       L"<Other>\n    <Pos Name=\"X\" Info=\"\"/>\n</Other>\n\n<Pos Name=\"B\" Info=\"\"/>\n"},
      {"other attributes", L"<Pos Weather=\"rain &amp; fog\" Name=\"A\" Info=\"i\" At=\"3\"/>",
       L"<Pos Name=\"B\" Info=\"i\" Weather=\"rain &amp; fog\" At=\"3\"/>\n"},
      {"other children, a child place's own",
       L"<Pos Name=\"A\"><Pos Name=\"C\" Key=\"k\"><Note>一 &lt; 二</Note></Pos><Door To=\"C\"/>"
       L"<Set Name=\"s\"/></Pos>",
       L"<Pos Name=\"B\" Info=\"\">\n"
       L"    <Set Name=\"s\"/>\n"
       L"    <Door To=\"C\"/>\n"
       L"    <Pos Name=\"C\" Info=\"\" Key=\"k\">\n"
       L"        <Note>一 &lt; 二</Note>\n"
       L"    </Pos>\n"
       L"</Pos>\n"},
      {"a copy carries them", L"<Pos Name=\"A\" At=\"3\"><Door To=\"x\"/></Pos>",
       L"<Pos Name=\"A\" Info=\"\" At=\"3\">\n    <Door To=\"x\"/>\n</Pos>\n\n"
       L"<Pos Name=\"A\" Info=\"\" At=\"3\">\n    <Door To=\"x\"/>\n</Pos>\n",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(main->SaveWorldXml(c.stored));
    boxes.Clear();
    main->OpenRepository(repoPath);
    Select({L"A"});
    if (c.paste) {
      World().SendMessage(WM_COMMAND, kCmdCopyLocation);
      Select({});
      World().SendMessage(WM_COMMAND, kCmdPasteLocation);
    } else {
      Answer(kCmdRenameLocation, L"B", L"A");
    }
    EXPECT_EQ(Stored(), c.afterChange);
    EXPECT_EQ(boxes.Count(), 0u);
  }
  EXPECT_TRUE(responder.failures.empty());
}

// A change the repository does not store is named in its box (the file and the reason), and the
// tree shows what is stored: a full disk and a lock, on each kind of change. An input whose OK
// stores stays open with what was typed.
TEST_F(WorldEditorTest, AChangeTheRepositoryDoesNotStoreIsNamedAndTheTreeShowsWhatIsStored) {
  main->SendMessage(WM_COMMAND, kCmdWorldEditor);  // shown: its label list takes clicks
  ASSERT_TRUE(World().IsWindowVisible());
  AddAt({}, L"A");
  AddAt({L"A"}, L"B");
  Select({L"A", L"B"});
  Answer(kCmdAddLabel, L"晴");
  const std::wstring shape = Shape(), stored = Stored();
  ASSERT_EQ(shape, L"A(B)");
  struct Case {
    const char* name;
    std::function<void()> change;
    const wchar_t* typed;  // what the input keeps (empty: no input)
  };
  const Case cases[] = {
      {"add a place", [&] { AddAt({L"A"}, L"新地点"); }, L"新地点"},
      {"add a place at the top", [&] { AddAt({}, L"新地点"); }, L"新地点"},
      {"rename a place", [&] {
         Select({L"A"});
         Answer(kCmdRenameLocation, L"甲", L"A");
       }, L"甲"},
      {"describe a place", [&] {
         Select({L"A", L"B"});
         Describe(L"山");
       }, L"山"},
      {"add a label", [&] {
         Select({L"A", L"B"});
         Answer(kCmdAddLabel, L"雨");
       }, L"雨"},
      {"rename a label", [&] {
         Select({L"A", L"B"});
         mfc::input::Click(World().labelList, CPoint(4, 4));  // the one label
         Answer(kCmdRenameLabel, L"雪", L"晴");
       }, L"雪"},
      {"delete a place", [&] {
         Select({L"A", L"B"});
         World().SendMessage(WM_COMMAND, kCmdDeleteLocation);
       }, L""},
  };
  for (const RepoWriteFailure failure : kRepoWriteFailures) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(FailingRepositoryWrites::Name(failure)) + ": " + c.name);
      boxes.Clear();
      std::wstring reason;
      {
        FailingRepositoryWrites failing(failure, repoPath);
        reason = failing.Reason();
        c.change();
      }
      EXPECT_EQ(leftOpenWith, c.typed);
      leftOpenWith.clear();
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, L"写入数据库文件" + repoPath + L"失败\n" + reason + L"\n修改没有保存");
      EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
      EXPECT_EQ(boxes.Boxes()[0].owner, static_cast<void*>(static_cast<CWnd*>(&World())));  // over it
      EXPECT_EQ(Shape(), shape);
      EXPECT_EQ(Stored(), stored);
    }
  }
  // With the failure gone the same change is stored and shown.
  AddAt({L"A"}, L"新地点");
  EXPECT_EQ(Shape(), L"A(B,新地点)");
  EXPECT_TRUE(responder.failures.empty());
}

// A world that cannot be read when the repository opens (another connection holds it locked) is
// named, and no change made on the empty tree is stored over it: the stored world is read again
// first, and shown once it can be.
TEST_F(WorldEditorTest, AWorldThatCannotBeReadIsNamedAndNeverOverwritten) {
  AddAt({}, L"A");
  AddAt({L"A"}, L"B");
  Select({L"A"});
  World().SendMessage(WM_COMMAND, kCmdCopyLocation);
  const std::wstring stored = Stored();
  ASSERT_EQ(Shape(), L"A(B)");
  const std::wstring unread = L"读取数据库文件" + repoPath + L"失败\ndatabase is locked";
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"add a place at the top", [&] { AddAt({}, L"新地点"); }},
      {"paste a copied place", [&] {
         Select({});
         World().SendMessage(WM_COMMAND, kCmdPasteLocation);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    {
      FailingRepositoryWrites locked(RepoWriteFailure::kLocked, repoPath);
      main->OpenRepository(repoPath);
      // The world's box comes last of the opening's (the calendar's reads name their own).
      ASSERT_GE(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes().back().text, unread);
      EXPECT_EQ(boxes.Boxes().back().caption, L"文件读取失败");
      boxes.Clear();
      EXPECT_EQ(Shape(), L"");
      // Still locked: the change is refused and named.
      c.change();
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, unread + L"\n修改没有保存");
      EXPECT_EQ(Shape(), L"");
    }
    EXPECT_EQ(Stored(), stored);
    // The lock gone, the same change reads the stored world and shows it, storing nothing.
    c.change();
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, L"数据库文件" + repoPath + L"中的世界设定已重新读出\n修改没有保存");
    EXPECT_EQ(Shape(), L"A(B)");
    EXPECT_EQ(Stored(), stored);
  }
  // Made on the world as stored, a change is stored.
  AddAt({}, L"新地点");
  EXPECT_EQ(Shape(), L"A(B),新地点");
  EXPECT_EQ(Stored(), stored + L"\n<Pos Name=\"新地点\" Info=\"\"/>\n");
  EXPECT_TRUE(responder.failures.empty());
}

// A stored world whose text does not parse (a closing tag missing) is named with the reason, and
// no change stores the one new place over it before the user agrees to replace it.
TEST_F(WorldEditorTest, AWorldThatDoesNotParseIsNamedAndNotStoredOverUnasked) {
  struct Case {
    const char* name;
    std::wstring stored;
    std::wstring named;  // how the boxes begin
  };
  const Case cases[] = {
      {"a closing tag missing", L"<Pos Name=\"Town\" Info=\"\"><Pos Name=\"Inn\" Info=\"\"/>",
       L"文件" + repoPath + L"中的世界设定无法解析\nXML第1行："},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(main->SaveWorldXml(c.stored));
    boxes.Clear();
    main->OpenRepository(repoPath);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(boxes.Boxes()[0].text.starts_with(c.named)) << win32::WideToUtf8(boxes.Boxes()[0].text);
    EXPECT_TRUE(boxes.Boxes()[0].text.ends_with(kKeptUntilAsked));
    EXPECT_EQ(boxes.Boxes()[0].caption, L"文件读取失败");
    EXPECT_EQ(Shape(), L"");
    // No: the new place is not stored, and the tree shows none again.
    boxes.QueueAnswer(win32::MsgAnswer::No);
    AddAt({}, L"新地点");
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_TRUE(boxes.Boxes()[1].text.starts_with(c.named));
    EXPECT_EQ(boxes.Boxes()[1].caption, L"替换无法读取的内容");
    EXPECT_EQ(boxes.Boxes()[1].buttons, win32::MsgButtons::YesNo);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(Shape(), L"");
    // Yes: the user chose to replace it.
    boxes.QueueAnswer(win32::MsgAnswer::Yes);
    AddAt({}, L"新地点");
    EXPECT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(Stored(), L"<Pos Name=\"新地点\" Info=\"\"/>\n");
    // Stored over, the world reads again and a change asks nothing.
    AddAt({}, L"又一处");
    EXPECT_EQ(boxes.Count(), 3u);
    EXPECT_EQ(Shape(), L"新地点,又一处");
  }
  EXPECT_TRUE(responder.failures.empty());
}

// A stored world that parses and holds no place (the last one deleted, or another program's
// elements) is a world like any other: it opens with no box, its other elements stay, and the
// next place is stored after them unasked.
TEST_F(WorldEditorTest, AWorldWithNoPlaceKeepsItsOtherElements) {
  struct Case {
    const char* name;
    std::wstring stored;
    std::wstring afterDelete;  // what deleting the place A leaves ("": no place to delete)
    std::wstring afterAdd;     // one place added at the top after opening again
  };
  const Case cases[] = {
      {"the last place deleted", L"<Meta/><Pos Name=\"A\" Info=\"\"/>", L"<Meta/>\n",
       L"<Meta/>\n\n<Pos Name=\"新地点\" Info=\"\"/>\n"},
      {"another program's elements", L"<World><Place Name=\"Town\"/></World>", L"",
       L"<World>\n    <Place Name=\"Town\"/>\n</World>\n\n<Pos Name=\"新地点\" Info=\"\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(main->SaveWorldXml(c.stored));
    boxes.Clear();
    main->OpenRepository(repoPath);
    if (!c.afterDelete.empty()) {
      Select({L"A"});
      World().SendMessage(WM_COMMAND, kCmdDeleteLocation);
      EXPECT_EQ(Stored(), c.afterDelete);
      main->OpenRepository(repoPath);
    }
    EXPECT_EQ(Shape(), L"");
    AddAt({}, L"新地点");
    EXPECT_EQ(Stored(), c.afterAdd);
    EXPECT_EQ(Shape(), L"新地点");
    EXPECT_EQ(boxes.Count(), 0u);
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, RenameAndDescribe) {
  AddAt({}, L"A");
  AddAt({}, L"A");
  EXPECT_EQ(Shape(), L"A,A");
  HTREEITEM second = World().tree.GetNextSiblingItem(World().tree.GetRootItem());
  World().tree.SelectItemAsUser(second);
  Answer(kCmdRenameLocation, L"甲", L"A");
  EXPECT_EQ(Shape(), L"A,甲");
  EXPECT_EQ(World().locations.at(1).name, L"甲");
  responder.ScriptDialog(kLXTextDialogId, [](CDialog& d) {
    auto& input = static_cast<CLXLabel&>(d);
    EXPECT_EQ(input.GetWindowText(), L"编辑描述");
    EXPECT_EQ(input.prompt->GetWindowText(), L"甲的描述：");
    mfc::UserTypeText(input.edit, L"山\n水");
    mfc::ClickButton(*input.GetDlgItem(IDOK));
    if (input.IsModalRunning()) input.EndDialog(IDCANCEL);
  });
  World().SendMessage(WM_COMMAND, kCmdEditDescription);
  EXPECT_EQ(World().locations.at(1).info, L"山\r\n水");
  EXPECT_EQ(ConvertToCrLf(World().infoEdit.GetWindowText()), L"山\r\n水");
  // Read back from the stored text, the line feed again stands after a carriage return.
  main->OpenRepository(repoPath);
  EXPECT_EQ(World().locations.at(1).info, L"山\r\n水");
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, LabelCommands) {
  struct Step {
    const char* name;
    UINT command;
    std::wstring selectedLabel;  // selected in the list before the command ("" none)
    std::wstring typed;
    std::vector<std::wstring> labels;  // the location's labels after, in their stored order
    std::wstring box;                  // "" when no box
  };
  const Step steps[] = {
      {"add", kCmdAddLabel, L"", L"雨", {L"雨"}, L""},
      {"add a second", kCmdAddLabel, L"", L"风", {L"雨", L"风"}, L""},
      {"names compare exactly", kCmdAddLabel, L"", L"Rain", {L"雨", L"风", L"Rain"}, L""},
      {"add again", kCmdAddLabel, L"", L"rain", {L"雨", L"风", L"Rain", L"rain"}, L""},
      {"an existing name is refused", kCmdAddLabel, L"", L"风", {L"雨", L"风", L"Rain", L"rain"},
       L"添加失败\n已有同名设定：风"},
      {"rename to another label's name is refused", kCmdRenameLabel, L"雨", L"风",
       {L"雨", L"风", L"Rain", L"rain"}, L"重命名失败\n已有同名设定：风"},
      {"rename goes to the end", kCmdRenameLabel, L"雨", L"雪", {L"风", L"Rain", L"rain", L"雪"}, L""},
      {"delete", kCmdDeleteLabel, L"Rain", L"", {L"风", L"rain", L"雪"}, L""},
  };
  AddAt({}, L"A");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    boxes.Clear();
    Select({L"A"});
    if (!s.selectedLabel.empty()) {
      const int index = World().labelList.FindStringExact(-1, s.selectedLabel);
      ASSERT_GE(index, 0);
      World().labelList.SetCurSel(index);
    }
    if (s.command == kCmdDeleteLabel) {
      World().SendMessage(WM_COMMAND, s.command);
    } else {
      Answer(s.command, s.typed, s.selectedLabel);
    }
    EXPECT_EQ(World().locations.at(0).labels.Names(), s.labels);
    main->OpenRepository(repoPath);
    ASSERT_EQ(World().locations.count(0), 1u);
    EXPECT_EQ(World().locations.at(0).labels.Names(), s.labels);
    if (s.box.empty()) {
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, s.box);
      EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
    }
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, CopyCutAndPasteKeys) {
  struct Key {
    const char* name;
    std::vector<std::wstring> select;  // {} clears the selection
    UINT key;
    std::wstring shape;
    std::wstring buffer;
  };
  const std::wstring a = L"<Pos Name=\"A\" Info=\"\"/>\n";
  const Key keys[] = {
      {"Ctrl+C copies", {L"A"}, 'C', L"A,B", a},
      {"Ctrl+V pastes under the selection", {L"B"}, 'V', L"A,B(A)", a},
      {"Ctrl+X cuts", {L"A"}, 'X', L"B(A)", a},
      {"Ctrl+X with nothing selected does nothing", {}, 'X', L"B(A)", a},
      {"Ctrl+V with nothing selected pastes at the top", {}, 'V', L"B(A),A", a},
      {"Ctrl+X of a subtree", {L"B"}, 'X', L"A", L"<Pos Name=\"B\" Info=\"\">\n    " + a + L"</Pos>\n"},
  };
  AddAt({}, L"A");
  AddAt({}, L"B");
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    Select(k.select);
    EXPECT_TRUE(mfc::SendKey(World().tree, k.key, FCONTROL));
    EXPECT_EQ(Shape(), k.shape);
    EXPECT_EQ(World().copyBuffer, k.buffer);
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(WorldEditorTest, LayoutFollowsTheClientSize) {
  const int d = int(win32::PrimaryDisplayDpi());
  World().SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(1000, 700));
  CRect rect;
  World().labelList.GetWindowRect(&rect);
  CPoint topLeft{rect.left, rect.top};
  World().ScreenToClient(&topLeft);
  // w = 1000 - 2.3d, the list's left edge at 2.2d + w / 2 + 0.05d, its top at 700 - 2d + 0.2d.
  const int w = 1000 - d * 230 / 100;
  EXPECT_EQ(topLeft.x, d * 220 / 100 + w / 2 + d * 5 / 100);
  EXPECT_EQ(topLeft.y, 700 - 2 * d + d * 20 / 100);
  EXPECT_EQ(rect.Width(), w / 2 - d * 5 / 100);
}

}  // namespace
}  // namespace shell_test
