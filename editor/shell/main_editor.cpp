#include "editor/shell/main_editor.h"

#include <memory>

#include "editor/shell/editor_controls.h"

CMainEditor::CMainEditor() : CDialog(kMainEditorDialogId) {}

BOOL CMainEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  // The client area is 1251 x 942 pixels, the window at the screen's top-left corner.
  MoveWindow(0, 0, 1251, 942, TRUE);
  CRect client;
  GetClientRect(&client);
  MoveWindow(0, 0, 1251 + (1251 - client.Width()), 942 + (942 - client.Height()), TRUE);
  SetIcon(kMainEditorIconId);
  SetWindowText(L"设定仓库编辑器（未载入数据库）");
  renderer.Init(GetSafeHwnd());
  return TRUE;
}

void CMainEditor::OnSize(UINT type, int cx, int cy) {
  renderer.Resize(uint32_t(std::max(cx, 0)), uint32_t(std::max(cy, 0)), type == SIZE_MINIMIZED);
  Draw();
}

void CMainEditor::OnPaint() { Draw(); }

void CMainEditor::Draw() {
  if (!renderer.Started()) return;
  renderer.Clear({0.12f, 0.13f, 0.16f, 1.0f});
  renderer.Present();
}

BOOL CMyApp::InitInstance() {
  RegisterShellResources();
  auto main = std::make_shared<CMainEditor>();
  m_pMainWnd = main.get();
  mfc::CloseOnTerminationSignal(main.get());
  main->DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
