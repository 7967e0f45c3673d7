// CMainEditor: the editor's main window (dialog 101). Its modal run is the program's event loop;
// closing it ends the program. Its client area is drawn by its own renderer.
#pragma once

#include "engine/render/my_dx11_renderer.h"
#include "platform/mfc/mfc.h"

constexpr UINT kMainEditorDialogId = 101;
constexpr UINT kMainEditorIconId = 106;

class CMainEditor : public CDialog {
 public:
  CMainEditor();
  BOOL OnInitDialog() override;

  MyDX11Renderer renderer;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint() override;

 private:
  void Draw();
};

// The application: starts the main window modally and ends with code 0 when it closes.
class CMyApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};
