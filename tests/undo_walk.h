// The documents a sweep member had, in the order it had them, for the editor command sweeps:
// a change begins a new branch after the current one; Ctrl+Z must give one of them back along
// the way (an earlier one), Ctrl+Y one forward. The documents are compared as text (the
// editor's own writer), so that equal content is one document.
#pragma once

#include <string>
#include <vector>

namespace sweep {

class UndoWalk {
 public:
  // The member opens with `document`.
  void Start(const std::wstring& document) {
    had_ = {document};
    at_ = 0;
  }
  // After an input event: true when `now` is a new document (and the next one the member had).
  bool Changed(const std::wstring& now) {
    if (now == had_[at_]) return false;
    had_.resize(at_ + 1);
    had_.push_back(now);
    ++at_;
    return true;
  }
  // After Ctrl+Z (`redo` false) or Ctrl+Y: false when `now` is none the member had back along
  // (forward along) its documents; else the walk stands at it.
  bool Moved(bool redo, const std::wstring& now) {
    if (redo) {
      size_t found = at_;
      while (found < had_.size() && had_[found] != now) ++found;
      if (found == had_.size()) return false;
      at_ = found;
    } else {
      size_t found = at_ + 1;
      while (found > 0 && had_[found - 1] != now) --found;
      if (found == 0) return false;
      at_ = found - 1;
    }
    return true;
  }
  const std::wstring& First() const { return had_.front(); }

 private:
  std::vector<std::wstring> had_;
  size_t at_ = 0;
};

}  // namespace sweep
