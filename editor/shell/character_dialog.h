// CNewMC: the modal dialog (resource 120) in which one character is entered or changed. The caller
// sets the owning main window, in edit mode the edit flag and the record, runs it and, after OK,
// reads the record back. The dialog offers the repository's position and trait tags, lets the
// user choose a face picture file (its full path lands in `facepng`; the caller turns it into a
// stored name), refuses incomplete input with the first of five ordered checks and edits the
// character's setting labels in memory. It writes nothing itself: OK hands the record to the
// caller's `store`, and a write that fails keeps the dialog open with what was typed.
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "editor/shell/editor_controls.h"
#include "editor/shell/repository.h"
#include "editor/shell/unreadable.h"
#include "platform/mfc/mfc.h"

class CMainEditor;

constexpr UINT kNewMCDialogId = 120;
constexpr int kNewMCBrowse = 1011, kNewMCFacePlace = 1045, kNewMCCreature = 1046, kNewMCSprite = 1047,
              kNewMCImpression = 1048, kNewMCName = 1004, kNewMCPosition = 1064, kNewMCTrait = 1051,
              kNewMCFemale = 1052, kNewMCMale = 1053, kNewMCNoGender = 1054, kNewMCIdeal = 1055,
              kNewMCLabelGroup = 1077, kNewMCLabelList = 1062;
constexpr UINT kNewMCLabelMenuId = 132, kNewMCLabelEmptyMenuId = 133;

class CNewMC : public CDialog {
 public:
  explicit CNewMC(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Runs the checks in order; the first that fails is shown and the dialog stays open. Then the
  // record takes the input and `store` writes it: the dialog ends with OK only when it was stored.
  void OnOK() override;

  void OnBrowse();
  void OnAddLabel();
  void OnRenameLabel();
  void OnDeleteLabel();

  CMainEditor* mainWindow = nullptr;
  bool editMode = false;
  CharacterRecord record;
  // Writes the entered record (set by the caller): true when stored; false after its failure was
  // named, and the dialog then stays open with what was typed. None: nothing to write.
  std::function<bool(const CharacterRecord&)> store;

  CComboBox positionList, traitList;
  CMyListBox labelList;
  CMyPicBox pictureBox;
  LabelSet labels;

 private:
  // Set while the edited character's stored label list does not parse (named at opening): OK
  // keeps the stored text unless labels were made and the user agrees to replace it.
  Unreadable labelsUnparsed_;
  // Whether the user clicked a button of the life type or the gender group.
  bool lifeChosen_ = false, genderChosen_ = false;
  void RefillLabels();
  std::wstring TextOf(int id);
};

// Whether a new character may be entered: the repository must hold at least one position tag and
// one trait tag. When a table is empty (the position table is asked first) its refusal is shown,
// owned by `owner`, and the answer is false.
bool CharacterTagsReady(const RepositoryDatabase& repository, CWnd* owner);

// Registers dialog 120.
void RegisterCharacterDialogResources();
