/*
 * Lets the user pick one entry of the language folder, or the default item, from a drop-down list.
 * The caller's `folder` selects the starting item and receives the chosen text on OK; Cancel
 * leaves it alone. The list is read from disk when the dialog opens and again on each refresh.
 */
#include "editor/assets/language_dialog.h"

#include "platform/win32/files.h"

namespace {
constexpr wchar_t kLanguageFolder[] = L"./data/language/";
constexpr wchar_t kDefaultItem[] = L"默认";
}  // namespace

CPidEditorLang::CPidEditorLang(CWnd* parent) : CDialog(kLanguageDialogId, parent) {
  MapCommand(kRefreshButton, [this] { OnRefresh(); });
}

BOOL CPidEditorLang::OnInitDialog() {
  CDialog::OnInitDialog();
  // The combo must be attached before OnRefresh, which fills the list through it.
  folderCombo.SubclassDlgItem(kFolderCombo, this);
  OnRefresh();
  // An empty `folder` selects the default item. A name no longer in the folder is not found, and
  // the resulting -1 leaves nothing selected.
  const int item = folderCombo.FindStringExact(-1, folder.empty() ? kDefaultItem : folder);
  folderCombo.SetCurSel(item);
  return TRUE;
}

void CPidEditorLang::OnRefresh() {
  // Emptying the list also drops the selection, and a refresh does not restore it.
  folderCombo.ResetContent();
  folderCombo.AddString(kDefaultItem);
  // Folders and files alike, as the folder's "*" matches them.
  for (bool directories : {true, false})
    for (const std::wstring& name : win32::ListDirectory(kLanguageFolder, L"*", directories))
      if (name != L"." && name != L"..") folderCombo.AddString(name);
}

void CPidEditorLang::OnOK() {
  const int item = folderCombo.GetCurSel();
  // With nothing selected `folder` ends up empty. The default item is stored as its own text,
  // which OnInitDialog finds again by exact match.
  folder.clear();
  if (item >= 0) folderCombo.GetLBText(item, folder);
  EndDialog(IDOK);
}

void RegisterLanguageTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"选择目录";
  dialog.cx = 252;
  dialog.cy = 59;
  // CBS_SORT sets the order shown, whatever order OnRefresh adds the names in. The combo's height
  // of 100 includes its dropped list, which is why it exceeds the dialog's 59.
  dialog.controls = {
      {-1, ControlKind::Static, 0, L"目录：", 7, 9, 26, 10},
      {CPidEditorLang::kFolderCombo, ControlKind::ComboBox, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP,
       L"", 36, 7, 160, 100},
      {CPidEditorLang::kRefreshButton, ControlKind::PushButton, WS_TABSTOP, L"刷新", 200, 6, 45, 14},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 141, 38, 50, 14},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 195, 38, 50, 14},
  };
  mfc::RegisterDialogTemplate(kLanguageDialogId, dialog);
}
