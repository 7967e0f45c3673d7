// Dialog templates of the shell's controls, and the embedded pictures.
#include "editor/shell/calendar_background.h"
#include "editor/shell/character_dialog.h"
#include "editor/shell/character_editor.h"
#include "editor/shell/character_tags.h"
#include "editor/shell/diary.h"
#include "editor/shell/editor_controls.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/face_list.h"
#include "editor/shell/main_editor.h"
#include "editor/shell/repository_dialogs.h"
#include "editor/shell/world_editor.h"

// Generated from the pictures made at build time.
void RegisterEmbeddedPictures();
void RegisterEmbeddedIcons();

// Registers the shell's pictures, icons, dialog templates, menu and keys under the ids by which
// windows later ask for them, so it must run before the first of those windows is created. The
// flag is set before the work starts: a second call, even one made from inside a register
// function, returns at once.
void RegisterShellResources() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEmbeddedPictures();
  RegisterEmbeddedIcons();
  // The two child templates have neither controls nor a caption: they give a bare surface of the
  // stated size.
  DialogTemplate button;
  button.child = true;
  button.cx = 65;
  button.cy = 30;
  mfc::RegisterDialogTemplate(kPicButtonDialogId, button);
  DialogTemplate box;
  box.child = true;
  box.cx = 310;
  box.cy = 176;
  mfc::RegisterDialogTemplate(kPicBoxDialogId, box);
  DialogTemplate main;
  main.caption = L"Lumadex";
  main.cx = 100;
  main.cy = 100;
  main.resizable = true;
  mfc::RegisterDialogTemplate(kMainEditorDialogId, main);

  // The main window's menu: commands that need a repository are disabled until one is open.
  MenuTemplate bar;
  // An entry with id 0 opens the list in its braces, while one with a command id acts directly, as
  // the last one does although it sits on the bar itself. Exit sends IDCANCEL, the standard cancel
  // id of a dialog, so whatever handles cancel in the window also handles this entry.
  bar.items = {
      {0, L"文件(&F)", 0, false,
       {{kCmdNewRepository, L"新建设定仓库(&N)", 0, false, {}},
        {kCmdOpenRepository, L"打开设定仓库(&O)", 0, false, {}},
        {kCmdCloseRepository, L"关闭(&C)", 0, false, {}},
        {IDCANCEL, L"退出(&X)", 0, false, {}}}},
      {0, L"选项(&O)", 0, false,
       {{kCmdRepositoryInfo, L"仓库信息(&I)", 0, false, {}},
        {kCmdCalendarBackground, L"日历背景(&B)", 0, false, {}}}},
      {0, L"内容设定(&W)", 0, false,
       {{kCmdCharacterEditor, L"角色编辑器(&C)", 0, false, {}},
        {kCmdWorldEditor, L"世界编辑器(&W)", 0, false, {}}}},
      {0, L"游戏编辑器(&G)", 0, false,
       {{kCmdTextureIdEditor, L"贴图id编辑器(&A)", 0, false, {}},
        {kCmdTerrainEditor, L"地形组编辑器(&T)", 0, false, {}},
        {kCmdMapEditor, L"地图编辑器(&M)", 0, false, {}},
        {kCmdGameSettings, L"游戏设定(&S)", 0, false, {}}}},
      {kCmdStartGame, L"启动游戏", 0, false, {}},
  };
  mfc::RegisterMenuTemplate(kMainEditorMenuId, bar);
  // Only Up and Down: no key opens or makes a repository, and no caption names one.
  ACCEL up, down;
  up.key = WORD(VK_UP);
  up.cmd = WORD(kCmdPreviousYear);
  down.key = WORD(VK_DOWN);
  down.cmd = WORD(kCmdNextYear);
  mfc::RegisterAcceleratorTable(kMainEditorAcceleratorId, {up, down});

  // These calls sit behind the same guard, so a new group of shell templates belongs here.
  RegisterRepositoryDialogTemplates();
  RegisterDiaryResources();
  RegisterCalendarBackgroundTemplate();
  RegisterEditorWindowTemplates();
  RegisterWorldEditorResources();
  RegisterCharacterEditorResources();
  RegisterCharacterTagResources();
  RegisterCharacterDialogResources();
  RegisterFaceListResources();
}
