// AnimationName: an entity's animation name, a std::wstring that reports the names it takes to
// the watched texts of its module.
//
// It reads and writes as the std::wstring it is (it is one). Every write through it (construction,
// assignment, assign, append, +=, insert, replace, swap) is shown to the texts being watched: each
// watched text that the new name contains counts one more write. A search for "an entity whose
// animation contains this text" then knows, by comparing that count, that no entity has taken
// such a name since it last looked, without reading every entity's name again. Emptying writes
// (clear, erase, resize, pop_back) and writes through a plain std::wstring reference are not
// shown: only names that newly contain a text matter, and those go through the writers above.
//
// The watch list belongs to the module (the game program and each plug-in have their own): names
// written by the game's code are seen by the game's watchers only. With nothing watched a write
// costs one test of a counter.
//
// Thread: the game thread (the watch list is the module's, unguarded).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class AnimationName : public std::wstring {
 public:
  using std::wstring::wstring;
  AnimationName() = default;
  AnimationName(const AnimationName& other) : std::wstring(other) { Shown(); }
  AnimationName(AnimationName&& other) noexcept : std::wstring(std::move(other)) { Shown(); }
  AnimationName(const std::wstring& text) : std::wstring(text) { Shown(); }  // NOLINT
  AnimationName(std::wstring&& text) : std::wstring(std::move(text)) { Shown(); }  // NOLINT

  AnimationName& operator=(const AnimationName& other) { return Set(other); }
  AnimationName& operator=(AnimationName&& other) noexcept {
    std::wstring::operator=(std::move(other));
    Shown();
    return *this;
  }
  AnimationName& operator=(const std::wstring& text) { return Set(text); }
  AnimationName& operator=(std::wstring&& text) {
    std::wstring::operator=(std::move(text));
    Shown();
    return *this;
  }
  AnimationName& operator=(const wchar_t* text) {
    std::wstring::operator=(text);
    Shown();
    return *this;
  }
  AnimationName& operator=(wchar_t c) {
    std::wstring::operator=(c);
    Shown();
    return *this;
  }

  template <typename... A>
  AnimationName& assign(A&&... args) {
    std::wstring::assign(std::forward<A>(args)...);
    Shown();
    return *this;
  }
  template <typename... A>
  AnimationName& append(A&&... args) {
    std::wstring::append(std::forward<A>(args)...);
    Shown();
    return *this;
  }
  template <typename T>
  AnimationName& operator+=(T&& more) {
    std::wstring::operator+=(std::forward<T>(more));
    Shown();
    return *this;
  }
  template <typename... A>
  AnimationName& insert(A&&... args) {
    std::wstring::insert(std::forward<A>(args)...);
    Shown();
    return *this;
  }
  template <typename... A>
  AnimationName& replace(A&&... args) {
    std::wstring::replace(std::forward<A>(args)...);
    Shown();
    return *this;
  }
  void swap(std::wstring& other) {
    std::wstring::swap(other);
    Shown();
  }

 private:
  AnimationName& Set(const std::wstring& text) {
    std::wstring::operator=(text);
    Shown();
    return *this;
  }
  void Shown() const;
};

// The texts watched in this module and their write counts.
class AnimationWatch {
 public:
  // Starts watching `text` (not empty) for one more watcher; Stop ends it. Watching a text
  // twice shares one count.
  static void Start(const std::wstring& text);
  static void Stop(const std::wstring& text);
  // How many names containing `text` were written since it was first watched; 0 when unwatched.
  static uint64_t Writes(const std::wstring& text);

  // A written name: counts it for every watched text it contains.
  static void Show(const std::wstring& name) {
    for (Entry& e : Entries()) {
      if (name.find(e.text) != std::wstring::npos) ++e.writes;
    }
  }
  static inline int watched = 0;  // entries in the list; tested on every write

 private:
  struct Entry {
    std::wstring text;
    uint64_t writes = 0;
    int watchers = 0;
  };
  // Never destroyed: entities that outlive the module's statics still stop their watches.
  static std::vector<Entry>& Entries() {
    static auto* entries = new std::vector<Entry>;
    return *entries;
  }
};

inline void AnimationName::Shown() const {
  if (AnimationWatch::watched != 0) AnimationWatch::Show(*this);
}

inline void AnimationWatch::Start(const std::wstring& text) {
  for (Entry& e : Entries()) {
    if (e.text == text) {
      ++e.watchers;
      return;
    }
  }
  Entries().push_back({text, 0, 1});
  watched = int(Entries().size());
}

inline void AnimationWatch::Stop(const std::wstring& text) {
  std::vector<Entry>& entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].text == text && --entries[i].watchers == 0) {
      entries.erase(entries.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  watched = int(entries.size());
}

inline uint64_t AnimationWatch::Writes(const std::wstring& text) {
  for (const Entry& e : Entries()) {
    if (e.text == text) return e.writes;
  }
  return 0;
}
