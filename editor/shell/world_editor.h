// CWorldEditor: the world of the settings repository (dialog 140), a tree of named locations,
// each with a description and a set of setting labels. The main window makes it once, hidden, and
// shows or hides it with its command 40061.
//
// The whole tree is one XML text in the repository: a sequence of `Pos` elements (attributes
// `Name`, `Info`; children: one `Set Name="…"` per label, then the child locations' `Pos`), read
// by LoadWorld when a repository is opened and written back by SaveWorld after every change.
// What the tree does not show is written back: other top-level elements (before the places,
// whatever their order was), a place's other attributes and child elements; a copied place
// carries its own. Not kept: a Set's attributes besides Name, comments, text between elements.
// A text that parses is a world, with no place or more; one that does not parse is not stored
// over before the user agrees.
// Location ids exist only in memory; the tree alone holds the order and the nesting.
// The copy buffer holds the world text of the last copied or cut location for the window's life,
// across repositories. A change the repository does not store is named in the repository's box
// and the tree is read back: it shows what is stored.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "editor/shell/editor_controls.h"
#include "editor/shell/editor_windows.h"
#include "editor/shell/repository.h"
#include "editor/shell/unreadable.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

constexpr UINT kWorldEditorDialogId = 140;
constexpr UINT kWorldAcceleratorId = 157;
constexpr UINT kWorldItemMenuId = 142, kWorldEmptyMenuId = 143;
constexpr UINT kWorldLabelMenuId = 132, kWorldLabelEmptyMenuId = 133;
constexpr UINT kCmdAddLocation = 40063, kCmdRenameLocation = 40066, kCmdEditDescription = 40072,
               kCmdCopyLocation = 40074, kCmdPasteLocation = 40077, kCmdCutLocation = 40149,
               kCmdDeleteLocation = 40067, kCmdAddLabel = 40047, kCmdRenameLabel = 40048,
               kCmdDeleteLabel = 40049;

struct LocationRecord {
  std::wstring name;
  std::wstring info;
  LabelSet labels;
  // What the stored place holds that this editor does not edit (attributes besides Name and Info,
  // child elements besides Set and Pos), written back as it was read.
  std::vector<std::pair<std::string, std::string>> otherAttributes;
  std::string otherChildren;  // the elements in compact XML, in their order
};

class CWorldEditor : public CEditorWindow {
 public:
  enum : int {
    kTreeGroup = 1081, kTree = 1080, kViewGroup = 1082, kViewFrame = 1083, kInfoGroup = 1085,
    kInfoEdit = 1030, kLabelGroup = 1077, kLabelList = 1062
  };

  CWorldEditor();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // Rebuilds the tree and the store from the open repository's world text.
  void LoadWorld();
  // Stores the whole tree as the repository's world text; when that fails (named in the
  // repository's box) the tree goes back to the text last read or stored, with the same place
  // selected where it is still there, and false is returned.
  bool SaveWorld();
  // The world text of the whole tree (what SaveWorld stores).
  std::wstring BuildWorldText() const;

  // Reads `first` and its following sibling elements named `Pos` (others are not shown) as
  // locations under `parent`, numbering them from `counter` in document order; what a `Pos` holds
  // besides its name, description, labels and places goes into its record, to be written back.
  void LoadLocationElements(HTREEITEM parent, const tinyxml2::XMLElement* first, int32_t& counter);
  // Appends the item's `Pos` element (with its subtree) to `parent`, or to the document when it is
  // null; then, unless `thisItemOnly`, the same for its following siblings.
  void WriteLocationElement(HTREEITEM item, tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent,
                            bool thisItemOnly) const;
  // The ids of the item, its following siblings and all their descendants.
  void CollectLocationIds(HTREEITEM item, std::vector<int32_t>& out) const;

  // The location of a tree item (null for none or an item without a record).
  LocationRecord* RecordOf(HTREEITEM item);
  static int32_t IdOf(const CTreeCtrl& tree, HTREEITEM item) { return int32_t(tree.GetItemData(item)); }
  // One above the largest id in use; 0 for an empty store.
  int32_t NextId() const;

  // Commands.
  void OnAddLocation();
  void OnRenameLocation();
  void OnEditDescription();
  void OnCopyLocation();
  void OnPasteLocation();
  void OnCutLocation();
  void OnDeleteLocation();
  void OnAddLabel();
  void OnRenameLabel();
  void OnDeleteLabel();
  // Shows the selected location's description and labels (both empty without one).
  void OnSelectionChanged();

  CStatic treeGroup, viewGroup, viewFrame, infoGroup, labelGroup;
  CMyTreeCtrl tree;
  CEdit infoEdit;
  CMyListBox labelList;
  HACCEL accelerators = nullptr;
  std::unordered_map<int32_t, LocationRecord> locations;
  std::wstring copyBuffer;
  // How many times LoadWorld ran (read by the main window's tests).
  int loadCount = 0;

 protected:
  void OnSize(UINT type, int cx, int cy) override;

 private:
  void FillLabelList(const LocationRecord& record);
  // The selected item as the child indexes from the top (empty for none), and its selection
  // again after the tree was rebuilt (nothing selected when the path is no longer there).
  std::vector<int> SelectedPath() const;
  void SelectPath(const std::vector<int>& path);
  // Rebuilds the tree and the store from a world text. False when it does not parse: the tree
  // is then empty and `worldUnparsed_` names it (shown by ReadStoredWorld).
  bool ShowWorld(const std::wstring& text);
  // Reads the stored world and shows it. A failed read is named in a box (its text ending with
  // `afterFailure`), the tree left empty and false returned.
  bool ReadStoredWorld(const std::wstring& afterFailure);
  bool bound_ = false;
  // False while the stored world could not be read: no change is written then.
  bool worldRead_ = true;
  // Set while the stored world text does not parse: a change is stored over it only after the
  // user answers Yes to AskReplaceUnreadable.
  Unreadable worldUnparsed_;
  // The world text as the repository holds it, as far as this window knows: read by LoadWorld,
  // replaced by every SaveWorld that stored. A failed write shows it again without reading the
  // file (which a lock or a failing disk may keep from being read too).
  std::wstring storedText_;
  // The stored world's top-level elements other than places (compact XML), written back before them.
  std::string otherTopLevel_;
};

// Registers dialog 140, menus 142, 143, 132, 133 and accelerator table 157.
void RegisterWorldEditorResources();
