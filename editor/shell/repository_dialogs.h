// The small modal dialogs of the shell: CNewLX asks for a repository's name, author and file (new
// mode) or changes name and author (edit mode); CLXLabel and CLXText ask for one text, one line
// or several. Each checks its fields on OK with an information box and stays open on a problem;
// on OK the caller reads the result fields. Cancel leaves them as the caller set them.
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "platform/mfc/mfc.h"

class CMainEditor;

constexpr UINT kNewLXDialogId = 107;
constexpr UINT kLXLabelDialogId = 133;
constexpr UINT kLXTextDialogId = 141;

class CNewLX : public CDialog {
 public:
  enum : int { kNameEdit = 1004, kAuthorEdit = 1005, kPathEdit = 1006, kBrowseButton = 1011 };

  explicit CNewLX(CMainEditor* main, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();

  std::wstring name;
  std::wstring author;
  std::wstring path;
  bool editMode = false;
  // Run on OK once the fields passed their checks and name, author and path are set: false keeps
  // the dialog open with what the user typed (the caller has told the user why). None: accept.
  std::function<bool(CNewLX&)> accept;
  CMainEditor* mainWindow;
  CEdit nameEdit, authorEdit, pathEdit;
  CButton browseButton;

 private:
  // The path the save picker last gave (its own question already covered replacing that file).
  std::wstring confirmedPath_;
};

// One text from the user. `value` is the preset (shown when editMode) and, after OK, the answer;
// CLXText answers with carriage return and line feed line ends.
class CLXLabel : public CDialog {
 public:
  explicit CLXLabel(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::wstring value;
  bool editMode = false;
  // Called by OK with `value` holding the answer: it does the command's write and returns true,
  // or names its failure and returns false, and the dialog then stays open with what was typed.
  // None: nothing to write.
  std::function<bool(CLXLabel&)> accept;
  CEdit edit;
  CWnd* prompt = nullptr;
  std::wstring caption;
  std::wstring promptText;

 protected:
  CLXLabel(UINT templateId, int editId, int promptId, bool multiLine, CWnd* parent);

 private:
  int editId_, promptId_;
  bool multiLine_;
};

class CLXText : public CLXLabel {
 public:
  explicit CLXText(CWnd* parent = nullptr);
};

// Registers dialogs 107, 133 and 141.
void RegisterRepositoryDialogTemplates();
