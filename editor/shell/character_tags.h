// The character tag tables: CMCPosTable keeps the position tags (`lxsys_mcpos`), CMCCharTable the
// trait tags (`lxsys_mcchar`). Twin modeless windows owned by the character editor, made hidden
// and shown or hidden from its menu; each lists its table's tags sorted and adds, renames and
// deletes them through the list's context menus, writing every change at once. A name the table
// already holds is refused by the table's unique key, silently: the refreshed list shows the table
// unchanged. Renaming or deleting a tag leaves the characters that carry it untouched.
// Thread: the user-interface thread.
#pragma once

#include <string>

#include "editor/shell/editor_controls.h"
#include "editor/shell/repository.h"
#include "platform/mfc/mfc.h"

class CMainEditor;

constexpr UINT kMCPosTableDialogId = 127, kMCCharTableDialogId = 134;
constexpr UINT kCmdShowPosTable = 40041, kCmdShowCharTable = 40043;
constexpr UINT kCmdAddTag = 40047, kCmdRenameTag = 40048, kCmdDeleteTag = 40049;

// What tells the two tables apart.
struct TagTableVariant {
  UINT dialogId;
  int tagGroupId, tagListId, otherGroupId, otherListId;
  RepoTable table;
  RepoColumn column;
  const wchar_t* addCaption;
  const wchar_t* renameCaption;
  UINT checkCommand;
  const wchar_t* listName;  // the list as the user knows it ("角色定位表")
};

class CCharacterTagTable : public CDialog {
 public:
  explicit CCharacterTagTable(const TagTableVariant& variant);

  // Makes the hidden window, owned by the character editor.
  BOOL CreateOwned(CMainEditor* main, CWnd* characterEditorWindow);
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;

  // Fills the tag list from the table.
  void RefreshTags();
  void OnAddTag();
  void OnRenameTag();
  void OnDeleteTag();

  const TagTableVariant variant;
  CMainEditor* mainWindow = nullptr;
  // Its menu carries the window's check mark.
  CWnd* characterEditor = nullptr;
  CStatic tagGroup, otherGroup;
  CMyListBox tagList, otherList;

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnShowWindow(BOOL show, UINT status) override;

 private:
  bool bound_ = false;
};

class CMCPosTable : public CCharacterTagTable {
 public:
  CMCPosTable();
};

class CMCCharTable : public CCharacterTagTable {
 public:
  CMCCharTable();
};

// The consequence a failed read of a tag list names: "<listName>没有读出，列表中没有显示标签".
std::wstring TagListUnread(const wchar_t* listName);

// Registers dialogs 127 and 134.
void RegisterCharacterTagResources();
