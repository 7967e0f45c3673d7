#include "editor/map/map_canvas.h"

#include "editor/assets/terrain_document.h"
#include "editor/map/my_map.h"
#include "engine/resource/entity_dll.h"

CMapEditorDraw::CMapEditorDraw() : CDialog(kMapCanvasDialogId) {}

BOOL CMapEditorDraw::OnInitDialog() {
  CDialog::OnInitDialog();
  view.owner = this;
  view.columns = 40;
  view.tileCount = 920;
  view.selectionShown = false;
  if (LoadedEntityPlugins().empty()) LoadEntityPlugins();
  return TRUE;
}

void CMapEditorDraw::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  view.viewW = float(cx);
  view.viewH = float(cy);
}

void CMapEditorDraw::Redraw(bool step) {
  if (previewPlaying && *previewPlaying && !step) return;
  ++drawnFrames;
  if (step) ++steppedFrames;
  if (drawList && drawListMutex) {
    std::lock_guard<std::mutex> lock(*drawListMutex);
    lastDrawnLayers = drawList->size();
  }
}

void CMapEditorDraw::ResetPreview() { ++previewResets; }

void CMapEditorDraw::RefreshPreviewGrids() { ++gridRefreshes; }

void CMapEditorDraw::ReleaseImages() {
  ++imageReleases;
  tileSets.clear();
}

const PxaData& CMapEditorDraw::GetTileSet(const std::wstring& name) {
  auto found = tileSets.find(name);
  if (found != tileSets.end()) return found->second;
  PxaData& data = tileSets[name];
  LoadPxaFile(name, data);
  return data;
}

CMapEditorBrush::CMapEditorBrush() : CDialog(kBrushWindowDialogId) {}

void CMapEditorBrush::LoadTileSet(const std::wstring& name) {
  tileSet = name;
  Redraw();
}

void CMapEditorBrush::Redraw() { ++redraws; }

void CMapEditorBrush::Clear() {
  view.ResetDefaults();
  tileSet.clear();
  Redraw();
}

void CMapEditorBrush::ReleaseImages() { Redraw(); }

CBrushPreview::CBrushPreview() : CDialog(kBrushPreviewDialogId) {}

void CBrushPreview::LoadTileSet(const std::wstring& name) {
  tileSet = name;
  Redraw();
}

void CBrushPreview::Redraw() { ++redraws; }

void CBrushPreview::ReleaseImages() { Redraw(); }

void RegisterMapCanvasTemplates() {
  DialogTemplate canvas;
  canvas.child = true;
  canvas.cx = 300;
  canvas.cy = 200;
  mfc::RegisterDialogTemplate(kMapCanvasDialogId, canvas);
  DialogTemplate brush;
  brush.caption = L"地形组";
  brush.cx = 200;
  brush.cy = 200;
  brush.resizable = true;
  mfc::RegisterDialogTemplate(kBrushWindowDialogId, brush);
  DialogTemplate preview;
  preview.child = true;
  preview.cx = 40;
  preview.cy = 40;
  mfc::RegisterDialogTemplate(kBrushPreviewDialogId, preview);
}
