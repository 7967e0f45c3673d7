// CCalendarBK: the modal dialog (113) that chooses the calendar's background picture and its
// opacity for the open repository. Browse loads the chosen picture as the main window's preview;
// the slider sets the preview's and the background's opacity at once. OK copies the picture into
// "./data/png/" (asking before it replaces a file of the same name there) and stores its file name
// and the opacity as decimal text in one transaction; when either fails (named in its box) the
// copy is taken back and the dialog stays open. The main window then loads what is stored.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "editor/shell/unreadable.h"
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
  // Set while the stored opacity is no opacity (ParseStoredOpacity): OK stores over it only after
  // the user answers Yes to AskReplaceUnreadable.
  Unreadable storedOpacity_;
};

// The opacity stored as "calendar_bk_alpha": an empty text (none stored) is 255, decimal digits
// of 0 to 255 their value. Anything else is no opacity: false, `alpha` 255 and `failure` saying
// what and why ("中的日历背景透明度“300”无法使用", "透明度应是0到255之间的整数"; its file is left
// for the caller).
bool ParseStoredOpacity(const std::wstring& text, uint8_t* alpha, Unreadable* failure);

// The folder the background pictures are copied into and read from.
inline constexpr wchar_t kPictureFolder[] = L"./data/png/";

// Registers dialog 113.
void RegisterCalendarBackgroundTemplate();
