// HitMemory: an attacker's remembered victims, each with the steps left before it may be hit
// again (-1: for good). A victim is known by its identity (`Entity::identity`), never by its
// address: an address is handed to the next entity made once its holder is gone, and which one
// gets it depends on every allocation of the process, also the other threads'. An identity is
// never given twice, so a victim gone and one made in its place are two victims in every run.
//
// The entries are kept sorted by identity in one array, the first few inside the object itself,
// so that remembering a victim, forgetting it and remembering another allocates nothing while
// the memory stays small, and a grown array keeps its room after it empties (the hit exchange
// remembers and forgets victims every step). Lookups are binary searches.
//
// The interface is the part of a map that the host and entity code use: `count`, `operator[]`,
// `emplace` (keeps an existing entry), `find`/`erase`, each given the victim, `clear`, `size`,
// `empty` and iteration over (identity, frames) pairs in identity order.
//
// Thread: game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

class HitMemory {
 public:
  using Key = uint64_t;  // a victim's `Entity::identity`
  using value_type = std::pair<Key, int>;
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

  // The victim operations take the entity (any type with an `identity` member: the header is
  // read before `Entity` is defined).
  template <class Victim>
  size_t count(const Victim* victim) const {
    return find(victim) != end() ? 1 : 0;
  }
  template <class Victim>
  iterator find(const Victim* victim) {
    return FindKey(KeyOf(victim));
  }
  template <class Victim>
  const_iterator find(const Victim* victim) const {
    return const_cast<HitMemory*>(this)->FindKey(KeyOf(victim));
  }
  // Adds the victim with `frames` unless it is remembered already (then nothing changes); true
  // when it was added.
  template <class Victim>
  bool emplace(const Victim* victim, int frames) {
    const Key key = KeyOf(victim);
    value_type* at = LowerBound(key);
    if (at != end() && at->first == key) return false;
    InsertAt(size_t(at - data_), key, frames);
    return true;
  }
  // The victim's frames, added with 0 when it is not remembered yet.
  template <class Victim>
  int& operator[](const Victim* victim) {
    const Key key = KeyOf(victim);
    value_type* at = LowerBound(key);
    if (at == end() || at->first != key) at = InsertAt(size_t(at - data_), key, 0);
    return at->second;
  }
  template <class Victim>
  size_t erase(const Victim* victim) {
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

  template <class Victim>
  static Key KeyOf(const Victim* victim) {
    return victim->identity.serial;
  }

  iterator FindKey(Key key) {
    value_type* at = LowerBound(key);
    return at != end() && at->first == key ? at : end();
  }

  value_type* LowerBound(Key key) {
    size_t lo = 0, hi = size_;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (data_[mid].first < key) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return data_ + lo;
  }

  value_type* InsertAt(size_t index, Key key, int frames) {
    if (size_ == capacity_) Grow(capacity_ * 2);
    value_type* at = data_ + index;
    std::memmove(static_cast<void*>(at + 1), at, (size_ - index) * sizeof(value_type));
    *at = value_type(key, frames);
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
