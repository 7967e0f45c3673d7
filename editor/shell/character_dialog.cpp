/*
 * Fills and reads back the form in which one character is created or changed, tells whether the
 * tag tables are ready for a new one, and registers the form's layout. OnInitDialog binds the
 * lists, loads the tags and, in edit mode, copies `record` into the controls, so the main window,
 * the mode and the record must be set before the dialog runs. The label commands change `labels`
 * in memory, and OnOK moves the input into `record` before calling `store`. Stored values that the
 * form cannot show survive an edit unless the user replaces them.
 */
#include "editor/shell/character_dialog.h"

#include <initializer_list>
#include <optional>
#include <vector>

#include "editor/shell/main_editor.h"
#include "editor/shell/repository_dialogs.h"
#include "editor/shell/world_editor.h"
#include "platform/win32/text.h"

namespace {

void Inform(CWnd* window, const std::wstring& text, const std::wstring& caption) {
  window->MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
}

// Without a main window the list stays empty, and OnOK then refuses the input because no tag can
// be selected. A failed read is reported, but the dialog still opens.
void FillTags(CMainEditor* main, CComboBox& list, RepoTable table, RepoColumn column, const wchar_t* listName) {
  list.ResetContent();
  if (!main) return;
  std::vector<std::wstring> tags;
  std::wstring reason;
  if (!main->ReadRepositoryColumn(tags, table, column, &reason)) main->ReportReadFailure(reason, TagListUnread(listName));
  for (const std::wstring& tag : tags) list.AddString(tag);
}

// The drop-down list's own search: the whole text, without regard to case.
void SelectTag(CComboBox& list, const std::wstring& tag) {
  // A tag that is not in the list gives -1, and SetCurSel(-1) clears the selection. A character
  // whose tag was removed from its table thus opens with nothing chosen, and OnOK asks for a new
  // choice.
  list.SetCurSel(list.FindStringExact(-1, tag));
}

// Checks `button` and clears the rest of its group, so that the group shows one choice: the
// dialog starts with defaults checked, and a stored choice must replace them, not join them.
void CheckOnly(CDialog& dialog, std::initializer_list<int> group, int button) {
  for (int id : group) dialog.CheckDlgButton(id, id == button ? BST_CHECKED : BST_UNCHECKED);
}

// Needs a selected entry, since the index goes to GetLBText unchecked; OnOK calls this after
// refusing a negative GetCurSel for both lists.
std::wstring ChosenText(const CComboBox& list) {
  std::wstring text;
  list.GetLBText(list.GetCurSel(), text);
  return text;
}

}  // namespace

CNewMC::CNewMC(CWnd* parent) : CDialog(kNewMCDialogId, parent), pictureBox(this) {
  MapCommand(UINT(kNewMCBrowse), [this] { OnBrowse(); });
  MapCommand(kCmdAddLabel, [this] { OnAddLabel(); });
  MapCommand(kCmdRenameLabel, [this] { OnRenameLabel(); });
  MapCommand(kCmdDeleteLabel, [this] { OnDeleteLabel(); });
  // These flags record clicks by the user. CheckDlgButton sends no BN_CLICKED, so checking the
  // defaults or the stored choice in OnInitDialog leaves them false.
  for (int id : {kNewMCCreature, kNewMCSprite})
    MapControlNotify(UINT(id), BN_CLICKED, [this] { lifeChosen_ = true; });
  for (int id : {kNewMCFemale, kNewMCMale, kNewMCNoGender})
    MapControlNotify(UINT(id), BN_CLICKED, [this] { genderChosen_ = true; });
}

std::wstring CNewMC::TextOf(int id) { return GetDlgItem(UINT(id))->GetWindowText(); }

BOOL CNewMC::OnInitDialog() {
  CDialog::OnInitDialog();
  // The list objects must be attached to their controls before FillTags, SelectTag and
  // RefillLabels work through them.
  positionList.SubclassDlgItem(UINT(kNewMCPosition), this);
  traitList.SubclassDlgItem(UINT(kNewMCTrait), this);
  labelList.SubclassDlgItem(UINT(kNewMCLabelList), this);

  CWnd* place = GetDlgItem(UINT(kNewMCFacePlace));
  CRect rect;
  place->GetWindowRect(&rect);
  CPoint topLeft(rect.left, rect.top);
  // GetWindowRect gives screen coordinates, while a child window is placed relative to its
  // parent's client area. Converting the top left corner is enough, because width and height do
  // not depend on the origin.
  ScreenToClient(&topLeft);
  pictureBox.Create(kPicBoxDialogId, this);
  pictureBox.MoveWindow(topLeft.x, topLeft.y, rect.Width(), rect.Height());
  place->EnableWindow(FALSE);
  place->ShowWindow(SW_HIDE);
  pictureBox.ShowWindow(SW_SHOW);

  CheckDlgButton(kNewMCCreature, BST_CHECKED);
  CheckDlgButton(kNewMCNoGender, BST_CHECKED);
  FillTags(mainWindow, positionList, RepoTable::McPos, RepoColumn::McPos, L"角色定位表");
  FillTags(mainWindow, traitList, RepoTable::McChar, RepoColumn::McChar, L"角色性格表");
  labelList.itemMenuId = int32_t(kNewMCLabelMenuId);
  labelList.emptyMenuId = int32_t(kNewMCLabelEmptyMenuId);

  if (editMode) {
    SetWindowText(L"编辑人物");
    pictureBox.SetPicture(record.facepng);
    // Any life type other than 1 is shown as a creature. A stored 7 checks kNewMCCreature; in OnOK
    // (7 == 1) equals the unchecked sprite button, so without a click the 7 is kept, while a click
    // on the creature button stores 0.
    CheckOnly(*this, {kNewMCCreature, kNewMCSprite}, record.lifetype == 1 ? kNewMCSprite : kNewMCCreature);
    GetDlgItem(UINT(kNewMCImpression))->SetWindowText(record.image);
    GetDlgItem(UINT(kNewMCName))->SetWindowText(record.name);
    // The tags have to be in the lists by now, because SelectTag looks for the stored text among
    // the entries.
    SelectTag(positionList, record.mcpos);
    SelectTag(traitList, record.mcchar);
    const int gender = record.gender == 1 ? kNewMCFemale : record.gender == 2 ? kNewMCMale : kNewMCNoGender;
    CheckOnly(*this, {kNewMCFemale, kNewMCMale, kNewMCNoGender}, gender);
    GetDlgItem(UINT(kNewMCIdeal))->SetWindowText(record.ideal);
    labelsUnparsed_ = Unreadable();
    if (!ParseLabelList(labels, record.label, &labelsUnparsed_.why)) {
      labelsUnparsed_.file = mainWindow ? mainWindow->repositoryPath : std::wstring();
      labelsUnparsed_.what = win32::FormatWide(L"中角色%ls的标签无法解析", record.name.c_str());
      ShowUnreadable(labelsUnparsed_, kKeptUntilAsked);
    }
    RefillLabels();
  }
  return TRUE;
}

// Rebuilds the rows from `labels`, which holds the real state; the control just displays it. The
// list box sorts its rows, so a row number says nothing about a position in the set, and renaming
// and deleting go by the row's text.
void CNewMC::RefillLabels() {
  labelList.ResetContent();
  for (const std::wstring& name : labels.Names()) labelList.AddString(name);
}

void CNewMC::OnBrowse() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST,
                     L"PNG图像文件(*.png)|*.png|BMP图像文件(*.bmp)|*.bmp|JPEG图像文件(*.jpg)|*.jpg|"
                     L"所有文件(*.*)|*.*||",
                     this);
  if (dialog.DoModal() != IDOK) return;
  // The full path stays in the record until the write. StoreWithFace tells a newly picked file
  // from an unchanged stored name by the slash in it.
  record.facepng = dialog.GetPathName();
  pictureBox.SetPicture(record.facepng);
}

// Returning without EndDialog keeps the dialog open, which each refusal relies on. A later OK
// reads the controls again, so a `record` already filled by an attempt that was not stored does no
// harm.
void CNewMC::OnOK() {
  const bool creature = IsDlgButtonChecked(kNewMCCreature) == BST_CHECKED;
  const bool sprite = IsDlgButtonChecked(kNewMCSprite) == BST_CHECKED;
  const bool female = IsDlgButtonChecked(kNewMCFemale) == BST_CHECKED;
  const bool male = IsDlgButtonChecked(kNewMCMale) == BST_CHECKED;
  const bool noGender = IsDlgButtonChecked(kNewMCNoGender) == BST_CHECKED;
  const wchar_t* refusal = nullptr;
  if (!creature && !sprite) {
    refusal = L"必须选择一个生命类型";
  } else if (TextOf(kNewMCName).empty()) {
    refusal = L"必须填写名字";
  } else if (positionList.GetCurSel() < 0) {
    refusal = L"必须选择一个角色定位";
  } else if (traitList.GetCurSel() < 0) {
    refusal = L"必须选择一个角色性格";
  } else if (!female && !male && !noGender) {
    refusal = L"必须选择一个性别";
  }
  // The controls are copied into `record` below this point, so a refused input leaves the record's
  // texts, tags and gender as they were.
  if (refusal) {
    Inform(this, refusal, L"填写信息未完成");
    return;
  }
  // A stored value the buttons do not show (a life type or gender this editor does not know) is
  // kept unless the user chose in that group.
  if (!editMode || lifeChosen_ || (record.lifetype == 1) != sprite) record.lifetype = creature ? 0 : 1;
  record.image = TextOf(kNewMCImpression);
  record.name = TextOf(kNewMCName);
  record.mcpos = ChosenText(positionList);
  record.mcchar = ChosenText(traitList);
  const int gender = noGender ? 0 : female ? 1 : 2;
  // The value the buttons stood for when the dialog opened. A stored 5 was shown as no gender, so
  // `gender` and `shownGender` are both 0 and the 5 is kept, unless a click set genderChosen_,
  // which stores 0.
  const int shownGender = record.gender == 1 || record.gender == 2 ? record.gender : 0;
  if (!editMode || genderChosen_ || gender != shownGender) record.gender = gender;
  record.ideal = TextOf(kNewMCIdeal);
  // Labels that did not parse stay as stored unless the user made new ones and agrees to replace.
  if (labelsUnparsed_.Any() && !labels.Empty() && !AskReplaceUnreadable(labelsUnparsed_)) return;
  // Labels that parsed are written back even when the set is now empty, so deleting the last label
  // clears the stored text. With unparsed labels, an empty set means the user made none, and the
  // stored text is left alone.
  if (!labelsUnparsed_.Any() || !labels.Empty()) record.label = BuildLabelList(labels);
  if (store && !store(record)) return;
  EndDialog(IDOK);
}

void CNewMC::OnAddLabel() {
  CLXLabel input(this);
  input.caption = L"添加设定实现标签";
  input.promptText = L"设定名：";
  if (input.DoModal() != IDOK) return;
  // A duplicate is refused before the insert, so the user learns why no new row appears.
  if (labels.Contains(input.value)) {
    Inform(this, win32::FormatWide(L"添加失败\n已有同名设定：%ls", input.value.c_str()), L"添加失败");
    return;
  }
  labels.Insert(input.value);
  RefillLabels();
}

void CNewMC::OnRenameLabel() {
  const int selected = labelList.GetCurSel();
  if (selected < 0) return;
  const std::wstring oldName = labelList.GetTextAt(selected);
  CLXLabel input(this);
  input.editMode = true;
  input.value = oldName;
  input.caption = L"重命名标签";
  input.promptText = L"设定名：";
  // An unchanged name must leave here: the set still contains it, and the check below would report
  // the label as a duplicate of itself.
  if (input.DoModal() != IDOK || input.value == oldName) return;
  if (labels.Contains(input.value)) {
    Inform(this, win32::FormatWide(L"重命名失败\n已有同名设定：%ls", input.value.c_str()), L"重命名失败");
    return;
  }
  // The set changes after the last point where the rename can be cancelled or refused, so the old
  // label is not lost on the way.
  labels.Erase(oldName);
  labels.Insert(input.value);
  RefillLabels();
}

void CNewMC::OnDeleteLabel() {
  const int selected = labelList.GetCurSel();
  if (selected < 0) return;
  labels.Erase(labelList.GetTextAt(selected));
  RefillLabels();
}

bool CharacterTagsReady(const RepositoryDatabase& repository, CWnd* owner) {
  // A count that could not be read says so: the tags may well be stored.
  std::wstring reason;
  const std::optional<int32_t> positions = repository.TryCountRepositoryRows(RepoTable::McPos, &reason);
  // The traits are counted only if the positions could be read. `reason` therefore belongs to the
  // table that failed, and a set `positions` in the failure branch means that it was the trait
  // table.
  const std::optional<int32_t> traits =
      positions ? repository.TryCountRepositoryRows(RepoTable::McChar, &reason) : std::nullopt;
  if (!positions || !traits) {
    repository.ReportReadFailure(reason, positions ? L"角色性格表没有读出，不能添加角色" : L"角色定位表没有读出，不能添加角色");
    return false;
  }
  const wchar_t* refusal = nullptr;
  if (*positions <= 0) {
    refusal = L"在使用【添加角色】功能前，请先在【角色定位表】里添加一些“定位”";
  } else if (*traits <= 0) {
    refusal = L"在使用【添加角色】功能前，请先在【角色性格表】里添加一些“性格”";
  }
  if (!refusal) return true;
  Inform(owner, refusal, L"需要完成一些前置功能的填写");
  return false;
}

// Must run before a CNewMC is opened, since the dialog finds its layout by kNewMCDialogId.
void RegisterCharacterDialogResources() {
  DialogTemplate dialog;
  dialog.caption = L"新建人物";
  dialog.cx = 310;
  dialog.cy = 320;
  const DWORD multiLine = ES_MULTILINE | WS_VSCROLL | WS_TABSTOP;
  // CBS_SORT orders the tags by text, not by their order in the table, which is why choices are
  // set and read as text rather than as an index.
  const DWORD dropDown = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
  // The last four numbers are x, y, width and height in dialog units. A drop-down list's height
  // includes its opened part, hence 80 where an edit line has 13. The right edge of the fields is
  // 155 + 148 = 303, which leaves a margin of 7 in the width of 310.
  dialog.controls = {
      // Tab order: the name first, then the right column, the left column and the buttons.
      {-1, ControlKind::Static, 0, L"名字：", 105, 9, 50, 9},
      {kNewMCName, ControlKind::Edit, WS_TABSTOP, L"", 155, 7, 148, 13},
      {-1, ControlKind::Static, 0, L"角色定位：", 105, 27, 50, 9},
      {kNewMCPosition, ControlKind::ComboBox, dropDown, L"", 155, 25, 148, 80},
      {-1, ControlKind::Static, 0, L"性格：", 105, 45, 50, 9},
      {kNewMCTrait, ControlKind::ComboBox, dropDown, L"", 155, 43, 148, 80},
      {-1, ControlKind::GroupBox, 0, L"性别", 105, 60, 198, 26},
      {kNewMCFemale, ControlKind::RadioButton, WS_TABSTOP, L"♀", 112, 71, 50, 10},
      {kNewMCMale, ControlKind::RadioButton, WS_TABSTOP, L"♂", 170, 71, 50, 10},
      {kNewMCNoGender, ControlKind::RadioButton, WS_TABSTOP, L"无", 228, 71, 50, 10},
      {-1, ControlKind::Static, 0, L"理想：", 105, 92, 50, 9},
      {kNewMCIdeal, ControlKind::Edit, multiLine, L"", 105, 103, 198, 50},
      {kNewMCLabelGroup, ControlKind::GroupBox, 0, L"角色设定实现表", 105, 158, 198, 134},
      {kNewMCLabelList, ControlKind::ListBox, LBS_SORT | WS_VSCROLL | WS_TABSTOP, L"", 112, 170, 184, 116},
      {kNewMCFacePlace, ControlKind::Static, 0, L"人物头像：", 7, 7, 90, 90},
      {kNewMCBrowse, ControlKind::PushButton, WS_TABSTOP, L"浏览", 7, 100, 90, 14},
      {-1, ControlKind::GroupBox, 0, L"生命类型", 7, 120, 90, 40},
      {kNewMCCreature, ControlKind::RadioButton, WS_TABSTOP, L"生物", 14, 132, 70, 10},
      {kNewMCSprite, ControlKind::RadioButton, WS_TABSTOP, L"精灵", 14, 145, 70, 10},
      {-1, ControlKind::Static, 0, L"印象：", 7, 166, 90, 9},
      {kNewMCImpression, ControlKind::Edit, multiLine, L"", 7, 177, 90, 110},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 199, 299, 50, 14},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 253, 299, 50, 14},
  };
  mfc::RegisterDialogTemplate(kNewMCDialogId, dialog);
}
