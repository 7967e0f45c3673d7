// CPidEditorLang (dialog 204 "选择目录"): chooses the language folder of "./data/language/" the
// editors draw texts from. The list holds "默认" and the name of every entry of that folder,
// sorted; "刷新" reads the folder again. The caller presets `folder` (empty: "默认" is selected)
// and reads it after IDOK: the chosen item's text, empty when none is selected.
// Thread: the user-interface thread.
#pragma once

#include <string>

#include "platform/mfc/mfc.h"

constexpr UINT kLanguageDialogId = 204;

class CPidEditorLang : public CDialog {
 public:
  enum : int { kFolderCombo = 1032, kRefreshButton = 1011 };

  explicit CPidEditorLang(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Empties the list and fills it again from the folder.
  void OnRefresh();

  std::wstring folder;
  CComboBox folderCombo;
};

// Registers dialog 204.
void RegisterLanguageTemplate();
