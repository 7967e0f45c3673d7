// Quadtree: quadrant rule, split and merge limits, query order, refused rectangles, removal
// faults.
#include "engine/world/quadtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Box {
  QuadRect r;
};
struct BoxRect {
  QuadRect operator()(const Box* b) const { return b->r; }
};
using Tree = BasicQuadtree<Box, BoxRect>;

TEST(QuadtreeTest, QuadrantOfItems) {
  const QuadRect node{0, 0, 64, 64};
  struct Case {
    QuadRect item;
    int quadrant;
  } cases[] = {
      {{16, 16, 15, 15}, 0},  {{16, 32, 8, 8}, 2},
      {{16, 16, 16, 16}, -1},  // right and bottom edges on the middle lines
      {{32, 0, 8, 8}, 1},
      {{24, 24, 16, 16}, -1}, {{16, 8, 16, 8}, -1},  // right edge on the middle line
      {{40, 40, 8, 8}, 3},    {{0, 24, 8, 8}, -1},   // bottom edge on the middle line
      {{32, 32, 1, 1}, 3},                            // left/top edge on the line: right/bottom
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuadrantOf(node, c.item), c.quadrant)
        << c.item.x << "," << c.item.y << " " << c.item.w << "x" << c.item.h;
  }
}

TEST(QuadtreeTest, OverlapAndIntersection) {
  EXPECT_FALSE(QuadRectsOverlap({0, 0, 10, 10}, {10, 0, 10, 10}));  // shared edge
  EXPECT_TRUE(QuadRectsOverlap({0, 0, 10, 10}, {9.99f, 0, 10, 10}));
  QuadRect out{1, 2, 3, 4};
  EXPECT_FALSE(IntersectQuadRects({0, 0, -5, 10}, {0, 0, 100, 100}, out));  // inverted box
  EXPECT_FALSE(IntersectQuadRects({0, 0, 0, 10}, {0, 0, 100, 100}, out));
  EXPECT_FALSE(IntersectQuadRects({200, 0, 10, 10}, {0, 0, 100, 100}, out));
  EXPECT_EQ(out, (QuadRect{1, 2, 3, 4}));
  ASSERT_TRUE(IntersectQuadRects({-8, 90, 16, 16}, {0, 0, 100, 100}, out));
  EXPECT_EQ(out, (QuadRect{0, 90, 8, 10}));
}

// Boxes in the top-left quarter of a 256x256 tree, each 4x4, placed on a grid.
std::deque<Box> GridBoxes(int n, float origin = 0) {
  std::deque<Box> boxes;
  for (int i = 0; i < n; ++i) {
    boxes.push_back(Box{{origin + float(i % 8) * 8, origin + float(i / 8) * 8, 4, 4}});
  }
  return boxes;
}

TEST(QuadtreeTest, SeventeenthItemSplitsAndCrossersStayInRoot) {
  Tree tree({0, 0, 256, 256});
  auto boxes = GridBoxes(16);
  Box crosser{{120, 120, 16, 16}};
  for (auto& b : boxes) ASSERT_TRUE(tree.Insert(&b));
  EXPECT_TRUE(tree.Root().IsLeaf());
  ASSERT_TRUE(tree.Insert(&crosser));  // the 17th
  ASSERT_FALSE(tree.Root().IsLeaf());
  ASSERT_EQ(tree.Root().items.size(), 1u);
  EXPECT_EQ(tree.Root().items[0].item, &crosser);
  EXPECT_EQ(tree.Child(tree.Root(), 0).items.size(), 16u);  // a child may take all, unsplit
  EXPECT_TRUE(tree.Child(tree.Root(), 0).IsLeaf());
}

TEST(QuadtreeTest, DeepLeavesGrowWithoutBound) {
  Tree tree({0, 0, 256, 256});
  std::deque<Box> boxes;
  for (int i = 0; i < 100; ++i) boxes.push_back(Box{{0.1f, 0.1f, 0.2f, 0.2f}});
  for (auto& b : boxes) tree.Insert(&b);
  const auto counts = tree.Count();
  EXPECT_EQ(counts.items, 100u);
  EXPECT_EQ(counts.maxDepth, 8);
  const Tree::Node* node = &tree.Root();
  while (!node->IsLeaf()) node = &tree.Child(*node, 0);
  EXPECT_EQ(node->items.size(), 100u);
}

TEST(QuadtreeTest, MergeAtSixteenNotSeventeen) {
  for (int extra : {0, 1}) {
    Tree tree({0, 0, 256, 256});
    auto boxes = GridBoxes(17 + extra);
    for (auto& b : boxes) tree.Insert(&b);
    ASSERT_FALSE(tree.Root().IsLeaf());
    tree.Remove(&boxes.back());
    EXPECT_EQ(tree.Root().IsLeaf(), extra == 0) << "items left: " << 16 + extra;
    EXPECT_EQ(tree.Count().items, size_t(16 + extra));
  }
}

TEST(QuadtreeTest, RemovingAStraddlerNeverMerges) {
  Tree tree({0, 0, 256, 256});
  auto boxes = GridBoxes(16);
  Box crosser1{{120, 120, 16, 16}}, crosser2{{100, 120, 40, 4}};
  for (auto& b : boxes) tree.Insert(&b);
  tree.Insert(&crosser1);
  tree.Insert(&crosser2);
  tree.Remove(&boxes[0]);
  tree.Remove(&boxes[1]);  // 14 + 2 = 16 would merge on a leaf removal...
  EXPECT_TRUE(tree.Root().IsLeaf());
  Tree tree2({0, 0, 256, 256});
  for (auto& b : boxes) tree2.Insert(&b);
  tree2.Insert(&crosser1);
  tree2.Insert(&crosser2);
  tree2.Remove(&crosser1);  // ...but not on a straddler removal
  EXPECT_FALSE(tree2.Root().IsLeaf());
}

TEST(QuadtreeTest, QueryOrderAndSharedEdges) {
  Tree tree({0, 0, 256, 256});
  auto boxes = GridBoxes(16);
  Box crosser{{120, 120, 16, 16}}, right{{200, 10, 4, 4}};
  for (auto& b : boxes) tree.Insert(&b);
  tree.Insert(&crosser);
  tree.Insert(&right);
  std::vector<Box*> out;
  tree.Query({0, 0, 256, 256}, out);
  ASSERT_EQ(out.size(), 18u);
  EXPECT_EQ(out.front(), &crosser);  // the node's own items first
  EXPECT_EQ(out[1], &boxes[0]);      // then child 0 in its order
  EXPECT_EQ(out.back(), &right);     // then child 1
  out.clear();
  tree.Query({4, 0, 4, 4}, out);  // shares an edge with boxes[0] and boxes[1]
  EXPECT_TRUE(out.empty());
}

TEST(QuadtreeTest, InvertedAndNanBoxesAreRefused) {
  Tree tree({0, 0, 256, 256});
  Box inverted{{50, 50, -8, 16}}, flat{{50, 50, 16, 0}}, nan{{std::nanf(""), 0, 4, 4}};
  EXPECT_FALSE(tree.Insert(&inverted));
  EXPECT_FALSE(tree.Insert(&flat));
  EXPECT_FALSE(tree.Insert(&nan));
  EXPECT_EQ(tree.Count().items, 0u);
}

TEST(QuadtreeTest, RemovingTwiceReportsOnceAndChangesNothing) {
  Tree tree({0, 0, 256, 256});
  auto boxes = GridBoxes(3);
  for (auto& b : boxes) tree.Insert(&b);
  testing::internal::CaptureStdout();
  tree.Remove(&boxes[1]);
  const std::string first = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  tree.Remove(&boxes[1]);
  const std::string second = testing::internal::GetCapturedStdout();
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "value not present in node\n");
  EXPECT_EQ(tree.Count().items, 2u);
}

TEST(QuadtreeTest, ChurnKeepsEveryItemFindable) {
  // Items moving across the tree (remove, move, insert) stay findable exactly once.
  Tree tree({0, 0, 512, 512});
  std::deque<Box> boxes;
  for (int i = 0; i < 300; ++i) {
    boxes.push_back(Box{{float((i * 37) % 500), float((i * 91) % 500), 6, 6}});
  }
  for (auto& b : boxes) tree.Insert(&b);
  for (int step = 0; step < 20; ++step) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      tree.Remove(&boxes[i]);
      boxes[i].r.x = float((int(boxes[i].r.x) + 13 * int(i % 7) + 5) % 500);
      tree.Insert(&boxes[i]);
    }
  }
  std::vector<Box*> out;
  tree.Query({0, 0, 512, 512}, out);
  ASSERT_EQ(out.size(), boxes.size());
  std::sort(out.begin(), out.end());
  EXPECT_EQ(std::adjacent_find(out.begin(), out.end()), out.end());
}

// Removal by handle takes the item out of its node as removal by identity does: the node's last
// item takes its place, a re-insert appends, and a leaf removal merges with the same order.
TEST(QuadtreeTest, TrackedRemovalKeepsTheSpecifiedOrder) {
  Tree tree({0, 0, 256, 256});
  auto boxes = GridBoxes(3);  // a, b, c in the root leaf
  int32_t handles[3];
  for (int i = 0; i < 3; ++i) handles[i] = tree.InsertTracked(&boxes[size_t(i)]);
  tree.RemoveTracked(handles[0]);  // c takes a's place: c, b
  handles[0] = tree.InsertTracked(&boxes[0]);  // appended: c, b, a
  std::vector<Box*> out;
  tree.Query({0, 0, 256, 256}, out);
  EXPECT_EQ(out, (std::vector<Box*>{&boxes[2], &boxes[1], &boxes[0]}));

  // 16 boxes in the top-left child, a crosser in the root and one box in the bottom-right child.
  // Removing box 3 (box 15 takes its place) leaves 17: no merge. Removing box 5 (box 14 takes
  // its place) leaves 16: they merge into the root as the root's items, then child 0's in their
  // order, then child 3's.
  Tree split({0, 0, 256, 256});
  auto grid = GridBoxes(16);
  Box crosser{{120, 120, 16, 16}}, far{{200, 200, 4, 4}};
  std::vector<int32_t> gridHandles;
  for (auto& b : grid) gridHandles.push_back(split.InsertTracked(&b));
  split.InsertTracked(&crosser);
  split.InsertTracked(&far);
  ASSERT_FALSE(split.Root().IsLeaf());
  split.RemoveTracked(gridHandles[3]);
  EXPECT_FALSE(split.Root().IsLeaf());
  split.RemoveTracked(gridHandles[5]);
  ASSERT_TRUE(split.Root().IsLeaf());
  out.clear();
  split.Query({0, 0, 256, 256}, out);
  const std::vector<Box*> merged{&crosser, &grid[0],  &grid[1],  &grid[2],  &grid[15], &grid[4],
                                 &grid[14], &grid[6], &grid[7],  &grid[8],  &grid[9],  &grid[10],
                                 &grid[11], &grid[12], &grid[13], &far};
  EXPECT_EQ(out, merged);
  Box inverted{{10, 10, -4, 4}};
  EXPECT_EQ(split.InsertTracked(&inverted), Tree::kNoHandle);
}

// An item that leaves and comes back goes where the descent leads: back to the end of its leaf,
// or up to the root when its right edge now lies on the root's middle line.
TEST(QuadtreeTest, TrackedReinsertFollowsTheQuadrantRule) {
  Tree tree({0, 0, 256, 256});
  auto grid = GridBoxes(16);  // child 0
  Box crosser{{120, 120, 16, 16}}, far1{{200, 200, 4, 4}}, far2{{210, 200, 4, 4}};
  std::vector<int32_t> handles;
  for (auto& b : grid) handles.push_back(tree.InsertTracked(&b));
  tree.InsertTracked(&crosser);
  tree.InsertTracked(&far1);
  tree.InsertTracked(&far2);
  ASSERT_FALSE(tree.Root().IsLeaf());
  struct Case {
    float x;
    size_t rootItems, child0Items;
  } cases[] = {
      {20, 1, 16},   // still inside child 0: appended there
      {124, 2, 15},  // right edge 128 on the middle line: a crosser
      {123.5f, 1, 16},
  };
  for (const auto& c : cases) {
    tree.RemoveTracked(handles[0]);
    grid[0].r.x = c.x;
    handles[0] = tree.InsertTracked(&grid[0]);
    EXPECT_EQ(tree.Root().items.size(), c.rootItems) << c.x;
    const auto& child0 = tree.Child(tree.Root(), 0);
    ASSERT_EQ(child0.items.size(), c.child0Items) << c.x;
    const auto& last = c.rootItems == 2 ? tree.Root().items.back() : child0.items.back();
    EXPECT_EQ(last.item, &grid[0]) << c.x;
  }
}

// Churn through both ways in and out gives the same tree: every query lists the same items in the
// same order after every move.
TEST(QuadtreeTest, TrackedAndSearchedChurnAgree) {
  Tree searched({0, 0, 512, 512}), tracked({0, 0, 512, 512});
  std::vector<Box> a;
  for (int i = 0; i < 300; ++i) {
    a.push_back(Box{{float((i * 37) % 500), float((i * 91) % 500), float(2 + i % 9), 6}});
  }
  std::vector<Box> b = a;  // neither grows: the trees keep their addresses
  std::vector<int32_t> handles;
  for (size_t i = 0; i < a.size(); ++i) {
    searched.Insert(&a[i]);
    handles.push_back(tracked.InsertTracked(&b[i]));
  }
  const QuadRect queries[] = {{0, 0, 512, 512}, {100, 100, 60, 60}, {250, 0, 10, 512}};
  for (int step = 0; step < 20; ++step) {
    for (size_t i = 0; i < a.size(); ++i) {
      searched.Remove(&a[i]);
      tracked.RemoveTracked(handles[i]);
      a[i].r.x = b[i].r.x = float((int(a[i].r.x) + 13 * int(i % 7) + 5) % 500);
      searched.Insert(&a[i]);
      handles[i] = tracked.InsertTracked(&b[i]);
    }
    for (const QuadRect& q : queries) {
      std::vector<Box*> outA, outB;
      searched.Query(q, outA);
      tracked.Query(q, outB);
      ASSERT_EQ(outA.size(), outB.size());
      for (size_t k = 0; k < outA.size(); ++k) {
        ASSERT_EQ(outA[k] - &a[0], outB[k] - &b[0]) << "step " << step << " item " << k;
      }
    }
    EXPECT_EQ(searched.Count().nodes, tracked.Count().nodes);
  }
}

// The order a query must give, found the long way: every node whose rectangle overlaps the
// query, its items in order, each tested against the query.
void ReferenceQuery(const Tree& tree, const Tree::Node& node, const QuadRect& rect,
                    const QuadRect& q, std::vector<Box*>& out) {
  for (const auto& slot : node.items) {
    if (QuadRectsOverlap(slot.item->r, q)) out.push_back(slot.item);
  }
  if (node.IsLeaf()) return;
  for (int c = 0; c < 4; ++c) {
    const QuadRect child = ChildRect(rect, c);
    if (QuadRectsOverlap(q, child)) ReferenceQuery(tree, tree.Child(node, c), child, q, out);
  }
}

// Queries skip the items of nodes they lie apart from; what they list stays what testing every
// item gives, in the same order, through crowds that split, merge and cross the middle lines,
// and for queries of every size (up to a hundred items found), on and beside those lines.
TEST(QuadtreeTest, QueriesListWhatTestingEveryItemGives) {
  Tree tree({0, 0, 1024, 512});
  std::vector<Box> boxes;
  uint32_t seed = 99;
  const auto next = [&seed](uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) % below);
  };
  for (int i = 0; i < 400; ++i) boxes.push_back(Box{{next(1000), next(500), 1 + next(40), 1 + next(40)}});
  std::vector<int32_t> handles;
  for (Box& b : boxes) handles.push_back(tree.InsertTracked(&b));
  for (int step = 0; step < 30; ++step) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      tree.RemoveTracked(handles[i]);
      // Every fourth step a third of the crowd gathers on the middle lines.
      if (step % 4 == 3 && i % 3 == 0) {
        boxes[i].r.x = 512 - next(30);
        boxes[i].r.y = next(500);
      } else {
        boxes[i].r.x = std::fmod(boxes[i].r.x + 7 + next(9), 1000.0f);
        boxes[i].r.y = std::fmod(boxes[i].r.y + 3 + next(5), 480.0f);
      }
      handles[i] = tree.InsertTracked(&boxes[i]);
    }
    for (int k = 0; k < 60; ++k) {
      const QuadRect q{next(1030) - 3, next(520) - 3, 1 + next(k % 3 == 0 ? 300 : 20),
                       1 + next(k % 3 == 0 ? 300 : 20)};
      std::vector<Box*> got, expected;
      tree.Query(q, got);
      ReferenceQuery(tree, tree.Root(), tree.RootRect(), q, expected);
      ASSERT_EQ(got, expected) << "step " << step << " query " << k;
      // An item asking for its neighbours is left out, wherever it is in the list.
      if (expected.empty()) continue;
      Box* const asking = expected[size_t(k) % expected.size()];
      expected.erase(expected.begin() + ptrdiff_t(size_t(k) % expected.size()));
      got.clear();
      tree.Query(q, got, asking);
      ASSERT_EQ(got, expected) << "step " << step << " query " << k << " leaving one out";
      // Started around an item's place in the tree, the asking one's or any other's, or around
      // no place at all: the same list.
      const int32_t around[] = {handles[size_t(asking - boxes.data())],
                                handles[size_t(k) * 7 % handles.size()], Tree::kNoHandle,
                                int32_t(handles.size()) + 5};
      for (const int32_t handle : around) {
        got.clear();
        tree.QueryAround(handle, q, got, asking);
        ASSERT_EQ(got, expected) << "step " << step << " query " << k << " around " << handle;
      }
    }
    // Each item asking for its neighbours around its own place, as the hit exchange does: the
    // descent mostly follows the item's own path, and leaves it where the grown box reaches
    // over a middle line.
    for (size_t i = 0; i < boxes.size(); i += 5) {
      const QuadRect& r = boxes[i].r;
      const QuadRect q{r.x - 0.01f, r.y - 0.01f, r.w + 0.02f, r.h + 0.02f};
      std::vector<Box*> got, expected;
      ReferenceQuery(tree, tree.Root(), tree.RootRect(), q, expected);
      std::erase(expected, &boxes[i]);
      tree.QueryAround(handles[i], q, got, &boxes[i]);
      ASSERT_EQ(got, expected) << "step " << step << " item " << i;
    }
  }
  // A coordinate that is not a number rules nothing out on its side: comparisons with it are
  // false, in the nodes' choice of children as in the items' tests. With both left and top NaN
  // every item is listed, and only items: never a place of a row that holds none, also when
  // one item asks for its neighbours.
  const float nan = std::nanf("");
  for (const QuadRect& q : {QuadRect{nan, 200, 40, 40}, QuadRect{500, nan, 30, 30},
                            QuadRect{490, 240, nan, 20}, QuadRect{100, 250, 30, nan},
                            QuadRect{nan, nan, 40, 40}}) {
    std::vector<Box*> got, expected;
    tree.Query(q, got);
    ReferenceQuery(tree, tree.Root(), tree.RootRect(), q, expected);
    EXPECT_EQ(got, expected) << q.x << " " << q.y << " " << q.w << " " << q.h;
    EXPECT_FALSE(got.empty());
    Box* const asking = expected.front();
    std::erase(expected, asking);
    got.clear();
    tree.QueryAround(handles[size_t(asking - boxes.data())], q, got, asking);
    EXPECT_EQ(got, expected) << q.x << " " << q.y << " " << q.w << " " << q.h << " leaving one out";
  }
  std::vector<Box*> all;
  tree.Query(QuadRect{nan, nan, 1, 1}, all);
  EXPECT_EQ(all.size(), boxes.size());
  // A small tree: three items in one row of eight places.
  Tree small({0, 0, 64, 64});
  Box three[] = {{{1, 1, 2, 2}}, {{10, 10, 2, 2}}, {{40, 40, 2, 2}}};
  int32_t handle = Tree::kNoHandle;
  for (Box& b : three) handle = small.InsertTracked(&b);
  std::vector<Box*> got;
  small.QueryAround(handle, QuadRect{nan, nan, 4, 4}, got, &three[2]);
  EXPECT_EQ(got, (std::vector<Box*>{&three[0], &three[1]}));
}

// The rules written out plainly: nodes owning their children, rectangles computed on the way
// down, removal by search, merging on the way back up.
class ModelTree {
 public:
  explicit ModelTree(const QuadRect& root) : rootRect_(root) {}
  void Insert(Box* b) { InsertAt(root_, 0, rootRect_, b); }
  void Remove(Box* b) { RemoveAt(root_, rootRect_, b); }
  void Query(const QuadRect& q, std::vector<Box*>& out) const { QueryAt(root_, rootRect_, q, out); }
  // Nodes, items and the deepest depth, as Tree::Count gives them.
  void Count(const Tree::Counts& got) const {
    Tree::Counts c;
    CountAt(root_, 0, c);
    EXPECT_EQ(got.nodes, c.nodes);
    EXPECT_EQ(got.items, c.items);
    EXPECT_EQ(got.maxDepth, c.maxDepth);
  }

 private:
  struct Node {
    std::unique_ptr<Node> kids[4];
    std::vector<Box*> items;
    bool Leaf() const { return !kids[0]; }
  };
  void InsertAt(Node& n, int depth, const QuadRect& r, Box* b) {
    if (!n.Leaf()) {
      const int q = QuadrantOf(r, b->r);
      if (q < 0) {
        n.items.push_back(b);
        return;
      }
      InsertAt(*n.kids[q], depth + 1, ChildRect(r, q), b);
      return;
    }
    if (depth > 7 || n.items.size() < 16) {
      n.items.push_back(b);
      return;
    }
    for (auto& k : n.kids) k = std::make_unique<Node>();
    std::vector<Box*> staying;
    for (Box* item : n.items) {
      const int q = QuadrantOf(r, item->r);
      (q < 0 ? staying : n.kids[q]->items).push_back(item);
    }
    n.items = staying;
    InsertAt(n, depth, r, b);
  }
  static bool Erase(Node& n, Box* b) {
    for (size_t i = 0; i < n.items.size(); ++i) {
      if (n.items[i] != b) continue;
      n.items[i] = n.items.back();
      n.items.pop_back();
      return true;
    }
    ADD_FAILURE() << "not found";
    return false;
  }
  bool RemoveAt(Node& n, const QuadRect& r, Box* b) {
    if (n.Leaf()) {
      Erase(n, b);
      return true;
    }
    const int q = QuadrantOf(r, b->r);
    if (q < 0) {
      Erase(n, b);
      return false;
    }
    return RemoveAt(*n.kids[q], ChildRect(r, q), b) && Merge(n);
  }
  static bool Merge(Node& n) {
    size_t total = n.items.size();
    for (auto& k : n.kids) {
      if (!k->Leaf()) return false;
      total += k->items.size();
    }
    if (total > 16) return false;
    for (auto& k : n.kids) {
      n.items.insert(n.items.end(), k->items.begin(), k->items.end());
      k.reset();
    }
    return true;
  }
  void QueryAt(const Node& n, const QuadRect& r, const QuadRect& q, std::vector<Box*>& out) const {
    for (Box* b : n.items) {
      if (QuadRectsOverlap(b->r, q)) out.push_back(b);
    }
    if (n.Leaf()) return;
    for (int c = 0; c < 4; ++c) {
      const QuadRect child = ChildRect(r, c);
      if (QuadRectsOverlap(q, child)) QueryAt(*n.kids[c], child, q, out);
    }
  }
  void CountAt(const Node& n, int depth, Tree::Counts& c) const {
    ++c.nodes;
    c.items += n.items.size();
    c.maxDepth = std::max(c.maxDepth, depth);
    if (n.Leaf()) return;
    for (const auto& k : n.kids) CountAt(*k, depth + 1, c);
  }
  QuadRect rootRect_;
  Node root_;
};

// Crowds moving as a world step moves them (each item out, moved a little or far, back in, and
// queries made while an item is out) give every query the model's answer in the model's order,
// and the model's nodes: splits and merges, also a crowd hovering at 16 items in a family, the
// straddlers and the deep leaves behave as the rules say, through both ways in and out.
TEST(QuadtreeTest, ChurnMatchesThePlainModel) {
  struct Case {
    QuadRect root;
    int count;
    float size;  // largest box side
    bool tracked;
  } cases[] = {
      {{0, 0, 256, 256}, 70, 12, true},     // families around 16 items: merge, split, again
      {{0, 0, 3200, 1600}, 1000, 32, true}, // the step benchmark's density
      {{0, 0, 640, 360}, 400, 48, false},   // searched removal; many straddlers
      {{0, 0, 100, 60}, 300, 3, true},      // leaves at depth 8
  };
  for (const Case& c : cases) {
    uint32_t seed = 7u + uint32_t(c.count);
    const auto next = [&seed](float below) {
      seed = seed * 1103515245u + 12345u;
      return float((seed >> 8) % 100000u) / 100000.0f * below;
    };
    const float w = c.root.w, h = c.root.h;
    std::vector<Box> boxes;
    for (int i = 0; i < c.count; ++i) {
      boxes.push_back(Box{{next(w - c.size), next(h - c.size), 0.5f + next(c.size - 1),
                           0.5f + next(c.size - 1)}});
    }
    Tree tree(c.root);
    ModelTree model(c.root);
    std::vector<int32_t> handles(boxes.size(), Tree::kNoHandle);
    const auto in = [&](size_t i) {
      model.Insert(&boxes[i]);
      if (c.tracked) {
        handles[i] = tree.InsertTracked(&boxes[i]);
      } else {
        tree.Insert(&boxes[i]);
      }
    };
    const auto out = [&](size_t i) {
      model.Remove(&boxes[i]);
      if (c.tracked) {
        tree.RemoveTracked(handles[i]);
      } else {
        tree.Remove(&boxes[i]);
      }
    };
    const auto compare = [&](const QuadRect& q, int step, size_t i) {
      std::vector<Box*> got, expected;
      tree.Query(q, got);
      model.Query(q, expected);
      ASSERT_EQ(got, expected) << c.root.w << " step " << step << " item " << i;
    };
    for (size_t i = 0; i < boxes.size(); ++i) in(i);
    for (int step = 0; step < 40; ++step) {
      for (size_t i = 0; i < boxes.size(); ++i) {
        out(i);
        if (i % 17 == 0) compare(boxes[i].r, step, i);  // a query while the item is out
        QuadRect& r = boxes[i].r;
        if (next(1) < 0.05f) {  // a jump across the map
          r.x = next(w - r.w);
          r.y = next(h - r.h);
        } else {
          r.x = std::clamp(r.x + next(3) - 1.5f, 0.0f, w - r.w);
          r.y = std::clamp(r.y + next(3) - 1.5f, 0.0f, h - r.h);
        }
        in(i);
        if (i % 23 == 0) compare(QuadRect{r.x - 8, r.y - 8, r.w + 16, r.h + 16}, step, i);
      }
      for (int k = 0; k < 20; ++k) {
        compare(QuadRect{next(w), next(h), 1 + next(w / 3), 1 + next(h / 3)}, step, 0);
      }
      model.Count(tree.Count());
    }
  }
}

TEST(QuadtreeTest, DebugRectsListEveryNodeBelowTheRoot) {
  Tree tree({0, 0, 256, 256});
  auto boxes = GridBoxes(17);
  for (auto& b : boxes) tree.Insert(&b);
  DebugRects().clear();
  tree.CollectNodeRects(tree.Root(), tree.RootRect());
  // The 17th box lands in the full top-left child and in its top-left child again, which
  // split too: three levels of four, depth first.
  ASSERT_EQ(DebugRects().size(), 12u);
  EXPECT_EQ(DebugRects()[2], (QuadRect{0, 0, 32, 32}));
  EXPECT_EQ(DebugRects()[0], (QuadRect{0, 0, 128, 128}));
  EXPECT_EQ(DebugRects()[1], (QuadRect{0, 0, 64, 64}));
  EXPECT_EQ(DebugRects()[11], (QuadRect{128, 128, 128, 128}));
}

}  // namespace
