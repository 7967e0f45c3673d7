// CMapEditor: the map editor window (dialog 183 "地图编辑器", menu 188), owned by the main window
// for the whole run and shown or hidden with its command 40171. It holds the edited map and its
// copy as last loaded or saved, and every control around the canvas: the map list, the layer
// list, the entity kind tree, the entity fields, the display options, the paint tools and the
// preview buttons; the canvas, the brush window and the brush preview are its companions.
//
// One map is open at a time ("./data/map/<loadedName>.pxm"); every command that gives it up asks
// to save a changed map first, and closing the window closes the map (Cancel in the question
// keeps both). Opening from the map list, adding and deleting give the open map up only once the
// other map has loaded, the new one is named, the deletion is confirmed; a map file that does not
// load is never the open map. Opening a map selects its main layer, closing it empties the entity
// fields. The layer list selects the layer that painting, entity editing, undo and redo act on
// (an undone or redone entity step places the preview's instances again); `drawList` points into
// the edited map's layers from the highest Order to the lowest and is changed only under its
// mutex, which the canvas holds while it walks it. The band of controls above the canvas widens
// with its captions' text, and the window's first size shows it whole beside the lists.
// Keys: table 159 while the cursor is over the canvas (file commands, copy, cut, paste, undo,
// redo), table 161 elsewhere (file commands only), so the entity fields keep their editing keys.
// The preview clock runs on timer 1 every 15 ms while Play is on.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/map/layer_list.h"
#include "editor/map/map_canvas.h"
#include "editor/map/map_document.h"
#include "editor/shell/editor_controls.h"
#include "editor/shell/editor_windows.h"

constexpr UINT kMapEditorDialogId = 183, kMapEditorMenuId = 188;
constexpr UINT kMapCanvasAcceleratorId = 159, kMapEditorAcceleratorId = 161;
constexpr UINT kMapItemMenuId = 186, kMapEmptyMenuId = 187, kLayerItemMenuId = 189,
               kLayerEmptyMenuId = 190;
constexpr UINT_PTR kPreviewTimerId = 1;
constexpr UINT kPreviewTimerMs = 15;

// Commands of the map editor's menus and keys.
constexpr UINT kCmdMapOpen = 40109, kCmdMapSave = 40110, kCmdMapClose = 40111, kCmdMapUndo = 40112,
               kCmdMapRedo = 40113, kCmdEntityCopy = 40129, kCmdEntityPaste = 40130,
               kCmdEntityCut = 40131, kCmdShiftMap = 40257, kCmdWallCorrection = 40262,
               kCmdCheckerboard = 40114, kCmdGridMenu = 40115, kCmdGlobalScript = 40236,
               kCmdLanguage = 40241, kCmdImportOldMap = 40239, kCmdSnapshot = 40288,
               kCmdRoomNameTable = 40290, kCmdFontSubset = 40292, kCmdReloadImages = 40280,
               kCmdEditMap = 40180, kCmdMapProperties = 40181, kCmdEditSelectedScript = 40182,
               kCmdCopyMap = 40183, kCmdAddMap = 40184, kCmdDeleteMap = 40185,
               kCmdOpenMapFolder = 40093, kCmdRefreshMapList = 40096,
               kCmdToggleLayerVisible = 40200, kCmdHideOtherLayers = 40205,
               kCmdShowAllLayers = 40204, kCmdAddLayer = 40192, kCmdEditLayer = 40193,
               kCmdCopyLayer = 40194, kCmdPasteLayer = 40286, kCmdDeleteLayer = 40195,
               kCmdAddEntity = 40217, kCmdDeleteEntity = 40218, kCmdCopyEntityMenu = 40219,
               kCmdPasteEntityMenu = 40220, kCmdEditMapScript = 40244, kCmdTestMap = 40231,
               kCmdRecordEnd = 40276, kCmdRecordInput = 40278, kCmdPickFirst = 2000,
               kCmdPickLast = 2999;

// The type names of every loaded entity plug-in, in load order: the plug-in's file name with
// its names for 0 .. count - 1 (group header lines included).
std::vector<std::pair<std::wstring, std::vector<std::wstring>>> ListEntityTypeNames();

class CMapEditor : public CEditorWindow {
 public:
  enum : int {
    kMapListGroup = 1146, kMapList = 1108, kLayerGroup = 1150, kLayerList = 1145,
    kListsGroup = 1147, kShowMapList = 1140, kShowKindTree = 1141, kShowLayerList = 1142,
    kGlobalGroup = 1197, kLighting = 1143, kDisplayGroup = 1148, kMapMode = 1028,
    kEntityMode = 1029, kFrontTiles = 1109, kBackTiles = 1110, kBackground = 1111,
    kTileTypes = 1112, kEntities = 1113, kEntityLabels = 1114, kEntityShapes = 1115, kGrid = 1116,
    kInfoGroup = 1149, kPaintTool = 1035, kReplaceTool = 1036, kFillTool = 1037,
    kRectTool = 1123, kCopyTool = 1124, kPasteTool = 1125, kBrushButton = 1011,
    kTypeLabel = 1156, kTypeEdit = 1030, kIdLabel = 1151, kIdEdit = 1135, kFlagsLabel = 1152,
    kFlagsButton = 1139, kEventLabel = 1153, kEventEdit = 1137, kArgLabel = 1214,
    kArgEdit = 1031, kArg2Label = 1215, kArg2Edit = 1032, kArg3Label = 1216, kArg3Edit = 1033,
    kKindGroup = 1154, kKindTree = 1155
  };
  static constexpr int kToolIds[6] = {kPaintTool, kReplaceTool, kFillTool, kRectTool, kCopyTool,
                                      kPasteTool};
  static constexpr int kEntityFieldIds[13] = {kTypeLabel, kIdLabel,   kFlagsLabel, kEventLabel,
                                              kArgLabel,  kArg2Label, kArg3Label,  kTypeEdit,
                                              kIdEdit,    kEventEdit, kArgEdit,    kArg2Edit,
                                              kArg3Edit};

  // The six text fields of the selected entity: name, eid, event, arg, arg2, arg3.
  static constexpr int kEntityTextEditIds[6] = {kTypeEdit, kIdEdit,   kEventEdit,
                                                kArgEdit,  kArg2Edit, kArg3Edit};

  CMapEditor();
  ~CMapEditor() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Escape and the close box: ask to save and close the map, then hide (Cancel keeps both).
  void OnCancel() override;
  bool OfferSaveBeforeEnd() override { return OfferSave(); }

  // The document.
  // Stops the preview and asks to save a changed map (Yes saves it), over the window (shown for
  // the question when hidden); the map stays open. True: the user cancelled or the save failed.
  bool OfferSave();
  // OfferSave, then the map closed with its controls; true: the user cancelled.
  bool AskSave();
  // Closes an open map and disables the layer list and the edit controls.
  void CloseMapAndControls();
  // Reads "./data/map/<name>.pxm" and, once it has loaded, closes the open map and opens it. A
  // damaged file gives its box and false, and the open map stays as it was.
  bool OpenMap(const std::wstring& name);
  void SaveMap();
  void CloseMap();
  void MarkSaved();
  void UpdateEditMenu();
  void UpdateTitle();

  // The window.
  int GetPaintTool() const;
  MyMapLayer* GetSelectedLayer();
  std::wstring GetSelectedLayerText() const;
  void RefreshLayerList(const std::wstring& name);
  void RefreshMapList();
  void RebuildTileGrids();
  // Docks the brush window at the window's top-right corner (see the .cpp): shown no taller than
  // the work area leaves below that place, and at its own height again once there is room.
  void DockBrushWindow();
  void EnableEditControls(bool enable);
  void EnableEntityFields(bool enable);
  void ShowToolControls(bool show);
  void ShowEntityFields(bool show);
  void UpdateToolCaptions(MyMapLayer* layer);
  // Entity editing on the selected layer: each change is one undo step of its entity table,
  // except that a run of field edits on one entity stays one open step until the selection
  // changes or an entity is added, pasted or deleted. New entities take the layer's next key.
  void ShowEntityInfo();
  void ClearEntitySelection();
  EntityLoad* SelectedEntity();  // null: no layer, no selection or no entity of that key
  void OnAddEntity();
  void OnDeleteEntity();
  void OnCopyEntity();
  void OnPasteEntity();
  void OnEditCut();
  void OnEntityFieldChange(int field);  // index into kEntityTextEditIds
  void OnEntityKindSelChanged();
  // Button 1139: the selected entity's 18 flags in CEntityFlag; a change is one undo step (left
  // open) and resets the preview.
  void OnEntityOptions();
  // Stores a changed text field of the selected entity in the open undo step.
  void StoreEntityText(int field, const std::wstring& text);
  void OnLayerSelChange();
  void OnMapListItemMenu(const std::wstring& text);

  // Commands.
  void OnOpen();
  void OnUndoRedo(bool redo);
  void OnMapMode();
  void OnEntityMode();
  void OnMenuToggle(UINT command, int checkBox);
  void OnListSwitch();
  void OnToolChange(int tool);
  void OnBrushButton();
  void OnPreviewButton(CWnd* button);
  void OnLanguage();
  void OnSnapshot();
  void OnReloadImages();
  void OnEditMap();
  void OnMapProperties();
  void OnEditScript(const std::wstring& name);
  void OnEditSelectedMapScript();
  void OnCopyMap();
  void OnAddMap();
  void OnDeleteMap();
  void OnOpenMapFolder();
  void OnGlobalScript();
  void OnAddLayer();
  void OnEditLayer();
  void OnCopyLayer();
  void OnPasteLayer();
  void OnDeleteLayer();
  void OnToggleLayerVisible();
  void OnHideOtherLayers();
  void OnShowAllLayers();

  // The tools beside the canvas (map_tools.h).
  void OnMoveMap();
  void OnWallAdjust();
  void OnImportOldMap();
  void OnTestMap();
  void OnSetRecordEnd();
  void OnRecord();
  void OnBuildRoomNameTable();
  void OnBuildFontSubset();
  // The map's size. ConfirmMapSize asks, when a map of w x h would leave tiles or entities out,
  // whether they may go (a box naming them per layer, "缩小地图", Yes and No); true: go on.
  // ResizeMap then gives the map that size and cuts every layer to it (MapDocument::Resize), in
  // the step its command began.
  bool ConfirmMapSize(int32_t w, int32_t h);
  void ResizeMap(int32_t w, int32_t h);
  // The shift's and the wall re-tiling's common refusals, each with its box; true: refused.
  bool RefuseMapTransform(bool needsLayer);

  // Canvas and brush: a redraw of both (the canvas without a step).
  void RedrawCanvasAndBrush();
  bool Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

  HACCEL canvasAccelerators = nullptr, editorAccelerators = nullptr;
  CMyListBox mapList, layerList;
  CMyTreeCtrl kindTree;
  CMapEditorDraw canvas;
  CMapEditorBrush brushWindow;
  CBrushPreview brushPreview;
  CMyPicButton playButton, pauseButton, stopButton, restartButton;
  CMenu menu;

  std::wstring loadedName;
  MapDocument document;
  MyMap& editedMap = document.editedMap;
  MyMap& savedMap = document.savedMap;
  std::wstring& loadedPath = document.loadedPath;
  LayerDrawList layerDrawList;
  std::vector<MyMapLayer*>& drawList = layerDrawList.layers;
  std::mutex& drawListMutex = layerDrawList.mutex;
  bool previewPlaying = false;
  int32_t previewFrame = 0;
  float previewPhaseA = 0, previewPhaseB = 0;
  const float previewStepA = 0.1f;
  const float previewStepB;
  uint8_t canvasFlag = 0;
  EntityLoad entityClipboard;
  MyMapLayer layerClipboard;
  int32_t recordEndX = 0, recordEndY = 0;
  int32_t importOffsetX = 0, importOffsetY = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMoving(UINT side, CRect* rect) override;
  void OnTimer(UINT_PTR id) override;
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  void Inform(const std::wstring& text, const std::wstring& caption);
  void SelectMapItem(const std::wstring& name);
  void AfterLayerChange(const std::wstring& name, MyMapLayer* captionsOf);
  void AfterEntityChange();
  // The views after a step of the map's size, name or layers was undone or redone.
  void AfterMapStep();
  // The warning box that names what is about to go: `lead`, a line per layer, `question`;
  // true: Yes.
  bool ConfirmLoss(const std::wstring& lead,
                   const std::vector<std::pair<std::wstring, OutsideCount>>& outside,
                   const std::wstring& question, const std::wstring& caption);
  void InsertEntity(MyMapLayer& layer, EntityLoad entity);
  bool bound_ = false;
  bool fillingFields_ = false;
  // The brush window's own height (as made or as the user sized it) and the height the last dock
  // gave it (-1: not docked yet); a dock may show it shorter, never makes it shorter for good.
  int brushWantedHeight_ = 0, brushDockedHeight_ = -1;
  // The factor the band above the canvas is widened by so that no caption in it is cut (>= 1).
  double BandScale();
  double bandScale_ = 1.0;
};

// Registers the map editor's dialogs, menus and accelerator tables (and those of its dialogs).
void RegisterMapEditorResources();
// Makes the main window's map editor this window (call before the main window is made).
void InstallMapEditor();
