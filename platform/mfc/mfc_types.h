// Plain types, message numbers, notification codes and styles of the editor's window layer, under
// the names the editor's windows use. Values are the ones the editor's code compares and sends.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/window_surface.h"

using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using LONG = int32_t;
using BOOL = int;
using UINT_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HWND = win32::WindowSurface*;
// Never defined here, so a tree handle can only be stored, compared and handed back, and the
// compiler refuses to mix it with an HACCEL.
struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
struct HACCEL__;
using HACCEL = HACCEL__*;

#ifndef TRUE
// BOOL is an int and any non-zero value counts as true, so test a result for non-zero instead of
// comparing it with TRUE.
#define TRUE 1
#define FALSE 0
#endif

constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
// The mask drops what a 64-bit value holds above bit 31: 0x03000065 gives 0x0300 (EN_CHANGE), with
// control id 0x65 left in the low word.
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// Widened before the shift, since a WORD would be promoted to signed int and 0x8000 << 16 would
// reach its sign bit.
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return WPARAM(low) | (WPARAM(high) << 16); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return LPARAM(uint32_t(low) | (uint32_t(high) << 16)); }
// Signed client coordinates packed in a mouse message's lParam.
constexpr int GET_X_LPARAM(LPARAM l) { return int(int16_t(l & 0xFFFF)); }
// The cast to int16_t restores the sign: 0xFFF6 gives -10, where HIWORD would give 65526. Points
// left of or above the client area depend on it.
constexpr int GET_Y_LPARAM(LPARAM l) { return int(int16_t((l >> 16) & 0xFFFF)); }
// Negative when the wheel turns towards the user: a high word of 0xFF88 is -120, one notch.
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM w) { return short(HIWORD(w)); }

struct CPoint {
  int x = 0, y = 0;
  CPoint() = default;
  CPoint(int px, int py) : x(px), y(py) {}
  bool operator==(const CPoint&) const = default;
};

struct CSize {
  int cx = 0, cy = 0;
};

struct CRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  CRect() = default;
  CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Right and bottom are exclusive: (0, 0, 10, 10) holds (9, 9) but not (10, 9). Adjoining
  // rectangles never share a point, and an empty one holds none.
  bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const CRect&) const = default;
};

// Messages.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_USER = 0x0400;

// WM_SIZE types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Mouse key flags of mouse messages.
constexpr UINT MK_LBUTTON = 0x1;
constexpr UINT MK_RBUTTON = 0x2;
constexpr UINT MK_SHIFT = 0x4;
constexpr UINT MK_CONTROL = 0x8;

// Dialog results and standard command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Notification codes (WM_COMMAND high word, or NMHDR::code).
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DOUBLECLICKED = 5;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
// The same number as LBN_SELCHANGE, as CBN_EDITCHANGE is the same as BN_DOUBLECLICKED: a code
// means something only together with the control that sent it.
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_EDITCHANGE = 5;
// Wraps to 0xFFFFFFF4, which does not fit a WORD, so this code travels in NMHDR::code and not in a
// WM_COMMAND high word.
constexpr UINT NM_CUSTOMDRAW = UINT(-12);
constexpr UINT TVN_SELCHANGED = UINT(-451);

// Scroll bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
// Not equal to SIF_RANGE | SIF_PAGE | SIF_POS (0x7), so test the single bits of a mask rather than
// comparing it with SIF_ALL.
constexpr UINT SIF_ALL = 0x17;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  // Unsigned, unlike the positions: cast it to int before subtracting, or nMax 5 less nPage 10
  // becomes 4294967291.
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;

// Window, dialog and control styles the templates use.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;
// The low style bits depend on the kind of control: 0x0002 is also CBS_DROPDOWN and TBS_VERT.
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// Contains the CBS_DROPDOWN bit, so compare both low bits: 0x0103 & 0x3 is 3, a sorted drop-down
// list.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD TBS_VERT = 0x0002;

// Menus.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
// Test a returned state for UINT(-1), no such item, before its bits: that value has all of them
// set and would look checked and grayed.
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// Accelerator flags and virtual keys.
constexpr BYTE FVIRTKEY = 0x01;
// ModsOf in qt_app.cpp builds the pressed modifiers from these three bits without FVIRTKEY: an
// entry for Ctrl+Shift has 0x0D, the key press 0x0C.
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
// No key here is 0, which the application's key filter takes as "no virtual key" and does not
// offer to PreTranslateMessage.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_PERIOD = 0xBE;

// Tree controls.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(uintptr_t(0xFFFF0000)))
// Markers and not items: compare with them before following a handle. They are macros because a
// constexpr initialiser cannot hold a reinterpret_cast.
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(uintptr_t(0xFFFF0001)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(uintptr_t(0xFFFF0002)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(uintptr_t(0xFFFF0003)))
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_COLLAPSE = 0x0001;

// List and combo results.
constexpr int LB_ERR = -1;
// Compare with it explicitly: as a condition, -1 is true and index 0, the first item, is false.
constexpr int CB_ERR = -1;

// Check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// Message boxes (MessageBox flags of CWnd::MessageBox).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
// The button set is a number in the low four bits, not flags: 3 includes the bit of MB_OKCANCEL.
// MB_YESNO | MB_ICONWARNING is 0x34, whose & 0xF gives 4.
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
// Has the bits of both MB_ICONERROR and MB_ICONQUESTION, so compare the whole of type & 0xF0.
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

class CWnd;

// The header of a WM_NOTIFY message.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// NM_CUSTOMDRAW's record (the fields the editor reads).
constexpr DWORD CDDS_PREPAINT = 0x1;
struct NMCUSTOMDRAW {
  // Must stay the first member: handlers receive an NMHDR* and cast it to this record.
  NMHDR hdr;
  DWORD dwDrawStage = CDDS_PREPAINT;
};

struct TVITEM {
  HTREEITEM hItem = nullptr;
  LPARAM lParam = 0;
};

// TVN_SELCHANGED's record.
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action = 0;
  TVITEM itemOld;
  TVITEM itemNew;
};

// A key message as PreTranslateMessage sees it.
struct MSG {
  // For a key press, the nearest CWnd at or above the widget receiving it, which can differ from
  // the top-level window whose PreTranslateMessage runs.
  HWND hwnd = nullptr;
  UINT message = 0;
  // The virtual key alone. Shift, Ctrl and Alt are kept in CurrentKeyModifiers only while
  // PreTranslateMessage runs, so a copy of the message used later has lost them.
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// One accelerator entry.
struct ACCEL {
  // Assigning modifiers replaces the default, so repeat FVIRTKEY: Ctrl+Delete is FVIRTKEY |
  // FCONTROL (0x09) with key VK_DELETE.
  BYTE fVirt = FVIRTKEY;
  WORD key = 0;
  WORD cmd = 0;
};
