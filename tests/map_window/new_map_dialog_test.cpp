/*
 * Plays a user at the new-map dialog and checks which entries it refuses, with which message, and
 * what it stores. A script registered for the dialog's id runs while DoModal blocks: it types into
 * the four edits and presses OK, and the result comes back as an accepted flag plus the captured
 * message boxes. The fixture writes three map-folder files first, because the duplicate-name cases
 * depend on them. Setting editMode and the members before DoModal turns the same dialog into the
 * property editor.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/map/new_map_dialog.h"
#include "platform/mfc/automation.h"
#include "platform/win32/message_box.h"
#include "tests/map_window/map_folder_fixture.h"
#include "tests/mfc/qt_environment.h"

namespace {

struct Entry {
  std::wstring file, name, width, height;
};

struct Outcome {
  bool accepted = false;
  std::vector<win32::MessageBoxRequest> boxes;
};

class NewMapTest : public MapFolderTest {
 protected:
  void SetUp() override {
    MapFolderTest::SetUp();
    RegisterNewMapTemplate();
    WriteText(L"./data/map/room.pxm", "m");
    WriteText(L"./data/map/ab.pxm", "m");
    // No sc.pxm is written here, so refusing "sc" shows that a script file alone also takes a
    // name.
    WriteText(L"./data/map/sc.lua", "s");
  }

  // Runs the dialog, types the entry, presses OK once and then Cancel if it stayed open.
  static void Run(CNewMap& dialog, const Entry& entry, Outcome& out) {
    mfc::TestResponder responder;
    responder.onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
    win32::MessageBoxCapture boxes;
    // Must be registered before DoModal, which does not return until the dialog has ended.
    responder.ScriptDialog(kNewMapDialogId, [&](CDialog& d) {
      auto& m = static_cast<CNewMap&>(d);
      mfc::UserTypeText(m.fileEdit, entry.file);
      mfc::UserTypeText(m.nameEdit, entry.name);
      mfc::UserTypeText(m.widthEdit, entry.width);
      mfc::UserTypeText(m.heightEdit, entry.height);
      mfc::ClickButton(*m.GetDlgItem(IDOK));
      // A refused entry leaves the dialog open; without this Cancel, DoModal would not return.
      if (m.IsModalRunning()) mfc::ClickButton(*m.GetDlgItem(IDCANCEL));
    });
    out.accepted = dialog.DoModal() == IDOK;
    out.boxes = boxes.Boxes();
  }
};

}  // namespace

// Several rows hold more than one error to pin the order: the first lacks name, width and height
// but expects only the name's message, and width 65536 with an empty height expects only the
// width's.
TEST_F(NewMapTest, ChecksInOrder) {
  struct Case {
    Entry entry;
    std::wstring text, caption;  // empty text: accepted
  };
  const Case cases[] = {
      {{L"", L"n", L"", L""}, L"必须填写地图文件名", L"填写信息未完成"},
      {{L"../x", L"n", L"40", L"23"}, L"无效的地图文件名：../x", L"填写信息无效"},
      {{L"a/b", L"n", L"40", L"23"}, L"无效的地图文件名：a/b", L"填写信息无效"},
      {{L"..", L"n", L"40", L"23"}, L"无效的地图文件名：..", L"填写信息无效"},
      {{L"room", L"n", L"", L""}, L"存在同名地图文件./data/map/room.pxm", L"填写信息无效"},
      {{L"sc", L"n", L"40", L"23"}, L"存在同名地图文件./data/map/sc.lua", L"填写信息无效"},
      {{L"new", L"n", L"", L""}, L"必须填写地图宽度", L"填写信息未完成"},
      {{L"new", L"n", L"65536", L""}, L"地图宽度超出65535", L"填写信息无效"},
      {{L"new", L"n", L"-1", L"23"}, L"地图宽度必须大于0", L"填写信息无效"},
      {{L"new", L"n", L"-99999999999", L"23"}, L"地图宽度必须大于0", L"填写信息无效"},
      {{L"new", L"n", L"99999999999", L"23"}, L"地图宽度超出65535", L"填写信息无效"},
      {{L"new", L"n", L"40", L""}, L"必须填写地图高度", L"填写信息未完成"},
      {{L"new", L"n", L"40", L"65536"}, L"地图高度超出65535", L"填写信息无效"},
      // The game refuses a map without width or height (a negative one is none either); text
      // that is no number reads as 0.
      {{L"new", L"n", L"0", L"23"}, L"地图宽度必须大于0", L"填写信息无效"},
      {{L"new", L"n", L"abc", L"7"}, L"地图宽度必须大于0", L"填写信息无效"},
      {{L"new", L"n", L"40", L"0"}, L"地图高度必须大于0", L"填写信息无效"},
      {{L"new", L"n", L"40", L"-23"}, L"地图高度必须大于0", L"填写信息无效"},
  };
  for (const Case& c : cases) {
    CNewMap dialog;
    Outcome out;
    Run(dialog, c.entry, out);
    // The number printed on failure is the length of the typed file name, not a row index.
    EXPECT_FALSE(out.accepted) << c.entry.file.size();
    // Exactly one box means checking stops at the first error; the assert also guards the boxes[0]
    // reads below.
    ASSERT_EQ(out.boxes.size(), 1u) << c.text.size();
    EXPECT_EQ(out.boxes[0].text, c.text);
    EXPECT_EQ(out.boxes[0].caption, c.caption);
    EXPECT_EQ(out.boxes[0].icon, win32::MsgIcon::Information);
    // Refused entries leave the caller's members as they were.
    EXPECT_EQ(dialog.fileName, L"");
    // 40 is the preset width, so rows typing 65536 or -1 show that nothing was written back.
    EXPECT_EQ(dialog.width, 40);
  }
}

TEST_F(NewMapTest, AcceptedEntriesAreStored) {
  struct Case {
    Entry entry;
    std::wstring file, name;
    int32_t width, height;
  };
  // 1 and 65535 are the outermost accepted sizes, next to the refused 0 and 65536; an empty map
  // name and a space in the file name also pass.
  const Case cases[] = {
      {{L"hall", L"大厅", L"40", L"23"}, L"hall", L"大厅", 40, 23},
      {{L"a", L"", L"1", L"65535"}, L"a", L"", 1, 65535},  // "ab" exists: "a" is free
      {{L"my room", L"x", L"5", L"7"}, L"my room", L"x", 5, 7},
  };
  for (const Case& c : cases) {
    CNewMap dialog;
    Outcome out;
    Run(dialog, c.entry, out);
    EXPECT_TRUE(out.accepted);
    EXPECT_TRUE(out.boxes.empty());
    EXPECT_EQ(dialog.fileName, c.file);
    EXPECT_EQ(dialog.mapName, c.name);
    EXPECT_EQ(dialog.width, c.width);
    EXPECT_EQ(dialog.height, c.height);
  }
}

TEST_F(NewMapTest, ShowsItsPresets) {
  mfc::TestResponder responder;
  std::wstring caption, file, width, height;
  // Fills the shared strings and cancels, so no entry check interferes with what is read.
  auto read = [&](CDialog& d) {
    auto& m = static_cast<CNewMap&>(d);
    caption = m.GetWindowText();
    file = m.fileEdit.GetWindowText();
    width = m.widthEdit.GetWindowText();
    height = m.heightEdit.GetWindowText();
    m.EndDialog(IDCANCEL);
  };
  responder.ScriptDialog(kNewMapDialogId, read);
  CNewMap fresh;
  fresh.DoModal();
  EXPECT_EQ(caption, L"新建地图");
  EXPECT_EQ(file, L"");
  EXPECT_EQ(width, L"40");
  EXPECT_EQ(height, L"23");

  responder.ScriptDialog(kNewMapDialogId, read);
  CNewMap edit;
  edit.editMode = true;
  edit.fileName = L"room";
  edit.width = 120;
  // A height that OK refuses for a new map is still displayed unchanged.
  edit.height = -3;
  edit.DoModal();
  EXPECT_EQ(caption, L"编辑地图属性");
  EXPECT_EQ(file, L"room");
  EXPECT_EQ(width, L"120");
  EXPECT_EQ(height, L"-3");
}

TEST_F(NewMapTest, EditModeSparesItsOwnNameOnly) {
  struct Case {
    std::wstring typed, text;
  };
  const Case cases[] = {
      {L"room", L""},
      {L"ab", L"存在同名地图文件./data/map/ab.pxm"},
      {L"sc", L"存在同名地图文件./data/map/sc.lua"},
  };
  for (const Case& c : cases) {
    CNewMap dialog;
    dialog.editMode = true;
    // This preset is the map's own name: "room" passes although room.pxm exists, while other taken
    // names stay refused.
    dialog.fileName = L"room";
    Outcome out;
    // The edit already shows "room", so typing has to replace it for the message to name ab.pxm.
    Run(dialog, {c.typed, L"n", L"40", L"23"}, out);
    EXPECT_EQ(out.accepted, c.text.empty());
    if (c.text.empty()) {
      EXPECT_TRUE(out.boxes.empty());
    } else {
      ASSERT_EQ(out.boxes.size(), 1u);
      EXPECT_EQ(out.boxes[0].text, c.text);
    }
  }
}
