// The animations of a sprite sheet and their XML section ("Ani", then "HideTable"), appended to
// the sheet's texture-id section in one .pid text.
//
// An animation's layers live in its own TypedDataSet (part "std::vector<MyAniLayer>"), so every
// animation has its own undo history. The animation tree only arranges the animations (names with
// ordered children, to any depth); names are unique over the whole sheet, as the game keys its
// flat table by them. All layers of an animation hold the same number of frames: the reader pads
// shorter layers with empty frames {0, 0, 0}.
//
// Undo is the document's: every change of the sheet's animations (a frame, a layer edit, an id
// replaced in any animation, an animation added, edited, pasted or deleted, the hide table) is
// one step whose undo gives back the whole section as it was (its table, tree and hide table),
// whichever animation is selected. A step is a snapshot of the section taken before the change
// (BeginStep) and kept when the change ends (EndStep) only if the section differs from it.
// Thread: the user-interface thread.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/shell/typed_data_set.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

struct MyAniFrame {
  int32_t id = 0;  // texture id; 0 draws nothing
  float offx = 0;  // logical pixels from the entity box's top-left corner
  float offy = 0;
};

using MyAniLayer = std::vector<MyAniFrame>;  // frame n of every layer shows at step n
using MyAniLayers = std::vector<MyAniLayer>;  // layer 0 first (drawn on top)

void* CreateAniLayers();
void* CloneAniLayers(const void* layers);
void DestroyAniLayers(void* layers);

struct MyAni {
  static constexpr const char* kPartName = "std::vector<MyAniLayer>";

  int32_t Speed = 6;  // steps per frame; 0 holds the frame
  bool Loop = false;
  int32_t Texture_Up = 16, Texture_Down = 16, Texture_Left = 16, Texture_Right = 16;
  TypedDataSet layers;

  MyAni();
  // Throws std::out_of_range when the set lacks the part.
  MyAniLayers& Layers() { return layers.Get<MyAniLayers>(kPartName); }
  const MyAniLayers& Layers() const { return layers.Get<MyAniLayers>(kPartName); }
  // Settings, layers and frames (floats by ==, so NaN equals nothing); history not compared.
  bool operator==(const MyAni& other) const;
};

using AnimationTable = std::unordered_map<std::wstring, MyAni>;

// One item of the animation tree: a name of the table and its child animations in order.
struct AnimationItem {
  std::wstring name;
  std::vector<AnimationItem> children;
};
using AnimationTree = std::vector<AnimationItem>;  // the top-level items in order

// Reads comma-separated base-10 numbers (leading white space skipped, a sign allowed, the rest of
// a piece after the number ignored). An empty piece or a number outside signed 32 bits stops the
// parse with false, keeping the numbers read before. An empty text gives true and no numbers.
bool ParseNumberList(const std::wstring& text, std::vector<int32_t>& list);

class AnimationDocument {
 public:
  AnimationTable table;
  AnimationTree tree;
  std::wstring hideTableText;   // as the multi-line field shows it (CR LF line ends)
  std::set<int32_t> hiddenLayers;

  // The section: "Ani" holding the tree's animations, then "HideTable" with the hide text.
  std::wstring BuildAniXml() const;
  // Replaces the animations and the hide table by those of a whole sheet text. Text that does
  // not parse gives no animations and an empty hide table, silently.
  void ParseAniXml(const std::wstring& text);
  // Empties the tree, the table and the saved ones (the hide table stays); forgets the steps.
  void Reset();
  // The saved state is all the section writes: the table, the tree that orders and nests it, the
  // hide table. Moving an animation in the tree is a change to save.
  void RememberSavedState();
  bool IsSaved() const;

  // The steps. BeginStep snapshots the section before a change unless a step is open already;
  // EndStep closes it: kept (and the redo history dropped) when the section changed, else
  // forgotten. Undo and Redo close an open step first, then swap the section with the newest
  // snapshot; false when there is none. At most kStepLimit steps are kept to undo.
  static constexpr size_t kStepLimit = 10;
  void BeginStep();
  void EndStep();
  bool StepOpen() const { return stepOpen_; }
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  size_t UndoSteps() const { return undo_.size(); }
  size_t RedoSteps() const { return redo_.size(); }
  bool Undo() { return Take(false); }
  bool Redo() { return Take(true); }
  void ForgetSteps();

  // Appends the Animation element of siblings[item] (its layers, then its descendants) to
  // `parent` (the document when null); unless `single`, the following siblings too. A name that
  // the table lacks throws std::out_of_range.
  static void WriteAnimation(const AnimationTable& table, const std::vector<AnimationItem>& siblings,
                             size_t item, tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* parent,
                             bool single);
  // Reads `first` and its following sibling elements as animations appended to `parent`'s items.
  // A name already in the table is made unique: its first duplicate gets "0" appended, the later
  // ones "0" and a count from 0 (a, a0, a00, a01, a02, ...), each skipping names already taken.
  static void ReadAnimation(AnimationTable& table, std::vector<AnimationItem>& parent,
                            const tinyxml2::XMLElement* first);

 private:
  struct Snapshot {
    AnimationTable table;
    AnimationTree tree;
    std::wstring hideTableText;
  };
  Snapshot Current() const;
  // Undo (Redo): the newest snapshot of the one stack swapped in, the section put on the other.
  bool Take(bool redo);
  bool Same(const Snapshot& snapshot) const;
  // Swaps the section with `snapshot` (the hidden-layer set follows the hide text).
  void Swap(Snapshot& snapshot);
  std::deque<Snapshot> undo_, redo_;  // oldest first
  Snapshot open_;                     // the section before the open step
  Snapshot saved_;                    // the section as last read or written
  bool stepOpen_ = false;
};
