/*
 * Runs the dialog that picks the calendar's background picture and opacity. Opening it reads both
 * stored values from the repository's options into the controls. While it is open, the slider and
 * Browse write straight into the main window's preview fields and redraw the calendar, so the
 * choice is seen before it is stored. OK passes two guards, the unread state and the unusable
 * stored opacity, before it copies or writes anything, and closes only when the write reports
 * success.
 */
#include "editor/shell/calendar_background.h"

#include <optional>
#include <vector>

#include "editor/shell/file_replace.h"
#include "editor/shell/main_editor.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"


CCalendarBK::CCalendarBK(CMainEditor* main) : CDialog(kCalendarBKDialogId, main), mainWindow(main) {
  // A track bar sends NM_CUSTOMDRAW whenever it paints, so one handler follows dragging, keys and
  // SetPos alike, and also runs for the first paint.
  MapNotify(kSlider, NM_CUSTOMDRAW, [this](NMHDR* header, LRESULT* result) { OnSliderDraw(header, result); });
  MapCommand(kBrowseButton, [this] { OnBrowse(); });
}

BOOL CCalendarBK::OnInitDialog() {
  CDialog::OnInitDialog();
  pathEdit.SubclassDlgItem(kPathEdit, this);
  slider.SubclassDlgItem(kSlider, this);
  alphaText = GetDlgItem(kAlphaText);
  // The range has to be set before SetPos below: a track bar starts with 0 to 100 and would cut an
  // opacity of 255 down to 100.
  slider.SetRange(0, 255);
  std::wstring reason;
  const std::optional<std::wstring> name = mainWindow->TryReadRepositoryValue(
      RepoTable::Option, RepoColumn::Field, L"calendar_bk_filename", RepoColumn::Value, &reason);
  // The opacity is read only after the name was, so an empty `stored` covers a failure of either
  // read and `reason` still tells the first one.
  const std::optional<std::wstring> stored =
      name ? mainWindow->TryReadRepositoryValue(RepoTable::Option, RepoColumn::Field, L"calendar_bk_alpha",
                                                RepoColumn::Value, &reason)
           : std::nullopt;
  pathEdit.SetWindowText(name.value_or(std::wstring()));
  uint8_t alpha = 255;
  storedOpacity_ = Unreadable();
  // An unusable text leaves `alpha` at 255 for the slider, and the failure is kept for OnOK to ask
  // about. The parser does not know the file, so it is filled in here.
  if (!ParseStoredOpacity(stored.value_or(std::wstring()), &alpha, &storedOpacity_))
    storedOpacity_.file = mainWindow->repositoryPath;
  if (alphaText) alphaText->SetWindowText(win32::FormatWide(L"%d", int(alpha)));
  slider.SetPos(int(alpha));
  // A stored choice that cannot be read (the file locked, or failing) is not shown as none, to be
  // stored over by OK: OK stays off, and the box says why.
  unread_ = !stored && !mainWindow->repositoryPath.empty();
  if (unread_) {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
    MessageBox(win32::FormatWide(L"读取数据库文件%ls失败\n%ls\n日历背景不能修改", mainWindow->repositoryPath.c_str(),
                                 reason.c_str()),
               L"文件读取失败", MB_OK | MB_ICONWARNING);
  }
  return TRUE;
}

// Runs inside the slider's painting, so it redraws the whole calendar for each paint of the
// control. Both opacities are set because DrawCalendar uses the preview's or the background's
// depending on which picture it shows.
void CCalendarBK::OnSliderDraw(NMHDR*, LRESULT* result) {
  const int pos = slider.GetPos();
  if (alphaText) alphaText->SetWindowText(win32::FormatWide(L"%d", pos));
  mainWindow->previewAlpha = uint8_t(pos);
  mainWindow->backgroundAlpha = uint8_t(pos);
  mainWindow->DrawCalendar();
  if (result) *result = 0;
}

void CCalendarBK::OnBrowse() {
  CFileDialog picker(TRUE, nullptr, nullptr, 0,
                     L"WEBP图像文件(*.webp)|*.webp|PNG图像文件(*.png)|*.png|JPEG图像文件(*.jpg)|*.jpg|"
                     L"所有文件(*.*)|*.*||",
                     this);
  if (picker.DoModal() != IDOK) return;
  pathEdit.SetWindowText(picker.GetPathName());
  mainWindow->LoadPicture(picker.GetPathName(), &mainWindow->previewTexture, &mainWindow->previewView);
  mainWindow->DrawCalendar();
}

void CCalendarBK::OnOK() {
  if (unread_) return;
  // Asked before anything is copied: any answer but Yes leaves the files, the repository and the
  // dialog as they were.
  if (storedOpacity_.Any() && !AskReplaceUnreadable(storedOpacity_)) return;
  const std::wstring folder = kPictureFolder;
  const std::wstring path = pathEdit.GetWindowText();
  // Either separator ends the folder part: "C:\pics\a.png" gives "a.png" and the target
  // "./data/png/a.png". Without a separator the whole text is the name.
  const size_t slash = path.find_last_of(L"/\\");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::wstring target = folder + name;
  resultFileName = name;
  resultAlpha = win32::FormatWide(L"%d", slider.GetPos());
  // The picture's name and its opacity are stored in one transaction, the picture copied before
  // and taken back when they are not: a failure names itself and the dialog stays as it is.
  const auto write = [this] {
    return mainWindow->WriteRepositoryValues(RepoTable::Option, RepoColumn::Field, RepoColumn::Value,
                                             {{L"calendar_bk_filename", resultFileName},
                                              {L"calendar_bk_alpha", resultAlpha}});
  };
  // The second comparison catches the bare name that OnInitDialog puts in the box, which is
  // relative to the picture folder and not to the working directory. An empty box also matches, so
  // an empty name is stored with no copy, which LoadBackgroundFromOptions takes as no picture.
  const std::wstring normalPath = win32::NormalizePath(path), normalTarget = win32::NormalizePath(target);
  const bool inFolder = normalPath == normalTarget || win32::NormalizePath(folder + path) == normalTarget;
  const filereplace::ReplaceQuestion question{
      win32::FormatWide(L"本地png目录下存在同名文件：%ls\n是否替换？", name.c_str()), L"是否替换文件？"};
  // A picture already in the folder must not be copied onto itself, so only the two values are
  // written then.
  if (inFolder ? write() : filereplace::CopyThenWrite(path, target, this, question, write)) EndDialog(IDOK);
}

bool ParseStoredOpacity(const std::wstring& text, uint8_t* alpha, Unreadable* failure) {
  *alpha = 255;
  if (text.empty()) return true;
  int value = 0;
  // The limit is tested before each digit is added, so `value` never exceeds 2559 and cannot
  // overflow, however long the text is. Signs and spaces are refused, leading zeros are accepted:
  // "0255" is 255.
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9' || value > 255) {
      // Marks the text as bad for the one check after the loop; otherwise "12a" would pass as 12.
      value = 256;
      break;
    }
    value = value * 10 + (c - L'0');
  }
  if (value > 255) {
    failure->what = L"中的日历背景透明度“" + text + L"”无法使用";
    failure->why = L"透明度应是0到255之间的整数";
    return false;
  }
  *alpha = uint8_t(value);
  return true;
}

// Positions and sizes are in dialog units. Labels that no code looks up have the id -1; the text
// "Static" is replaced by the opacity in OnInitDialog.
void RegisterCalendarBackgroundTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"设置日历背景";
  dialog.cx = 260;
  dialog.cy = 76;
  constexpr DWORD kRight = 0x0002;  // right-aligned static text
  dialog.controls = {
      {-1, ControlKind::Static, kRight, L"图片：", 4, 10, 40, 10},
      {CCalendarBK::kPathEdit, ControlKind::Edit, WS_TABSTOP, L"", 48, 8, 160, 14},
      {CCalendarBK::kBrowseButton, ControlKind::PushButton, WS_TABSTOP, L"浏览", 212, 7, 40, 16},
      {CCalendarBK::kSlider, ControlKind::Slider, WS_TABSTOP, L"", 48, 30, 160, 16},
      {-1, ControlKind::Static, kRight, L"透明度：", 4, 33, 40, 10},
      {CCalendarBK::kAlphaText, ControlKind::Static, 0, L"Static", 212, 33, 40, 10},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 202, 54, 50, 16},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 148, 54, 50, 16},
  };
  mfc::RegisterDialogTemplate(kCalendarBKDialogId, dialog);
}
