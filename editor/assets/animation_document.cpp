/*
 * Turns the animations of a sprite sheet into XML and back, and keeps the undo, redo and saved
 * state of that section. Parsing fills a flat table that owns each animation under a unique name,
 * and a tree that holds only names and order; writing walks the tree and looks each name up in the
 * table. Undo works on whole-section snapshots: a caller opens a step, edits the public members
 * and closes it, and the copy is kept only if something differs. hiddenLayers follows from
 * hideTableText and is not part of a snapshot.
 */
#include "editor/assets/animation_document.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <unordered_map>

#include "editor/assets/asset_files.h"
#include "editor/shell/editor_controls.h"
#include "platform/win32/numbers.h"
#include "platform/win32/text.h"

using namespace editor_files;

// These three work on a bare void pointer, so they must agree on one concrete type: what one
// allocates, the next copies frame by frame and the last deletes.
void* CreateAniLayers() { return new MyAniLayers(); }
void* CloneAniLayers(const void* layers) {
  return new MyAniLayers(*static_cast<const MyAniLayers*>(layers));
}
void DestroyAniLayers(void* layers) { delete static_cast<MyAniLayers*>(layers); }

MyAni::MyAni() {
  TypeOps ops;
  ops.create = CreateAniLayers;
  ops.clone = CloneAniLayers;
  ops.destroy = DestroyAniLayers;
  // Registered under the same name that Layers() asks for; under another name Layers() would
  // throw.
  layers.RegisterType(kPartName, ops);
}

bool MyAni::operator==(const MyAni& other) const {
  if (Loop != other.Loop || Speed != other.Speed || Texture_Left != other.Texture_Left ||
      Texture_Right != other.Texture_Right || Texture_Up != other.Texture_Up ||
      Texture_Down != other.Texture_Down) {
    return false;
  }
  const MyAniLayers& a = Layers();
  const MyAniLayers& b = other.Layers();
  // Comparing the sizes first, here and per layer, keeps each index into b in range.
  if (a.size() != b.size()) return false;
  for (size_t l = 0; l < a.size(); ++l) {
    if (a[l].size() != b[l].size()) return false;
    for (size_t f = 0; f < a[l].size(); ++f) {
      const MyAniFrame& x = a[l][f];
      const MyAniFrame& y = b[l][f];
      if (x.id != y.id || !(x.offx == y.offx) || !(x.offy == y.offy)) return false;
    }
  }
  return true;
}

// Examples: "1, 2,x,4" leaves {1, 2} and gives false. "1,2," gives true, because the loop ends
// once start reaches the end of the text, so nothing after a last comma is looked at.
bool ParseNumberList(const std::wstring& text, std::vector<int32_t>& list) {
  list.clear();
  size_t start = 0;
  while (start < text.size()) {
    const size_t comma = text.find(L',', start);
    const std::wstring piece =
        text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    const wchar_t* begin = piece.c_str();
    wchar_t* end = nullptr;
    // wcstoll reports overflow through errno but does not clear it on success, so an old ERANGE
    // would reject a good number.
    errno = 0;
    const long long value = std::wcstoll(begin, &end, 10);
    // end == begin means that no digits were read. The limits catch a value such as 3000000000,
    // which fits long long but not int32_t.
    if (end == begin || errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
      return false;
    }
    list.push_back(int32_t(value));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return true;
}

void AnimationDocument::WriteAnimation(const AnimationTable& table,
                                       const std::vector<AnimationItem>& siblings, size_t item,
                                       tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent,
                                       bool single) {
  for (size_t i = item; i < siblings.size(); ++i) {
    const AnimationItem& node = siblings[i];
    // A missing name throws before this node's element is made, but elements already linked for
    // earlier nodes stay in doc.
    const MyAni& ani = table.at(node.name);
    tinyxml2::XMLElement* element = doc.NewElement("Animation");
    element->SetAttribute("Name", win32::WideToUtf8(node.name).c_str());
    element->SetAttribute("Speed", ani.Speed);
    element->SetAttribute("Loop", ani.Loop);
    element->SetAttribute("Texture_Left", ani.Texture_Left);
    element->SetAttribute("Texture_Right", ani.Texture_Right);
    element->SetAttribute("Texture_Up", ani.Texture_Up);
    element->SetAttribute("Texture_Down", ani.Texture_Down);
    for (const MyAniLayer& layer : ani.Layers()) {
      tinyxml2::XMLElement* layerElement = element->InsertNewChildElement("Layer");
      for (const MyAniFrame& frame : layer) {
        tinyxml2::XMLElement* frameElement = layerElement->InsertNewChildElement("Frame");
        frameElement->SetAttribute("id", frame.id);
        frameElement->SetAttribute("offx", win32::GeneralText(frame.offx, 8).c_str());
        frameElement->SetAttribute("offy", win32::GeneralText(frame.offy, 8).c_str());
      }
    }
    if (parent) {
      parent->InsertEndChild(element);
    } else {
      doc.InsertEndChild(element);
    }
    // Starts at child 0 with `single` false, so all descendants are written even for a single
    // animation; the break below holds back only the siblings on this level.
    if (!node.children.empty()) WriteAnimation(table, node.children, 0, doc, element, false);
    if (single) break;
  }
}

namespace {

// Gives a name already in the table its unique form in one step. Each base name keeps the counter
// of its next candidate, so a sheet of n copies of one name costs about n look-ups, not the n²
// characters of appending "0" until the name is free.
class DuplicateNamer {
 public:
  explicit DuplicateNamer(const AnimationTable& table) : table_(table) {}

  // The returned name is not reserved: the caller must add it to the table before asking again, or
  // a free name could be given out twice.
  std::wstring Unique(std::wstring name) {
    if (!table_.count(name)) return name;
    size_t& next = next_[name];
    for (;; ++next) {
      // With "a" taken, next = 0 tries a0, 1 tries a00 and 2 tries a01. The counter is left one
      // past the returned candidate, where the next duplicate of "a" starts.
      std::wstring candidate = name + L'0';
      if (next > 0) candidate += std::to_wstring(next - 1);
      if (!table_.count(candidate)) {
        ++next;
        return candidate;
      }
    }
  }

 private:
  // A reference, so names added during the read count at the next look-up; the table must outlive
  // the namer.
  const AnimationTable& table_;
  std::unordered_map<std::wstring, size_t> next_;
};

void ReadAnimations(AnimationTable& table, std::vector<AnimationItem>& parent,
                    const tinyxml2::XMLElement* first, DuplicateNamer& names) {
  for (const tinyxml2::XMLElement* e = first; e; e = e->NextSiblingElement()) {
    // The recursion below passes the first child of any kind, so an animation's Layer elements
    // arrive here too and are skipped.
    if (std::strcmp(e->Name(), "Animation") != 0) continue;
    // Made in its place: a moved animation would leave its emptied undo lists behind to free.
    const std::wstring name = names.Unique(TextAttr(e, "Name"));
    MyAni& ani = table.try_emplace(name).first->second;
    ani.Loop = BoolAttr(e, "Loop", false);
    ani.Speed = IntAttr(e, "Speed", 0);
    ani.Texture_Left = IntAttr(e, "Texture_Left", 16);
    ani.Texture_Right = IntAttr(e, "Texture_Right", 16);
    ani.Texture_Up = IntAttr(e, "Texture_Up", 16);
    ani.Texture_Down = IntAttr(e, "Texture_Down", 16);
    MyAniLayers& layers = ani.Layers();
    // Layers of 3, 1 and 0 frames give 3, and the padding then adds 0, 2 and 3 empty frames.
    size_t longest = 0;
    for (const auto* l = e->FirstChildElement("Layer"); l; l = l->NextSiblingElement("Layer")) {
      MyAniLayer& layer = layers.emplace_back();
      for (const auto* f = l->FirstChildElement("Frame"); f; f = f->NextSiblingElement("Frame")) {
        layer.push_back({IntAttr(f, "id", 0), FloatAttr(f, "offx", 0), FloatAttr(f, "offy", 0)});
      }
      longest = std::max(longest, layer.size());
    }
    // Every command expects layers of one length: pad short layers with empty frames.
    for (MyAniLayer& layer : layers) layer.resize(longest);
    parent.push_back({name, {}});
    // The reference to the new item's children stays valid, since the recursion appends to that
    // list and not to `parent`. Sharing `names` keeps names unique across all levels.
    ReadAnimations(table, parent.back().children, e->FirstChildElement(), names);
  }
}

}  // namespace

void AnimationDocument::ReadAnimation(AnimationTable& table, std::vector<AnimationItem>& parent,
                                      const tinyxml2::XMLElement* first) {
  DuplicateNamer names(table);
  ReadAnimations(table, parent, first, names);
}

std::wstring AnimationDocument::BuildAniXml() const {
  tinyxml2::XMLDocument doc;
  tinyxml2::XMLElement* ani = doc.NewElement("Ani");
  doc.InsertEndChild(ani);
  WriteAnimation(table, tree, 0, doc, ani, false);
  // A second top-level element beside "Ani", not inside it; ParseAniXml looks for it there.
  tinyxml2::XMLElement* hide = doc.NewElement("HideTable");
  doc.InsertEndChild(hide);
  hide->SetText(win32::WideToUtf8(hideTableText).c_str());
  return PrintWide(doc);
}

void AnimationDocument::ParseAniXml(const std::wstring& text) {
  tinyxml2::XMLDocument doc;
  ParseWide(doc, text);
  // This empties the saved copy too, so a sheet with animations counts as changed until
  // RememberSavedState is called.
  Reset();
  if (const auto* ani = doc.FirstChildElement("Ani")) {
    ReadAnimation(table, tree, ani->FirstChildElement());
  }
  // Reset leaves the hide table alone; without these two lines a sheet lacking "HideTable" would
  // keep the previous sheet's values.
  hiddenLayers.clear();
  hideTableText.clear();
  if (const auto* hide = doc.FirstChildElement("HideTable")) {
    for (const tinyxml2::XMLNode* child = hide->FirstChild(); child; child = child->NextSibling()) {
      if (child->ToComment()) continue;
      if (child->ToText()) hideTableText = ConvertToCrLf(win32::Utf8ToWide(child->Value()));
      break;
    }
    std::vector<int32_t> numbers;
    ParseNumberList(hideTableText, numbers);  // a bad piece keeps the numbers before it
    hiddenLayers.insert(numbers.begin(), numbers.end());
  }
}

void AnimationDocument::Reset() {
  tree.clear();
  table.clear();
  saved_.table.clear();
  saved_.tree.clear();
  // Older snapshots hold the former content, which an undo would otherwise bring back.
  ForgetSteps();
}

void AnimationDocument::RememberSavedState() { saved_ = Current(); }


namespace {

bool SameTree(const std::vector<AnimationItem>& a, const std::vector<AnimationItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || !SameTree(a[i].children, b[i].children)) return false;
  return true;
}

bool SameTable(const AnimationTable& a, const AnimationTable& b) {
  // With equal sizes, finding each name of a in b proves that the key sets match, whatever order
  // the maps iterate in.
  if (a.size() != b.size()) return false;
  for (const auto& [name, ani] : a) {
    const auto it = b.find(name);
    if (it == b.end() || !(it->second == ani)) return false;
  }
  return true;
}

}  // namespace

bool AnimationDocument::IsSaved() const { return Same(saved_); }

AnimationDocument::Snapshot AnimationDocument::Current() const { return Snapshot{table, tree, hideTableText}; }

bool AnimationDocument::Same(const Snapshot& snapshot) const {
  return snapshot.hideTableText == hideTableText && SameTree(snapshot.tree, tree) &&
         SameTable(snapshot.table, table);
}

void AnimationDocument::Swap(Snapshot& snapshot) {
  std::swap(snapshot.table, table);
  std::swap(snapshot.tree, tree);
  std::swap(snapshot.hideTableText, hideTableText);
  // The set is not in the snapshot, so it is rebuilt from the text just swapped in.
  std::vector<int32_t> numbers;
  ParseNumberList(hideTableText, numbers);
  hiddenLayers = std::set<int32_t>(numbers.begin(), numbers.end());
}

void AnimationDocument::BeginStep() {
  // Steps do not nest: the first BeginStep fixes the snapshot, and the first EndStep closes the
  // step however many BeginStep calls came before.
  if (stepOpen_) return;
  open_ = Current();
  stepOpen_ = true;
}

void AnimationDocument::EndStep() {
  if (!stepOpen_) return;
  stepOpen_ = false;
  Snapshot before = std::move(open_);
  open_ = Snapshot{};
  if (Same(before)) return;
  // The redo snapshots followed from a state that this change has just left.
  redo_.clear();
  undo_.push_back(std::move(before));
  while (undo_.size() > kStepLimit) undo_.pop_front();
}

bool AnimationDocument::Take(bool redo) {
  // This may record a step and clear redo_: with a change still open, Undo takes back that change
  // and Redo returns false.
  EndStep();
  std::deque<Snapshot>& from = redo ? redo_ : undo_;
  std::deque<Snapshot>& to = redo ? undo_ : redo_;
  if (from.empty()) return false;
  Snapshot step = std::move(from.back());
  from.pop_back();
  // Afterwards `step` holds the section as it was before this call, which is what the other stack
  // needs. That stack needs no trimming, since a step only moves between the two.
  Swap(step);
  to.push_back(std::move(step));
  return true;
}

void AnimationDocument::ForgetSteps() {
  undo_.clear();
  redo_.clear();
  open_ = Snapshot{};
  stepOpen_ = false;
}
