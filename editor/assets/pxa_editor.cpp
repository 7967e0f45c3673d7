/*
 * Runs the terrain editor window, where tiles of a picture carry attribute values kept in a map
 * keyed by tile position. The constructor maps commands to handlers; those that open a file ask
 * about unsaved changes first and then go through OpenFile. The tile size exists in both the view
 * and the terrain document: the view's value is copied in before a load or save, and the
 * document's value is copied back after a load. Copy, cut and paste work on the hovered tile, not
 * the selected one. Layout, menu and title updates wait until OnInitDialog sets bound_.
 */
#include "editor/assets/pxa_editor.h"

#include <cmath>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editor_window.h"
#include "editor/assets/grid_dialogs.h"
#include "editor/shell/main_editor.h"
#include "platform/win32/files.h"

using namespace asset_ids;

namespace {
// Relative to the working directory and used for listing and opening from the list; the file
// dialog and the picture commands use the same subfolder under the program's folder.
constexpr wchar_t kListFolder[] = L"./data/pxa/";
}  // namespace

CPxaEditor::CPxaEditor() : CEditorWindow(kPxaEditorDialog, kCmdTerrainEditor), drawView(this), brushWindow(this) {
  // Swallows the IDOK that Enter sends in a dialog, so that it does not end the window.
  MapCommand(IDOK, [] {});
  MapCommand(kCmdEditTerrain, [this] { OpenSelected(); });
  MapControlNotify(kPictureList, LBN_DBLCLK, [this] {
    if (list.GetCurSel() >= 0) OpenSelected();
  });
  MapCommand(kCmdEditPicture, [this] { OnEditPicture(); });
  MapCommand(kCmdOpenFolder, [this] { OnOpenFolder(); });
  MapCommand(kCmdRefreshList, [this] { RefreshList(); });
  MapCommand(kCmdOpen, [this] { OnOpenByDialog(); });
  MapCommand(kCmdSave, [this] {
    if (Loaded()) SaveFile();
  });
  MapCommand(kCmdClose, [this] { AskSaveAndClose(); });
  MapCommand(kCmdUndo, [this] { OnUndoRedo(false); });
  MapCommand(kCmdRedo, [this] { OnUndoRedo(true); });
  MapCommand(kCmdCopy, [this] { OnCopy(); });
  MapCommand(kCmdPaste, [this] { OnPaste(); });
  MapCommand(kCmdCut, [this] { OnCut(); });
  MapCommand(kCmdCheckerboard, [this] { OnToggle(kCmdCheckerboard, showCheckerboard); });
  MapCommand(kCmdGrid, [this] { OnToggle(kCmdGrid, showGrid); });
  MapCommand(kCmdGridSettings, [this] { OnTileSettings(); });
  MapCommand(kCmdBrushWindow, [this] {
    brushWindow.ShowWindow(brushWindow.IsWindowVisible() ? SW_HIDE : SW_SHOW);
  });
  MapCommand(kCmdResetLayout, [this] { ResetLayout(); });
}

CPxaEditor::~CPxaEditor() = default;

BOOL CPxaEditor::OnInitDialog() {
  CEditorWindow::OnInitDialog();
  accelerators = LoadAccelerators(kAcceleratorTable);
  SetIcon(kPxaEditorIcon);
  if (menu.LoadMenu(kPxaEditorMenu)) SetMenu(&menu);
  listGroup.SubclassDlgItem(kPxaListGroup, this);
  list.SubclassDlgItem(kPictureList, this);
  editGroup.SubclassDlgItem(kPxaEditGroup, this);
  list.itemMenuId = int32_t(kPxaItemMenu);
  list.emptyMenuId = int32_t(kPxaEmptyMenu);
  drawView.Create(kPxaDrawDialog, this);
  drawView.ShowWindow(SW_SHOW);
  brushWindow.Create(kPxaBrushDialog, this);
  // From here on the child controls and windows exist, so size, menu and title updates may touch
  // them.
  bound_ = true;
  showGrid = true;
  // Gives the view the document's initial tile size, so that the two agree before any file is
  // opened.
  drawView.view.tileW = terrain.tileW;
  drawView.view.tileH = terrain.tileH;
  menu.CheckMenuItem(kCmdGrid, MF_BYCOMMAND | MF_CHECKED);
  showCheckerboard = true;
  menu.CheckMenuItem(kCmdCheckerboard, MF_BYCOMMAND | MF_CHECKED);
  CRect client;
  GetClientRect(&client);
  // Lays the window out once by hand, since sizes received before bound_ was set were ignored.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  drawView.Render();
  RefreshList();
  ResetLayout();
  UpdateMenus();
  UpdateTitle();
  return TRUE;
}

BOOL CPxaEditor::PreTranslateMessage(MSG* msg) {
  if (accelerators && TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
  return CEditorWindow::PreTranslateMessage(msg);
}

// Hides the window instead of destroying it, unless the user cancels the save question.
void CPxaEditor::OnCancel() {
  if (!AskSaveAndClose()) ShowWindow(SW_HIDE);
}

bool CPxaEditor::OfferSaveBeforeEnd() {
  return Loaded() &&
         AskBeforeLeaving(*this, terrain.terrainPath, IsSaved(), [this] { return SaveFile(); });
}

// True means the user stopped the command and the file is still open; false means no file is open
// any more and the caller may go on.
bool CPxaEditor::AskSaveAndClose() {
  if (OfferSaveBeforeEnd()) return true;
  if (!Loaded()) return false;
  terrain.Close();
  drawView.view.ResetDefaults();
  drawView.ReleasePicture();
  drawView.Render();
  drawView.view.ResetDefaults();
  // The view is back at its default tile size, so the document takes it over; otherwise the two
  // would disagree until the next load.
  terrain.tileW = drawView.view.tileW;
  terrain.tileH = drawView.view.tileH;
  UpdateMenus();
  UpdateTitle();
  return false;
}

void CPxaEditor::UpdateMenus() {
  if (!bound_) return;
  EnableEditCommands(menu, !terrain.document.undoOrder.empty(), !terrain.document.redoOrder.empty(),
                     Loaded());
}

void CPxaEditor::UpdateTitle() {
  if (!bound_) return;
  std::wstring title = L"地形编辑窗口 - ";
  const CanvasView& view = drawView.view;
  // Tile (0, 0) doubles as no selection, so the title names a tile only when at least one
  // coordinate is not zero.
  if (view.selX != 0 || view.selY != 0)
    title += L"当前选中的地形：(" + std::to_wstring(view.selX) + L"," + std::to_wstring(view.selY) + L") - ";
  else
    title += L"未选中任何地形 - ";
  title += LoadedFileCaption(Loaded(), terrain.terrainPath, IsSaved(), terrain.unreadable.Any());
  SetWindowText(title);
}

void CPxaEditor::RefreshList() {
  list.ResetContent();
  for (const std::wstring& name : win32::ListDirectory(kListFolder, L"*.webp", false)) list.AddString(name);
}

void CPxaEditor::ResetLayout() { DockBrushWindow(*this, brushWindow); }

void CPxaEditor::OpenSelected() {
  const int item = list.GetCurSel();
  // Checked before the save question, so that the command without a selected item leaves the open
  // file alone.
  if (item < 0) return;
  if (AskSaveAndClose()) return;
  OpenFile(kListFolder + list.GetTextAt(item));
}

// Does not ask about unsaved changes; callers run AskSaveAndClose first. The reader starts from
// the view's present tile size.
void CPxaEditor::OpenFile(const std::wstring& picturePath) {
  terrain.tileW = drawView.view.tileW;
  terrain.tileH = drawView.view.tileH;
  terrain.OpenFile(picturePath);
  // The tile size goes back to the view before the picture is loaded, so that the view already has
  // the file's size by then.
  drawView.view.tileW = terrain.tileW;
  drawView.view.tileH = terrain.tileH;
  drawView.LoadPicture(picturePath);
  UpdateMenus();
  UpdateTitle();
  drawView.Render();
}

// The tile size is fetched from the view first, so that the file gets the size in use. The result
// tells the save question whether the write succeeded.
bool CPxaEditor::SaveFile() {
  terrain.tileW = drawView.view.tileW;
  terrain.tileH = drawView.view.tileH;
  const bool written = terrain.SaveFile();
  UpdateTitle();
  return written;
}

void CPxaEditor::OnSize(UINT type, int cx, int cy) {
  CEditorWindow::OnSize(type, cx, cy);
  if (!bound_) return;
  LayOutListAndView(*this, cx, cy, listGroup, list, editGroup, drawView);
}

// Docks the brush window again at each step of a move, so that it follows the editor.
void CPxaEditor::OnMoving(UINT side, CRect* rect) {
  CEditorWindow::OnMoving(side, rect);
  ResetLayout();
}

// The brush window appears and disappears with the editor, even if it was toggled off before.
// Docking comes before showing, so that it does not first appear in an old place. The handle test
// covers messages that come before it is created.
void CPxaEditor::OnShowWindow(BOOL show, UINT status) {
  CEditorWindow::OnShowWindow(show, status);
  if (show && bound_) ResetLayout();  // docked where the window opens
  if (brushWindow.GetSafeHwnd()) brushWindow.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CPxaEditor::OnOpenByDialog() {
  // The open file is closed before the file dialog appears, so cancelling that dialog leaves the
  // editor with none.
  if (AskSaveAndClose()) return;
  std::wstring path;
  if (!AskPicturePath(this, GetExeFolder() + L"data/pxa/", path)) return;
  OpenFile(path);
  UpdateMenus();
  UpdateTitle();
}

void CPxaEditor::OnUndoRedo(bool redo) {
  if (redo)
    terrain.document.Redo();
  else
    terrain.document.Undo();
  UpdateMenus();
  UpdateTitle();
  drawView.Render();
}

void CPxaEditor::OnCopy() {
  if (!Loaded()) return;
  const TileMap& attributes = GetAttributes();
  // Looks the tile up with find, because indexing the map would add an entry just by copying. A
  // tile without an entry is copied as 0.
  const auto it = attributes.find(Key(drawView.view.hoverX, drawView.view.hoverY));
  clipboardValue = it == attributes.end() ? 0 : it->second;
}

void CPxaEditor::OnPaste() {
  if (!Loaded()) return;
  // Indexing adds the entry when the hovered tile has none yet, so pasting works on untouched
  // tiles too.
  GetAttributes()[Key(drawView.view.hoverX, drawView.view.hoverY)] = clipboardValue;
  UpdateMenus();
  UpdateTitle();
  drawView.Render();
}

void CPxaEditor::OnCut() {
  if (!Loaded()) return;
  OnCopy();
  // Stores 0 instead of erasing the entry; OnCopy reads both cases as 0. The copy must come first,
  // or the clipboard would receive the 0.
  GetAttributes()[Key(drawView.view.hoverX, drawView.view.hoverY)] = 0;
  UpdateMenus();
  UpdateTitle();
  drawView.Render();
}

void CPxaEditor::OnToggle(UINT command, bool& value) {
  // The flag is passed by reference, so one handler serves both switches and keeps the flag and
  // its menu check mark together.
  ToggleChecked(menu, command, value);
  drawView.Render();
}

void CPxaEditor::OnTileSettings() {
  CPxaEditorGrid dialog(this);
  // The dialog works in whole pixels: a tile width of 16.5 is offered as 16, and OK then stores
  // 16.
  dialog.TileW = int32_t(std::trunc(drawView.view.tileW));
  dialog.TileH = int32_t(std::trunc(drawView.view.tileH));
  dialog.InterArea = terrain.InterArea;
  if (dialog.DoModal() != IDOK) return;
  // View and document are set together, so that they agree without waiting for the next save.
  // Cancelling returns earlier and changes neither.
  drawView.view.tileW = terrain.tileW = float(dialog.TileW);
  drawView.view.tileH = terrain.tileH = float(dialog.TileH);
  terrain.InterArea = dialog.InterArea;
  drawView.UpdateGrid();
  UpdateTitle();
}

void CPxaEditor::OnEditPicture() { EditSelectedPicture(list, GetExeFolder() + L"data/pxa/"); }

void CPxaEditor::OnOpenFolder() { OpenPictureFolder(list, GetExeFolder() + L"data/pxa/"); }
