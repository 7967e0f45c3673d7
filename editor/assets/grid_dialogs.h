// The cell-size dialogs of the two asset editors: CPidEditorGrid (152, the id grid and the tile
// settings), CPidEditorBrushGrid (161, the brush cell) and CPxaEditorGrid (173, the tile settings).
// The caller sets the values and runs the dialog; on IDOK the values hold what the user entered.
// OK reads every box as a signed decimal ("" or text that is no number reads 0) and refuses the
// first value below 1 with its own message (caption "填写属性无效", no icon), keeping the dialog
// open and the values untouched. Cancel changes nothing.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/mfc.h"

// One numeric field: its edit box, the message for a value below 1, where the value lives, and
// the message for an empty box (null: an empty box reads 0, refused as below 1).
struct GridField {
  int control;
  const wchar_t* message;
  int32_t* value;
  const wchar_t* emptyMessage = nullptr;
};

class CGridDialogBase : public CDialog {
 public:
  static constexpr int kInterAreaCheck = 1186;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  CGridDialogBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
  // Checks the fields in order and refuses the first bad one with its box, changing nothing; else
  // stores them all (and the sampling switch) and returns true. OnOK then ends the dialog.
  bool ReadFields();
  // The fields in the order OK checks them, and the sampling switch (null when none).
  virtual std::vector<GridField> Fields() = 0;
  virtual bool* InterAreaValue() { return nullptr; }
};

class CPidEditorGrid : public CGridDialogBase {
 public:
  explicit CPidEditorGrid(CWnd* parent = nullptr);
  int32_t cellW = 16, cellH = 16, perRow = 16, usable = 31, TileW = 16, TileH = 16;
  bool InterArea = false;

 protected:
  std::vector<GridField> Fields() override;
  bool* InterAreaValue() override { return &InterArea; }
};

class CPidEditorBrushGrid : public CGridDialogBase {
 public:
  explicit CPidEditorBrushGrid(CWnd* parent = nullptr);
  int32_t width = 16, height = 16;

 protected:
  std::vector<GridField> Fields() override;
};

class CPxaEditorGrid : public CGridDialogBase {
 public:
  explicit CPxaEditorGrid(CWnd* parent = nullptr);
  int32_t TileW = 16, TileH = 16;
  bool InterArea = false;

 protected:
  std::vector<GridField> Fields() override;
  bool* InterAreaValue() override { return &InterArea; }
};

// Registers dialogs 152, 161 and 173.
void RegisterGridDialogTemplates();
