/*
 * Runs the texture-id editor window: the constructor maps each command to a handler, and the
 * handlers move state between the sheet document, the id grid, the brush window and the animation
 * editor. Brush size, scale and the id grid live in the views while editing; OpenFile copies them
 * into the sheet before reading and back out afterwards. Commands that open a sheet go through
 * AskSaveAndClose first, and a true result stops them. After a change of rectangles or settings,
 * the menus, the title and the views are refreshed together. Layout, menu and title updates do
 * nothing until OnInitDialog sets bound_.
 */
#include "editor/assets/pid_editor.h"

#include <algorithm>
#include <cmath>

#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editor_window.h"
#include "editor/assets/grid_dialogs.h"
#include "editor/assets/language_dialog.h"
#include "platform/win32/files.h"

using namespace asset_ids;

namespace {

constexpr wchar_t kDefaultLanguage[] = L"默认";

// An empty name counts as the default, so leaving the language dialog with no item selected leads
// to the same folder as picking the default item.
bool IsDefaultLanguage(const std::wstring& language) {
  return language.empty() || language == kDefaultLanguage;
}

}  // namespace

// --- animations using an id ---------------------------------------------------------------------

CPidEditorAniUsing::CPidEditorAniUsing(CWnd* parent) : CDialog(kAniUsingDialog, parent) {}

BOOL CPidEditorAniUsing::OnInitDialog() {
  CDialog::OnInitDialog();
  // The list has no window until it is subclassed, so this must come before the names are added.
  list.SubclassDlgItem(kAniUsingList, this);
  for (const std::wstring& name : names) list.AddString(name);
  SetWindowText(L"正在使用" + std::to_wstring(id) + L"号id的所有动画");
  return TRUE;
}

// --- the window ---------------------------------------------------------------------------------

CPidEditor::CPidEditor() : drawView(this), brushWindow(this) {
  // Enter in a dialog arrives as IDOK; the empty handler swallows it so that it does not end the
  // window.
  MapCommand(IDOK, [] {});
  MapCommand(kCmdEditIds, [this] { OpenSelected(); });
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
  MapCommand(kCmdShowIds, [this] { OnToggle(kCmdShowIds, showIds); });
  MapCommand(kCmdGridSettings, [this] { OnGridSettings(); });
  MapCommand(kCmdBrushWindow, [this] { OnToggleWindow(brushWindow); });
  MapCommand(kCmdAniEditor, [this] { OnToggleWindow(aniEditor); });
  MapCommand(kCmdResetLayout, [this] { ResetLayout(); });
  MapCommand(kCmdLanguage, [this] { OnLanguage(); });
  MapCommand(kCmdAnimationsUsingId, [this] { OnAnimationsUsingId(); });
  MapCommand(kCmdNextFrame, [this] { aniEditor.OnNextFrame(); });
  MapCommand(kCmdPrevFrame, [this] { aniEditor.OnPrevFrame(); });
}

CPidEditor::~CPidEditor() = default;

BOOL CPidEditor::OnInitDialog() {
  CEditorWindow::OnInitDialog();
  accelerators = LoadAccelerators(kAcceleratorTable);
  SetIcon(kPidEditorIcon);
  if (menu.LoadMenu(kPidEditorMenu)) SetMenu(&menu);
  listGroup.SubclassDlgItem(kPidListGroup, this);
  list.SubclassDlgItem(kPictureList, this);
  gridGroup.SubclassDlgItem(kPidGridGroup, this);
  list.itemMenuId = int32_t(kPidItemMenu);
  list.emptyMenuId = int32_t(kPidEmptyMenu);
  drawView.Create(kPidDrawDialog, this);
  drawView.ShowWindow(SW_SHOW);
  brushWindow.Create(kPidBrushDialog, this);
  // The animation editor gets pointers into the sheet instead of copies. The sheet is declared
  // before aniEditor and is therefore destroyed after it, which keeps the pointers valid; keep
  // that member order.
  aniEditor.Attach(this, &sheet.animations, &sheet.TileW, &sheet.TileH);
  aniEditor.CreateOwned();
  // Set only once the child controls and windows exist. Size messages that arrive earlier find it
  // false and skip the layout, as do UpdateMenus and UpdateTitle.
  bound_ = true;
  showGrid = true;
  menu.CheckMenuItem(kCmdGrid, MF_BYCOMMAND | MF_CHECKED);
  showCheckerboard = true;
  menu.CheckMenuItem(kCmdCheckerboard, MF_BYCOMMAND | MF_CHECKED);
  showIds = false;
  language = kDefaultLanguage;
  // Sizes received before bound_ was set were not laid out, so the layout is run once by hand with
  // the present client size.
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  RedrawAll();
  RefreshList();
  ResetLayout();
  UpdateMenus();
  UpdateTitle();
  return TRUE;
}

// Accelerators are tried before the normal dialog handling, and a translated message goes no
// further. The table is null until OnInitDialog loads it.
BOOL CPidEditor::PreTranslateMessage(MSG* msg) {
  if (accelerators && TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
  return CEditorWindow::PreTranslateMessage(msg);
}

// Closing only hides the window, so it can be shown again with its children intact. It stays
// visible when the user cancels the save question.
void CPidEditor::OnCancel() {
  if (!AskSaveAndClose()) ShowWindow(SW_HIDE);
}

// True means that leaving must stop. With no sheet loaded the question is skipped and the result
// is false.
bool CPidEditor::OfferSaveBeforeEnd() {
  return Loaded() &&
         AskBeforeLeaving(*this, sheet.sheetPath, IsSaved(), [this] { return SaveFile(); });
}

// True means the user stopped the command and the sheet is still open. False means no sheet is
// open any more, whether one was closed here or none was loaded, so callers may go on.
bool CPidEditor::AskSaveAndClose() {
  if (OfferSaveBeforeEnd()) return true;
  if (!Loaded()) return false;
  CloseFile();
  aniEditor.Reset();
  return false;
}

// The sheet is closed and each picture released before the matching Render, so the redraw shows an
// empty canvas and not the old sheet.
void CPidEditor::CloseFile() {
  sheet.Close();
  for (CanvasView* view : {&drawView.view, &brushWindow.view}) view->ResetDefaults();
  drawView.ReleasePicture();
  drawView.Render();
  drawView.view.ResetDefaults();
  brushWindow.ReleasePicture();
  // The brush window shows no selection until a left press there sets this flag, so it is cleared
  // after each ResetDefaults, both for the render and for the state left behind.
  brushWindow.view.selectionShown = false;
  brushWindow.Render();
  brushWindow.view.ResetDefaults();
  brushWindow.view.selectionShown = false;
  aniEditor.Reset();
  UpdateMenus();
  UpdateTitle();
}

void CPidEditor::UpdateMenus() {
  if (!bound_) return;
  EnableEditCommands(menu, !sheet.document.undoOrder.empty(), !sheet.document.redoOrder.empty(),
                     Loaded());
}

// Cell (0, 0) is id 0, which cannot be given a rectangle, so the title reports it as nothing
// selected. With 10 columns, selX 3 and selY 2 are shown as id 23.
void CPidEditor::UpdateTitle() {
  if (!bound_) return;
  std::wstring title = L"ID编辑窗口 - ";
  if (drawView.view.selX != 0 || drawView.view.selY != 0)
    title += L"当前选中的ID：" + std::to_wstring(drawView.SelectedId()) + L" - ";
  else
    title += L"未选中任何ID - ";
  title += LoadedFileCaption(Loaded(), sheet.sheetPath, IsSaved(), sheet.unreadable.Any());
  SetWindowText(title);
}

std::wstring CPidEditor::ListFolder() const {
  if (IsDefaultLanguage(language)) return L"./data/pid/";
  return L"./data/language/" + language + L"/pid/";
}

// Must choose the same language subfolder as ListFolder, or the picture commands would act on
// another file than the one listed.
std::wstring CPidEditor::ProgramListFolder() const {
  if (IsDefaultLanguage(language)) return GetExeFolder() + L"data/pid/";
  return GetExeFolder() + L"data/language/" + language + L"/pid/";
}

void CPidEditor::RefreshList() {
  list.ResetContent();
  for (const std::wstring& name : win32::ListDirectory(ListFolder(), L"*.webp", false))
    list.AddString(name);
}

void CPidEditor::ResetLayout() { DockBrushWindow(*this, brushWindow); }

void CPidEditor::OpenSelected() {
  const int item = list.GetCurSel();
  // Checked before the save question, so that the command without a selected item does not close
  // the open sheet.
  if (item < 0) return;
  if (AskSaveAndClose()) return;
  OpenFile(ListFolder() + list.GetTextAt(item));
}

// Does not ask about unsaved changes; callers run AskSaveAndClose first.
void CPidEditor::OpenFile(const std::wstring& picturePath) {
  // The brush settings and the id grid live in the views; the reader changes them only where
  // the file names them.
  sheet.BrushW = brushWindow.view.tileW;
  sheet.BrushH = brushWindow.view.tileH;
  sheet.Scale = brushWindow.view.scale;
  sheet.columns = drawView.view.columns;
  sheet.tileCount = drawView.view.tileCount;
  sheet.OpenFile(picturePath);
  // The settings go back to the views before the pictures load, because the brush window's
  // LoadPicture computes its columns and cells from tileW and tileH.
  brushWindow.view.tileW = sheet.BrushW;
  brushWindow.view.tileH = sheet.BrushH;
  brushWindow.view.scale = sheet.Scale;
  drawView.view.columns = sheet.columns;
  drawView.view.tileCount = sheet.tileCount;
  drawView.LoadPicture(picturePath);
  brushWindow.LoadPicture(picturePath);
  aniEditor.SetSheetImage(picturePath);
  aniEditor.UpdateEditMenu();
  aniEditor.UpdateCaption();
  UpdateMenus();
  UpdateTitle();
  RedrawAll();
}

// Only the brush settings are fetched from the views here; the id grid is already kept equal in
// sheet and view by OpenFile, OnGridSettings and OnUndoRedo. The result tells the save question
// whether the write succeeded.
bool CPidEditor::SaveFile() {
  sheet.BrushW = brushWindow.view.tileW;
  sheet.BrushH = brushWindow.view.tileH;
  sheet.Scale = brushWindow.view.scale;
  const bool written = sheet.SaveFile();
  aniEditor.UpdateEditMenu();
  aniEditor.UpdateCaption();
  UpdateTitle();
  return written;
}

void CPidEditor::RedrawAll() {
  drawView.Render();
  brushWindow.Render();
  aniEditor.RedrawViews();
}

// A name is added once, however many frames of the animation use the id.
std::vector<std::wstring> CPidEditor::AnimationsUsing(int32_t id) const {
  std::vector<std::wstring> names;
  for (const auto& [name, animation] : sheet.animations.table) {
    bool uses = false;
    for (const MyAniLayer& layer : animation.Layers())
      for (const MyAniFrame& frame : layer) uses = uses || frame.id == id;
    if (uses) names.push_back(name);
  }
  return names;
}

void CPidEditor::OnSize(UINT type, int cx, int cy) {
  CEditorWindow::OnSize(type, cx, cy);
  if (!bound_) return;
  LayOutListAndView(*this, cx, cy, listGroup, list, gridGroup, drawView);
}

// Docks the brush window again at each step of a move, so that it follows the editor.
void CPidEditor::OnMoving(UINT side, CRect* rect) {
  CEditorWindow::OnMoving(side, rect);
  ResetLayout();
}

// Hides the brush window along with the editor but does not show it again. The handle is tested
// because this message can come before the window is created.
void CPidEditor::OnShowWindow(BOOL show, UINT status) {
  CEditorWindow::OnShowWindow(show, status);
  if (!show && brushWindow.GetSafeHwnd()) brushWindow.ShowWindow(SW_HIDE);
}

void CPidEditor::OnOpenByDialog() {
  // The open sheet is closed before the file dialog appears, so cancelling that dialog leaves the
  // editor with no sheet.
  if (AskSaveAndClose()) return;
  std::wstring path;
  // The dialog starts in the default folder whatever the language.
  if (!AskPicturePath(this, GetExeFolder() + L"data/pid/", path)) return;
  OpenFile(path);
  UpdateMenus();
  UpdateTitle();
}

void CPidEditor::OnUndoRedo(bool redo) {
  sheet.UndoRedo(redo);
  // A settings step brings back the id grid the settings gave.
  drawView.view.columns = sheet.columns;
  drawView.view.tileCount = sheet.tileCount;
  // The title shows SelectedId(), which depends on the column count, so it follows the copy above:
  // selX 2, selY 3 is id 32 with 10 columns but 26 with 8.
  UpdateMenus();
  UpdateTitle();
  RedrawAll();
}

void CPidEditor::OnCopy() {
  if (!Loaded()) return;
  int32_t id = drawView.HoveredId();
  // The last row may be partly filled, and hovering past its end gives an id that does not exist.
  // With tileCount 100, hovering at 104 copies id 0's rectangle.
  if (id >= drawView.view.tileCount) id = 0;
  clipboardRect = RectOf(id);
}

// Writes to the selected id, whereas OnCopy reads the hovered one. SetSelectedRect records the
// undo step and leaves id 0 alone.
void CPidEditor::OnPaste() {
  if (!Loaded()) return;
  drawView.SetSelectedRect(clipboardRect);
  UpdateMenus();
  UpdateTitle();
  RedrawAll();
}

void CPidEditor::OnCut() {
  if (!Loaded()) return;
  OnCopy();
  // A default rectangle has no area, the same as RectOf makes for a missing id, so the grid marks
  // the cell as having none.
  drawView.SetSelectedRect(MyRect{});
  UpdateMenus();
  UpdateTitle();
  RedrawAll();
}

void CPidEditor::OnToggle(UINT command, bool& value) {
  ToggleChecked(menu, command, value);
  RedrawAll();
}

void CPidEditor::OnGridSettings() {
  CPidEditorGrid dialog(this);
  CanvasView& view = drawView.view;
  dialog.cellW = int32_t(std::trunc(view.tileW));
  dialog.cellH = int32_t(std::trunc(view.tileH));
  dialog.perRow = view.columns;
  sheet.LineShow = view.columns;
  // Id 0 is not counted as usable, so a tileCount of 256 is shown as 255 and turned back into 256
  // on OK.
  dialog.usable = view.tileCount - 1;
  dialog.TileW = sheet.TileW;
  dialog.TileH = sheet.TileH;
  dialog.InterArea = sheet.InterArea;
  if (dialog.DoModal() != IDOK) return;
  // The cell size on screen is set outside the settings step, so it is not part of what that step
  // changes.
  view.tileW = float(dialog.cellW);
  view.tileH = float(dialog.cellH);
  // The sheet takes the view's present grid before the step starts, so that the step begins from
  // the values being replaced. The changes themselves must stay inside the function passed to it.
  sheet.columns = view.columns;
  sheet.tileCount = view.tileCount;
  sheet.SettingsStep([&] {
    view.columns = sheet.LineShow = sheet.columns = dialog.perRow;
    view.tileCount = sheet.tileCount = dialog.usable + 1;
    sheet.TileW = dialog.TileW;
    sheet.TileH = dialog.TileH;
    sheet.InterArea = dialog.InterArea;
  });
  RedrawAll();
  UpdateMenus();
  UpdateTitle();
}

void CPidEditor::OnToggleWindow(CWnd& window) {
  window.ShowWindow(window.IsWindowVisible() ? SW_HIDE : SW_SHOW);
}

// Changes which folder is listed and leaves an open sheet alone. The list is not read again when
// the same folder is chosen.
void CPidEditor::OnLanguage() {
  CPidEditorLang dialog(this);
  dialog.folder = language;
  if (dialog.DoModal() != IDOK) return;
  if (dialog.folder == language) return;
  language = dialog.folder;
  RefreshList();
}

void CPidEditor::OnAnimationsUsingId() {
  CPidEditorAniUsing dialog(this);
  dialog.id = drawView.HoveredId();
  // Collected before DoModal, because the dialog fills its list from names while it initializes.
  dialog.names = AnimationsUsing(dialog.id);
  dialog.DoModal();
}

void CPidEditor::OnEditPicture() { EditSelectedPicture(list, ProgramListFolder()); }

void CPidEditor::OnOpenFolder() { OpenPictureFolder(list, ProgramListFolder()); }
