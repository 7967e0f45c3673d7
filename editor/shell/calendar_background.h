// CCalendarBK: the modal dialog (113) that chooses the calendar's background picture and its
// opacity for the open repository. Browse loads the chosen picture as the main window's preview;
// the slider sets the preview's and the background's opacity at once. OK copies the picture into
// "./data/png/" (asking before it replaces a file of the same name there) and stores its file name
// and the opacity as decimal text in one transaction; when either fails (named in its box) the
// copy is taken back and the dialog stays open. The main window then loads what is stored.
// Thread: the user-interface thread.
#pragma once

#include <string>

#include "platform/mfc/mfc.h"

class CMainEditor;

constexpr UINT kCalendarBKDialogId = 113;

class CCalendarBK : public CDialog {
 public:
  enum : int { kPathEdit = 1006, kBrowseButton = 1011, kSlider = 1024, kAlphaText = 1025 };

  explicit CCalendarBK(CMainEditor* main);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  void OnSliderDraw(NMHDR* header, LRESULT* result);

  CMainEditor* mainWindow;
  std::wstring resultFileName;
  std::wstring resultAlpha;
  CEdit pathEdit;
  CSliderCtrl slider;
  CWnd* alphaText = nullptr;

 private:
  // True when the stored choice could not be read: nothing is stored then.
  bool unread_ = false;
};

// The folder the background pictures are copied into and read from.
inline constexpr wchar_t kPictureFolder[] = L"./data/png/";

// Registers dialog 113.
void RegisterCalendarBackgroundTemplate();
