// Test automation of the editor's window layer. While a TestResponder lives, DoModal, the file and
// folder pickers and popup menus ask it instead of the user:
//  - a script registered for a dialog's template id runs against the live dialog after
//    OnInitDialog (setting texts and check boxes, pressing buttons through the dialog's handlers)
//    and must end it; scripts of one id are used in the order given;
//  - pickers take the next scripted path (nullopt: the user cancelled);
//  - popups take the next scripted command (0: dismissed) and are recorded with their items.
// A modal call with nothing scripted returns at once (DoModal -1, pickers IDCANCEL, popups no
// command) and is reported through `onFailure` (tests fail on it) — it never waits for a user.
// The helpers below act through the controls' own setters; user_input.h sends the user's real
// mouse and key events instead.
// Thread: the user-interface thread. Responders nest; the innermost answers.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/mfc.h"

namespace mfc {

struct PopupItem {
  UINT id = 0;
  std::wstring caption;
  bool enabled = true;
  bool checked = false;
  bool separator = false;
  bool popup = false;
};

struct ShownPopup {
  std::vector<PopupItem> items;
  CWnd* owner = nullptr;
  CPoint screenPoint;
};

class TestResponder {
 public:
  TestResponder();
  ~TestResponder();
  TestResponder(const TestResponder&) = delete;
  TestResponder& operator=(const TestResponder&) = delete;

  void ScriptDialog(UINT templateId, std::function<void(CDialog&)> script);
  void ScriptFileDialog(std::optional<std::wstring> path);
  void ScriptFolderPicker(std::optional<std::wstring> path);
  void ScriptPopupMenu(UINT command);

  // The initial folder of every file picker shown while the responder lived, in order.
  std::vector<std::wstring> fileDialogFolders;
  // Every popup shown while the responder lived, in order.
  std::vector<ShownPopup> popups;
  // Every unscripted modal call, described.
  std::vector<std::string> failures;
  std::function<void(const std::string&)> onFailure;
  // Chooses the command of a popup shown when no scripted command is left (0: dismissed).
  std::function<UINT(const ShownPopup&)> choosePopup;

  // Used by the window layer.
  static TestResponder* Current();
  bool TakeDialogScript(UINT templateId, std::function<void(CDialog&)>* script);
  bool TakeFileDialog(std::optional<std::wstring>* path);
  bool TakeFolderPicker(std::optional<std::wstring>* path);
  bool TakePopupCommand(UINT* command);
  void Fail(const std::string& what);

 private:
  TestResponder* previous_;
  std::map<UINT, std::deque<std::function<void(CDialog&)>>> dialogs_;
  std::deque<std::optional<std::wstring>> files_, folders_;
  std::deque<UINT> popupCommands_;
};

// Sends WM_TIMER for `id` when the window has that timer set; false otherwise.
bool FireTimer(CWnd& window, UINT_PTR id);
// Sets the point GetCursorPos gives (screen coordinates); nullopt returns to the real cursor.
void SetCursorPosForTest(std::optional<CPoint> screenPoint);
// Sets the area GetWorkArea gives every window (screen coordinates), as a screen of that size
// with its task bars would; nullopt returns to the screens' own.
void SetWorkAreaForTest(std::optional<CRect> area);
// A mouse message at a client point, through the window's WindowProc.
LRESULT SendMouse(CWnd& window, UINT message, CPoint clientPoint, UINT keyFlags = 0);
// A wheel message: delta in 120ths, a screen point.
LRESULT SendWheel(CWnd& window, short delta, CPoint screenPoint);
// A key press at the window as the user's would arrive: first the top-level window's
// PreTranslateMessage, then (when not consumed) the window. mods: FSHIFT | FCONTROL | FALT.
// True when the key was consumed by PreTranslateMessage.
bool SendKey(CWnd& window, UINT virtualKey, BYTE mods = 0);
// A user click of a push button or check box (the control's own reaction, then BN_CLICKED).
void ClickButton(CWnd& button);
// A user double-click on list item `index` (selection change, then LBN_DBLCLK).
void DoubleClickListItem(CListBox& list, int index);
// A user selection of a list or combo item (sends the selection-change notification).
void UserSelectListItem(CListBox& list, int index);
void UserSelectComboItem(CComboBox& combo, int index);
// A user selection of a tree item (sends TVN_SELCHANGED).
void UserSelectTreeItem(CTreeCtrl& tree, HTREEITEM item);
// A user move of a slider (value change and its NM_CUSTOMDRAW).
void UserMoveSlider(CSliderCtrl& slider, int pos);
// A user action on a window's own scroll bar: SB_LINEUP … SB_PAGEDOWN, or SB_THUMBTRACK to
// `thumb`. False when the window shows no such bar.
bool UserScroll(CWnd& window, int bar, UINT code, int thumb = 0);
// Text typed into an edit field (replaces its text).
void UserTypeText(CEdit& edit, const std::wstring& text);

}  // namespace mfc
