// Global entities of one running game, by global id, walked in the order the ids were first
// registered (an id registered again keeps its place; an erased one goes, and registering it
// again puts it last). The game owns the map; plug-in code reads it in place through the service
// table, so both sides compile this one header with the same toolchain. The wide-string hash is
// FNV-1a over the UTF-16 code units of the text (little-endian bytes).
// Iterators and references stay valid until their own entry is erased.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

class Entity;

struct WideStringHash {
  size_t operator()(std::wstring_view text) const noexcept {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint8_t byte) {
      hash ^= byte;
      hash *= 1099511628211ull;
    };
    for (wchar_t ch : text) {
      // One or two UTF-16 units per character, each as two little-endian bytes.
      uint32_t cp = static_cast<uint32_t>(ch);
      uint16_t units[2];
      int count = 1;
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        units[0] = static_cast<uint16_t>(0xD800 + (cp >> 10));
        units[1] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
        count = 2;
      } else {
        units[0] = static_cast<uint16_t>(cp);
      }
      for (int i = 0; i < count; ++i) {
        mix(static_cast<uint8_t>(units[i] & 0xFF));
        mix(static_cast<uint8_t>(units[i] >> 8));
      }
    }
    return static_cast<size_t>(hash);
  }
};

class GlobalEntityMap {
 public:
  using key_type = std::wstring;
  using mapped_type = std::weak_ptr<Entity>;
  using value_type = std::pair<const std::wstring, std::weak_ptr<Entity>>;
  using iterator = std::list<value_type>::iterator;
  using const_iterator = std::list<value_type>::const_iterator;

  GlobalEntityMap() = default;
  GlobalEntityMap(const GlobalEntityMap& other) { *this = other; }
  GlobalEntityMap& operator=(const GlobalEntityMap& other) {
    if (this != &other) {
      clear();
      for (const value_type& entry : other) insert_or_assign(entry.first, entry.second);
    }
    return *this;
  }
  // Moving a list keeps its nodes, so the index's views stay valid.
  GlobalEntityMap(GlobalEntityMap&&) noexcept = default;
  GlobalEntityMap& operator=(GlobalEntityMap&&) noexcept = default;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator find(std::wstring_view id) {
    const auto it = index_.find(id);
    return it != index_.end() ? it->second : entries_.end();
  }
  const_iterator find(std::wstring_view id) const {
    const auto it = index_.find(id);
    return it != index_.end() ? const_iterator(it->second) : entries_.end();
  }
  size_t count(std::wstring_view id) const { return index_.count(id); }
  std::weak_ptr<Entity>& at(std::wstring_view id) {
    const auto it = index_.find(id);
    if (it == index_.end()) throw std::out_of_range("GlobalEntityMap::at");
    return it->second->second;
  }
  const std::weak_ptr<Entity>& at(std::wstring_view id) const {
    const auto it = index_.find(id);
    if (it == index_.end()) throw std::out_of_range("GlobalEntityMap::at");
    return it->second->second;
  }
  // The entry of `id`, made empty at the end when there is none.
  std::weak_ptr<Entity>& operator[](const std::wstring& id) {
    return Emplace(id, std::weak_ptr<Entity>()).first->second;
  }
  std::pair<iterator, bool> insert_or_assign(const std::wstring& id, std::weak_ptr<Entity> ref) {
    auto result = Emplace(id, ref);
    if (!result.second) result.first->second = std::move(ref);
    return result;
  }
  template <class T>
  std::pair<iterator, bool> insert_or_assign(const std::wstring& id,
                                             const std::shared_ptr<T>& entity) {
    return insert_or_assign(id, std::weak_ptr<Entity>(entity));
  }
  size_t erase(std::wstring_view id) {
    const auto it = index_.find(id);
    if (it == index_.end()) return 0;
    const iterator entry = it->second;
    index_.erase(it);
    entries_.erase(entry);
    return 1;
  }
  iterator erase(iterator entry) {
    index_.erase(std::wstring_view(entry->first));
    return entries_.erase(entry);
  }
  void clear() {
    index_.clear();
    entries_.clear();
  }
  void reserve(size_t count) { index_.reserve(count); }

 private:
  std::pair<iterator, bool> Emplace(const std::wstring& id, std::weak_ptr<Entity> ref) {
    const auto it = index_.find(std::wstring_view(id));
    if (it != index_.end()) return {it->second, false};
    entries_.emplace_back(id, std::move(ref));
    const iterator entry = std::prev(entries_.end());
    index_.emplace(std::wstring_view(entry->first), entry);
    return {entry, true};
  }

  // Views into the keys of `entries_`, whose nodes never move.
  std::list<value_type> entries_;
  std::unordered_map<std::wstring_view, iterator, WideStringHash, std::equal_to<>> index_;
};
