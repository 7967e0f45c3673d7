/*
 * Drives two twin tag windows from one class: the two TagTableVariant constants hold everything
 * that differs, and the handlers read it through `variant`. A change runs from a list menu command
 * to an input box or straight to the repository, and after a successful write RefreshTags refills
 * the whole list from the table instead of patching a row. CreateOwned sets the window pointers
 * that the handlers need. Each variant's dialog id joins its window to the template registered at
 * the end.
 */
#include "editor/shell/character_tags.h"

#include "editor/shell/main_editor.h"
#include "editor/shell/repository_dialogs.h"
#include "editor/shell/world_editor.h"

namespace {

// The four numbers are, in order, tag group, tag list, other group and other list. Here the lists
// have the lower ids (1066, 1067), in kTraits the groups do (1071, 1072), so neither set can be
// derived from the other.
constexpr TagTableVariant kPositions{kMCPosTableDialogId, 1068, 1066, 1069, 1067, RepoTable::McPos,
                                     RepoColumn::McPos, L"添加角色定位标签", L"重命名角色定位标签",
                                     kCmdShowPosTable, L"角色定位表"};
constexpr TagTableVariant kTraits{kMCCharTableDialogId, 1071, 1073, 1072, 1074, RepoTable::McChar,
                                  RepoColumn::McChar, L"添加角色性格标签", L"重命名角色性格标签",
                                  kCmdShowCharTable, L"角色性格表"};

}  // namespace

std::wstring TagListUnread(const wchar_t* listName) {
  return std::wstring(listName) + L"没有读出，列表中没有显示标签";
}

// The base takes the dialog id from `v` because the member `variant` is initialised only after it.
CCharacterTagTable::CCharacterTagTable(const TagTableVariant& v) : CDialog(v.dialogId), variant(v) {
  MapCommand(kCmdAddTag, [this] { OnAddTag(); });
  MapCommand(kCmdRenameTag, [this] { OnRenameTag(); });
  MapCommand(kCmdDeleteTag, [this] { OnDeleteTag(); });
}

// Both pointers are set before Create, since messages sent during creation can already reach
// OnShowWindow, which reads `characterEditor`.
BOOL CCharacterTagTable::CreateOwned(CMainEditor* main, CWnd* characterEditorWindow) {
  mainWindow = main;
  characterEditor = characterEditorWindow;
  return Create(variant.dialogId, characterEditorWindow);
}

BOOL CCharacterTagTable::OnInitDialog() {
  CDialog::OnInitDialog();
  tagGroup.SubclassDlgItem(UINT(variant.tagGroupId), this);
  tagList.SubclassDlgItem(UINT(variant.tagListId), this);
  otherGroup.SubclassDlgItem(UINT(variant.otherGroupId), this);
  otherList.SubclassDlgItem(UINT(variant.otherListId), this);
  // Size messages that arrive before this point are ignored by OnSize, as the four controls are
  // not attached yet; the OnSize call below makes up for them.
  bound_ = true;
  SetIcon(kMainEditorIconId);
  tagList.itemMenuId = int32_t(kWorldLabelMenuId);
  tagList.emptyMenuId = int32_t(kWorldLabelEmptyMenuId);
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

// Hiding also brings OnShowWindow, which clears the check mark in the character editor's menu.
void CCharacterTagTable::OnCancel() { HideWindowOnCancel(*this); }

void CCharacterTagTable::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (CMenu* menu = characterEditor ? characterEditor->GetMenu() : nullptr) {
    menu->CheckMenuItem(variant.checkCommand, MF_BYCOMMAND | (show ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CCharacterTagTable::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!bound_) return;
  // Two equal columns with a margin of 20 and a gap of 20. A client area of 500 x 400 gives half =
  // 250: the left column spans x 20 to 240, the right one 260 to 480. Group and list both end at y
  // 380 (20 + 360 and 56 + 324).
  const int half = cx / 2;
  tagGroup.MoveWindow(20, 20, half - 30, cy - 40);
  tagList.MoveWindow(20, 56, half - 30, cy - 76);
  otherGroup.MoveWindow(half + 10, 20, half - 30, cy - 40);
  otherList.MoveWindow(half + 10, 56, half - 30, cy - 76);
}

void CCharacterTagTable::RefreshTags() {
  // Emptied before the read, so rows from an earlier read never stand beside new ones.
  tagList.ResetContent();
  if (!mainWindow) return;
  std::vector<std::wstring> tags;
  std::wstring reason;
  // A list that cannot be read is named, not shown as a table without tags.
  if (!mainWindow->ReadRepositoryColumn(tags, variant.table, variant.column, &reason))
    mainWindow->ReportReadFailure(reason, TagListUnread(variant.listName));
  for (const std::wstring& tag : tags) tagList.AddString(tag);
}

void CCharacterTagTable::OnAddTag() {
  CLXLabel input(this);
  input.caption = variant.addCaption;
  input.promptText = L"标签名：";
  // Stored before the input closes: a failed write has named itself in the repository's box, over
  // this window, and the input stays with what was typed; the list, unchanged, shows what is
  // stored (a lock or a failing disk may keep it from being read again).
  input.accept = [this](CLXLabel& in) {
    if (!mainWindow) return false;
    RepositoryDatabase::ChangeOf change(*mainWindow, this);
    // The empty string stands where OnRenameTag passes the old name.
    return mainWindow->WriteRepositoryText(variant.table, variant.column, L"", in.value);
  };
  if (input.DoModal() == IDOK) RefreshTags();
}

void CCharacterTagTable::OnRenameTag() {
  const int selected = tagList.GetCurSel();
  // GetCurSel is negative when no row is selected.
  if (selected < 0) return;
  const std::wstring oldName = tagList.GetTextAt(selected);
  CLXLabel input(this);
  input.editMode = true;
  input.value = oldName;
  input.caption = variant.renameCaption;
  input.promptText = L"标签名：";
  bool renamed = false;
  input.accept = [&](CLXLabel& in) {
    // An unchanged name is accepted without a write: the input closes, `renamed` stays false and
    // the list is not reloaded.
    if (in.value == oldName || !mainWindow) return true;
    RepositoryDatabase::ChangeOf change(*mainWindow, this);
    renamed = mainWindow->WriteRepositoryText(variant.table, variant.column, oldName, in.value);
    return renamed;
  };
  if (input.DoModal() == IDOK && renamed) RefreshTags();
}

void CCharacterTagTable::OnDeleteTag() {
  const int selected = tagList.GetCurSel();
  if (selected < 0 || !mainWindow) return;
  RepositoryDatabase::ChangeOf change(*mainWindow, this);
  // The row's text is the key of the deletion; the list is sorted, so a row index says nothing
  // about the place in the table.
  if (mainWindow->DeleteRepositoryRow(variant.table, variant.column, tagList.GetTextAt(selected)))
    RefreshTags();
}

CMCPosTable::CMCPosTable() : CCharacterTagTable(kPositions) {}
CMCCharTable::CMCCharTable() : CCharacterTagTable(kTraits) {}

void RegisterCharacterTagResources() {
  struct Window {
    const TagTableVariant* variant;
    const wchar_t* caption;
    const wchar_t* tagGroup;
    const wchar_t* otherGroup;
  };
  const Window windows[] = {{&kPositions, L"角色定位表编辑器", L"定位表", L"拥有这个定位的其他角色"},
                            {&kTraits, L"角色性格表编辑器", L"性格表", L"拥有这个性格的其他角色"}};
  for (const Window& w : windows) {
    const TagTableVariant& v = *w.variant;
    DialogTemplate window;
    window.caption = w.caption;
    window.cx = 241;
    window.cy = 256;
    window.resizable = true;
    // Starting positions in dialog units only: OnInitDialog lays the four controls out again
    // through OnSize.
    window.controls = {
        {v.tagGroupId, ControlKind::GroupBox, 0, w.tagGroup, 7, 7, 110, 242},
        {v.tagListId, ControlKind::ListBox, LBS_SORT | WS_VSCROLL | WS_TABSTOP, L"", 12, 18, 100, 226},
        {v.otherGroupId, ControlKind::GroupBox, 0, w.otherGroup, 124, 7, 110, 242},
        {v.otherListId, ControlKind::ListBox, LBS_SORT | WS_VSCROLL | WS_TABSTOP, L"", 129, 18, 100, 226},
    };
    mfc::RegisterDialogTemplate(v.dialogId, window);
  }
}
