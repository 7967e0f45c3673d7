// The editor's window layer, headless: template dialogs, control notifications, key routing,
// menus, modal runs under the test responder, message boxes, pickers and timers.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/mfc/automation.h"
#include "platform/win32/message_box.h"
#include "tests/mfc/qt_environment.h"

namespace {

// Checks the window layer by making dialogs from registered templates, acting on them as a user or
// as code would, and comparing what their handlers recorded. Templates, menus and accelerators are
// found by number, so they must be registered before a window is created or a menu loaded. Modal
// dialogs, pickers and popups take their answers from a responder object, and message boxes from a
// capture object; both have to exist, with the answers queued, before the call that needs them.
// Sizes are posted, so a test runs the event queue before it reads them.
constexpr UINT kProbe = 500, kChild = 501, kMenu = 500, kAccel = 500;
constexpr int kEdit = 1001, kList = 1002, kTree = 1003, kSlider = 1004;
constexpr UINT kCmdAlpha = 40001, kCmdBeta = 40002, kCmdNew = 40003, kCmdSave = 40010,
               kCmdRun = 40011;

// Runs again for each ProbeDialog made, so registering the same numbers repeatedly must stay
// harmless. Tests that use these resources without a ProbeDialog call it themselves, which keeps
// them independent of the order in which tests run.
void RegisterResources() {
  DialogTemplate probe;
  probe.caption = L"probe";
  probe.cx = 300;
  probe.cy = 200;
  // Positions and sizes are in dialog units. LBS_SORT gives the SortedList tests their order, and
  // DefPushButton on IDOK makes Enter end the dialog with IDOK.
  probe.controls = {
      {kEdit, ControlKind::Edit, 0, L"", 5, 5, 100, 12},
      {kList, ControlKind::ListBox, LBS_SORT | WS_VSCROLL, L"", 5, 20, 100, 80},
      {kTree, ControlKind::Tree, 0, L"", 110, 20, 100, 80},
      {kSlider, ControlKind::Slider, 0, L"", 5, 105, 100, 15},
      {IDOK, ControlKind::DefPushButton, 0, L"确定", 200, 180, 40, 14},
      {IDCANCEL, ControlKind::PushButton, 0, L"取消", 250, 180, 40, 14},
  };
  mfc::RegisterDialogTemplate(kProbe, probe);
  DialogTemplate child;
  child.child = true;
  child.cx = 65;
  child.cy = 30;
  mfc::RegisterDialogTemplate(kChild, child);
  // Menu 500 and dialog 500 are different resources.
  MenuTemplate menu;
  MenuItemTemplate popup;
  popup.caption = L"Edit";
  // The separator takes up a position although it has no command, so Beta is item 2 and New is
  // item 3.
  popup.popup = {{kCmdAlpha, L"Alpha", 0, false, {}},
                 {0, L"", 0, true, {}},
                 {kCmdBeta, L"Beta", MF_GRAYED, false, {}},
                 {kCmdNew, L"New\tCtrl+N", 0, false, {}}};
  menu.items = {popup};
  mfc::RegisterMenuTemplate(kMenu, menu);
  // FVIRTKEY makes the key a virtual-key code, which for letters is the capital's character code.
  // VK_F1 + 4 is F5. An entry without FCONTROL answers to the bare key.
  mfc::RegisterAcceleratorTable(kAccel, {{FVIRTKEY | FCONTROL, 'S', WORD(kCmdSave)},
                                         {FVIRTKEY, WORD(VK_F1 + 4), WORD(kCmdRun)}});
}

// Records what reaches it instead of acting on it, so a test can compare counts and orders. The
// handlers capture this and are installed by the constructor, before the window exists.
class ProbeDialog : public CDialog {
 public:
  explicit ProbeDialog(CWnd* parent = nullptr) : CDialog(kProbe, parent) {
    RegisterResources();
    MapControlNotify(kEdit, EN_CHANGE, [this] { ++editChanges; });
    MapControlNotify(kList, LBN_SELCHANGE, [this] { ++listSelectionChanges; });
    // Reads the selection while the notification is being handled, so it holds the clicked row
    // only if the double-click moved the selection first.
    MapControlNotify(kList, LBN_DBLCLK, [this] { doubleClicked = list.GetCurSel(); });
    MapNotify(kTree, TVN_SELCHANGED, [this](NMHDR* header, LRESULT*) {
      // The cast is valid because NMTREEVIEW begins with its NMHDR. The item data travels in
      // itemNew.lParam, so the handler needs no lookup in the tree.
      treeSelections.push_back(reinterpret_cast<NMTREEVIEW*>(header)->itemNew.lParam);
    });
    // Stores the position at the moment of drawing, so the list shows both how many draws came and
    // which value each one saw.
    MapNotify(kSlider, NM_CUSTOMDRAW,
              [this](NMHDR*, LRESULT*) { sliderDraws.push_back(slider.GetPos()); });
    MapCommand(kCmdAlpha, [this] { commands.push_back(kCmdAlpha); });
    MapCommand(kCmdSave, [this] { commands.push_back(kCmdSave); });
    MapCommand(kCmdRun, [this] { commands.push_back(kCmdRun); });
    MapCommand(kCmdNew, [this] { commands.push_back(kCmdNew); });
  }

  // The controls have to exist before the members can be bound to them, so this is done here and
  // not in the constructor. From then on GetDlgItem returns these members. Both Create and DoModal
  // lead here.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    edit.SubclassDlgItem(kEdit, this);
    list.SubclassDlgItem(kList, this);
    tree.SubclassDlgItem(kTree, this);
    slider.SubclassDlgItem(kSlider, this);
    accelerators = LoadAccelerators(kAccel);
    ++initCount;
    return TRUE;
  }
  // The accelerator table is tried before the base class handles dialog keys such as Enter and
  // Escape. Returning TRUE ends the handling of that key. The table is null until OnInitDialog has
  // run.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (accelerators && TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }
  // The text must be copied before the base class ends the dialog: once DoModal returns, the
  // window is gone and only this copy can be checked.
  void OnOK() override {
    text = edit.GetWindowText();
    CDialog::OnOK();
  }
  void OnTimer(UINT_PTR id) override { timers.push_back(id); }

  CEdit edit;
  CListBox list;
  CTreeCtrl tree;
  CSliderCtrl slider;
  HACCEL accelerators = nullptr;
  // The -1 in doubleClicked means no double-click yet, since 0 is a valid row.
  int initCount = 0, editChanges = 0, listSelectionChanges = 0, doubleClicked = -1;
  std::vector<LPARAM> treeSelections;
  std::vector<int> sliderDraws;
  std::vector<UINT> commands, timers;
  std::wstring text;
};

// A child dialog that handles none of the popup's commands.
class ChildDialog : public CDialog {
 public:
  explicit ChildDialog(CWnd* parent) : CDialog(kChild, parent) {}
  // Counts before calling the base, so a test can tell whether a cancel reached the child itself
  // or went to the window around it.
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
  int cancels = 0;
  // Names this dialog as the owner, so the chosen command starts here and has to travel on to the
  // parent. The menu must be registered already. ASSERT_TRUE leaves just this method on failure,
  // not the calling test.
  void ShowPopup() {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kMenu));
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, this);
  }
};

// Fails the test on any modal call that nothing answers.
class Responder : public mfc::TestResponder {
 public:
  // Turns a failure report into a test failure. A test that expects such reports uses the base
  // class with its own onFailure instead.
  Responder() {
    onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
  }
};

TEST(DialogTemplate, ControlsAreMadeAndBoundToTheirIds) {
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  EXPECT_EQ(dialog.initCount, 1);
  EXPECT_EQ(dialog.GetDlgItem(kList), &dialog.list);
  EXPECT_EQ(dialog.GetDlgItem(kEdit), &dialog.edit);
  EXPECT_NE(dialog.GetDlgItem(IDOK), nullptr);
  EXPECT_EQ(dialog.GetDlgItem(9999), nullptr);
  EXPECT_FALSE(dialog.IsWindowVisible());  // made hidden
  // Sizes are dialog units through the font's base units.
  CRect client;
  dialog.GetClientRect(&client);
  // The template's size describes the client area, so the frame is extra. Horizontal units are
  // quarters of the font's average character width, so 300 units exceed 300 pixels once that width
  // is above 4.
  const CRect expected = dialog.MapDialogRect(CRect(0, 0, 300, 200));
  EXPECT_EQ(client.Width(), expected.Width());
  EXPECT_EQ(client.Height(), expected.Height());
  EXPECT_GT(expected.Width(), 300);
}

// A number nobody registered must make Create fail and leave the handle null, not produce an empty
// window.
TEST(DialogTemplate, UnknownTemplateIsNotCreated) {
  CDialog dialog(12345);
  EXPECT_FALSE(dialog.Create(12345));
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

// Typing replaces the whole text and counts as one change, however many characters it has: the
// count goes from 1 to 2 and the text ends as "abcd", not "abcabcd".
TEST(Notifications, EditChangeAlsoForTextSetByCode) {
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  dialog.SetDlgItemText(kEdit, L"abc");
  EXPECT_EQ(dialog.editChanges, 1);
  mfc::UserTypeText(dialog.edit, L"abcd");
  EXPECT_EQ(dialog.editChanges, 2);
  EXPECT_EQ(dialog.GetDlgItemText(kEdit), L"abcd");
}

// The list sorts, so "b" then "a" ends with "a" at 0 and "b" at 1. SetCurSel(1) tells nobody. The
// double-click on row 0 moves the selection, which gives one selection notice, and then reports
// the double-click.
TEST(Notifications, ListDoubleClickAndSelectionByCodeIsSilent) {
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  dialog.list.AddString(L"b");
  dialog.list.AddString(L"a");
  dialog.list.SetCurSel(1);
  EXPECT_EQ(dialog.listSelectionChanges, 0);
  EXPECT_EQ(dialog.list.GetCurSel(), 1);
  mfc::DoubleClickListItem(dialog.list, 0);
  EXPECT_EQ(dialog.doubleClicked, 0);
  EXPECT_EQ(dialog.listSelectionChanges, 1);
  // Index -1 clears the selection. GetCurSel then gives LB_ERR, and the notice count stays at 1
  // because code did it.
  dialog.list.SetCurSel(-1);
  EXPECT_EQ(dialog.list.GetCurSel(), LB_ERR);
  EXPECT_EQ(dialog.listSelectionChanges, 1);
}

// Selecting the root by code leaves treeSelections empty, while the user's choice of the leaf
// delivers its item data, 22. The root is expanded so that the leaf is a visible row.
TEST(Notifications, TreeSelectionCarriesItemDataAndCodeSelectionIsSilent) {
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  dialog.ShowWindow(SW_SHOW);
  HTREEITEM root = dialog.tree.InsertItem(L"root");
  HTREEITEM leaf = dialog.tree.InsertItem(L"leaf", root);
  dialog.tree.SetItemData(root, 11);
  dialog.tree.SetItemData(leaf, 22);
  dialog.tree.Expand(root, TVE_EXPAND);
  dialog.tree.SelectItem(root);
  EXPECT_TRUE(dialog.treeSelections.empty());
  EXPECT_EQ(dialog.tree.GetSelectedItem(), root);
  mfc::UserSelectTreeItem(dialog.tree, leaf);
  EXPECT_EQ(dialog.treeSelections, std::vector<LPARAM>{22});
  EXPECT_EQ(dialog.tree.GetParentItem(leaf), root);
  EXPECT_EQ(dialog.tree.GetCount(), 2u);

  // A hit test tells the label from the rest of the row.
  mfc::ProcessEvents();
  CRect label;
  // TRUE asks for the rectangle of the label alone. That gives the points used next: 2 pixels
  // inside its left edge, and 5 past its right edge but still on the row.
  ASSERT_TRUE(dialog.tree.GetItemRect(root, &label, TRUE));
  UINT flags = 0;
  EXPECT_EQ(dialog.tree.HitTest(CPoint(label.left + 2, (label.top + label.bottom) / 2), &flags), root);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL);
  EXPECT_EQ(dialog.tree.HitTest(CPoint(label.right + 5, (label.top + label.bottom) / 2), &flags), root);
  EXPECT_EQ(flags, TVHT_ONITEMRIGHT);
  EXPECT_EQ(dialog.tree.HitTest(CPoint(5, 2000), &flags), nullptr);
  EXPECT_EQ(flags, TVHT_NOWHERE);
}

// SetRange adds no draw. SetPos(3) adds one even while the dialog is hidden, the first showing
// repeats 3, hiding and showing again adds nothing, and the user's move adds 5.
TEST(Notifications, SliderCustomDrawOnEveryChangeAndOnceAfterFirstShow) {
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  dialog.slider.SetRange(0, 10);
  dialog.slider.SetPos(3);
  EXPECT_EQ(dialog.sliderDraws, std::vector<int>{3});
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(dialog.sliderDraws, (std::vector<int>{3, 3}));
  dialog.ShowWindow(SW_HIDE);
  dialog.ShowWindow(SW_SHOW);  // only the first showing
  mfc::UserMoveSlider(dialog.slider, 5);
  EXPECT_EQ(dialog.sliderDraws, (std::vector<int>{3, 3, 5}));
}

TEST(Keys, AcceleratorsGoThroughPreTranslateMessage) {
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(mfc::SendKey(dialog, 'S', FCONTROL));
  EXPECT_FALSE(mfc::SendKey(dialog, 'S'));  // no entry without Ctrl
  // A key pressed in a control reaches the top-level window's table first.
  EXPECT_TRUE(mfc::SendKey(dialog.edit, VK_F1 + 4));
  // A caption's "Ctrl+N" binds nothing.
  EXPECT_FALSE(mfc::SendKey(dialog, 'N', FCONTROL));
  // kCmdNew has a handler that would have recorded it, so its absence shows that Ctrl+N sent no
  // command.
  EXPECT_EQ(dialog.commands, (std::vector<UINT>{kCmdSave, kCmdRun}));
}

// The child has no handler for the command, so it must be passed on to the parent, yet the popup's
// recorded owner stays the child. The four items include the separator.
TEST(Menus, PopupCommandOfAChildDialogReachesItsParent) {
  Responder responder;
  ProbeDialog parent;
  ASSERT_TRUE(parent.Create(kProbe));
  ChildDialog child(&parent);
  ASSERT_TRUE(child.Create(kChild, &parent));
  responder.ScriptPopupMenu(kCmdAlpha);
  child.ShowPopup();
  EXPECT_EQ(parent.commands, std::vector<UINT>{kCmdAlpha});
  ASSERT_EQ(responder.popups.size(), 1u);
  const auto& items = responder.popups[0].items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[1].separator);
  EXPECT_FALSE(items[2].enabled);  // greyed in the resource
  EXPECT_EQ(responder.popups[0].owner, &child);
}

TEST(Menus, StatesByCommandAndPosition) {
  CMenu menu;
  // Loads the menu if an earlier test registered it and otherwise registers it first, so the test
  // also works when run alone.
  ASSERT_TRUE(menu.LoadMenu(kMenu) || (RegisterResources(), menu.LoadMenu(kMenu)));
  // The calls return the state before the change: Beta was greyed, Alpha unchecked. MF_BYCOMMAND
  // also searches the submenus, which is why calls on the bar find items of the popup.
  EXPECT_EQ(menu.EnableMenuItem(kCmdBeta, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(menu.CheckMenuItem(kCmdAlpha, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(menu.GetMenuState(kCmdAlpha, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // An unknown command gives -1, seen as the largest UINT because the return type is unsigned.
  EXPECT_EQ(menu.EnableMenuItem(99999, MF_BYCOMMAND | MF_GRAYED), UINT(-1));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetMenuItemCount(), 4);
  EXPECT_EQ(popup->GetMenuItemID(3), kCmdNew);
  EXPECT_EQ(menu.GetSubMenu(5), nullptr);
}

// Scripts are used up in the order they were queued, one for each DoModal. Each runs while its
// dialog is open and has to close it, here by clicking OK and then by Escape.
TEST(Modal, ScriptedDialogEndsWithOkAndWithCancel) {
  Responder responder;
  responder.ScriptDialog(kProbe, [](CDialog& d) {
    d.SetDlgItemText(kEdit, L"名字");
    mfc::ClickButton(*d.GetDlgItem(IDOK));
  });
  responder.ScriptDialog(kProbe, [](CDialog& d) { mfc::SendKey(d, VK_ESCAPE); });
  ProbeDialog first;
  EXPECT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.text, L"名字");
  EXPECT_EQ(first.GetSafeHwnd(), nullptr);  // destroyed after the run
  ProbeDialog second;
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_TRUE(responder.failures.empty());
}

TEST(Modal, EscapeInAChildDialogCancelsItsWindow) {
  Responder responder;
  // Starts at -1 so that the expected 0 also proves the script ran to its end.
  int childCancels = -1;
  responder.ScriptDialog(kProbe, [&](CDialog& d) {
    ChildDialog child(&d);
    ASSERT_TRUE(child.Create(kChild, &d));
    child.ShowWindow(SW_SHOW);
    mfc::SendKey(child, VK_ESCAPE);
    // The child is destroyed when the script returns, so its count is copied out first.
    childCancels = child.cancels;
  });
  ProbeDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(childCancels, 0);
}

// No button is named: Enter finds the template's DefPushButton, which is IDOK.
TEST(Modal, EnterPressesTheDefaultButton) {
  Responder responder;
  responder.ScriptDialog(kProbe, [](CDialog& d) { mfc::SendKey(d, VK_RETURN); });
  ProbeDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(Modal, UnscriptedCallsFailAtOnce) {
  // The plain class is used because the reports are the expected result here; Responder would turn
  // them into test failures.
  mfc::TestResponder responder;
  std::vector<std::string> reported;
  responder.onFailure = [&](const std::string& what) { reported.push_back(what); };
  ProbeDialog dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
  CFileDialog picker(TRUE);
  EXPECT_EQ(picker.DoModal(), IDCANCEL);
  CMenu menu;
  RegisterResources();
  ASSERT_TRUE(menu.LoadMenu(kMenu));
  menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 0, 0, &dialog);
  // A script that leaves its dialog running is a failure too, and the run still ends.
  responder.ScriptDialog(kProbe, [](CDialog&) {});
  ProbeDialog stuck;
  EXPECT_EQ(stuck.DoModal(), -1);
  // One report for each of the unscripted dialog, the file picker, the popup menu and the dialog
  // its script left open.
  EXPECT_EQ(reported.size(), 4u);
}

TEST(Modal, ScriptedFilePickers) {
  Responder responder;
  responder.ScriptFileDialog(L"/maps/room_1.pxm");
  // An empty optional stands for the user cancelling the picker, which leaves the path empty.
  responder.ScriptFileDialog(std::nullopt);
  CFileDialog save(FALSE, L"pxm", L"", 0, L"地图文件|*.pxm||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), L"/maps/room_1.pxm");
  EXPECT_EQ(save.GetFileName(), L"room_1.pxm");
  EXPECT_EQ(save.GetFileTitle(), L"room_1");
  EXPECT_EQ(save.GetFileExt(), L"pxm");
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_EQ(open.GetPathName(), L"");
}

// Each box takes the next queued answer and is recorded with its flags decoded into buttons and
// icon. The capture has to be alive before the first box is opened.
TEST(MessageBoxes, YesNoCancelIsCapturedAndAnswered) {
  win32::MessageBoxCapture capture;
  capture.QueueAnswer(win32::MsgAnswer::No);
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  EXPECT_EQ(dialog.MessageBox(L"想要保存已修改的数据吗？", L"修改的数据即将丢失",
                              MB_YESNOCANCEL | MB_ICONWARNING),
            IDNO);
  capture.QueueAnswer(win32::MsgAnswer::Cancel);
  EXPECT_EQ(dialog.MessageBox(L"q", L"c", MB_YESNOCANCEL), IDCANCEL);
  ASSERT_EQ(capture.Count(), 2u);
  const auto boxes = capture.Boxes();
  EXPECT_EQ(boxes[0].buttons, win32::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes[0].icon, win32::MsgIcon::Warning);
  EXPECT_EQ(boxes[0].caption, L"修改的数据即将丢失");
}

TEST(Timers, FiredTimerReachesOnTimerByItsId) {
  ProbeDialog dialog;
  ASSERT_TRUE(dialog.Create(kProbe));
  // The interval is 100 seconds, so the timer cannot go off by itself during the test. FireTimer
  // delivers it directly and returns false for an id that is not set.
  dialog.SetTimer(7, 100000);
  EXPECT_TRUE(mfc::FireTimer(dialog, 7));
  EXPECT_FALSE(mfc::FireTimer(dialog, 8));  // never set
  dialog.KillTimer(7);
  EXPECT_FALSE(mfc::FireTimer(dialog, 7));
  EXPECT_EQ(dialog.timers, std::vector<UINT>{7});
}

TEST(Messages, SizeIsPostedAndMouseUsesClientPoints) {
  struct Window : public CDialog {
    Window() : CDialog(kProbe) {}
    void OnSize(UINT type, int cx, int cy) override { sizes.push_back({int(type), cx, cy}); }
    void OnLButtonDown(UINT, CPoint p) override { downs.push_back(p); }
    std::vector<std::array<int, 3>> sizes;
    std::vector<CPoint> downs;
  } window;
  // This window derives from CDialog directly, so nothing else registers the template for it.
  RegisterResources();
  ASSERT_TRUE(window.Create(kProbe));
  window.ShowWindow(SW_SHOW);
  mfc::ProcessEvents();
  // Drops the sizes reported by the first showing, so what is found later comes from MoveWindow.
  window.sizes.clear();
  window.MoveWindow(10, 10, 900, 700);
  EXPECT_TRUE(window.sizes.empty());  // posted, not sent
  mfc::ProcessEvents();
  ASSERT_FALSE(window.sizes.empty());
  CRect client;
  window.GetClientRect(&client);
  // Compared with the client rectangle and not with 900 by 700, because MoveWindow sets the outer
  // size while OnSize reports the client area.
  EXPECT_EQ(window.sizes.back(), (std::array<int, 3>{int(SIZE_RESTORED), client.Width(), client.Height()}));
  // A point left of the client area must stay negative. Read as an unsigned 16-bit value, -3 would
  // arrive as 65533.
  mfc::SendMouse(window, WM_LBUTTONDOWN, CPoint(-3, 40));
  EXPECT_EQ(window.downs, std::vector<CPoint>{CPoint(-3, 40)});
}

// --- sorted lists and finds -----------------------------------------------------------------

struct FindCase {
  bool exact;
  // The search begins at the item after this index, so -1 begins at the first item.
  int startAfter;
  const wchar_t* text;
  // Index of the match, or -1 (LB_ERR) when there is none.
  int expected;
};

class SortedList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creation happens here and not in a constructor because ASSERT_TRUE needs a function
    // returning void.
    ASSERT_TRUE(dialog.Create(kProbe));
    for (const wchar_t* s : {L"beta", L"Alpha", L"_x", L"alpha", L"Beta2", L"Zed", L"[b"})
      dialog.list.AddString(s);
  }
  ProbeDialog dialog;
};

// Lower-case letters begin at 0x61, above both signs. Folding to upper case would end the letters
// at 0x5A and put "[b" and "_x" after "Zed".
TEST_F(SortedList, OrdersOrdinallyAfterCaseFolding) {
  // Folding goes to lower case: "[" (0x5B) and "_" (0x5F) come before the letters; equal texts
  // keep their insertion order.
  const std::vector<std::wstring> expected = {L"[b", L"_x", L"Alpha", L"alpha", L"beta", L"Beta2", L"Zed"};
  ASSERT_EQ(dialog.list.GetCount(), int(expected.size()));
  for (int i = 0; i < dialog.list.GetCount(); ++i) EXPECT_EQ(dialog.list.GetTextAt(i), expected[size_t(i)]) << i;
}

// The rows are [b, _x, Alpha, alpha, beta, Beta2, Zed. A prefix search for "al" after row 3 tries
// 4 to 6, wraps to 0 and finds row 2. The search after row 6 for "zED" goes all the way round and
// finds row 6 itself. An empty prefix matches the first row tried.
TEST_F(SortedList, FindsIgnoreCaseStartAfterAndWrap) {
  const FindCase cases[] = {
      {false, -1, L"AL", 2},  {false, 2, L"AL", 3},    {false, 3, L"al", 2},  // wraps
      {true, 2, L"ALPHA", 3}, {true, -1, L"alph", -1}, {false, -1, L"", 0},
      {false, 6, L"zED", 6},  {true, 6, L"beta2", 5},  {false, -1, L"q", -1},
      {false, 99, L"b", 4},  // a start past the end begins at the first item
  };
  for (const FindCase& c : cases) {
    const int found = c.exact ? dialog.list.FindStringExact(c.startAfter, c.text)
                              : dialog.list.FindString(c.startAfter, c.text);
    EXPECT_EQ(found, c.expected) << (c.exact ? "exact " : "prefix ") << c.startAfter;
  }
}

// Without LBS_SORT, added texts go to the end, and inserting "c" at 0 gives c, b, a. Indexes 9, 7
// and 5 lie past the end, so those calls must fail with LB_ERR and leave the list unchanged.
TEST(UnsortedList, InsertKeepsPositionAndBadIndexesFail) {
  ProbeDialog dialog;
  DialogTemplate plain;
  plain.cx = 100;
  plain.cy = 100;
  plain.controls = {{kList, ControlKind::ListBox, 0, L"", 0, 0, 90, 90}};
  mfc::RegisterDialogTemplate(502, plain);
  CDialog host(502);
  ASSERT_TRUE(host.Create(502));
  // No member is bound to this control, so the object comes from the window layer, and the cast
  // checks that it made the class matching the template's kind.
  auto* list = dynamic_cast<CListBox*>(host.GetDlgItem(kList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->AddString(L"b"), 0);
  EXPECT_EQ(list->AddString(L"a"), 1);
  EXPECT_EQ(list->InsertString(0, L"c"), 0);
  EXPECT_EQ(list->InsertString(9, L"x"), LB_ERR);
  EXPECT_EQ(list->DeleteString(7), LB_ERR);
  EXPECT_EQ(list->SetItemData(1, 42), 0);
  EXPECT_EQ(list->GetItemData(1), 42u);
  std::wstring text;
  EXPECT_EQ(list->GetText(5, text), LB_ERR);
}

}  // namespace

namespace {

class ScrollingWindow : public CDialog {
 public:
  ScrollingWindow() : CDialog(kChild) {}
  // A scroll action is just a request: the position changes because this handler sets it. Line
  // down moves it by 10, and a thumb drag sets the given position.
  void OnVScroll(UINT code, UINT pos, CWnd*) override {
    received.push_back({code, pos});
    if (code == SB_THUMBTRACK) SetScrollPos(SB_VERT, int(pos));
    if (code == SB_LINEDOWN) SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + 10);
  }
  std::vector<std::pair<UINT, UINT>> received;
};

TEST(ScrollBars, ShownWhileTheyCanScrollAndTheirActionsReachTheWindow) {
  RegisterResources();
  ScrollingWindow window;
  ASSERT_TRUE(window.Create(kChild));
  window.ShowWindow(SW_SHOW);
  window.MoveWindow(0, 0, 200, 150);
  mfc::ProcessEvents();
  CRect before;
  window.GetClientRect(&before);
  EXPECT_GT(before.Width(), 100);
  EXPECT_FALSE(mfc::UserScroll(window, SB_VERT, SB_LINEDOWN));  // no bar yet
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMax = 100000;
  info.nPage = 150;
  window.SetScrollInfo(SB_VERT, &info);
  CRect after;
  window.GetClientRect(&after);
  EXPECT_LT(after.Width(), before.Width());  // the bar takes its room from the client area
  EXPECT_EQ(after.Height(), before.Height());
  ASSERT_TRUE(mfc::UserScroll(window, SB_VERT, SB_LINEDOWN));
  // A thumb position beyond 16 bits arrives whole.
  ASSERT_TRUE(mfc::UserScroll(window, SB_VERT, SB_THUMBTRACK, 70000));
  ASSERT_EQ(window.received.size(), 2u);
  EXPECT_EQ(window.received[0].first, SB_LINEDOWN);
  EXPECT_EQ(window.received[1], (std::pair<UINT, UINT>{SB_THUMBTRACK, 70000}));
  EXPECT_EQ(window.GetScrollPos(SB_VERT), 70000);
  // A range that fits the page hides the bar again.
  info.nMax = 100;
  // The page is still 150 from the earlier call, so a range up to 100 has nothing to scroll, and
  // the client area gets its old size back.
  window.SetScrollInfo(SB_VERT, &info);
  window.GetClientRect(&after);
  EXPECT_EQ(after, before);
}

}  // namespace

namespace {

TEST(Messages, ShowMovingMinimisedSizeAndCloseBox) {
  RegisterResources();
  struct Window : public ProbeDialog {
    Window() {
      // The value is 1 for showing and 0 for hiding. The final list {1, 0} shows that neither the
      // repeated show nor minimising added a notice.
      MapMessage(WM_SHOWWINDOW, [this](WPARAM show, LPARAM) {
        shows.push_back(int(show));
        return LRESULT(0);
      });
    }
    void OnSize(UINT type, int cx, int cy) override { sizes.push_back({int(type), cx, cy}); }
    void OnMoving(UINT, CRect* rect) override { moves.push_back(*rect); }
    void OnCancel() override { ++cancels; }  // a modeless window stays
    std::vector<int> shows;
    std::vector<std::array<int, 3>> sizes;
    std::vector<CRect> moves;
    int cancels = 0;
  } window;
  ASSERT_TRUE(window.Create(kProbe));
  window.ShowWindow(SW_SHOW);
  window.ShowWindow(SW_SHOW);  // already visible: no second notice
  mfc::ProcessEvents();
  CRect rect;
  window.GetWindowRect(&rect);
  // Keeping the size makes this a pure move, and OnMoving gets the new frame rectangle.
  window.MoveWindow(30, 40, rect.Width(), rect.Height());
  ASSERT_FALSE(window.moves.empty());
  EXPECT_EQ(window.moves.back().left, 30);
  EXPECT_EQ(window.moves.back().top, 40);
  window.sizes.clear();
  window.ShowWindow(SW_SHOWMINIMIZED);
  mfc::ProcessEvents();
  ASSERT_FALSE(window.sizes.empty());
  EXPECT_EQ(window.sizes.back()[0], int(SIZE_MINIMIZED));
  // The close box reaches OnCancel.
  window.SendMessage(WM_CLOSE);
  EXPECT_EQ(window.cancels, 1);
  window.ShowWindow(SW_HIDE);
  EXPECT_EQ(window.shows, (std::vector<int>{1, 0}));
}

// A top-level window's rectangle is its frame: the client with a title bar above it and borders
// round it, counted before the window system has shown (and reported) any frame, and after.
TEST(Messages, ATopLevelWindowsRectangleHoldsItsTitleBarShownOrNot) {
  RegisterResources();
  ProbeDialog window;
  ASSERT_TRUE(window.Create(kProbe));
  // The hidden pass has to come first, since the same window is used for both and cannot return to
  // never having been shown.
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    if (shown) {
      window.ShowWindow(SW_SHOW);
      mfc::ProcessEvents();
    }
    CRect frame, client;
    window.GetWindowRect(&frame);
    const int width = frame.Width(), height = frame.Height();
    window.MoveWindow(100, 50, width, height);
    window.GetWindowRect(&frame);
    // A size read from GetWindowRect and given back to MoveWindow must give the same frame. If
    // just one of them counted the title bar, the window would change size on each round trip.
    EXPECT_EQ(frame, CRect(100, 50, 100 + width, 50 + height));
    window.GetClientRect(&client);
    CPoint topLeft(0, 0);
    window.ClientToScreen(&topLeft);
    EXPECT_GE(topLeft.y - frame.top, 20);  // a title bar
    EXPECT_GT(topLeft.x, frame.left);
    EXPECT_LT(topLeft.x + client.Width(), frame.right);
    EXPECT_LT(topLeft.y + client.Height(), frame.bottom);
  }
}

}  // namespace

namespace {

// The UnsortedList test registers another template under 502, so each test here registers its own
// again before Create and relies on the latest one being used.
constexpr UINT kChoices = 502;
constexpr int kA1 = 1101, kA2 = 1102, kB1 = 1103, kB2 = 1104, kB3 = 1105, kCombo = 1106;

void RegisterChoices() {
  DialogTemplate choices;
  choices.cx = 200;
  choices.cy = 100;
  // The static text between a2 and b1 ends the first run of radio buttons, giving the runs a1, a2
  // and b1, b2, b3. Moving or removing it would merge them.
  choices.controls = {
      {kA1, ControlKind::RadioButton, 0, L"a1", 5, 5, 40, 10},
      {kA2, ControlKind::RadioButton, 0, L"a2", 5, 17, 40, 10},
      {-1, ControlKind::Static, 0, L"", 5, 29, 40, 10},
      {kB1, ControlKind::RadioButton, 0, L"b1", 60, 5, 40, 10},
      {kB2, ControlKind::RadioButton, 0, L"b2", 60, 17, 40, 10},
      {kB3, ControlKind::RadioButton, 0, L"b3", 60, 29, 40, 10},
      {kCombo, ControlKind::ComboBox, CBS_DROPDOWNLIST | CBS_SORT, L"", 5, 45, 100, 60},
  };
  mfc::RegisterDialogTemplate(kChoices, choices);
}

// Clicking a1, b2, a2, b3 ends with a2 and b3: each click clears the earlier choice in its own run
// and leaves the other run alone. The buttons are read in template order, so expected lists must
// use that order.
TEST(Choices, ARadioClickClearsOnlyTheRestOfItsRun) {
  RegisterChoices();
  struct Case {
    const char* name;
    std::vector<int> clicks;
    std::vector<int> checked;  // every checked button afterwards
  };
  const Case cases[] = {
      {"one run", {kA1}, {kA1}},
      {"two runs keep a choice each", {kA1, kB2}, {kA1, kB2}},
      {"a click moves the choice inside its run", {kA1, kB2, kA2, kB3}, {kA2, kB3}},
      {"a click on the checked button keeps it", {kB1, kB1}, {kB1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDialog dialog(kChoices);
    ASSERT_TRUE(dialog.Create(kChoices));
    for (int id : c.clicks) mfc::ClickButton(*dialog.GetDlgItem(UINT(id)));
    std::vector<int> checked;
    for (int id : {kA1, kA2, kB1, kB2, kB3}) {
      if (dialog.IsDlgButtonChecked(id) == BST_CHECKED) checked.push_back(id);
    }
    EXPECT_EQ(checked, c.checked);
  }
}

// A user's click always leaves a choice in the run, but code may remove it, and no neighbour is
// checked in its place.
TEST(Choices, CodeMayClearEveryRadioOfARun) {
  RegisterChoices();
  CDialog dialog(kChoices);
  ASSERT_TRUE(dialog.Create(kChoices));
  mfc::ClickButton(*dialog.GetDlgItem(UINT(kA1)));
  dialog.CheckDlgButton(kA1, BST_UNCHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(kA1), UINT(BST_UNCHECKED));
  EXPECT_EQ(dialog.IsDlgButtonChecked(kA2), UINT(BST_UNCHECKED));
}

TEST(Choices, AddingToADropDownListChoosesNothing) {
  RegisterChoices();
  CDialog dialog(kChoices);
  ASSERT_TRUE(dialog.Create(kChoices));
  auto& combo = static_cast<CComboBox&>(*dialog.GetDlgItem(UINT(kCombo)));
  combo.AddString(L"b");
  combo.AddString(L"a");
  // Index -1 appends at the end without sorting, so the list is a, b, c.
  combo.InsertString(-1, L"c");
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  combo.SetCurSel(1);  // "b" after sorting
  // "0" sorts to the front and moves "b" from index 1 to 2. The selection must follow the item,
  // not stay on the index, which would now be "a".
  combo.AddString(L"0");
  std::wstring chosen;
  combo.GetLBText(combo.GetCurSel(), chosen);
  EXPECT_EQ(chosen, L"b");
}

}  // namespace
