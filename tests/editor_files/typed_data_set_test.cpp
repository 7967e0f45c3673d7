/*
 * Tests the undo and redo history of a set of named, type-erased parts. Each part is handled
 * through create, clone and destroy callbacks that keep a global live count, so every case checks
 * values, history sizes and ownership together. A user step goes PushUndo, change, then stepOpen =
 * false; while stepOpen is true, further pushes belong to the same step and take no snapshot.
 * Because gLive is shared by the tests, each set must be gone before the count is compared with 0.
 */
#include "editor/shell/typed_data_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A part type that counts its live instances, so that every free is checked.
int gLive = 0;
struct Counted {
  int value = 0;
};
// Creating and cloning each add one to gLive and destroying takes one off. A null pointer leaves
// the count alone, so a destroy call on an empty slot would not upset the balance.
TypeOps CountedOps() {
  TypeOps ops;
  ops.create = []() -> void* { ++gLive; return new Counted(); };
  ops.clone = [](const void* p) -> void* { ++gLive; return new Counted(*static_cast<const Counted*>(p)); };
  ops.destroy = [](void* p) {
    if (p) --gLive;
    delete static_cast<Counted*>(p);
  };
  return ops;
}

struct Doc {
  TypedDataSet set;
  Doc() {
    set.RegisterType("a", CountedOps());
    set.RegisterType("b", CountedOps());
  }
  // Looks the part up anew on each call, so a test never holds a reference to an instance across
  // an Undo, Redo or Reset.
  int& A() { return set.Get<Counted>("a").value; }
  int& B() { return set.Get<Counted>("b").value; }
  // One user step: a snapshot, the change, the step closed.
  void Step(const char* part, int value) {
    // The snapshot must come before the change, since it holds the state that Undo returns to.
    // Without closing the step afterwards, the next PushUndo would take no snapshot.
    set.PushUndo(part);
    set.Get<Counted>(part).value = value;
    set.stepOpen = false;
  }
};

}  // namespace

TEST(TypedDataSet, HistoryCases) {
  struct Case {
    const char* name;
    std::function<void(Doc&)> run;
    int a, b;
    size_t undo, redo;
    bool stepOpen;
  } cases[] = {
      {"eleven steps keep ten; ten undos reach the first step",
       [](Doc& d) {
         // The snapshots hold 0 to 10; the limit of ten drops the 0, so undoing ends at 1 and the
         // last two of the twelve undos do nothing.
         for (int v = 1; v <= 11; ++v) d.Step("a", v);
         for (int i = 0; i < 12; ++i) d.set.Undo();
       },
       1, 0, 0, 10, false},
      {"the limit drops the oldest step of any part",
       [](Doc& d) {
         // Twelve snapshots are two too many, and the oldest two are those of a holding 0 and 1.
         // Undoing the other ten takes b back to 0 but a no further than 2.
         for (int v = 1; v <= 6; ++v) d.Step("a", v);
         for (int v = 1; v <= 6; ++v) d.Step("b", v);
         for (int i = 0; i < 10; ++i) d.set.Undo();
       },
       2, 0, 0, 10, false},
      {"one snapshot per step across parts",
       [](Doc& d) {
         d.set.PushUndo("a");
         d.A() = 5;
         // The step opened by a is still open, so b gets no snapshot and the undo leaves its 7 in
         // place.
         d.set.PushUndo("b");
         d.B() = 7;
         d.set.stepOpen = false;
         d.set.Undo();
       },
       0, 7, 0, 1, false},
      {"a push inside an open step keeps the redo history",
       [](Doc& d) {
         d.Step("a", 1);
         d.set.Undo();
         d.set.stepOpen = true;
         d.set.PushUndo("a");
         d.set.Redo();
       },
       1, 0, 1, 0, true},
      {"a new step drops the redo history",
       [](Doc& d) {
         d.Step("a", 1);
         d.Step("a", 2);
         d.set.Undo();
         // The redo of a = 2 is gone once this step takes its snapshot, so the Redo below changes
         // nothing and two undo entries remain.
         d.Step("b", 3);
         d.set.Redo();
       },
       1, 3, 2, 0, false},
      {"undo all then redo all returns the latest state",
       [](Doc& d) {
         d.Step("a", 1);
         d.Step("b", 2);
         d.Step("a", 3);
         for (int i = 0; i < 3; ++i) d.set.Undo();
         EXPECT_EQ(d.A(), 0);
         EXPECT_EQ(d.B(), 0);
         for (int i = 0; i < 3; ++i) d.set.Redo();
       },
       3, 2, 3, 0, false},
      {"undo and redo without history change nothing",
       [](Doc& d) {
         d.A() = 4;
         d.set.Undo();
         d.set.Redo();
       },
       4, 0, 0, 0, false},
      {"reset empties parts and history, keeps stepOpen",
       [](Doc& d) {
         d.Step("a", 1);
         d.Step("b", 2);
         d.set.Undo();
         d.set.stepOpen = true;
         d.set.Reset();
       },
       0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    {
      // The inner block destroys the set before the final count, so gLive must be back at 0 there.
      Doc d;
      c.run(d);
      EXPECT_EQ(d.A(), c.a) << c.name;
      EXPECT_EQ(d.B(), c.b) << c.name;
      EXPECT_EQ(d.set.undoOrder.size(), c.undo) << c.name;
      EXPECT_EQ(d.set.redoOrder.size(), c.redo) << c.name;
      EXPECT_EQ(d.set.stepOpen, c.stepOpen) << c.name;
      EXPECT_LE(d.set.undoOrder.size() + d.set.redoOrder.size(), 10u) << c.name;
      // The order list and the per-part stacks describe the same history, so their sizes have to
      // match after every operation.
      EXPECT_EQ(d.set.undoStacks["a"].size() + d.set.undoStacks["b"].size(), c.undo) << c.name;
      // Two current instances plus one per snapshot are alive: nothing leaked or freed twice.
      EXPECT_EQ(gLive, int(2 + c.undo + c.redo)) << c.name;
    }
    EXPECT_EQ(gLive, 0) << c.name;
  }
}

TEST(TypedDataSet, CopyIsIndependentAndCarriesStepOpen) {
  {
    Doc source;
    source.Step("a", 1);
    source.Step("a", 2);
    source.set.stepOpen = true;
    TypedDataSet copy = source.set;
    EXPECT_TRUE(copy.stepOpen);
    // Undoing in the copy must touch neither the source's value nor its two history entries, which
    // needs cloned instances rather than shared ones.
    copy.Undo();
    EXPECT_EQ(copy.Get<Counted>("a").value, 1);
    EXPECT_EQ(source.A(), 2);
    EXPECT_EQ(source.set.undoOrder.size(), 2u);
    copy.Get<Counted>("b").value = 9;
    EXPECT_EQ(source.B(), 0);
    copy = copy;  // self-assignment keeps everything
    EXPECT_EQ(copy.Get<Counted>("b").value, 9);
    // Assignment replaces the history too: the source takes over the undone value 1 and the one
    // redo entry, and its former instances must be freed for the count below to reach 0.
    source.set = copy;
    EXPECT_EQ(source.A(), 1);
    EXPECT_EQ(source.set.redoOrder.size(), 1u);
  }
  EXPECT_EQ(gLive, 0);
}

TEST(TypedDataSet, UnregisteredNameIsOutOfRange) {
  Doc d;
  EXPECT_THROW(d.set.PushUndo("c"), std::out_of_range);
  EXPECT_THROW(d.set.Get<Counted>("c"), std::out_of_range);
  // The failed push must throw before it records anything, or the order list would name a part
  // that has no stack.
  EXPECT_TRUE(d.set.undoOrder.empty());
}
