// Spatial index of an entity layer: a quadtree over the map rectangle whose leaves split when a
// 17th item arrives (down to depth 8) and whose subtrees merge back when 16 or fewer items are
// left in a node and its four leaf children.
//
// The tree is generic over the item type: it stores raw, non-owning `Item*` pointers and asks
// `RectOf{}(item)` for an item's rectangle when it is inserted or removed by identity. That
// rectangle must not change while the item is in the tree (the entity layer removes an entity
// before it moves and inserts it after). Each item is in the tree at most once; the caller's
// member set guarantees that.
//
// Two ways in and out: Insert/Remove find an item by its rectangle and identity (removal scans
// the node's items); InsertTracked hands back a handle through which RemoveTracked takes the
// item out of its node directly, without a descent or a search. Both keep the same item order:
// removal overwrites the item with its node's last item, insertion appends, split and merge
// keep their order. An item put in with InsertTracked leaves with RemoveTracked. An item that
// InsertTracked puts back right after RemoveTracked took it out (nothing split or merged between)
// goes straight back to its node when its new rectangle still lies inside it: the descent would
// end there too.
//
// Rectangles are (x, y, w, h) in map pixels. A rectangle with a width or height of 0 or less (an
// inverted hit box) or with a NaN coordinate is refused by Insert and never enters the tree.
//
// Nodes live in one array, the four children of a node side by side; entities leave and re-enter
// the tree every step, so a crowd near 16 items merges and splits a node again and again: the
// children a merge gives up (with their item capacity) are kept for the next split, and a warm
// tree allocates nothing.
//
// Thread: game thread only. Ownership: the tree owns its nodes, never its items.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct QuadRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const QuadRect&) const = default;
};

// True unless the rectangles are apart; rectangles that only share an edge do not overlap.
inline bool QuadRectsOverlap(const QuadRect& a, const QuadRect& b) {
  return !(a.x >= b.x + b.w || b.x >= a.x + a.w || a.y >= b.y + b.h || b.y >= a.y + a.h);
}

// The intersection of a and b; false (and `out` untouched) when either has a width or height of
// 0 or less (NaN included) or when they do not overlap.
inline bool IntersectQuadRects(const QuadRect& a, const QuadRect& b, QuadRect& out) {
  if (!(a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0)) return false;
  const float left = a.x > b.x ? a.x : b.x;
  const float top = a.y > b.y ? a.y : b.y;
  const float right = (a.x + a.w) < (b.x + b.w) ? a.x + a.w : b.x + b.w;
  const float bottom = (a.y + a.h) < (b.y + b.h) ? a.y + a.h : b.y + b.h;
  if (!(right > left && bottom > top)) return false;
  out = QuadRect{left, top, right - left, bottom - top};
  return true;
}

// True when the rectangle can be indexed: finite, width and height above 0.
inline bool IsIndexableRect(const QuadRect& r) {
  // Written so that NaN fails every test.
  return r.w > 0 && r.h > 0 && r.x - r.x == 0 && r.y - r.y == 0 && r.w - r.w == 0 &&
         r.h - r.h == 0;
}

// The process-wide list of node rectangles that the debug view outlines.
void PushDebugRect(const QuadRect& rect);
std::vector<QuadRect>& DebugRects();

// Writes "value not present in node" to the standard output (a removal that found nothing).
void ReportValueNotPresent();

// Which quarter of `node` holds `item` entirely: 0 top left, 1 top right, 2 bottom left,
// 3 bottom right, -1 when the item crosses a middle line (a right or bottom edge lying exactly
// on a middle line crosses it).
inline int32_t QuadrantOf(const QuadRect& node, const QuadRect& item) {
  const float mx = node.x + node.w * 0.5f;
  const float my = node.y + node.h * 0.5f;
  if (mx > item.x + item.w) {
    if (my > item.y + item.h) return 0;
    if (my <= item.y) return 2;
    return -1;
  }
  if (item.x >= mx) {
    if (my > item.y + item.h) return 1;
    if (my <= item.y) return 3;
    return -1;
  }
  return -1;
}

// An item's rectangle as the tree keeps it: left and top, and right and bottom negated, so that
// one four-lane comparison tells whether it lies apart from a query (see QueryNode). The right
// and bottom edges are x + w and y + h as QuadrantOf computes them.
struct alignas(16) QuadBox {
  float left, top, negRight, negBottom;
  static QuadBox Of(const QuadRect& r) { return QuadBox{r.x, r.y, -(r.x + r.w), -(r.y + r.h)}; }
  // The box that holds nothing: apart from every query whose left or top is a number, and the
  // start of a union.
  static QuadBox Empty() {
    constexpr float kFar = 3.0e38f;
    return QuadBox{kFar, kFar, kFar, kFar};
  }
  // Grows this box to hold `b` too (each edge field is the least of the two).
  void Add(const QuadBox& b) {
    left = b.left < left ? b.left : left;
    top = b.top < top ? b.top : top;
    negRight = b.negRight < negRight ? b.negRight : negRight;
    negBottom = b.negBottom < negBottom ? b.negBottom : negBottom;
  }
};

// QuadrantOf for an item given by its box (the same tests on the same values).
inline int32_t QuadrantOfBox(const QuadRect& node, const QuadBox& item) {
  const float mx = node.x + node.w * 0.5f;
  const float my = node.y + node.h * 0.5f;
  const float right = -item.negRight, bottom = -item.negBottom;
  if (mx > right) {
    if (my > bottom) return 0;
    if (my <= item.top) return 2;
    return -1;
  }
  if (item.left >= mx) {
    if (my > bottom) return 1;
    if (my <= item.top) return 3;
    return -1;
  }
  return -1;
}

inline QuadRect ChildRect(const QuadRect& node, int quadrant) {
  const float hw = node.w * 0.5f, hh = node.h * 0.5f;
  const float x = (quadrant & 1) ? node.x + hw : node.x;
  const float y = (quadrant & 2) ? node.y + hh : node.y;
  return QuadRect{x, y, hw, hh};
}

inline constexpr size_t kQuadtreeLeafCapacity = 16;
inline constexpr int kQuadtreeMaxSplitDepth = 7;  // leaves deeper than this never split

template <class Item, class RectOf>
class BasicQuadtree {
 public:
  static constexpr int32_t kNoHandle = -1;

  // An item and its handle (kNoHandle for an item put in with Insert).
  struct Slot {
    Item* item;
    int32_t handle;
  };
  // A node's items and, beside each, its rectangle as it was inserted (it does not change while
  // the item is in the tree; keeping it here spares queries a visit to every item). One block
  // holds both, the boxes first. Its room is a multiple of kGroup, and every place past the last
  // item holds an empty box and no item: a query tests and gathers a group of boxes at a time,
  // the last group included, without a pass of its own for the rest, and keeps only the bits of
  // the items (an empty box meets a query whose left and top are NaN).
  class ItemRow {
   public:
    static constexpr size_t kGroup = 8;

    ItemRow() = default;
    ItemRow(ItemRow&& other) noexcept
        : block_(std::exchange(other.block_, nullptr)),
          count_(std::exchange(other.count_, 0)),
          room_(std::exchange(other.room_, 0)) {}
    ItemRow& operator=(ItemRow&& other) noexcept {
      std::swap(block_, other.block_);
      std::swap(count_, other.count_);
      std::swap(room_, other.room_);
      return *this;
    }
    ~ItemRow() { Free(block_); }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Slot& operator[](size_t i) const { return Slots()[i]; }
    const Slot& back() const { return Slots()[count_ - 1]; }
    const Slot* begin() const { return Slots(); }
    const Slot* end() const { return Slots() + count_; }
    // The slots and the boxes, each readable up to the end of the group of the last item.
    const Slot* Slots() const { return reinterpret_cast<const Slot*>(block_ + room_); }
    const QuadBox* Boxes() const { return block_; }

    void Set(size_t i, const Slot& slot, const QuadBox& box) {
      MutableSlots()[i] = slot;
      block_[i] = box;
    }
    void Push(const Slot& slot, const QuadBox& box) {
      if (count_ == room_) Grow(room_ == 0 ? kGroup : 2 * size_t(room_));
      Set(count_++, slot, box);
    }
    void Pop() {
      --count_;
      Set(count_, Slot{nullptr, kNoHandle}, QuadBox::Empty());
    }
    // Drops the items from n on.
    void Truncate(size_t n) {
      while (count_ > n) Pop();
    }
    void Clear() { Truncate(0); }
    void Reserve(size_t n) {
      if (n > room_) Grow((n + kGroup - 1) / kGroup * kGroup);
    }

   private:
    static constexpr size_t kPlace = sizeof(QuadBox) + sizeof(Slot);
    static_assert(sizeof(QuadBox) % alignof(Slot) == 0);

    Slot* MutableSlots() { return reinterpret_cast<Slot*>(block_ + room_); }
    void Grow(size_t room) {
      auto* block = static_cast<QuadBox*>(
          ::operator new(room * kPlace, std::align_val_t{alignof(QuadBox)}));
      auto* slots = reinterpret_cast<Slot*>(block + room);
      for (size_t i = 0; i < room; ++i) {
        block[i] = i < count_ ? block_[i] : QuadBox::Empty();
        slots[i] = i < count_ ? Slots()[i] : Slot{nullptr, kNoHandle};
      }
      Free(block_);
      block_ = block;
      room_ = uint32_t(room);
    }
    static void Free(QuadBox* block) {
      if (block) ::operator delete(block, std::align_val_t{alignof(QuadBox)});
    }

    QuadBox* block_ = nullptr;
    uint32_t count_ = 0;
    uint32_t room_ = 0;
  };

  // The fields that a removal reads of its node and of the node's ancestors, and that a query
  // reads of every node it visits but its rectangle, fill the node's first cache line; the rest
  // fill the second.
  struct alignas(64) Node {
    int32_t firstChild = -1;  // index of child 0, children 1-3 follow it; -1 for a leaf
    int32_t parent = -1;      // -1 for the root
    // While the node has children: its own items and its children's together, and how many of
    // its children have children. The merge test reads these instead of the four children.
    int32_t familyItems = 0;
    int32_t branchChildren = 0;
    ItemRow items;
    // Two boxes holding every item of the node: the items that cross its vertical middle line
    // and the others. A node with children keeps only items crossing a middle line, so both
    // are thin strips along those lines, and a query lying apart from both skips the node's
    // items without testing them. The boxes may be larger than their items (a removal does not
    // shrink them); they start again when the node empties or splits. Kept only while the node
    // has children: a leaf's items are always tested.
    QuadBox acrossV = QuadBox::Empty();
    QuadBox acrossH = QuadBox::Empty();
    void AddToBounds(const QuadBox& box) {
      const float mx = rect.x + rect.w * 0.5f;
      (box.left < mx && -box.negRight >= mx ? acrossV : acrossH).Add(box);
    }
    void ClearBounds() { acrossV = acrossH = QuadBox::Empty(); }
    QuadRect rect;            // as the descent from the root computes it
    int32_t depth = 0;
    // The node's ancestors, from the root: path[d] is the one of depth d, for d < depth. A query
    // given a node reads from it where its descent is likely to go before it gets there.
    int32_t path[kQuadtreeMaxSplitDepth + 1] = {};
    // The right and bottom edges of this node and of every ancestor meet their parent's edges
    // exactly (no rounding), so an item inside `rect` is led here by every ancestor's quadrant.
    bool exact = true;
    bool IsLeaf() const { return firstChild < 0; }
  };
  static_assert(sizeof(Node) == 128, "a node fills two cache lines");

  explicit BasicQuadtree(const QuadRect& root) : rootRect_(root) {
    nodes_.emplace_back();
    nodes_[0].rect = root;
  }
  BasicQuadtree(const BasicQuadtree&) = delete;
  BasicQuadtree& operator=(const BasicQuadtree&) = delete;

  const QuadRect& RootRect() const { return rootRect_; }
  const Node& Root() const {
    Settle();
    return nodes_[0];
  }
  // Child q (0 top left, 1 top right, 2 bottom left, 3 bottom right) of a node with children.
  const Node& Child(const Node& node, int q) const {
    Settle();
    return nodes_[size_t(node.firstChild + q)];
  }

  // Adds the item under its current rectangle; false (nothing stored) for a rectangle that
  // IsIndexableRect refuses.
  bool Insert(Item* item) {
    Settle();
    const QuadRect r = RectOf{}(item);
    if (!IsIndexableRect(r)) return false;
    InsertSlot(Slot{item, kNoHandle}, QuadBox::Of(r));
    return true;
  }
  // Takes the item out; reports "value not present in node" when it is not where its rectangle
  // leads, and then changes nothing.
  void Remove(Item* item) {
    Settle();
    const QuadRect r = RectOf{}(item);
    int32_t n = 0;
    QuadRect rect = rootRect_;
    while (!nodes_[size_t(n)].IsLeaf()) {
      const int q = QuadrantOf(rect, r);
      if (q < 0) {
        if (!EraseItem(n, item)) ReportValueNotPresent();
        return;  // an item crossing a middle line never starts a merge
      }
      n = nodes_[size_t(n)].firstChild + q;
      rect = ChildRect(rect, q);
    }
    if (!EraseItem(n, item)) ReportValueNotPresent();
    MergeUpFrom(nodes_[size_t(n)].parent);
  }

  // As Insert, and returns the item's handle (kNoHandle when the rectangle is refused).
  int32_t InsertTracked(Item* item) {
    const QuadRect r = RectOf{}(item);
    const LastRemoval last = last_;
    last_.item = nullptr;
    if (pendingMerge_ >= 0) {
      // The merge left pending would make a leaf of 16 items. When the item's descent reaches
      // that node, the leaf splits at once, giving back the same children with the same items
      // in the same places (their order is kept both ways, the children a merge gives up are
      // the next split's): the tree is as if the merge had not been made.
      if (IsIndexableRect(r) && DescentReaches(pendingMerge_, QuadBox::Of(r))) {
        pendingMerge_ = -1;
        generation_ += 2;  // the merge and the split
      } else {
        Settle();
      }
    }
    if (!IsIndexableRect(r)) return kNoHandle;
    int32_t handle;
    if (freeHandles_.empty()) {
      handle = int32_t(locations_.size());
      locations_.emplace_back();
    } else {
      handle = freeHandles_.back();
      freeHandles_.pop_back();
    }
    const Slot slot{item, handle};
    const QuadBox box = QuadBox::Of(r);
    // An item that comes back to the node it just left (nothing split or merged meanwhile) is
    // appended there without the descent that would lead to the same place.
    if (last.item == item && last.generation == generation_ && LeadsTo(last.node, r)) {
      Append(last.node, slot, box);
    } else {
      InsertSlot(slot, box);
    }
    return handle;
  }
  // Takes out the item of that handle (from InsertTracked; the handle is given up).
  void RemoveTracked(int32_t handle) {
    Settle();
    const Location at = locations_[size_t(handle)];
    const uint64_t generation = generation_;
    Item* const item = nodes_[size_t(at.node)].items[size_t(at.index)].item;
    freeHandles_.push_back(handle);
    RemoveAt(at.node, at.index);
    if (nodes_[size_t(at.node)].IsLeaf()) {
      const int32_t parent = nodes_[size_t(at.node)].parent;
      if (MergeWouldBeUndone(parent)) {
        pendingMerge_ = parent;  // made by the next operation, unless InsertTracked undoes it
      } else {
        MergeUpFrom(parent);
      }
    }
    last_ = generation == generation_ && pendingMerge_ < 0 ? LastRemoval{item, at.node, generation}
                                                           : LastRemoval{};
  }

  // Hints for a pass that visits items by handle in a known order. They come in stages a few
  // visits apart, each reading only what the stage before it fetched, so that none waits on
  // memory: PrefetchLocation fetches where the handle's item is, PrefetchNode its node's first
  // line (PrefetchNodeForQuery both lines and its parent's), and PrefetchTracked the slots that
  // its removal reads. Any handle may be given (a stale one fetches lines to no use). They are
  // forced inline: the compiler takes a function that only prefetches for one without effect and
  // drops the calls to it.
  [[gnu::always_inline]] void PrefetchLocation(int32_t handle) const {
    if (handle >= 0 && size_t(handle) < locations_.size()) {
      __builtin_prefetch(locations_.data() + handle);
    }
  }
  [[gnu::always_inline]] void PrefetchNode(int32_t handle) const {
    if (handle < 0 || size_t(handle) >= locations_.size()) return;
    __builtin_prefetch(nodes_.data() + locations_[size_t(handle)].node);
  }
  // For a query around the item of that handle (its own hit box): the query ends in or near the
  // item's node, so this fetches the node, its boxes and items, and its parent.
  [[gnu::always_inline]] void PrefetchNodeForQuery(int32_t handle) const {
    if (handle < 0 || size_t(handle) >= locations_.size()) return;
    const Node& node = nodes_[size_t(locations_[size_t(handle)].node)];
    __builtin_prefetch(reinterpret_cast<const char*>(&node) + 64);
    // The boxes of a leaf's two groups and the slots of its first (slots are read only for a
    // group that meets the query): a fixed count of lines, past the end of a short row too (a
    // fetch never faults), so that no branch waits on the count.
    const char* boxes = reinterpret_cast<const char*>(node.items.Boxes());
    const char* slots = reinterpret_cast<const char*>(node.items.Slots());
    for (size_t at = 0; at < 2 * ItemRow::kGroup * sizeof(QuadBox); at += 64) {
      __builtin_prefetch(boxes + at);
    }
    for (size_t at = 0; at < ItemRow::kGroup * sizeof(Slot); at += 64) {
      __builtin_prefetch(slots + at);
    }
    if (node.parent >= 0) {
      const char* parent = reinterpret_cast<const char*>(&nodes_[size_t(node.parent)]);
      __builtin_prefetch(parent);
      __builtin_prefetch(parent + 64);
    }
  }
  // A hint that the item of that handle is about to be removed: fetches its slot, the node's
  // last slot (which the removal moves into its place) and its node's parent. Any handle may be
  // given (a stale one fetches lines to no use).
  [[gnu::always_inline]] void PrefetchTracked(int32_t handle) const {
    if (handle < 0 || size_t(handle) >= locations_.size()) return;
    const Location at = locations_[size_t(handle)];
    const Node& node = nodes_[size_t(at.node)];
    __builtin_prefetch(node.items.Slots() + at.index);
    __builtin_prefetch(node.items.Boxes() + at.index);
    if (const size_t count = node.items.size(); count > 0) {
      __builtin_prefetch(node.items.Slots() + (count - 1));
      __builtin_prefetch(node.items.Boxes() + (count - 1));
    }
    if (node.parent >= 0) __builtin_prefetch(&nodes_[size_t(node.parent)]);
  }

  // Appends the items overlapping `query`: a node's own items before its children's, children in
  // the order top left, top right, bottom left, bottom right, depth first; all but `except` (an
  // item asking for its own neighbours). The caller empties `out` first.
  void Query(const QuadRect& query, std::vector<Item*>& out, const Item* except = nullptr) const {
    Settle();
    QueryNode(query, out, except, -1);
  }
  // Query for an item's neighbours: `query` is about the item of `handle` (its own box, grown a
  // little), whose node the descent is likely to pass through. The result is Query's; the
  // handle only lets the descent fetch the nodes on the way ahead of it. Any handle may be given.
  void QueryAround(int32_t handle, const QuadRect& query, std::vector<Item*>& out,
                   const Item* except = nullptr) const {
    Settle();
    const int32_t hint =
        handle >= 0 && size_t(handle) < locations_.size() ? locations_[size_t(handle)].node : -1;
    QueryNode(query, out, except, hint);
  }

  // Debug view: appends the rectangles of every node below `node`.
  void CollectNodeRects(const Node& node, const QuadRect& rect) const {
    Settle();
    if (node.IsLeaf()) return;
    for (int q = 0; q < 4; ++q) {
      const QuadRect child = ChildRect(rect, q);
      PushDebugRect(child);
      CollectNodeRects(Child(node, q), child);
    }
  }

  // Counters for traces and benchmarks.
  struct Counts {
    size_t nodes = 0, items = 0;
    int maxDepth = 0;
  };
  Counts Count() const {
    Settle();
    Counts c;
    CountBelow(0, 0, c);
    return c;
  }

 private:
  struct Location {
    int32_t node = 0, index = 0;
  };
  struct LastRemoval {
    const Item* item = nullptr;
    int32_t node = 0;
    uint64_t generation = 0;
  };

  // Makes the merge left pending (and those it leads to upward), as RemoveTracked would have.
  // The state is the representation's only: a tree is never made const, so the const
  // operations make it too.
  void Settle() const {
    if (pendingMerge_ < 0) return;
    auto* self = const_cast<BasicQuadtree*>(this);
    const int32_t n = pendingMerge_;
    self->pendingMerge_ = -1;
    self->MergeUpFrom(n);
  }

  // True when merging node n (-1: none) makes a leaf of exactly 16 items and merges nothing
  // above it: the next item whose descent reaches n splits it again.
  bool MergeWouldBeUndone(int32_t n) const {
    if (n < 0) return false;
    const Node& node = nodes_[size_t(n)];
    if (node.branchChildren != 0 || size_t(node.familyItems) != kQuadtreeLeafCapacity) return false;
    if (node.parent < 0) return true;
    const Node& up = nodes_[size_t(node.parent)];
    // n's family becomes its own items, counted in its parent's family.
    const size_t upFamily =
        size_t(up.familyItems) - node.items.size() + size_t(node.familyItems);
    return up.branchChildren != 1 || upFamily > kQuadtreeLeafCapacity;
  }

  // True when the descent of an item of that box passes through node n (which has children).
  bool DescentReaches(int32_t n, const QuadBox& box) const {
    int32_t at = 0;
    QuadRect rect = rootRect_;
    while (at != n) {
      const Node& node = nodes_[size_t(at)];
      if (node.IsLeaf()) return false;
      const int q = QuadrantOfBox(rect, box);
      if (q < 0) return false;
      at = node.firstChild + q;
      rect = ChildRect(rect, q);
    }
    return true;
  }

  // True when inserting an item of rectangle r would end in node n without splitting: n is exact
  // and holds r (left and top edges inclusive, right and bottom exclusive, as the quadrant rule
  // has it), and n is either a leaf that takes one more item or a node whose middle lines r
  // crosses.
  bool LeadsTo(int32_t n, const QuadRect& r) const {
    const Node& node = nodes_[size_t(n)];
    const QuadRect& b = node.rect;
    if (!node.exact || !(r.x >= b.x && r.x + r.w < b.x + b.w && r.y >= b.y && r.y + r.h < b.y + b.h)) {
      return false;
    }
    if (node.IsLeaf()) {
      return node.depth > kQuadtreeMaxSplitDepth || node.items.size() < kQuadtreeLeafCapacity;
    }
    return QuadrantOf(b, r) < 0;
  }

  void Append(int32_t n, const Slot& slot, const QuadBox& box) {
    Node& node = nodes_[size_t(n)];
    if (slot.handle != kNoHandle) locations_[size_t(slot.handle)] = Location{n, int32_t(node.items.size())};
    node.items.Push(slot, box);
    if (!node.IsLeaf()) {
      node.AddToBounds(box);  // a leaf's items are always tested
      ++node.familyItems;
    }
    if (node.parent >= 0) ++nodes_[size_t(node.parent)].familyItems;
  }

  void InsertSlot(const Slot& slot, const QuadBox& box) {
    int32_t n = 0;
    int depth = 0;
    QuadRect rect = rootRect_;
    for (;;) {
      const Node& node = nodes_[size_t(n)];
      if (!node.IsLeaf()) {
        const int q = QuadrantOfBox(rect, box);
        if (q < 0) break;
        n = node.firstChild + q;
        rect = ChildRect(rect, q);
        ++depth;
        continue;
      }
      if (depth > kQuadtreeMaxSplitDepth || node.items.size() < kQuadtreeLeafCapacity) break;
      Split(n, rect);
    }
    Append(n, slot, box);
  }

  // Gives leaf n four empty children and moves down every item that fits in one; the items that
  // cross a middle line move to the front, in their order.
  void Split(int32_t n, const QuadRect& rect) {
    const int32_t first = TakeChildren();
    const Node& parent = nodes_[size_t(n)];
    for (int q = 0; q < 4; ++q) {
      Node& child = nodes_[size_t(first + q)];
      child.parent = n;
      child.rect = ChildRect(rect, q);
      child.depth = parent.depth + 1;
      std::copy(std::begin(parent.path), std::end(parent.path), child.path);
      child.path[parent.depth] = n;
      const float right = (q & 1) ? rect.x + rect.w : rect.x + rect.w * 0.5f;
      const float bottom = (q & 2) ? rect.y + rect.h : rect.y + rect.h * 0.5f;
      child.exact = parent.exact && child.rect.x + child.rect.w == right &&
                    child.rect.y + child.rect.h == bottom;
    }
    nodes_[size_t(n)].firstChild = first;
    // Moving an item down below counts it in n's family once more; n's own items are its family.
    nodes_[size_t(n)].familyItems = int32_t(nodes_[size_t(n)].items.size());
    nodes_[size_t(n)].branchChildren = 0;
    const int32_t parentOfSplit = nodes_[size_t(n)].parent;
    if (parentOfSplit >= 0) ++nodes_[size_t(parentOfSplit)].branchChildren;
    ++generation_;
    ItemRow& items = nodes_[size_t(n)].items;
    size_t staying = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const Slot item = items[i];
      const QuadBox box = items.Boxes()[i];
      const int q = QuadrantOfBox(rect, box);
      if (q < 0) {
        if (item.handle != kNoHandle) locations_[size_t(item.handle)] = Location{n, int32_t(staying)};
        items.Set(staying++, item, box);
      } else {
        Append(first + q, item, box);
      }
    }
    // The items moved down left n: n's family counted them twice, n's parent's once too many.
    const int32_t moved = int32_t(items.size() - staying);
    nodes_[size_t(n)].familyItems -= moved;
    if (parentOfSplit >= 0) nodes_[size_t(parentOfSplit)].familyItems -= moved;
    items.Truncate(staying);
    Node& split = nodes_[size_t(n)];
    split.ClearBounds();
    for (size_t i = 0; i < staying; ++i) split.AddToBounds(items.Boxes()[i]);
  }

  // Folds the four children of node n back into it when they are leaves holding, with n's own
  // items, 16 or fewer: n's items, then child 0's, 1's, 2's and 3's, each in their order.
  bool Merge(int32_t n) {
    const Node& node = nodes_[size_t(n)];
    if (node.branchChildren != 0 || size_t(node.familyItems) > kQuadtreeLeafCapacity) return false;
    const int32_t first = node.firstChild;
    const size_t total = size_t(node.familyItems);
    nodes_[size_t(n)].items.Reserve(total);
    for (int q = 0; q < 4; ++q) {
      Node& child = nodes_[size_t(first + q)];
      for (size_t i = 0; i < child.items.size(); ++i) {
        Append(n, child.items[i], child.items.Boxes()[i]);
      }
      // (Each append counts the item in n's parent too: there n's own items count.)
      child.items.Clear();
      child.ClearBounds();
    }
    nodes_[size_t(n)].firstChild = -1;
    if (const int32_t up = nodes_[size_t(n)].parent; up >= 0) --nodes_[size_t(up)].branchChildren;
    spareChildren_.push_back(first);
    ++generation_;
    return true;
  }

  // Merges from node n upward for as long as merges succeed (n = -1: nothing).
  void MergeUpFrom(int32_t n) {
    while (n >= 0 && Merge(n)) n = nodes_[size_t(n)].parent;
  }

  // Overwrites item `index` of node n with the node's last item and drops the last.
  void RemoveAt(int32_t n, int32_t index) {
    Node& node = nodes_[size_t(n)];
    const size_t lastIndex = node.items.size() - 1;
    if (size_t(index) != lastIndex) {
      const Slot last = node.items[lastIndex];
      if (last.handle != kNoHandle) locations_[size_t(last.handle)] = Location{n, index};
      node.items.Set(size_t(index), last, node.items.Boxes()[lastIndex]);
    }
    node.items.Pop();
    if (node.items.empty()) node.ClearBounds();
    if (!node.IsLeaf()) --node.familyItems;
    if (node.parent >= 0) --nodes_[size_t(node.parent)].familyItems;
  }

  bool EraseItem(int32_t n, const Item* item) {
    const ItemRow& items = nodes_[size_t(n)].items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].item == item) {
        if (items[i].handle != kNoHandle) freeHandles_.push_back(items[i].handle);
        RemoveAt(n, int32_t(i));
        return true;
      }
    }
    return false;
  }

  // Four empty leaves side by side: ones a merge gave up, or new ones.
  int32_t TakeChildren() {
    if (!spareChildren_.empty()) {
      const int32_t first = spareChildren_.back();
      spareChildren_.pop_back();
      return first;
    }
    const int32_t first = int32_t(nodes_.size());
    nodes_.resize(nodes_.size() + 4);
    // A leaf holds up to 16 items before it splits (the 17th arrives just before the split).
    for (int q = 0; q < 4; ++q) {
      nodes_[size_t(first + q)].items.Reserve(kQuadtreeLeafCapacity + 1);
    }
    return first;
  }

  // The items a query has found and not yet appended to its result: appending a few at a time
  // spares every group that meets the query a growth check of the caller's vector.
  struct Found {
    static constexpr size_t kRoom = 64;
    Item* items[kRoom];
    size_t count = 0;
    // A result vector's first growth makes room for a whole batch, and later ones double it: a
    // caller that keeps its vector from query to query reaches its largest size early and then
    // allocates nothing.
    void AppendTo(std::vector<Item*>& out) {
      if (out.capacity() - out.size() < count) {
        out.reserve(std::max({out.size() + count, 2 * out.capacity(), kRoom}));
      }
      out.insert(out.end(), items, items + count);
      count = 0;
    }
    // Keeps the items of the group at `slots` whose bits are set in `meeting`, except `except`.
    // Every place is written and the count moves on by the bit: how many meet, and which, is
    // the crowd's, and a branch per item would be mispredicted about as often as taken.
    void Gather(const Slot* slots, unsigned meeting, const Item* except, std::vector<Item*>& out) {
      Item** to = items + count;
      size_t n = 0;
#pragma GCC unroll 8
      for (size_t j = 0; j < ItemRow::kGroup; ++j) {
        to[n] = slots[j].item;
        n += ((meeting >> j) & 1u) & unsigned(slots[j].item != except);
      }
      count += n;
      if (count > kRoom - ItemRow::kGroup) AppendTo(out);
    }
  };

  // Query from the root; `hint` (-1: none) is a node whose path the descent tries first (see
  // QueryAround).
  void QueryNode(const QuadRect& query, std::vector<Item*>& out, const Item* except,
                 int32_t hint) const {
    // QuadRectsOverlap(item, query) for every item, its four tests made at once: apart when
    // left >= query right, top >= query bottom, query left >= right or query top >= bottom.
    // Comparisons with NaN are false, as in QuadRectsOverlap.
    const float right = query.x + query.w, bottom = query.y + query.h;
#if defined(__SSE2__)
    const __m128 limits = _mm_set_ps(-query.y, -query.x, bottom, right);
    // Per edge test, all ones where it puts the box apart from the query.
    const auto apartLanes = [&limits](const QuadBox& box) {
      return _mm_castps_si128(_mm_cmpge_ps(_mm_load_ps(&box.left), limits));
    };
    const auto apart = [&apartLanes](const QuadBox& box) {
      return _mm_movemask_epi8(apartLanes(box)) != 0;
    };
    // The query's (left, top, left, top) and (right, bottom, right, bottom), for the children.
    const __m128 queryXYWH = _mm_loadu_ps(&query.x);
    const __m128 queryLow = _mm_movelh_ps(queryXYWH, queryXYWH);
    const __m128 queryHigh = _mm_add_ps(queryLow, _mm_movehl_ps(queryXYWH, queryXYWH));
#else
    const auto apart = [right, bottom, &query](const QuadBox& b) {
      return (b.left >= right) | (b.top >= bottom) | (b.negRight >= -query.x) |
             (b.negBottom >= -query.y);
    };
#endif
    // Depth first without recursion: the children still to visit wait on a stack, pushed last
    // first, so that they are met top left, top right, bottom left, bottom right. Each level
    // below the root leaves at most three siblings waiting, and a node deeper than
    // kQuadtreeMaxSplitDepth has no children.
    int32_t waiting[3 * (kQuadtreeMaxSplitDepth + 2)];
    int waitingCount = 0;
    // The hint's path: while the query meets one child of each node on it, and that child is the
    // path's next node, the next node's index is known before this one's rectangle is read, and
    // the descent's reads of the levels overlap instead of waiting on one another. Every step is
    // checked against the children the query meets, so a hint that leads elsewhere costs only
    // the check.
    int32_t path[kQuadtreeMaxSplitDepth + 2];
    int pathLength = 0;
    int level = 0;  // n is path[level] while level < pathLength
    if (hint >= 0) {
      const Node& last = nodes_[size_t(hint)];
      const int depth = std::min(last.depth, kQuadtreeMaxSplitDepth + 1);
      std::copy(std::begin(last.path), std::end(last.path), path);  // a fixed size: no call
      path[depth] = hint;
      pathLength = depth + 1;
    }
    Found found;
    int32_t n = 0;
    for (;;) {
      const Node& node = nodes_[size_t(n)];
      // An item overlapping the query lies in one of the two bounds, which then overlaps it too.
      // The tests are combined without branching: which way they go depends on the crowd, not
      // on a pattern a predictor could learn, and the count of boxes to test is 0 or all.
      const unsigned testItems =
          unsigned(node.IsLeaf()) | unsigned(!apart(node.acrossV)) | unsigned(!apart(node.acrossH));
      const size_t count = node.items.size() * testItems;
      const QuadBox* boxes = node.items.Boxes();
      const Slot* slots = node.items.Slots();
#if defined(__SSE2__)
      // Four boxes at a time: their sixteen edge tests packed into bytes, four a box in the
      // items' order; a box whose four bytes are all zero overlaps the query. Bit j of the
      // result: box at + j overlaps.
      const auto meetingOfFour = [&apartLanes](const QuadBox* at) {
        const __m128i first = _mm_packs_epi32(apartLanes(at[0]), apartLanes(at[1]));
        const __m128i second = _mm_packs_epi32(apartLanes(at[2]), apartLanes(at[3]));
        const __m128i tests = _mm_packs_epi16(first, second);
        return unsigned(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(tests, _mm_setzero_si128()))));
      };
      // A group at a time. The places past the last item hold empty boxes, apart from every
      // query but one whose left and top are both NaN (every comparison with it is false): the
      // last group's bits are cut to its items.
      static_assert(ItemRow::kGroup == 8);
      for (size_t i = 0; i < count; i += ItemRow::kGroup) {
        const unsigned items = count - i >= ItemRow::kGroup ? 0xFFu : (1u << (count - i)) - 1u;
        const unsigned meeting =
            (meetingOfFour(boxes + i) | meetingOfFour(boxes + i + 4) << 4) & items;
        if (meeting != 0) found.Gather(slots + i, meeting, except, out);
      }
#else
      for (size_t i = 0; i < count; ++i) {
        if (!apart(boxes[i]) && slots[i].item != except) out.push_back(slots[i].item);
      }
#endif
      if (!node.IsLeaf()) {
        // A child's rectangle is its quadrant of this one, computed as Split computed it (see
        // ChildRect), so the children that the query misses are not read at all.
        // QuadRectsOverlap of the query and child q is its test on the child's columns (left
        // or right half) and on its rows (top or bottom half); the four children share two of
        // each.
        const QuadRect& r = node.rect;
#if defined(__SSE2__)
        // The halves' near edges (x, y, x + w/2, y + h/2) and far edges (those plus w/2, h/2),
        // each sum as ChildRect makes it; bit 0, 1, 2, 3 of `missed`: the query misses the left,
        // top, right, bottom half.
        const __m128 rect = _mm_loadu_ps(&r.x);
        const __m128 halves = _mm_mul_ps(rect, _mm_set1_ps(0.5f));
        const __m128 halfWH = _mm_movehl_ps(halves, halves);
        const __m128 nearEdges =
            _mm_add_ps(_mm_movelh_ps(rect, rect), _mm_movelh_ps(_mm_setzero_ps(), halfWH));
        const __m128 farEdges = _mm_add_ps(nearEdges, _mm_movelh_ps(halfWH, halfWH));
        const unsigned missed = unsigned(_mm_movemask_ps(
            _mm_or_ps(_mm_cmpge_ps(queryLow, farEdges), _mm_cmpge_ps(nearEdges, queryHigh))));
        // Bit q: the query overlaps child q (a child lies in one column half and one row half).
        static constexpr uint8_t kChildrenMet[16] = {15, 10, 12, 8, 5, 0, 4, 0,
                                                     3,  2,  0, 0, 1, 0, 0, 0};
        const unsigned children = kChildrenMet[missed];
#else
        const float hw = r.w * 0.5f, hh = r.h * 0.5f;
        const float midX = r.x + hw, midY = r.y + hh;
        const unsigned leftHalf = !((query.x >= r.x + hw) | (r.x >= right));
        const unsigned rightHalf = !((query.x >= midX + hw) | (midX >= right));
        const unsigned topHalf = !((query.y >= r.y + hh) | (r.y >= bottom));
        const unsigned bottomHalf = !((query.y >= midY + hh) | (midY >= bottom));
        // Bit q: the query overlaps child q.
        const unsigned children = (leftHalf & topHalf) | (rightHalf & topHalf) << 1 |
                                  (leftHalf & bottomHalf) << 2 | (rightHalf & bottomHalf) << 3;
#endif
        if (++level < pathLength) {
          const unsigned along = unsigned(path[level] - node.firstChild);
          if (along < 4 && children == 1u << along) {
            n = path[level];
            continue;
          }
          pathLength = 0;
        }
        if (children != 0 && (children & (children - 1)) == 0) {
          // One child (the usual case of a small query): straight down.
          n = node.firstChild + __builtin_ctz(children);
          continue;
        }
        for (int q = 3; q >= 0; --q) {
          if ((children >> q) & 1) waiting[waitingCount++] = node.firstChild + q;
        }
      }
      if (waitingCount == 0) break;
      n = waiting[--waitingCount];
    }
    found.AppendTo(out);
  }

  void CountBelow(int32_t n, int depth, Counts& c) const {
    const Node& node = nodes_[size_t(n)];
    ++c.nodes;
    c.items += node.items.size();
    if (depth > c.maxDepth) c.maxDepth = depth;
    if (node.IsLeaf()) return;
    for (int q = 0; q < 4; ++q) CountBelow(node.firstChild + q, depth + 1, c);
  }

  QuadRect rootRect_;
  std::vector<Node> nodes_;             // [0] is the root
  std::vector<int32_t> spareChildren_;  // first index of four children a merge gave up
  std::vector<Location> locations_;     // where each handle's item is
  std::vector<int32_t> freeHandles_;
  uint64_t generation_ = 0;  // counts splits and merges
  LastRemoval last_;         // the item RemoveTracked took out last, until the next InsertTracked
  // A node whose merge RemoveTracked left to the next operation (-1: none): see
  // MergeWouldBeUndone. Every operation makes it first, except an InsertTracked that would
  // split the merged node again at once.
  int32_t pendingMerge_ = -1;
};
