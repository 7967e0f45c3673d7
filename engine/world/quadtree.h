// Spatial index of an entity layer: a quadtree over the map rectangle whose leaves split when a
// 17th item arrives (down to depth 8) and whose subtrees merge back when 16 or fewer items are
// left in a node and its four leaf children.
//
// The tree is generic over the item type: it stores raw, non-owning `Item*` pointers and asks
// `RectOf{}(item)` for an item's rectangle whenever it needs it. That rectangle must not change
// while the item is in the tree (the entity layer removes an entity before it moves and inserts
// it after). Each item is in the tree at most once; the caller's member set guarantees that.
//
// Rectangles are (x, y, w, h) in map pixels. A rectangle with a width or height of 0 or less (an
// inverted hit box) or with a NaN coordinate is refused by Insert and never enters the tree.
//
// Entities leave and re-enter the tree every step, so a crowd near 16 items merges and splits a
// node again and again: the leaves a merge gives up are kept (with their item capacity) for the
// next split, and a warm tree allocates nothing.
//
// Thread: game thread only. Ownership: the tree owns its nodes, never its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct QuadRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const QuadRect&) const = default;
};

// True unless the rectangles are apart; rectangles that only share an edge do not overlap.
bool QuadRectsOverlap(const QuadRect& a, const QuadRect& b);
// The intersection of a and b; false (and `out` untouched) when either has a width or height of
// 0 or less (NaN included) or when they do not overlap.
bool IntersectQuadRects(const QuadRect& a, const QuadRect& b, QuadRect& out);
// True when the rectangle can be indexed: finite, width and height above 0.
bool IsIndexableRect(const QuadRect& r);

// The process-wide list of node rectangles that the debug view outlines.
void PushDebugRect(const QuadRect& rect);
std::vector<QuadRect>& DebugRects();

// Writes "value not present in node" to the standard output (a removal that found nothing).
void ReportValueNotPresent();

// Which quarter of `node` holds `item` entirely: 0 top left, 1 top right, 2 bottom left,
// 3 bottom right, -1 when the item crosses a middle line (a right or bottom edge lying exactly
// on a middle line crosses it).
int32_t QuadrantOf(const QuadRect& node, const QuadRect& item);
QuadRect ChildRect(const QuadRect& node, int quadrant);

inline constexpr size_t kQuadtreeLeafCapacity = 16;
inline constexpr int kQuadtreeMaxSplitDepth = 7;  // leaves deeper than this never split

template <class Item, class RectOf>
class BasicQuadtree {
 public:
  // An item with its rectangle as it was inserted: the rectangle does not change while the item
  // is in the tree, and keeping it here spares queries a visit to every item.
  struct Slot {
    Item* item;
    QuadRect rect;
  };
  struct Node {
    std::unique_ptr<Node> children[4];  // all four or none
    std::vector<Slot> items;
    bool IsLeaf() const { return !children[0]; }
  };

  explicit BasicQuadtree(const QuadRect& root) : rootRect_(root), root_(std::make_unique<Node>()) {}
  BasicQuadtree(const BasicQuadtree&) = delete;
  BasicQuadtree& operator=(const BasicQuadtree&) = delete;

  const QuadRect& RootRect() const { return rootRect_; }
  Node& Root() { return *root_; }
  const Node& Root() const { return *root_; }

  // Adds the item under its current rectangle; false (nothing stored) for a rectangle that
  // IsIndexableRect refuses.
  bool Insert(Item* item) {
    const QuadRect r = RectOf{}(item);
    if (!IsIndexableRect(r)) return false;
    Insert(*root_, 0, rootRect_, Slot{item, r});
    return true;
  }
  // Takes the item out; reports "value not present in node" when it is not where its rectangle
  // leads, and then changes nothing.
  void Remove(Item* item) { Remove(*root_, rootRect_, item); }
  // Appends the items overlapping `query`: a node's own items before its children's, children in
  // the order top left, top right, bottom left, bottom right, depth first. The caller empties
  // `out` first.
  void Query(const QuadRect& query, std::vector<Item*>& out) const {
    Query(*root_, rootRect_, query, out);
  }

  // The algorithm steps on explicit nodes, as the debug view and the tests use them.
  void Insert(Node& start, int depth, QuadRect rect, Slot item) {
    Node* node = &start;
    for (;;) {
      if (!node->IsLeaf()) {
        const int q = QuadrantOf(rect, item.rect);
        if (q < 0) {
          node->items.push_back(item);
          return;
        }
        node = node->children[q].get();
        rect = ChildRect(rect, q);
        ++depth;
        continue;
      }
      if (depth > kQuadtreeMaxSplitDepth || node->items.size() < kQuadtreeLeafCapacity) {
        node->items.push_back(item);
        return;
      }
      Split(*node, rect);
    }
  }

  bool Remove(Node& node, const QuadRect& rect, Item* item) {
    return Remove(node, rect, item, RectOf{}(item));
  }
  bool Remove(Node& node, const QuadRect& rect, Item* item, const QuadRect& itemRect) {
    if (!node.IsLeaf()) {
      const int q = QuadrantOf(rect, itemRect);
      if (q < 0) {
        if (!EraseItem(node, item)) ReportValueNotPresent();
        return false;
      }
      if (Remove(*node.children[q], ChildRect(rect, q), item, itemRect)) return Merge(node);
      return false;
    }
    if (!EraseItem(node, item)) ReportValueNotPresent();
    return true;
  }

  void Query(const Node& node, const QuadRect& rect, const QuadRect& query,
             std::vector<Item*>& out) const {
    for (const Slot& slot : node.items) {
      if (QuadRectsOverlap(slot.rect, query)) out.push_back(slot.item);
    }
    if (node.IsLeaf()) return;
    for (int q = 0; q < 4; ++q) {
      const QuadRect child = ChildRect(rect, q);
      if (QuadRectsOverlap(query, child)) Query(*node.children[q], child, query, out);
    }
  }

  void Split(Node& node, const QuadRect& rect) {
    for (auto& child : node.children) child = TakeNode();
    // The items that cross a middle line move to the front, in their order.
    size_t staying = 0;
    for (size_t i = 0; i < node.items.size(); ++i) {
      const Slot item = node.items[i];
      const int q = QuadrantOf(rect, item.rect);
      if (q < 0) {
        node.items[staying++] = item;
      } else {
        node.children[q]->items.push_back(item);
      }
    }
    node.items.resize(staying);
  }

  bool Merge(Node& node) {
    size_t total = node.items.size();
    for (const auto& child : node.children) {
      if (!child->IsLeaf()) return false;
      total += child->items.size();
    }
    if (total > kQuadtreeLeafCapacity) return false;
    node.items.reserve(total);
    for (auto& child : node.children) {
      node.items.insert(node.items.end(), child->items.begin(), child->items.end());
      child->items.clear();
      spare_.push_back(std::move(child));
    }
    return true;
  }

  // Debug view: appends the rectangles of every node below `node`.
  void CollectNodeRects(const Node& node, const QuadRect& rect) const {
    if (node.IsLeaf()) return;
    for (int q = 0; q < 4; ++q) {
      const QuadRect child = ChildRect(rect, q);
      PushDebugRect(child);
      CollectNodeRects(*node.children[q], child);
    }
  }

  // Counters for traces and benchmarks.
  struct Counts {
    size_t nodes = 0, items = 0;
    int maxDepth = 0;
  };
  Counts Count() const {
    Counts c;
    CountBelow(*root_, 0, c);
    return c;
  }

 private:
  // An empty leaf: one that a merge gave up, or a new one.
  std::unique_ptr<Node> TakeNode() {
    if (spare_.empty()) return std::make_unique<Node>();
    std::unique_ptr<Node> node = std::move(spare_.back());
    spare_.pop_back();
    return node;
  }
  static bool EraseItem(Node& node, Item* item) {
    for (size_t i = 0; i < node.items.size(); ++i) {
      if (node.items[i].item == item) {
        node.items[i] = node.items.back();
        node.items.pop_back();
        return true;
      }
    }
    return false;
  }
  static void CountBelow(const Node& node, int depth, Counts& c) {
    ++c.nodes;
    c.items += node.items.size();
    if (depth > c.maxDepth) c.maxDepth = depth;
    if (node.IsLeaf()) return;
    for (const auto& child : node.children) CountBelow(*child, depth + 1, c);
  }

  QuadRect rootRect_;
  std::unique_ptr<Node> root_;
  std::vector<std::unique_ptr<Node>> spare_;  // empty leaves, each keeping its item capacity
};
