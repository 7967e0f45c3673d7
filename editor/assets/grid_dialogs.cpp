/*
 * Runs numeric settings dialogs from one shared base. Each dialog lists its boxes in Fields, with
 * pointers to its own members; the base fills the boxes from those members when the dialog opens
 * and writes them back on OK. The templates must be registered before a dialog is run, and their
 * control ids must match the ids in Fields, since those ids are all that links a box to its value.
 */
#include "editor/assets/grid_dialogs.h"

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/dialog_fields.h"

BOOL CGridDialogBase::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const GridField& field : Fields()) SetDlgItemText(field.control, std::to_wstring(*field.value));
  if (bool* interArea = InterAreaValue())
    CheckDlgButton(kInterAreaCheck, *interArea ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

bool CGridDialogBase::ReadFields() {
  const std::vector<GridField> fields = Fields();
  // Numbers are gathered here first and stored only after the last box has passed. With a good
  // width and a height of 0, the width member keeps its old value too.
  std::vector<int32_t> read;
  for (const GridField& field : fields) {
    const std::wstring text = GetDlgItemText(field.control);
    // A field without an emptyMessage goes on with its empty text, which reads as 0 and is refused
    // by the check below.
    if (text.empty() && field.emptyMessage) {
      MessageBox(field.emptyMessage, L"填写属性无效", MB_OK);
      return false;
    }
    const int32_t value = ReadDecimal(text);
    if (value < 1) {
      MessageBox(field.message, L"填写属性无效", MB_OK);
      return false;
    }
    read.push_back(value);
  }
  // `read` has one entry for each field, in the same order, because a refused field has already
  // returned.
  for (size_t i = 0; i < fields.size(); ++i) *fields[i].value = read[i];
  if (bool* interArea = InterAreaValue()) *interArea = IsDlgButtonChecked(kInterAreaCheck) == BST_CHECKED;
  return true;
}

void CGridDialogBase::OnOK() {
  // The dialog is ended here only after a successful read; CDialog::OnOK is not called, so a
  // refusal leaves it open for correction.
  if (ReadFields()) EndDialog(IDOK);
}

CPidEditorGrid::CPidEditorGrid(CWnd* parent) : CGridDialogBase(asset_ids::kPidGridDialog, parent) {}

std::vector<GridField> CPidEditorGrid::Fields() {
  // The row order decides which message appears when several boxes are bad. Control ids are local
  // to a dialog: 1033 is the tile width here but the brush height in CPidEditorBrushGrid.
  return {{1030, L"网格单元尺寸宽度不能小于1", &cellW},
          {1031, L"网格单元尺寸高度不能小于1", &cellH},
          {1094, L"每行要显示的网格数量不能小于1", &perRow},
          {1095, L"网格总数不能小于1", &usable},
          {1033, L"每瓦片的像素宽度不能小于1", &TileW},
          {1034, L"每瓦片的像素高度不能小于1", &TileH}};
}

CPidEditorBrushGrid::CPidEditorBrushGrid(CWnd* parent)
    : CGridDialogBase(asset_ids::kPidBrushGridDialog, parent) {}

std::vector<GridField> CPidEditorBrushGrid::Fields() {
  return {{1032, L"笔刷尺寸宽度不能小于1", &width}, {1033, L"笔刷尺寸高度不能小于1", &height}};
}

CPxaEditorGrid::CPxaEditorGrid(CWnd* parent) : CGridDialogBase(asset_ids::kPxaGridDialog, parent) {}

std::vector<GridField> CPxaEditorGrid::Fields() {
  return {{1030, L"网格单元尺寸宽度不能小于1", &TileW}, {1031, L"网格单元尺寸高度不能小于1", &TileH}};
}

void RegisterGridDialogTemplates() {
  // ES_NUMBER lets only digits be typed, which still allows 0 and an empty box, so ReadFields has
  // to check the range.
  constexpr DWORD kNumber = ES_NUMBER | WS_BORDER | WS_TABSTOP;
  const ControlTemplate ok{IDOK, ControlKind::DefPushButton, WS_TABSTOP, L"确定", 64, 0, 50, 14};
  const ControlTemplate cancel{IDCANCEL, ControlKind::PushButton, WS_TABSTOP, L"取消", 118, 0, 50, 14};
  const ControlTemplate interArea{CGridDialogBase::kInterAreaCheck, ControlKind::CheckBox, WS_TABSTOP,
                                  L"使用InterArea采样（在游戏中预览效果）", 7, 0, 160, 10};
  // Takes the control by value, so the shared buttons and check box stay unchanged and each dialog
  // gets a copy at its own height.
  auto at = [](ControlTemplate c, int y) {
    c.y = y;
    return c;
  };

  // Static labels use -1 because no code looks them up. The buttons are 14 high and end 7 above
  // the bottom edge: 124 + 14 = 138 of 145 here, 56 of 63 and 82 of 89 in the next two. Adding a
  // row means moving the buttons and `cy` together.
  DialogTemplate grid;
  grid.caption = L"网格设置";
  grid.cx = 175;
  grid.cy = 145;
  grid.controls = {
      {-1, ControlKind::Static, 0, L"显示网格尺寸：", 7, 9, 60, 10},
      {1030, ControlKind::Edit, kNumber, L"", 70, 7, 40, 12},
      {-1, ControlKind::Static, 0, L"x", 113, 9, 8, 10},
      {1031, ControlKind::Edit, kNumber, L"", 122, 7, 40, 12},
      {-1, ControlKind::Static, 0, L"每行显示的数量：", 7, 27, 60, 10},
      {1094, ControlKind::Edit, kNumber, L"", 70, 25, 40, 12},
      {-1, ControlKind::Static, 0, L"可用数量：", 7, 45, 60, 10},
      {1095, ControlKind::Edit, kNumber, L"", 70, 43, 40, 12},
      {-1, ControlKind::Static, 0, L"每瓦片的像素尺寸：", 7, 63, 62, 10},
      {1033, ControlKind::Edit, kNumber, L"", 70, 61, 40, 12},
      {-1, ControlKind::Static, 0, L"x", 113, 63, 8, 10},
      {1034, ControlKind::Edit, kNumber, L"", 122, 61, 40, 12},
      {-1, ControlKind::Static, 0, L"的像素会被塞进一个单元瓦片中", 7, 79, 160, 10},
      at(interArea, 97),
      at(ok, 124),
      at(cancel, 124),
  };
  mfc::RegisterDialogTemplate(asset_ids::kPidGridDialog, grid);

  DialogTemplate brush;
  brush.caption = L"笔刷设置";
  brush.cx = 175;
  brush.cy = 63;
  // There is no sampling check box here: CPidEditorBrushGrid keeps the base's null InterAreaValue,
  // so the base never touches that control.
  brush.controls = {
      {-1, ControlKind::Static, 0, L"笔刷尺寸：", 7, 9, 50, 10},
      {1032, ControlKind::Edit, kNumber, L"", 60, 7, 40, 12},
      {-1, ControlKind::Static, 0, L"x", 103, 9, 8, 10},
      {1033, ControlKind::Edit, kNumber, L"", 112, 7, 40, 12},
      at(ok, 42),
      at(cancel, 42),
  };
  mfc::RegisterDialogTemplate(asset_ids::kPidBrushGridDialog, brush);

  DialogTemplate pxa;
  pxa.caption = L"网格设置";
  pxa.cx = 175;
  pxa.cy = 89;
  // These edits reuse ids 1030 and 1031, which CPxaEditorGrid::Fields binds to the tile size
  // rather than to a grid cell.
  pxa.controls = {
      {-1, ControlKind::Static, 0, L"每瓦片的像素尺寸：", 7, 9, 62, 10},
      {1030, ControlKind::Edit, kNumber, L"", 70, 7, 40, 12},
      {-1, ControlKind::Static, 0, L"x", 113, 9, 8, 10},
      {1031, ControlKind::Edit, kNumber, L"", 122, 7, 40, 12},
      {-1, ControlKind::Static, 0, L"的像素会被塞进一个单元瓦片中", 7, 25, 160, 10},
      at(interArea, 43),
      at(ok, 68),
      at(cancel, 68),
  };
  mfc::RegisterDialogTemplate(asset_ids::kPxaGridDialog, pxa);
}
