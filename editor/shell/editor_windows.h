// The five editor windows the main window owns, as modeless dialogs made hidden at start and only
// shown or hidden afterwards. Escape and the close box hide a window, Enter does nothing, and the
// check mark of the main window's command that toggles a window follows its visibility.
// These are the windows' thinnest forms: their contents come with their own editors.
// Thread: the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "editor/shell/character_tags.h"
#include "platform/mfc/mfc.h"

class CMainEditor;

class CEditorWindow : public CDialog {
 public:
  CEditorWindow(UINT templateId, UINT toggleCommand);
  // Makes the hidden window, owned by the main window (a top-level window of its own).
  BOOL CreateOwned(CMainEditor* main);

  CMainEditor* mainWindow = nullptr;
  const UINT toggleCommand;

  void OnOK() override {}
  void OnCancel() override;

 protected:
  void OnShowWindow(BOOL show, UINT status) override;
};

class CMCEditor : public CEditorWindow {
 public:
  CMCEditor();
  // Makes the two tag tables, hidden.
  BOOL OnInitDialog() override;
  // Reloads the character list and the tag tables from the main window's repository.
  void RefreshCharacters();
  int refreshCount = 0;
  CMCPosTable posTable;
  CMCCharTable charTable;

 protected:
  // Hiding the editor hides its tag tables too.
  void OnShowWindow(BOOL show, UINT status) override;
};

// The texture-id editor as the main window holds it: the main window closes its sheet when the
// repository closes. The editor itself lives above the shell and comes from the factory the
// program installs (SetAssetEditorFactories); without one the main window holds a plain window.
class CPidEditorWindow : public CEditorWindow {
 public:
  CPidEditorWindow();
  // Closes the open sprite sheet, if any, without asking.
  virtual void CloseFile() = 0;
};

// The plain texture-id window of a program without the asset editors.
class CPidEditorStandIn : public CPidEditorWindow {
 public:
  void CloseFile() override { openFile.clear(); }
  std::wstring openFile;
};

// Makers of the texture-id (145) and terrain-group (171) editors; a null maker gives the plain
// window. Installed once before the main window is made.
struct AssetEditorFactories {
  std::unique_ptr<CPidEditorWindow> (*textureIdEditor)() = nullptr;
  std::unique_ptr<CEditorWindow> (*terrainEditor)() = nullptr;
};
void SetAssetEditorFactories(AssetEditorFactories factories);
std::unique_ptr<CPidEditorWindow> MakeTextureIdEditor();
std::unique_ptr<CEditorWindow> MakeTerrainEditor();

class CMapEditor : public CEditorWindow {
 public:
  CMapEditor();
};

// Registers dialogs 119, 145, 171 and 183 where none is registered yet (the world editor
// registers its own).
void RegisterEditorWindowTemplates();
