// Dialog templates of the shell's controls, and the embedded pictures.
#include "editor/shell/editor_controls.h"
#include "editor/shell/main_editor.h"

// Generated from the pictures made at build time.
void RegisterEmbeddedPictures();
void RegisterEmbeddedIcons();

void RegisterShellResources() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEmbeddedPictures();
  RegisterEmbeddedIcons();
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
}
