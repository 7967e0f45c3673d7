/*
 * Draws the terrain-group editor's tile-set pane and its palette window, and turns a mouse drag
 * into attribute values. The palette window supplies a selected block, its column count and its
 * cell size; the tile-set pane reads those through the owner, both to pick the palette cell drawn
 * over a value and to compute the values a release writes. Attributes live in the owner's terrain
 * document, so a fill goes into its history first and then refreshes the owner's title and menus.
 * Both windows keep their own copy of the palette picture, loaded on their own renderer.
 */
#include "editor/assets/pxa_editor_views.h"

#include <algorithm>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/pxa_editor.h"
#include "editor/shell/editor_controls.h"

using namespace asset_ids;


// --- the tile set -------------------------------------------------------------------------------

CPxaEditorDraw::CPxaEditorDraw(CPxaEditor* editor)
    : CAssetCanvasDialog(kPxaDrawDialog, true), owner(editor) {}

CPxaEditorDraw::~CPxaEditorDraw() {
  picture.Release();
  palette.Release();
}

BOOL CPxaEditorDraw::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  palette.LoadResource(renderer, 238);
  return TRUE;
}

void CPxaEditorDraw::LoadPicture(const std::wstring& path) {
  picture.Load(renderer, path);
  UpdateGrid();
}

// Derives the column and cell counts from the picture size and the current cell size, so it has to
// run again after either changes. Without a picture it returns early, leaving the old counts and
// drawing nothing.
void CPxaEditorDraw::UpdateGrid() {
  if (!picture.Loaded()) return;
  view.columns = PictureColumns(picture.Width(), view.tileW);
  view.tileCount = PictureCells(picture.Width(), picture.Height(), view.tileW, view.tileH);
  Render();
}

// Later calls paint over earlier ones: the checkerboard shows through transparent parts of the
// picture, attributes tint the picture, and grid, axes and selection stay visible on top.
void CPxaEditorDraw::Render() {
  if (!renderer.device) return;
  ClearView(renderer);
  if (owner->showCheckerboard) view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
  if (picture.Loaded()) DrawWholePicture(renderer, view, picture);
  DrawAttributes();
  if (owner->showGrid) view.DrawGrid(0xFFFF00FFu);
  view.DrawAxes(false);
  view.DrawSelection();
  renderer.Present();
}

void CPxaEditorDraw::DrawAttributes() {
  if (!palette.Loaded()) return;
  const TileMap& attributes = owner->GetAttributes();
  const CanvasView& brush = owner->brushWindow.view;
  // The palette view's column count converts a value to a cell; the lower bound of 1 keeps the
  // modulo and division below defined while that count is still 0.
  const int32_t paletteColumns = std::max(1, brush.columns);
  renderer.BeginTexturedBatch(palette.view);
  VisibleTileRange range;
  range.view = &view;
  range.Compute();
  float y = range.rowY;
  for (int32_t row = range.row; row < range.endRow; ++row, y += range.cellH) {
    float x = float(view.FirstColumn()) * range.cellW - view.FloorX();
    for (int32_t column = view.FirstColumn(); column < range.endColumn; ++column, x += range.cellW) {
      const auto it = attributes.find(CPxaEditor::Key(column, row));
      if (it == attributes.end()) continue;
      const int32_t v = it->second;
      // With 16 columns and 16 x 16 cells, value 35 gives column 3 and row 2, so the source starts
      // at left 48, top 32.
      const float left = float(v % paletteColumns) * brush.tileW, top = float(v / paletteColumns) * brush.tileH;
      const DrawRect source{left, left + brush.tileW, top, top + brush.tileH, 1.0f};
      const DrawRect destination{x, x + range.cellW, y, y + range.cellH, 1.0f};
      renderer.AddTexturedQuad(&source, &destination, 0x80FFFFFFu);
    }
  }
  renderer.FlushTexturedBatch();
}

void CPxaEditorDraw::OnLButtonDown(UINT, CPoint point) { StartSelection(point); }

// The undo step is pushed before the first cell changes, so it holds the attributes as they were
// before the fill.
void CPxaEditorDraw::OnLButtonUp(UINT, CPoint) {
  view.selecting = false;
  if (!owner->Loaded()) return;
  owner->terrain.document.PushUndo(TerrainDocument::kPartName);
  const CanvasView& brush = owner->brushWindow.view;
  const int32_t paletteColumns = brush.columns;
  TileMap& attributes = owner->GetAttributes();
  // The modulo repeats the brush block from the selection's top left cell. With a brush 2 wide and
  // 1 high at column 2, row 1 of a 16-column palette, the cells of a row get 18, 19, 18, 19 and so
  // on.
  for (int32_t i = 0; i < view.selH; ++i)
    for (int32_t j = 0; j < view.selW; ++j)
      attributes[CPxaEditor::Key(view.selX + j, view.selY + i)] =
          (j % brush.selW) + ((i % brush.selH) + brush.selY) * paletteColumns + brush.selX;
  owner->terrain.document.stepOpen = false;
  Render();
  owner->UpdateTitle();
  owner->UpdateMenus();
}

// --- the palette --------------------------------------------------------------------------------

CPxaEditorBrush::CPxaEditorBrush(CPxaEditor* editor)
    : CAssetBrushDialog(kPxaBrushDialog, editor->accelerators, *editor, editor->menu), owner(editor) {}

CPxaEditorBrush::~CPxaEditorBrush() { palette.Release(); }

BOOL CPxaEditorBrush::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  if (palette.LoadResource(renderer, 238)) {
    // These counts also serve the tile-set pane, which uses the column count to encode and decode
    // values.
    view.columns = PictureColumns(palette.Width(), view.tileW);
    view.tileCount = PictureCells(palette.Width(), palette.Height(), view.tileW, view.tileH);
    Render();
  }
  view.UpdateScrollBars();
  return TRUE;
}

void CPxaEditorBrush::Render() {
  if (!renderer.device) return;
  ClearView(renderer);
  if (palette.Loaded()) DrawWholePicture(renderer, view, palette);
  view.DrawAxes(false);
  view.DrawSelection();
  renderer.Present();
}

void CPxaEditorBrush::OnLButtonDown(UINT, CPoint point) { StartSelection(point); }

// Ends the drag but keeps the selected block, which later fills read as their pattern.
void CPxaEditorBrush::OnLButtonUp(UINT, CPoint) { view.selecting = false; }

void RegisterPxaViewResources() {
  RegisterCanvasDialogTemplates(kPxaDrawDialog, kPxaBrushDialog);
}
