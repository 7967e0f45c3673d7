// The editor program: runs in the working folder whose "./data/" it edits.
#include "editor/shell/main_editor.h"

int main(int argc, char** argv) {
  CMyApp app;
  return mfc::RunApplication(app, argc, argv);
}
