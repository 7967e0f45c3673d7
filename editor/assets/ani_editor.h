// CAniEditor (dialog 158 "动画编辑窗口", menu 167, accelerators 160): the animation editor of the
// texture-id editor, over the animations of the open sprite sheet (the sheet document's
// AnimationDocument). The tree on the left shows the document's animation tree; the timeline
// (CAniEditorTimeLine) shows the selected animation as a layer x frame grid with the playback
// column; four picture buttons play, pause, stop and rewind at the 15 ms window timer 1.
//
// The selected animation is always the one named by the selected tree item's text. Every change
// of the animations is one undo step of the sheet's animation section (AnimationDocument):
// Ctrl+Z gives back the whole section as it was before the step, whichever animation is
// selected, and the caption says "(未保存)" until the section is saved or undone to its saved
// state.
// Copy, paste, cut and delete look at the mouse cursor: over the tree they act on the selected
// animation, over the timeline on the hovered frame. Without an open sheet (the owner's sheet
// path empty) they do nothing and the Edit items are disabled.
// The preview (CAniEditorDraw) shows the frames at the playback column around the entity box;
// the tree menus and menu 167 open the dialogs of ani_editor_dialogs.h (add, edit properties,
// transform, layer edit from the timeline's menu 206, hide table, id replacement) and the
// preview's background settings. Each command that changes the animations (an animation added,
// edited, pasted, cut or deleted, the transform, a layer edit, the hide table, an id replaced in
// every animation, a preview drag) is one step.
// Shown and hidden by the owner's 40083, whose check mark follows its visibility; Escape and the
// close box hide it.
//
// CAniEditorTimeLine (child dialog 169): row r is layer r, column c is frame c; a header row of
// frame numbers and a header column of layer numbers take the first cell row and column, so every
// window position is one cell (scale x 16) right and down of the view's coordinates. A left press
// on a cell moves the playback column there and starts the cell selection; a right click that
// moved at most 5 pixels opens menu 206, whose 40253 reaches the animation editor.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/assets/ani_editor_dialogs.h"
#include "editor/assets/ani_editor_draw.h"
#include "editor/assets/animation_document.h"
#include "editor/assets/asset_picture.h"
#include "editor/shell/canvas_view.h"
#include "editor/shell/editor_controls.h"
#include "engine/render/glyph_cache.h"
#include "platform/mfc/mfc.h"

class CPidEditor;
class CAniEditor;

namespace ani_ids {
constexpr UINT kTimeLineDialog = 169;
constexpr UINT kAniMenu = 167, kTreeItemMenu = 164, kTreeEmptyMenu = 165, kLayerMenu = 206;
constexpr UINT kAccelerators = 160;
constexpr UINT kTree = 1096, kTimelineEditCheck = 1097, kListGroup = 1098, kPreviewGroup = 1099,
               kTimeLineGroup = 1100;
constexpr UINT kCmdAddAnimation = 40150, kCmdEditAnimation = 40151, kCmdDeleteAnimation = 40154,
               kCmdBackground = 40163, kCmdLayerEdit = 40253, kCmdHideTable = 40255,
               kCmdChangeId = 40264, kCmdTransform = 40272;
constexpr UINT_PTR kPlaybackTimer = 1;
constexpr UINT kPlaybackPeriodMs = 15;
// Pictures of the playback buttons (normal, pressed).
constexpr UINT kPlayPictures[2] = {kPicPlay, kPicPlayPressed},
               kPausePictures[2] = {kPicPause, kPicPausePressed},
               kStopPictures[2] = {kPicStop, kPicStopPressed},
               kRewindPictures[2] = {kPicRewind, kPicRewindPressed};
}  // namespace ani_ids

class CAniEditorTimeLine : public CDialog {
 public:
  explicit CAniEditorTimeLine(CAniEditor* owner);
  ~CAniEditorTimeLine() override;
  BOOL OnInitDialog() override;

  void Render();
  // The view's size in cells: `columns` frames, `frames` x `layers` cells.
  void SetGrid(int32_t frames, int32_t layers);
  // Hovered cell inside the grid (column, row against columns, rows and the cell count).
  bool HoverInGrid() const;

  CAniEditor* owner;
  MyDX11Renderer renderer;
  CanvasView view;
  AssetPicture sheet;  // the sheet picture; stays when the sheet is closed
  std::shared_ptr<image::Font> headerFont, cellFont;
  GlyphCache headerGlyphs, cellGlyphs;
  int32_t playbackColumn = 0;
  CPoint rightPress;
  bool dark = true;
  bool showCheckerboard = true;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnVScroll(UINT code, UINT pos, CWnd* scrollBar) override;
  void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

 private:
  // The point in the view's coordinates (less the header cell).
  CPoint ViewPoint(CPoint point) const;
  void DrawHeaders();
  // The sprites of the selected animation's frames, fitted into their cells; their ids on top
  // while the texture-id editor shows ids.
  void DrawCells();
};

class CAniEditor : public CDialog {
 public:
  CAniEditor();
  ~CAniEditor() override;

  // The owner (the texture-id editor), the sheet's animations and the sheet's tile size.
  void Attach(CPidEditor* owner, AnimationDocument* animations, const int32_t* tileW,
              const int32_t* tileH);
  BOOL CreateOwned();
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Stores the picture path and gives the tree its context menus; shows the document's tree.
  void SetSheetImage(const std::wstring& picturePath);
  void ParseAniXml(const std::wstring& text);
  std::wstring BuildAniXml() const;
  bool IsSaved() const;
  // Stops playback, forgets the picture path and the animations, takes the tree's menus.
  void Reset();
  void UpdateEditMenu();
  void UpdateCaption();
  // Redraws the preview and the timeline.
  void RedrawViews();

  // The frame at the first selected timeline cell takes the id (one undo step) while timeline
  // editing (check box 1097) is on.
  void SetFrameIdAtSelection(int32_t id);
  // The frame at the hovered timeline cell becomes `frame` (one undo step).
  void SetFrameAtHover(const MyAniFrame& frame);
  void OnNextFrame();
  void OnPrevFrame();
  void OnUndo();
  void OnRedo();
  void OnCopy();
  void OnPaste();
  void OnCut();
  void OnDelete();
  void OnTreeSelChanged();
  // The commands of the tree menus and menu 167 that open the animation editor's dialogs.
  void OnAddAnimation();
  void OnEditAnimation();
  void OnTransformAnimation();
  void OnLayerEdit();
  void OnHideTable();
  void OnChangeId();
  void OnBackgroundSettings();

  // The frames the preview shows: the playback column of every layer not hidden, from the
  // highest layer down to layer 0 (drawn last). Empty without a selected animation with layers
  // or with the playback column beyond layer 0's frames.
  void CollectVisibleFrames(std::vector<MyAniFrame>& frames);
  // The frames of the timeline selection that exist, row by row; none when the playback column
  // or the selection's first cell lies outside the selected animation.
  void CollectSelectedFrames(std::vector<MyAniFrame*>& frames);

  // The selected animation (by the selected item's text), or null.
  MyAni* SelectedAni();
  MyAniLayers* SelectedLayers();
  std::wstring SelectedName() const;
  // Rebuilds the tree control from the document's tree, selecting the item named `select`.
  void RebuildTree(const std::wstring& select = L"");
  // The tree item of a name, or null.
  HTREEITEM FindItem(const std::wstring& name) const;
  bool Loaded() const;

  CPidEditor* owner = nullptr;
  AnimationDocument* animations = nullptr;
  const int32_t* tileW = nullptr;
  const int32_t* tileH = nullptr;
  std::wstring sheetImage;
  CStatic listGroup, previewGroup, timeLineGroup;
  CMyTreeCtrl tree;
  CButton timelineEditCheck;
  CAniEditorDraw preview;
  CAniEditorTimeLine timeLine;
  CMyPicButton playButton, pauseButton, stopButton, rewindButton;
  CMenu menu;
  HACCEL accelerators = nullptr;
  std::wstring aniClipboard;
  MyAniFrame frameClipboard;
  bool playing = false;
  int32_t tickCounter = 0;
  std::wstring lastSelectedName;  // the name of the last selection change that had an item
  AniOpOptions transformOptions;  // the transform's options of the last OK, for every animation

  void OnOK() override {}
  void OnCancel() override;

 protected:
  void OnShowWindow(BOOL show, UINT status) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;

 private:
  enum class Target { None, Tree, TimeLine };
  // Where the mouse cursor lies (tree first).
  Target CursorTarget() const;
  void OnPicButtonUp(CWnd* button);
  // Playback column and the selection's first column to `column`.
  void ShowColumn(int32_t column);
  // The animation that the frame keys step: the selected one, else the last selected one.
  MyAni* SteppedAni();
  void AfterFrameEdit();
  // Ctrl+Z / Ctrl+Y: the document's newest step taken back or brought back.
  void UndoRedo(bool redo);
  // The tree list holding the item of `name` in the document's tree, with its index.
  bool FindDocumentItem(const std::wstring& name, std::vector<AnimationItem>** list, size_t* index);
  // Shows "必须先载入动画文件" and gives false without an open sheet.
  bool RequireSheet();
  bool bound_ = false;
};

// Registers dialogs 158, 165, 166, 168, 169, 207, 210, 217 and 220, menus 164, 165, 167 and 206 and accelerator table 160.
void RegisterAniEditorTemplate();
