/*
 * Runs three map editor commands (shifting the map, re-tiling walls, importing an older map) and
 * holds the helpers that read dialog fields. Each command opens a modal dialog and leaves the map
 * and the tile clipboard as they were unless the answer is IDOK. The two that alter the map pass
 * RefuseMapTransform first and change the layers under drawListMutex; menu, title and views are
 * refreshed once the lock is released. The import only fills the canvas's tile clipboard.
 */
#include "editor/map/map_tools.h"

#include <climits>
#include <cwchar>
#include <vector>

#include "editor/map/map_editor.h"
#include "editor/map/map_test.h"
#include "editor/map/map_tools_snapshot.h"
#include "editor/map/move_map.h"
#include "editor/map/old_map_import.h"
#include "editor/map/wall_adjust.h"

// Parsing stops at the first character that is not part of the number, so "12ab" reads as 12.
// wcstoll holds longer digit strings at the long long range, so the clamp below covers them too:
// "3000000000" gives 2147483647.
int32_t ReadSignedField(const std::wstring& text) {
  const long long value = std::wcstoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return int32_t(value);
}

void RefuseEntry(CWnd& dialog, const std::wstring& text, const std::wstring& caption) {
  dialog.MessageBox(text, caption, kRefusalBox);
}

bool ReadRequiredField(CWnd& dialog, const CEdit& edit, const std::wstring& message,
                       const std::wstring& caption, UINT type, int32_t* value) {
  // Only emptiness refuses: "abc" passes and stores 0. On refusal *value is left untouched.
  const std::wstring text = edit.GetWindowText();
  if (text.empty()) {
    dialog.MessageBox(message, caption, type);
    return false;
  }
  *value = ReadSignedField(text);
  return true;
}

void RegisterMapToolTemplates() {
  RegisterMoveMapTemplate();
  RegisterWallAdjustTemplate();
  RegisterImportOldMapTemplate();
  RegisterWaitRecordTemplate();
  RegisterSetSnapshotTemplate();
}

// --- map transforms -------------------------------------------------------------------------------

bool CMapEditor::RefuseMapTransform(bool needsLayer) {
  // True means refused, with the reason already shown, so callers simply return.
  if (loadedName.empty()) {
    Inform(L"需要先载入地图来编辑", L"未载入地图");
    return true;
  }
  if (editedMap.layers.empty()) {
    Inform(L"至少需要创建一个图层来编辑", L"未创建图层");
    return true;
  }
  if (needsLayer && !GetSelectedLayer()) {
    Inform(L"未选择图层", L"意外的错误");
    return true;
  }
  return false;
}

void CMapEditor::OnMoveMap() {
  if (RefuseMapTransform(false)) return;
  CMoveMap dialog(this);
  if (dialog.DoModal() != IDOK || (dialog.shiftX == 0 && dialog.shiftY == 0)) return;
  if (layerList.GetCurSel() < 0 && layerList.GetCount() > 0) layerList.SetCurSel(0);
  // The whole shift is one step, however many layers move.
  bool moves = false;
  for (const auto& [name, layer] : editedMap.layers)
    moves |= layer.LayerType != kLoopingLayer || dialog.moveLoopLayers;
  // With nothing but looping layers and moveLoopLayers off, leaving here avoids an undo step that
  // changes nothing.
  if (!moves) return;
  // Cells shifted off the map without looping are dropped: named first, as a cut names them.
  const auto lost = ShiftLosses(editedMap, dialog.shiftX, dialog.shiftY, dialog.wrap, dialog.moveLoopLayers);
  if (!lost.empty() &&
      !ConfirmLoss(win32::FormatWide(L"平移后超出地图范围（%d×%d）的内容将被删除：", editedMap.MapW,
                                     editedMap.MapH),
                   lost, L"可以撤销(Ctrl+Z)。是否继续？", L"平移地图"))
    return;
  {
    std::lock_guard<std::mutex> lock(drawListMutex);
    document.BeginMapStep();
    ShiftMapLayers(editedMap, dialog.shiftX, dialog.shiftY, dialog.wrap, dialog.moveLoopLayers);
  }
  UpdateEditMenu();
  UpdateTitle();
  canvas.ResetPreview();
  canvas.RefreshPreviewGrids();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnWallAdjust() {
  if (RefuseMapTransform(true)) return;
  CWallAdjust dialog(this);
  const CanvasView& brush = brushWindow.view;
  dialog.width = brush.selW;
  dialog.height = brush.selH;
  dialog.sizeEditSlots = brushWindow.selectionSizeEdits;
  const intptr_t answer = dialog.DoModal();
  // The slots were lent to the dialog through sizeEditSlots; they are emptied whatever the answer,
  // since the dialog is a local object.
  brushWindow.selectionSizeEdits[0] = brushWindow.selectionSizeEdits[1] = nullptr;
  if (answer != IDOK) return;
  MyMapLayer* selected = GetSelectedLayer();
  if (!selected) return;
  {
    std::lock_guard<std::mutex> lock(drawListMutex);
    std::vector<MyMapLayer*> retiled;
    for (auto& [name, layer] : editedMap.layers) {
      // The selected layer is always considered; another joins only when scope is 1 and its
      // PxaName equals the selected one's.
      if (&layer != selected && (dialog.scope != 1 || layer.PxaName != selected->PxaName)) continue;
      if (WallTilesIn(layer, brush.selX, brush.selY, brush.selW, brush.selH, editedMap.Bounds()))
        retiled.push_back(&layer);
    }
    // One step, however many layers it re-tiles: one layer's own, or the map's for several.
    const bool mapStep = retiled.size() > 1;
    // The layers are gathered first because their number decides who records the step. With three,
    // BeginMapStep runs once, before the first change, and each RetileWall gets false; with one,
    // RetileWall gets true.
    if (mapStep) document.BeginMapStep();
    for (MyMapLayer* layer : retiled)
      RetileWall(*layer, brush.selX, brush.selY, brush.selW, brush.selH, dialog.offsetX,
                 dialog.offsetY, !mapStep, editedMap.Bounds());
  }
  UpdateEditMenu();
  UpdateTitle();
  canvas.RefreshPreviewGrids();
  RedrawCanvasAndBrush();
}

// --- older map import -----------------------------------------------------------------------------

void CMapEditor::OnImportOldMap() {
  CImportBrackenfellPxm dialog(this);
  dialog.offsetX = importOffsetX;
  dialog.offsetY = importOffsetY;
  if (dialog.DoModal() != IDOK) return;
  canvas.tileClipboard = std::move(dialog.tiles);
  canvas.clipboardW = dialog.width;
  canvas.clipboardH = dialog.height;
  Inform(L"地图数据已成功拷贝到复制板\n请使用粘贴工具来涂绘", L"导入地图数据成功");
}
