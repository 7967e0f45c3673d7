// The editor's document container: one part per registered name, each a current instance that
// the owner edits in place, with that part's undo and redo snapshots (whole deep copies). The set
// records once, across all its parts, the order in which steps were taken, so Undo and Redo take
// no argument.
//
// The set never knows the parts' types: it creates, copies and frees instances only through the
// part's TypeOps. Every instance it holds (current or snapshot) is freed by that part's destroy
// exactly once. A step is open from the first PushUndo until the owner sets stepOpen back to
// false; only the first PushUndo of a step snapshots. A step opened as a run (a series of edits
// of one thing that the owner keeps as one step while it lasts, such as typing into a field)
// ends at the first PushUndo that is not of the run: that change is a step of its own. At most undoLimit steps (10) are kept in
// the undo and redo histories together.
//
// Every step carries a stamp from one counter of the run (StepStamp), so that an owner keeping
// several sets can put all their steps in one order: the newest undo step has the highest stamp,
// the next redo step the lowest. Copies keep their source's stamps.
//
// `revision` names the state of the set's history: every snapshot taken, step moved, Reset and
// ClearHistory gives it a number never given before in the run (Touch does, for an owner that
// edits snapshots in place), so an owner can tell whether anything happened to the set since it
// looked. Copies keep the number of their source.
//
// Looking up a name that was never registered throws std::out_of_range. A pointer to a current
// instance stays valid until the next Undo, Redo, Reset, assignment or destruction.
// Thread: the user-interface thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

struct TypeOps {
  void* (*create)() = nullptr;             // a new, empty instance
  void* (*clone)(const void*) = nullptr;   // a new deep copy of an instance
  void (*destroy)(void*) = nullptr;        // frees an instance (null is ignored)
};

class TypedDataSet {
 public:
  bool stepOpen = false;
  bool stepIsRun = false;  // the open step is a run (meaningful while stepOpen)
  int32_t undoLimit = 10;
  uint64_t revision = 0;
  std::unordered_map<std::string, TypeOps> typeOps;
  std::unordered_map<std::string, void*> current;
  std::unordered_map<std::string, std::deque<void*>> redoStacks;  // oldest first
  std::unordered_map<std::string, std::deque<void*>> undoStacks;  // oldest first
  std::deque<std::string> redoOrder;  // oldest first
  std::deque<std::string> undoOrder;  // oldest first
  std::deque<uint64_t> redoStamps;    // beside redoOrder
  std::deque<uint64_t> undoStamps;    // beside undoOrder
  // The stamp of the newest step the limit has let go (0: none): the state before it is gone.
  uint64_t droppedStamp = 0;

  // A stamp never given before in the run, later than every earlier one.
  static uint64_t StepStamp();
  // The stamp of the step Undo (Redo) would take; 0 when there is none.
  uint64_t NextUndoStamp() const { return undoStamps.empty() ? 0 : undoStamps.back(); }
  uint64_t NextRedoStamp() const { return redoStamps.empty() ? 0 : redoStamps.back(); }

  TypedDataSet() = default;
  TypedDataSet(const TypedDataSet& other);
  TypedDataSet(TypedDataSet&& other) noexcept;
  TypedDataSet& operator=(const TypedDataSet& other);
  TypedDataSet& operator=(TypedDataSet&& other) noexcept;
  ~TypedDataSet();

  // Adds a part with its TypeOps and a fresh instance; a name is registered once per set.
  void RegisterType(const std::string& name, TypeOps ops);
  // Snapshots the named part before the first change of a step; ignored while a step is open,
  // except that a change that is not of a run ends an open run first. `run`: the change is of a
  // run (it joins any open step).
  void PushUndo(const std::string& name, bool run = false);
  void Undo();
  void Redo();
  // Every part gets a fresh empty instance; the history is cleared; stepOpen is kept.
  void Reset();
  // Frees every snapshot and empties both order lists; the current instances stay.
  void ClearHistory();
  // Frees the redo snapshots only.
  void ClearRedo();
  // A new revision, for an owner that changed instances or snapshots in place.
  void Touch();

  // The current instance of a part, typed by its owner.
  template <class T>
  T& Get(const std::string& name) {
    return *static_cast<T*>(current.at(name));
  }
  template <class T>
  const T& Get(const std::string& name) const {
    return *static_cast<const T*>(current.at(name));
  }

 private:
  void FreeAll();
  // Takes back the newest step of `fromOrder` (Undo: undo to redo; Redo: the mirror).
  void MoveStep(std::deque<std::string>& fromOrder,
                std::unordered_map<std::string, std::deque<void*>>& fromStacks,
                std::deque<uint64_t>& fromStamps, std::deque<std::string>& toOrder,
                std::unordered_map<std::string, std::deque<void*>>& toStacks,
                std::deque<uint64_t>& toStamps);
};

// TypeOps for a value type T with an ordinary copy: create T{}, clone by copy, destroy by delete.
template <class T>
TypeOps TypeOpsOf() {
  TypeOps ops;
  ops.create = []() -> void* { return new T(); };
  ops.clone = [](const void* p) -> void* { return new T(*static_cast<const T*>(p)); };
  ops.destroy = [](void* p) { delete static_cast<T*>(p); };
  return ops;
}
