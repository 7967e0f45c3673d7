// CDiary: the modal diary of one day (dialog 115, menu 117 "保存(&S)", Ctrl+S through accelerator
// table 118). It shows the day's stored text; its caption "%d年%d月%d日" gains "(未保存)" while
// the text differs from what is stored. Saving (40031) stores the text, or deletes the day's row
// for an empty text, and refreshes the main window's marks, caption and calendar; the stored
// text, and so the caption, change only when the write succeeded (a failed write is named by the
// repository's box). Escape, Enter and the close box end it at once while nothing is unsaved;
// with unsaved text they ask "<date>的日记已修改\n想要保存已修改的数据吗？" (caption
// "修改的数据即将丢失", Yes/No/Cancel): Yes saves and ends it (a failed save keeps it open with
// its text), No ends it without saving, Cancel keeps it as it was.
// Thread: the user-interface thread.
#pragma once

#include <string>

#include "platform/mfc/mfc.h"

class CMainEditor;

constexpr UINT kDiaryDialogId = 115;
constexpr UINT kDiaryMenuId = 117;
constexpr UINT kDiaryAcceleratorId = 118;
constexpr UINT kCmdSaveDiary = 40031;

class CDiary : public CDialog {
 public:
  enum : int { kEdit = 1026 };

  CDiary(CMainEditor* main, int32_t year, int32_t month, int32_t day);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void UpdateCaption();
  void OnSave();
  void OnOK() override;
  void OnCancel() override;
  // True when the dialog may end: nothing unsaved, or the user's answer to the question let it.
  bool LeaveAsked();
  // The edit text with carriage return and line feed line ends, as it is stored.
  std::wstring EditText() const;

  CMainEditor* mainWindow;
  int32_t year, month, day;
  CEdit edit;
  std::wstring savedText;
  HACCEL accelerators = nullptr;
  CMenu menu;
};

// Registers dialog 115, menu 117 and accelerator table 118.
void RegisterDiaryResources();
