// The character dialog on a repository holding a few tags, every run scripted: the ordered checks
// of OK, what the record takes, edit mode's tag choice and the label set.
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/character_dialog.h"
#include "editor/shell/world_editor.h"
#include "platform/mfc/user_input.h"
#include "tests/editor/main_window_fixture.h"

namespace shell_test {
namespace {

// Runs the character dialog modally against a repository with two position tags and two trait
// tags. DoModal blocks, so the user's part is queued beforehand as a script that the responder
// plays on the open dialog. Label input, file choices and popup menus are queued in the same way,
// before the action that opens them. Afterwards a test looks at the result of DoModal, the
// dialog's record and the message boxes collected in the meantime. The last test needs no dialog:
// it checks the test for existing tags against databases of its own.
class CharacterDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    main = Start();
    // A fatal failure here ends SetUp, and the test body is then not run.
    ASSERT_TRUE(CreateRepository(repoPath));
    // Tests rely on exactly these rows: they count two entries in each list and treat other names,
    // such as Shy, as deleted tags.
    ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_mcpos VALUES ('Hero'),('Villain')"));
    ASSERT_TRUE(Exec(repoPath, "INSERT INTO lxsys_mcchar VALUES ('Calm'),('Brave')"));
    main->OpenRepository(repoPath);
  }

  // The cast is unchecked and the pointer is dereferenced at once, so the id must be that of an
  // edit control in the open dialog.
  static CEdit& Edit(CNewMC& d, int id) { return static_cast<CEdit&>(*d.GetDlgItem(UINT(id))); }
  // Searches the whole list for the full text and then selects it as a user would. The text must
  // be in the list, otherwise the index handed on is -1.
  static void Choose(CComboBox& list, const std::wstring& text) {
    mfc::UserSelectComboItem(list, list.FindStringExact(-1, text));
  }
  // Returns bool, so results can be added up to count the checked buttons of a group.
  static bool Checked(CNewMC& d, int id) { return d.IsDlgButtonChecked(id) == BST_CHECKED; }
  static std::vector<std::wstring> Shown(CListBox& list) {
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetTextAt(i));
    return out;
  }

  // Runs the dialog: `fill` acts as the user, then OK is pressed. Returns the result of DoModal;
  // a dialog that stays open is cancelled after `open` has looked at it.
  intptr_t Run(CNewMC& dialog, std::function<void(CNewMC&)> fill,
               std::function<void(CNewMC&)> open = nullptr) {
    // The script is only stored here; it runs inside the DoModal call below.
    responder.ScriptDialog(kNewMCDialogId, [=](CDialog& d) {
      auto& mc = static_cast<CNewMC&>(d);
      fill(mc);
      mfc::ClickButton(*mc.GetDlgItem(IDOK));
      // A dialog still running after OK has refused the input. It has to be ended here, or DoModal
      // would wait on. In that case the caller sees IDCANCEL, which is how tests recognise a
      // refusal.
      if (mc.IsModalRunning()) {
        if (open) open(mc);
        mc.EndDialog(IDCANCEL);
      }
    });
    // The constructor's argument does not stand in for this field in these tests; it is set before
    // every DoModal.
    dialog.mainWindow = main.get();
    return dialog.DoModal();
  }

  // A one-line input answered with `text` and OK.
  void Answer(const std::wstring& text, const std::wstring& preset, const std::wstring& caption) {
    // Captures by value because this function returns before the input dialog opens, when the
    // caller's temporary strings are already gone.
    responder.ScriptDialog(kLXLabelDialogId, [=](CDialog& d) {
      auto& input = static_cast<CLXLabel&>(d);
      // Caption and preset tell the two uses apart: adding starts from an empty field, renaming
      // from the old name.
      EXPECT_EQ(input.GetWindowText(), caption);
      EXPECT_EQ(input.edit.GetWindowText(), preset);
      EXPECT_EQ(input.prompt->GetWindowText(), L"设定名：");
      mfc::UserTypeText(input.edit, text);
      mfc::ClickButton(*input.GetDlgItem(IDOK));
      // After a refused name the input is cancelled, so that control returns to the character
      // dialog beneath it.
      if (input.IsModalRunning()) input.EndDialog(IDCANCEL);
    });
  }

  std::unique_ptr<CMainEditor> main;
};

// Cases that lack two choices show which message wins: without position and trait, for example,
// only the position is named. One box per attempt is expected, however much is missing.
TEST_F(CharacterDialogTest, OkRefusesTheFirstMissingChoiceInOrder) {
  struct Case {
    const char* name;
    bool clearLifeType, clearGender;
    std::wstring typedName, position, trait;
    const wchar_t* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {"nothing chosen at all", true, true, L"", L"", L"", L"必须选择一个生命类型"},
      {"no life type comes before no name", true, false, L"", L"Hero", L"Calm", L"必须选择一个生命类型"},
      {"the defaults still need a name", false, false, L"", L"", L"", L"必须填写名字"},
      {"no name comes before no position", false, false, L"", L"Hero", L"Calm", L"必须填写名字"},
      {"no position", false, false, L"Ann", L"", L"Calm", L"必须选择一个角色定位"},
      {"no position comes before no trait", false, false, L"Ann", L"", L"", L"必须选择一个角色定位"},
      {"no trait", false, false, L"Ann", L"Hero", L"", L"必须选择一个角色性格"},
      {"no gender", false, true, L"Ann", L"Hero", L"Calm", L"必须选择一个性别"},
      {"name, position and trait suffice", false, false, L"Ann", L"Hero", L"Calm", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes pile up over the whole test, so each case starts from none to make the count of one
    // meaningful.
    boxes.Clear();
    CNewMC dialog(main.get());
    const intptr_t result = Run(dialog, [&](CNewMC& d) {
      // A new dialog opens with a life type and a gender already chosen, and clicking radio
      // buttons cannot empty a group. The missing choice is therefore made by unchecking the
      // buttons in code.
      if (c.clearLifeType) {
        d.CheckDlgButton(kNewMCCreature, BST_UNCHECKED);
        d.CheckDlgButton(kNewMCSprite, BST_UNCHECKED);
      }
      // Unchecking this one button is enough, as it is the gender a new dialog starts with.
      if (c.clearGender) d.CheckDlgButton(kNewMCNoGender, BST_UNCHECKED);
      if (!c.typedName.empty()) mfc::UserTypeText(Edit(d, kNewMCName), c.typedName);
      if (!c.position.empty()) Choose(d.positionList, c.position);
      if (!c.trait.empty()) Choose(d.traitList, c.trait);
    });
    if (c.refusal) {
      // This IDCANCEL comes from Run ending the refused dialog, not from the OK button.
      EXPECT_EQ(result, IDCANCEL);
      // Fatal, because the next lines read the first box.
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, c.refusal);
      EXPECT_EQ(boxes.Boxes()[0].caption, L"填写信息未完成");
      EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(boxes.Count(), 0u);
    }
  }
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterDialogTest, ANewCharacterWithOnlyTheRequiredChoicesIsAGenderlessCreature) {
  CNewMC dialog(main.get());
  ASSERT_EQ(Run(dialog,
                [&](CNewMC& d) {
                  EXPECT_EQ(d.GetWindowText(), L"新建人物");
                  EXPECT_EQ(d.positionList.GetCount(), 2);
                  EXPECT_EQ(d.traitList.GetCount(), 2);
                  // The quotes must arrive in the record as typed, with no escaping at this stage.
                  mfc::UserTypeText(Edit(d, kNewMCName), L"Say \"hi\"");
                  Choose(d.positionList, L"Villain");
                  Choose(d.traitList, L"Brave");
                }),
            IDOK);
  const CharacterRecord& r = dialog.record;
  // Nobody clicked a radio button, so both zeros come from the buttons checked at the start:
  // creature and no gender.
  EXPECT_EQ(r.lifetype, 0);
  EXPECT_EQ(r.gender, 0);
  EXPECT_EQ(r.name, L"Say \"hi\"");
  EXPECT_EQ(r.mcpos, L"Villain");
  EXPECT_EQ(r.mcchar, L"Brave");
  EXPECT_EQ(r.facepng, L"");
  EXPECT_EQ(r.image, L"");
  EXPECT_EQ(r.ideal, L"");
  // An empty label set is stored as an empty string.
  EXPECT_EQ(r.label, L"");
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CharacterDialogTest, EveryChoiceReachesTheRecord) {
  struct Case {
    const char* name;
    int lifeButton, genderButton;
    // The stored codes are 0 for creature and 1 for sprite, and 0 for no gender, 1 for female and
    // 2 for male.
    int lifetype, gender;
  };
  const Case cases[] = {
      {"sprite, female", kNewMCSprite, kNewMCFemale, 1, 1},
      {"creature, male", kNewMCCreature, kNewMCMale, 0, 2},
      {"sprite, no gender", kNewMCSprite, kNewMCNoGender, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNewMC dialog(main.get());
    ASSERT_EQ(Run(dialog,
                  [&](CNewMC& d) {
                    mfc::ClickButton(*d.GetDlgItem(UINT(c.lifeButton)));
                    mfc::ClickButton(*d.GetDlgItem(UINT(c.genderButton)));
                    // The two groups of radio buttons do not clear each other.
                    EXPECT_TRUE(Checked(d, c.lifeButton));
                    // Exactly one button per group stays checked, so a click must have cleared the
                    // one checked before it.
                    EXPECT_EQ(Checked(d, kNewMCCreature) + Checked(d, kNewMCSprite), 1);
                    EXPECT_EQ(Checked(d, kNewMCFemale) + Checked(d, kNewMCMale) + Checked(d, kNewMCNoGender), 1);
                    mfc::UserTypeText(Edit(d, kNewMCName), L"Bo");
                    mfc::UserTypeText(Edit(d, kNewMCImpression), L"tall");
                    mfc::UserTypeText(Edit(d, kNewMCIdeal), L"peace");
                    Choose(d.positionList, L"Hero");
                    Choose(d.traitList, L"Calm");
                  }),
              IDOK);
    EXPECT_EQ(dialog.record.lifetype, c.lifetype);
    EXPECT_EQ(dialog.record.gender, c.gender);
    EXPECT_EQ(dialog.record.image, L"tall");
    EXPECT_EQ(dialog.record.ideal, L"peace");
  }
}

TEST_F(CharacterDialogTest, BrowseTakesTheChosenFilesFullPath) {
  const std::wstring face = TempPath("face.png");
  CNewMC dialog(main.get());
  // File dialogs take their answers in the order queued: the first browse gets the path, the
  // second the cancel.
  responder.ScriptFileDialog(face);
  responder.ScriptFileDialog(std::nullopt);  // a second browse, cancelled, keeps the first
  ASSERT_EQ(Run(dialog,
                [&](CNewMC& d) {
                  mfc::ClickButton(*d.GetDlgItem(UINT(kNewMCBrowse)));
                  mfc::ClickButton(*d.GetDlgItem(UINT(kNewMCBrowse)));
                  // Checked after both clicks, so this also shows that the cancelled browse did
                  // not clear the name. OK later stores the same path in the record.
                  EXPECT_EQ(d.pictureBox.pictureName, face);
                  mfc::UserTypeText(Edit(d, kNewMCName), L"Ann");
                  Choose(d.positionList, L"Hero");
                  Choose(d.traitList, L"Calm");
                }),
            IDOK);
  EXPECT_EQ(dialog.record.facepng, face);
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterDialogTest, EditModeShowsTheRecordAndChoosesTagsWithoutRegardToCase) {
  struct Case {
    const char* name;
    std::wstring mcpos, mcchar;
    // What the lists should have selected, spelled as in the tables. The two fields above are what
    // the record holds before the dialog opens.
    std::wstring shownPos, shownChar;  // "" nothing chosen
    const wchar_t* refusal;
  };
  const Case cases[] = {
      {"same case", L"Villain", L"Brave", L"Villain", L"Brave", nullptr},
      {"other case", L"VILLAIN", L"brave", L"Villain", L"Brave", nullptr},
      {"a prefix is no match", L"Vill", L"Calm", L"", L"Calm", L"必须选择一个角色定位"},
      {"a deleted trait", L"Hero", L"Shy", L"Hero", L"", L"必须选择一个角色性格"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    CNewMC dialog(main.get());
    // Mode and record are filled in before Run, because the controls already show the record when
    // the script starts.
    dialog.editMode = true;
    dialog.record.id = 7;
    dialog.record.lifetype = 1;
    dialog.record.image = L"quiet";
    dialog.record.name = L"Cy";
    dialog.record.mcpos = c.mcpos;
    dialog.record.mcchar = c.mcchar;
    dialog.record.gender = 2;
    dialog.record.ideal = L"home";
    // These two labels differ only in case and must both survive reading, hence the count of two
    // in the list.
    dialog.record.label = L"<Set Name=\"a\"/>\n<Set Name=\"A\"/>\n";
    const intptr_t result = Run(
        dialog,
        [&](CNewMC& d) {
          EXPECT_EQ(d.GetWindowText(), L"编辑人物");
          EXPECT_TRUE(Checked(d, kNewMCSprite));
          EXPECT_FALSE(Checked(d, kNewMCCreature));
          EXPECT_TRUE(Checked(d, kNewMCMale));
          EXPECT_FALSE(Checked(d, kNewMCNoGender));
          EXPECT_EQ(Edit(d, kNewMCImpression).GetWindowText(), L"quiet");
          EXPECT_EQ(Edit(d, kNewMCName).GetWindowText(), L"Cy");
          EXPECT_EQ(Edit(d, kNewMCIdeal).GetWindowText(), L"home");
          // With no selection GetCurSel is negative and the text is not fetched. The string stays
          // empty and matches the empty expectation of that case.
          std::wstring pos, chr;
          if (d.positionList.GetCurSel() >= 0) d.positionList.GetLBText(d.positionList.GetCurSel(), pos);
          if (d.traitList.GetCurSel() >= 0) d.traitList.GetLBText(d.traitList.GetCurSel(), chr);
          EXPECT_EQ(pos, c.shownPos);
          EXPECT_EQ(chr, c.shownChar);
          EXPECT_EQ(Shown(d.labelList).size(), 2u);
        });
    if (c.refusal) {
      EXPECT_EQ(result, IDCANCEL);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, c.refusal);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(dialog.record.id, 7);
      // A record holding VILLAIN comes back as Villain: pressing OK replaces the stored spelling
      // with that of the table.
      EXPECT_EQ(dialog.record.mcpos, c.shownPos);  // the list's own text
      EXPECT_EQ(dialog.record.mcchar, c.shownChar);
      EXPECT_EQ(dialog.record.lifetype, 1);
      EXPECT_EQ(dialog.record.gender, 2);
    }
  }
}

// Tag lists that cannot be read when the dialog opens (another connection holds the file locked)
// are named, each by its table, not offered as tables without tags.
TEST_F(CharacterDialogTest, TagListsThatCannotBeReadAreNamed) {
  boxes.Clear();
  CNewMC dialog(main.get());
  {
    // The lock lasts until the end of this block and so covers the whole run, including the moment
    // the lists are read.
    FailingRepositoryWrites locked(RepoWriteFailure::kLocked, repoPath);
    // The empty script leaves the name blank, so OK is refused and Run cancels.
    EXPECT_EQ(Run(dialog, [](CNewMC&) {}), IDCANCEL);
  }
  const auto shown = boxes.Boxes();
  // At least two, not exactly two: the refusal of the blank name adds a box after the two about
  // the lists.
  ASSERT_GE(shown.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // The position table is reported first and the trait table second, each with the path, the
    // database's own reason and the table's name.
    EXPECT_EQ(shown[i].text, L"读取数据库文件" + repoPath + L"失败\ndatabase is locked\n" +
                                 (i == 0 ? L"角色定位表" : L"角色性格表") + L"没有读出，列表中没有显示标签");
    EXPECT_EQ(shown[i].caption, L"文件读取失败");
  }
}

// A life type or gender the buttons do not show (written by another tool, or a later version)
// stays as stored unless the user clicks in that group, even on the button already shown.
TEST_F(CharacterDialogTest, StoredValuesTheButtonsDoNotShowStayUnlessTheUserChooses) {
  struct Case {
    const char* name;
    // 7 and 5 match no button. The dialog then shows creature and no gender, but showing them must
    // not change the record.
    int lifetype, gender;          // stored
    int lifeButton, genderButton;  // clicked (0 none)
    int storedLifetype, storedGender;
  };
  // The groups are judged separately: clicking sprite turns 7 into 1 and leaves the gender at 5.
  // Clicking the creature button already shown turns 7 into 0, so the click counts even when no
  // button changes.
  const Case cases[] = {
      {"nothing chosen", 7, 5, 0, 0, 7, 5},
      {"negative values, nothing chosen", -1, -3, 0, 0, -1, -3},
      {"sprite chosen", 7, 5, kNewMCSprite, 0, 1, 5},
      {"the shown creature chosen", 7, 5, kNewMCCreature, 0, 0, 5},
      {"female chosen", 7, 5, 0, kNewMCFemale, 7, 1},
      {"the shown no gender chosen", 7, 5, 0, kNewMCNoGender, 7, 0},
      {"known values, nothing chosen", 1, 2, 0, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CNewMC dialog(main.get());
    dialog.editMode = true;
    dialog.record.id = 7;
    dialog.record.lifetype = c.lifetype;
    dialog.record.name = L"Cy";
    dialog.record.mcpos = L"Hero";
    dialog.record.mcchar = L"Calm";
    dialog.record.gender = c.gender;
    const intptr_t result = Run(dialog, [&](CNewMC& d) {
      if (c.lifeButton) mfc::ClickButton(*d.GetDlgItem(UINT(c.lifeButton)));
      if (c.genderButton) mfc::ClickButton(*d.GetDlgItem(UINT(c.genderButton)));
    });
    // Name, position and trait are valid in each case, so OK is accepted and the record is
    // written.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.record.lifetype, c.storedLifetype);
    EXPECT_EQ(dialog.record.gender, c.storedGender);
  }
}

TEST_F(CharacterDialogTest, KeysTypedAtOnceLandInTheFirstFieldOfEachFreshDialog) {
  CNewMC dialog(main.get());
  // The result is ignored: no position is chosen, so OK is refused and Run cancels the dialog.
  Run(dialog, [&](CNewMC& d) {
    // No control is clicked first, so the text reaches the name field only if the dialog gave it
    // the focus on opening. A failed ASSERT leaves just this lambda, not the test.
    ASSERT_TRUE(mfc::input::TypeTextAtFocus(d, L"Ann"));
    EXPECT_EQ(Edit(d, kNewMCName).GetWindowText(), L"Ann");
    // The label dialog opened from it takes the keys in its one field as well.
    responder.ScriptDialog(kLXLabelDialogId, [](CDialog& label) {
      ASSERT_TRUE(mfc::input::TypeTextAtFocus(label, L"tall"));
      mfc::input::TypeKeyAtFocus(label, VK_RETURN);
      // Enter must have acted as OK and closed the input dialog by the time the key call returns.
      EXPECT_FALSE(static_cast<CLXLabel&>(label).IsModalRunning());
    });
    // SendMessage returns only after the nested dialog has closed, so the new label can be checked
    // on the next line.
    d.SendMessage(WM_COMMAND, kCmdAddLabel);
    EXPECT_EQ(d.labels.Names(), std::vector<std::wstring>{L"tall"});
  });
}

// All steps run in one open dialog and each starts from the labels the previous one left, so their
// order cannot be changed freely.
TEST_F(CharacterDialogTest, LabelsAreAddedRenamedAndDeletedInMemory) {
  struct Step {
    const char* name;
    UINT command;
    std::wstring selected;  // the label selected before the command ("" none)
    std::wstring typed;
    const wchar_t* box;  // the failure shown, nullptr none
    std::vector<std::wstring> labels;  // the set, in the order added
  };
  // A renamed label moves to the end: b, B, c with b renamed to d becomes B, c, d. Renaming a
  // label to its own name is accepted and changes nothing, while another label's name is refused.
  const Step steps[] = {
      {"add", kCmdAddLabel, L"", L"b", nullptr, {L"b"}},
      {"a name differing in case is another label", kCmdAddLabel, L"", L"B", nullptr, {L"b", L"B"}},
      {"add an existing name", kCmdAddLabel, L"", L"b", L"添加失败\n已有同名设定：b", {L"b", L"B"}},
      {"add a third", kCmdAddLabel, L"", L"c", nullptr, {L"b", L"B", L"c"}},
      {"rename to its own name", kCmdRenameLabel, L"c", L"c", nullptr, {L"b", L"B", L"c"}},
      {"rename to another label's name", kCmdRenameLabel, L"c", L"b", L"重命名失败\n已有同名设定：b", {L"b", L"B", L"c"}},
      {"rename", kCmdRenameLabel, L"b", L"d", nullptr, {L"B", L"c", L"d"}},
      {"delete", kCmdDeleteLabel, L"B", L"", nullptr, {L"c", L"d"}},
  };
  CNewMC dialog(main.get());
  const intptr_t result = Run(
      dialog,
      [&](CNewMC& d) {
        for (const Step& s : steps) {
          SCOPED_TRACE(s.name);
          boxes.Clear();
          if (!s.selected.empty()) {
            // A missing label gives a negative index, which the next line turns into a failure
            // before it is selected.
            const int index = d.labelList.FindStringExact(-1, s.selected);
            ASSERT_GE(index, 0);
            d.labelList.SetCurSel(index);
          }
          // The answer is queued before the command is sent, since sending it opens the input at
          // once. Delete asks for nothing, so nothing is queued for it.
          if (s.command == kCmdAddLabel) Answer(s.typed, L"", L"添加设定实现标签");
          // The selected text is also the expected preset. This confirms that the dialog renames
          // the label meant here, even with b and B both in the list.
          if (s.command == kCmdRenameLabel) Answer(s.typed, s.selected, L"重命名标签");
          d.SendMessage(WM_COMMAND, s.command);
          // The set is compared name by name in order, the visible list only by its number of
          // entries.
          EXPECT_EQ(d.labels.Names(), s.labels);
          EXPECT_EQ(Shown(d.labelList).size(), s.labels.size());
          if (s.box) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, s.box);
          } else {
            EXPECT_EQ(boxes.Count(), 0u);
          }
        }
        mfc::UserTypeText(Edit(d, kNewMCName), L"Ann");
        Choose(d.positionList, L"Hero");
        Choose(d.traitList, L"Calm");
      });
  ASSERT_EQ(result, IDOK);
  LabelSet stored;
  // The record keeps the labels as text, so they are parsed back and compared by name, independent
  // of the exact markup.
  ParseLabelList(stored, dialog.record.label);
  EXPECT_EQ(stored.Names(), (std::vector<std::wstring>{L"c", L"d"}));
  EXPECT_TRUE(responder.failures.empty());
}

TEST_F(CharacterDialogTest, CancelAfterLabelChangesLeavesTheRecord) {
  CNewMC dialog(main.get());
  dialog.editMode = true;
  dialog.record.name = L"Cy";
  dialog.record.mcpos = L"Hero";
  dialog.record.mcchar = L"Calm";
  dialog.record.label = L"<Set Name=\"a\"/>\n";
  // A copy taken before the dialog runs, because the dialog works on this very record.
  const CharacterRecord before = dialog.record;
  // Scripted directly, because Run would press OK after the script.
  responder.ScriptDialog(kNewMCDialogId, [&](CDialog& d) {
    auto& mc = static_cast<CNewMC&>(d);
    Answer(L"z", L"", L"添加设定实现标签");
    // The label is really added to the dialog's own set first; cancelling must keep that set from
    // reaching the record.
    mc.SendMessage(WM_COMMAND, kCmdAddLabel);
    mfc::UserTypeText(Edit(mc, kNewMCName), L"Other");
    mfc::ClickButton(*mc.GetDlgItem(IDCANCEL));
  });
  dialog.mainWindow = main.get();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.record.name, before.name);
  EXPECT_EQ(dialog.record.label, before.label);
}

// Gives the position twice, as the cursor's screen position and as the client point in the
// message, so both agree for whatever opens the menu. ClientToScreen converts in place, hence the
// copy. The simulated cursor is cleared afterwards so that it does not affect later steps.
void RightClick(CWnd& control, CPoint client) {
  CPoint screen = client;
  control.ClientToScreen(&screen);
  mfc::SetCursorPosForTest(screen);
  mfc::SendMouse(control, WM_RBUTTONDOWN, client, MK_RBUTTON);
  mfc::SetCursorPosForTest(std::nullopt);
}

TEST_F(CharacterDialogTest, ThePictureBoxTakesThePlaceholdersPlaceAndTheLabelListHasItsMenus) {
  CNewMC dialog(main.get());
  // The empty fill makes OK fail on the missing name. That keeps the dialog open for the second
  // function, which holds the actual checks.
  Run(
      dialog, [](CNewMC&) {},
      [&](CNewMC& d) {
        CWnd* place = d.GetDlgItem(UINT(kNewMCFacePlace));
        // The placeholder only lends its position and size; hidden and disabled, it cannot cover
        // the picture box or take input in its place.
        EXPECT_FALSE(place->IsWindowVisible());
        EXPECT_FALSE(place->IsWindowEnabled());
        EXPECT_TRUE(d.pictureBox.IsWindowVisible());
        CRect placeRect, boxRect;
        place->GetWindowRect(&placeRect);
        d.pictureBox.GetWindowRect(&boxRect);
        EXPECT_EQ(boxRect.left, placeRect.left);
        EXPECT_EQ(boxRect.top, placeRect.top);
        EXPECT_EQ(boxRect.Width(), placeRect.Width());
        EXPECT_EQ(boxRect.Height(), placeRect.Height());

        // Over empty space only "add"; it reaches the dialog.
        responder.ScriptPopupMenu(kCmdAddLabel);
        Answer(L"x", L"", L"添加设定实现标签");
        RightClick(d.labelList, CPoint(5, 5));
        ASSERT_EQ(responder.popups.size(), 1u);
        ASSERT_EQ(responder.popups[0].items.size(), 1u);
        EXPECT_EQ(responder.popups[0].items[0].id, kCmdAddLabel);
        EXPECT_EQ(d.labels.Names(), std::vector<std::wstring>{L"x"});

        // Over a label the three commands; delete needs no confirmation.
        CRect first;
        // The label's own rectangle is used, so the click hits it whatever the item height or
        // font.
        ASSERT_NE(d.labelList.GetItemRect(0, &first), LB_ERR);
        responder.ScriptPopupMenu(kCmdDeleteLabel);
        RightClick(d.labelList, CPoint(first.left + 3, first.top + 2));
        // Popups are collected over the whole test, so the second menu is at index 1.
        ASSERT_EQ(responder.popups.size(), 2u);
        std::vector<UINT> ids;
        for (const mfc::PopupItem& item : responder.popups[1].items) ids.push_back(item.id);
        EXPECT_EQ(ids, (std::vector<UINT>{kCmdAddLabel, kCmdRenameLabel, kCmdDeleteLabel}));
        EXPECT_TRUE(d.labels.Empty());
        EXPECT_EQ(d.labelList.GetCount(), 0);
      });
  EXPECT_EQ(boxes.Count(), 1u);  // only the refusal of the empty name
  EXPECT_TRUE(responder.failures.empty());
}

// Built on the plain main window fixture, because the character fixture fills both tag tables and
// these cases need them empty.
TEST_F(MainWindowTest, ANewCharacterNeedsAPositionTagAndThenATraitTag) {
  struct Case {
    const char* name;
    const char* positions;  // rows inserted ("" none)
    const char* traits;
    const wchar_t* refusal;  // nullptr: ready
  };
  // With both tables empty only the position message is expected, so positions are checked before
  // traits.
  const Case cases[] = {
      {"both tables empty", "", "", L"在使用【添加角色】功能前，请先在【角色定位表】里添加一些“定位”"},
      {"only a trait", "", "('Calm')", L"在使用【添加角色】功能前，请先在【角色定位表】里添加一些“定位”"},
      {"only a position", "('Hero')", "", L"在使用【添加角色】功能前，请先在【角色性格表】里添加一些“性格”"},
      {"one of each", "('Hero')", "('Calm')", nullptr},
      {"several of each", "('Hero'),('Villain')", "('Calm'),('Brave')", nullptr},
  };
  std::unique_ptr<CMainEditor> main = Start();
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    RepositoryDatabase repo;
    // The serial number gives each case its own file, so tags inserted for one case cannot satisfy
    // the next.
    repo.repositoryPath = TempPath("tags_ready_" + std::to_string(++serial) + ".db");
    ASSERT_TRUE(repo.CreateRepositoryTables(L"角色", L""));
    // An empty string skips the insert; VALUES with nothing after it would not be valid SQL.
    if (*c.positions) {
      ASSERT_TRUE(Exec(repo.repositoryPath, std::string("INSERT INTO lxsys_mcpos VALUES ") + c.positions));
    }
    if (*c.traits) {
      ASSERT_TRUE(Exec(repo.repositoryPath, std::string("INSERT INTO lxsys_mcchar VALUES ") + c.traits));
    }
    // The answer and the box go together: true comes without a box, false with exactly one that
    // names the table to fill.
    EXPECT_EQ(CharacterTagsReady(repo, main.get()), c.refusal == nullptr);
    if (c.refusal) {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Boxes()[0].text, c.refusal);
      EXPECT_EQ(boxes.Boxes()[0].caption, L"需要完成一些前置功能的填写");
      EXPECT_EQ(boxes.Boxes()[0].icon, win32::MsgIcon::Information);
    } else {
      EXPECT_EQ(boxes.Count(), 0u);
    }
  }
}

}  // namespace
}  // namespace shell_test
