// The window layer under the user's own mouse and keys (Qt's event path, not the setters): list
// selection notices, a tree's default handling, the first focus and Tab order of a dialog, and
// the drawn size of combo boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>

#include "platform/mfc/user_input.h"
#include "platform/win32/message_box.h"
#include "tests/mfc/qt_environment.h"

namespace {

constexpr UINT kInputProbe = 510;
constexpr int kLabel = 2001, kPlainEdit = 2002, kFirstStop = 2003, kUserInputList = 2004, kUserInputTree = 2005,
              kUserInputCombo = 2006, kSecondStop = 2007, kDisabledStop = 2008;

void RegisterInputProbe() {
  DialogTemplate d;
  d.caption = L"input";
  d.cx = 300;
  d.cy = 220;
  const DWORD tab = WS_TABSTOP;
  d.controls = {
      {kLabel, ControlKind::Static, 0, L"名称：", 5, 5, 40, 10},
      {kDisabledStop, ControlKind::Edit, tab | WS_DISABLED, L"", 50, 5, 60, 12},
      {kPlainEdit, ControlKind::Edit, 0, L"", 120, 5, 60, 12},  // no tab stop
      {kFirstStop, ControlKind::Edit, tab, L"", 190, 5, 60, 12},
      {kUserInputList, ControlKind::ListBox, tab | LBS_NOTIFY | WS_VSCROLL, L"", 5, 25, 100, 80},
      {kUserInputTree, ControlKind::Tree, tab, L"", 110, 25, 100, 80},
      {kUserInputCombo, ControlKind::ComboBox, tab | CBS_DROPDOWNLIST, L"", 5, 110, 100, 100},
      {kSecondStop, ControlKind::Edit, tab, L"", 5, 130, 60, 12},
  };
  mfc::RegisterDialogTemplate(kInputProbe, d);
}

class InputProbe : public CDialog {
 public:
  InputProbe() : CDialog(kInputProbe) {
    RegisterInputProbe();
    MapControlNotify(kUserInputList, LBN_SELCHANGE, [this] { selections.push_back(list.GetCurSel()); });
    MapNotify(kUserInputTree, TVN_SELCHANGED, [this](NMHDR*, LRESULT*) { ++treeSelections; });
    MapControlNotify(kFirstStop, EN_KILLFOCUS, [this] { ++leftFirstStop; });
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    list.SubclassDlgItem(kUserInputList, this);
    tree.SubclassDlgItem(kUserInputTree, this);
    for (const wchar_t* text : {L"0.主层", L"1.back", L"2.far"}) list.AddString(text);
    if (focusOn) {
      GetDlgItem(focusOn)->SetFocus();
      return FALSE;
    }
    return TRUE;
  }
  CListBox list;
  CTreeCtrl tree;
  int focusOn = 0;
  std::vector<int> selections;
  int treeSelections = 0;
  int leftFirstStop = 0;
};

CPoint Middle(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class UserInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog.Create(kInputProbe));
    dialog.ShowWindow(SW_SHOW);
    mfc::ProcessEvents();
  }
  InputProbe dialog;
};

TEST_F(UserInput, ListSelectionNoticeAgreesWithGetCurSelForMouseAndKeys) {
  CRect row;
  ASSERT_EQ(dialog.list.GetItemRect(1, &row), 0);
  mfc::input::Click(dialog.list, Middle(row));
  ASSERT_EQ(dialog.selections, std::vector<int>{1});
  // From a row chosen by keys, a click on another row is that row at once.
  mfc::input::TypeKey(dialog.list, VK_DOWN);
  ASSERT_EQ(dialog.list.GetItemRect(0, &row), 0);
  mfc::input::Click(dialog.list, Middle(row));
  mfc::input::TypeKey(dialog.list, VK_UP);  // already at the top: nothing changes
  EXPECT_EQ(dialog.selections, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(dialog.list.GetCurSel(), 0);
}

TEST_F(UserInput, TreeExpandsByItsButtonAndByDoubleClickNotBesideTheLabel) {
  HTREEITEM root = dialog.tree.InsertItem(L"plugin");
  dialog.tree.InsertItem(L"BF_a", root);
  HTREEITEM second = dialog.tree.InsertItem(L"second");
  dialog.tree.InsertItem(L"BF_b", second);
  mfc::ProcessEvents();
  CRect rowRect, label;
  ASSERT_TRUE(dialog.tree.GetItemRect(root, &rowRect, FALSE));
  ASSERT_TRUE(dialog.tree.GetItemRect(root, &label, TRUE));
  // A child has a row (a rectangle) only while its parent is expanded.
  auto expanded = [&](HTREEITEM item) {
    CRect r;
    return bool(dialog.tree.GetItemRect(dialog.tree.GetChildItem(item), &r, FALSE));
  };
  EXPECT_FALSE(expanded(root));
  // The expand button sits in the indentation left of the row.
  mfc::input::Click(dialog.tree, CPoint(rowRect.left - 6, Middle(rowRect).y));
  EXPECT_TRUE(expanded(root));
  EXPECT_EQ(dialog.treeSelections, 0);
  // A double-click on a label toggles the item and selects it.
  ASSERT_TRUE(dialog.tree.GetItemRect(second, &label, TRUE));
  mfc::input::DoubleClick(dialog.tree, Middle(label));
  EXPECT_TRUE(expanded(second));
  EXPECT_EQ(dialog.tree.GetSelectedItem(), second);
  // Right of a label the row selects nothing.
  const int before = dialog.treeSelections;
  ASSERT_TRUE(dialog.tree.GetItemRect(root, &label, TRUE));
  mfc::input::Click(dialog.tree, CPoint(label.right + 30, Middle(label).y));
  EXPECT_EQ(dialog.treeSelections, before);
  EXPECT_EQ(dialog.tree.GetSelectedItem(), second);
}

TEST_F(UserInput, FirstEnabledTabStopHasTheFocusAndTabFollowsTheTemplate) {
  ASSERT_NE(mfc::input::FocusedControl(dialog), nullptr);
  EXPECT_EQ(mfc::input::FocusedControl(dialog)->GetDlgCtrlID(), kFirstStop);
  ASSERT_TRUE(mfc::input::TypeTextAtFocus(dialog, L"abc"));
  EXPECT_EQ(dialog.GetDlgItemText(kFirstStop), L"abc");
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    mfc::input::TypeKeyAtFocus(dialog, VK_TAB);
    order.push_back(mfc::input::FocusedControl(dialog)->GetDlgCtrlID());
  }
  EXPECT_EQ(order, (std::vector<int>{kUserInputList, kUserInputTree, kUserInputCombo, kSecondStop, kFirstStop}));
}

TEST_F(UserInput, AClickElsewhereTellsTheFieldItWasLeft) {
  mfc::input::ClickCenter(*dialog.GetDlgItem(kFirstStop));
  EXPECT_EQ(dialog.leftFirstStop, 0);
  mfc::input::ClickCenter(*dialog.GetDlgItem(kSecondStop));
  EXPECT_EQ(dialog.leftFirstStop, 1);
}

TEST(UserInputFocus, OnInitDialogMayChooseTheFirstFocus) {
  InputProbe dialog;
  dialog.focusOn = kSecondStop;
  ASSERT_TRUE(dialog.Create(kInputProbe));
  dialog.ShowWindow(SW_SHOW);
  ASSERT_NE(mfc::input::FocusedControl(dialog), nullptr);
  EXPECT_EQ(mfc::input::FocusedControl(dialog)->GetDlgCtrlID(), kSecondStop);
}

TEST_F(UserInput, ClosedComboBoxIsOneLineHigh) {
  CRect combo, below;
  dialog.GetDlgItem(kUserInputCombo)->GetWindowRect(&combo);
  dialog.GetDlgItem(kSecondStop)->GetWindowRect(&below);
  EXPECT_LE(combo.bottom, below.top);  // its 100-unit list does not cover the edit below
  EXPECT_GE(combo.Height(), dialog.GetTextExtent(L"主").cy);
}

// A dialog that answers the real Qt box from its timer, which the box's own event loop runs.
class BoxAnswerer : public InputProbe {
 public:
  void OnTimer(UINT_PTR id) override {
    if (id == 1 && mfc::input::ClickShownBoxButton(IDNO, &boxFrame)) KillTimer(1);
  }
  CRect boxFrame;
};

// The editor's Qt box is shown over the window it is about, centred on that window wherever it
// is (not on the screen); the user's click on No answers it.
TEST(QtMessageBox, TheBoxIsCentredOnTheWindowItIsAbout) {
  const char* mode = std::getenv("TAZZO_MSGBOX");
  const std::string savedMode = mode ? mode : "";
  ::unsetenv("TAZZO_MSGBOX");
  mfc::InstallQtMessageBox();
  BoxAnswerer window;
  ASSERT_TRUE(window.Create(kInputProbe));
  window.ShowWindow(SW_SHOW);
  InputProbe other;  // another window, elsewhere
  ASSERT_TRUE(other.Create(kInputProbe));
  other.ShowWindow(SW_SHOW);
  other.MoveWindow(420, 300, 300, 250);
  for (const CPoint at : {CPoint(20, 30), CPoint(200, 120)}) {
    window.MoveWindow(at.x, at.y, 500, 400);
    mfc::ProcessEvents();
    CRect frame;
    window.GetWindowRect(&frame);
    const CPoint middle = Middle(frame);
    // Asked by the window itself, and by the service about it while the other window is active.
    for (bool itself : {true, false}) {
      SCOPED_TRACE(itself ? "the window's own box" : "a box about the window");
      window.boxFrame = CRect();
      window.SetTimer(1, 10);
      if (!itself) mfc::input::Click(other, CPoint(5, 5));
      const int answer =
          itself ? window.MessageBox(L"想要保存已修改的数据吗？", L"修改的数据即将丢失", MB_YESNOCANCEL)
                 : (win32::ShowMessageBoxOver(static_cast<CWnd*>(&window), L"q", L"c",
                                              win32::MsgButtons::YesNo) == win32::MsgAnswer::No
                        ? IDNO
                        : IDYES);
      EXPECT_EQ(answer, IDNO);
      const CPoint box = Middle(window.boxFrame);
      EXPECT_LE(std::abs(box.x - middle.x) + std::abs(box.y - middle.y), 24)
          << box.x << "," << box.y << " vs " << middle.x << "," << middle.y;
    }
  }
  win32::SetMessageBoxHandler(nullptr);
  if (!savedMode.empty()) ::setenv("TAZZO_MSGBOX", savedMode.c_str(), 1);
}

}  // namespace
