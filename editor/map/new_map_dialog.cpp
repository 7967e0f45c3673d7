/*
 * Asks for a map's file name, display name and size, and hands them over only once they pass.
 * OnInitDialog fills the fields from the members, and OnOK checks the typed text in locals,
 * stopping at the first refusal. Accepted values go into the members before the `accept` callback
 * runs, and are taken back if it reports failure. The dialog closes with IDOK only after that.
 */
#include "editor/map/new_map_dialog.h"

#include "editor/map/map_files.h"
#include "editor/map/map_tools.h"
#include "platform/win32/text.h"

CNewMap::CNewMap(CWnd* parent) : CDialog(kNewMapDialogId, parent) {}

BOOL CNewMap::OnInitDialog() {
  CDialog::OnInitDialog();
  fileEdit.SubclassDlgItem(kFileEdit, this);
  nameEdit.SubclassDlgItem(kNameEdit, this);
  widthEdit.SubclassDlgItem(kWidthEdit, this);
  heightEdit.SubclassDlgItem(kHeightEdit, this);
  // For a new map both name fields start blank, whatever the members hold; the size is shown in
  // either mode.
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
  const std::wstring file = fileEdit.GetWindowText();
  if (file.empty()) return RefuseEntry(*this, L"必须填写地图文件名", L"填写信息未完成");
  // The name becomes part of paths that are created, renamed and deleted: it must stay a file of
  // the map folder.
  if (!mapfiles::IsPlainFileName(file))
    return RefuseEntry(*this, win32::FormatWide(L"无效的地图文件名：%ls", file.c_str()), L"填写信息无效");
  // An edited map's own file is already there, so an unchanged name must skip the search or it
  // would be refused as a duplicate.
  if (!(editMode && file == fileName)) {
    for (const std::wstring& path : {mapfiles::MapPath(file), mapfiles::ScriptPath(file)})
      if (mapfiles::OpensForReading(path))
        return RefuseEntry(*this, win32::FormatWide(L"存在同名地图文件%ls", path.c_str()), L"填写信息无效");
  }
  int32_t w = 0, h = 0;
  if (!ReadRequiredField(*this, widthEdit, L"必须填写地图宽度", L"填写信息未完成", kRefusalBox, &w)) return;
  // The game refuses a map without width or height; a negative size is no size either.
  if (w <= 0) return RefuseEntry(*this, L"地图宽度必须大于0", L"填写信息无效");
  // The limit keeps cells within the 16 bits a cell key gives each axis: a width of 65535 has
  // 65534 as its last column.
  if (w >= 65536) return RefuseEntry(*this, L"地图宽度超出65535", L"填写信息无效");
  if (!ReadRequiredField(*this, heightEdit, L"必须填写地图高度", L"填写信息未完成", kRefusalBox, &h)) return;
  if (h <= 0) return RefuseEntry(*this, L"地图高度必须大于0", L"填写信息无效");
  if (h >= 65536) return RefuseEntry(*this, L"地图高度超出65535", L"填写信息无效");
  const std::wstring oldFile = fileName, oldName = mapName;
  const int32_t oldWidth = width, oldHeight = height;
  fileName = file;
  mapName = nameEdit.GetWindowText();
  width = w;
  height = h;
  // The old values must return on failure: in edit mode the next OK compares the typed name with
  // fileName, which has to be the loaded map's name still.
  if (accept && !accept(*this)) {
    fileName = oldFile;
    mapName = oldName;
    width = oldWidth;
    height = oldHeight;
    return;
  }
  EndDialog(IDOK);
}

void RegisterNewMapTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"新建地图";
  dialog.cx = 200;
  dialog.cy = 86;
  // The labels share the id -1 because nothing looks them up; the edits need the ids OnInitDialog
  // attaches to.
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
