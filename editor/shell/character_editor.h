// CMCEditor: the character editor of the settings repository (dialog 119). The main window makes
// it once, hidden, and shows or hides it with its command 40038.
//
// The face list (CMyDXList) shows one row per character of `lxsys_mycharacter`, ascending `id`,
// with face and name; the details panel beside it shows the selected character read-only. The
// face list's menus add (CNewMC, after CharacterTagsReady), edit (CNewMC in edit mode), copy and
// delete characters; every change is written to the repository at once and the editor then
// reloads everything (RefreshCharacters). The window's own menu ("窗口(&W)") shows or hides the
// two tag tables it owns, whose check marks follow their visibility; hiding the editor hides them.
// A tag renamed or deleted in its table stays on the characters that carry it.
// Repository failures are not reported: the reload shows what the repository then holds.
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/shell/character_tags.h"
#include "editor/shell/editor_controls.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/face_list.h"
#include "editor/shell/repository.h"

constexpr UINT kCharacterEditorDialogId = 119;
constexpr UINT kCharacterEditorMenuId = 126;
constexpr UINT kCharacterItemMenuId = 135, kCharacterEmptyMenuId = 136;
constexpr UINT kCmdAddCharacter = 40052, kCmdEditCharacter = 40057, kCmdCopyCharacter = 40059,
               kCmdDeleteCharacter = 40054;

// Writes a character whose face was chosen in the character dialog (`facepng` a stored file name,
// empty, or the chosen file's path) with `write`, which names its own failure. A path is stored
// as its file name, the file copied into "./data/png/" through filereplace::CopyThenWrite: a
// different file of that name there is replaced only after the question naming it (No: nothing is
// stored), a copy that fails is named, and a copy whose write fails is taken back. True when
// stored.
bool StoreWithFace(const CharacterRecord& record, CWnd* owner,
                   const std::function<bool(const CharacterRecord&)>& write);

class CMCEditor : public CEditorWindow {
 public:
  enum : int {
    kListGroup = 1044, kListPlace = 1076, kDetailsGroup = 1078, kFacePlace = 1045, kBrowse = 1011,
    kCreature = 1046, kSprite = 1047, kImpression = 1048, kName = 1004, kPosition = 1064,
    kTrait = 1051, kFemale = 1052, kMale = 1053, kNoGender = 1054, kIdeal = 1055,
    kLabelList = 1062, kEventList = 1042, kMapList = 1043
  };

  CMCEditor();

  BOOL OnInitDialog() override;

  // Reloads the tag tables, the characters and the face list from the main window's repository;
  // the row selected before stays selected when it still exists, and the panel follows.
  void RefreshCharacters();
  // Shows the face list's selection in the details panel; nothing changes while the face list or
  // the character list is empty.
  void ShowSelection();

  // Commands.
  void OnAddCharacter();
  void OnEditCharacter();
  void OnCopyCharacter();
  void OnDeleteCharacter();
  // Shows the tag table when it is hidden, else hides it.
  static void ToggleTable(CDialog& table);

  // The selected character, or null.
  const CharacterRecord* Selected() const;

  CStatic detailsGroup;
  CComboBox positionList, traitList;
  CMyListBox labelList, eventList, mapList;
  CMyDXList faceList;
  // Entry i is row i of the face list.
  std::vector<CharacterRecord> characters;
  CMCPosTable posTable;
  CMCCharTable charTable;
  CMyPicBox pictureBox;
  // The window's menu bar (menu 126).
  CMenu menu;
  // How many times RefreshCharacters ran (read by the main window's tests).
  int refreshCount = 0;

 protected:
  // Hiding the editor hides its tag tables too.
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  // Moves `window` onto the placeholder control's rectangle; the placeholder is disabled and hidden.
  void PlaceOver(int placeholderId, CWnd& window);
};

// Registers dialog 119 and menus 126, 135 and 136.
void RegisterCharacterEditorResources();
