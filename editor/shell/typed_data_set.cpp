/*
 * Keeps several type-erased document parts with one shared undo and redo history. PushUndo clones
 * a part before it is edited and notes its name and stamp; Undo and Redo both go through MoveStep,
 * which trades the current instance for a snapshot and carries name and stamp to the other side.
 * The order lists say which part's stack to use, so stacks, orders and stamps have to change
 * together. Type functions are looked up by name, which is why typeOps is the last thing FreeAll
 * empties.
 */
#include "editor/shell/typed_data_set.h"

#include <algorithm>
#include <utility>

namespace {

uint64_t NextRevision() {
  static uint64_t last = 0;  // the user-interface thread only
  return ++last;
}

// Raised before use, so the first stamp is 1 and 0 is free to mean no step.
uint64_t lastStamp = 0;  // the user-interface thread only

}  // namespace

uint64_t TypedDataSet::StepStamp() { return ++lastStamp; }

TypedDataSet::TypedDataSet(const TypedDataSet& other) { *this = other; }

TypedDataSet::TypedDataSet(TypedDataSet&& other) noexcept
    : stepOpen(other.stepOpen),
      stepIsRun(other.stepIsRun),
      revision(other.revision),
      typeOps(std::move(other.typeOps)),
      current(std::move(other.current)),
      redoStacks(std::move(other.redoStacks)),
      undoStacks(std::move(other.undoStacks)),
      redoOrder(std::move(other.redoOrder)),
      undoOrder(std::move(other.undoOrder)),
      redoStamps(std::move(other.redoStamps)),
      undoStamps(std::move(other.undoStamps)),
      droppedStamp(other.droppedStamp) {
  // The moved-from set owns nothing any more.
  other.typeOps.clear();
  other.current.clear();
  other.redoStacks.clear();
  other.undoStacks.clear();
  other.redoOrder.clear();
  other.undoOrder.clear();
  other.redoStamps.clear();
  other.undoStamps.clear();
}

TypedDataSet& TypedDataSet::operator=(TypedDataSet&& other) noexcept {
  if (this == &other) return *this;
  // The old parts are freed through their own typeOps, so this comes before the table is replaced.
  // The self check above is needed because this call would otherwise free the contents about to be
  // moved.
  FreeAll();
  stepOpen = other.stepOpen;
  stepIsRun = other.stepIsRun;
  revision = other.revision;
  typeOps = std::move(other.typeOps);
  current = std::move(other.current);
  redoStacks = std::move(other.redoStacks);
  undoStacks = std::move(other.undoStacks);
  redoOrder = std::move(other.redoOrder);
  undoOrder = std::move(other.undoOrder);
  redoStamps = std::move(other.redoStamps);
  undoStamps = std::move(other.undoStamps);
  droppedStamp = other.droppedStamp;
  // A moved-from container may still hold its elements; clearing them keeps two sets from
  // destroying the same pointers.
  other.redoStamps.clear();
  other.undoStamps.clear();
  other.typeOps.clear();
  other.current.clear();
  other.redoStacks.clear();
  other.undoStacks.clear();
  other.redoOrder.clear();
  other.undoOrder.clear();
  return *this;
}

TypedDataSet& TypedDataSet::operator=(const TypedDataSet& other) {
  if (this == &other) return *this;
  FreeAll();
  stepOpen = other.stepOpen;
  stepIsRun = other.stepIsRun;
  revision = other.revision;
  typeOps = other.typeOps;
  for (const auto& [name, instance] : other.current) {
    current[name] = other.typeOps.at(name).clone(instance);
  }
  auto copyStacks = [&other](const auto& from, auto& to) {
    for (const auto& [name, stack] : from) {
      // Indexing creates the entry even for an empty stack, which later lookups with at rely on.
      std::deque<void*>& copy = to[name];
      for (void* snapshot : stack) copy.push_back(other.typeOps.at(name).clone(snapshot));
    }
  };
  copyStacks(other.redoStacks, redoStacks);
  copyStacks(other.undoStacks, undoStacks);
  redoOrder = other.redoOrder;
  undoOrder = other.undoOrder;
  redoStamps = other.redoStamps;
  undoStamps = other.undoStamps;
  droppedStamp = other.droppedStamp;
  return *this;
}

TypedDataSet::~TypedDataSet() { FreeAll(); }

void TypedDataSet::FreeAll() {
  ClearHistory();
  for (auto& [name, instance] : current) typeOps.at(name).destroy(instance);
  current.clear();
  redoStacks.clear();
  undoStacks.clear();
  typeOps.clear();
}

void TypedDataSet::RegisterType(const std::string& name, TypeOps ops) {
  if (typeOps.count(name)) return;  // registered once; a second call changes nothing
  typeOps[name] = ops;
  current[name] = ops.create();
  redoStacks[name];
  undoStacks[name];
}

void TypedDataSet::PushUndo(const std::string& name, bool run) {
  // An open run is closed by a change outside it, which then gets its own snapshot. A run change
  // that meets an open step reaches the return below and joins it.
  if (stepOpen && stepIsRun && !run) stepOpen = false;
  if (stepOpen) return;
  stepIsRun = run;
  const TypeOps& ops = typeOps.at(name);
  ClearRedo();
  undoStacks.at(name).push_back(ops.clone(current.at(name)));
  // With a limit of 10 and ten steps held, the oldest goes and the new one brings the count back
  // to ten. The stack's front belongs to that oldest step because the snapshot just added is at
  // the back. The empty check covers a limit of 0 with no step held.
  if (int64_t(undoOrder.size()) >= undoLimit && !undoOrder.empty()) {
    const std::string oldest = undoOrder.front();
    std::deque<void*>& stack = undoStacks.at(oldest);
    typeOps.at(oldest).destroy(stack.front());
    stack.pop_front();
    undoOrder.pop_front();
    droppedStamp = std::max(droppedStamp, undoStamps.front());
    undoStamps.pop_front();
  }
  undoOrder.push_back(name);
  undoStamps.push_back(StepStamp());
  stepOpen = true;
  Touch();
}

void TypedDataSet::MoveStep(std::deque<std::string>& fromOrder,
                            std::unordered_map<std::string, std::deque<void*>>& fromStacks,
                            std::deque<uint64_t>& fromStamps, std::deque<std::string>& toOrder,
                            std::unordered_map<std::string, std::deque<void*>>& toStacks,
                            std::deque<uint64_t>& toStamps) {
  if (fromOrder.empty()) return;
  Touch();
  const std::string name = fromOrder.back();
  fromOrder.pop_back();
  toOrder.push_back(name);
  toStamps.push_back(fromStamps.back());
  fromStamps.pop_back();
  const TypeOps& ops = typeOps.at(name);
  void*& instance = current.at(name);
  // With B current and A on the stack, B is cloned to the other side before it is destroyed, then
  // A's pointer moves over without a copy. instance refers into the map, so assigning it replaces
  // the part.
  toStacks.at(name).push_back(ops.clone(instance));
  ops.destroy(instance);
  std::deque<void*>& stack = fromStacks.at(name);
  instance = stack.back();  // the snapshot itself becomes current
  stack.pop_back();
}

void TypedDataSet::Undo() {
  MoveStep(undoOrder, undoStacks, undoStamps, redoOrder, redoStacks, redoStamps);
}

void TypedDataSet::Redo() {
  MoveStep(redoOrder, redoStacks, redoStamps, undoOrder, undoStacks, undoStamps);
}

void TypedDataSet::Reset() {
  for (auto& [name, instance] : current) {
    const TypeOps& ops = typeOps.at(name);
    ops.destroy(instance);
    instance = ops.create();
  }
  ClearHistory();
}

void TypedDataSet::Touch() { revision = NextRevision(); }

void TypedDataSet::ClearHistory() {
  for (auto* stacks : {&redoStacks, &undoStacks}) {
    for (auto& [name, stack] : *stacks) {
      for (void* snapshot : stack) typeOps.at(name).destroy(snapshot);
      // The emptied stacks keep their map entries, so a registered part can be pushed again.
      stack.clear();
    }
  }
  redoOrder.clear();
  undoOrder.clear();
  redoStamps.clear();
  undoStamps.clear();
  Touch();
}

// Leaves revision alone; PushUndo touches it once its step is complete.
void TypedDataSet::ClearRedo() {
  for (auto& [name, stack] : redoStacks) {
    for (void* snapshot : stack) typeOps.at(name).destroy(snapshot);
    stack.clear();
  }
  redoOrder.clear();
  redoStamps.clear();
}
