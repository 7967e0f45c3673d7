// CPidEditor (dialog 145 "贴图id编辑器", menu 151, accelerators 158): the texture-id editor. The
// left list holds the sheet pictures ("*.webp") of the language folder ("./data/pid/" for "默认"
// or none, else "./data/language/<folder>/pid/"); the right pane is the id grid. It owns the brush
// window and the animation editor and runs every command of the three: open (list double click,
// 40090, the file dialog), save, close, undo and redo of the rectangles, copy, cut and paste of
// one rectangle, the view switches, the grid settings, the language folder and the list of
// animations that use an id. A sheet is loaded exactly when `sheet.sheetPath` is not empty;
// Save, Close and the clipboard commands do nothing without one, also by accelerator.
// Leaving a sheet that is not saved asks "想要保存已修改的数据吗？" (Yes saves, No discards,
// Cancel stops the command). Saves go through the sheet document (atomic; a failed write shows
// its box and the sheet stays unsaved).
//
// CPidEditorAniUsing (dialog 223): the sorted names of the animations using one id.
// Thread: the user-interface thread.
#pragma once

#include <string>
#include <vector>

#include "editor/assets/ani_editor.h"
#include "editor/assets/pid_editor_views.h"
#include "editor/assets/sprite_sheet_document.h"
#include "editor/shell/editor_controls.h"
#include "editor/shell/editor_windows.h"

class CPidEditorAniUsing : public CDialog {
 public:
  explicit CPidEditorAniUsing(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  int32_t id = 0;
  std::vector<std::wstring> names;
  CListBox list;
};

class CPidEditor : public CPidEditorWindow {
 public:
  CPidEditor();
  ~CPidEditor() override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnCancel() override;
  bool OfferSaveBeforeEnd() override;

  bool AskSaveAndClose();
  void CloseFile() override;
  void UpdateMenus();
  void UpdateTitle();
  void RefreshList();
  void ResetLayout();
  void OpenSelected();
  // Loads the picture into the views and the sheet file beside it.
  void OpenFile(const std::wstring& picturePath);
  bool SaveFile();
  bool IsSaved() const { return sheet.IsSaved(); }
  void RememberSavedState() { sheet.RememberSavedState(); }
  RectMap& GetRects() { return sheet.GetRects(); }
  bool Loaded() const { return !sheet.sheetPath.empty(); }
  // The current map's entry for an id, made {0, 0, 0, 0, 1} when missing.
  MyRect& RectOf(int32_t id) { return GetRects()[id]; }
  // Redraws the id grid, the brush window and the animation editor's views.
  void RedrawAll();
  // The folder the list shows, relative ("./data/pid/") and under the program's folder.
  std::wstring ListFolder() const;
  std::wstring ProgramListFolder() const;
  // The animations using the id, in the table's order.
  std::vector<std::wstring> AnimationsUsing(int32_t id) const;

  bool showGrid = false, showCheckerboard = false, showIds = false;
  SpriteSheetDocument sheet;  // TileW, TileH, InterArea, LineShow and their saved copies
  CStatic listGroup, gridGroup;
  CMyListBox list;
  CPidEditorDraw drawView;
  CPidEditorBrush brushWindow;
  CAniEditor aniEditor;
  MyRect clipboardRect;
  std::wstring language;
  HACCEL accelerators = nullptr;
  CMenu menu;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnMoving(UINT side, CRect* rect) override;
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  void OnOpenByDialog();
  void OnUndoRedo(bool redo);
  void OnCopy();
  void OnPaste();
  void OnCut();
  void OnToggle(UINT command, bool& value);
  void OnGridSettings();
  void OnToggleWindow(CWnd& window);
  void OnLanguage();
  void OnAnimationsUsingId();
  void OnEditPicture();
  void OnOpenFolder();
  bool bound_ = false;
};

// Registers dialogs 145 and 223, menus 148, 149 and 151, and accelerator table 158.
void RegisterPidEditorResources();
