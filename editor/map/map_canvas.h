// The map editor's three companion windows in their first form: the canvas CMapEditorDraw (child
// dialog 184), the brush window CMapEditorBrush (popup dialog 191) and the brush preview
// CBrushPreview (child dialog 192). They keep the interfaces the map editor window calls — redraw,
// preview reset, grid refresh, image release, the tile-set cache, the views with the hovered
// cell and the selection — and count the calls; drawing and the mouse tools come with the canvas.
//
// The canvas loads the entity plug-ins of "./data/entity/" at its creation when none are loaded
// (a folder without plug-ins ends the program with its box). Its tile sets are read once per name
// with LoadPxaFile and kept until ReleaseImages.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/shell/canvas_view.h"
#include "engine/world/pxa_data.h"
#include "platform/mfc/mfc.h"

constexpr UINT kMapCanvasDialogId = 184, kBrushWindowDialogId = 191, kBrushPreviewDialogId = 192;

class CMapEditor;
struct MyMapLayer;

class CMapEditorDraw : public CDialog {
 public:
  CMapEditorDraw();
  BOOL OnInitDialog() override;

  // One frame; returns at once while the preview plays and `step` is false.
  void Redraw(bool step);
  // Discards the preview's entity instances.
  void ResetPreview();
  // Brings the layers' grids up to date while the preview plays.
  void RefreshPreviewGrids();
  // Forgets the cached tile sets and pictures; they are read again when next asked for.
  void ReleaseImages();
  // The tile set of that name, read on first use.
  const PxaData& GetTileSet(const std::wstring& name);

  // Links into the owner, set before creation.
  CMapEditor* owner = nullptr;
  CanvasView* brushView = nullptr;
  int32_t* previewFrame = nullptr;
  float* previewPhaseA = nullptr;
  float* previewPhaseB = nullptr;
  int32_t* mapW = nullptr;
  int32_t* mapH = nullptr;
  std::vector<MyMapLayer*>* drawList = nullptr;
  std::mutex* drawListMutex = nullptr;
  bool* previewPlaying = nullptr;
  uint8_t* canvasFlag = nullptr;
  int32_t* recordEndX = nullptr;
  int32_t* recordEndY = nullptr;

  CanvasView view;
  std::unordered_map<std::wstring, PxaData> tileSets;
  std::unordered_map<int32_t, int32_t> tileClipboard;
  int32_t clipboardW = 0, clipboardH = 0;
  // The language folder of "./data/language/" entity texts come from; empty: the default.
  std::wstring languageFolder;

  int drawnFrames = 0;      // frames drawn (steps included)
  int steppedFrames = 0;    // frames drawn with a step
  int previewResets = 0;
  int gridRefreshes = 0;
  int imageReleases = 0;
  // Layers of the drawing list seen by the last drawn frame, under its mutex.
  size_t lastDrawnLayers = 0;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
};

class CMapEditorBrush : public CDialog {
 public:
  CMapEditorBrush();
  // Shows the tile set of that name (its picture and cells).
  void LoadTileSet(const std::wstring& name);
  void Redraw();
  // Back to no tile set and the default view.
  void Clear();
  void ReleaseImages();

  CMapEditor* owner = nullptr;
  CanvasView* canvasView = nullptr;
  CanvasView view;
  std::wstring tileSet;
  int redraws = 0;
};

class CBrushPreview : public CDialog {
 public:
  CBrushPreview();
  void LoadTileSet(const std::wstring& name);
  void Redraw();
  void ReleaseImages();

  CanvasView* brushView = nullptr;
  std::wstring tileSet;
  int redraws = 0;
};

// Registers dialogs 184, 191 and 192.
void RegisterMapCanvasTemplates();
