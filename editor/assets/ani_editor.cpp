/*
 * Shows a document's animations as a tree, a preview and a timeline grid whose columns are frames
 * and whose rows are layers, and edits them. The tree's selected name finds the animation in the
 * document's table, and the timeline's playback column picks the frame on show. Edits to the
 * document run between BeginStep and EndStep, so that undo can take them back, and then the views,
 * menu and caption are brought up to date. Attach must come before the window is used, and the
 * templates must be registered before it is created.
 */
#include "editor/assets/ani_editor.h"

#include <algorithm>
#include <functional>

#include <tinyxml2.h>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_picture.h"
#include "editor/assets/pid_editor.h"
#include "platform/win32/text.h"

using namespace ani_ids;

namespace {

// These fill MenuItemTemplate by position: the fourth field marks a separator, and the last holds
// a popup's own items. Popups and separators carry id 0 because they send no command.
MenuItemTemplate MenuItem(UINT id, const wchar_t* caption) { return {id, caption, 0, false, {}}; }
MenuItemTemplate MenuSeparator() { return {0, L"", 0, true, {}}; }
MenuItemTemplate MenuPopup(const wchar_t* caption, std::vector<MenuItemTemplate> items) {
  return {0, caption, 0, false, std::move(items)};
}

// The item of `name` among `items` and their descendants, with the list holding it.
bool FindTreeItem(std::vector<AnimationItem>& items, const std::wstring& name,
                  std::vector<AnimationItem>** list, size_t* index) {
  // Searches depth first and stops at the first match, so an item comes before its descendants and
  // these before its next sibling. The list and index are written on success alone. The returned
  // list pointer leads into the tree itself and holds until the vectors around it change.
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name == name) {
      *list = &items;
      *index = i;
      return true;
    }
    if (FindTreeItem(items[i].children, name, list, index)) return true;
  }
  return false;
}

// Gathers the item's own name and those of all its descendants, parent first. OnDelete needs them
// because the table is flat: taking an item out of the tree removes no table entry.
void CollectNames(const AnimationItem& item, std::vector<std::wstring>& names) {
  names.push_back(item.name);
  for (const AnimationItem& child : item.children) CollectNames(child, names);
}

}  // namespace

// --- the timeline -------------------------------------------------------------------------------

CAniEditorTimeLine::CAniEditorTimeLine(CAniEditor* ownerWindow)
    : CDialog(kTimeLineDialog), owner(ownerWindow) {}

// The body of a destructor runs before the members are destroyed, so the fonts, glyph caches and
// sheet are let go while the renderer is still there.
CAniEditorTimeLine::~CAniEditorTimeLine() {
  headerFont.reset();
  cellFont.reset();
  headerGlyphs.clear();
  cellGlyphs.clear();
  sheet.Release();
}

// The fonts come from the renderer, so the canvas is bound first. Headers use the large font and
// the cells' ids the small one. The 16 cells in 8 columns are a starting grid of two rows, until
// SetGrid gives the real size.
BOOL CAniEditorTimeLine::OnInitDialog() {
  CDialog::OnInitDialog();
  BindCanvas(*this, renderer, view);
  headerFont = renderer.OpenFont("editor", 70);
  cellFont = renderer.OpenFont("editor", 14);
  view.tileCount = 16;
  view.columns = 8;
  view.scale = 2.0f;
  return TRUE;
}

// Frames become columns and layers rows: 12 frames and 3 layers give 12 columns and 36 cells. A
// negative frame count is taken as 0, and with no columns Render draws a bare background.
void CAniEditorTimeLine::SetGrid(int32_t frames, int32_t layers) {
  view.columns = std::max(frames, 0);
  view.tileCount = layers > 0 ? view.columns * layers : 0;
}

// Tests the cell last found under the mouse, not a point. The last condition refuses cells past
// the end of a last row that is not full, and works in 64 bits so that the product cannot
// overflow.
bool CAniEditorTimeLine::HoverInGrid() const {
  const int32_t x = view.hoverX, y = view.hoverY;
  return view.columns > 0 && x >= 0 && x < view.columns && y >= 0 && y < view.Rows() &&
         int64_t(x) + int64_t(y) * view.columns < view.tileCount;
}

// Takes the header row and column off a window point, as the grid starts one cell in from the top
// left. At scale 2 with 16 x 16 tiles the headers take 32 pixels, so (40, 50) becomes (8, 18).
CPoint CAniEditorTimeLine::ViewPoint(CPoint point) const {
  return CPoint(point.x - int(view.scale * view.tileW), point.y - int(view.scale * view.tileH));
}

// Draws from back to front: background, pictures, selection, playback marker, headers. Without
// columns it presents the cleared canvas and leaves before the scroll position is touched.
void CAniEditorTimeLine::Render() {
  if (!renderer.device) return;
  const float clear = dark ? 0.0f : 1.0f;
  renderer.Clear({clear, clear, clear, 0.0f});
  if (renderer.depthView) renderer.context->ClearDepthStencilView(*renderer.depthView, 1.0f);
  if (view.columns <= 0) {
    renderer.Present();
    return;
  }
  // Scrolling back by one tile moves the whole grid one cell right and down, which makes room for
  // the headers. The real position must be put back before returning, because the mouse handlers
  // work with it and allow for the headers through ViewPoint.
  const float savedX = view.scrollX, savedY = view.scrollY;
  view.scrollX -= view.tileW;
  view.scrollY -= view.tileH;
  if (showCheckerboard) {
    if (dark)
      view.DrawCheckerboard(0xFF202020u, 0xFF303030u);
    else
      view.DrawCheckerboard(0xFF808080u, 0xFFC0C0C0u);
  }
  view.DrawGrid(0xFF505050u);
  DrawCells();
  view.DrawSelection();
  const uint32_t marker = dark ? 0xFF4C62FFu : 0xFF0000FFu;
  // The marker runs down the left edge of the playback column, from under the header row to the
  // bottom of the view. Its width is a third of the scale but at least one pixel: 1 at scale 2, 2
  // at scale 6.
  const float x = float(playbackColumn) * view.tileW * view.scale - view.FloorX();
  const float width = std::max(view.scale / 3.0f, 1.0f);
  renderer.BeginPenBatch();
  renderer.AddPenFilledRect(DrawRect{x, x + width, view.tileH * view.scale, view.viewH, 1.0f}, marker);
  renderer.FlushPenTriangles();
  // The headers come last so that they cover cells scrolled partly beneath them.
  DrawHeaders();
  view.scrollX = savedX;
  view.scrollY = savedY;
  renderer.Present();
}

// Draws the visible cells in two passes over the same walk: first the pictures in one textured
// batch, then, if wanted, the id numbers on top of them. It relies on the scroll shift that Render
// has made.
void CAniEditorTimeLine::DrawCells() {
  if (!sheet.Loaded() || !owner->Loaded()) return;
  const MyAniLayers* layers = owner->SelectedLayers();
  if (!layers || layers->empty() || (*layers)[0].empty()) return;
  // The first layer sets the number of frames for the grid. The walk also checks each layer's own
  // length, so a shorter layer simply leaves its remaining cells empty.
  const int32_t frames = int32_t((*layers)[0].size());
  const int32_t rowEnd = std::min(view.EndRow(), int32_t(layers->size()));
  const int32_t columnEnd = std::min(view.EndColumn(), frames);
  const float cw = view.tileW * view.scale, ch = view.tileH * view.scale;
  auto walk = [&](auto&& f) {
    for (int32_t r = view.FirstRow(); r < rowEnd; ++r) {
      const MyAniLayer& layer = (*layers)[size_t(r)];
      for (int32_t c = view.FirstColumn(); c < columnEnd && size_t(c) < layer.size(); ++c) {
        const float x = float(c) * cw - view.FloorX(), y = float(r) * ch - view.FloorY();
        f(layer[size_t(c)].id, DrawRect{x, x + cw, y, y + ch, 1.0f});
      }
    }
  };
  RectMap& rects = owner->owner->GetRects();
  renderer.BeginTexturedBatch(sheet.view);
  walk([&](int32_t id, const DrawRect& cell) {
    const MyRect& r = rects[id];
    const float sw = r.right - r.left, sh = r.bottom - r.top;
    // A rectangle without width or height has nothing to show, and a zero height would make the
    // aspect ratio a division by zero.
    if (sw == 0 || sh == 0) return;
    const float w = cell.right - cell.left, h = cell.bottom - cell.top, aspect = sw / sh;
    DrawRect destination = cell;
    // Fits the picture into the cell with its proportions kept, and centres it. In a 32 x 32 cell
    // a 16 x 32 picture (aspect 0.5) keeps the full height, becomes 16 wide and starts 8 pixels
    // in; a 32 x 16 picture (aspect 2) keeps the full width, with 8 pixels free above and below.
    if (w / h > aspect) {
      destination.left = cell.left + (w - h * aspect) / 2;
      destination.right = destination.left + h * aspect;
    } else {
      destination.top = cell.top + (h - w / aspect) / 2;
      destination.bottom = destination.top + w / aspect;
    }
    // DrawRect takes left, right, top, bottom, an order that differs from the usual left, top,
    // right, bottom.
    const DrawRect source{r.left, r.right, r.top, r.bottom, 1.0f};
    renderer.AddTexturedQuad(&source, &destination, 0xFFFFFFFFu);
  });
  renderer.FlushTexturedBatch();
  if (!owner->owner->showIds || !cellFont) return;
  walk([&](int32_t id, const DrawRect& cell) {
    float x = cell.left, y = cell.top;
    renderer.DrawText(cellGlyphs, *cellFont, std::to_wstring(id), cell.left, x, y,
                      dark ? 0xFFFFFFFFu : 0xFF000000u, 1.0f, false);
  });
}

// Must run while Render's scroll shift is in force: row 0 then starts one cell down and column 0
// one cell to the right, beside the corner. Row headers stay at the left edge and column headers
// at the top, whatever the scroll position.
void CAniEditorTimeLine::DrawHeaders() {
  const float cw = view.tileW * view.scale, ch = view.tileH * view.scale;
  const uint32_t fill = dark ? 0xFF8F8F8Fu : 0xFFFFFFFFu, line = dark ? 0xFF6A6A6Au : 0xFF000000u;
  const uint32_t highlight = dark ? 0xFF222D79u : 0xFFC0C8FDu;
  const uint32_t marker = dark ? 0xFF4C62FFu : 0xFF0000FFu;
  struct HeaderCell {
    DrawRect rect;
    uint32_t color;
    int32_t number;  // the layer or frame number it shows
  };
  // The cells are collected first so that fills, outlines and numbers can be drawn as separate
  // passes, each on top of the one before.
  std::vector<HeaderCell> cells;
  for (int32_t r = view.FirstRow(); r < std::min(view.EndRow(), view.Rows()); ++r) {
    const float y = float(r) * ch - view.FloorY();
    cells.push_back({DrawRect{0, cw, y, y + ch, 1.0f}, fill, r});
  }
  // Stays all zero when the playback column is scrolled out of sight or lies past the last frame;
  // the width test below then skips its outline.
  DrawRect playbackCell{};
  for (int32_t c = view.FirstColumn(); c < std::min(view.EndColumn(), view.columns); ++c) {
    const float x = float(c) * cw - view.FloorX();
    const DrawRect cell{x, x + cw, 0, ch, 1.0f};
    if (c == playbackColumn) playbackCell = cell;
    cells.push_back({cell, c == playbackColumn ? highlight : fill, c});
  }
  const DrawRect corner{0, cw, 0, ch, 1.0f};
  renderer.BeginPenBatch();
  for (const HeaderCell& cell : cells) renderer.AddPenFilledRect(cell.rect, cell.color);
  renderer.AddPenFilledRect(corner, fill);
  renderer.FlushPenTriangles();
  renderer.BeginPenBatch();
  for (const HeaderCell& cell : cells) renderer.AddPenRectOutline(cell.rect, line);
  // Two outlines, the second one pixel further in, make a border two pixels thick.
  if (playbackCell.right > playbackCell.left) {
    renderer.AddPenRectOutline(playbackCell, marker);
    renderer.AddPenRectOutline(DrawRect{playbackCell.left + 1, playbackCell.right - 1,
                                        playbackCell.top + 1, playbackCell.bottom - 1, 1.0f},
                               marker);
  }
  renderer.FlushPenLines();
  if (headerFont) {
    const uint32_t text = dark ? 0xFFFFFFFFu : 0xFF000000u;
    for (const HeaderCell& cell : cells)
      renderer.DrawTextFitted(headerGlyphs, *headerFont, std::to_wstring(cell.number), cell.rect, text);
  }
  // The corner is painted a second time because numbers and outlines of header cells scrolled
  // partly under it have been drawn over its first fill.
  renderer.BeginPenBatch();
  renderer.AddPenFilledRect(corner, fill);
  renderer.FlushPenTriangles();
  renderer.BeginPenBatch();
  renderer.AddPenRectOutline(corner, line);
  renderer.FlushPenLines();
}

void CAniEditorTimeLine::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (view.renderer) {
    // The header cells take one cell of the window, so the bars cover the rest.
    view.viewW = float(cx) - view.scale * view.tileW;
    view.viewH = float(cy) - view.scale * view.tileH;
    view.UpdateScrollBars();
  }
  // The canvas gets the whole client size, since the headers are drawn on it too.
  ResizeCanvasRenderer(renderer, view, type, cx, cy);
}

void CAniEditorTimeLine::OnPaint() { Render(); }

// The cell comes from the hover position that mouse moves keep up to date; the point itself serves
// the selection. Both views are redrawn because the preview depends on the playback column as
// well.
void CAniEditorTimeLine::OnLButtonDown(UINT, CPoint point) {
  if (!HoverInGrid()) return;
  playbackColumn = view.hoverX;
  view.selecting = true;
  view.anchor = ViewPoint(point);
  view.UpdateSelection(ViewPoint(point));
  owner->RedrawViews();
}

void CAniEditorTimeLine::OnLButtonUp(UINT, CPoint) { view.selecting = false; }

void CAniEditorTimeLine::OnMouseMove(UINT, CPoint point) {
  const CPoint p = ViewPoint(point);
  view.UpdateSelection(p);
  if (view.OnMouseMove(p)) Render();
}

// Starts a pan from the present scroll position. The press is also kept in plain window
// coordinates, so that the release can tell a click from a drag.
void CAniEditorTimeLine::OnRButtonDown(UINT, CPoint point) {
  view.panning = true;
  view.anchor = ViewPoint(point);
  view.panStartScrollX = view.scrollX;
  view.panStartScrollY = view.scrollY;
  rightPress = point;
}

// Panning ends in either case, so it is cleared before any return. The layer menu opens only if
// the mouse stayed within 5 pixels of the press on both axes: a move of 5 still counts as a click,
// one of 6 was a pan.
void CAniEditorTimeLine::OnRButtonUp(UINT, CPoint point) {
  view.panning = false;
  if (std::abs(point.x - rightPress.x) > 5 || std::abs(point.y - rightPress.y) > 5) return;
  CMenu popup;
  if (!popup.LoadMenu(kLayerMenu) || !popup.GetSubMenu(0)) return;
  // TrackPopupMenu wants screen coordinates, while the mouse message gives client ones.
  CPoint screen = point;
  ClientToScreen(&screen);
  popup.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// The headers grow and shrink with the zoom, so during the view's own wheel handling its size is
// reduced by a header cell at half or double the present scale. At scale 2 with 16-pixel tiles
// that is 16 pixels for a delta below 1, otherwise 64. The saved size must be back before Render,
// which uses it.
BOOL CAniEditorTimeLine::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  const float before = view.scale;
  const float savedW = view.viewW, savedH = view.viewH;
  view.viewW = savedW - (delta < 1 ? before / 2 : before * 2) * view.tileW;
  view.viewH = savedH - (delta < 1 ? before / 2 : before * 2) * view.tileH;
  const bool changed = view.OnMouseWheel(delta, screenPoint);
  view.viewW = savedW;
  view.viewH = savedH;
  if (changed) Render();
  return TRUE;
}

void CAniEditorTimeLine::OnVScroll(UINT code, UINT pos, CWnd*) {
  if (view.OnVScroll(code, pos)) Render();
}

void CAniEditorTimeLine::OnHScroll(UINT code, UINT pos, CWnd*) {
  if (view.OnHScroll(code, pos)) Render();
}

// --- the window ---------------------------------------------------------------------------------

CAniEditor::CAniEditor()
    : CDialog(asset_ids::kAniEditorDialog),
      preview(this),
      timeLine(this),
      playButton(this),
      pauseButton(this),
      stopButton(this),
      rewindButton(this) {
  using namespace asset_ids;
  // Enter in a dialog sends IDOK, which by default ends the dialog; the empty handler keeps the
  // window open.
  MapCommand(IDOK, [] {});
  MapCommand(kCmdUndo, [this] { OnUndo(); });
  MapCommand(kCmdRedo, [this] { OnRedo(); });
  MapCommand(kCmdCopy, [this] { OnCopy(); });
  MapCommand(kCmdPaste, [this] { OnPaste(); });
  MapCommand(kCmdCut, [this] { OnCut(); });
  // The delete keys and the tree menu's delete item share one handler, which decides by the
  // cursor's place what to delete.
  MapCommand(kCmdDelete, [this] { OnDelete(); });
  MapCommand(kCmdDeleteAnimation, [this] { OnDelete(); });
  MapCommand(kCmdSave, [this] {
    if (owner) owner->SaveFile();
  });
  MapCommand(kCmdNextFrame, [this] { OnNextFrame(); });
  MapCommand(kCmdAddAnimation, [this] { OnAddAnimation(); });
  MapCommand(kCmdEditAnimation, [this] { OnEditAnimation(); });
  MapCommand(kCmdTransform, [this] { OnTransformAnimation(); });
  MapCommand(kCmdLayerEdit, [this] { OnLayerEdit(); });
  MapCommand(kCmdHideTable, [this] { OnHideTable(); });
  MapCommand(kCmdChangeId, [this] { OnChangeId(); });
  MapCommand(kCmdBackground, [this] { OnBackgroundSettings(); });
  MapCommand(kCmdPrevFrame, [this] { OnPrevFrame(); });
  MapNotify(kTree, TVN_SELCHANGED, [this](NMHDR*, LRESULT*) { OnTreeSelChanged(); });
  // The picture buttons report through one message with the button's address in WPARAM, and
  // OnPicButtonUp compares it with the members.
  MapMessage(WM_PICBUTTON_RELEASED, [this](WPARAM button, LPARAM) -> LRESULT {
    OnPicButtonUp(reinterpret_cast<CWnd*>(button));
    return 0;
  });
}

CAniEditor::~CAniEditor() = default;

// Keeps the bare pointers, so the owner window, the document and both tile sizes must live as long
// as this window uses them. A later change to a tile size is seen here without another call.
void CAniEditor::Attach(CPidEditor* ownerWindow, AnimationDocument* document, const int32_t* w,
                        const int32_t* h) {
  owner = ownerWindow;
  animations = document;
  tileW = w;
  tileH = h;
}

BOOL CAniEditor::CreateOwned() { return Create(asset_ids::kAniEditorDialog, owner); }

BOOL CAniEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  accelerators = LoadAccelerators(kAccelerators);
  SetIcon(asset_ids::kPidEditorIcon);
  if (menu.LoadMenu(kAniMenu)) SetMenu(&menu);
  // SubclassDlgItem ties these members to controls the dialog template has already made. The
  // preview, timeline and picture buttons below are child dialogs and have to be created instead.
  listGroup.SubclassDlgItem(kListGroup, this);
  tree.SubclassDlgItem(kTree, this);
  timelineEditCheck.SubclassDlgItem(kTimelineEditCheck, this);
  previewGroup.SubclassDlgItem(kPreviewGroup, this);
  timeLineGroup.SubclassDlgItem(kTimeLineGroup, this);
  preview.Create(CAniEditorDraw::kDialog, this);
  preview.ShowWindow(SW_SHOW);
  timeLine.Create(kTimeLineDialog, this);
  timeLine.ShowWindow(SW_SHOW);
  const std::pair<CMyPicButton*, const UINT*> buttons[] = {{&playButton, kPlayPictures},
                                                           {&pauseButton, kPausePictures},
                                                           {&stopButton, kStopPictures},
                                                           {&rewindButton, kRewindPictures}};
  for (const auto& [button, pictures] : buttons) {
    button->Create(kPicButtonDialogId, this);
    button->SetImages(pictures[0], pictures[1]);
    // Pause starts hidden because it shares its place with play; OnPicButtonUp and Reset swap the
    // two.
    if (button != &pauseButton) button->ShowWindow(SW_SHOW);
  }
  SetTimer(kPlaybackTimer, kPlaybackPeriodMs);
  // From here on the children exist, so OnSize and RedrawViews may use them; before this both
  // return at once. The size messages ignored so far are made up for by calling OnSize by hand.
  bound_ = true;
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  UpdateEditMenu();
  UpdateCaption();
  return TRUE;
}

// The shortcuts are tried first, so that keys such as Delete or Ctrl+C become commands of this
// window instead of going to the focused control.
BOOL CAniEditor::PreTranslateMessage(MSG* msg) {
  if (accelerators && TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CAniEditor::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!bound_) return;
  // Lengths are hundredths of an inch turned into pixels by the DPI, rounded down. At 96 DPI the
  // margin u is 9, v 19, L 211 and m 38. With a client height of 600 the preview group gets r =
  // 240, two fifths, and the timeline group the remaining l = 313.
  const int d = int(GetDpi());
  const int W = cx, H = cy;
  const int u = d * 10 / 100, v = d * 20 / 100, L = d * 220 / 100, m = d * 40 / 100;
  const int w = W - d * 230 / 100, r = 2 * H / 5, l = H - (r + m + u);
  listGroup.MoveWindow(u, u, 2 * d, H - v);
  tree.MoveWindow(u, u + v, 2 * d, H - 2 * v);
  timelineEditCheck.MoveWindow(L, u, 3 * d, d * 30 / 100);
  previewGroup.MoveWindow(L, m, w, r);
  preview.MoveWindow(L, m + v, w, r - v);
  timeLineGroup.MoveWindow(L, r + m, w, l);
  timeLine.MoveWindow(L, r + m + v, w, l - v);
  // Three buttons side by side, held to the right edge: at 96 DPI each is 61 wide and the first
  // starts at W - 195. Play and pause get the same rectangle, as one of them is hidden.
  const int b = d * 64 / 100, x = W - d * 10 / 100 - d * 194 / 100, y = d * 3 / 100, bh = d * 36 / 100;
  playButton.MoveWindow(x, y, b, bh);
  pauseButton.MoveWindow(x, y, b, bh);
  stopButton.MoveWindow(x + b, y, b, bh);
  rewindButton.MoveWindow(x + 2 * b, y, b, bh);
}

bool CAniEditor::Loaded() const { return owner && owner->Loaded(); }

// Giving the tree its context menu ids here means it has them once a sheet is set; Reset takes
// them away again. The path is kept even before the window exists, but the texture is loaded only
// into a bound preview.
void CAniEditor::SetSheetImage(const std::wstring& picturePath) {
  sheetImage = picturePath;
  if (bound_) preview.LoadSheetTexture(picturePath);
  tree.itemMenuId = int32_t(kTreeItemMenu);
  tree.emptyMenuId = int32_t(kTreeEmptyMenu);
  RebuildTree();
}

void CAniEditor::ParseAniXml(const std::wstring& text) {
  if (animations) animations->ParseAniXml(text);
  sheetImage.clear();
  RebuildTree();
}

std::wstring CAniEditor::BuildAniXml() const { return animations ? animations->BuildAniXml() : L""; }

// Without a document there is nothing to lose, so that counts as saved.
bool CAniEditor::IsSaved() const { return !animations || animations->IsSaved(); }

// Returns to the state without a file. Playback stops first, and each part that needs a window is
// guarded, because this may be called before the window is created. An empty grid makes the
// timeline draw just its background.
void CAniEditor::Reset() {
  playing = false;
  if (bound_) {
    pauseButton.ShowWindow(SW_HIDE);
    playButton.ShowWindow(SW_SHOW);
  }
  sheetImage.clear();
  if (GetSafeHwnd()) tree.DeleteAllItems();
  if (animations) animations->Reset();
  tree.itemMenuId = 0;
  tree.emptyMenuId = 0;
  timeLine.SetGrid(0, 0);
  UpdateEditMenu();
  UpdateCaption();
  RedrawViews();
}

// Builds the tree control anew from the document, since the control holds copies of the names. The
// old selection is lost unless its name is passed in and still exists.
void CAniEditor::RebuildTree(const std::wstring& select) {
  if (!GetSafeHwnd() || !animations) return;
  tree.DeleteAllItems();
  std::function<void(const std::vector<AnimationItem>&, HTREEITEM)> add =
      [&](const std::vector<AnimationItem>& items, HTREEITEM parent) {
        for (const AnimationItem& item : items) {
          HTREEITEM node = tree.InsertItem(item.name, parent);
          add(item.children, node);
          // A node can be expanded only once it has children, so this follows the recursive call.
          if (!item.children.empty()) tree.Expand(node, TVE_EXPAND);
        }
      };
  add(animations->tree, TVI_ROOT);
  if (!select.empty()) {
    if (HTREEITEM item = FindItem(select)) tree.SelectItem(item);
  }
  // Called directly so that grid, menu, caption and views match the new tree even when no
  // selection notice comes.
  OnTreeSelChanged();
}

// Walks the control's items depth first by their text and returns the first match, or null if
// there is none or the window does not exist.
HTREEITEM CAniEditor::FindItem(const std::wstring& name) const {
  std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM item) -> HTREEITEM {
    for (; item; item = tree.GetNextSiblingItem(item)) {
      if (tree.GetItemText(item) == name) return item;
      if (HTREEITEM found = walk(tree.GetChildItem(item))) return found;
    }
    return nullptr;
  };
  return GetSafeHwnd() ? walk(tree.GetRootItem()) : nullptr;
}

std::wstring CAniEditor::SelectedName() const {
  if (!GetSafeHwnd()) return L"";
  HTREEITEM item = tree.GetSelectedItem();
  return item ? tree.GetItemText(item) : L"";
}

// The tree knows names only, so the animation is looked up in the table each time. Null means no
// document, window, selection or table entry. The pointer leads into the table, so it must not be
// used after its entry is erased.
MyAni* CAniEditor::SelectedAni() {
  if (!animations || !GetSafeHwnd() || !tree.GetSelectedItem()) return nullptr;
  auto found = animations->table.find(SelectedName());
  return found == animations->table.end() ? nullptr : &found->second;
}

MyAniLayers* CAniEditor::SelectedLayers() {
  MyAni* ani = SelectedAni();
  return ani ? &ani->Layers() : nullptr;
}


// Shows the selected animation, the sheet's path and whether the document is saved, so it has to
// follow any change to one of these. The owner's title is refreshed along with it.
void CAniEditor::UpdateCaption() {
  if (!GetSafeHwnd()) return;
  std::wstring caption = L"动画编辑窗口 - ";
  const std::wstring name = SelectedName();
  caption += tree.GetSelectedItem() ? L"编辑动画：" + name + L" - " : L"未选中任何动画 - ";
  if (!Loaded())
    caption += L"(未载入文件)";
  else
    caption += L"已载入文件：" + owner->sheet.sheetPath + (IsSaved() ? L"(已保存)" : L"(未保存)");
  SetWindowText(caption);
  if (owner && owner->GetSafeHwnd()) owner->UpdateTitle();
}

void CAniEditor::UpdateEditMenu() {
  if (!GetSafeHwnd() || !menu.GetSubMenu(1)) return;
  using namespace asset_ids;
  // Position 1 is the edit popup, the second one in the bar that RegisterAniEditorTemplate builds.
  // Changing the order there means changing this index.
  CMenu& edit = *menu.GetSubMenu(1);
  auto enable = [&edit](UINT command, bool on) {
    edit.EnableMenuItem(command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  if (!Loaded()) {
    for (UINT command : {kCmdCopy, kCmdPaste, kCmdCut, kCmdUndo, kCmdRedo}) enable(command, false);
    return;
  }
  for (UINT command : {kCmdCopy, kCmdPaste, kCmdCut}) enable(command, true);
  enable(kCmdUndo, animations && animations->CanUndo());
  enable(kCmdRedo, animations && animations->CanRedo());
}

void CAniEditor::RedrawViews() {
  if (!bound_) return;
  preview.Render();
  timeLine.Render();
}

void CAniEditor::OnTreeSelChanged() {
  UpdateEditMenu();
  UpdateCaption();
  // The name is remembered only while an animation is selected, so that SteppedAni can still find
  // the last one after the selection is gone. The grid takes its columns from the first layer.
  if (MyAni* ani = SelectedAni()) {
    lastSelectedName = SelectedName();
    const MyAniLayers& layers = ani->Layers();
    if (layers.empty())
      timeLine.SetGrid(0, 0);
    else
      timeLine.SetGrid(int32_t(layers[0].size()), int32_t(layers.size()));
  } else {
    timeLine.SetGrid(0, 0);
  }
  RedrawViews();
}

bool CAniEditor::FindDocumentItem(const std::wstring& name, std::vector<AnimationItem>** list,
                                  size_t* index) {
  return animations && FindTreeItem(animations->tree, name, list, index);
}

bool CAniEditor::RequireSheet() {
  if (Loaded()) return true;
  MessageBox(L"必须先载入动画文件", L"未载入动画", MB_OK | MB_ICONINFORMATION);
  return false;
}

// Collects the playback column's frame from each layer that is not hidden and is long enough.
// Inserting at the front reverses the order: layers 0, 1 and 2 with 1 hidden give 2, then 0, so a
// caller drawing in list order puts layer 0 on top.
void CAniEditor::CollectVisibleFrames(std::vector<MyAniFrame>& frames) {
  frames.clear();
  const MyAniLayers* layers = SelectedLayers();
  const int32_t e = timeLine.playbackColumn;
  if (!layers || layers->empty() || e < 0 || size_t(e) >= (*layers)[0].size()) return;
  for (size_t l = 0; l < layers->size(); ++l) {
    if (animations->hiddenLayers.count(int32_t(l)) || size_t(e) >= (*layers)[l].size()) continue;
    frames.insert(frames.begin(), (*layers)[l][size_t(e)]);
  }
}

// Gives pointers to the frames themselves, for editing in place; they hold until a layer is
// resized. The playback column and the selection's top left cell must lie inside the grid, or the
// list stays empty.
void CAniEditor::CollectSelectedFrames(std::vector<MyAniFrame*>& frames) {
  frames.clear();
  MyAniLayers* layers = SelectedLayers();
  if (!layers || layers->empty()) return;
  const CanvasView& view = timeLine.view;
  const int64_t frameCount = int64_t((*layers)[0].size()), layerCount = int64_t(layers->size());
  const int64_t e = timeLine.playbackColumn;
  if (e < 0 || e >= frameCount || view.selX < 0 || view.selX >= frameCount || view.selY < 0 ||
      view.selY >= layerCount) {
    return;
  }
  // The far side of the selection is cut to what exists: from column 3 with width 4, a layer of 5
  // frames gives columns 3 and 4. The sums are in 64 bits so that they cannot overflow.
  for (int64_t r = view.selY; r < int64_t(view.selY) + view.selH && r < layerCount; ++r) {
    MyAniLayer& layer = (*layers)[size_t(r)];
    for (int64_t c = view.selX; c < int64_t(view.selX) + view.selW && c < int64_t(layer.size()); ++c)
      frames.push_back(&layer[size_t(c)]);
  }
}

// Belongs after EndStep, because the undo entries and the saved mark shown here depend on the
// finished step.
void CAniEditor::AfterFrameEdit() {
  RedrawViews();
  UpdateEditMenu();
  UpdateCaption();
}

// Acts only while timeline editing is ticked, and changes the id in the selection's top left cell
// alone, however large the selection is. The frame's other values stay as they are.
void CAniEditor::SetFrameIdAtSelection(int32_t id) {
  if (!bound_ || timelineEditCheck.GetCheck() != BST_CHECKED) return;
  MyAni* ani = SelectedAni();
  if (!ani) return;
  const CanvasView& view = timeLine.view;
  const MyAniLayers& layers = ani->Layers();
  if (view.selY < 0 || size_t(view.selY) >= layers.size() || view.selX < 0 ||
      size_t(view.selX) >= layers[size_t(view.selY)].size()) {
    return;
  }
  // All checks come before this line, so a refused edit opens no undo step.
  animations->BeginStep();
  ani->Layers()[size_t(view.selY)][size_t(view.selX)].id = id;
  animations->EndStep();
  AfterFrameEdit();
}

// Replaces the whole frame under the mouse, in one undo step; paste and delete on the timeline
// both end here. The cell must exist in its own layer as well as in the first one, since layers
// may differ in length.
void CAniEditor::SetFrameAtHover(const MyAniFrame& frame) {
  MyAni* ani = SelectedAni();
  if (!ani) return;
  const MyAniLayers& layers = ani->Layers();
  const CanvasView& view = timeLine.view;
  if (layers.empty() || layers[0].empty() || view.hoverX < 0 || view.hoverY < 0 ||
      size_t(view.hoverX) >= layers[0].size() || size_t(view.hoverY) >= layers.size() ||
      size_t(view.hoverX) >= layers[size_t(view.hoverY)].size()) {
    return;
  }
  animations->BeginStep();
  ani->Layers()[size_t(view.hoverY)][size_t(view.hoverX)] = frame;
  animations->EndStep();
  AfterFrameEdit();
}

void CAniEditor::OnUndo() { UndoRedo(false); }

void CAniEditor::OnRedo() { UndoRedo(true); }

void CAniEditor::UndoRedo(bool redo) {
  if (!animations || !Loaded()) return;
  // The step may bring back or take away any animation: the tree is shown anew, keeping the
  // selected animation selected while it is there.
  const std::wstring selected = SelectedName();
  // A drag in the preview is ended before the document changes beneath it.
  preview.EndDrag();
  if (!(redo ? animations->Redo() : animations->Undo())) return;
  RebuildTree(selected);
}

// Copy, paste, cut and delete go by where the mouse is, not by keyboard focus. Cursor and window
// rectangles are both in screen coordinates. Over neither the tree nor the timeline, the commands
// do nothing.
CAniEditor::Target CAniEditor::CursorTarget() const {
  CPoint cursor;
  if (!GetCursorPos(&cursor)) return Target::None;
  CRect rect;
  tree.GetWindowRect(&rect);
  if (rect.PtInRect(cursor)) return Target::Tree;
  timeLine.GetWindowRect(&rect);
  if (rect.PtInRect(cursor)) return Target::TimeLine;
  return Target::None;
}

void CAniEditor::OnCopy() {
  if (!Loaded()) return;
  MyAni* ani = SelectedAni();
  if (!ani) return;
  switch (CursorTarget()) {
    case Target::Tree: {
      std::vector<AnimationItem>* list = nullptr;
      size_t index = 0;
      if (!FindTreeItem(animations->tree, SelectedName(), &list, &index)) return;
      // The animation is stored as XML text rather than as a pointer, so later edits or deletion
      // of the original do not touch the copy.
      tinyxml2::XMLDocument doc;
      AnimationDocument::WriteAnimation(animations->table, *list, index, doc, nullptr, true);
      tinyxml2::XMLPrinter printer;
      doc.Print(&printer);
      aniClipboard = win32::Utf8ToWide(printer.CStr());
      break;
    }
    case Target::TimeLine: {
      const MyAniLayers& layers = ani->Layers();
      const CanvasView& view = timeLine.view;
      // Cleared first, so a copy with no cell under the mouse leaves a default frame on the
      // clipboard.
      frameClipboard = MyAniFrame{};
      if (!layers.empty() && view.hoverY >= 0 && size_t(view.hoverY) < layers.size() &&
          view.hoverX >= 0 && size_t(view.hoverX) < layers[0].size() &&
          size_t(view.hoverX) < layers[size_t(view.hoverY)].size()) {
        frameClipboard = layers[size_t(view.hoverY)][size_t(view.hoverX)];
      }
      break;
    }
    case Target::None:
      break;
  }
}

void CAniEditor::OnPaste() {
  if (!Loaded()) return;
  switch (CursorTarget()) {
    case Target::Tree: {
      if (aniClipboard.empty()) return;
      tinyxml2::XMLDocument doc;
      const std::string text = win32::WideToUtf8(aniClipboard);
      // Text that does not parse is refused here, before a step is opened.
      if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) return;
      const std::wstring selected = SelectedName();
      // The pasted animation becomes a child of the selected one, or a top-level item when nothing
      // is selected.
      std::vector<AnimationItem>* parent = &animations->tree;
      if (!selected.empty()) {
        std::vector<AnimationItem>* list = nullptr;
        size_t index = 0;
        if (!FindTreeItem(animations->tree, selected, &list, &index)) return;
        parent = &(*list)[index].children;
      }
      animations->BeginStep();
      if (doc.FirstChildElement())
        AnimationDocument::ReadAnimation(animations->table, *parent, doc.FirstChildElement());
      animations->EndStep();
      RebuildTree(selected);
      UpdateEditMenu();
      UpdateCaption();
      break;
    }
    case Target::TimeLine:
      if (!SelectedAni()) return;
      SetFrameAtHover(frameClipboard);
      break;
    case Target::None:
      break;
  }
}

void CAniEditor::OnDelete() {
  if (!Loaded() || !SelectedAni()) return;
  switch (CursorTarget()) {
    case Target::Tree: {
      std::vector<AnimationItem>* list = nullptr;
      size_t index = 0;
      if (!FindTreeItem(animations->tree, SelectedName(), &list, &index)) return;
      // The names must be collected before the erase, which destroys the item they are read from.
      // Tree and table are changed within one step, so a single undo brings back the animation
      // with all its descendants.
      std::vector<std::wstring> names;
      CollectNames((*list)[index], names);
      animations->BeginStep();
      list->erase(list->begin() + std::ptrdiff_t(index));
      for (const std::wstring& name : names) animations->table.erase(name);
      animations->EndStep();
      RebuildTree();
      UpdateEditMenu();
      UpdateCaption();
      break;
    }
    case Target::TimeLine:
      // On the timeline a delete writes a default frame into the cell; the layer keeps its length
      // and later frames do not move up.
      SetFrameAtHover(MyAniFrame{});
      break;
    case Target::None:
      break;
  }
}

void CAniEditor::OnCut() {
  // The copy must come first, as it reads what the delete then removes.
  OnCopy();
  OnDelete();
}

// Moves the selection's left column along with the playback column, so that edits by selection hit
// the frame on show. The selected row stays, and redrawing is left to the caller.
void CAniEditor::ShowColumn(int32_t column) {
  timeLine.playbackColumn = column;
  timeLine.view.selX = column;
}

// Falls back on the animation selected last, provided it is still in both tree and table, so
// stepping works without a selection.
MyAni* CAniEditor::SteppedAni() {
  if (MyAni* ani = SelectedAni()) return ani;
  if (lastSelectedName.empty() || !animations || !FindItem(lastSelectedName)) return nullptr;
  auto found = animations->table.find(lastSelectedName);
  return found == animations->table.end() ? nullptr : &found->second;
}

void CAniEditor::OnNextFrame() {
  MyAni* ani = SteppedAni();
  if (!ani || ani->Layers().empty()) return;
  // Past the last frame a looping animation starts again and any other stays put: with 5 frames,
  // column 4 goes to 0 or does not move.
  int32_t e = timeLine.playbackColumn + 1;
  if (e >= int32_t(ani->Layers()[0].size())) {
    if (!ani->Loop) return;
    e = 0;
  }
  ShowColumn(e);
  // Restarting the count gives the frame just shown its full time if playback is running.
  tickCounter = 0;
  RedrawViews();
}

void CAniEditor::OnPrevFrame() {
  MyAni* ani = SteppedAni();
  if (!ani || ani->Layers().empty() || ani->Layers()[0].empty()) return;
  int32_t e = timeLine.playbackColumn;
  // Going back from column 0 wraps only in a looping animation: with 5 frames, e becomes 5 and
  // column 4 is shown.
  if (e < 1) {
    if (!ani->Loop) return;
    e = int32_t(ani->Layers()[0].size());
  }
  ShowColumn(e - 1);
  tickCounter = 0;
  RedrawViews();
}

// Speed is the number of timer ticks per frame, and 0 holds the animation still. With Speed 3 and
// a count of 0, three ticks raise the count to 3; the fourth resets it, moves the column and
// counts itself, so further moves come every three ticks.
void CAniEditor::OnTimer(UINT_PTR id) {
  if (id != kPlaybackTimer || !playing) return;
  MyAni* ani = SelectedAni();
  if (!ani) return;
  const MyAniLayers& layers = ani->Layers();
  if (ani->Speed == 0 || layers.empty() || layers[0].empty()) return;
  if (tickCounter >= ani->Speed) {
    tickCounter = 0;
    RedrawViews();
    const int32_t n = int32_t(layers[0].size());
    int32_t e = timeLine.playbackColumn;
    // With 5 frames at column 4, a looping animation goes to 5 and back to 0, while any other
    // stays at 4. The limit also brings in a column left over from a longer animation: 9 becomes 4
    // without looping.
    if (ani->Loop || e < n - 1) ++e;
    if (e >= n) e = ani->Loop ? 0 : n - 1;
    ShowColumn(e);
  }
  ++tickCounter;
}

// Pause keeps the column, stop goes back to column 0 and ends playback, and rewind goes back to
// column 0 without changing whether it plays. Play and pause swap visibility whenever the playing
// state changes.
void CAniEditor::OnPicButtonUp(CWnd* button) {
  if (button == &playButton) {
    playButton.ShowWindow(SW_HIDE);
    pauseButton.ShowWindow(SW_SHOW);
    playing = true;
    tickCounter = 0;
  } else if (button == &pauseButton) {
    pauseButton.ShowWindow(SW_HIDE);
    playButton.ShowWindow(SW_SHOW);
    tickCounter = 0;
    playing = false;
  } else if (button == &stopButton) {
    pauseButton.ShowWindow(SW_HIDE);
    playButton.ShowWindow(SW_SHOW);
    ShowColumn(0);
    tickCounter = 0;
    playing = false;
    RedrawViews();
  } else if (button == &rewindButton) {
    ShowColumn(0);
    tickCounter = 0;
    RedrawViews();
  }
}

void CAniEditor::OnCancel() { HideWindowOnCancel(*this); }

void CAniEditor::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) FitToWorkArea(this);  // opened whole on the screen, frame included
  // Keeps the tick at the owner's menu entry in step with whether this window is visible.
  if (owner && owner->GetMenu())
    owner->GetMenu()->CheckMenuItem(asset_ids::kCmdAniEditor,
                                    MF_BYCOMMAND | (show ? MF_CHECKED : MF_UNCHECKED));
}

// Registers the window's dialogs, menus and shortcuts under the ids that OnInitDialog and the tree
// use later, so it must run before the window is created. The control positions given here are
// only a start, since OnSize lays everything out again.
void RegisterAniEditorTemplate() {
  using namespace asset_ids;
  DialogTemplate window;
  window.caption = L"动画编辑窗口";
  window.cx = 455;
  window.cy = 303;
  window.resizable = true;
  window.controls = {
      {int(kListGroup), ControlKind::GroupBox, 0, L"动画列表", 7, 7, 100, 289},
      {int(kTree), ControlKind::Tree, 0, L"", 7, 20, 100, 276},
      {int(kTimelineEditCheck), ControlKind::CheckBox, 0, L"启用时间轴编辑（点击主窗口来选择id）",
       114, 7, 150, 12},
      {int(kPreviewGroup), ControlKind::GroupBox, 0, L"预览窗", 114, 22, 334, 120},
      {int(kTimeLineGroup), ControlKind::GroupBox, 0, L"时间轴", 114, 145, 334, 151},
  };
  mfc::RegisterDialogTemplate(kAniEditorDialog, window);

  DialogTemplate timeLine;
  timeLine.cx = 310;
  timeLine.cy = 176;
  timeLine.child = true;
  mfc::RegisterDialogTemplate(kTimeLineDialog, timeLine);
  RegisterAniEditorDrawTemplates();
  RegisterAniEditorDialogTemplates();

  MenuTemplate bar;
  // UpdateEditMenu finds the edit popup by its position in this list.
  bar.items = {
      MenuPopup(L"选项(&O)", {MenuItem(kCmdBackground, L"背景设置(&G)"), MenuItem(kCmdHideTable, L"图层隐藏表(&H)")}),
      MenuPopup(L"编辑(&E)", {MenuItem(kCmdUndo, L"撤销(Ctrl+Z)"), MenuItem(kCmdRedo, L"重做(Ctrl+Y)"), MenuSeparator(),
                          MenuItem(kCmdCopy, L"复制(Ctrl+C)"), MenuItem(kCmdPaste, L"粘贴(Ctrl+V)"),
                          MenuItem(kCmdCut, L"剪切(Ctrl+X)"), MenuSeparator(), MenuItem(kCmdChangeId, L"修改ID")}),
  };
  mfc::RegisterMenuTemplate(kAniMenu, bar);

  MenuTemplate itemMenu;
  // A context menu is wrapped in one popup because a popup is fetched as submenu 0, as the
  // timeline's OnRButtonUp does.
  itemMenu.items = {MenuPopup(L"动画列表右键菜单",
                          {MenuItem(kCmdAddAnimation, L"添加动画(&A)"), MenuItem(kCmdEditAnimation, L"编辑动画属性(&R)"),
                           MenuItem(kCmdTransform, L"动画变换选项(&O)"), MenuSeparator(),
                           MenuItem(kCmdCopy, L"复制动画(&C)"), MenuItem(kCmdPaste, L"粘贴动画(&V)"),
                           MenuItem(kCmdCut, L"剪切动画(&X)"), MenuSeparator(),
                           MenuItem(kCmdDeleteAnimation, L"删除动画(&D)"), MenuSeparator()})};
  mfc::RegisterMenuTemplate(kTreeItemMenu, itemMenu);
  MenuTemplate emptyMenu;
  // Only adding and pasting are offered here, the two entries that need no existing animation.
  emptyMenu.items = {MenuPopup(L"动画列表右键菜单",
                           {MenuItem(kCmdAddAnimation, L"添加动画(&A)"), MenuItem(kCmdPaste, L"粘贴动画(&V)")})};
  mfc::RegisterMenuTemplate(kTreeEmptyMenu, emptyMenu);
  MenuTemplate layerMenu;
  layerMenu.items = {MenuPopup(L"图层右键菜单", {MenuItem(kCmdLayerEdit, L"操作图层(&E)")})};
  mfc::RegisterMenuTemplate(kLayerMenu, layerMenu);

  std::vector<ACCEL> keys;
  auto add = [&keys](BYTE mods, UINT key, UINT command) {
    ACCEL accel;
    // FVIRTKEY makes the key a virtual key code; without it the value would be read as a
    // character.
    accel.fVirt = BYTE(FVIRTKEY | mods);
    accel.key = WORD(key);
    accel.cmd = WORD(command);
    keys.push_back(accel);
  };
  add(FCONTROL, 'Z', kCmdUndo);
  add(FCONTROL, 'Y', kCmdRedo);
  add(FCONTROL, 'C', kCmdCopy);
  add(FCONTROL, 'V', kCmdPaste);
  add(FCONTROL, 'X', kCmdCut);
  add(0, VK_BACK, kCmdDelete);
  add(0, VK_DELETE, kCmdDelete);
  add(0, 190, kCmdNextFrame);
  add(0, 188, kCmdPrevFrame);
  add(FCONTROL, 'S', kCmdSave);
  add(FCONTROL, 'O', kCmdOpen);
  add(FCONTROL, 'W', kCmdClose);
  mfc::RegisterAcceleratorTable(kAccelerators, keys);
}
