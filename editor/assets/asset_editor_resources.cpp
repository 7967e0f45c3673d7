/*
 * Builds the menus, dialog templates and accelerator table of the two asset editors in code and
 * registers them by number, then installs the factories that create the editor windows. Small
 * helpers make menu entries and the window layout that both editors share, and each editor adds
 * its own captions and commands. InstallAssetEditors is the entry point: it registers the
 * resources before the factories, so the templates exist by the time a factory can build a window.
 */
#include <memory>

#include "editor/assets/ani_editor.h"
#include "editor/assets/asset_editor_ids.h"
#include "editor/assets/asset_editors.h"
#include "editor/assets/grid_dialogs.h"
#include "editor/assets/language_dialog.h"
#include "editor/assets/pid_editor.h"
#include "editor/assets/pxa_editor.h"
#include "editor/shell/main_editor.h"

using namespace asset_ids;

namespace {

// The helpers fill the template fields by position: id, caption, a value left at 0, the separator
// flag and the children. Separators and popups carry id 0, as they send no command.
MenuItemTemplate Item(UINT id, const wchar_t* caption) { return {id, caption, 0, false, {}}; }
MenuItemTemplate Separator() { return {0, L"", 0, true, {}}; }
MenuItemTemplate Popup(const wchar_t* caption, std::vector<MenuItemTemplate> items) {
  return {0, caption, 0, false, std::move(items)};
}

// The File and Edit menus of the texture-id and terrain-group editors.
MenuItemTemplate FilePopup() {
  // The key names in the captions are only text; the keys themselves are bound in
  // RegisterAccelerators, so a changed shortcut has to be edited in both places.
  return Popup(L"文件(&F)", {Item(kCmdOpen, L"打开(Ctrl+O)"), Item(kCmdSave, L"保存(Ctrl+S)"),
                             Item(kCmdClose, L"关闭(Ctrl+W)")});
}
MenuItemTemplate EditPopup() {
  return Popup(L"编辑(&E)", {Item(kCmdUndo, L"撤销(Ctrl+Z)"), Item(kCmdRedo, L"重做(Ctrl+Y)"), Separator(),
                             Item(kCmdCopy, L"复制(Ctrl+C)"), Item(kCmdPaste, L"粘贴(Ctrl+V)"),
                             Item(kCmdCut, L"剪切(Ctrl+X)")});
}

// Dialogs 145 and 171: the list on the left, the drawing view's frame on the right.
void RegisterEditorWindow(UINT id, const wchar_t* caption, int listGroup, const wchar_t* listCaption,
                          int viewGroup, const wchar_t* viewCaption) {
  DialogTemplate window;
  window.caption = caption;
  window.cx = 459;
  window.cy = 265;
  window.resizable = true;
  // Both group boxes end at y = 7 + 251 = 258, and so does the list at 23 + 235, which leaves 7
  // below in a height of 265. The right-hand box ends at x = 171 + 281 = 452, again 7 short of the
  // width of 459. LBS_NOTIFY makes the list report selection changes and double clicks to its
  // parent.
  window.controls = {
      {listGroup, ControlKind::GroupBox, 0, listCaption, 7, 7, 96, 251},
      {kPictureList, ControlKind::ListBox, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, L"", 7, 23,
       96, 235},
      {viewGroup, ControlKind::GroupBox, 0, viewCaption, 171, 7, 281, 251},
  };
  mfc::RegisterDialogTemplate(id, window);
}

void RegisterAccelerators() {
  std::vector<ACCEL> keys;
  auto add = [&keys](BYTE mods, UINT key, UINT command) {
    ACCEL accel;
    // FVIRTKEY makes the key a virtual-key code instead of a character. The codes of the letter
    // keys equal their capital letters, so 'O' must stay upper case.
    accel.fVirt = BYTE(FVIRTKEY | mods);
    accel.key = WORD(key);
    accel.cmd = WORD(command);
    keys.push_back(accel);
  };
  add(FCONTROL, 'O', kCmdOpen);
  add(FCONTROL, 'S', kCmdSave);
  add(FCONTROL, 'W', kCmdClose);
  add(FCONTROL, 'Z', kCmdUndo);
  add(FCONTROL, 'Y', kCmdRedo);
  add(FCONTROL, 'C', kCmdCopy);
  add(FCONTROL, 'V', kCmdPaste);
  add(FCONTROL, 'X', kCmdCut);
  // Both keys send the same command and need no modifier, so they go through the table wherever it
  // is translated.
  add(0, VK_BACK, kCmdDelete);
  add(0, VK_DELETE, kCmdDelete);
  add(0, 190, kCmdNextFrame);
  add(0, 188, kCmdPrevFrame);
  mfc::RegisterAcceleratorTable(kAcceleratorTable, keys);
}

}  // namespace

void RegisterPidEditorResources() {
  RegisterEditorWindow(kPidEditorDialog, L"贴图id编辑器", kPidListGroup, L"贴图列表", kPidGridGroup,
                       L"id编辑器");
  // The last entry is a plain command on the menu bar itself, with no popup under it.
  MenuTemplate menu;
  menu.items = {
      FilePopup(),
      EditPopup(),
      Popup(L"选项(&O)", {Item(kCmdCheckerboard, L"透明棋盘背景(&T)"), Item(kCmdGrid, L"网格(&G)"),
                          Item(kCmdGridSettings, L"网格设置(&O)"), Item(kCmdShowIds, L"贴图ID(&I)")}),
      Popup(L"窗口(&W)", {Item(kCmdBrushWindow, L"贴图笔刷窗口(&T)"), Separator(),
                          Item(kCmdAniEditor, L"动画编辑器(&A)"), Separator(),
                          Item(kCmdResetLayout, L"重置窗口排布(&R)")}),
      Item(kCmdLanguage, L"切换语言目录(&L)"),
  };
  mfc::RegisterMenuTemplate(kPidEditorMenu, menu);
  MenuTemplate itemMenu;
  // The commands sit inside one outer popup, so they form submenu 0 of the registered menu, not
  // its top level.
  itemMenu.items = {Popup(L"贴图id编辑器右键菜单",
                          {Item(kCmdEditIds, L"编辑贴图id(&E)"), Item(kCmdEditPicture, L"编辑图像(&P)"),
                           Item(kCmdOpenFolder, L"打开所在的文件夹(&X)"), Separator(),
                           Item(kCmdRefreshList, L"刷新列表(&R)")})};
  mfc::RegisterMenuTemplate(kPidItemMenu, itemMenu);
  MenuTemplate emptyMenu;
  // Leaves out the two edit commands and keeps those for the folder and the list.
  emptyMenu.items = {Popup(L"贴图id编辑器右键菜单", {Item(kCmdOpenFolder, L"打开所在的文件夹(&X)"),
                                                   Item(kCmdRefreshList, L"刷新列表(&R)")})};
  mfc::RegisterMenuTemplate(kPidEmptyMenu, emptyMenu);

  DialogTemplate aniUsing;
  aniUsing.caption = L"正在使用该id的所有动画";
  aniUsing.fontName = L"MS Shell Dlg";
  aniUsing.pointSize = 8;
  aniUsing.cx = 182;
  aniUsing.cy = 267;
  // The list leaves a margin of 7 on each side: 7 + 168 + 7 = 182 wide and 7 + 253 + 7 = 267 high.
  // LBS_SORT orders the entries by text, so a row number does not tell the order of insertion.
  aniUsing.controls = {{kAniUsingList, ControlKind::ListBox, LBS_SORT | WS_VSCROLL | WS_TABSTOP, L"", 7,
                        7, 168, 253}};
  mfc::RegisterDialogTemplate(kAniUsingDialog, aniUsing);
}

void RegisterPxaEditorResources() {
  RegisterEditorWindow(kPxaEditorDialog, L"地形组编辑器", kPxaListGroup, L"地形组列表", kPxaEditGroup,
                       L"地形编辑");
  MenuTemplate menu;
  // Reuses the command ids of the texture-id editor, so the one accelerator table serves both; the
  // entries for texture ids, the animation editor and the language are absent here.
  menu.items = {
      FilePopup(),
      EditPopup(),
      Popup(L"选项(&O)", {Item(kCmdCheckerboard, L"透明棋盘背景(&T)"), Item(kCmdGrid, L"网格(&G)"),
                          Item(kCmdGridSettings, L"网格设置(&O)")}),
      Popup(L"窗口(&W)", {Item(kCmdBrushWindow, L"贴图笔刷窗口(&T)"), Separator(),
                          Item(kCmdResetLayout, L"重置窗口排布(&R)")}),
  };
  mfc::RegisterMenuTemplate(kPxaEditorMenu, menu);
  MenuTemplate itemMenu;
  // Differs from the texture-id editor's item menu in its first command, which edits the terrain
  // instead of the ids.
  itemMenu.items = {Popup(L"地形组编辑器右键菜单",
                          {Item(kCmdEditTerrain, L"编辑地形(&E)"), Item(kCmdEditPicture, L"编辑图像(&P)"),
                           Item(kCmdOpenFolder, L"打开所在的文件夹(&X)"), Separator(),
                           Item(kCmdRefreshList, L"刷新列表(&R)")})};
  mfc::RegisterMenuTemplate(kPxaItemMenu, itemMenu);
  MenuTemplate emptyMenu;
  emptyMenu.items = {Popup(L"地形组编辑器右键菜单", {Item(kCmdOpenFolder, L"打开所在的文件夹(&X)"),
                                                   Separator(), Item(kCmdRefreshList, L"刷新列表(&R)")})};
  mfc::RegisterMenuTemplate(kPxaEmptyMenu, emptyMenu);
}

void RegisterAssetEditorResources() {
  RegisterAccelerators();
  RegisterPidEditorResources();
  RegisterPidViewResources();
  RegisterPxaEditorResources();
  RegisterPxaViewResources();
  RegisterGridDialogTemplates();
  RegisterAniEditorTemplate();
  RegisterLanguageTemplate();
}

void InstallAssetEditors() {
  RegisterAssetEditorResources();
  // The lambdas capture nothing and build a new window on each call; the unique_ptr hands its
  // ownership to the caller.
  SetEditorWindowFactory(kCmdTextureIdEditor, [] {
    return std::unique_ptr<CEditorWindow>(std::make_unique<CPidEditor>());
  });
  SetEditorWindowFactory(kCmdTerrainEditor, [] {
    return std::unique_ptr<CEditorWindow>(std::make_unique<CPxaEditor>());
  });
}
