// The character editor on a fresh repository, every dialog, picker and menu scripted: adding,
// editing, copying and deleting characters as stored rows, the details panel that follows the
// face list's selection, the window's menu of tag tables and the copy of chosen faces.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/character_dialog.h"
#include "tests/editor/main_window_fixture.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kNoPositions[] = L"在使用【添加角色】功能前，请先在【角色定位表】里添加一些“定位”";
constexpr wchar_t kNoTraits[] = L"在使用【添加角色】功能前，请先在【角色性格表】里添加一些“性格”";

void WriteBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class CharacterEditorTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main = Start();
    ASSERT_TRUE(CreateRepository(repoPath));
    main->OpenRepository(repoPath);
    main->SendMessage(WM_COMMAND, kCmdCharacterEditor);
    mfc::ProcessEvents();
    // Each test starts without faces in the data folder.
    std::error_code ignored;
    fs::remove_all("data/png", ignored);
  }

  CMCEditor& Editor() { return main->characterEditor; }

  // Tags and characters written straight into the repository, then reloaded.
  void Seed(const std::string& positions, const std::string& traits, const std::string& characters = "") {
    if (!positions.empty()) {
      ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_mcpos VALUES " + positions));
    }
    if (!traits.empty()) {
      ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_mcchar VALUES " + traits));
    }
    if (!characters.empty()) {
      ASSERT_TRUE(Exec(repoPath,
                       "INSERT INTO lxsys_mycharacter (facepng,lifetype,image,name,mcpos,mcchar,gender,ideal,"
                       "label) VALUES " + characters));
    }
    Editor().RefreshCharacters();
  }

  // Every stored row, ascending id: id|facepng|lifetype|image|name|mcpos|mcchar|gender|ideal.
  std::vector<std::string> Rows() {
    return Query(repoPath,
                 "SELECT id||'|'||facepng||'|'||lifetype||'|'||image||'|'||name||'|'||mcpos||'|'||mcchar||'|'||"
                 "gender||'|'||ideal FROM lxsys_mycharacter ORDER BY id");
  }
  std::vector<std::string> Labels() {
    return Query(repoPath, "SELECT label FROM lxsys_mycharacter ORDER BY id");
  }

  // A one-line input answered with `text` and OK.
  void Answer(const std::wstring& text) {
    responder.ScriptDialog(kLXLabelDialogId, [=](CDialog& d) {
      auto& input = static_cast<CLXLabel&>(d);
      mfc::UserTypeText(input.edit, text);
      mfc::ClickButton(*input.GetDlgItem(IDOK));
      if (input.IsModalRunning()) input.EndDialog(IDCANCEL);
    });
  }

  void AddTag(CCharacterTagTable& table, const std::wstring& name) {
    Answer(name);
    table.SendMessage(WM_COMMAND, kCmdAddTag);
  }

  // The character dialog's next run: `fill` acts as the user, then OK is pressed; a dialog that
  // stays open is looked at by `open` and cancelled.
  void ScriptCharacter(std::function<void(CNewMC&)> fill, std::function<void(CNewMC&)> open = nullptr) {
    responder.ScriptDialog(kNewMCDialogId, [=](CDialog& d) {
      auto& mc = static_cast<CNewMC&>(d);
      fill(mc);
      mfc::ClickButton(*mc.GetDlgItem(IDOK));
      if (mc.IsModalRunning() && open) open(mc);
      if (mc.IsModalRunning()) mc.EndDialog(IDCANCEL);
    });
  }

  static CEdit& Edit(CDialog& d, int id) { return static_cast<CEdit&>(*d.GetDlgItem(id)); }
  static void Choose(CComboBox& list, const std::wstring& text) {
    mfc::UserSelectComboItem(list, list.FindStringExact(-1, text));
  }
  static std::wstring Chosen(const CComboBox& list) {
    std::wstring text;
    if (list.GetCurSel() >= 0) list.GetLBText(list.GetCurSel(), text);
    return text;
  }
  static std::vector<std::wstring> Shown(CListBox& list) {
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetTextAt(i));
    return out;
  }

  // A click on the face list, `row` rows of 48 pixels down (below the rows: no selection).
  void ClickRow(int row) { mfc::SendMouse(Editor().faceList, WM_LBUTTONDOWN, CPoint(100, row * 48 + 10), MK_LBUTTON); }
  void RightClickRow(int row) {
    CPoint client(100, row * 48 + 10), screen = client;
    Editor().faceList.ClientToScreen(&screen);
    mfc::SetCursorPosForTest(screen);
    mfc::SendMouse(Editor().faceList, WM_RBUTTONDOWN, client, MK_RBUTTON);
    mfc::SetCursorPosForTest(std::nullopt);
  }
  void Command(UINT command) { Editor().SendMessage(WM_COMMAND, command); }

  // A 4 x 4 picture of one colour, as a PNG file.
  void WriteFace(const fs::path& path, uint8_t red) {
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = red;
    std::shared_ptr<d3d11::Texture2D> texture;
    ASSERT_TRUE(main->renderer.CreateTextureFromPixels(&texture, 4, 4, pixels.data()));
    ASSERT_TRUE(main->renderer.SaveTexturePng(texture, path.string()));
  }

  // What the details panel shows, one line per control.
  struct Panel {
    std::wstring id, name, impression, ideal, face;
    std::vector<std::wstring> positions, traits, labels;
    bool creature, sprite, female, male, noGender, labelsEnabled;
  };
  Panel Showing() {
    CMCEditor& e = Editor();
    Panel p;
    p.id = e.detailsGroup.GetWindowText();
    p.name = e.GetDlgItemText(CMCEditor::kName);
    p.impression = e.GetDlgItemText(CMCEditor::kImpression);
    p.ideal = e.GetDlgItemText(CMCEditor::kIdeal);
    p.face = e.pictureBox.pictureName;
    for (int i = 0; i < e.positionList.GetCount(); ++i) {
      std::wstring text;
      e.positionList.GetLBText(i, text);
      p.positions.push_back(text + (i == e.positionList.GetCurSel() ? L"*" : L""));
    }
    for (int i = 0; i < e.traitList.GetCount(); ++i) {
      std::wstring text;
      e.traitList.GetLBText(i, text);
      p.traits.push_back(text + (i == e.traitList.GetCurSel() ? L"*" : L""));
    }
    p.labels = Shown(e.labelList);
    p.creature = e.IsDlgButtonChecked(CMCEditor::kCreature) == BST_CHECKED;
    p.sprite = e.IsDlgButtonChecked(CMCEditor::kSprite) == BST_CHECKED;
    p.female = e.IsDlgButtonChecked(CMCEditor::kFemale) == BST_CHECKED;
    p.male = e.IsDlgButtonChecked(CMCEditor::kMale) == BST_CHECKED;
    p.noGender = e.IsDlgButtonChecked(CMCEditor::kNoGender) == BST_CHECKED;
    p.labelsEnabled = e.labelList.IsWindowEnabled() != FALSE;
    return p;
  }

  std::unique_ptr<CMainEditor> main;
};

TEST_F(CharacterEditorTest, TheWindowIsADisplayOnlyPanelBesideTheFaceList) {
  CMCEditor& e = Editor();
  EXPECT_EQ(e.GetWindowText(), L"角色编辑器");
  for (int id : {CMCEditor::kBrowse, CMCEditor::kFacePlace, CMCEditor::kCreature, CMCEditor::kSprite,
                 CMCEditor::kImpression, CMCEditor::kName, CMCEditor::kPosition, CMCEditor::kTrait,
                 CMCEditor::kFemale, CMCEditor::kMale, CMCEditor::kNoGender, CMCEditor::kIdeal,
                 CMCEditor::kLabelList, CMCEditor::kEventList, CMCEditor::kMapList}) {
    EXPECT_FALSE(e.GetDlgItem(id)->IsWindowEnabled()) << id;
  }
  // The face list and the picture box lie on their placeholders, which are hidden.
  const std::pair<int, CWnd*> placed[] = {{CMCEditor::kListPlace, &e.faceList}, {CMCEditor::kFacePlace, &e.pictureBox}};
  for (const auto& [id, window] : placed) {
    SCOPED_TRACE(id);
    CWnd* place = e.GetDlgItem(id);
    EXPECT_FALSE(place->IsWindowVisible());
    EXPECT_FALSE(place->IsWindowEnabled());
    EXPECT_TRUE(window->IsWindowVisible());
    CRect placeRect, windowRect;
    place->GetWindowRect(&placeRect);
    window->GetWindowRect(&windowRect);
    EXPECT_EQ(windowRect.left, placeRect.left);
    EXPECT_EQ(windowRect.top, placeRect.top);
    EXPECT_EQ(windowRect.Width(), placeRect.Width());
    EXPECT_EQ(windowRect.Height(), placeRect.Height());
  }
  EXPECT_EQ(e.faceList.rowHeight, 48);
  EXPECT_EQ(e.faceList.faceWidth, 48);
  EXPECT_EQ(e.faceList.faceHeight, 48);
  EXPECT_EQ(e.faceList.itemMenuId, 135u);
  EXPECT_EQ(e.faceList.emptyMenuId, 136u);
  CRect client;
  e.faceList.GetClientRect(&client);
  EXPECT_EQ(e.faceList.viewWidth, float(client.Width()));
  EXPECT_EQ(e.faceList.viewHeight, float(client.Height()));
  // The window's menu: the two tag tables.
  ASSERT_NE(e.GetMenu(), nullptr);
  EXPECT_EQ(e.GetMenu()->GetMenuString(kCmdShowPosTable, MF_BYCOMMAND), L"角色定位表(&P)");
  EXPECT_EQ(e.GetMenu()->GetMenuString(kCmdShowCharTable, MF_BYCOMMAND), L"角色性格表(&C)");
  // The empty repository: no rows, nothing on view.
  EXPECT_TRUE(e.faceList.rows.empty());
  EXPECT_TRUE(e.characters.empty());
  EXPECT_EQ(e.faceList.selected, -1);
}

TEST_F(CharacterEditorTest, AddIsRefusedUntilBothTagTablesHoldATag) {
  struct Step {
    const char* name;
    CCharacterTagTable* table;  // where a tag is added first (null: none)
    const wchar_t* refusal;     // nullptr: the character dialog opens
  };
  const Step steps[] = {
      {"an empty repository", nullptr, kNoPositions},
      {"a position tag", &Editor().posTable, kNoTraits},
      {"and a trait tag", &Editor().charTable, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    boxes.Clear();
    if (s.table) AddTag(*s.table, s.table == &Editor().posTable ? L"Hero" : L"Calm");
    if (!s.refusal) ScriptCharacter([](CNewMC&) {}, [](CNewMC&) {});
    Command(kCmdAddCharacter);
    ASSERT_EQ(boxes.Count(), 1u);
    if (s.refusal) {
      EXPECT_EQ(boxes.Boxes()[0].text, s.refusal);
      EXPECT_EQ(boxes.Boxes()[0].caption, L"需要完成一些前置功能的填写");
      EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
    } else {
      // The dialog ran, refused the missing name and was cancelled: nothing stored.
      EXPECT_EQ(boxes.Boxes()[0].text, L"必须填写名字");
    }
    EXPECT_TRUE(Rows().empty());
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterEditorTest, AddedCharactersAreStoredWithTheirFacesCopied) {
  Seed("('Hero'),('Villain')", "('Calm'),('Brave')");
  // The same picture already in the data folder under the chosen file's name: nothing to copy,
  // nothing to ask.
  WriteFace("data/png/taken.png", 10);
  WriteFace(WorkFolder::root / "faces" / "taken.png", 10);
  const std::string takenBytes = ReadFile("data/png/taken.png");
  WriteFace(WorkFolder::root / "faces" / "smile.png", 200);
  struct Case {
    const char* name;
    std::string face;  // under the test folder's "faces/" ("" none chosen)
    bool sprite;
    int genderButton;  // 0: the default
    std::wstring typedName, position, trait, impression, ideal;
    std::vector<std::wstring> labels;
    std::string row;  // without the id
    std::string storedFace;  // the bytes of "./data/png/<face>" afterwards ("" not checked)
  };
  const std::string smileBytes = ReadFile(WorkFolder::root / "faces" / "smile.png");
  const Case cases[] = {
      {"everything chosen", "smile.png", true, kNewMCFemale, L"Ann", L"Villain", L"Brave", L"tall",
       L"peace", {L"b", L"a"}, "|smile.png|1|tall|Ann|Villain|Brave|1|peace", smileBytes},
      {"the same face already there", "taken.png", false, kNewMCMale, L"Bo", L"Hero", L"Calm", L"", L"",
       {L"x", L"X"}, "|taken.png|0||Bo|Hero|Calm|2|", takenBytes},
      {"only name, position and trait", "", false, 0, L"Cy", L"Hero", L"Calm", L"", L"", {},
       "||0||Cy|Hero|Calm|0|", ""},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++id;
    boxes.Clear();
    if (!c.face.empty()) responder.ScriptFileDialog(win32::Utf8ToWide((WorkFolder::root / "faces" / c.face).string()));
    for (const std::wstring& label : c.labels) Answer(label);
    ScriptCharacter([&](CNewMC& d) {
      if (!c.face.empty()) mfc::ClickButton(*d.GetDlgItem(kNewMCBrowse));
      if (c.sprite) mfc::ClickButton(*d.GetDlgItem(kNewMCSprite));
      if (c.genderButton) mfc::ClickButton(*d.GetDlgItem(c.genderButton));
      mfc::UserTypeText(Edit(d, kNewMCName), c.typedName);
      mfc::UserTypeText(Edit(d, kNewMCImpression), c.impression);
      mfc::UserTypeText(Edit(d, kNewMCIdeal), c.ideal);
      Choose(d.positionList, c.position);
      Choose(d.traitList, c.trait);
      for (size_t i = 0; i < c.labels.size(); ++i) d.SendMessage(WM_COMMAND, kCmdAddLabel);
    });
    Command(kCmdAddCharacter);
    EXPECT_EQ(boxes.Count(), 0u);
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), size_t(id));
    EXPECT_EQ(rows.back(), std::to_string(id) + c.row);
    LabelSet labels;
    ParseLabelList(labels, win32::Utf8ToWide(Labels().back()));
    EXPECT_EQ(labels.Names(), c.labels);
    if (!c.storedFace.empty()) {
      EXPECT_EQ(ReadFile(fs::path("data/png") / c.face), c.storedFace);
    }
    // The face list gained the row; the editor shows it when it is selected.
    ASSERT_EQ(Editor().faceList.rows.size(), size_t(id));
    EXPECT_EQ(Editor().faceList.rows.back().first, c.typedName);
    ClickRow(id - 1);
    EXPECT_EQ(Showing().face, win32::Utf8ToWide(c.face));
    EXPECT_EQ(Showing().labels.size(), c.labels.size());
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterEditorTest, TheSelectionIsShownInTheDetailsPanel) {
  Seed("('Hero'),('Villain')", "('Calm'),('Brave')",
       "('a.png',0,'tall','Ann','Hero','Calm',1,'peace','<Set Name=\"b\"/><Set Name=\"a\"/>'),"
       "('',1,'','Bo','Villain','Brave',2,'',''),"
       "('',0,'','Cy','Hero','Brave',0,'','')");
  struct Case {
    const char* name;
    int row;  // clicked; 3 is below the rows
    Panel shown;
  };
  const Case cases[] = {
      {"the first", 0,
       {L"ID：1", L"Ann", L"tall", L"peace", L"a.png", {L"Hero*"}, {L"Calm*"}, {L"a", L"b"},
        true, false, true, false, false, true}},
      {"only the selected character's tags", 1,
       {L"ID：2", L"Bo", L"", L"", L"", {L"Villain*"}, {L"Brave*"}, {}, false, true, false, true, false, true}},
      {"no gender", 2,
       {L"ID：3", L"Cy", L"", L"", L"", {L"Hero*"}, {L"Brave*"}, {}, true, false, false, false, true, true}},
      {"below the rows", 3, {L"ID：", L"", L"", L"", L"", {}, {}, {}, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickRow(c.row);
    const Panel p = Showing();
    EXPECT_EQ(p.id, c.shown.id);
    EXPECT_EQ(p.name, c.shown.name);
    EXPECT_EQ(p.impression, c.shown.impression);
    EXPECT_EQ(p.ideal, c.shown.ideal);
    EXPECT_EQ(p.face, c.shown.face);
    EXPECT_EQ(p.positions, c.shown.positions);
    EXPECT_EQ(p.traits, c.shown.traits);
    EXPECT_EQ(p.labels, c.shown.labels);
    EXPECT_EQ(p.creature, c.shown.creature);
    EXPECT_EQ(p.sprite, c.shown.sprite);
    EXPECT_EQ(p.female, c.shown.female);
    EXPECT_EQ(p.male, c.shown.male);
    EXPECT_EQ(p.noGender, c.shown.noGender);
    EXPECT_EQ(p.labelsEnabled, c.shown.labelsEnabled);
    // The two lists that nothing fills.
    EXPECT_EQ(Editor().eventList.GetCount(), 0);
    EXPECT_EQ(Editor().mapList.GetCount(), 0);
    EXPECT_FALSE(Editor().eventList.IsWindowEnabled());
    EXPECT_FALSE(Editor().mapList.IsWindowEnabled());
  }
}

TEST_F(CharacterEditorTest, EditUpdatesTheSelectedRowById) {
  Seed("('Hero'),('Villain')", "('Calm'),('Brave')",
       "('a.png',0,'','Ann','Hero','Calm',1,'',''),('b.png',1,'old','Bo','Villain','Brave',2,'','')");
  ASSERT_TRUE(Exec(repoPath, "UPDATE lxsys_mycharacter SET id = 7 WHERE name = 'Bo'"));
  Editor().RefreshCharacters();
  ClickRow(1);
  // A new face chosen while editing is copied like one chosen for a new character.
  WriteFace(WorkFolder::root / "faces" / "edited.png", 40);
  responder.ScriptFileDialog(win32::Utf8ToWide((WorkFolder::root / "faces" / "edited.png").string()));
  ScriptCharacter([&](CNewMC& d) {
    EXPECT_EQ(d.GetWindowText(), L"编辑人物");
    mfc::ClickButton(*d.GetDlgItem(kNewMCBrowse));
    EXPECT_EQ(Edit(d, kNewMCName).GetWindowText(), L"Bo");
    EXPECT_EQ(Chosen(d.positionList), L"Villain");
    mfc::UserTypeText(Edit(d, kNewMCName), L"Bob");
    mfc::UserTypeText(Edit(d, kNewMCImpression), L"new");
    Choose(d.traitList, L"Calm");
  });
  Command(kCmdEditCharacter);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|a.png|0||Ann|Hero|Calm|1|", "7|edited.png|1|new|Bob|Villain|Calm|2|"}));
  EXPECT_EQ(ReadFile("data/png/edited.png"), ReadFile(WorkFolder::root / "faces" / "edited.png"));
  // The reload keeps the row selected and the panel shows the new values.
  EXPECT_EQ(Editor().faceList.selected, 1);
  EXPECT_EQ(Showing().name, L"Bob");
  EXPECT_EQ(Showing().traits, std::vector<std::wstring>{L"Calm*"});

  // Cancel stores nothing.
  responder.ScriptDialog(kNewMCDialogId, [](CDialog& d) {
    mfc::UserTypeText(static_cast<CEdit&>(*d.GetDlgItem(kNewMCName)), L"Nobody");
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  Command(kCmdEditCharacter);
  EXPECT_EQ(Rows()[1], "7|edited.png|1|new|Bob|Villain|Calm|2|");
  EXPECT_TRUE(responder.failures.empty());
}

// A stored label list that does not parse is named when the character is edited, and OK with
// nothing changed keeps it as stored.
TEST_F(CharacterEditorTest, ALabelListThatDoesNotParseIsNamedAndKeptByAnUnchangedEdit) {
  Seed("('Hero')", "('Calm')", "('',0,'','Ann','Hero','Calm',1,'','<Set Name=\"a\"/><Set Name=\"b\"')");
  const std::vector<std::string> labels = Labels();
  ClickRow(0);
  // The details panel says the labels could not be read, not that there are none.
  ASSERT_EQ(Editor().labelList.GetCount(), 1);
  EXPECT_TRUE(Editor().labelList.GetTextAt(0).starts_with(L"（标签无法解析：XML第1行："));
  boxes.Clear();
  ScriptCharacter([](CNewMC& d) { EXPECT_EQ(d.labelList.GetCount(), 0); });
  Command(kCmdEditCharacter);
  ASSERT_EQ(boxes.Count(), 1u);
  const std::wstring named = L"文件" + repoPath + L"中角色Ann的标签无法解析\nXML第1行：";
  EXPECT_TRUE(boxes.Boxes()[0].text.starts_with(named)) << win32::WideToUtf8(boxes.Boxes()[0].text);
  EXPECT_TRUE(boxes.Boxes()[0].text.ends_with(kKeptUntilAsked));
  EXPECT_EQ(Labels(), labels);
  EXPECT_TRUE(responder.failures.empty());
}

// With the repository locked by another connection, what could not be read says so: the
// repository's name, the character list, and 添加角色 (not that no tags are stored).
TEST_F(CharacterEditorTest, ReadsThatFailSaySoAndNotThatThereIsNothing) {
  Seed("('Hero')", "('Calm')", "('',0,'','Ann','Hero','Calm',1,'','')");
  CWnd& group = *Editor().GetDlgItem(CMCEditor::kListGroup);
  EXPECT_EQ(group.GetWindowText(), L"角色列表");
  {
    FailingRepositoryWrites locked(RepoWriteFailure::kLocked, repoPath);
    responder.ScriptFileDialog(repoPath);
    main->SendMessage(WM_COMMAND, kCmdOpenRepository);
    EXPECT_TRUE(main->GetWindowText().starts_with(L"(仓库名称无法读取：database is locked)"))
        << win32::WideToUtf8(main->GetWindowText());
    EXPECT_EQ(group.GetWindowText(), L"角色列表（无法读取：database is locked）");
    boxes.Clear();
    Command(kCmdAddCharacter);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n角色定位表没有读出，不能添加角色");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"文件读取失败");
  }
  // The lock gone, the list and the name read again.
  responder.ScriptFileDialog(repoPath);
  main->SendMessage(WM_COMMAND, kCmdOpenRepository);
  EXPECT_EQ(group.GetWindowText(), L"角色列表");
  EXPECT_EQ(Editor().faceList.rows.size(), 1u);
  EXPECT_FALSE(main->GetWindowText().starts_with(L"(仓库名称无法读取"));
  EXPECT_TRUE(responder.failures.empty());
}

// Insert, update and delete that the repository does not store are named in its box (the file
// and the reason), over the character editor, and the list shows what is stored: a full disk and a lock, on each command.
TEST_F(CharacterEditorTest, ACommandTheRepositoryDoesNotStoreIsNamedAndTheListShowsWhatIsStored) {
  Seed("('Hero')", "('Calm')", "('',0,'','Ann','Hero','Calm',1,'','')");
  const std::vector<std::string> stored = Rows();
  struct Case {
    const char* name;
    UINT command;
  };
  const Case cases[] = {{"add", kCmdAddCharacter}, {"edit", kCmdEditCharacter}, {"copy", kCmdCopyCharacter},
                        {"delete", kCmdDeleteCharacter}};
  for (const RepoWriteFailure failure : kRepoWriteFailures) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(FailingRepositoryWrites::Name(failure)) + ": " + c.name);
      boxes.Clear();
      ClickRow(0);
      // The write fails from the moment the command stores: the dialog's OK, or the command itself.
      std::unique_ptr<FailingRepositoryWrites> failing;
      const bool dialog = c.command == kCmdAddCharacter || c.command == kCmdEditCharacter;
      // The dialog stays over the failure with what was typed, for another try.
      std::wstring typedAfterFailure;
      if (dialog) {
        ScriptCharacter(
            [&](CNewMC& d) {
              mfc::UserTypeText(Edit(d, kNewMCName), L"Zed");
              mfc::UserTypeText(Edit(d, kNewMCIdeal), L"the sea");
              Choose(d.positionList, L"Hero");
              Choose(d.traitList, L"Calm");
              failing = std::make_unique<FailingRepositoryWrites>(failure, repoPath);
            },
            [&](CNewMC& d) {
              typedAfterFailure = Edit(d, kNewMCName).GetWindowText() + L"|" + Edit(d, kNewMCIdeal).GetWindowText();
            });
      } else {
        failing = std::make_unique<FailingRepositoryWrites>(failure, repoPath);
      }
      Command(c.command);
      ASSERT_TRUE(failing);
      const std::wstring reason = failing->Reason();
      failing.reset();
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, L"写入数据库文件" + repoPath + L"失败\n" + reason + L"\n修改没有保存");
      EXPECT_EQ(boxes.Boxes()[0].caption, L"文件写入失败");
      // Over the window whose change failed, centred on it.
      EXPECT_EQ(boxes.Boxes()[0].owner, static_cast<void*>(static_cast<CWnd*>(&Editor())));
      EXPECT_EQ(Rows(), stored);
      ASSERT_EQ(Editor().faceList.rows.size(), 1u);
      EXPECT_EQ(Editor().faceList.rows[0].first, L"Ann");
      if (dialog) {
        EXPECT_EQ(typedAfterFailure, L"Zed|the sea");
      }
    }
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterEditorTest, CopyAppendsTheSelectedCharacterWithANewId) {
  Seed("('Hero')", "('Calm')",
       "('a.png',1,'tall','Ann','Hero','Calm',1,'peace','<Set Name=\"a\"/>'),('',0,'','Bo','Hero','Calm',0,'','')");
  ClickRow(0);
  Command(kCmdCopyCharacter);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1|a.png|1|tall|Ann|Hero|Calm|1|peace", "2||0||Bo|Hero|Calm|0|",
                                              "3|a.png|1|tall|Ann|Hero|Calm|1|peace"}));
  EXPECT_EQ(Labels()[2], Labels()[0]);
  ASSERT_EQ(Editor().faceList.rows.size(), 3u);
  EXPECT_EQ(Editor().faceList.rows[2], Editor().faceList.rows[0]);
  EXPECT_EQ(Editor().faceList.selected, 0);
  // Without a selection the row commands do nothing.
  ClickRow(5);
  for (UINT command : {kCmdCopyCharacter, kCmdDeleteCharacter, kCmdEditCharacter}) Command(command);
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterEditorTest, DeletingARowSelectsTheRowThatTakesItsPlace) {
  struct Case {
    const char* name;
    int rows;
    int deleted;
    int selected;        // afterwards
    std::wstring shown;  // the name in the panel afterwards
  };
  const Case cases[] = {
      {"the first of three", 3, 0, 0, L"C1"},
      {"the middle of three", 3, 1, 1, L"C2"},
      {"the last of three", 3, 2, -1, L""},
      // The empty list changes nothing in the panel: the deleted character stays on view.
      {"the only one", 1, 0, -1, L"C0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Exec(repoPath, "DELETE FROM lxsys_mycharacter"));
    std::string values;
    for (int i = 0; i < c.rows; ++i) {
      values += std::string(i ? "," : "") + "('',0,'','C" + std::to_string(i) + "','Hero','Calm',0,'','')";
    }
    Seed("", "", values);
    ClickRow(c.deleted);
    const std::vector<std::string> before = Rows();
    Command(kCmdDeleteCharacter);
    std::vector<std::string> after = before;
    after.erase(after.begin() + c.deleted);
    EXPECT_EQ(Rows(), after);
    EXPECT_EQ(Editor().faceList.selected, c.selected);
    EXPECT_EQ(Showing().name, c.shown);
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CharacterEditorTest, RowsDeletedAtTheEndOfAScrolledListLeaveTheRestOnView) {
  std::string values;
  for (int i = 0; i < 10; ++i) {
    values += std::string(i ? "," : "") + "('',0,'','C" + std::to_string(i) + "','Hero','Calm',0,'','')";
  }
  Seed("", "", values);
  CMyDXList& list = Editor().faceList;
  const float view = list.viewHeight;
  ASSERT_GT(view, 48.0f * 3);
  ASSERT_LT(view, 48.0f * 10);
  for (int i = 0; i < 10; ++i) list.Scroll(SB_LINEDOWN, 0);
  ASSERT_EQ(list.offset, float(int(480 - view)));
  // Each step selects the last row and deletes it: the offset follows the end of the rows up to 0.
  for (int rows = 10; rows > 1; --rows) {
    SCOPED_TRACE(rows);
    list.selected = rows - 1;
    Command(kCmdDeleteCharacter);
    ASSERT_EQ(list.rows.size(), size_t(rows - 1));
    const float expected = std::max(float(int((rows - 1) * 48 - view)), 0.0f);
    EXPECT_EQ(list.offset, expected);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), int(expected));
  }
  // The one row left is where a click at the top finds it.
  ClickRow(0);
  EXPECT_EQ(list.selected, 0);
}

TEST_F(CharacterEditorTest, ANameWithQuotesIsStoredAndShownUnchanged) {
  Seed("('Hero')", "('Calm')");
  const std::wstring name = L"Say \"hi\" 'o'; --";
  ScriptCharacter([&](CNewMC& d) {
    mfc::UserTypeText(Edit(d, kNewMCName), name);
    Choose(d.positionList, L"Hero");
    Choose(d.traitList, L"Calm");
  });
  Command(kCmdAddCharacter);
  EXPECT_EQ(Query(repoPath, "SELECT name FROM lxsys_mycharacter"), std::vector<std::string>{win32::WideToUtf8(name)});
  ASSERT_EQ(Editor().faceList.rows.size(), 1u);
  EXPECT_EQ(Editor().faceList.rows[0].first, name);
  ClickRow(0);
  EXPECT_EQ(Showing().name, name);
}

TEST_F(CharacterEditorTest, ARenamedOrDeletedTagStaysOnItsCharacterUntilANewChoice) {
  Seed("('Hero'),('Villain')", "('Calm'),('Brave')", "('',0,'','Ann','Hero','Calm',0,'','')");
  // Rename the position, delete the trait, in their tables.
  CMCPosTable& positions = Editor().posTable;
  positions.tagList.SetCurSel(positions.tagList.FindStringExact(-1, L"Hero"));
  Answer(L"Lead");
  positions.SendMessage(WM_COMMAND, kCmdRenameTag);
  CMCCharTable& traits = Editor().charTable;
  traits.tagList.SetCurSel(traits.tagList.FindStringExact(-1, L"Calm"));
  traits.SendMessage(WM_COMMAND, kCmdDeleteTag);
  EXPECT_EQ(Rows(), std::vector<std::string>{"1||0||Ann|Hero|Calm|0|"});
  ClickRow(0);
  EXPECT_EQ(Showing().positions, std::vector<std::wstring>{L"Hero*"});
  EXPECT_EQ(Showing().traits, std::vector<std::wstring>{L"Calm*"});
  Editor().RefreshCharacters();
  EXPECT_EQ(Showing().positions, std::vector<std::wstring>{L"Hero*"});

  // The dialog has no choice for either and asks for one, position first.
  std::vector<std::wstring> refusals;
  ScriptCharacter(
      [&](CNewMC& d) {
        EXPECT_EQ(d.positionList.GetCurSel(), -1);
        EXPECT_EQ(d.traitList.GetCurSel(), -1);
      },
      [&](CNewMC& d) {
        Choose(d.positionList, L"Lead");
        mfc::ClickButton(*d.GetDlgItem(IDOK));
        ASSERT_TRUE(d.IsModalRunning());
        Choose(d.traitList, L"Brave");
        mfc::ClickButton(*d.GetDlgItem(IDOK));
      });
  boxes.Clear();
  Command(kCmdEditCharacter);
  ASSERT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, L"必须选择一个角色定位");
  EXPECT_EQ(boxes.Boxes()[1].text, L"必须选择一个角色性格");
  EXPECT_EQ(Rows(), std::vector<std::string>{"1||0||Ann|Lead|Brave|0|"});
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterEditorTest, TheFaceListsMenusReachTheEditor) {
  Seed("('Hero')", "('Calm')", "('',0,'','Ann','Hero','Calm',0,'','')");
  // Over a row: edit, a separator, add, copy, delete; copy chosen.
  responder.ScriptPopupMenu(kCmdCopyCharacter);
  RightClickRow(0);
  ASSERT_EQ(responder.popups.size(), 1u);
  std::vector<UINT> ids;
  for (const mfc::PopupItem& item : responder.popups[0].items) ids.push_back(item.separator ? 0 : item.id);
  EXPECT_EQ(ids, (std::vector<UINT>{kCmdEditCharacter, 0, kCmdAddCharacter, kCmdCopyCharacter, kCmdDeleteCharacter}));
  EXPECT_EQ(Rows().size(), 2u);
  // Over empty space: add only; dismissed.
  responder.ScriptPopupMenu(0);
  RightClickRow(4);
  ASSERT_EQ(responder.popups.size(), 2u);
  ASSERT_EQ(responder.popups[1].items.size(), 1u);
  EXPECT_EQ(responder.popups[1].items[0].id, kCmdAddCharacter);
  EXPECT_EQ(responder.popups[1].items[0].caption, L"添加角色(&A)");
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterEditorTest, TheWindowMenuShowsAndHidesTheTagTablesWithCheckMarks) {
  CMCEditor& e = Editor();
  auto checked = [&](UINT command) { return (e.GetMenu()->GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) != 0; };
  struct Step {
    const char* name;
    UINT command;  // 0: hide the editor through the main window
    bool positions, traits;
  };
  const Step steps[] = {
      {"show the positions", kCmdShowPosTable, true, false},
      {"show the traits", kCmdShowCharTable, true, true},
      {"hide the positions", kCmdShowPosTable, false, true},
      {"show the positions again", kCmdShowPosTable, true, true},
      {"hiding the editor hides both", 0, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.command) {
      Command(s.command);
    } else {
      main->SendMessage(WM_COMMAND, kCmdCharacterEditor);
      EXPECT_FALSE(e.IsWindowVisible());
    }
    EXPECT_EQ(e.posTable.IsWindowVisible() != FALSE, s.positions);
    EXPECT_EQ(e.charTable.IsWindowVisible() != FALSE, s.traits);
    EXPECT_EQ(checked(kCmdShowPosTable), s.positions);
    EXPECT_EQ(checked(kCmdShowCharTable), s.traits);
  }
}

// A face chosen in the character dialog is copied into "./data/png/" when the character is
// stored, through the dialog's Browse and OK: a different picture of that name there is replaced
// only after the question naming it (No: nothing stored, the dialog stays); a copy that fails is
// named and the dialog stays; a copy whose character is not stored is taken back, and a take-back
// that fails (the disk full by then, or a folder come in the file's place) is named with where the
// user's file now is.
TEST_F(CharacterEditorTest, AChosenFaceIsCopiedAskedOrTakenBackWithItsCharacter) {
  Seed("('Hero')", "('Calm')");
  const fs::path faces = WorkFolder::root / "faces";
  // Pictures of one colour each, by name: the chosen files and what the data folder may hold.
  std::map<std::string, std::string> picture;
  for (const auto& [name, red] : {std::pair<std::string, uint8_t>{"new", 50}, {"same", 60}, {"other", 70},
                                  {"user", 80}, {"big", 90}}) {
    WriteFace(faces / (name + ".png"), red);
    picture[name] = ReadFile(faces / (name + ".png"));
  }
  // kLockedNoPutBack and kLockedNoRename: locked, and while its box is up the disk is full, or a
  // folder takes the file's name.
  enum Failure { kNoFailure, kFullDisk, kLocked, kLockedNoPutBack, kLockedNoRename };
  struct Case {
    const char* name;
    const char* face;                   // under the test folder's "faces/"
    std::string there;                  // the picture at "./data/png/<face>" before ("" none)
    std::vector<win32::MsgAnswer> answers;
    Failure failure;
    bool stored;
    std::string after;                  // the picture there afterwards ("" none)
    std::vector<std::wstring> boxes;    // the boxes' texts
  };
  // An entry that cannot be read: a link to a file that is not there.
  const std::string kLinkToNothing = "a link to nothing";
  // A folder at the face's name, and the link to nothing beside it under its second name.
  const std::string kLinkKeptAside = "a link kept aside";
  const std::wstring png = L"./data/png/";
  const std::wstring path = win32::Utf8ToWide(faces.string()) + L"/";
  const std::wstring lockBox = RepositoryWriteBox(repoPath, L"database is locked");
  const Case cases[] = {
      {"a new face", "new.png", "", {}, kNoFailure, true, "new", {}},
      {"the same picture there", "same.png", "same", {}, kNoFailure, true, "same", {}},
      {"another picture there, kept", "other.png", "user", {win32::MsgAnswer::No}, kNoFailure, false, "user",
       {png + L"other.png\n已存在，是否替换？"}},
      {"another picture there, replaced", "other.png", "user", {win32::MsgAnswer::Yes}, kNoFailure, true, "other",
       {png + L"other.png\n已存在，是否替换？"}},
      {"a face that cannot be copied", "big.png", "", {}, kFullDisk, false, "",
       {L"复制" + path + L"big.png到" + png + L"big.png失败\nwrite failed: File too large"}},
      {"a vanished face (the picture box names it first)", "gone.png", "", {}, kNoFailure, false, "",
       {L"无法读取文件" + path + L"gone.png", L"复制" + path + L"gone.png到" + png + L"gone.png失败\nNo such file or directory"}},
      {"a new face whose character is not stored", "new.png", "", {}, kLocked, false, "", {lockBox}},
      {"a replaced face whose character is not stored", "other.png", "user", {win32::MsgAnswer::Yes}, kLocked,
       false, "user", {png + L"other.png\n已存在，是否替换？", lockBox}},
      {"a replaced link to nothing whose character is not stored", "other.png", kLinkToNothing,
       {win32::MsgAnswer::Yes}, kLocked, false, kLinkToNothing, {png + L"other.png\n已存在，是否替换？", lockBox}},
      {"a link to nothing kept", "other.png", kLinkToNothing, {win32::MsgAnswer::No}, kNoFailure, false,
       kLinkToNothing, {png + L"other.png\n已存在，是否替换？"}},
      {"a replaced face not stored nor put back", "other.png", "user", {win32::MsgAnswer::Yes}, kLockedNoPutBack,
       false, "other",
       {png + L"other.png\n已存在，是否替换？", lockBox,
        png + L"other.png原有的内容未能放回，现在是" + path + L"other.png的副本\nwrite failed: File too large"}},
      {"a replaced link to nothing not stored nor put back", "other.png", kLinkToNothing, {win32::MsgAnswer::Yes},
       kLockedNoRename, false, kLinkKeptAside,
       {png + L"other.png\n已存在，是否替换？", lockBox,
        png + L"other.png原有的文件未能放回，现在在" + png + L"other.png.kept0\nIs a directory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    fs::remove_all("data/png", ignored);
    if (c.there == kLinkToNothing) {
      fs::create_directories("data/png");
      fs::create_symlink("nowhere.png", fs::path("data/png") / c.face);
    } else if (!c.there.empty()) {
      WriteBytes(fs::path("data/png") / c.face, picture[c.there]);
    }
    const std::vector<std::string> before = Rows();
    // While a question is up the folder holds what it held before: a program ended then leaves
    // nothing new beside the user's file.
    const auto entries = [] {
      std::vector<std::string> names;
      std::error_code none;
      for (const auto& entry : fs::directory_iterator("data/png", none)) names.push_back(entry.path().filename().string());
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::vector<std::string> entriesBefore = entries();
    std::unique_ptr<FailingRepositoryWrites> diskFull;
    boxes.WhileShown([&](const win32::MessageBoxRequest& box) {
      if (box.buttons == win32::MsgButtons::YesNo) {
        EXPECT_EQ(entries(), entriesBefore) << "while asked";
      }
      if (box.text == lockBox && c.failure == kLockedNoPutBack)
        diskFull = std::make_unique<FailingRepositoryWrites>(RepoWriteFailure::kFullDisk, repoPath);
      if (box.text == lockBox && c.failure == kLockedNoRename) {
        const fs::path face = fs::path("data/png") / c.face;
        ASSERT_TRUE(fs::remove(face));
        WriteBytes(face / "x", "x");
      }
    });
    boxes.Clear();
    for (win32::MsgAnswer answer : c.answers) boxes.QueueAnswer(answer);
    responder.ScriptFileDialog(path + win32::Utf8ToWide(c.face));
    std::unique_ptr<FailingRepositoryWrites> failing;
    bool stayedOpen = false;
    ScriptCharacter(
        [&](CNewMC& d) {
          mfc::ClickButton(*d.GetDlgItem(kNewMCBrowse));
          mfc::UserTypeText(Edit(d, kNewMCName), L"Face");
          Choose(d.positionList, L"Hero");
          Choose(d.traitList, L"Calm");
          if (c.failure != kNoFailure)
            failing = std::make_unique<FailingRepositoryWrites>(
                c.failure == kFullDisk ? RepoWriteFailure::kFullDisk : RepoWriteFailure::kLocked, repoPath);
        },
        [&](CNewMC& d) {
          diskFull.reset();
          failing.reset();
          stayedOpen = Edit(d, kNewMCName).GetWindowText() == L"Face";
        });
    Command(kCmdAddCharacter);
    boxes.WhileShown(nullptr);
    failing.reset();
    std::vector<std::wstring> texts;
    for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(stayedOpen, !c.stored);
    const std::vector<std::string> rows = Rows();
    if (c.stored) {
      ASSERT_EQ(rows.size(), before.size() + 1);
      EXPECT_NE(rows.back().find(std::string("|") + c.face + "|0||Face|"), std::string::npos) << rows.back();
    } else {
      EXPECT_EQ(rows, before);
    }
    if (c.after == kLinkKeptAside) {
      EXPECT_TRUE(fs::is_directory(fs::path("data/png") / c.face));
      EXPECT_EQ(fs::read_symlink(fs::path("data/png") / (c.face + std::string(".kept0")), ignored), "nowhere.png");
    } else if (c.after == kLinkToNothing) {
      EXPECT_TRUE(fs::is_symlink(fs::path("data/png") / c.face));
      EXPECT_EQ(fs::read_symlink(fs::path("data/png") / c.face, ignored), "nowhere.png");
    } else if (c.after.empty()) {
      EXPECT_FALSE(fs::exists(fs::path("data/png") / c.face));
    } else {
      EXPECT_EQ(ReadFile(fs::path("data/png") / c.face), picture[c.after]);
    }
  }
  EXPECT_TRUE(responder.failures.empty());
}

}  // namespace
}  // namespace shell_test
