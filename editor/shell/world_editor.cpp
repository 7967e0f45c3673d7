/*
 * Edits a tree of places that is stored as one XML text. ReadStoredWorld fetches the text,
 * ShowWorld parses it into tree items and records joined by an id kept in the item data, and the
 * commands change both sides before SaveWorld prints the whole tree and stores it. Unknown
 * elements and unknown attributes of a place are carried along so that a save writes them back.
 * When a store does not go through, the tree may be rebuilt from the stored text, so item handles
 * and record pointers must not be used after a failed SaveWorld.
 */
#include "editor/shell/world_editor.h"

#include <tinyxml2.h>

#include <algorithm>
#include <optional>

#include "editor/shell/main_editor.h"
#include "editor/shell/repository_dialogs.h"
#include "editor/shell/unreadable.h"
#include "platform/win32/text.h"
#include "platform/win32/window.h"

namespace {

std::wstring PrintDocument(tinyxml2::XMLDocument& doc) {
  tinyxml2::XMLPrinter printer;  // indented
  doc.Print(&printer);
  return win32::Utf8ToWide(printer.CStr());
}

std::wstring AttributeText(const tinyxml2::XMLElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return win32::Utf8ToWide(value ? value : "");
}

// `element` as compact XML, to be put back by AppendPrinted.
std::string Printed(const tinyxml2::XMLElement* element) {
  // Kept as text because a node belongs to the document it was parsed in, and that document is
  // gone by the time the record is written.
  tinyxml2::XMLPrinter printer(nullptr, true);
  element->Accept(&printer);
  return printer.CStr();
}

// Appends the elements `printed` holds (made by Printed) to `parent` in `doc`.
void AppendPrinted(tinyxml2::XMLDocument& doc, tinyxml2::XMLNode* parent, const std::string& printed) {
  if (printed.empty()) return;
  tinyxml2::XMLDocument kept;
  kept.Parse(printed.c_str(), printed.size());
  // Several elements may stand side by side in the text, so the siblings are walked. DeepClone
  // builds each copy in the target document, since a node cannot be inserted into a document that
  // does not own it.
  for (const tinyxml2::XMLElement* e = kept.FirstChildElement(); e; e = e->NextSiblingElement())
    parent->InsertEndChild(e->DeepClone(&doc));
}

void Inform(CWnd* window, const std::wstring& text, const std::wstring& caption) {
  window->MessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

CWorldEditor::CWorldEditor() : CEditorWindow(kWorldEditorDialogId, kCmdWorldEditor) {
  MapCommand(kCmdAddLocation, [this] { OnAddLocation(); });
  MapCommand(kCmdRenameLocation, [this] { OnRenameLocation(); });
  MapCommand(kCmdEditDescription, [this] { OnEditDescription(); });
  MapCommand(kCmdCopyLocation, [this] { OnCopyLocation(); });
  MapCommand(kCmdPasteLocation, [this] { OnPasteLocation(); });
  MapCommand(kCmdCutLocation, [this] { OnCutLocation(); });
  MapCommand(kCmdDeleteLocation, [this] { OnDeleteLocation(); });
  MapCommand(kCmdAddLabel, [this] { OnAddLabel(); });
  MapCommand(kCmdRenameLabel, [this] { OnRenameLabel(); });
  MapCommand(kCmdDeleteLabel, [this] { OnDeleteLabel(); });
  MapNotify(kTree, TVN_SELCHANGED, [this](NMHDR*, LRESULT*) { OnSelectionChanged(); });
}

BOOL CWorldEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  treeGroup.SubclassDlgItem(kTreeGroup, this);
  tree.SubclassDlgItem(kTree, this);
  viewGroup.SubclassDlgItem(kViewGroup, this);
  viewFrame.SubclassDlgItem(kViewFrame, this);
  infoGroup.SubclassDlgItem(kInfoGroup, this);
  infoEdit.SubclassDlgItem(kInfoEdit, this);
  labelGroup.SubclassDlgItem(kLabelGroup, this);
  labelList.SubclassDlgItem(kLabelList, this);
  // Lets OnSize move the controls, which it must not do before they are bound; the call at the end
  // then makes the first layout.
  bound_ = true;
  accelerators = LoadAccelerators(kWorldAcceleratorId);
  SetIcon(kMainEditorIconId);
  tree.itemMenuId = int32_t(kWorldItemMenuId);
  tree.emptyMenuId = int32_t(kWorldEmptyMenuId);
  infoEdit.SetReadOnly(TRUE);
  labelList.itemMenuId = int32_t(kWorldLabelMenuId);
  labelList.emptyMenuId = int32_t(kWorldLabelEmptyMenuId);
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

BOOL CWorldEditor::PreTranslateMessage(MSG* msg) {
  // The keys are tried before the dialog's own handling, so Ctrl+C, Ctrl+X and Ctrl+V act as place
  // commands.
  if (accelerators && TranslateAccelerator(GetSafeHwnd(), accelerators, msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

// --- the world text -------------------------------------------------------------------------------

void CWorldEditor::LoadWorld() {
  ++loadCount;
  ReadStoredWorld(L"");
}

// Returns whether the text could be read, not whether it could be parsed. A failed read leaves
// storedText_ empty, which parses, so the box about unreadable XML does not appear as well.
// Without a main window the world counts as read and empty. afterFailure is appended to the
// message so that SaveWorld can say the change was not saved.
bool CWorldEditor::ReadStoredWorld(const std::wstring& afterFailure) {
  std::wstring reason;
  std::optional<std::wstring> stored = mainWindow ? mainWindow->ReadWorldXml(&reason) : std::wstring();
  worldRead_ = stored.has_value();
  storedText_ = stored.value_or(std::wstring());
  if (!ShowWorld(storedText_)) ShowUnreadable(worldUnparsed_, kKeptUntilAsked);
  if (!worldRead_) {
    // The tree then shows no place; no change is stored over a world that was never read.
    MessageBox(win32::FormatWide(L"读取数据库文件%ls失败\n%ls%ls", mainWindow->repositoryPath.c_str(),
                                 reason.c_str(), afterFailure.c_str()),
               L"文件读取失败", MB_OK | MB_ICONWARNING);
  }
  return worldRead_;
}

// Rebuilds the tree, the records and the kept top-level elements from text. It shows no box
// itself, so SaveWorld can use it quietly to go back to storedText_.
bool CWorldEditor::ShowWorld(const std::wstring& text) {
  tinyxml2::XMLDocument doc;
  worldUnparsed_ = Unreadable();
  if (!ParseXmlChecked(doc, text, &worldUnparsed_.why)) {
    worldUnparsed_.what = L"中的世界设定无法解析";
  }
  if (worldUnparsed_.Any()) worldUnparsed_.file = mainWindow ? mainWindow->repositoryPath : std::wstring();
  tree.DeleteAllItems();
  locations.clear();
  otherTopLevel_.clear();
  if (!worldUnparsed_.Any()) {
    for (const tinyxml2::XMLElement* e = doc.FirstChildElement(); e; e = e->NextSiblingElement())
      if (std::string_view(e->Name()) != "Pos") otherTopLevel_ += Printed(e);
  }
  int32_t counter = 0;
  LoadLocationElements(TVI_ROOT, doc.FirstChildElement(), counter);
  OnSelectionChanged();
  return !worldUnparsed_.Any();
}

// Adds the Pos siblings from first on, with their nested Pos elements, numbering them in document
// order through the shared counter. For A containing B, followed by C, the ids are A 0, B 1 and C
// 2. Set children become labels; other attributes and children are kept in the record for
// WriteLocationElement.
void CWorldEditor::LoadLocationElements(HTREEITEM parent, const tinyxml2::XMLElement* first,
                                        int32_t& counter) {
  for (const tinyxml2::XMLElement* e = first; e; e = e->NextSiblingElement()) {
    if (std::string_view(e->Name()) != "Pos") continue;
    LocationRecord record;
    record.name = AttributeText(e, "Name");
    // XML parsing reduces line ends to a line feed, while the edit control needs carriage return
    // and line feed; OnEditDescription also compares against this form.
    record.info = ConvertToCrLf(AttributeText(e, "Info"));
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      const std::string_view name = a->Name();
      if (name != "Name" && name != "Info") record.otherAttributes.emplace_back(a->Name(), a->Value());
    }
    for (const tinyxml2::XMLElement* child = e->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
      const std::string_view name = child->Name();
      if (name == "Set") {
        record.labels.Insert(AttributeText(child, "Name"));
      } else if (name != "Pos") {
        record.otherChildren += Printed(child);
      }
    }
    HTREEITEM item = tree.InsertItem(record.name, parent, TVI_LAST);
    const int32_t id = counter++;
    tree.SetItemData(item, uintptr_t(uint32_t(id)));
    locations[id] = std::move(record);
    LoadLocationElements(item, e->FirstChildElement(), counter);
  }
}

// The reverse of LoadLocationElements: writes item and the siblings after it, or item alone when
// thisItemOnly is set, in both cases with all descendants. In a Pos element the labels come first,
// then the kept children, then the nested places, whatever order they were read in. An item
// without a record is written with empty Name and Info.
void CWorldEditor::WriteLocationElement(HTREEITEM item, tinyxml2::XMLDocument& doc,
                                        tinyxml2::XMLElement* parent, bool thisItemOnly) const {
  for (; item; item = tree.GetNextSiblingItem(item)) {
    const auto found = locations.find(IdOf(tree, item));
    static const LocationRecord kEmpty;
    const LocationRecord& record = found != locations.end() ? found->second : kEmpty;
    tinyxml2::XMLElement* element = doc.NewElement("Pos");
    element->SetAttribute("Name", win32::WideToUtf8(record.name).c_str());
    element->SetAttribute("Info", win32::WideToUtf8(record.info).c_str());
    for (const auto& [name, value] : record.otherAttributes) element->SetAttribute(name.c_str(), value.c_str());
    for (const std::wstring& label : record.labels.Names()) {
      tinyxml2::XMLElement* set = doc.NewElement("Set");
      set->SetAttribute("Name", win32::WideToUtf8(label).c_str());
      element->InsertEndChild(set);
    }
    AppendPrinted(doc, element, record.otherChildren);
    if (parent) {
      parent->InsertEndChild(element);
    } else {
      doc.InsertEndChild(element);
    }
    // Children are passed false, since thisItemOnly limits the first level and a copied place must
    // keep its whole subtree.
    WriteLocationElement(tree.GetChildItem(item), doc, element, false);
    if (thisItemOnly) break;
  }
}

std::wstring CWorldEditor::BuildWorldText() const {
  tinyxml2::XMLDocument doc;
  AppendPrinted(doc, &doc, otherTopLevel_);
  WriteLocationElement(tree.GetRootItem(), doc, nullptr, false);
  return PrintDocument(doc);
}

// Stores the tree as it stands, so callers change the tree and records first. False means the
// change was not stored: with a main window present the tree has been reloaded, and pointers or
// handles taken before the call are dead. Callers therefore return at once or look things up
// again.
bool CWorldEditor::SaveWorld() {
  if (!mainWindow) return false;
  if (!worldRead_) {
    // The change was made on a tree that does not show the stored world: it is not stored. The
    // world is read again, and shown when it can be, for the user to make the change on it.
    if (ReadStoredWorld(L"\n修改没有保存"))
      MessageBox(win32::FormatWide(L"数据库文件%ls中的世界设定已重新读出\n修改没有保存",
                                   mainWindow->repositoryPath.c_str()),
                 L"文件读取失败", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (worldUnparsed_.Any() && !AskReplaceUnreadable(worldUnparsed_)) {
    ShowWorld(storedText_);  // the change is not kept: the tree shows no place again
    return false;
  }
  std::wstring text = BuildWorldText();
  // A failed write has named itself in its box; the tree then shows what is stored, so nothing
  // on screen claims to be kept that is not.
  RepositoryDatabase::ChangeOf change(*mainWindow, this);
  if (mainWindow->SaveWorldXml(text)) {
    // Updated after a successful write alone, because a failed one rebuilds the tree from
    // storedText_. Clearing worldUnparsed_ stops the replace question from coming up at the next
    // save.
    storedText_ = std::move(text);
    worldUnparsed_ = Unreadable();
    return true;
  }
  // Taken before ShowWorld deletes the items; a path of positions survives the rebuild where a
  // handle would not.
  const std::vector<int> selected = SelectedPath();
  ShowWorld(storedText_);
  SelectPath(selected);
  return false;
}

// Positions among siblings from the top level down to the selection: the second child of the first
// place gives {0, 1}. The walk goes upwards, so indexes are inserted at the front. No selection
// gives an empty path.
std::vector<int> CWorldEditor::SelectedPath() const {
  std::vector<int> path;
  for (HTREEITEM item = tree.GetSelectedItem(); item; item = tree.GetParentItem(item)) {
    HTREEITEM parent = tree.GetParentItem(item);
    int index = 0;
    for (HTREEITEM sibling = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); sibling && sibling != item;
         sibling = tree.GetNextSiblingItem(sibling)) {
      ++index;
    }
    path.insert(path.begin(), index);
  }
  return path;
}

// A position the rebuilt tree does not have ends the walk and nothing is selected; the panels are
// refreshed either way.
void CWorldEditor::SelectPath(const std::vector<int>& path) {
  HTREEITEM item = nullptr;
  for (int index : path) {
    HTREEITEM child = item ? tree.GetChildItem(item) : tree.GetRootItem();
    for (int i = 0; child && i < index; ++i) child = tree.GetNextSiblingItem(child);
    if (!child) {
      item = nullptr;
      break;
    }
    item = child;
  }
  if (item) tree.SelectItem(item);
  OnSelectionChanged();
}

// Covers item and its following siblings with all descendants, so OnDeleteLocation passes the
// first child and not the deleted place itself, whose siblings must stay.
void CWorldEditor::CollectLocationIds(HTREEITEM item, std::vector<int32_t>& out) const {
  for (; item; item = tree.GetNextSiblingItem(item)) {
    out.push_back(IdOf(tree, item));
    CollectLocationIds(tree.GetChildItem(item), out);
  }
}

// The pointer leads into locations and holds until that record is erased or ShowWorld clears the
// map.
LocationRecord* CWorldEditor::RecordOf(HTREEITEM item) {
  if (!item) return nullptr;
  const auto found = locations.find(IdOf(tree, item));
  return found != locations.end() ? &found->second : nullptr;
}

// One above the highest id in use: ids 0, 1 and 5 give 6, an empty map gives 0. Gaps are not
// filled.
int32_t CWorldEditor::NextId() const {
  int32_t next = 0;
  for (const auto& [id, record] : locations) next = std::max(next, id + 1);
  return next;
}

// --- selection ------------------------------------------------------------------------------------

void CWorldEditor::FillLabelList(const LocationRecord& record) {
  labelList.ResetContent();
  for (const std::wstring& label : record.labels.Names()) labelList.AddString(label);
}

void CWorldEditor::OnSelectionChanged() {
  const LocationRecord* record = RecordOf(tree.GetSelectedItem());
  if (!record) {
    infoEdit.SetWindowText(L"");
    labelList.ResetContent();
    return;
  }
  infoEdit.SetWindowText(record->info);
  FillLabelList(*record);
}

// --- location commands ----------------------------------------------------------------------------

// Each input below does its change and its store on OK: a store that fails has named itself, the
// tree shows what is stored again and the input stays open with what was typed.

void CWorldEditor::OnAddLocation() {
  CLXLabel input(this);
  input.caption = L"添加地点";
  input.promptText = L"地点名称：";
  // May run more than once per dialog, since a failed store leaves it open, so the id and the
  // selection are taken afresh on every OK.
  input.accept = [this](CLXLabel& in) {
    const int32_t id = NextId();
    HTREEITEM selected = tree.GetSelectedItem();
    HTREEITEM item = tree.InsertItem(in.value, selected ? selected : TVI_ROOT, TVI_LAST);
    tree.SetItemData(item, uintptr_t(uint32_t(id)));
    locations[id] = LocationRecord{in.value, L"", {}, {}, {}};
    return SaveWorld();
  };
  input.DoModal();
}

void CWorldEditor::OnRenameLocation() {
  const LocationRecord* record = RecordOf(tree.GetSelectedItem());
  if (!record) return;
  CLXLabel input(this);
  input.editMode = true;
  input.value = record->name;
  input.caption = L"重命名地点";
  input.promptText = L"地点名称：";
  input.accept = [this](CLXLabel& in) {
    HTREEITEM item = tree.GetSelectedItem();
    // Looked up again: the record pointer from before the dialog is dead once a failed store has
    // reloaded the tree.
    LocationRecord* current = RecordOf(item);
    if (!current || in.value == current->name) return true;
    current->name = in.value;
    tree.SetItemText(item, in.value);
    return SaveWorld();
  };
  input.DoModal();
}

void CWorldEditor::OnEditDescription() {
  const LocationRecord* record = RecordOf(tree.GetSelectedItem());
  if (!record) return;
  CLXText input(this);
  input.editMode = true;
  input.value = record->info;
  input.caption = L"编辑描述";
  input.promptText = win32::FormatWide(L"%ls的描述：", record->name.c_str());
  input.accept = [this](CLXLabel& in) {
    LocationRecord* current = RecordOf(tree.GetSelectedItem());
    // Both texts have carriage return and line feed line ends, so an untouched description
    // compares equal and is not stored.
    if (!current || in.value == current->info) return true;
    current->info = in.value;
    infoEdit.SetWindowText(current->info);
    return SaveWorld();
  };
  input.DoModal();
}

void CWorldEditor::OnCopyLocation() {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item) return;
  tinyxml2::XMLDocument doc;
  // The copy holds the place with everything below it and stays in copyBuffer, not on the system
  // clipboard, so it can be pasted repeatedly.
  WriteLocationElement(item, doc, nullptr, true);
  copyBuffer = PrintDocument(doc);
}

void CWorldEditor::OnPasteLocation() {
  if (copyBuffer.empty()) return;
  const std::string utf8 = win32::WideToUtf8(copyBuffer);
  tinyxml2::XMLDocument doc;
  if (doc.Parse(utf8.c_str(), utf8.size()) != tinyxml2::XML_SUCCESS) return;
  HTREEITEM selected = tree.GetSelectedItem();
  // Starting above every existing id keeps pasted records from overwriting others: with 0 to 4 in
  // use, a pasted place with one child gets 5 and 6.
  int32_t counter = NextId();
  LoadLocationElements(selected ? selected : TVI_ROOT, doc.FirstChildElement(), counter);
  tree.Invalidate(TRUE);
  tree.UpdateWindow();
  SaveWorld();
}

void CWorldEditor::OnCutLocation() {
  // Copying comes first because deletion removes the records it reads.
  OnCopyLocation();
  OnDeleteLocation();
}

void CWorldEditor::OnDeleteLocation() {
  HTREEITEM item = tree.GetSelectedItem();
  if (!item) return;
  // The ids are collected while the items still exist; deleting the item removes its subtree from
  // the tree control, and the records are then erased by these numbers.
  std::vector<int32_t> ids{IdOf(tree, item)};
  CollectLocationIds(tree.GetChildItem(item), ids);
  tree.DeleteItem(item);
  for (int32_t id : ids) locations.erase(id);
  // The panels must not keep showing the deleted location.
  OnSelectionChanged();
  SaveWorld();
}

// --- label commands -------------------------------------------------------------------------------

void CWorldEditor::OnAddLabel() {
  if (!RecordOf(tree.GetSelectedItem())) return;
  CLXLabel input(this);
  input.caption = L"添加地图设定标签";
  input.promptText = L"标签名：";
  input.accept = [this](CLXLabel& in) {
    LocationRecord* record = RecordOf(tree.GetSelectedItem());
    if (!record) return true;
    if (record->labels.Contains(in.value)) {
      Inform(this, win32::FormatWide(L"添加失败\n已有同名设定：%ls", in.value.c_str()), L"添加失败");
      return true;
    }
    record->labels.Insert(in.value);
    FillLabelList(*record);
    return SaveWorld();
  };
  input.DoModal();
}

void CWorldEditor::OnRenameLabel() {
  const int selected = labelList.GetCurSel();
  if (!RecordOf(tree.GetSelectedItem()) || selected < 0) return;
  // Read as text because the list box sorts its entries, so a list index need not match the
  // record's order. The lambda may hold it by reference: DoModal returns before it goes out of
  // scope.
  const std::wstring oldName = labelList.GetTextAt(selected);
  CLXLabel input(this);
  input.editMode = true;
  input.value = oldName;
  input.caption = L"重命名标签";
  input.promptText = L"设定名：";
  input.accept = [this, &oldName](CLXLabel& in) {
    LocationRecord* record = RecordOf(tree.GetSelectedItem());
    if (!record || in.value == oldName) return true;
    if (record->labels.Contains(in.value)) {
      Inform(this, win32::FormatWide(L"重命名失败\n已有同名设定：%ls", in.value.c_str()), L"重命名失败");
      return true;
    }
    record->labels.Erase(oldName);
    record->labels.Insert(in.value);
    FillLabelList(*record);
    return SaveWorld();
  };
  input.DoModal();
}

void CWorldEditor::OnDeleteLabel() {
  LocationRecord* record = RecordOf(tree.GetSelectedItem());
  const int selected = labelList.GetCurSel();
  if (!record || selected < 0) return;
  record->labels.Erase(labelList.GetTextAt(selected));
  FillLabelList(*record);
  SaveWorld();
}

// --- layout ---------------------------------------------------------------------------------------

void CWorldEditor::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (!bound_) return;
  const int d = int(win32::PrimaryDisplayDpi());
  // Lengths are fractions of the display's dots per inch, cut to whole numbers. At 96 with a 1000
  // by 800 client, a is 9, b 19, c 211, w 780, e 4, h 386, g 182, yb 608 and xr 605. The tree
  // column ends at 201, ten before c, and the label panel ends at 605 + 386 = 991, which is c + w.
  // The left column and the lower panels both end at 790.
  const int a = d * 10 / 100, b = d * 20 / 100, c = d * 220 / 100, w = cx - d * 230 / 100;
  const int e = d * 5 / 100, h = w / 2 - e, g = d * 190 / 100, yb = cy - 2 * d, xr = c + w / 2 + e;
  treeGroup.MoveWindow(a, a, 2 * d, cy - b);
  tree.MoveWindow(a, a + b, 2 * d, cy - 2 * b);
  viewGroup.MoveWindow(c, a, w, cy - c);
  viewFrame.MoveWindow(c, a + b, w - d / 100, cy - c - b);
  infoGroup.MoveWindow(c, yb, h, g);
  infoEdit.MoveWindow(c, yb + b, h, g - b);
  labelGroup.MoveWindow(xr, yb, h, g);
  labelList.MoveWindow(xr, yb + b, h, g - b);
  Invalidate(TRUE);
}

// --- resources ------------------------------------------------------------------------------------

void RegisterWorldEditorResources() {
  DialogTemplate window;
  window.caption = L"世界编辑器";
  window.cx = 413;
  window.cy = 265;
  window.resizable = true;
  // These positions last until OnInitDialog calls OnSize, which places all eight controls anew.
  window.controls = {
      {CWorldEditor::kTreeGroup, ControlKind::GroupBox, 0, L"地点列表", 7, 7, 130, 251},
      {CWorldEditor::kTree, ControlKind::Tree, WS_TABSTOP, L"", 12, 18, 120, 235},
      {CWorldEditor::kViewGroup, ControlKind::GroupBox, 0, L"连接视图", 143, 7, 263, 120},
      {CWorldEditor::kViewFrame, ControlKind::Static, 0, L"", 148, 18, 253, 104},
      {CWorldEditor::kInfoGroup, ControlKind::GroupBox, 0, L"地点描述", 143, 132, 128, 126},
      {CWorldEditor::kInfoEdit, ControlKind::Edit, ES_MULTILINE | ES_READONLY | WS_VSCROLL, L"", 148,
       143, 118, 110},
      {CWorldEditor::kLabelGroup, ControlKind::GroupBox, 0, L"地点设定实现表", 277, 132, 129, 126},
      {CWorldEditor::kLabelList, ControlKind::ListBox, LBS_SORT | WS_VSCROLL | WS_TABSTOP, L"", 282,
       143, 119, 110},
  };
  mfc::RegisterDialogTemplate(kWorldEditorDialogId, window);

  MenuTemplate itemMenu;
  itemMenu.items = {{0, L"世界编辑器右键菜单", 0, false,
                     {{kCmdAddLocation, L"添加地点(&A)", 0, false, {}},
                      {kCmdRenameLocation, L"重命名地点(&R)", 0, false, {}},
                      {kCmdEditDescription, L"编辑描述(&I)", 0, false, {}},
                      {0, L"", 0, true, {}},
                      {kCmdCopyLocation, L"复制地点(&C)", 0, false, {}},
                      {kCmdPasteLocation, L"粘贴地点(&V)", 0, false, {}},
                      {kCmdCutLocation, L"剪切地点(&X)", 0, false, {}},
                      {0, L"", 0, true, {}},
                      {kCmdDeleteLocation, L"删除地点(&D)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kWorldItemMenuId, itemMenu);
  MenuTemplate emptyMenu;
  emptyMenu.items = {{0, L"世界编辑器右键菜单", 0, false,
                      {{kCmdAddLocation, L"添加地点(&A)", 0, false, {}},
                       {kCmdPasteLocation, L"粘贴地点(&P)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kWorldEmptyMenuId, emptyMenu);
  // The label menus are shared with the character tag tables.
  MenuTemplate labelMenu;
  labelMenu.items = {{0, L"角色属性表编辑器右键菜单", 0, false,
                      {{kCmdAddLabel, L"添加标签（&A）", 0, false, {}},
                       {kCmdRenameLabel, L"重命名标签(&R)", 0, false, {}},
                       {kCmdDeleteLabel, L"删除标签(&D)", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kWorldLabelMenuId, labelMenu);
  MenuTemplate labelEmptyMenu;
  labelEmptyMenu.items = {
      {0, L"角色属性表编辑器右键菜单", 0, false, {{kCmdAddLabel, L"添加标签（&A）", 0, false, {}}}}};
  mfc::RegisterMenuTemplate(kWorldLabelEmptyMenuId, labelEmptyMenu);

  std::vector<ACCEL> keys;
  for (const auto& [key, command] : {std::pair{'C', kCmdCopyLocation}, std::pair{'X', kCmdCutLocation},
                                     std::pair{'V', kCmdPasteLocation}}) {
    ACCEL accel;
    // The capital letters double as virtual-key codes, and FVIRTKEY is needed for Ctrl to be part
    // of the match.
    accel.fVirt = FVIRTKEY | FCONTROL;
    accel.key = WORD(key);
    accel.cmd = WORD(command);
    keys.push_back(accel);
  }
  mfc::RegisterAcceleratorTable(kWorldAcceleratorId, keys);
}
