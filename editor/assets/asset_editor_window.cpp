/*
 * Holds free functions that keep no state of their own: each works on the windows, menus, lists
 * and flags the caller hands it. The menu helpers and the caption are computed afresh from those
 * flags, so a caller runs them again whenever a flag changes. Layout is worked out from the
 * window's current dots per inch. The picture-list helpers end in an explorer command line built
 * from the folder and the selected item's text.
 */
#include "editor/assets/asset_editor_window.h"

#include "editor/assets/asset_editor_ids.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/outside_programs.h"

using namespace asset_ids;

bool AskBeforeLeaving(CDialog& window, const std::wstring& path, bool saved,
                      const std::function<bool()>& save) {
  if (saved) return false;
  const int answer = AskToSaveWork(window, path);
  // Cancel stops the command before `save` can run. No reaches the return below as false, so the
  // command goes on without saving.
  if (answer == IDCANCEL) return true;
  // A save that fails keeps the file open: its changes would be lost otherwise.
  return answer == IDYES && !save();
}

void EnableEditCommands(CMenu& menu, bool canUndo, bool canRedo, bool loaded) {
  auto enable = [&menu](UINT command, bool on) {
    menu.EnableMenuItem(command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  enable(kCmdUndo, canUndo);
  enable(kCmdRedo, canRedo);
  for (UINT command : {kCmdSave, kCmdClose, kCmdCopy, kCmdPaste, kCmdCut}) enable(command, loaded);
}

std::wstring LoadedFileCaption(bool loaded, const std::wstring& path, bool saved, bool unreadable) {
  if (!loaded) return L"(未载入文件)";
  // Tested before `saved`, so an unreadable file is captioned as such whatever that flag says.
  if (unreadable) return L"已载入文件：" + path + L"(无法读取，未保存)";
  return L"已载入文件：" + path + (saved ? L"(已保存)" : L"(未保存)");
}

void LayOutListAndView(CWnd& window, int cx, int cy, CWnd& listGroup, CWnd& list, CWnd& viewGroup,
                       CWnd& view) {
  const int d = int(window.GetDpi());
  // Multiplying before dividing keeps the fraction that d / 100 would lose. At 96 dpi h is 19 and
  // m is 9; the list column spans 9 to 201, the view starts at 211 and its group is cx - 220 wide,
  // which leaves 9 at the right edge.
  const int h = d * 20 / 100, m = d * 10 / 100, height = cy - h;
  listGroup.MoveWindow(m, m, 2 * d, height);
  list.MoveWindow(m, m + h, 2 * d, height - h);
  viewGroup.MoveWindow(d * 220 / 100, m, cx - d * 230 / 100, height);
  view.MoveWindow(d * 220 / 100, m + h, cx - d * 230 / 100 - d / 100, height - h);
}

void DockBrushWindow(CWnd& editor, CWnd& brushWindow) {
  if (!brushWindow.GetSafeHwnd()) return;
  CRect rect;
  editor.GetWindowRect(&rect);
  MoveWindowTo(&brushWindow, rect.right, rect.top);
  // Beside the editor where the screen has room for it, else moved in over the editor's edge.
  FitToWorkArea(&brushWindow);
}

void ToggleChecked(CMenu& menu, UINT command, bool& value) {
  value = !value;
  menu.CheckMenuItem(command, MF_BYCOMMAND | (value ? MF_CHECKED : MF_UNCHECKED));
}

bool AskPicturePath(CWnd* parent, const std::wstring& folder, std::wstring& path) {
  CFileDialog dialog(TRUE, nullptr, nullptr, 0, L"图像文件(*.png)|*.png|所有文件(*.*)|*.*||", parent);
  dialog.SetInitialFolder(folder);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

void EditSelectedPicture(CMyListBox& list, const std::wstring& folder) {
  const int item = list.GetCurSel();
  if (item < 0) return;
  // The folder and the item's text are joined directly, so `folder` has to end in its separator.
  RunCommandLine(L"explorer " + QuotedArgument(folder + list.GetTextAt(item)));
}

void OpenPictureFolder(CMyListBox& list, const std::wstring& folder) {
  const int item = list.GetCurSel();
  if (item < 0)
    RunCommandLine(L"explorer " + folder);
  else
    RunCommandLine(L"explorer /select," + folder + list.GetTextAt(item));
}
