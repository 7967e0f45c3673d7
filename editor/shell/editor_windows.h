// The five editor windows the main window owns, as modeless dialogs made hidden at start and only
// shown or hidden afterwards. Escape and the close box hide a window, Enter does nothing, and the
// check mark of the main window's command that toggles a window follows its visibility. A window
// is shown whole inside its screen's work area, frame included (moved and, if larger, shrunk).
// These are the windows' thinnest forms: their contents come with their own editors.
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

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
  // Before the program ends or gives up the window's work: the question the window's own close
  // asks about unsaved work (save / discard / cancel), a save on Yes. True when the user cancelled
  // or the save failed, and the caller then stops; the work stays open either way.
  virtual bool OfferSaveBeforeEnd() { return false; }

 protected:
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  static constexpr UINT kRefitMessage = WM_USER + 110;
};

// The unsaved-work question of an editor window, about `what` (the file or item its work is in, as
// the window's caption names it): "<editor>：<what>\n想要保存已修改的数据吗？", the editor named by
// its window's template caption ("地图编辑器"); caption "修改的数据即将丢失", Yes, No and Cancel,
// warning icon. It is asked over the window, shown for it when hidden and brought to the front.
// Returns IDYES, IDNO or IDCANCEL.
int AskToSaveWork(CDialog& window, const std::wstring& what);
// The question's text alone.
std::wstring SaveWorkQuestion(const std::wstring& editor, const std::wstring& what);

// The texture-id editor as the main window holds it: the main window closes its sheet when the
// repository closes. The editor itself lives above the shell and comes from the factory the
// program installs for kCmdTextureIdEditor; without one the main window holds a stand-in.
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

// Editor windows of the libraries above the shell (the map, texture-id and terrain-group editors):
// the program installs a factory per toggle command before the main window is made; without one
// the command's window is the plain window of `templateId` (for kCmdTextureIdEditor the
// CPidEditorStandIn).
using EditorWindowFactory = std::function<std::unique_ptr<CEditorWindow>()>;
void SetEditorWindowFactory(UINT command, EditorWindowFactory factory);
std::unique_ptr<CEditorWindow> MakeEditorWindow(UINT command, UINT templateId);

// Registers dialogs 145, 171 and 183 where none is registered yet (the character and world
// editors register their own).
void RegisterEditorWindowTemplates();
