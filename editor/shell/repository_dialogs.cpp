/*
 * Runs the shell's small modal inputs and registers the templates they are built from. A dialog is
 * opened by its template id, so RegisterRepositoryDialogTemplates has to run first. Opening one
 * binds the controls and loads any presets; OK then checks the typed text, copies it into the
 * public result fields, offers them to the caller's accept function and ends the dialog if that
 * agrees. CLXText shares all of its behaviour with CLXLabel and differs in its template, control
 * ids and line-end handling.
 */
#include "editor/shell/repository_dialogs.h"

#include "editor/shell/editor_controls.h"
#include "editor/shell/file_replace.h"
#include "editor/shell/main_editor.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

// The constructors hand these ids to CLXLabel and the templates below create controls with the
// same ids, so both sides have to keep using the same constants.
constexpr int kLabelEdit = 1030, kLabelPrompt = 1070, kTextEdit = 1089, kTextPrompt = 1088;

// The folder part of a path: up to and including its last "/" or "\" ("" when it has none).
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

// --- CNewLX ---------------------------------------------------------------------------------------

CNewLX::CNewLX(CMainEditor* main, CWnd* parent)
    : CDialog(kNewLXDialogId, parent ? parent : main), mainWindow(main) {
  MapCommand(kBrowseButton, [this] { OnBrowse(); });
}

BOOL CNewLX::OnInitDialog() {
  CDialog::OnInitDialog();
  nameEdit.SubclassDlgItem(kNameEdit, this);
  authorEdit.SubclassDlgItem(kAuthorEdit, this);
  pathEdit.SubclassDlgItem(kPathEdit, this);
  browseButton.SubclassDlgItem(kBrowseButton, this);
  // Edit mode presets the fields from the main window and locks the path and its button, so OnOK
  // reads back the path shown here.
  if (editMode && mainWindow) {
    nameEdit.SetWindowText(mainWindow->repositoryName);
    authorEdit.SetWindowText(mainWindow->repositoryAuthor);
    pathEdit.SetWindowText(mainWindow->repositoryPath);
    pathEdit.EnableWindow(FALSE);
    browseButton.EnableWindow(FALSE);
    SetWindowText(L"编辑仓库信息");
  }
  return TRUE;
}

void CNewLX::OnBrowse() {
  CFileDialog picker(FALSE, nullptr, L"lumadex.db", 0,
                     L"数据库文件(*.db)|*.db|所有文件(*.*)|*.*||", this);
  if (picker.DoModal() != IDOK) return;
  // Remembered so that OnOK can tell a picked path from a typed one; editing the text afterwards
  // makes the two differ and brings the question back for an existing file.
  confirmedPath_ = picker.GetPathName();
  pathEdit.SetWindowText(confirmedPath_);
}

void CNewLX::OnOK() {
  const std::wstring nameText = nameEdit.GetWindowText();
  const std::wstring pathText = pathEdit.GetWindowText();
  if (nameText.empty()) {
    MessageBox(L"名字不能为空", L"填写信息未完成", MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (pathText.empty()) {
    MessageBox(L"必须选择一个保存目录", L"填写信息未完成", MB_OK | MB_ICONINFORMATION);
    return;
  }
  const std::wstring folder = FolderOf(pathText);
  if (folder.empty() || !win32::DirectoryExists(folder)) {
    MessageBox(L"目录不存在", L"填写信息错误", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A new repository replaces the file at its path: a typed path over an existing file is
  // confirmed here, as the picker confirms the paths it gives.
  if (!editMode && pathText != confirmedPath_ && win32::FileExists(pathText) &&
      !filereplace::AskToReplace(pathText, this,
                                 {win32::FormatWide(L"文件已存在：%ls\n是否替换？", pathText.c_str()), L"是否替换文件？"})) {
    return;
  }
  // The results are assigned before accept runs because it reads them from the dialog it is given.
  name = nameText;
  author = authorEdit.GetWindowText();
  path = pathText;
  if (accept && !accept(*this)) return;
  EndDialog(IDOK);
}

// --- CLXLabel / CLXText ---------------------------------------------------------------------------

CLXLabel::CLXLabel(CWnd* parent) : CLXLabel(kLXLabelDialogId, kLabelEdit, kLabelPrompt, false, parent) {}

CLXLabel::CLXLabel(UINT templateId, int editId, int promptId, bool multiLine, CWnd* parent)
    : CDialog(templateId, parent), editId_(editId), promptId_(promptId), multiLine_(multiLine) {}

CLXText::CLXText(CWnd* parent) : CLXLabel(kLXTextDialogId, kTextEdit, kTextPrompt, true, parent) {}

BOOL CLXLabel::OnInitDialog() {
  CDialog::OnInitDialog();
  edit.SubclassDlgItem(UINT(editId_), this);
  prompt = GetDlgItem(promptId_);
  SetWindowText(caption);
  if (prompt) prompt->SetWindowText(promptText);
  if (editMode) edit.SetWindowText(value);
  return TRUE;
}

void CLXLabel::OnOK() {
  std::wstring text = edit.GetWindowText();
  if (text.empty()) {
    MessageBox(L"内容不能为空", L"未输入提交数据", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // accept reads the answer from value, so it is stored first and put back on a refusal. The edit
  // control is not touched, so the typed text stays for another try.
  const std::wstring before = value;
  value = multiLine_ ? ConvertToCrLf(text) : text;
  if (accept && !accept(*this)) {
    value = before;
    return;
  }
  EndDialog(IDOK);
}

// --- templates ------------------------------------------------------------------------------------

void RegisterRepositoryDialogTemplates() {
  DialogTemplate repository;
  repository.caption = L"新建设定仓库";
  repository.cx = 260;
  repository.cy = 96;
  repository.controls = {
      {-1, ControlKind::Static, 0, L"仓库名称：", 8, 10, 48, 10},
      {CNewLX::kNameEdit, ControlKind::Edit, WS_TABSTOP, L"", 60, 8, 190, 14},
      {-1, ControlKind::Static, 0, L"作者：", 8, 30, 48, 10},
      {CNewLX::kAuthorEdit, ControlKind::Edit, WS_TABSTOP, L"", 60, 28, 190, 14},
      {-1, ControlKind::Static, 0, L"保存目录：", 8, 50, 48, 10},
      {CNewLX::kPathEdit, ControlKind::Edit, WS_TABSTOP, L"", 60, 48, 150, 14},
      {CNewLX::kBrowseButton, ControlKind::PushButton, WS_TABSTOP, L"浏览", 214, 47, 36, 16},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 146, 74, 50, 16},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 200, 74, 50, 16},
  };
  mfc::RegisterDialogTemplate(kNewLXDialogId, repository);

  DialogTemplate label;
  label.caption = L"通用添加标签窗";
  label.cx = 254;
  label.cy = 46;
  // The prompt has an id of its own because OnInitDialog looks it up to set its text; the statics
  // with -1 in the repository template keep the captions given there.
  label.controls = {
      {kLabelPrompt, ControlKind::Static, 0, L"标签名：", 7, 9, 40, 10},
      {kLabelEdit, ControlKind::Edit, WS_TABSTOP, L"", 48, 7, 198, 14},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 142, 26, 50, 14},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 196, 26, 50, 14},
  };
  mfc::RegisterDialogTemplate(kLXLabelDialogId, label);

  DialogTemplate text;
  text.caption = L"通用添加标签窗";
  text.cx = 254;
  text.cy = 240;
  // ES_WANTRETURN lets Enter start a new line in the text instead of pressing the default button.
  text.controls = {
      {kTextPrompt, ControlKind::Static, 0, L"标签名：", 7, 7, 240, 10},
      {kTextEdit, ControlKind::Edit, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
       L"", 7, 20, 240, 196},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 142, 220, 50, 14},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 196, 220, 50, 14},
  };
  mfc::RegisterDialogTemplate(kLXTextDialogId, text);
}
