// CNewMap (dialog 187 "新建地图"): the file name, map name and size of a new map, or, in edit
// mode ("编辑地图属性"), of the loaded one. The caller fills the members, runs DoModal and reads
// them back after IDOK; OK checks the entries with an information box each and keeps the dialog
// open on the first failure, with the values entered. The file name must be a plain file name of
// "./data/map/" and must name neither an existing map file nor script (its own name spared in
// edit mode); widths and heights from 0 to 65535 pass.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/mfc/mfc.h"

constexpr UINT kNewMapDialogId = 187;

class CNewMap : public CDialog {
 public:
  enum : int { kFileEdit = 1030, kNameEdit = 1031, kWidthEdit = 1032, kHeightEdit = 1033 };

  explicit CNewMap(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::wstring fileName;
  std::wstring mapName;
  int32_t width = 40;
  int32_t height = 23;
  bool editMode = false;
  // Called by OK once the entries pass, with the members holding them: it does the command's
  // writes and returns true, or names its failure and returns false, and the dialog then stays
  // open with what was typed (the members as they were before). None: nothing to write.
  std::function<bool(CNewMap&)> accept;
  CEdit fileEdit, nameEdit, widthEdit, heightEdit;
};

// Registers dialog 187.
void RegisterNewMapTemplate();
