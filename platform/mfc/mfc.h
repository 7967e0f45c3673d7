// The editor's window layer: dialogs, controls, menus, timers, scroll bars and file pickers over
// Qt 6 Widgets, under the class and message names the editor's windows are written against.
//
// Messages: every window has WindowProc, which first asks the handlers mapped with MapMessage,
// MapCommand, MapControlNotify and MapNotify (the window's message map), then calls the virtual
// On… handler of the message. Controls report to their parent with WM_COMMAND (BN_CLICKED,
// EN_CHANGE — also for text set by code —, EN_KILLFOCUS, LBN_SELCHANGE, LBN_DBLCLK,
// CBN_SELCHANGE) or WM_NOTIFY (TVN_SELCHANGED, the slider's NM_CUSTOMDRAW on every value change and
// once after its dialog is first shown). A selection set by code sends no notification; a list
// box's LBN_SELCHANGE comes when its selection has changed, by mouse or key, so GetCurSel in the
// handler gives the item the user chose.
// Dialogs: controls are placed from the template's dialog units with the template font's real
// metrics; a combo box's template height includes its drop-down list, and it is drawn one line
// high. Tab walks the WS_TABSTOP controls in template order, and a top-level dialog first shown
// gives the keyboard focus to its first enabled, shown tab-stop control unless OnInitDialog gave
// it to a control and returned FALSE. A command that a child dialog
// does not handle goes on to its parent. Mouse messages carry client coordinates; the wheel
// carries 120ths of a notch and a screen point. WM_SIZE is posted (it arrives from the event
// loop), with SIZE_MINIMIZED when a top-level window is minimised.
// Keys: the application offers every key press first to the PreTranslateMessage of the top-level
// window that receives it; a key it translates is consumed. Escape and the close box reach
// OnCancel, Enter the default button (IDOK when the template names none).
// Modality: the first DoModal of the program runs the event loop and leaves other top-level
// windows usable (the editor's main window); DoModal calls inside it are application-modal.
// With a mfc::TestResponder installed, DoModal, the pickers and popup menus are answered by it.
// Thread: the user-interface thread only, after mfc::StartApplication.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mfc/mfc_types.h"
#include "platform/mfc/resources.h"

class QWidget;
class CMenu;
class CDialog;

namespace mfc::detail {
struct WindowPrivate;
struct MenuNode;
}  // namespace mfc::detail

class CWnd : public win32::WindowSurface {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The window's handle: itself while it has a window, else null.
  HWND GetSafeHwnd() const;
  static CWnd* FromHandle(HWND hwnd);
  QWidget* GetWidget() const;
  CWnd* GetParent() const { return parent_; }
  int GetDlgCtrlID() const { return controlId_; }
  // The control (or child dialog placed on a template frame) with that id, or null.
  CWnd* GetDlgItem(int id) const;
  // Binds this object to the template control `id` of `parent`: its messages now reach this
  // object's handlers. False when the parent has no such control.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  void SetWindowText(const std::wstring& text);
  std::wstring GetWindowText() const;
  // The size of `text` (one line) in the window's font, in pixels.
  CSize GetTextExtent(const std::wstring& text) const;
  void GetClientRect(CRect* rect) const;
  // Screen coordinates.
  void GetWindowRect(CRect* rect) const;
  // x, y: the parent's client coordinates for a child, screen coordinates for a top-level window.
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void ClientToScreen(CPoint* point) const;
  void ScreenToClient(CPoint* point) const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  void EnableWindow(BOOL enable);
  BOOL IsWindowEnabled() const;
  void SetFocus();
  // True when the window holds the keyboard focus of its top-level window (the focus it has, or
  // gets back when that window is active again).
  bool HasFocus() const;
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  void DestroyWindow();
  // Dots per inch of the screen the window is on (the screen's logical DPI).
  UINT GetDpi() const;
  // The available area (screen coordinates, without task bars and docks) of the screen the
  // window is on, or of the primary screen.
  CRect GetWorkArea() const;

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Queued: delivered by the event loop (dropped when the window is destroyed first).
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds);
  BOOL KillTimer(UINT_PTR id);
  bool HasTimer(UINT_PTR id) const;

  // The window's own scroll bars (WS_VSCROLL / WS_HSCROLL).
  BOOL SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;

  // The menu bar of a top-level window (owned by the caller, who keeps it alive).
  BOOL SetMenu(CMenu* menu);
  CMenu* GetMenu() const { return menu_; }
  void DrawMenuBar();

  // The window's icon from the "ICON" resource `id` (a WebP picture). False when there is none
  // or it does not decode.
  BOOL SetIcon(UINT id);

  // Through the one message-box service; returns IDOK, IDCANCEL, IDYES or IDNO.
  int MessageBox(const std::wstring& text, const std::wstring& caption = L"", UINT type = MB_OK);

  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // win32::WindowSurface: the client size, and a frame shown as the window's picture.
  void GetClientSize(uint32_t* width, uint32_t* height) const override;
  void ShowFrame(const uint8_t* rgba, uint32_t width, uint32_t height) override;

 protected:
  // The message map: handlers tried before the virtual On… handlers.
  void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
  void MapCommand(UINT id, std::function<void()> handler);
  void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
  void MapControlNotify(UINT id, WORD code, std::function<void()> handler);
  void MapNotify(UINT id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler);

  // Commands: the mapped handler, else IDOK/IDCANCEL of a dialog, else (child dialogs) the parent.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnPaint();
  virtual void OnTimer(UINT_PTR id);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnMoving(UINT side, CRect* rect);
  virtual void OnClose();
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
  virtual void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);
  virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
  // The control's own handling of the message being handled (a list's click selects …).
  LRESULT Default();

 private:
  friend struct mfc::detail::WindowPrivate;
  friend class CDialog;
  friend void mfc_bind(CWnd*, QWidget*, CWnd*, int);
  struct MessageMap;

  std::unique_ptr<mfc::detail::WindowPrivate> d_;
  std::unique_ptr<MessageMap> map_;
  CWnd* parent_ = nullptr;
  int controlId_ = 0;
  CMenu* menu_ = nullptr;
};

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog until EndDialog; returns its result (-1 when it could not be made).
  virtual intptr_t DoModal();
  // Makes the dialog's window from its template, hidden; calls OnInitDialog. Child templates are
  // placed inside `parent`. False when the template is not registered.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  void EndDialog(int result);
  UINT GetTemplateId() const { return templateId_; }
  bool IsModalRunning() const { return modalRunning_; }
  int GetModalResult() const { return modalResult_; }

  void SetDlgItemText(int id, const std::wstring& text);
  std::wstring GetDlgItemText(int id) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  // Dialog units of this dialog's template font to pixels.
  CRect MapDialogRect(const CRect& dialogUnits) const;

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend struct mfc::detail::WindowPrivate;
  UINT templateId_;
  CWnd* requestedParent_;
  bool modalRunning_ = false;
  int modalResult_ = 0;
  std::multimap<int, std::unique_ptr<CWnd>> ownedControls_;  // every control, -1 ids included
};

class CStatic : public CWnd {};

class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
  // The size that shows the whole caption (with a check box's or radio button's mark).
  BOOL GetIdealSize(CSize* size) const;
};

class CEdit : public CWnd {
 public:
  void SetReadOnly(BOOL readOnly = TRUE);
};

// A list box. Sorted boxes (LBS_SORT) order by ordinal comparison after case folding. Finds
// ignore case, start after item `startAfter` (-1: from the first) and wrap around.
class CListBox : public CWnd {
 public:
  int AddString(const std::wstring& text);
  int InsertString(int index, const std::wstring& text);  // -1: at the end
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetText(int index, std::wstring& text) const;
  std::wstring GetTextAt(int index) const;
  int GetCurSel() const;     // the selected item (LB_ERR: none)
  int SetCurSel(int index);  // -1 clears; no notification
  int FindString(int startAfter, const std::wstring& prefix) const;
  int FindStringExact(int startAfter, const std::wstring& text) const;
  int SetItemData(int index, uintptr_t data);
  uintptr_t GetItemData(int index) const;
  int GetItemRect(int index, CRect* rect) const;
  bool IsSorted() const;
};

class CComboBox : public CWnd {
 public:
  int AddString(const std::wstring& text);
  int InsertString(int index, const std::wstring& text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  void GetLBText(int index, std::wstring& text) const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int FindString(int startAfter, const std::wstring& prefix) const;
  int FindStringExact(int startAfter, const std::wstring& text) const;
  int SetItemData(int index, uintptr_t data);
  uintptr_t GetItemData(int index) const;
};

class CTreeCtrl : public CWnd {
 public:
  HTREEITEM InsertItem(const std::wstring& text, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item);
  BOOL DeleteAllItems();
  std::wstring GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, const std::wstring& text);
  BOOL SetItemData(HTREEITEM item, uintptr_t data);
  uintptr_t GetItemData(HTREEITEM item) const;
  HTREEITEM GetSelectedItem() const;
  // Selects (null clears) without notification when done by code.
  BOOL SelectItem(HTREEITEM item);
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  UINT GetCount() const;
  BOOL Expand(HTREEITEM item, UINT code);
  BOOL EnsureVisible(HTREEITEM item);
  // Selects as a click of the user does: TVN_SELCHANGED goes to the parent when it changes.
  BOOL SelectItemAsUser(HTREEITEM item);
  // The item at a client point and where on it (TVHT_ONITEMLABEL: on its text).
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  // textOnly: the label's rectangle, else the whole row.
  BOOL GetItemRect(HTREEITEM item, CRect* rect, BOOL textOnly) const;
};

class CSliderCtrl : public CWnd {
 public:
  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int pos);
  int GetPos() const;
  void SetPageSize(int size);
  void SetLineSize(int size);
};

// A menu: a bar or a popup. Menus loaded from a resource own their items; GetSubMenu gives a view
// that lives as long as its menu.
class CMenu {
 public:
  CMenu();
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT id);
  BOOL CreatePopupMenu();
  BOOL CreateMenu();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT flags, UINT id = 0, const std::wstring& text = L"");
  BOOL AppendPopup(CMenu& popup, const std::wstring& text);
  CMenu* GetSubMenu(int position);
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  std::wstring GetMenuString(UINT item, UINT flags) const;
  // Previous state, or -1 when no item matches. MF_BYCOMMAND searches the popups too.
  UINT EnableMenuItem(UINT item, UINT flags);
  UINT CheckMenuItem(UINT item, UINT flags);
  UINT GetMenuState(UINT item, UINT flags) const;
  // Shows the popup at a screen point; the chosen command goes to `owner` as WM_COMMAND.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

  std::shared_ptr<mfc::detail::MenuNode> Node() const { return node_; }

 private:
  std::shared_ptr<mfc::detail::MenuNode> node_;
  std::vector<std::unique_ptr<CMenu>> subMenus_;
};

// Open and save pickers. filter: "Description|*.a;*.b|…||".
class CFileDialog {
 public:
  CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension = nullptr,
              const wchar_t* fileName = nullptr, DWORD flags = 0, const wchar_t* filter = nullptr,
              CWnd* parent = nullptr);
  intptr_t DoModal();
  // The folder the picker starts in when it has no file name (the picker's own choice when empty).
  void SetInitialFolder(const std::wstring& folder) { initialFolder_ = folder; }
  const std::wstring& InitialFolder() const { return initialFolder_; }
  std::wstring GetPathName() const { return path_; }
  std::wstring GetFileName() const;
  std::wstring GetFileTitle() const;
  std::wstring GetFileExt() const;
  bool IsOpenDialog() const { return open_; }

 private:
  BOOL open_;
  std::wstring defaultExtension_, fileName_, filter_, path_, initialFolder_;
  CWnd* parent_;
};

class CFolderPickerDialog {
 public:
  explicit CFolderPickerDialog(const wchar_t* folder = nullptr, DWORD flags = 0,
                               CWnd* parent = nullptr);
  intptr_t DoModal();
  std::wstring GetPathName() const { return path_; }
  std::wstring GetFolderPath() const { return path_; }

 private:
  std::wstring start_, path_;
  CWnd* parent_;
};

// Translates a key message through an accelerator table: sends the command to `hwnd` as
// WM_COMMAND and returns non-zero when an entry matches.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
// The cursor in screen coordinates.
BOOL GetCursorPos(CPoint* point);

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  virtual BOOL InitInstance();
  virtual int ExitInstance();
  CWnd* m_pMainWnd = nullptr;
};

namespace mfc {

// Makes the application (once): Qt's QApplication, LC_NUMERIC set back to "C" (the "%f", "%.8g"
// and XML numbers need the decimal point), the application's key filter. The arguments must live
// as long as the process.
void StartApplication(int& argc, char** argv);
bool ApplicationStarted();
// Installs the Qt message box as the message-box service's interactive backend.
void InstallQtMessageBox();
// Runs queued events (posted messages, timers due, repaints) and returns.
void ProcessEvents();
// How many dialogs are in their modal run now (DoModal not yet returned), scripted ones included.
int OpenModalRuns();
// Handlers for SIGINT, SIGTERM and SIGHUP (win32::InstallTerminationHandlers) and a poll that
// closes `window` like its close box on each stop request, once no message box is up and no
// dialog or picker runs modally above it: the box or dialog in front is the user's to answer
// first (what a dialog shows is not yet the work). Every request closes anew: one whose question
// was cancelled leaves the next one to ask again. Called again: `window` replaces the window
// (null: none); a window closed on stop that is destroyed is forgotten.
void CloseOnTerminationSignal(CWnd* window);
// What the poll does every 50 ms, at once (tests): takes a pending stop request and closes the
// window with it, where nothing waits in front. True when it closed the window.
bool ActOnTerminationRequest();
// The program: starts the application, installs the message box, runs app.InitInstance and
// returns ExitInstance's code.
int RunApplication(CWinApp& app, int& argc, char** argv);

}  // namespace mfc
