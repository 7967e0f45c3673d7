// The rule of every editor command that creates or replaces a file (a new map, a map's copy or
// new name, a snapshot, a copied face or background picture, a new repository): a file the command
// did not write itself is replaced only after the user's Yes to a question that names it, and a
// write or copy that fails names its file and the system's reason. The commands ask through
// AskToReplace and copy through CopyFileAsked, so the rule lives here; the boxes go through the
// one message-box service.
// Thread: the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "platform/win32/call_site.h"

class CWnd;

namespace filereplace {

// The question asked before a file is replaced; empty: "%s\n已存在，是否替换？" (the path),
// caption "是否替换文件？".
struct ReplaceQuestion {
  std::wstring text, caption;
};

// True when nothing is at `path`, or after the user's Yes to the question (Yes and No), shown
// over `owner` (null: over no window). No: false, and the command leaves the file as it is.
bool AskToReplace(const std::wstring& path, CWnd* owner = nullptr, const ReplaceQuestion& question = {});

enum class CopyOutcome { Copied, Declined, Failed };
// Copies the file `from` to `to` through the atomic writer (a replaced file is never left half
// written), making `to`'s folder when it is missing. A file already at `to` is replaced only
// after AskToReplace (a file holding the same bytes counts as copied, without a question).
// A copy that fails shows "复制%s到%s失败\n%s" (the two paths, the system's reason), caption
// "文件写入失败", and leaves `to` as it was.
CopyOutcome CopyFileAsked(const std::wstring& from, const std::wstring& to, CWnd* owner = nullptr,
                          const ReplaceQuestion& question = {}, const win32::CallSite& where = win32::CallSite::Current());

// A copy that a write names (a picture a stored record refers to): copies as CopyFileAsked, then
// runs `write`, which names its own failure. When the write fails the copy is taken back: the
// file at `to` is as it was before (a file replaced gets its bytes back, one that could not be
// read is put back as it was, a new one is removed; nothing that was there is ever removed).
// A put-back that fails is named in a box ("文件写入失败"): the file, where the user's file now
// is (its second name, or nowhere: the copy holds its place) and the system's reason.
// True when both were done.
bool CopyThenWrite(const std::wstring& from, const std::wstring& to, CWnd* owner,
                   const ReplaceQuestion& question, const std::function<bool()>& write, const win32::CallSite& where = win32::CallSite::Current());

// The system's reason of a failed file operation without the path it begins with ("<path>: ").
std::wstring ReasonWithoutPath(std::string why, const std::wstring& path);

}  // namespace filereplace
