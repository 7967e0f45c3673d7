// The user's own input for tests: mouse and key events made by Qt's test module and delivered
// through the application's real event path (the key routing to PreTranslateMessage, the widgets'
// own handling, the controls' notifications), never through the controls' setters. Events go to
// the window's widget (for lists and trees: their item area), so they need no screen, window
// manager or active window (the offscreen platform serves).
//
// Points are client coordinates of the window they are given to (for a list box or a tree the
// coordinates of GetItemRect). Keys are virtual keys; mods are FSHIFT | FCONTROL | FALT. Text is
// typed one key click per character.
//
// Also the geometry of a dialog's controls as drawn, for layout checks.
// Thread: the user-interface thread. Linked by tests only (library platform_mfc_input).
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/mfc.h"

namespace mfc::input {

enum class Button { kLeft, kRight };

void Press(CWnd& window, CPoint point, Button button = Button::kLeft, BYTE mods = 0);
void Release(CWnd& window, CPoint point, Button button = Button::kLeft, BYTE mods = 0);
// A move with the buttons pressed by Press still held.
void Move(CWnd& window, CPoint point);
void Click(CWnd& window, CPoint point, Button button = Button::kLeft, BYTE mods = 0);
void DoubleClick(CWnd& window, CPoint point);
// Press at `from`, moves in `steps` even steps to `to`, release there.
void Drag(CWnd& window, CPoint from, CPoint to, int steps = 4);
// A left click in the middle of a control (a button, a check box, an edit field).
void ClickCenter(CWnd& control);

// Key clicks at a control (it need not have the focus).
void TypeKey(CWnd& control, UINT virtualKey, BYTE mods = 0);
void TypeText(CWnd& control, const std::wstring& text);
// The control of the window that holds its keyboard focus (null: none of its controls does);
// `window` is a top-level window.
CWnd* FocusedControl(CWnd& window);
// Key clicks at whatever holds the window's keyboard focus; false when nothing does.
bool TypeKeyAtFocus(CWnd& window, UINT virtualKey, BYTE mods = 0);
bool TypeTextAtFocus(CWnd& window, const std::wstring& text);

// The window system's close of a top-level window (its close box, Alt+F4 where the window system
// binds that key to it): a close event at the window's frame.
void CloseFromWindowSystem(CWnd& window);
// The real Qt message box up now (InstallQtMessageBox's, not a captured one): its frame's
// rectangle on the screen, and a click on the button of `answer` (OK, Cancel, Yes, No). False
// when no such box is up or it has no such button.
bool ClickShownBoxButton(int answer, CRect* frame = nullptr);
// The top-level window in front that takes the user's input (the active window), or null.
CWnd* ActiveWindow();
// The top-level windows made with `owner` as their owner (their own frames on the screen), in the
// order they were made.
std::vector<CWnd*> OwnedWindows(CWnd& owner);
// The items of a top-level window's menu bar as its menus show them when opened: command,
// caption, enabled. ChooseMenuBarItem opens the menu holding `command` and triggers its item, as
// a click on it does; false when there is no such item or it is greyed.
struct MenuBarItem {
  UINT id = 0;
  std::wstring caption;
  bool enabled = false;
};
std::vector<MenuBarItem> MenuBarItems(CWnd& window);
bool ChooseMenuBarItem(CWnd& window, UINT command);

// The client area of a window as Qt paints it on a paint event of its own (as when the window is
// shown, resized or uncovered): width x height pixels, RGBA rows, at the client's size.
struct PaintedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
PaintedPicture PaintClient(CWnd& window);

// A control of a dialog as drawn: its rectangle in the dialog's client coordinates, whether it is
// shown, and for controls that show a caption (labels, check and radio boxes, buttons, group
// boxes) the width its caption needs and the width it has for it (both 0 for other controls).
struct ControlGeometry {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  std::wstring caption;
  CRect rect;
  bool visible = false;
  int captionNeeds = 0, captionRoom = 0;
};
// Every control the dialog's template made, in template order.
std::vector<ControlGeometry> DescribeControls(CWnd& dialog);

}  // namespace mfc::input
