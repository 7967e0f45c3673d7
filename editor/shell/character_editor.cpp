/*
 * Runs the window that lists the repository's characters with their faces and shows the selected
 * one beside the list. RefreshCharacters reloads `characters` and the rows of the face list in the
 * same order, then sends WM_FACELIST_SELECTED, on which ShowSelection fills the panel;
 * `faceList.selected` is the index shared by both. The add, edit, copy and delete commands write
 * through the main window and reload the list after a successful write instead of patching it. For
 * add and edit, StoreWithFace stands between the dialog and the write and takes care of a newly
 * picked face file.
 */
#include "editor/shell/character_editor.h"

#include <cstdio>

#include "editor/shell/character_dialog.h"
#include "editor/shell/file_replace.h"
#include "editor/shell/main_editor.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

// The panel only displays: every control of it is disabled at start-up.
constexpr int kPanelControls[] = {
    CMCEditor::kBrowse,    CMCEditor::kFacePlace, CMCEditor::kCreature, CMCEditor::kSprite,
    CMCEditor::kImpression, CMCEditor::kName,     CMCEditor::kPosition, CMCEditor::kTrait,
    CMCEditor::kFemale,    CMCEditor::kMale,      CMCEditor::kNoGender, CMCEditor::kIdeal,
    CMCEditor::kLabelList, CMCEditor::kEventList, CMCEditor::kMapList};

// A drop-down list holding one entry, selected.
void ShowOnly(CComboBox& list, const std::wstring& text) {
  // The entry comes from the record, not from the tag table, so a tag that the table no longer
  // holds is still displayed. AddString returns the new entry's index, which is then selected.
  list.ResetContent();
  list.SetCurSel(list.AddString(text));
}

}  // namespace

bool StoreWithFace(const CharacterRecord& record, CWnd* owner,
                   const std::function<bool(const CharacterRecord&)>& write) {
  const std::wstring& path = record.facepng;
  const size_t slash = path.find_last_of(L"/\\");
  // A name without a slash is already a stored one, and an empty text or a path ending in a slash
  // names no file, so there is nothing to copy and the record is written as it is. For
  // C:\pics\a.png the last slash is at 7, and the text from 8 on, a.png, becomes the stored name.
  if (slash == std::wstring::npos || slash + 1 == path.size()) return write(record);
  // The name is shortened in a copy. The caller's record keeps the full path, so when the write
  // fails and the user presses OK again, the file to copy is still known.
  CharacterRecord stored = record;
  stored.facepng = path.substr(slash + 1);
  // The callback refers to `stored` in this stack frame, so it may run only during this call. It
  // writes the record with the short name, not the one holding the path.
  return filereplace::CopyThenWrite(path, kFaceFolder + stored.facepng, owner, {},
                                    [&] { return write(stored); });
}

CMCEditor::CMCEditor()
    : CEditorWindow(kCharacterEditorDialogId, kCmdCharacterEditor), faceList(this), pictureBox(this) {
  MapCommand(kCmdShowPosTable, [this] { ToggleTable(posTable); });
  MapCommand(kCmdShowCharTable, [this] { ToggleTable(charTable); });
  MapCommand(kCmdAddCharacter, [this] { OnAddCharacter(); });
  MapCommand(kCmdEditCharacter, [this] { OnEditCharacter(); });
  MapCommand(kCmdCopyCharacter, [this] { OnCopyCharacter(); });
  MapCommand(kCmdDeleteCharacter, [this] { OnDeleteCharacter(); });
  // The message's parameters are ignored: ShowSelection reads faceList.selected, so a sender must
  // set that before sending.
  MapMessage(WM_FACELIST_SELECTED, [this](WPARAM, LPARAM) {
    ShowSelection();
    return LRESULT(0);
  });
}

BOOL CMCEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  detailsGroup.SubclassDlgItem(kDetailsGroup, this);
  positionList.SubclassDlgItem(kPosition, this);
  traitList.SubclassDlgItem(kTrait, this);
  labelList.SubclassDlgItem(kLabelList, this);
  eventList.SubclassDlgItem(kEventList, this);
  mapList.SubclassDlgItem(kMapList, this);
  SetIcon(kMainEditorIconId);
  if (menu.LoadMenu(kCharacterEditorMenuId)) SetMenu(&menu);
  // ShowSelection later enables the label list again while a character is shown; the other
  // controls stay disabled.
  for (int id : kPanelControls) GetDlgItem(id)->EnableWindow(FALSE);
  SetWindowText(L"角色编辑器");

  faceList.Create(kFaceListDialogId, this);
  faceList.rowHeight = 48;
  faceList.faceWidth = 48;
  faceList.faceHeight = 48;
  CRect client;
  faceList.GetClientRect(&client);
  faceList.viewWidth = float(client.Width());
  faceList.viewHeight = float(client.Height());
  faceList.itemMenuId = kCharacterItemMenuId;
  faceList.emptyMenuId = kCharacterEmptyMenuId;

  // Both tag tables are created once, here, because ToggleTable and OnShowWindow merely show or
  // hide them and RefreshCharacters refills them.
  posTable.CreateOwned(mainWindow, this);
  charTable.CreateOwned(mainWindow, this);
  pictureBox.Create(kPicBoxDialogId, this);

  // The window must exist before PlaceOver can move it, and its view size is read again afterwards
  // because the size taken above was that of the list before the move.
  PlaceOver(kListPlace, faceList);
  // The list's own resize handling follows when the move's WM_SIZE arrives; until then the view
  // is already the new rectangle's.
  faceList.GetClientRect(&client);
  faceList.viewWidth = float(client.Width());
  faceList.viewHeight = float(client.Height());
  faceList.UpdateScrollInfo();
  PlaceOver(kFacePlace, pictureBox);
  return TRUE;
}

// Puts an already created child window exactly where the layout has a placeholder control. The
// placeholder's screen rectangle is converted to client coordinates, and the control is disabled
// and hidden so that it neither draws nor takes input in the same area.
void CMCEditor::PlaceOver(int placeholderId, CWnd& window) {
  CWnd* place = GetDlgItem(placeholderId);
  CRect rect;
  place->GetWindowRect(&rect);
  CPoint topLeft(rect.left, rect.top);
  ScreenToClient(&topLeft);
  place->EnableWindow(FALSE);
  place->ShowWindow(SW_HIDE);
  window.MoveWindow(topLeft.x, topLeft.y, rect.Width(), rect.Height());
  window.ShowWindow(SW_SHOW);
}

// Windows does not hide owned windows when their owner is hidden, so the tag tables would stay on
// the screen alone. Showing the editor again does not bring them back; the user reopens them from
// the menu.
void CMCEditor::OnShowWindow(BOOL show, UINT status) {
  CEditorWindow::OnShowWindow(show, status);
  if (!show) {
    posTable.ShowWindow(SW_HIDE);
    charTable.ShowWindow(SW_HIDE);
  }
}

void CMCEditor::ToggleTable(CDialog& table) {
  table.ShowWindow(table.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

// --- the characters -------------------------------------------------------------------------------

void CMCEditor::RefreshCharacters() {
  ++refreshCount;
  posTable.RefreshTags();
  charTable.RefreshTags();
  const int32_t previous = faceList.selected;
  faceList.Clear();
  characters.clear();
  // A list that could not be read says so in its group's title, not as a list of no one.
  std::wstring reason;
  // Without a main window this counts as a successful read of no characters, so the title reports
  // no failure.
  const bool read = !mainWindow || mainWindow->LoadCharacters(characters, &reason);
  if (CWnd* group = GetSafeHwnd() ? GetDlgItem(kListGroup) : nullptr)
    group->SetWindowText(read ? std::wstring(L"角色列表") : L"角色列表（无法读取：" + reason + L"）");
  // Row i of the face list must stay the character at index i, because Selected uses the row
  // number as an index into `characters`.
  for (const CharacterRecord& character : characters) faceList.AddItem(character.name, character.facepng);
  // The selection is kept by row number, not by character. With five rows and row 2 deleted, the
  // next character moves up into row 2 and is selected; with the last row 4 deleted, 4 is not
  // below the new size 4, and the selection becomes -1.
  faceList.selected = previous >= 0 && size_t(previous) < faceList.rows.size() ? previous : -1;
  // SendMessage returns after the handler has run, so the panel already shows the reloaded record
  // before the list is drawn.
  SendMessage(WM_FACELIST_SELECTED, WPARAM(intptr_t(faceList.selected)), 0);
  // The list may have become shorter, so the scroll range and the offset are adjusted before
  // drawing.
  faceList.UpdateScrollInfo();
  faceList.KeepOffsetInRows();
  faceList.Draw();
}

// The pointer leads into `characters` and is valid until RefreshCharacters clears that vector. It
// is null when the list is empty, nothing is selected or the index lies outside the loaded
// records.
const CharacterRecord* CMCEditor::Selected() const {
  const int32_t index = faceList.selected;
  if (faceList.rows.empty() || index < 0 || size_t(index) >= characters.size()) return nullptr;
  return &characters[size_t(index)];
}

void CMCEditor::ShowSelection() {
  if (faceList.rows.empty() || characters.empty()) return;
  const CharacterRecord* record = Selected();
  // The marks of the previous character have to go first: a life type or gender outside the values
  // tested below checks no button, and an old mark would then pass for this character's.
  CheckDlgButton(kCreature, BST_UNCHECKED);
  CheckDlgButton(kSprite, BST_UNCHECKED);
  CheckDlgButton(kFemale, BST_UNCHECKED);
  CheckDlgButton(kMale, BST_UNCHECKED);
  CheckDlgButton(kNoGender, BST_UNCHECKED);
  labelList.ResetContent();
  if (!record) {
    detailsGroup.SetWindowText(L"ID：");
    pictureBox.SetPicture(L"");
    SetDlgItemText(kImpression, L"");
    SetDlgItemText(kName, L"");
    SetDlgItemText(kIdeal, L"");
    positionList.ResetContent();
    traitList.ResetContent();
    labelList.EnableWindow(FALSE);
    return;
  }
  detailsGroup.SetWindowText(win32::FormatWide(L"ID：%d", record->id));
  pictureBox.SetPicture(record->facepng);
  if (record->lifetype == 0) CheckDlgButton(kCreature, BST_CHECKED);
  if (record->lifetype == 1) CheckDlgButton(kSprite, BST_CHECKED);
  SetDlgItemText(kImpression, record->image);
  SetDlgItemText(kName, record->name);
  ShowOnly(positionList, record->mcpos);
  ShowOnly(traitList, record->mcchar);
  if (record->gender == 0) CheckDlgButton(kNoGender, BST_CHECKED);
  if (record->gender == 1) CheckDlgButton(kFemale, BST_CHECKED);
  if (record->gender == 2) CheckDlgButton(kMale, BST_CHECKED);
  SetDlgItemText(kIdeal, record->ideal);
  LabelSet labels;
  // Labels that do not parse say so in the list, not that the character has none.
  std::wstring why;
  if (!ParseLabelList(labels, record->label, &why)) labelList.AddString(L"（标签无法解析：" + why + L"）");
  for (const std::wstring& name : labels.Names()) labelList.AddString(name);
  // A disabled list box cannot be scrolled, so the label list is enabled while it has a
  // character's labels to show.
  labelList.EnableWindow(TRUE);
}

void CMCEditor::OnAddCharacter() {
  if (!mainWindow || !CharacterTagsReady(*mainWindow, this)) return;
  CNewMC dialog(this);
  dialog.mainWindow = mainWindow;
  // Stored before the dialog closes: a write that fails has named itself in the repository's box,
  // over this window, and the dialog stays with what was typed.
  RepositoryDatabase::ChangeOf change(*mainWindow, this);
  // The callback is run by the dialog's OnOK, that is, inside DoModal, so the references to
  // `dialog` and the locals hold. Its result decides whether the dialog closes.
  dialog.store = [&](const CharacterRecord& entered) {
    return StoreWithFace(entered, &dialog, [this](const CharacterRecord& r) { return mainWindow->InsertCharacter(r); });
  };
  if (dialog.DoModal() == IDOK) RefreshCharacters();
}

void CMCEditor::OnEditCharacter() {
  const CharacterRecord* selected = Selected();
  if (!mainWindow || !selected) return;
  CNewMC dialog(this);
  dialog.mainWindow = mainWindow;
  dialog.editMode = true;
  // The dialog works on its own copy, so Cancel leaves the listed character untouched. The copy
  // carries the id along to UpdateCharacter.
  dialog.record = *selected;
  RepositoryDatabase::ChangeOf change(*mainWindow, this);
  dialog.store = [&](const CharacterRecord& entered) {
    return StoreWithFace(entered, &dialog, [this](const CharacterRecord& r) { return mainWindow->UpdateCharacter(r); });
  };
  // Nothing changed on Cancel (a write that failed before it included): the list stays as it is.
  if (dialog.DoModal() == IDOK) RefreshCharacters();
}

void CMCEditor::OnCopyCharacter() {
  const CharacterRecord* selected = Selected();
  if (!mainWindow || !selected) return;
  // A failed write has named itself in the repository's box; the list, unchanged, shows what is
  // stored.
  RepositoryDatabase::ChangeOf change(*mainWindow, this);
  // The record goes in without StoreWithFace, as no new file was picked; the copy names the same
  // picture as its source. `selected` points into `characters`, so the insert must be finished
  // before the refresh empties that vector.
  if (mainWindow->InsertCharacter(*selected)) RefreshCharacters();
}

void CMCEditor::OnDeleteCharacter() {
  const CharacterRecord* selected = Selected();
  if (!mainWindow || !selected) return;
  RepositoryDatabase::ChangeOf change(*mainWindow, this);
  // The row is found by its id, because a copied character has the same name and contents as its
  // source.
  if (mainWindow->DeleteRepositoryRow(RepoTable::MyCharacter, RepoColumn::Id, std::to_wstring(selected->id)))
    RefreshCharacters();
}

// --- resources ------------------------------------------------------------------------------------

void RegisterCharacterEditorResources() {
  DialogTemplate window;
  window.caption = L"Pelmora";
  window.cx = 559;
  window.cy = 296;
  const DWORD multiLine = ES_MULTILINE | WS_VSCROLL | WS_TABSTOP;
  const DWORD dropDown = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
  const DWORD list = LBS_SORT | WS_VSCROLL | WS_TABSTOP;
  using E = CMCEditor;
  // kListPlace and kFacePlace just reserve room: PlaceOver puts the face list and the picture box
  // on their rectangles, so changing these numbers moves and resizes those windows. Entries with
  // the id -1 are captions and frames that the code does not look up.
  window.controls = {
      {E::kListGroup, ControlKind::GroupBox, 0, L"角色列表", 7, 7, 200, 282},
      {E::kListPlace, ControlKind::Static, 0, L"", 12, 18, 190, 266},
      {E::kDetailsGroup, ControlKind::GroupBox, 0, L"设定", 214, 7, 338, 282},
      {E::kFacePlace, ControlKind::Static, 0, L"人物头像：", 220, 18, 90, 90},
      {E::kBrowse, ControlKind::PushButton, WS_TABSTOP, L"浏览", 220, 111, 90, 14},
      {-1, ControlKind::GroupBox, 0, L"生命类型", 220, 128, 90, 36},
      {E::kCreature, ControlKind::RadioButton, WS_TABSTOP, L"生物", 226, 139, 70, 10},
      {E::kSprite, ControlKind::RadioButton, WS_TABSTOP, L"精灵", 226, 151, 70, 10},
      {-1, ControlKind::Static, 0, L"印象：", 220, 168, 90, 9},
      {E::kImpression, ControlKind::Edit, multiLine, L"", 220, 179, 90, 104},
      {-1, ControlKind::Static, 0, L"名字：", 318, 20, 40, 9},
      {E::kName, ControlKind::Edit, WS_TABSTOP, L"", 358, 18, 110, 13},
      {-1, ControlKind::Static, 0, L"角色定位：", 318, 38, 40, 9},
      {E::kPosition, ControlKind::ComboBox, dropDown, L"", 358, 36, 110, 80},
      {-1, ControlKind::Static, 0, L"性格：", 318, 56, 40, 9},
      {E::kTrait, ControlKind::ComboBox, dropDown, L"", 358, 54, 110, 80},
      {-1, ControlKind::GroupBox, 0, L"性别", 318, 70, 150, 26},
      {E::kFemale, ControlKind::RadioButton, WS_TABSTOP, L"♀", 324, 81, 40, 10},
      {E::kMale, ControlKind::RadioButton, WS_TABSTOP, L"♂", 368, 81, 40, 10},
      {E::kNoGender, ControlKind::RadioButton, WS_TABSTOP, L"无", 412, 81, 40, 10},
      {-1, ControlKind::Static, 0, L"理想：", 318, 101, 50, 9},
      {E::kIdeal, ControlKind::Edit, multiLine, L"", 318, 112, 150, 60},
      {-1, ControlKind::GroupBox, 0, L"角色设定实现表", 318, 176, 150, 107},
      {E::kLabelList, ControlKind::ListBox, list, L"", 324, 187, 138, 90},
      {-1, ControlKind::GroupBox, 0, L"参与的事件", 474, 18, 72, 130},
      {E::kEventList, ControlKind::ListBox, list, L"", 479, 29, 62, 114},
      {-1, ControlKind::GroupBox, 0, L"参与的地图", 474, 152, 72, 131},
      {E::kMapList, ControlKind::ListBox, list, L"", 479, 163, 62, 114},
  };
  mfc::RegisterDialogTemplate(kCharacterEditorDialogId, window);

  MenuTemplate bar;
  // The command ids here and in the two menus below are the ones the CMCEditor constructor maps to
  // its handlers; an id without such a mapping would do nothing in this window.
  bar.items = {{0, L"窗口(&W)", 0, false,
                {{kCmdShowPosTable, L"角色定位表(&P)", 0, false, {}},
                 {kCmdShowCharTable, L"角色性格表(&C)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kCharacterEditorMenuId, bar);
  MenuTemplate itemMenu;
  itemMenu.items = {{0, L"角色列表右键菜单", 0, false,
                     {{kCmdEditCharacter, L"编辑角色(&E)", 0, false, {}},
                      {0, L"", 0, true, {}},
                      {kCmdAddCharacter, L"添加角色(&A)", 0, false, {}},
                      {kCmdCopyCharacter, L"复制角色(&C)", 0, false, {}},
                      {kCmdDeleteCharacter, L"删除角色(&D)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kCharacterItemMenuId, itemMenu);
  // Editing, copying and deleting need a selected character, so the menu given to
  // faceList.emptyMenuId offers adding alone.
  MenuTemplate emptyMenu;
  emptyMenu.items = {
      {0, L"角色列表右键菜单", 0, false, {{kCmdAddCharacter, L"添加角色(&A)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kCharacterEmptyMenuId, emptyMenu);
}
