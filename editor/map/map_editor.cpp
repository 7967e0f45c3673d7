#include "editor/map/map_editor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "editor/map/entity_flag_dialog.h"
#include "editor/map/language_dialog.h"
#include "editor/map/layer_dialog.h"
#include "editor/map/map_caption.h"
#include "editor/map/map_files.h"
#include "editor/map/map_tools.h"
#include "editor/map/new_map_dialog.h"
#include "editor/shell/main_editor.h"
#include "editor/shell/outside_programs.h"
#include "engine/resource/entity_dll.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace {

constexpr int kDisplayOptions[8] = {CMapEditor::kFrontTiles, CMapEditor::kBackTiles,
                                    CMapEditor::kBackground, CMapEditor::kTileTypes,
                                    CMapEditor::kEntities,   CMapEditor::kEntityLabels,
                                    CMapEditor::kEntityShapes, CMapEditor::kGrid};
constexpr UINT kEditMenuCommands[5] = {kCmdMapUndo, kCmdMapRedo, kCmdEntityCopy, kCmdEntityPaste,
                                       kCmdEntityCut};

// The working folder's "data/…" path of a file the desktop opens (the editor edits the working
// folder's data, as the game reads it).
std::wstring WorkingDataPath(const std::wstring& relative) {
  std::error_code error;
  const std::wstring folder = win32::Utf8ToWide(std::filesystem::current_path(error).string());
  return folder + L"/data/" + relative;
}

}  // namespace

std::vector<std::pair<std::wstring, std::vector<std::wstring>>> ListEntityTypeNames() {
  std::vector<std::pair<std::wstring, std::vector<std::wstring>>> out;
  for (const auto& [file, plugin] : LoadedEntityPlugins()) {
    std::vector<std::wstring> names;
    const int count = plugin->getEntityCount ? plugin->getEntityCount() : 0;
    for (int i = 0; i < count; ++i) {
      const wchar_t* name = plugin->getEntityName(i);
      names.push_back(name ? name : L"");
    }
    out.emplace_back(file, std::move(names));
  }
  return out;
}

CMapEditor::CMapEditor()
    : CEditorWindow(kMapEditorDialogId, kCmdMapEditor),
      playButton(this), pauseButton(this), stopButton(this), restartButton(this),
      previewStepB(0.1f * std::sqrt(2.0f) / 2.0f) {
  MapCommand(IDOK, [] {});
  MapCommand(kCmdMapOpen, [this] { OnOpen(); });
  MapCommand(kCmdMapSave, [this] {
    if (!loadedName.empty()) SaveMap();
  });
  MapCommand(kCmdMapClose, [this] { AskSave(); });
  MapCommand(kCmdMapUndo, [this] { OnUndoRedo(false); });
  MapCommand(kCmdMapRedo, [this] { OnUndoRedo(true); });
  MapCommand(kCmdCheckerboard, [this] { OnMenuToggle(kCmdCheckerboard, kBackground); });
  MapCommand(kCmdGridMenu, [this] { OnMenuToggle(kCmdGridMenu, kGrid); });
  MapCommand(kCmdGlobalScript, [this] { OnGlobalScript(); });
  MapCommand(kCmdLanguage, [this] { OnLanguage(); });
  MapCommand(kCmdSnapshot, [this] { OnSnapshot(); });
  MapCommand(kCmdReloadImages, [this] { OnReloadImages(); });
  MapCommand(kCmdEditMap, [this] { OnEditMap(); });
  MapCommand(kCmdMapProperties, [this] { OnMapProperties(); });
  MapCommand(kCmdEditSelectedScript, [this] { OnEditSelectedMapScript(); });
  MapCommand(kCmdEditMapScript, [this] {
    if (!loadedName.empty()) OnEditScript(loadedName);
  });
  MapCommand(kCmdCopyMap, [this] { OnCopyMap(); });
  MapCommand(kCmdAddMap, [this] { OnAddMap(); });
  MapCommand(kCmdDeleteMap, [this] { OnDeleteMap(); });
  MapCommand(kCmdOpenMapFolder, [this] { OnOpenMapFolder(); });
  MapCommand(kCmdRefreshMapList, [this] { RefreshMapList(); });
  MapCommand(kCmdToggleLayerVisible, [this] { OnToggleLayerVisible(); });
  MapCommand(kCmdHideOtherLayers, [this] { OnHideOtherLayers(); });
  MapCommand(kCmdShowAllLayers, [this] { OnShowAllLayers(); });
  MapCommand(kCmdAddLayer, [this] { OnAddLayer(); });
  MapCommand(kCmdEditLayer, [this] { OnEditLayer(); });
  MapCommand(kCmdCopyLayer, [this] { OnCopyLayer(); });
  MapCommand(kCmdPasteLayer, [this] { OnPasteLayer(); });
  MapCommand(kCmdDeleteLayer, [this] { OnDeleteLayer(); });
  MapCommand(kCmdShiftMap, [this] { OnMoveMap(); });
  MapCommand(kCmdWallCorrection, [this] { OnWallAdjust(); });
  MapCommand(kCmdImportOldMap, [this] { OnImportOldMap(); });
  MapCommand(kCmdRoomNameTable, [this] { OnBuildRoomNameTable(); });
  MapCommand(kCmdFontSubset, [this] { OnBuildFontSubset(); });
  MapCommand(kCmdTestMap, [this] { OnTestMap(); });
  MapCommand(kCmdRecordEnd, [this] { OnSetRecordEnd(); });
  MapCommand(kCmdRecordInput, [this] { OnRecord(); });
  MapCommand(kCmdAddEntity, [this] { OnAddEntity(); });
  MapCommand(kCmdDeleteEntity, [this] { OnDeleteEntity(); });
  MapCommand(kCmdCopyEntityMenu, [this] { OnCopyEntity(); });
  MapCommand(kCmdEntityCopy, [this] { OnCopyEntity(); });
  MapCommand(kCmdPasteEntityMenu, [this] { OnPasteEntity(); });
  MapCommand(kCmdEntityPaste, [this] { OnPasteEntity(); });
  MapCommand(kCmdEntityCut, [this] { OnEditCut(); });
  MapControlNotify(kFlagsButton, BN_CLICKED, [this] { OnEntityOptions(); });
  for (int field = 0; field < 6; ++field)
    MapControlNotify(UINT(kEntityTextEditIds[field]), EN_CHANGE,
                     [this, field] { OnEntityFieldChange(field); });
  MapNotify(kKindTree, TVN_SELCHANGED, [this](NMHDR*, LRESULT*) { OnEntityKindSelChanged(); });
  MapCommandRange(kCmdPickFirst, kCmdPickLast, [](UINT) {});
  MapControlNotify(kMapList, LBN_DBLCLK, [this] {
    if (mapList.GetCurSel() >= 0) OnEditMap();
  });
  MapControlNotify(kLayerList, LBN_SELCHANGE, [this] { OnLayerSelChange(); });
  MapControlNotify(kLayerList, LBN_DBLCLK, [this] { OnEditLayer(); });
  MapControlNotify(kMapMode, BN_CLICKED, [this] { OnMapMode(); });
  MapControlNotify(kEntityMode, BN_CLICKED, [this] { OnEntityMode(); });
  for (int id : kDisplayOptions) MapControlNotify(UINT(id), BN_CLICKED, [this] { RedrawCanvasAndBrush(); });
  MapControlNotify(kLighting, BN_CLICKED, [this] { canvas.Redraw(false); });
  for (int id : {kShowMapList, kShowKindTree, kShowLayerList})
    MapControlNotify(UINT(id), BN_CLICKED, [this] { OnListSwitch(); });
  for (int i = 0; i < 6; ++i) MapControlNotify(UINT(kToolIds[i]), BN_CLICKED, [this, i] { OnToolChange(i); });
  MapControlNotify(kBrushButton, BN_CLICKED, [this] { OnBrushButton(); });
  MapMessage(WM_PICBUTTON_RELEASED, [this](WPARAM w, LPARAM) {
    OnPreviewButton(reinterpret_cast<CWnd*>(w));
    return LRESULT(0);
  });
}

CMapEditor::~CMapEditor() {
  if (HasTimer(kPreviewTimerId)) KillTimer(kPreviewTimerId);
  layerDrawList.Clear();
}

BOOL CMapEditor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // A pick-menu command selects the entity of its key on the selected layer.
  if (lParam == 0 && id >= kCmdPickFirst && id <= kCmdPickLast) {
    if (MyMapLayer* layer = GetSelectedLayer()) {
      layer->selectedEntity = int32_t(id - kCmdPickFirst);
      ShowEntityInfo();
    }
  }
  return CEditorWindow::OnCommand(wParam, lParam);
}

BOOL CMapEditor::OnInitDialog() {
  CEditorWindow::OnInitDialog();
  canvasAccelerators = LoadAccelerators(kMapCanvasAcceleratorId);
  editorAccelerators = LoadAccelerators(kMapEditorAcceleratorId);
  SetIcon(kMainEditorIconId);
  if (menu.LoadMenu(kMapEditorMenuId)) SetMenu(&menu);
  mapList.SubclassDlgItem(kMapList, this);
  layerList.SubclassDlgItem(kLayerList, this);
  kindTree.SubclassDlgItem(kKindTree, this);
  document.tileSetColumns = [this](const std::wstring& name) {
    return canvas.GetTileSet(name).NumberingWidth();
  };

  // The companions.
  canvas.owner = this;
  canvas.brushView = &brushWindow.view;
  canvas.previewFrame = &previewFrame;
  canvas.previewPhaseA = &previewPhaseA;
  canvas.previewPhaseB = &previewPhaseB;
  canvas.mapW = &editedMap.MapW;
  canvas.mapH = &editedMap.MapH;
  canvas.drawList = &drawList;
  canvas.drawListMutex = &drawListMutex;
  canvas.previewPlaying = &previewPlaying;
  canvas.canvasFlag = &canvasFlag;
  canvas.recordEndX = &recordEndX;
  canvas.recordEndY = &recordEndY;
  canvas.Create(kMapCanvasDialogId, this);
  canvas.ShowWindow(SW_SHOW);
  brushWindow.owner = this;
  brushWindow.canvasView = &canvas.view;
  brushWindow.Create(kBrushWindowDialogId, this);
  brushPreview.brushView = &brushWindow.view;
  brushPreview.Create(kBrushPreviewDialogId, this);
  brushPreview.ShowWindow(SW_SHOW);

  // The preview buttons.
  const std::pair<CMyPicButton*, std::pair<UINT, UINT>> buttons[] = {
      {&playButton, {kPicPlay, kPicPlayPressed}},
      {&pauseButton, {kPicPause, kPicPausePressed}},
      {&stopButton, {kPicStop, kPicStopPressed}},
      {&restartButton, {kPicRewind, kPicRewindPressed}}};
  for (const auto& [button, pictures] : buttons) {
    button->Create(kPicButtonDialogId, this);
    button->SetImages(pictures.first, pictures.second);
    button->ShowWindow(button == &pauseButton ? SW_HIDE : SW_SHOW);
  }

  // The lists.
  mapList.itemMenuId = int32_t(kMapItemMenuId);
  mapList.emptyMenuId = int32_t(kMapEmptyMenuId);
  mapList.greyedCommands = {int32_t(kCmdMapProperties)};
  mapList.itemCallback = [this](const std::wstring& text, CWnd*) { OnMapListItemMenu(text); };
  // The item is highlighted for its menu's commands; after them the highlight marks the loaded
  // map again (or nothing).
  mapList.afterItemMenu = [this] { SelectMapItem(loadedName); };
  for (int id : {kShowMapList, kShowKindTree, kShowLayerList, kLighting, kPaintTool, kFrontTiles,
                 kBackTiles, kEntities, kEntityLabels, kEntityShapes})
    CheckDlgButton(id, BST_CHECKED);
  OnMenuToggle(kCmdCheckerboard, kBackground);
  CheckDlgButton(kEntityMode, BST_CHECKED);
  OnEntityMode();
  RefreshMapList();

  // The kind tree: one root per plug-in file, its names below in index order.
  kindTree.DeleteAllItems();
  for (const auto& [file, names] : ListEntityTypeNames()) {
    HTREEITEM root = kindTree.InsertItem(file);
    for (const std::wstring& name : names) kindTree.InsertItem(name, root);
  }

  GetDlgItem(kLayerGroup)->EnableWindow(FALSE);
  layerList.EnableWindow(FALSE);
  OnLayerSelChange();
  bound_ = true;
  bandScale_ = BandScale();
  {
    // The default size shows the lists, the band above the canvas in one row and the kind tree
    // side by side, as far as the screen's available area allows; the window lies inside that
    // area (a narrower window wraps the band, OnSize).
    const int d = int(win32::PrimaryDisplayDpi());
    const int wanted = d * 10 / 100 + d * 210 / 100 + int(d * 955 * bandScale_ / 100) + d * 220 / 100;
    CRect frame, client;
    GetWindowRect(&frame);
    GetClientRect(&client);
    const int extra = frame.Width() - client.Width();
    if (client.Width() < wanted) MoveWindow(frame.left, frame.top, wanted + extra, frame.Height());
    FitToWorkArea(this);
  }
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  DockBrushWindow();
  SetTimer(kPreviewTimerId, kPreviewTimerMs);
  UpdateTitle();
  return TRUE;
}

BOOL CMapEditor::PreTranslateMessage(MSG* msg) {
  CPoint cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  CRect canvasRect;
  canvas.GetWindowRect(&canvasRect);
  CPoint topLeft(canvasRect.left, canvasRect.top);
  ScreenToClient(&topLeft);
  const CRect inClient(topLeft.x, topLeft.y, topLeft.x + canvasRect.Width(),
                       topLeft.y + canvasRect.Height());
  HACCEL table = inClient.PtInRect(cursor) ? canvasAccelerators : editorAccelerators;
  if (table && TranslateAccelerator(GetSafeHwnd(), table, msg)) return TRUE;
  return CEditorWindow::PreTranslateMessage(msg);
}

void CMapEditor::OnCancel() {
  if (AskSave()) return;
  ShowWindow(SW_HIDE);
}

void CMapEditor::OnShowWindow(BOOL show, UINT status) {
  CEditorWindow::OnShowWindow(show, status);
  if (!show) brushWindow.ShowWindow(SW_HIDE);
  else if (bound_) DockBrushWindow();  // the window may have been fitted to the screen
}

void CMapEditor::Inform(const std::wstring& text, const std::wstring& caption) {
  MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
}

void CMapEditor::RedrawCanvasAndBrush() {
  canvas.Redraw(false);
  brushWindow.Redraw();
}

// --- the document ---------------------------------------------------------------------------------

bool CMapEditor::AskSave() {
  if (OfferSave()) return true;
  CloseMapAndControls();
  return false;
}

bool CMapEditor::OfferSave() {
  pauseButton.ShowWindow(SW_HIDE);
  playButton.ShowWindow(SW_SHOW);
  previewPlaying = false;
  previewFrame = 0;
  previewPhaseA = 0;
  previewPhaseB = 0;
  canvas.ResetPreview();
  if (loadedName.empty() || document.IsSaved()) return false;
  const int answer = AskToSaveWork(*this, loadedPath);
  if (answer == IDCANCEL) return true;
  if (answer != IDYES) return false;
  // A save that fails keeps the map open: its changes would be lost otherwise.
  SaveMap();
  return !document.IsSaved();
}

void CMapEditor::CloseMapAndControls() {
  if (loadedName.empty()) return;
  CloseMap();
  GetDlgItem(kLayerGroup)->EnableWindow(FALSE);
  layerList.EnableWindow(FALSE);
  OnLayerSelChange();
  EnableEditControls(false);
  RedrawCanvasAndBrush();
}

bool CMapEditor::OpenMap(const std::wstring& name) {
  // The file is read before anything is given up: a damaged one leaves the open map as it was.
  const std::wstring path = mapfiles::MapPath(name);
  MyMap map;
  if (!document.ReadMap(path, map)) return false;
  if (!loadedName.empty()) CloseMap();
  loadedName = name;
  // The map's layers are replaced: the canvas's preview lets go of the old ones first.
  canvas.ResetPreview();
  layerDrawList.Clear();
  document.TakeMap(path, std::move(map));
  // Tiles at a coordinate a cell cannot hold were left out (as the game leaves them): named,
  // and gone from the file at the next save.
  if (!document.FarTiles().empty()) {
    std::wstring text = L"地图文件中有坐标超出0～65535的图块，已忽略：";
    for (const auto& [layer, count] : document.FarTiles())
      text += win32::FormatWide(L"\n图层%ls：%zu个图块", layer.c_str(), count);
    MessageBox(text + L"\n保存地图后文件中将不再有这些图块。", L"超出地图范围", MB_OK | MB_ICONWARNING);
  }
  // A second layer of a name is kept under a new one: named, and saved under it.
  if (!document.RenamedLayers().empty()) {
    std::wstring text = L"地图文件中有同名的图层，已改名：";
    for (const auto& [was, now] : document.RenamedLayers())
      text += win32::FormatWide(L"\n图层%ls改名为%ls", was.c_str(), now.c_str());
    MessageBox(text + L"\n保存地图后文件中的图层将使用新名称。", L"同名图层", MB_OK | MB_ICONWARNING);
  }
  // A file written elsewhere may hold tiles and entities outside the map, which the game leaves
  // out with a box at every load and no tool here can reach: they are named, and Yes cuts them
  // as a smaller size does (one Ctrl+Z brings them back; the file keeps them until a save).
  const auto outside = document.OutsideOf(editedMap.MapW, editedMap.MapH);
  if (!outside.empty() &&
      ConfirmLoss(win32::FormatWide(L"地图文件中有超出地图范围（%d×%d）的内容，游戏载入时将忽略：",
                                    editedMap.MapW, editedMap.MapH),
                  outside, L"删除后可以撤销(Ctrl+Z)。是否删除？", L"超出地图范围")) {
    document.BeginMapStep();
    document.Resize(editedMap.MapW, editedMap.MapH);
  }
  canvas.ForgetMissingTypes();
  UpdateEditMenu();
  UpdateTitle();
  GetDlgItem(kLayerGroup)->EnableWindow(TRUE);
  layerList.EnableWindow(TRUE);
  mapList.greyedCommands.clear();
  layerList.itemMenuId = int32_t(kLayerItemMenuId);
  layerList.emptyMenuId = int32_t(kLayerEmptyMenuId);
  // The main layer is the one a user edits first: it starts selected.
  std::wstring mainLayer;
  for (const auto& [key, layer] : editedMap.layers)
    if (layer.LayerType == kMainLayer && mainLayer.empty()) mainLayer = key;
  RefreshLayerList(mainLayer);
  OnLayerSelChange();
  SelectMapItem(loadedName);  // however the map was chosen, the list shows it
  canvas.RefreshPreviewGrids();
  RebuildTileGrids();
  RedrawCanvasAndBrush();
  return true;
}

void CMapEditor::SaveMap() {
  // The saved copy is taken only once the file is written: a failed write leaves the map unsaved.
  if (!document.SaveMap()) return;
  // A saved map has its script: one deleted (with the map file or on its own) is made again, as
  // the game runs it whenever the map starts (a failure has its box; the map file stays written).
  mapfiles::EnsureScript(loadedName);
  UpdateTitle();
  RefreshMapList();
}

void CMapEditor::MarkSaved() { savedMap = editedMap; }

void CMapEditor::CloseMap() {
  document.ForgetHistory();
  loadedName.clear();
  loadedPath.clear();
  mapList.SetCurSel(-1);  // the highlight marks the loaded map only
  layerDrawList.Clear();
  editedMap.layers.clear();
  savedMap.layers.clear();
  mapList.greyedCommands = {int32_t(kCmdMapProperties)};
  layerList.itemMenuId = 0;
  layerList.emptyMenuId = 0;
  layerList.ResetContent();
  canvas.ReleaseImages();
  canvas.view.ResetDefaults();
  canvas.ResetPreview();
  brushWindow.Clear();
  brushPreview.ReleaseImages();
  canvas.ForgetMissingTypes();
  // No entity is selected any more: its fields and the group's caption forget it.
  EnableEntityFields(false);
  UpdateEditMenu();
  UpdateTitle();
}

void CMapEditor::UpdateEditMenu() {
  MyMapLayer* layer = loadedName.empty() ? nullptr : GetSelectedLayer();
  const bool entityMode = Checked(kEntityMode);
  const bool loaded = !loadedName.empty();
  const bool enabled[5] = {loaded && document.CanUndo(), loaded && document.CanRedo(),
                           layer && entityMode, layer && entityMode, layer && entityMode};
  for (int i = 0; i < 5; ++i)
    menu.EnableMenuItem(kEditMenuCommands[i], MF_BYCOMMAND | (enabled[i] ? MF_ENABLED : MF_DISABLED));
}

void CMapEditor::UpdateTitle() {
  MapCaptionState state;
  const std::wstring selected = GetSelectedLayerText();
  state.selectedLayer = selected.empty() ? L"" : ParseLayerItemName(selected);
  state.loadedPath = loadedName.empty() ? L"" : loadedPath;
  state.saved = document.IsSaved();
  state.cellX = canvas.view.hoverX;
  state.cellY = canvas.view.hoverY;
  state.entityError = canvas.CaptionError();
  SetWindowText(MapEditorCaption(state));
  SetDlgItemText(kLayerGroup, LayerListCaption(editedMap));
}

// --- the window -----------------------------------------------------------------------------------

int CMapEditor::GetPaintTool() const {
  for (int i = 0; i < 6; ++i)
    if (Checked(kToolIds[i])) return i;
  return 0;
}

std::wstring CMapEditor::GetSelectedLayerText() const {
  const int selected = layerList.GetCurSel();
  return selected < 0 ? std::wstring() : layerList.GetTextAt(selected);
}

MyMapLayer* CMapEditor::GetSelectedLayer() {
  if (layerList.GetCurSel() < 0) return nullptr;
  const auto found = editedMap.layers.find(ParseLayerItemName(GetSelectedLayerText()));
  return found == editedMap.layers.end() ? nullptr : &found->second;
}

void CMapEditor::RefreshLayerList(const std::wstring& name) {
  const std::wstring selectedText = GetSelectedLayerText();
  const std::wstring selected = selectedText.empty() ? L"" : ParseLayerItemName(selectedText);
  std::map<std::wstring, std::wstring> texts;
  {
    std::lock_guard<std::mutex> lock(drawListMutex);
    drawList.clear();
    layerList.ResetContent();
    for (const LayerListItem& item : BuildLayerList(editedMap)) {
      layerList.AddString(item.text);
      texts[item.name] = item.text;
      drawList.insert(drawList.begin(), item.layer);
    }
  }
  // The selected layer stays selected; a layer that left under its old name (a rename) hands
  // the selection to `name`, and with none selected before `name` becomes the selection.
  auto found = selected.empty() ? texts.end() : texts.find(selected);
  if (found == texts.end() && !name.empty()) found = texts.find(name);
  if (found == texts.end()) {
    // No layer selected any more (a deleted one, a map without layers): the brush window, the
    // edit controls and the fields go as with none chosen.
    layerList.SetCurSel(-1);
    OnLayerSelChange();
    return;
  }
  layerList.SetCurSel(layerList.FindStringExact(-1, found->second));
  // A layer that becomes selected here (the first layer of a map, a renamed one) takes the
  // selection's whole state: brush tile set, tool captions and the enabled edit controls.
  if (found->first != selected) OnLayerSelChange();
}

void CMapEditor::RefreshMapList() {
  // The selection follows its name, not its row: files that came or went must not move the
  // highlight (and the item commands) onto another map. With a map loaded the highlight is its
  // item's, also when that item comes back with its file (a save after the file was deleted).
  const int selected = mapList.GetCurSel();
  const std::wstring name = !loadedName.empty() ? loadedName
                            : selected >= 0     ? mapList.GetTextAt(selected)
                                                : L"";
  mapList.ResetContent();
  for (const std::wstring& file : mapfiles::ListMapNames()) mapList.AddString(file);
  if (!name.empty()) SelectMapItem(name);
  // A loaded map whose file came or went is saved or not by that: the caption says which.
  if (!loadedName.empty()) UpdateTitle();
}

void CMapEditor::RebuildTileGrids() {
  editedMap.BuildTileGrids([this](const std::wstring& name) {
    return canvas.GetTileSet(name).NumberingWidth();
  });
}

void CMapEditor::DockBrushWindow() {
  CRect editor, brush;
  GetWindowRect(&editor);
  brushWindow.GetWindowRect(&brush);
  const int d = int(win32::PrimaryDisplayDpi());
  const int left = editor.right - brush.Width();
  int top = editor.top + d * 50 / 100;
  // A height other than the last dock's is the user's own sizing: it becomes the wanted height.
  if (brush.Height() != brushDockedHeight_) brushWantedHeight_ = brush.Height();
  // In a narrow window the band above the canvas reaches under that place; the brush window then
  // docks level with the canvas's top, so that it covers none of the band's controls, and is made
  // no taller than the screen's work area leaves below that.
  for (int id : {kListsGroup, kGlobalGroup, kDisplayGroup, kInfoGroup}) {
    CRect r;
    GetDlgItem(id)->GetWindowRect(&r);
    if (r.left < left + brush.Width() && left < r.right && r.top < top + brushWantedHeight_ && top < r.bottom) {
      CRect canvasRect;
      canvas.GetWindowRect(&canvasRect);
      top = std::max(top, int(canvasRect.top));
    }
  }
  const CRect area = GetWorkArea();
  const int height = area.Height() > 0 ? std::clamp(int(area.bottom) - top, 0, brushWantedHeight_)
                                       : brushWantedHeight_;
  brushWindow.MoveWindow(left, top, brush.Width(), height);
  // The height as the window took it (a window keeps a least height of its own).
  brushWindow.GetWindowRect(&brush);
  brushDockedHeight_ = brush.Height();
}

void CMapEditor::EnableEditControls(bool enable) {
  for (int id : {kDisplayGroup, kMapMode, kEntityMode, kFrontTiles, kBackTiles, kBackground, kTileTypes,
                 kEntities, kEntityLabels, kEntityShapes, kGrid, kInfoGroup, kPaintTool, kReplaceTool,
                 kFillTool, kRectTool, kCopyTool, kPasteTool, kBrushButton})
    GetDlgItem(id)->EnableWindow(enable);
  // The entity mode keeps the entities shown: its box stays fixed.
  if (enable && Checked(kEntityMode)) GetDlgItem(kEntities)->EnableWindow(FALSE);
  menu.EnableMenuItem(kCmdWallCorrection, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_DISABLED));
  if (!enable) EnableEntityFields(false);
}

void CMapEditor::EnableEntityFields(bool enable) {
  for (int id : kEntityFieldIds) GetDlgItem(id)->EnableWindow(enable);
  GetDlgItem(kFlagsButton)->EnableWindow(enable);
  if (enable) return;
  // Greyed fields show no entity: the last one's texts would read as the selection's.
  fillingFields_ = true;
  for (int id : kEntityTextEditIds) SetDlgItemText(id, L"");
  fillingFields_ = false;
  SetDlgItemText(kInfoGroup, L"信息");
}

void CMapEditor::ShowToolControls(bool show) {
  for (int id : kToolIds) GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
  GetDlgItem(kBrushButton)->ShowWindow(show ? SW_SHOW : SW_HIDE);
  brushPreview.ShowWindow(show ? SW_SHOW : SW_HIDE);
  menu.EnableMenuItem(kCmdWallCorrection, MF_BYCOMMAND | (show ? MF_ENABLED : MF_DISABLED));
}

void CMapEditor::ShowEntityFields(bool show) {
  for (int id : kEntityFieldIds) GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
  GetDlgItem(kFlagsButton)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMapEditor::UpdateToolCaptions(MyMapLayer* layer) {
  if (!layer) return;
  if (layer->LayerType == kLoopingLayer) {
    if (Checked(kPasteTool)) {
      CheckDlgButton(kPasteTool, BST_UNCHECKED);
      CheckDlgButton(kPaintTool, BST_CHECKED);
      canvas.view.brushW = brushWindow.view.selW;
      canvas.view.brushH = brushWindow.view.selH;
      RedrawCanvasAndBrush();
    }
    SetDlgItemText(kCopyTool, L"擦除");
    GetDlgItem(kPasteTool)->ShowWindow(SW_HIDE);
  } else {
    SetDlgItemText(kCopyTool, L"复制");
    if (Checked(kMapMode)) GetDlgItem(kPasteTool)->ShowWindow(SW_SHOW);
  }
}

// --- entity editing -------------------------------------------------------------------------------

namespace {

// The text field of an entity shown in kEntityTextEditIds[field].
template <class Entity>
auto& EntityText(Entity& entity, int field) {
  static constexpr std::wstring EntityLoad::*kFields[6] = {
      &EntityLoad::name, &EntityLoad::eid,  &EntityLoad::event,
      &EntityLoad::arg,  &EntityLoad::arg2, &EntityLoad::arg3};
  return entity.*kFields[field];
}

}  // namespace

EntityLoad* CMapEditor::SelectedEntity() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer || layer->selectedEntity < 0) return nullptr;
  auto found = layer->Entities().find(layer->selectedEntity);
  return found == layer->Entities().end() ? nullptr : &found->second;
}

void CMapEditor::ShowEntityInfo() {
  MyMapLayer* layer = GetSelectedLayer();
  EntityLoad* entity = SelectedEntity();
  if (!entity) return;
  EnableEntityFields(true);
  const EntityLoad shown = *entity;
  fillingFields_ = true;
  for (int field = 0; field < 6; ++field)
    SetDlgItemText(kEntityTextEditIds[field], EntityText(shown, field));
  fillingFields_ = false;
  SetDlgItemText(kInfoGroup, L"信息 - 编辑器id：" + std::to_wstring(layer->selectedEntity));
  layer->dataSet.stepOpen = false;
  UpdateEditMenu();
  UpdateTitle();
}

void CMapEditor::ClearEntitySelection() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer || layer->selectedEntity < 0) return;
  EnableEntityFields(false);
  layer->selectedEntity = -1;
  layer->dataSet.stepOpen = false;
  UpdateEditMenu();
  UpdateTitle();
}

void CMapEditor::AfterEntityChange() {
  UpdateTitle();
  UpdateEditMenu();
  canvas.ResetPreview();
  RedrawCanvasAndBrush();
}

void CMapEditor::InsertEntity(MyMapLayer& layer, EntityLoad entity) {
  // The cursor's cell may lie beside the map (it is clamped at 0 only): the entity goes on the
  // map's nearest cell, as at the left and top edges.
  editedMap.Bounds().Clamp(entity.x, entity.y);
  layer.dataSet.PushUndo(MyMapLayer::kEntityPart);
  layer.Entities().emplace(layer.nextEntityKey, std::move(entity));  // a taken key keeps its entity
  layer.dataSet.stepOpen = false;
}

void CMapEditor::OnAddEntity() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer) return;
  EntityLoad entity;
  entity.name = L"null";
  entity.x = canvas.view.hoverX;
  entity.y = canvas.view.hoverY;
  InsertEntity(*layer, std::move(entity));
  layer->selectedEntity = layer->nextEntityKey++;
  ShowEntityInfo();
  AfterEntityChange();
}

void CMapEditor::OnDeleteEntity() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer || layer->selectedEntity < 0) return;
  layer->dataSet.PushUndo(MyMapLayer::kEntityPart);
  layer->Entities().erase(layer->selectedEntity);
  ClearEntitySelection();
  canvas.ResetPreview();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnCopyEntity() {
  if (const EntityLoad* entity = SelectedEntity()) entityClipboard = *entity;
}

void CMapEditor::OnPasteEntity() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer) return;
  EntityLoad entity = entityClipboard;
  if (entity.name.empty()) entity.name = L"null";
  entity.x = canvas.view.hoverX;
  entity.y = canvas.view.hoverY;
  InsertEntity(*layer, std::move(entity));
  ++layer->nextEntityKey;
  AfterEntityChange();
}

void CMapEditor::OnEditCut() {
  OnCopyEntity();
  ShowEntityInfo();
  OnDeleteEntity();
}

void CMapEditor::OnEntityOptions() {
  MyMapLayer* layer = GetSelectedLayer();
  const EntityLoad* entity = SelectedEntity();
  if (!layer || !entity) return;
  CEntityFlag dialog(this);
  for (size_t i = 0; i < dialog.flags.size(); ++i) dialog.flags[i] = entity->flags[i] != 0;
  if (dialog.DoModal() != IDOK) return;
  if (!ApplyEntityFlags(*layer, layer->selectedEntity, dialog.flags)) return;
  UpdateEditMenu();
  canvas.ResetPreview();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnEntityFieldChange(int field) {
  if (fillingFields_) return;  // the window's own filling, not the user's typing
  if (SelectedEntity()) StoreEntityText(field, GetDlgItemText(kEntityTextEditIds[field]));
}

void CMapEditor::OnEntityKindSelChanged() {
  // A root item is a plug-in's file; the items below it are its type names.
  const HTREEITEM item = kindTree.GetSelectedItem();
  if (!item || !kindTree.GetParentItem(item) || !SelectedEntity()) return;
  StoreEntityText(0, kindTree.GetItemText(item));
  // The field shows what is stored (its change notice then finds nothing new).
  SetDlgItemText(kTypeEdit, SelectedEntity()->name);
}

void CMapEditor::StoreEntityText(int field, const std::wstring& text) {
  MyMapLayer* layer = GetSelectedLayer();
  if (!SelectedEntity() || text == EntityText(*SelectedEntity(), field)) return;
  // A run: the edits of one entity are one undo step until anything else records a step.
  layer->dataSet.PushUndo(MyMapLayer::kEntityPart, /*run=*/true);
  EntityText(*SelectedEntity(), field) = text;  // PushUndo may have replaced the table
  UpdateEditMenu();  // there is a step to undo now
  canvas.ResetPreview();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnLayerSelChange() {
  MyMapLayer* layer = GetSelectedLayerText().empty() ? nullptr : GetSelectedLayer();
  if (!layer) {
    // No layer (no map loaded, or none chosen): no tile set to paint with.
    brushWindow.ShowWindow(SW_HIDE);
    EnableEditControls(false);
    return;
  }
  brushWindow.LoadTileSet(layer->PxaName);
  brushPreview.LoadTileSet(layer->PxaName);
  if (Checked(kMapMode)) {
    if (IsWindowVisible()) brushWindow.ShowWindow(SW_SHOW);
    brushPreview.ShowWindow(SW_SHOW);
  } else if (Checked(kEntityMode)) {
    brushWindow.ShowWindow(SW_HIDE);
    brushPreview.ShowWindow(SW_HIDE);
  }
  UpdateToolCaptions(layer);
  EnableEditControls(true);
  // The fields show this layer's selected entity (every layer keeps its own), or none.
  if (SelectedEntity())
    ShowEntityInfo();
  else
    EnableEntityFields(false);
  UpdateEditMenu();
  UpdateTitle();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnMapListItemMenu(const std::wstring& text) {
  if (loadedName.empty()) return;
  mapList.greyedCommands.clear();
  if (text != loadedName) mapList.greyedCommands.push_back(int32_t(kCmdMapProperties));
}

// --- modes, options, tools, preview ---------------------------------------------------------------

void CMapEditor::OnMapMode() {
  GetDlgItem(kEntities)->EnableWindow(TRUE);
  ShowToolControls(true);
  ShowEntityFields(false);
  if (IsWindowVisible()) brushWindow.ShowWindow(SW_SHOW);
  if (MyMapLayer* layer = GetSelectedLayer()) UpdateToolCaptions(layer);
  UpdateEditMenu();
}

void CMapEditor::OnEntityMode() {
  CheckDlgButton(kEntities, BST_CHECKED);
  GetDlgItem(kEntities)->EnableWindow(FALSE);
  ShowToolControls(false);
  ShowEntityFields(true);
  brushWindow.ShowWindow(SW_HIDE);
  if (MyMapLayer* layer = GetSelectedLayer()) UpdateToolCaptions(layer);
  UpdateEditMenu();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnMenuToggle(UINT command, int checkBox) {
  const bool on = !Checked(checkBox);
  CheckDlgButton(checkBox, on ? BST_CHECKED : BST_UNCHECKED);
  menu.CheckMenuItem(command, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  RedrawCanvasAndBrush();
}

void CMapEditor::OnListSwitch() {
  const std::pair<int, std::pair<int, int>> lists[] = {{kShowMapList, {kMapListGroup, kMapList}},
                                                       {kShowKindTree, {kKindGroup, kKindTree}},
                                                       {kShowLayerList, {kLayerGroup, kLayerList}}};
  for (const auto& [box, controls] : lists) {
    const int show = Checked(box) ? SW_SHOW : SW_HIDE;
    GetDlgItem(controls.first)->ShowWindow(show);
    GetDlgItem(controls.second)->ShowWindow(show);
  }
  CRect client;
  GetClientRect(&client);
  PostMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
  GetDlgItem(kInfoGroup)->Invalidate();
}

void CMapEditor::OnToolChange(int tool) {
  if (tool == 0) {
    canvas.view.brushW = brushWindow.view.selW;
    canvas.view.brushH = brushWindow.view.selH;
  } else if (tool == 5) {
    canvas.view.brushW = canvas.clipboardW;
    canvas.view.brushH = canvas.clipboardH;
  } else {
    canvas.view.brushW = 1;
    canvas.view.brushH = 1;
  }
  RedrawCanvasAndBrush();
}

void CMapEditor::OnBrushButton() {
  brushWindow.ShowWindow(brushWindow.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

void CMapEditor::OnTimer(UINT_PTR id) {
  if (id == kPreviewTimerId && previewPlaying) {
    ++previewFrame;
    previewPhaseA += previewStepA;
    if (previewPhaseA >= 1.0f) previewPhaseA -= 1.0f;
    previewPhaseB += previewStepB;
    if (previewPhaseB >= 1.0f) previewPhaseB -= 1.0f;
    canvas.Redraw(true);
  }
  CEditorWindow::OnTimer(id);
}

void CMapEditor::OnPreviewButton(CWnd* button) {
  if (button == &playButton) {
    playButton.ShowWindow(SW_HIDE);
    pauseButton.ShowWindow(SW_SHOW);
    RebuildTileGrids();
    previewPlaying = true;
  } else if (button == &pauseButton) {
    pauseButton.ShowWindow(SW_HIDE);
    playButton.ShowWindow(SW_SHOW);
    previewPlaying = false;
  } else if (button == &stopButton) {
    pauseButton.ShowWindow(SW_HIDE);
    playButton.ShowWindow(SW_SHOW);
    previewPlaying = false;
    previewFrame = 0;
    previewPhaseA = previewPhaseB = 0;
    canvas.ResetPreview();
  } else if (button == &restartButton) {
    previewFrame = 0;
    previewPhaseA = previewPhaseB = 0;
    canvas.ResetPreview();
  } else {
    return;
  }
  RedrawCanvasAndBrush();
}

void CMapEditor::OnUndoRedo(bool redo) {
  if (loadedName.empty()) return;
  // One order for the whole map: the newest step of any layer, or of the map itself.
  const MapDocument::StepKind next = document.NextStep(redo);
  if (next == MapDocument::StepKind::kNone) return;
  if (next == MapDocument::StepKind::kMap) {
    // The map's layers are swapped whole: the preview and the drawing list let go of them first.
    canvas.ResetPreview();
    layerDrawList.Clear();
    redo ? document.Redo() : document.Undo();
    AfterMapStep();
    return;
  }
  const MapDocument::TakenStep taken = redo ? document.Redo() : document.Undo();
  if (taken.entities) {
    // The live instances were placed from the records just taken back: place them again, and
    // the fields show the selected entity as it is now.
    canvas.ResetPreview();
    if (SelectedEntity())
      ShowEntityInfo();
    else
      EnableEntityFields(false);
  }
  canvas.RefreshPreviewGrids();
  UpdateEditMenu();
  UpdateTitle();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnLanguage() {
  CPidEditorLang dialog(this);
  dialog.folder = canvas.languageFolder;
  if (dialog.DoModal() != IDOK || dialog.folder == canvas.languageFolder) return;
  canvas.languageFolder = dialog.folder;
  canvas.ReleaseImages();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnSnapshot() {
  if (loadedName.empty()) return Inform(L"需要载入地图后才能截图", L"未载入地图");
  canvas.MakeSnapshot();
}

void CMapEditor::OnReloadImages() {
  canvas.ReleaseImages();
  canvas.Redraw(false);
  brushWindow.ReleaseImages();
  brushPreview.ReleaseImages();
}

void CMapEditor::OnOpen() {
  // As with a map chosen in the list, the open map is given up only once the chosen one has loaded:
  // a cancelled picker or a damaged file keeps it.
  if (OfferSave()) return;
  CFileDialog picker(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST,
                     L"地图文件(*.pxm)|*.pxm|所有文件(*.*)|*.*||", this);
  picker.SetInitialFolder(WorkingDataPath(L"map/"));
  if (picker.DoModal() != IDOK) return;
  // A map opens by its name from the map folder: a file chosen elsewhere would open that folder's
  // map of the same name, or an empty one, instead of itself.
  if (!mapfiles::InMapFolder(picker.GetPathName()))
    return Inform(L"地图编辑器只能打开./data/map/中的地图\n所选文件：" + picker.GetPathName(),
                  L"无法打开地图");
  const std::wstring file = picker.GetFileName();
  const size_t dot = file.rfind(L'.');
  if (!OpenMap(dot == std::wstring::npos ? file : file.substr(0, dot))) return;
  UpdateEditMenu();
  UpdateTitle();
}

// --- map list -------------------------------------------------------------------------------------

void CMapEditor::SelectMapItem(const std::wstring& name) {
  mapList.SetCurSel(mapList.FindStringExact(-1, name));
}

void CMapEditor::OnEditMap() {
  // The map asked for is the one chosen before the question: saving the loaded map refreshes the
  // list, whose highlight goes back to the loaded map.
  const int selected = mapList.GetCurSel();
  const std::wstring chosen = selected >= 0 ? mapList.GetTextAt(selected) : L"";
  // A cancelled question or a map that does not load keeps the loaded map, and its highlight.
  if (OfferSave()) return SelectMapItem(loadedName);
  if (chosen.empty()) return CloseMapAndControls();
  if (OpenMap(chosen)) return;
  RefreshMapList();  // a map whose file has gone leaves the list
  SelectMapItem(loadedName);
}

void CMapEditor::OnMapProperties() {
  if (loadedName.empty()) return Inform(L"需要载入地图后来修改地图属性", L"未载入地图");
  CNewMap dialog(this);
  dialog.editMode = true;
  dialog.fileName = loadedName;
  dialog.mapName = editedMap.MapName;
  dialog.width = editedMap.MapW;
  dialog.height = editedMap.MapH;
  // What a smaller size leaves out is named first; No changes nothing, the file's name included,
  // and ends the dialog. A rename that fails has named itself and keeps the dialog open.
  bool declined = false;
  dialog.accept = [&](CNewMap& d) {
    if (!ConfirmMapSize(d.width, d.height)) return declined = true;
    return d.fileName == loadedName || mapfiles::RenameMap(loadedName, d.fileName);
  };
  if (dialog.DoModal() != IDOK || declined) return;
  // The map's name and size are one step; the file's name is the disk's, not the map's.
  if (dialog.mapName != editedMap.MapName || dialog.width != editedMap.MapW ||
      dialog.height != editedMap.MapH)
    document.BeginMapStep();
  loadedName = dialog.fileName;
  editedMap.MapName = dialog.mapName;
  ResizeMap(dialog.width, dialog.height);
  canvas.RefreshPreviewGrids();
  loadedPath = mapfiles::MapPath(loadedName);
  RefreshMapList();
  // The command works on the loaded map's item, which may have changed its name.
  SelectMapItem(loadedName);
  UpdateEditMenu();
  UpdateTitle();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnEditSelectedMapScript() {
  const int selected = mapList.GetCurSel();
  if (selected >= 0)
    OnEditScript(mapList.GetTextAt(selected));
  else if (!loadedName.empty() && mapList.FindStringExact(-1, loadedName) >= 0)
    OnEditScript(mapList.GetTextAt(mapList.FindStringExact(-1, loadedName)));
}

void CMapEditor::OnEditScript(const std::wstring& name) {
  if (!mapfiles::EnsureScript(name)) return;
  RunCommandLine(L"explorer \"" + WorkingDataPath(L"map/" + name + L".lua") + L"\"");
}

void CMapEditor::OnCopyMap() {
  const int selected = mapList.GetCurSel();
  if (selected < 0) return;
  const std::wstring copy = mapfiles::CopyMap(mapList.GetTextAt(selected));
  // A copy that failed has named itself; the open map stays.
  if (copy.empty()) return;
  RefreshMapList();
  SelectMapItem(copy);
  OnEditMap();
}

void CMapEditor::OnAddMap() {
  // The open map is given up only once the new one is made: Cancel in the dialog keeps it.
  if (OfferSave()) return;
  CNewMap dialog(this);
  // The new map's file is written before the dialog ends and the loaded map is given up: a write
  // that fails names its reason and keeps the dialog open with what was typed, the editor as it
  // was. The new map is the loaded one's settings without its layers, with the dialog's name and
  // size.
  dialog.accept = [this](CNewMap& d) {
    MyMap made = editedMap;
    made.layers.clear();
    made.MapName = d.mapName;
    made.MapW = d.width;
    made.MapH = d.height;
    const MapPayload payload = WriteMapPayload(made);
    return mapfiles::CreateMapFile(d.fileName, payload.Bytes(), payload.ByteCount());
  };
  if (dialog.DoModal() != IDOK) return;
  CloseMapAndControls();
  // A map is its file and its script: the game runs the script when the map starts, so a new
  // map gets an empty one with its file (a failure has its box and leaves the map as made).
  mapfiles::EnsureScript(dialog.fileName);
  RefreshMapList();
  SelectMapItem(dialog.fileName);
  OnEditMap();
}

void CMapEditor::OnDeleteMap() {
  const int selected = mapList.GetCurSel();
  if (selected < 0) return;
  const std::wstring name = mapList.GetTextAt(selected);
  // Files and unsaved changes cannot be brought back: the user confirms first.
  const bool unsaved = name == loadedName && !document.IsSaved();
  if (MessageBox(mapfiles::DeleteQuestion(name, unsaved), L"是否删除地图？",
                 MB_YESNO | MB_ICONWARNING) != IDYES)
    return;
  if (name == loadedName) CloseMapAndControls();
  mapfiles::DeleteMap(name);
  mapList.DeleteString(selected);
}

void CMapEditor::OnOpenMapFolder() {
  const std::wstring folder = WorkingDataPath(L"map/");
  const int selected = mapList.GetCurSel();
  if (selected < 0)
    RunCommandLine(L"explorer " + folder);
  else
    RunCommandLine(L"explorer /select," + folder + mapList.GetTextAt(selected) + L".pxm");
}

void CMapEditor::OnGlobalScript() { RunCommandLine(L"explorer \"" + WorkingDataPath(L"global.lua") + L"\""); }

// --- layers ---------------------------------------------------------------------------------------

void CMapEditor::AfterLayerChange(const std::wstring& name, MyMapLayer* captionsOf) {
  if (captionsOf) UpdateToolCaptions(captionsOf);
  RefreshLayerList(name);
  UpdateTitle();
  UpdateEditMenu();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnAddLayer() {
  if (loadedName.empty()) return;
  bool hasMain = false;
  for (const auto& [key, layer] : editedMap.layers) hasMain |= layer.LayerType == kMainLayer;
  CNewLayer dialog(this);
  dialog.LayerType = hasMain ? kParallaxLayer : kMainLayer;
  dialog.Order = hasMain ? 200.0f : 100.0f;
  dialog.ownerMap = &editedMap;
  dialog.mainLayerTaken = hasMain;
  dialog.MapW = editedMap.MapW;
  dialog.MapH = editedMap.MapH;
  if (dialog.DoModal() != IDOK) return;
  // A main layer gives the map its size: what that leaves out is named first, and No adds nothing.
  if (dialog.LayerType == kMainLayer && !ConfirmMapSize(dialog.MapW, dialog.MapH)) return;
  MyMapLayer layer;
  layer.Visiable = true;
  dialog.ApplyTo(layer);
  layer.Name = dialog.Name;
  if (editedMap.layers.count(dialog.Name)) return;
  document.BeginMapStep();
  auto [it, inserted] = editedMap.layers.emplace(dialog.Name, std::move(layer));
  if (!inserted) return;
  // With the new layer in place, so that the size step covers every layer and Ctrl+Z takes the
  // cut back, as the box says.
  if (dialog.LayerType == kMainLayer) ResizeMap(dialog.MapW, dialog.MapH);
  brushWindow.LoadTileSet(it->second.PxaName);
  AfterLayerChange(dialog.Name, &it->second);
}

void CMapEditor::OnEditLayer() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer) return;
  const std::wstring oldName = ParseLayerItemName(GetSelectedLayerText());
  const float kept[5] = {layer->DayLight, layer->tinyHSV_H, layer->tinyHSV_S, layer->tinyHSV_V,
                         layer->LightConst};
  const uint32_t keptColor = layer->Color;
  CNewLayer dialog(this);
  dialog.LoadFrom(*layer);
  dialog.Name = oldName;
  dialog.editMode = true;
  dialog.MapW = editedMap.MapW;
  dialog.MapH = editedMap.MapH;
  dialog.ownerMap = &editedMap;
  dialog.previewLayer = layer;
  dialog.previewCanvas = &canvas;
  // A layer made main takes the part from the main layer, which becomes a background layer: its
  // tiles and entities stop being the room's own (its walls, its doors), so they are named first.
  // A main layer's size is the map's: what a smaller one leaves out is named too. No leaves the
  // layer as it was, as Cancel does.
  const auto confirmDemotion = [this, &oldName] {
    std::vector<std::pair<std::wstring, OutsideCount>> demoted;
    for (const auto& [key, other] : editedMap.layers) {
      if (key == oldName || other.LayerType != kMainLayer) continue;
      OutsideCount count;
      for (const auto& [cell, value] : other.Tiles()) count.tiles += value != 0;
      count.entities = other.Entities().size();
      demoted.emplace_back(key, count);
    }
    return demoted.empty() ||
           ConfirmLoss(win32::FormatWide(L"图层%ls将成为主层，现在的主层将改为背景层，其中的内容不再属于主层：",
                                         oldName.c_str()),
                       demoted, L"可以撤销(Ctrl+Z)。是否继续？", L"更换主层");
  };
  // Only a looping layer keeps tiles of picture cell (0, 0): one made another kind drops them,
  // named first as a cut names what it drops; No leaves the layer as it was.
  auto confirmKind = [&] {
    if (layer->LayerType != kLoopingLayer || dialog.LayerType == kLoopingLayer) return true;
    // Those a new size cuts are named by the cut's own box.
    const bool cut = dialog.LayerType == kMainLayer &&
                     (dialog.MapW != editedMap.MapW || dialog.MapH != editedMap.MapH);
    const MapBounds kept{dialog.MapW, dialog.MapH};
    OutsideCount zeros;
    for (const auto& [key, value] : layer->Tiles())
      zeros.tiles += value == 0 && (!cut || kept.Holds(key & 0xFFFF, uint32_t(key) >> 16)) ? 1 : 0;
    return !zeros.Any() ||
           ConfirmLoss(L"循环层改为其他类型后，显示图块(0,0)的格子将被删除：", {{oldName, zeros}},
                       L"可以撤销(Ctrl+Z)。是否继续？", L"编辑图层属性");
  };
  const bool applied = dialog.DoModal() == IDOK && confirmKind() &&
                       (dialog.LayerType != kMainLayer ||
                        (confirmDemotion() && ConfirmMapSize(dialog.MapW, dialog.MapH)));
  // The dialog's live preview is put back: Cancel keeps the layer as it was, and OK's step
  // starts from it.
  layer->DayLight = kept[0];
  layer->tinyHSV_H = kept[1];
  layer->tinyHSV_S = kept[2];
  layer->tinyHSV_V = kept[3];
  layer->LightConst = kept[4];
  layer->Color = keptColor;
  if (!applied) {
    RedrawCanvasAndBrush();
    return;
  }
  document.BeginMapStep();
  if (dialog.Name != oldName) {
    // A new name is a new node: the canvas's preview lets go of the layer, and the layer leaves
    // the drawing list, before the old node goes.
    canvas.ResetPreview();
    layerDrawList.Clear();
    MyMapLayer moved = std::move(editedMap.layers.at(oldName));
    editedMap.layers.erase(oldName);
    moved.Name = dialog.Name;
    layer = &editedMap.layers.emplace(dialog.Name, std::move(moved)).first->second;
  }
  const bool wasLooping = layer->LayerType == kLoopingLayer;
  dialog.ApplyTo(*layer);
  if (wasLooping && layer->LayerType != kLoopingLayer)
    std::erase_if(layer->Tiles(), [](const auto& tile) { return tile.second == 0; });
  const bool sizeChanged = dialog.MapW != editedMap.MapW || dialog.MapH != editedMap.MapH;
  if (dialog.LayerType == kMainLayer) {
    DemoteOtherMainLayers(editedMap, dialog.Name);
    ResizeMap(dialog.MapW, dialog.MapH);
  }
  brushWindow.LoadTileSet(layer->PxaName);
  RefreshLayerList(dialog.Name);
  if (dialog.LayerType == kMainLayer) {
    if (sizeChanged) canvas.ResetPreview();
    canvas.RefreshPreviewGrids();
  }
  UpdateToolCaptions(layer);
  UpdateTitle();
  UpdateEditMenu();
  RedrawCanvasAndBrush();
}

void CMapEditor::OnCopyLayer() {
  if (MyMapLayer* layer = GetSelectedLayer()) layerClipboard = *layer;
}

void CMapEditor::OnPasteLayer() {
  if (loadedName.empty()) return;
  if (layerClipboard.LayerType == kMainLayer) layerClipboard.LayerType = kParallaxLayer;
  // A layer copied from a larger map brings no cell beyond this one: what goes is named first.
  const OutsideCount outside = layerClipboard.CountOutside(editedMap.Bounds());
  const std::wstring name = PasteLayerName(editedMap, layerClipboard.Name);
  if (outside.Any() &&
      !ConfirmLoss(win32::FormatWide(L"粘贴的图层超出地图范围（%d×%d）的内容将被删除：",
                                     editedMap.MapW, editedMap.MapH),
                   {{name, outside}}, L"是否继续？", L"粘贴图层"))
    return;
  document.BeginMapStep();
  MyMapLayer& pasted = editedMap.layers.emplace(name, layerClipboard).first->second;
  pasted.Name = name;
  // Its own history comes along; what it had left to redo is older than this step.
  pasted.dataSet.ClearRedo();
  pasted.dataSet.stepOpen = false;
  pasted.Crop(editedMap.Bounds());
  brushWindow.LoadTileSet(layerClipboard.PxaName);
  AfterLayerChange(name, &pasted);
}

void CMapEditor::OnDeleteLayer() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer) return;
  const std::wstring name = ParseLayerItemName(GetSelectedLayerText());
  canvas.ResetPreview();  // the preview lets go of the layer before it goes
  layerDrawList.Clear();
  document.BeginMapStep();
  editedMap.layers.erase(name);
  layerList.SetCurSel(-1);
  AfterLayerChange(L"", nullptr);
}

void CMapEditor::OnToggleLayerVisible() {
  MyMapLayer* layer = GetSelectedLayer();
  if (!layer) return;
  document.BeginMapStep();
  layer->Visiable = !layer->Visiable;
  AfterLayerChange(L"", nullptr);
}

void CMapEditor::OnHideOtherLayers() {
  if (!GetSelectedLayer()) return;
  document.BeginMapStep();
  ShowOnlyLayer(editedMap, ParseLayerItemName(GetSelectedLayerText()));
  AfterLayerChange(L"", nullptr);
}

void CMapEditor::OnShowAllLayers() {
  if (loadedName.empty()) return;
  document.BeginMapStep();
  ShowAllLayers(editedMap);
  AfterLayerChange(L"", nullptr);
}

// --- map size -------------------------------------------------------------------------------------

bool CMapEditor::ConfirmLoss(const std::wstring& lead,
                             const std::vector<std::pair<std::wstring, OutsideCount>>& outside,
                             const std::wstring& question, const std::wstring& caption) {
  std::wstring text = lead;
  for (const auto& [name, count] : outside)
    text += win32::FormatWide(L"\n图层%ls：%zu个图块、%zu个实体", name.c_str(), count.tiles,
                              count.entities);
  text += L"\n" + question;
  return MessageBox(text, caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool CMapEditor::ConfirmMapSize(int32_t w, int32_t h) {
  if (w == editedMap.MapW && h == editedMap.MapH) return true;
  const auto outside = document.OutsideOf(w, h);
  if (outside.empty()) return true;
  return ConfirmLoss(win32::FormatWide(L"地图尺寸由%d×%d改为%d×%d，超出新尺寸的内容将被删除：",
                                       editedMap.MapW, editedMap.MapH, w, h),
                     outside, L"可以撤销(Ctrl+Z)。是否继续？", L"缩小地图");
}

void CMapEditor::ResizeMap(int32_t w, int32_t h) {
  if (w == editedMap.MapW && h == editedMap.MapH) return;
  // The preview's instances stand on the entities as they were; the grids follow the new size.
  canvas.ResetPreview();
  document.Resize(w, h);
  if (!SelectedEntity()) EnableEntityFields(false);
}

void CMapEditor::AfterMapStep() {
  // The selection keeps its layer by name when the layer is still there.
  RefreshLayerList(L"");
  RebuildTileGrids();
  canvas.RefreshPreviewGrids();
  OnLayerSelChange();
  UpdateEditMenu();
  UpdateTitle();
  RedrawCanvasAndBrush();
}

// --- layout ---------------------------------------------------------------------------------------

namespace {

// A control of the band above the canvas: position and size in hundredths of d, x from the
// band's left edge.
struct BandPlace {
  int id;
  int x, y, w, h;
};
using E = CMapEditor;
constexpr BandPlace kBand[] = {
    {E::kListsGroup, 0, 55, 100, 115},     {E::kShowMapList, 10, 75, 85, 22},
    {E::kShowKindTree, 10, 100, 85, 22},   {E::kShowLayerList, 10, 125, 85, 22},
    {E::kGlobalGroup, 105, 55, 80, 55},    {E::kLighting, 115, 75, 65, 22},
    {E::kDisplayGroup, 190, 55, 330, 115}, {E::kMapMode, 200, 75, 85, 22},
    {E::kEntityMode, 200, 100, 85, 22},    {E::kFrontTiles, 290, 75, 55, 22},
    {E::kBackTiles, 345, 75, 55, 22},      {E::kBackground, 400, 75, 55, 22},
    {E::kTileTypes, 455, 75, 60, 22},      {E::kEntities, 290, 100, 55, 22},
    {E::kEntityLabels, 345, 100, 55, 22},  {E::kEntityShapes, 400, 100, 55, 22},
    {E::kGrid, 455, 100, 60, 22},          {E::kInfoGroup, 525, 55, 430, 115},
    {E::kPaintTool, 535, 75, 55, 22},      {E::kReplaceTool, 590, 75, 55, 22},
    {E::kFillTool, 645, 75, 55, 22},       {E::kRectTool, 700, 75, 55, 22},
    {E::kCopyTool, 755, 75, 55, 22},       {E::kPasteTool, 810, 75, 55, 22},
    {E::kBrushButton, 535, 105, 110, 26},  {E::kTypeLabel, 535, 77, 40, 20},
    {E::kTypeEdit, 575, 75, 110, 22},      {E::kIdLabel, 690, 77, 45, 20},
    {E::kIdEdit, 735, 75, 80, 22},         {E::kFlagsLabel, 820, 77, 35, 20},
    {E::kFlagsButton, 855, 75, 90, 24},    {E::kEventLabel, 535, 103, 50, 20},
    {E::kEventEdit, 585, 101, 100, 22},    {E::kArgLabel, 690, 103, 35, 20},
    {E::kArgEdit, 725, 101, 220, 22},      {E::kArg2Label, 535, 129, 35, 20},
    {E::kArg2Edit, 575, 127, 170, 22},     {E::kArg3Label, 750, 129, 35, 20},
    {E::kArg3Edit, 785, 127, 160, 22},
};

// The blocks of the band, by their x range in the table above; each keeps its inner layout.
struct BandBlock {
  int start, end;
};
constexpr BandBlock kBlocks[] = {{0, 100}, {105, 185}, {190, 520}, {525, 955}};
constexpr int kBlockRowPitch = 120, kBrushPreviewX = 865;

size_t BlockOf(int x) {
  size_t block = 0;
  for (size_t b = 0; b < std::size(kBlocks); ++b)
    if (x >= kBlocks[b].start) block = b;
  return block;
}

}  // namespace

double CMapEditor::BandScale() {
  const int d = int(win32::PrimaryDisplayDpi());
  double scale = 1.0;
  for (const BandPlace& p : kBand) {
    CWnd* control = GetDlgItem(p.id);
    const int room = d * p.w / 100;
    if (!control || room <= 0) continue;
    // What the caption needs in the font as drawn: a mark and its text, or the text with a
    // button's frame.
    int need = 0;
    CSize ideal;
    auto* button = dynamic_cast<CButton*>(control);
    const bool mark = p.id != kBrushButton && p.id != kFlagsButton;
    if (button && mark && button->GetIdealSize(&ideal))
      need = ideal.cx;
    else if (p.id != kListsGroup && p.id != kGlobalGroup && p.id != kDisplayGroup && p.id != kInfoGroup)
      need = control->GetTextExtent(control->GetWindowText()).cx + (button ? 12 : 2);
    scale = std::max(scale, double(need) / room);
  }
  return scale;
}

void CMapEditor::OnSize(UINT type, int cx, int cy) {
  CEditorWindow::OnSize(type, cx, cy);
  if (!bound_) return;
  const int d = int(win32::PrimaryDisplayDpi());
  auto at = [d](int hundredths) { return d * hundredths / 100; };
  // The band above the canvas widens with its captions' text, so none of them is cut.
  const double k = bandScale_;
  auto band = [d, k](int hundredths) { return int(d * hundredths * k / 100); };
  const int margin = at(10), caption = at(20), top = at(50), listW = at(200);
  const bool mapShown = Checked(kShowMapList), layerShown = Checked(kShowLayerList);
  const bool treeShown = Checked(kShowKindTree);
  const int height = cy - margin - top;
  auto place = [&](int group, int list, int x, int y, int h) {
    GetDlgItem(group)->MoveWindow(x, y, listW, h);
    GetDlgItem(list)->MoveWindow(x, y + caption, listW, std::max(h - caption, 0));
  };
  if (mapShown && layerShown) {
    place(kMapListGroup, kMapList, margin, top, height / 2);
    place(kLayerGroup, kLayerList, margin, top + height / 2, height - height / 2);
  } else if (mapShown) {
    place(kMapListGroup, kMapList, margin, top, height);
  } else if (layerShown) {
    place(kLayerGroup, kLayerList, margin, top, height);
  }
  if (treeShown) place(kKindGroup, kKindTree, cx - margin - listW, top, height);

  const bool leftShown = mapShown || layerShown;
  const int bandX = margin + (leftShown ? at(210) : 0);
  const int canvasX = bandX;
  const int canvasRight = treeShown ? cx - at(220) : cx - margin;

  // The band's four blocks (lists, global, display, info with the brush preview) stand in one
  // row above the canvas; when the room between the side lists is too narrow, the blocks that
  // do not fit wrap to further rows and the canvas starts below them, so no control is covered
  // or out of reach.
  const int room = std::max(canvasRight - bandX, 0);
  int rowStart = 0, rowY = 0;
  int blockLeft[std::size(kBlocks)] = {}, blockTop[std::size(kBlocks)] = {};
  for (size_t b = 0; b < std::size(kBlocks); ++b) {
    if (b > 0 && band(kBlocks[b].end) - band(rowStart) > room) {
      rowStart = kBlocks[b].start;
      rowY += at(kBlockRowPitch);
    }
    blockLeft[b] = -band(rowStart);
    blockTop[b] = rowY;
  }
  const int canvasY = at(180) + rowY;
  canvas.MoveWindow(canvasX, canvasY, std::max(canvasRight - canvasX, 0),
                    std::max(cy - margin - canvasY, 0));

  const int buttonW = at(64), buttonH = at(36), buttonY = at(14);
  playButton.MoveWindow(at(350), buttonY, buttonW, buttonH);
  pauseButton.MoveWindow(at(350), buttonY, buttonW, buttonH);
  stopButton.MoveWindow(at(414), buttonY, buttonW, buttonH);
  restartButton.MoveWindow(at(478), buttonY, buttonW, buttonH);

  for (const BandPlace& p : kBand) {
    const size_t b = BlockOf(p.x);
    GetDlgItem(p.id)->MoveWindow(bandX + blockLeft[b] + band(p.x), at(p.y) + blockTop[b], band(p.w),
                                 at(p.h));
  }
  const size_t info = BlockOf(kBrushPreviewX);
  brushPreview.MoveWindow(bandX + blockLeft[info] + band(kBrushPreviewX), at(72) + blockTop[info],
                          band(85), at(95));
  DockBrushWindow();
  Invalidate(TRUE);
}

void CMapEditor::OnMoving(UINT side, CRect* rect) {
  CEditorWindow::OnMoving(side, rect);
  if (bound_) DockBrushWindow();
}

// --- resources ------------------------------------------------------------------------------------

void RegisterMapEditorResources() {
  RegisterMapCanvasTemplates();
  RegisterNewMapTemplate();
  RegisterNewLayerTemplate();
  RegisterEntityFlagTemplate();
  RegisterLanguageTemplate();
  RegisterMapToolTemplates();

  DialogTemplate window;
  window.caption = L"地图编辑器";
  window.cx = 700;
  window.cy = 450;
  window.resizable = true;
  const DWORD tab = WS_TABSTOP;
  auto add = [&](int id, ControlKind kind, DWORD style, const wchar_t* caption) {
    window.controls.push_back({id, kind, style, caption, 0, 0, 40, 12});
  };
  add(E::kMapListGroup, ControlKind::GroupBox, 0, L"地图列表");
  add(E::kMapList, ControlKind::ListBox, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | tab, L"");
  add(E::kLayerGroup, ControlKind::GroupBox, 0, L"图层列表");
  add(E::kLayerList, ControlKind::ListBox, LBS_NOTIFY | WS_VSCROLL | tab, L"");
  add(E::kListsGroup, ControlKind::GroupBox, 0, L"列表");
  add(E::kShowMapList, ControlKind::CheckBox, tab, L"地图列表");
  add(E::kShowKindTree, ControlKind::CheckBox, tab, L"实体列表");
  add(E::kShowLayerList, ControlKind::CheckBox, tab, L"图层列表");
  add(E::kGlobalGroup, ControlKind::GroupBox, 0, L"全局");
  add(E::kLighting, ControlKind::CheckBox, tab, L"光照");
  add(E::kDisplayGroup, ControlKind::GroupBox, 0, L"显示");
  add(E::kMapMode, ControlKind::RadioButton, tab, L"编辑地图");
  add(E::kEntityMode, ControlKind::RadioButton, tab, L"编辑实体");
  add(E::kFrontTiles, ControlKind::CheckBox, tab, L"表层地形");
  add(E::kBackTiles, ControlKind::CheckBox, tab, L"里层地形");
  add(E::kBackground, ControlKind::CheckBox, tab, L"背景");
  add(E::kTileTypes, ControlKind::CheckBox, tab, L"地形类型");
  add(E::kEntities, ControlKind::CheckBox, tab, L"实体");
  add(E::kEntityLabels, ControlKind::CheckBox, tab, L"实体标签");
  add(E::kEntityShapes, ControlKind::CheckBox, tab, L"实体形态");
  add(E::kGrid, ControlKind::CheckBox, tab, L"网格");
  add(E::kInfoGroup, ControlKind::GroupBox, 0, L"信息");
  add(E::kPaintTool, ControlKind::RadioButton, tab, L"涂画");
  add(E::kReplaceTool, ControlKind::RadioButton, tab, L"替换");
  add(E::kFillTool, ControlKind::RadioButton, tab, L"填充");
  add(E::kRectTool, ControlKind::RadioButton, tab, L"矩形");
  add(E::kCopyTool, ControlKind::RadioButton, tab, L"复制");
  add(E::kPasteTool, ControlKind::RadioButton, tab, L"粘贴");
  add(E::kBrushButton, ControlKind::PushButton, tab, L"显示地形组");
  add(E::kTypeLabel, ControlKind::Static, 0, L"类型");
  add(E::kTypeEdit, ControlKind::Edit, tab, L"");
  add(E::kIdLabel, ControlKind::Static, 0, L"实体ID");
  add(E::kIdEdit, ControlKind::Edit, tab, L"");
  add(E::kFlagsLabel, ControlKind::Static, 0, L"选项");
  add(E::kFlagsButton, ControlKind::PushButton, tab, L"选项设置");
  add(E::kEventLabel, ControlKind::Static, 0, L"事件函数");
  add(E::kEventEdit, ControlKind::Edit, tab, L"");
  add(E::kArgLabel, ControlKind::Static, 0, L"参数");
  add(E::kArgEdit, ControlKind::Edit, tab, L"");
  add(E::kArg2Label, ControlKind::Static, 0, L"参2");
  add(E::kArg2Edit, ControlKind::Edit, tab, L"");
  add(E::kArg3Label, ControlKind::Static, 0, L"参3");
  add(E::kArg3Edit, ControlKind::Edit, tab, L"");
  add(E::kKindGroup, ControlKind::GroupBox, 0, L"实体列表");
  add(E::kKindTree, ControlKind::Tree, tab, L"");
  mfc::RegisterDialogTemplate(kMapEditorDialogId, window);

  auto item = [](UINT id, const wchar_t* caption) { return MenuItemTemplate{id, caption, 0, false, {}}; };
  const MenuItemTemplate separator{0, L"", 0, true, {}};
  MenuTemplate main;
  main.items = {
      {0, L"文件(&F)", 0, false,
       {item(kCmdMapOpen, L"打开(Ctrl+O)"), item(kCmdMapSave, L"保存(Ctrl+S)"),
        item(kCmdMapClose, L"关闭(Ctrl+W)"), separator, item(kCmdGlobalScript, L"全局脚本(&G)")}},
      {0, L"编辑(&E)", 0, false,
       {item(kCmdMapUndo, L"撤销(Ctrl+Z)"), item(kCmdMapRedo, L"重做(Ctrl+Y)"), separator,
        item(kCmdEntityCopy, L"复制(Ctrl+C)"), item(kCmdEntityPaste, L"粘贴(Ctrl+V)"),
        item(kCmdEntityCut, L"剪切(Ctrl+X)"), separator, item(kCmdShiftMap, L"平移地图(&M)"),
        item(kCmdWallCorrection, L"墙壁纹理矫正(&W)")}},
      {0, L"选项(&O)", 0, false,
       {item(kCmdCheckerboard, L"透明棋盘背景(&T)"), item(kCmdGridMenu, L"网格(&G)"),
        item(kCmdLanguage, L"切换语言(&L)"), item(kCmdReloadImages, L"刷新图像(&R)")}},
      {0, L"工具(&T)", 0, false,
       {item(kCmdImportOldMap, L"导入Brackenfellpxm地图数据"),
        item(kCmdSnapshot, L"生成Aseprite地图快照到桌面"),
        item(kCmdRoomNameTable, L"生成地图名称翻译表"), item(kCmdFontSubset, L"更新字体子集")}},
  };
  mfc::RegisterMenuTemplate(kMapEditorMenuId, main);
  MenuTemplate mapItem;
  mapItem.items = {{0, L"地图列表右键菜单", 0, false,
                    {item(kCmdEditMap, L"编辑地图(&E)"), item(kCmdMapProperties, L"编辑地图属性(&P)"),
                     item(kCmdEditSelectedScript, L"编辑地图脚本(&S)"), separator,
                     item(kCmdCopyMap, L"复制地图(&C)"), item(kCmdAddMap, L"添加地图(&A)"),
                     item(kCmdDeleteMap, L"删除地图(&D)"), separator,
                     item(kCmdOpenMapFolder, L"打开所在文件夹(&X)"), item(kCmdRefreshMapList, L"刷新列表(&R)")}}};
  mfc::RegisterMenuTemplate(kMapItemMenuId, mapItem);
  MenuTemplate mapEmpty;
  mapEmpty.items = {{0, L"地图列表右键菜单", 0, false,
                     {item(kCmdAddMap, L"添加地图(&A)"), item(kCmdOpenMapFolder, L"打开所在文件夹(&X)"),
                      item(kCmdRefreshMapList, L"刷新列表(&R)")}}};
  mfc::RegisterMenuTemplate(kMapEmptyMenuId, mapEmpty);
  MenuTemplate layerItem;
  layerItem.items = {{0, L"图层列表右键菜单", 0, false,
                      {item(kCmdToggleLayerVisible, L"切换图层可见(&S)"),
                       item(kCmdHideOtherLayers, L"隐藏其他图层(&O)"),
                       item(kCmdShowAllLayers, L"所有图层设为可见(&V)"), separator,
                       item(kCmdAddLayer, L"添加图层(&A)"), item(kCmdEditLayer, L"编辑图层属性(&P)"),
                       item(kCmdCopyLayer, L"复制图层(&C)"), item(kCmdPasteLayer, L"粘贴图层(&P)"),
                       separator, item(kCmdDeleteLayer, L"删除图层(&D)")}}};
  mfc::RegisterMenuTemplate(kLayerItemMenuId, layerItem);
  MenuTemplate layerEmpty;
  layerEmpty.items = {{0, L"图层列表右键菜单", 0, false,
                       {item(kCmdAddLayer, L"添加图层(&A)"), item(kCmdPasteLayer, L"粘贴图层(&P)")}}};
  mfc::RegisterMenuTemplate(kLayerEmptyMenuId, layerEmpty);

  auto keys = [](std::initializer_list<std::pair<char, UINT>> entries) {
    std::vector<ACCEL> table;
    for (const auto& [key, command] : entries) {
      ACCEL accel;
      accel.fVirt = FVIRTKEY | FCONTROL;
      accel.key = WORD(key);
      accel.cmd = WORD(command);
      table.push_back(accel);
    }
    return table;
  };
  mfc::RegisterAcceleratorTable(kMapCanvasAcceleratorId,
                                keys({{'W', kCmdMapClose}, {'O', kCmdMapOpen}, {'S', kCmdMapSave},
                                      {'C', kCmdEntityCopy}, {'X', kCmdEntityCut}, {'V', kCmdEntityPaste},
                                      {'Z', kCmdMapUndo}, {'Y', kCmdMapRedo}}));
  mfc::RegisterAcceleratorTable(kMapEditorAcceleratorId,
                                keys({{'W', kCmdMapClose}, {'O', kCmdMapOpen}, {'S', kCmdMapSave}}));
}

void InstallMapEditor() {
  // The resources are registered when the window is made: the shell registers its plain
  // stand-in templates when the application starts, after this call.
  SetEditorWindowFactory(kCmdMapEditor, [] {
    RegisterMapEditorResources();
    return std::unique_ptr<CEditorWindow>(std::make_unique<CMapEditor>());
  });
}
