// CPxaEditor (dialog 171 "地形组编辑器", menu 170, accelerators 158): the terrain-group editor.
// The left list holds the tile-set pictures of "./data/pxa/" ("*.webp"); the right pane shows the
// loaded tile set with its attributes; the brush window holds the palette. A terrain group is
// loaded exactly when `terrain.terrainPath` is not empty; opening a picture without a terrain file
// writes one at once. Copy, Cut and Paste act on the one cell under the mouse and record no undo
// step; the clipboard value starts at 0. Leaving a group that is not saved asks first (Yes saves,
// No discards, Cancel stops the command); a failed save shows its box and stays unsaved.
// Thread: the user-interface thread.
#pragma once

#include "editor/assets/pxa_editor_views.h"
#include "editor/assets/terrain_document.h"
#include "editor/shell/editor_controls.h"
#include "editor/shell/editor_windows.h"

class CPxaEditor : public CEditorWindow {
 public:
  CPxaEditor();
  ~CPxaEditor() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnCancel() override;
  bool OfferSaveBeforeEnd() override;

  bool AskSaveAndClose();
  void UpdateMenus();
  void UpdateTitle();
  void RefreshList();
  void ResetLayout();
  void OpenFile(const std::wstring& picturePath);
  bool SaveFile();
  bool IsSaved() const { return terrain.IsSaved(); }
  TileMap& GetAttributes() { return terrain.GetAttributes(); }
  bool Loaded() const { return !terrain.terrainPath.empty(); }
  // Key of a tile-set cell: row << 16 | column.
  static int32_t Key(int32_t x, int32_t y) { return int32_t((uint32_t(y) << 16) | (uint32_t(x) & 0xFFFFu)); }

  bool showGrid = false, showCheckerboard = false;
  TerrainDocument terrain;  // its tileW and tileH follow the drawing view's
  CStatic listGroup, editGroup;
  CMyListBox list;
  CPxaEditorDraw drawView;
  CPxaEditorBrush brushWindow;
  int32_t clipboardValue = 0;
  HACCEL accelerators = nullptr;
  CMenu menu;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnMoving(UINT side, CRect* rect) override;
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  void OpenSelected();
  void OnOpenByDialog();
  void OnUndoRedo(bool redo);
  void OnCopy();
  void OnPaste();
  void OnCut();
  void OnToggle(UINT command, bool& value);
  void OnTileSettings();
  void OnEditPicture();
  void OnOpenFolder();
  bool bound_ = false;
};

// Registers dialog 171 and menus 168, 169 and 170.
void RegisterPxaEditorResources();
