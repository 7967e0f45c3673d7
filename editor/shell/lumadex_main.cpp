// The editor program: runs in the working folder whose "./data/" it edits.
#include "editor/assets/asset_editors.h"
#include "editor/map/map_editor.h"
#include "editor/shell/main_editor.h"
#include "platform/win32/heap.h"
#include "platform/win32/process.h"

int main(int argc, char** argv) {
  // First of all: a SIGINT, SIGTERM or SIGHUP that arrives while the program starts still closes
  // the main window once it runs (asking about unsaved work), instead of killing the process.
  win32::InstallTerminationHandlers();
  win32::KeepHeapForReuse();
  // The editor windows above the shell, made by the main window.
  InstallMapEditor();
  InstallAssetEditors();
  CMyApp app;
  return mfc::RunApplication(app, argc, argv);
}
