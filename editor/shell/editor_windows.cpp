#include "editor/shell/editor_windows.h"

#include "editor/shell/editor_controls.h"
#include "editor/shell/main_editor.h"

CEditorWindow::CEditorWindow(UINT templateId, UINT command)
    : CDialog(templateId), toggleCommand(command) {}

BOOL CEditorWindow::CreateOwned(CMainEditor* main) {
  mainWindow = main;
  return Create(GetTemplateId(), main);
}

void CEditorWindow::OnCancel() { HideWindowOnCancel(*this); }

void CEditorWindow::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (mainWindow) mainWindow->SetToggleCheck(toggleCommand, show != FALSE);
}

CMCEditor::CMCEditor() : CEditorWindow(119, kCmdCharacterEditor) {}

BOOL CMCEditor::OnInitDialog() {
  CEditorWindow::OnInitDialog();
  posTable.CreateOwned(mainWindow, this);
  charTable.CreateOwned(mainWindow, this);
  return TRUE;
}

void CMCEditor::RefreshCharacters() {
  ++refreshCount;
  posTable.RefreshTags();
  charTable.RefreshTags();
}

void CMCEditor::OnShowWindow(BOOL show, UINT status) {
  CEditorWindow::OnShowWindow(show, status);
  if (!show) {
    posTable.ShowWindow(SW_HIDE);
    charTable.ShowWindow(SW_HIDE);
  }
}

CPidEditorWindow::CPidEditorWindow() : CEditorWindow(145, kCmdTextureIdEditor) {}

namespace {
AssetEditorFactories assetEditorFactories;
}  // namespace

void SetAssetEditorFactories(AssetEditorFactories factories) { assetEditorFactories = factories; }

std::unique_ptr<CPidEditorWindow> MakeTextureIdEditor() {
  if (assetEditorFactories.textureIdEditor) return assetEditorFactories.textureIdEditor();
  return std::make_unique<CPidEditorStandIn>();
}

std::unique_ptr<CEditorWindow> MakeTerrainEditor() {
  if (assetEditorFactories.terrainEditor) return assetEditorFactories.terrainEditor();
  return std::make_unique<CEditorWindow>(171, kCmdTerrainEditor);
}

CMapEditor::CMapEditor() : CEditorWindow(183, kCmdMapEditor) {}

void RegisterEditorWindowTemplates() {
  const std::pair<UINT, const wchar_t*> windows[] = {
      {119, L"角色编辑器"}, {145, L"贴图id编辑器"},
      {171, L"地形组编辑器"}, {183, L"地图编辑器"}};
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
