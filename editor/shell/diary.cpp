#include "editor/shell/diary.h"

#include <optional>

#include "editor/shell/editor_controls.h"
#include "editor/shell/main_editor.h"
#include "platform/win32/text.h"

CDiary::CDiary(CMainEditor* main, int32_t y, int32_t m, int32_t d)
    : CDialog(kDiaryDialogId, main), mainWindow(main), year(y), month(m), day(d) {
  MapControlNotify(kEdit, EN_CHANGE, [this] { UpdateCaption(); });
  MapCommand(kCmdSaveDiary, [this] { OnSave(); });
}

BOOL CDiary::OnInitDialog() {
  CDialog::OnInitDialog();
  edit.SubclassDlgItem(kEdit, this);
  accelerators = LoadAccelerators(kDiaryAcceleratorId);
  if (menu.LoadMenu(kDiaryMenuId)) SetMenu(&menu);
  SetWindowText(win32::FormatWide(L"%d年%d月%d日", year, month, day));
  std::wstring reason;
  const std::optional<std::wstring> stored = mainWindow->TryReadRepositoryValue(
      RepoTable::Calendar, RepoColumn::Date, DiaryKey(year, month, day), RepoColumn::Diary, &reason);
  savedText = stored.value_or(std::wstring());
  edit.SetWindowText(savedText);
  UpdateCaption();
  // A stored diary that cannot be read (the file locked, or failing) is not shown as an empty day
  // to be typed over and stored: the day stays closed to edits, and says why.
  unread = !stored && !mainWindow->repositoryPath.empty();
  if (unread) {
    edit.SetReadOnly(TRUE);
    MessageBox(win32::FormatWide(L"读取数据库文件%ls失败\n%ls\n这一天的日记不能修改",
                                 mainWindow->repositoryPath.c_str(), reason.c_str()),
               L"文件读取失败", MB_OK | MB_ICONWARNING);
  }
  return TRUE;
}

BOOL CDiary::PreTranslateMessage(MSG* msg) {
  if (accelerators && TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

std::wstring CDiary::EditText() const { return ConvertToCrLf(edit.GetWindowText()); }

void CDiary::UpdateCaption() {
  const std::wstring date = win32::FormatWide(L"%d年%d月%d日", year, month, day);
  SetWindowText(EditText() != savedText ? date + L"(未保存)" : date);
}

void CDiary::OnSave() {
  if (unread) return;
  const std::wstring text = EditText();
  const std::wstring key = DiaryKey(year, month, day);
  RepositoryDatabase::ChangeOf change(*mainWindow, this);
  const bool stored =
      text.empty() ? mainWindow->DeleteRepositoryRow(RepoTable::Calendar, RepoColumn::Date, key)
                   : mainWindow->WriteRepositoryValue(RepoTable::Calendar, RepoColumn::Date, key,
                                                      RepoColumn::Diary, text);
  if (stored) savedText = text;
  UpdateCaption();
  // A failed write has named itself in the repository's box and changed nothing the main window
  // shows (a lock or a failing disk may keep the marks from being read again).
  if (!stored) return;
  mainWindow->RefreshDiaryMarks();
  mainWindow->UpdateCaption();
  mainWindow->DrawCalendar();
}

void CDiary::OnOK() {
  if (LeaveAsked()) CDialog::OnOK();
}

void CDiary::OnCancel() {
  if (LeaveAsked()) CDialog::OnCancel();
}

bool CDiary::LeaveAsked() {
  if (EditText() == savedText) return true;
  const std::wstring question =
      win32::FormatWide(L"%d年%d月%d日的日记已修改\n想要保存已修改的数据吗？", year, month, day);
  switch (MessageBox(question, L"修改的数据即将丢失", MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
      OnSave();
      // A failed write has named itself: the dialog stays with its text for another try.
      return EditText() == savedText;
    case IDNO: return true;
    default: return false;
  }
}

void RegisterDiaryResources() {
  DialogTemplate diary;
  diary.caption = L"更新日记";
  diary.cx = 320;
  diary.cy = 240;
  diary.controls = {{CDiary::kEdit, ControlKind::Edit,
                     ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, L"", 0, 0,
                     320, 240}};
  mfc::RegisterDialogTemplate(kDiaryDialogId, diary);
  MenuTemplate menu;
  menu.items = {{kCmdSaveDiary, L"保存(&S)", 0, false, {}}};
  mfc::RegisterMenuTemplate(kDiaryMenuId, menu);
  ACCEL save;
  save.fVirt = FVIRTKEY | FCONTROL;
  save.key = WORD('S');
  save.cmd = WORD(kCmdSaveDiary);
  mfc::RegisterAcceleratorTable(kDiaryAcceleratorId, {save});
}
