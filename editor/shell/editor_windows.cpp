/*
 * Keeps each editor window's visibility in step with the main window's toggle command and chooses
 * which window class a command gets. MakeEditorWindow looks up the installed factories, and
 * CreateOwned then ties the window to the main window. Factories must therefore be installed
 * before windows are made, and an editor with its own template must register it before
 * RegisterEditorWindowTemplates fills the gaps.
 */
#include "editor/shell/editor_windows.h"

#include <map>
#include <utility>

#include "editor/shell/editor_controls.h"
#include "editor/shell/main_editor.h"

CEditorWindow::CEditorWindow(UINT templateId, UINT command)
    : CDialog(templateId), toggleCommand(command) {
  MapMessage(kRefitMessage, [this](WPARAM, LPARAM) {
    FitToWorkArea(this);
    return LRESULT(0);
  });
}

BOOL CEditorWindow::CreateOwned(CMainEditor* main) {
  // Set before Create, so a show message that arrives during creation already finds the main
  // window.
  mainWindow = main;
  return Create(GetTemplateId(), main);
}

void CEditorWindow::OnCancel() { HideWindowOnCancel(*this); }

void CEditorWindow::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (mainWindow) mainWindow->SetToggleCheck(toggleCommand, show != FALSE);
  // The window opens whole on its screen: fitted with the frame counted now, and again once it is
  // shown, when the window system may have reported a larger frame.
  if (show) {
    FitToWorkArea(this);
    PostMessage(kRefitMessage);
  }
}

std::wstring SaveWorkQuestion(const std::wstring& editor, const std::wstring& what) {
  return editor + L"：" + what + L"\n想要保存已修改的数据吗？";
}

int AskToSaveWork(CDialog& window, const std::wstring& what) {
  const DialogTemplate* made = mfc::FindDialogTemplate(window.GetTemplateId());
  // The template's caption names the editor even when the window's own title has changed; the
  // title serves only when no template is registered.
  const std::wstring editor = made ? made->caption : window.GetWindowText();
  if (!window.IsWindowVisible()) window.ShowWindow(SW_SHOW);
  return window.MessageBox(SaveWorkQuestion(editor, what), L"修改的数据即将丢失",
                           MB_YESNOCANCEL | MB_ICONWARNING);
}

CPidEditorWindow::CPidEditorWindow() : CEditorWindow(145, kCmdTextureIdEditor) {}

namespace {

// The local static is built on first use, so a factory can be installed even while other globals
// are being initialized.
std::map<UINT, EditorWindowFactory>& Factories() {
  static std::map<UINT, EditorWindowFactory> factories;
  return factories;
}

}  // namespace

void SetEditorWindowFactory(UINT command, EditorWindowFactory factory) {
  Factories()[command] = std::move(factory);
}

std::unique_ptr<CEditorWindow> MakeEditorWindow(UINT command, UINT templateId) {
  const auto found = Factories().find(command);
  if (found != Factories().end() && found->second) return found->second();
  if (command == kCmdTextureIdEditor) return std::make_unique<CPidEditorStandIn>();
  return std::make_unique<CEditorWindow>(templateId, command);
}

void RegisterEditorWindowTemplates() {
  const std::pair<UINT, const wchar_t*> windows[] = {
      {145, L"贴图id编辑器"}, {171, L"地形组编辑器"}, {183, L"地图编辑器"}};
  for (const auto& [id, caption] : windows) {
    // An editor registered before (the asset editors, the map editor) keeps its own template.
    if (mfc::FindDialogTemplate(id)) continue;
    DialogTemplate window;
    window.caption = caption;
    window.cx = 400;
    window.cy = 300;
    mfc::RegisterDialogTemplate(id, window);
  }
}
