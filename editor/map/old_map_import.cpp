/*
 * Turns an older tile map file into a map from cell to tile-set cell, shifted by an offset the
 * user enters. The dialog gathers the offsets and path, reads the whole file and passes it to
 * ConvertOldMap, which checks it before producing anything. The dialog's members take the result
 * only after each step has succeeded, so a refusal leaves them as they were.
 */
#include "editor/map/old_map_import.h"

#include "editor/map/map_tools.h"
#include "editor/shell/file_replace.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"

namespace {

constexpr size_t kHeaderSize = 8;

bool HeaderMatches(const std::vector<uint8_t>& file) {
  return file.size() >= 4 && file[0] == 0x50 && file[1] == 0x58 && file[2] == 0x4D &&
         file[3] == 0x10;
}

}  // namespace

bool ConvertOldMap(const std::vector<uint8_t>& file, int32_t offsetX, int32_t offsetY,
                   OldMapTiles* out) {
  // HeaderMatches vouches for only four bytes; the second test makes the size bytes 4 to 7
  // readable and keeps the subtraction below from wrapping.
  if (!HeaderMatches(file) || file.size() < kHeaderSize) return false;
  const uint32_t width = uint32_t(file[4]) | uint32_t(file[5]) << 8;
  const uint32_t height = uint32_t(file[6]) | uint32_t(file[7]) << 8;
  // The product is taken in size_t and cannot overflow even at 32 bits: 65535 * 65535 is
  // 4294836225. A width or height of 0 passes and gives an empty tile map.
  if (file.size() - kHeaderSize < size_t(width) * height) return false;
  OldMapTiles result;
  result.width = int32_t(width);
  result.height = int32_t(height);
  result.tiles.reserve(size_t(width) * height);
  const uint8_t* cells = file.data() + kHeaderSize;
  for (uint32_t i = 0; i < height; ++i) {
    for (uint32_t j = 0; j < width; ++j) {
      const uint8_t b = cells[size_t(i) * width + j];
      // The high four bits are the row in the older tile set and the low four the column. Byte
      // 0x35 with offsets X = 16, Y = 2 gives row 3 + 2 = 5 and column 5 + 16 = 21, stored as 5 *
      // 65536 + 21 = 327701.
      const uint32_t row = uint32_t((b >> 4) + int64_t(offsetY)) & 0xFFFF;
      // The sum is made in 64 bits so that no offset overflows it, then cut to 16 bits so that the
      // column cannot spill into the row: column 0 with offset -1 becomes 65535.
      const uint32_t column = uint32_t((b & 0x0F) + int64_t(offsetX)) & 0xFFFF;
      result.tiles[int32_t(i << 16 | j)] = int32_t(row << 16 | column);
    }
  }
  *out = std::move(result);
  return true;
}

CImportBrackenfellPxm::CImportBrackenfellPxm(CWnd* parent)
    : CDialog(kImportOldMapDialogId, parent) {
  MapCommand(kBrowseButton, [this] { OnBrowse(); });
}

BOOL CImportBrackenfellPxm::OnInitDialog() {
  CDialog::OnInitDialog();
  pathEdit.SubclassDlgItem(kPathEdit, this);
  offsetXEdit.SubclassDlgItem(kOffsetXEdit, this);
  offsetYEdit.SubclassDlgItem(kOffsetYEdit, this);
  offsetXEdit.SetWindowText(std::to_wstring(offsetX));
  offsetYEdit.SetWindowText(std::to_wstring(offsetY));
  return TRUE;
}

void CImportBrackenfellPxm::OnBrowse() {
  CFileDialog picker(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST,
                     L"地图文件(*.pxm)|*.pxm|所有文件(*.*)|*.*||", this);
  // Cancelling the picker leaves the typed path alone; a picked file is not read until OK.
  if (picker.DoModal() == IDOK) pathEdit.SetWindowText(picker.GetPathName());
}

void CImportBrackenfellPxm::OnOK() {
  // The offsets stay in locals until the file has converted, since a later refusal keeps the
  // dialog open.
  int32_t offX = 0, offY = 0;
  if (!ReadRequiredField(*this, offsetXEdit, L"必须填写载入到目标地形组的偏移数值X", L"填写信息未完成",
                         kRefusalBox, &offX) ||
      !ReadRequiredField(*this, offsetYEdit, L"必须填写载入到目标地形组的偏移数值Y", L"填写信息未完成",
                         kRefusalBox, &offY))
    return;
  const std::wstring path = pathEdit.GetWindowText();
  if (path.empty()) return RefuseEntry(*this, L"必须填写文件目录", L"填写信息未完成");
  // A pipe or a device by the name is refused before it is read (it could wait or never end).
  std::vector<uint8_t> file;
  std::string why;
  if (!win32::ReadWholeFile(path, file, &why))
    return RefuseEntry(*this,
                       win32::FormatWide(L"无法读取文件：%ls\n%ls", path.c_str(),
                                         filereplace::ReasonWithoutPath(why, path).c_str()),
                       L"文件读取错误");
  OldMapTiles result;
  if (!ConvertOldMap(file, offX, offY, &result))
    return RefuseEntry(*this, win32::FormatWide(L"%ls\n不是一个Brackenfell地图数据文件", path.c_str()),
                       L"文件头信息校验失败");
  // A successful conversion guarantees at least kHeaderSize bytes, so this start is within the
  // file. The copy holds the cells and also whatever bytes follow them.
  fileData.assign(file.begin() + kHeaderSize, file.end());
  tiles = std::move(result.tiles);
  width = result.width;
  height = result.height;
  offsetX = offX;
  offsetY = offY;
  EndDialog(IDOK);
}

void RegisterImportOldMapTemplate() {
  DialogTemplate dialog;
  dialog.caption = L"导入Brackenfellpxm地图数据";
  dialog.cx = 240;
  dialog.cy = 90;
  const DWORD tab = WS_TABSTOP;
  using D = CImportBrackenfellPxm;
  // ES_NUMBER limits typing in the offset fields to digits, so a minus sign cannot be typed there.
  dialog.controls = {
      {-1, ControlKind::Static, 0, L"pxm文件：", 8, 10, 40, 10},
      {D::kPathEdit, ControlKind::Edit, tab, L"", 50, 8, 130, 14},
      {D::kBrowseButton, ControlKind::PushButton, tab, L"浏览", 184, 8, 48, 14},
      {-1, ControlKind::Static, 0, L"偏移X：", 8, 32, 40, 10},
      {D::kOffsetXEdit, ControlKind::Edit, tab | ES_NUMBER, L"", 50, 30, 50, 14},
      {-1, ControlKind::Static, 0, L"偏移Y：", 110, 32, 40, 10},
      {D::kOffsetYEdit, ControlKind::Edit, tab | ES_NUMBER, L"", 150, 30, 50, 14},
      {IDOK, ControlKind::DefPushButton, tab, L"确定", 128, 68, 50, 14},
      {IDCANCEL, ControlKind::PushButton, tab, L"取消", 182, 68, 50, 14},
  };
  mfc::RegisterDialogTemplate(kImportOldMapDialogId, dialog);
}
