// HitMemory: an attacker's remembered victims, each with the steps left before it may be hit
// again (-1: for good). Keys are addresses that are only compared, never followed.
//
// The entries are kept sorted by address in one array, the first few inside the object itself,
// so that remembering a victim, forgetting it and remembering another allocates nothing while
// the memory stays small, and a grown array keeps its room after it empties (the hit exchange
// remembers and forgets victims every step). Lookups are binary searches.
//
// The interface is the part of a map that the host and entity code use: `count`, `operator[]`,
// `emplace` (keeps an existing entry), `find`/`erase`, `clear`, `size`, `empty` and iteration
// over (victim, frames) pairs in address order.
//
// Thread: game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

class Entity;

class HitMemory {
 public:
  using value_type = std::pair<const Entity*, int>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  HitMemory() = default;
  HitMemory(const HitMemory& o) { CopyFrom(o); }
  HitMemory& operator=(const HitMemory& o) {
    if (this != &o) {
      size_ = 0;
      CopyFrom(o);
    }
    return *this;
  }
  ~HitMemory() {
    if (data_ != local_) ::operator delete(data_);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Forgets every victim; the room stays.
  void clear() { size_ = 0; }

  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }

  size_t count(const Entity* victim) const { return find(victim) != end() ? 1 : 0; }
  iterator find(const Entity* victim) {
    value_type* at = LowerBound(victim);
    return at != end() && at->first == victim ? at : end();
  }
  const_iterator find(const Entity* victim) const {
    return const_cast<HitMemory*>(this)->find(victim);
  }
  // Adds the victim with `frames` unless it is remembered already (then nothing changes); true
  // when it was added.
  bool emplace(const Entity* victim, int frames) {
    value_type* at = LowerBound(victim);
    if (at != end() && at->first == victim) return false;
    InsertAt(size_t(at - data_), victim, frames);
    return true;
  }
  // The victim's frames, added with 0 when it is not remembered yet.
  int& operator[](const Entity* victim) {
    value_type* at = LowerBound(victim);
    if (at == end() || at->first != victim) at = InsertAt(size_t(at - data_), victim, 0);
    return at->second;
  }
  size_t erase(const Entity* victim) {
    iterator at = find(victim);
    if (at == end()) return 0;
    erase(at);
    return 1;
  }
  void erase(iterator at) {
    std::memmove(static_cast<void*>(at), at + 1, size_t(end() - (at + 1)) * sizeof(value_type));
    --size_;
  }
  // Drops every entry for which `drop(entry)` is true, keeping the others in order.
  template <class Drop>
  size_t EraseIf(Drop drop) {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
      if (!drop(data_[i])) data_[kept++] = data_[i];
    }
    const size_t dropped = size_ - kept;
    size_ = uint32_t(kept);
    return dropped;
  }

 private:
  static constexpr uint32_t kLocal = 3;

  value_type* LowerBound(const Entity* victim) {
    size_t lo = 0, hi = size_;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (std::less<const Entity*>{}(data_[mid].first, victim)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return data_ + lo;
  }

  value_type* InsertAt(size_t index, const Entity* victim, int frames) {
    if (size_ == capacity_) Grow(capacity_ * 2);
    value_type* at = data_ + index;
    std::memmove(static_cast<void*>(at + 1), at, (size_ - index) * sizeof(value_type));
    *at = value_type(victim, frames);
    ++size_;
    return at;
  }

  void Grow(uint32_t capacity) {
    auto* grown = static_cast<value_type*>(::operator new(capacity * sizeof(value_type)));
    std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(value_type));
    if (data_ != local_) ::operator delete(data_);
    data_ = grown;
    capacity_ = capacity;
  }

  void CopyFrom(const HitMemory& o) {
    if (o.size_ > capacity_) Grow(o.size_);
    std::memcpy(static_cast<void*>(data_), o.data_, o.size_ * sizeof(value_type));
    size_ = o.size_;
  }

  value_type* data_ = local_;
  uint32_t size_ = 0;
  uint32_t capacity_ = kLocal;
  value_type local_[kLocal];
};
