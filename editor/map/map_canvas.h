// The map editor's three companion windows: the canvas CMapEditorDraw (child dialog 184), the
// brush window CMapEditorBrush (popup dialog 191) and the brush preview CBrushPreview (child
// dialog 192). The canvas's mouse tools edit the selected layer's tiles: paint (0), replace (1),
// fill (2), rectangle (3), copy — erase on a looping layer — (4) and paste (5), each one undo step
// of the layer's tile part; the right button pans, the wheel zooms, and in entity mode a left
// click selects the entity on the hovered cell and drags it (one undo step per drag); several
// entities there and none selected give the pick menu "实体 %d - %s" (ids 2000 + key). A right
// click (released within 5 pixels of its press) in entity mode shows menu 197 on the selected
// entity, otherwise selects as a left click does (with menu 198 when nothing was selected).
// All view operations act in the selected layer's own frame (its OffX, OffY added to the scroll).
//
// A frame draws, for a loaded map, the checkerboard, every visible layer of the drawing list from
// the back (its back tiles, then its front tiles; a looping layer repeated over the map area) and
// the overlays of the selected layer: attribute icons, grid, entity marks (live boxes while the
// preview plays) with the recording end arrow, entity labels, axes, clip-zone outline and
// selection. A tile set's picture is "./data/pxa/<name>.webp", or the built-in missing picture
// when that does not open. With lighting on, a layer whose DayLight is not exactly 1 is drawn into
// "stageBuffer", the lights that reach it into "entityLight" (cleared to white, alpha 0), and the
// shader "sys_finalLight" composites the two with premultiplied blending.
//
// Entity preview: the canvas's own entity manager places one instance of every entity of a
// visible layer at the first frame after a reset (every record, without the game's difficulty and
// flag tests), runs the layer's JumpFrame silent pre-steps of its effects, and steps the visible
// layers once per Redraw(true) (the owner's 15 ms preview tick). Instances draw with their sprite
// sheets ("./data/pid/", the language folder's copy first). An animation a sheet lacks sets
// `entityError` to "%s没有动画%s" (sheet, animation) instead of asking. A frame asked for while a
// frame is being drawn (a box raised inside a frame runs a nested event loop where the preview
// timer fires) returns at once, so `drawListMutex` is never taken twice.
//
// Tile keys and values: (y << 16) | (x & 0xFFFF). Every tool stores through the map's gate
// (MyMapLayer::StoreTile): a cell outside the map is never stored, and reading a cell stores
// nothing. Fill and replace act on the cell under the click, and a click beside the map changes
// nothing; an entity dragged out of the map stays on its edge.
//
// Snapshot: MakeSnapshot asks for the Aseprite program and folders (CSetSnapshot), renders every
// visible layer of the drawing list at the map's logical size (MapW x 16 by MapH x 16, scale 1,
// scroll 0) into its "b" (back tiles, or a looping layer's picture), "e" (entities) and "f" (front
// tiles; not for looping layers) images, lit as a frame lights them when lighting is on, writes
// them as PNG files into the intermediate folder, merges them with the Aseprite program and
// deletes them. The canvas's own view and target are put back before the merge runs.
//
// The canvas loads the entity plug-ins of "./data/entity/" at its creation when none are loaded
// (a folder without plug-ins ends the program with its box). Its tile sets are read once per name
// with LoadPxaFile and kept until ReleaseImages.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/assets/asset_picture.h"
#include "editor/shell/canvas_view.h"
#include "engine/render/glyph_cache.h"
#include "engine/world/entity_drawer.h"
#include "engine/world/entity_res.h"
#include "engine/world/pid_data.h"
#include "engine/world/pxa_data.h"
#include "platform/mfc/mfc.h"

constexpr UINT kMapCanvasDialogId = 184, kBrushWindowDialogId = 191, kBrushPreviewDialogId = 192,
               kEntityMenuId = 197, kEntityEmptyMenuId = 198;

class CMapEditor;
struct MapBounds;
struct MyMapLayer;

class CMapEditorDraw : public CDialog {
 public:
  CMapEditorDraw();
  ~CMapEditorDraw() override;
  BOOL OnInitDialog() override;

  // One frame; returns at once while the preview plays and `step` is false.
  void Redraw(bool step);
  // Discards the preview's entity instances (and the unknown types they met) and re-arms every
  // layer's silent pre-steps. Asked for during a frame (from a box's event loop), it runs when
  // that frame ends. The instances are kept per layer of the drawing list and point at their
  // layer: the owner resets before a layer is renamed (a new node), removed or the map's layers
  // replaced, while the drawing list still holds the old layers; the next frame places the
  // instances on the layers as they are then.
  void ResetPreview();
  // Brings the layers' grids up to date while the preview plays.
  void RefreshPreviewGrids();
  // Forgets the cached tile sets and pictures; they are read again when next asked for.
  void ReleaseImages();
  // The tile set of that name, read on first use.
  const PxaData& GetTileSet(const std::wstring& name);
  // The picture of that tile set, read on first use; the missing picture when it does not open.
  const AssetPicture& GetTileSetPicture(const std::wstring& name);
  // Stamps the paint brush (tool 0) or the tile clipboard (tool 5) on the selected layer where
  // the drag's path has reached: the stamp on the brush grid through the drag's first cell that
  // holds that cell. Only its cells inside the map are painted, so a stamp partly off any edge
  // paints the map up to that edge, and one wholly off the map paints nothing.
  void StampBrush();
  // A paint or paste drag's path from the last cell it reached to cell (x, y) of the selected
  // layer: every cell of the line between them (Bresenham's, over cells) stamped as StampBrush
  // stamps, (x, y) included, so that no cell the cursor crossed is left out however quick the
  // mouse (the cursor may leave the map and come back, its cells may be negative). (x, y) becomes
  // the last cell reached.
  void PaintPathTo(int32_t x, int32_t y);
  // The map snapshot of the open map (see above); nothing without a map or when cancelled.
  void MakeSnapshot();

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

  // The snapshot's paths confirmed last, and its settings file ("lumadex.ini" beside the program;
  // tests point it elsewhere).
  std::wstring asepritePath, snapshotOutputFolder, intermediateFolder;
  std::wstring snapshotIniPath;
  // The images of the last snapshot, in merge order (deleted once merged).
  std::vector<std::wstring> snapshotImages;

  // Quads at most in one tile pass.
  static constexpr int kMaxTileQuads = 40000;

  // Parallax factor of a layer: 1 for Far 0, below 1 for Far above 0.
  static float ParallaxFactor(float far);

  MyDX11Renderer renderer;
  CanvasView view;
  std::unordered_map<std::wstring, AssetPicture> tileSetPictures;
  AssetPicture attributeIcons, missingPicture;
  int backTileQuads = 0, frontTileQuads = 0;  // quads of the last back and front tile passes
  bool painting = false;  // a paint or paste drag
  int32_t paintStartX = 0, paintStartY = 0;
  int32_t paintLastX = 0, paintLastY = 0;  // the cell the drag's path has reached
  int32_t rightPressX = 0, rightPressY = 0;
  enum class TrackedMenu { kNone, kPick, kEntity } trackedMenu = TrackedMenu::kNone;
  std::unordered_map<std::wstring, PxaData> tileSets;
  std::unordered_map<int32_t, int32_t> tileClipboard;
  int32_t clipboardW = 0, clipboardH = 0;
  // The language folder of "./data/language/" entity texts come from; empty: the default.
  std::wstring languageFolder;

  // The entity preview.
  EntityRes entityRes;
  EntityView entityView;  // filled from `view` before the manager is used
  PidCache spriteSheets;
  std::unique_ptr<EntityDrawer> entityDrawer;  // once the renderer has started
  EngineServiceTable services{};
  // The manager's error text (a missing animation): emptied with the instances by ResetPreview,
  // so an edit, a removal, a close or a load of the map forgets a mended fault.
  std::wstring entityError;
  // The entity types of the current preview that no plug-in knows (placed as "null"), each once,
  // gathered after every placement and frame and emptied by ResetPreview. The first placement
  // after a map is loaded (ForgetMissingTypes) names them all in one warning box, "找不到实体%s"
  // with the names joined by "、" (caption "创建实体失败"), raised during that frame; later
  // placements of that map ask nothing and leave them to the editor's caption (CaptionError).
  std::vector<std::wstring> missingTypes;
  int missingTypeBoxes = 0;
  void ForgetMissingTypes();
  // The caption's error part: the unknown types while there are any, else `entityError`.
  std::wstring CaptionError() const;
  RenderTarget stageBuffer, entityLight;
  std::shared_ptr<image::Font> editorFont;
  GlyphCache editorGlyphs;

  // The boxes of the entity labels the last frame drew (window pixels), in drawing order.
  std::vector<DrawRect> entityLabelBoxes;
  int drawnFrames = 0;      // frames drawn (steps included)
  int lightComposites = 0;  // light composites of the last drawn frame
  int refusedFrames = 0;    // frames asked for while a frame was being drawn
  int steppedFrames = 0;    // frames drawn with a step
  int previewResets = 0;
  int gridRefreshes = 0;
  int imageReleases = 0;
  // Layers of the drawing list seen by the last drawn frame, under its mutex.
  size_t lastDrawnLayers = 0;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  // Commands of the canvas's popups go on to the owner. While the pick menu is tracked only pick
  // ids 2000 .. 2999 do: an entity key of 1000 or more selects nothing and never runs the command
  // of that id.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
  void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

 private:
  void DrawLayers(bool step, MyMapLayer* selected);
  void DrawLayerPass(MyMapLayer& layer, MyMapLayer* selected);
  void DrawBackTiles(MyMapLayer& layer) { DrawTilePass(layer, true); }
  void DrawFrontTiles(MyMapLayer& layer) { DrawTilePass(layer, false); }
  void DrawTilePass(MyMapLayer& layer, bool back);
  void DrawLoopingLayer(MyMapLayer& layer, MyMapLayer* selected);
  void DrawTileAttributes(MyMapLayer& layer);
  void DrawEntityMarks(MyMapLayer& layer);
  void DrawEntityLabels(MyMapLayer& layer);
  void DrawLitLayer(MyMapLayer& layer, bool step, MyMapLayer* selected);
  // Lays the layer image over the current target through "sys_finalLight" with the light image,
  // into `destination` (null: the whole target), with the renderer's layer light as it is.
  void CompositeLight(const RenderTarget& light, const RenderTarget& image,
                      const DrawRect* destination);
  // Places each visible layer's instances on first use and runs its pending silent pre-steps.
  void PrepareLayers();
  // Each visible layer's light-casting entities, tagged with their layer, as the lights to draw.
  void CollectLights();
  // One snapshot image of a layer into `output` (`part` draws into the current target).
  template <class Part>
  void RenderSnapshotPart(MyMapLayer& layer, bool lighting, RenderTarget& output,
                          RenderTarget& part, RenderTarget& light, Part&& draw);
  // AttachTileCollision, UpdateLayer and InterpolateLayer(1.0) of one layer.
  void StepLayer(MyMapLayer& layer);
  void AttachTiles(MyMapLayer& layer);
  // The manager's view from `view`, and the drawer's parallax mode from the preview state.
  void SyncEntityView();
  void DrawEntities(MyMapLayer& layer, int drawLevel);
  void DrawRecordEndMark();
  // The view as a layer's tiles see it: a parallax layer's offsets added and, while the preview
  // plays, the scroll scaled by its factor.
  CanvasView ParallaxView(const MyMapLayer& layer) const;
  bool Playing() const { return previewPlaying && *previewPlaying; }
  bool inFrame_ = false;
  // A layer's instances were placed during the frame; the load's first placement is pending.
  bool placedThisFrame_ = false;
  bool loadPlacementPending_ = false;
  void GatherMissingTypes();
  void ReportMissingTypes();
  bool resetPending_ = false;  // a reset asked for during a frame, run at its end
  // A size given while a snapshot renders, applied once the canvas's own target is back.
  bool snapshotting_ = false;
  bool sizePending_ = false;
  UINT pendingType_ = 0;
  int pendingWidth_ = 0, pendingHeight_ = 0;
  // Ends a frame or a snapshot's rendering: runs the reset asked for meanwhile.
  void EndFrame();
  std::wstring appliedLanguage_;
  void SetScissor(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void ResetScissor();
  void SetClipScissor(const MyMapLayer& layer, float scrollX, float scrollY);
  MyMapLayer* SelectedLayer() const;
  // The selected layer, when in map mode and visible.
  MyMapLayer* PaintableLayer() const;
  int PaintTool() const;
  bool MapMode() const;
  bool EntityMode() const;
  // The fill from cell (x, y) of the map: the cells of the start cell's value that it reaches
  // within the map take the brush pattern anchored there; only the cells painted are stored.
  void FloodFill(MyMapLayer& layer, int32_t x, int32_t y);
  // What an empty cell of `layer` reads as to the fill and the replace: a value no tile has on
  // a looping layer, 0 elsewhere.
  static int64_t EmptyCellValue(const MyMapLayer& layer);
  // Whether the rectangle from the selection's press point to `end` takes any cell of the map.
  bool SelectionMeetsMap(CPoint end);
  // Every tile of the value of cell (x, y) of the map, and that cell, take the brush's first cell.
  void ReplaceTiles(MyMapLayer& layer, int32_t x, int32_t y);
  // The map's cells, from its size.
  MapBounds Bounds() const;
  // The size of the paint tool's stamp (the brush window's selection) or of the paste tool's (the
  // tile clipboard), at least 1 x 1.
  std::pair<int32_t, int32_t> StampSize() const;
  // The first cell of the stamp that holds cell (x, y) on the brush grid through the drag's first
  // cell (whole stamp sizes from it, either way).
  std::pair<int32_t, int32_t> SnapToBrushGrid(int32_t x, int32_t y) const;
  // Whether any cell of a stamp of StampSize with its first cell at (x0, y0) lies inside the map.
  bool StampTouchesMap(int32_t x0, int32_t y0) const;
  // The brush or the tile clipboard stamped with its first cell at (x0, y0); only its cells
  // inside the map are stored.
  void StampAt(int32_t x0, int32_t y0);
  // Whether cell (x, y) lies inside the map (a map without a size holds any cell that fits).
  bool InsideMap(int64_t x, int64_t y) const;
  // The stamping tools' store: the map's own (MyMapLayer::StoreTile).
  void StoreTile(MyMapLayer& layer, int64_t x, int64_t y, int32_t value) const;
  // The cell under a client point in the selected layer's frame, off the map's edges included.
  std::pair<int32_t, int32_t> PathCellAt(CPoint point);
  // The hovered cell of the selected layer made that under the client point.
  void HoverAt(CPoint point);
  void TrackMenu(CMenu& menu, TrackedMenu kind);
  // Runs `f` with the view shifted into the selected layer's frame.
  template <class F>
  auto InLayerFrame(F&& f);
};

// The brush window shows the selected layer's whole tile-set picture in cells of its TileW x TileH
// (a partial last column or row counts); the user drags the brush rectangle out as the view's
// selection. Its caption is the picture path and " - (%d,%d)" of the hovered cell. Loading the
// name already shown (with its picture) reloads nothing.
class CMapEditorBrush : public CDialog {
 public:
  CMapEditorBrush();
  BOOL OnInitDialog() override;
  // Keys go first to the map editor's canvas accelerators (undo, redo, the entity clipboard) for
  // the map editor window, then to the dialog.
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override {}  // Enter does nothing
  void OnCancel() override;  // closing only hides
  // Shows the tile set of that name (its picture, cells and attributes).
  void LoadTileSet(const std::wstring& name);
  void Redraw();
  void UpdateCaption();
  // Back to no tile set and the default view.
  void Clear();
  // Lets the picture go; the next LoadTileSet reads it again.
  void ReleaseImages();

  CMapEditor* owner = nullptr;
  CanvasView* canvasView = nullptr;
  MyDX11Renderer renderer;
  CanvasView view;
  std::wstring tileSet;
  std::wstring picturePath;
  AssetPicture picture, attributeIcons, missingPicture;
  TileMap attributes;
  int32_t tileSetW = 16, tileSetH = 16;
  int redraws = 0;
  // While the wall re-tiling dialog is open, its width and height edits: the window writes its
  // selection's size into them as the selection changes (null otherwise).
  CEdit* selectionSizeEdits[2] = {nullptr, nullptr};

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
  void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

 private:
  void DrawTileAttributes();
};

// The brush preview shows the brush rectangle of the tile-set picture scaled to fit its window,
// centred on the axis it does not fill.
class CBrushPreview : public CDialog {
 public:
  CBrushPreview();
  BOOL OnInitDialog() override;
  void LoadTileSet(const std::wstring& name);
  void Redraw();
  void ReleaseImages();
  // Where a brush of sw x sh picture pixels is drawn in a window of w x h.
  static DrawRect FitRect(float w, float h, float sw, float sh);

  CanvasView* brushView = nullptr;
  MyDX11Renderer renderer;
  AssetPicture picture, missingPicture;
  std::wstring tileSet;
  int redraws = 0;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
};

// Registers dialogs 184, 191 and 192 and the entity menus 197 and 198.
void RegisterMapCanvasTemplates();
