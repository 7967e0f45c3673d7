#include "editor/map/new_map_dialog.h"

#include <climits>
#include <cwchar>

#include "editor/map/map_files.h"
#include "platform/win32/text.h"

namespace {

// A signed decimal number as the edit holds it; text that is no number reads as 0, and numbers
// beyond the 32-bit range stay beyond 65535 either way.
int32_t ReadSize(const std::wstring& text) {
  const long long value = std::wcstoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

}  // namespace

CNewMap::CNewMap(CWnd* parent) : CDialog(kNewMapDialogId, parent) {}

BOOL CNewMap::OnInitDialog() {
  CDialog::OnInitDialog();
  fileEdit.SubclassDlgItem(kFileEdit, this);
  nameEdit.SubclassDlgItem(kNameEdit, this);
  widthEdit.SubclassDlgItem(kWidthEdit, this);
  heightEdit.SubclassDlgItem(kHeightEdit, this);
  if (editMode) {
    SetWindowText(L"编辑地图属性");
    fileEdit.SetWindowText(fileName);
    nameEdit.SetWindowText(mapName);
  }
  widthEdit.SetWindowText(std::to_wstring(width));
  heightEdit.SetWindowText(std::to_wstring(height));
  return TRUE;
}

void CNewMap::OnOK() {
  auto refuse = [this](const std::wstring& text, const wchar_t* caption) {
    MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
  };
  const std::wstring file = fileEdit.GetWindowText();
  if (file.empty()) return refuse(L"必须填写地图文件名", L"填写信息未完成");
  // The name becomes part of paths that are created, renamed and deleted: it must stay a file of
  // the map folder.
  if (!mapfiles::IsPlainFileName(file))
    return refuse(win32::FormatWide(L"无效的地图文件名：%ls", file.c_str()), L"填写信息无效");
  if (!(editMode && file == fileName)) {
    for (const std::wstring& path : {mapfiles::MapPath(file), mapfiles::ScriptPath(file)})
      if (mapfiles::OpensForReading(path))
        return refuse(win32::FormatWide(L"存在同名地图文件%ls", path.c_str()), L"填写信息无效");
  }
  const std::wstring widthText = widthEdit.GetWindowText();
  if (widthText.empty()) return refuse(L"必须填写地图宽度", L"填写信息未完成");
  const int32_t w = ReadSize(widthText);
  if (uint32_t(w) >= 65536) return refuse(L"地图宽度超出65535", L"填写信息无效");
  const std::wstring heightText = heightEdit.GetWindowText();
  if (heightText.empty()) return refuse(L"必须填写地图高度", L"填写信息未完成");
  const int32_t h = ReadSize(heightText);
  if (uint32_t(h) >= 65536) return refuse(L"地图高度超出65535", L"填写信息无效");
  fileName = file;
  mapName = nameEdit.GetWindowText();
  width = w;
  height = h;
  EndDialog(IDOK);
}

void RegisterNewMapTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"新建地图";
  dialog.cx = 200;
  dialog.cy = 86;
  dialog.controls = {
      {-1, ControlKind::Static, 0, L"地图文件：", 8, 10, 44, 10},
      {CNewMap::kFileEdit, ControlKind::Edit, WS_TABSTOP, L"", 56, 8, 136, 14},
      {-1, ControlKind::Static, 0, L"地图名称：", 8, 30, 44, 10},
      {CNewMap::kNameEdit, ControlKind::Edit, WS_TABSTOP, L"", 56, 28, 136, 14},
      {-1, ControlKind::Static, 0, L"地图尺寸：", 8, 50, 44, 10},
      {CNewMap::kWidthEdit, ControlKind::Edit, WS_TABSTOP | ES_NUMBER, L"", 56, 48, 60, 14},
      {-1, ControlKind::Static, 0, L"x", 122, 50, 8, 10},
      {CNewMap::kHeightEdit, ControlKind::Edit, WS_TABSTOP | ES_NUMBER, L"", 132, 48, 60, 14},
      {IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 88, 66, 50, 14},
      {IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 142, 66, 50, 14},
  };
  mfc::RegisterDialogTemplate(kNewMapDialogId, dialog);
}
