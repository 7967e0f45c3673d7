/*
 * Drives a language folder dialog through scripted modal runs against a scratch data/language
 * folder. The dialog fills its combo box from that folder, selects the entry matching the preset
 * in `folder`, and writes the selection back on OK. One test covers pairs of preset and answer,
 * the other the refresh button and Cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/map/language_dialog.h"
#include "platform/mfc/automation.h"
#include "tests/map_window/map_folder_fixture.h"
#include "tests/mfc/qt_environment.h"

namespace {

class LanguageTest : public MapFolderTest {
 protected:
  void SetUp() override {
    MapFolderTest::SetUp();
    RegisterLanguageTemplate();
    fs::create_directories("data/language/en");
    // The capital in Zh lets a lower-case preset and the sort order show that case is ignored;
    // readme.txt shows that plain files are listed as well as folders.
    fs::create_directories("data/language/Zh");
    WriteText(L"./data/language/readme.txt", "");
  }
};

std::vector<std::wstring> Items(CComboBox& combo) {
  std::vector<std::wstring> items;
  for (int i = 0; i < combo.GetCount(); ++i) {
    std::wstring text;
    combo.GetLBText(i, text);
    items.push_back(text);
  }
  return items;
}

}  // namespace

TEST_F(LanguageTest, PresetSelectionAndAnswer) {
  struct Case {
    std::wstring preset;
    int pick;                // -1: keep the preset's selection
    std::wstring selected;   // shown at start
    std::wstring answer;
  };
  // An empty preset selects 默认, and OK then answers with that text, not an empty one. A preset
  // that matches nothing leaves no selection and gives an empty answer. The last row picks index 0
  // of the sorted list, which is en.
  const Case cases[] = {
      {L"", -1, L"默认", L"默认"},
      {L"en", -1, L"en", L"en"},
      {L"zh", -1, L"Zh", L"Zh"},  // the list's find ignores case
      {L"gone", -1, L"", L""},
      {L"", 0, L"默认", L"en"},
  };
  for (const Case& c : cases) {
    mfc::TestResponder responder;
    responder.onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
    std::wstring selected;
    std::vector<std::wstring> items;
    responder.ScriptDialog(kLanguageDialogId, [&](CDialog& d) {
      auto& lang = static_cast<CPidEditorLang&>(d);
      items = Items(lang.folderCombo);
      const int sel = lang.folderCombo.GetCurSel();
      selected.clear();
      if (sel >= 0) lang.folderCombo.GetLBText(sel, selected);
      if (c.pick >= 0) mfc::UserSelectComboItem(lang.folderCombo, c.pick);
      mfc::ClickButton(*d.GetDlgItem(IDOK));
    });
    CPidEditorLang dialog;
    dialog.folder = c.preset;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Sorted without regard to case; "默认" (U+9ED8) after the Latin names.
    EXPECT_EQ(items, (std::vector<std::wstring>{L"en", L"readme.txt", L"Zh", L"默认"}));
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(dialog.folder, c.answer);
  }
}

TEST_F(LanguageTest, RefreshReadsTheFolderAgain) {
  mfc::TestResponder responder;
  std::vector<std::wstring> items;
  responder.ScriptDialog(kLanguageDialogId, [&](CDialog& d) {
    // Changed while the dialog is open, after its first fill, so only the refresh can bring fr in
    // and drop en.
    fs::create_directories("data/language/fr");
    fs::remove_all("data/language/en");
    mfc::ClickButton(*d.GetDlgItem(CPidEditorLang::kRefreshButton));
    items = Items(static_cast<CPidEditorLang&>(d).folderCombo);
    mfc::ClickButton(*d.GetDlgItem(IDCANCEL));
  });
  CPidEditorLang dialog;
  dialog.folder = L"en";
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(items, (std::vector<std::wstring>{L"fr", L"readme.txt", L"Zh", L"默认"}));
  // Cancel keeps the preset, even though its folder is gone by now.
  EXPECT_EQ(dialog.folder, L"en");
}
