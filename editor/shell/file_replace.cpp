#include "editor/shell/file_replace.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/mfc/mfc.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

namespace filereplace {

namespace {

// A box over the window, or over none.
win32::MsgAnswer Show(CWnd* owner, const std::wstring& text, const wchar_t* caption, UINT type) {
  if (owner) {
    const int answer = owner->MessageBox(text, caption, type);
    return answer == IDYES ? win32::MsgAnswer::Yes : answer == IDNO ? win32::MsgAnswer::No : win32::MsgAnswer::Ok;
  }
  const bool question = (type & 0xF) == MB_YESNO;
  return win32::ShowMessageBox(text, caption, question ? win32::MsgButtons::YesNo : win32::MsgButtons::Ok,
                               question ? win32::MsgIcon::Information : win32::MsgIcon::Warning);
}

// The box of a write or copy that failed.
void ShowWriteFailure(CWnd* owner, const std::wstring& text) {
  Show(owner, text, L"文件写入失败", MB_OK | MB_ICONWARNING);
}

// Anything at the path, a folder or a dangling link included.
bool Occupied(const std::wstring& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(win32::NativePath(path), ec));
}

}  // namespace

std::wstring ReasonWithoutPath(std::string why, const std::wstring& path) {
  const std::string prefix = win32::NativePath(path) + ": ";
  if (why.compare(0, prefix.size(), prefix) == 0) why.erase(0, prefix.size());
  return win32::Utf8ToWide(why);
}

bool AskToReplace(const std::wstring& path, CWnd* owner, const ReplaceQuestion& question) {
  if (!Occupied(path)) return true;
  const std::wstring text =
      question.text.empty() ? win32::FormatWide(L"%ls\n已存在，是否替换？", path.c_str()) : question.text;
  const wchar_t* caption = question.caption.empty() ? L"是否替换文件？" : question.caption.c_str();
  return Show(owner, text, caption, MB_YESNO | MB_ICONINFORMATION) == win32::MsgAnswer::Yes;
}

namespace {

// CopyFileAsked; `asked`: the user has already said Yes to replacing what is at `to`.
CopyOutcome Copy(const std::wstring& from, const std::wstring& to, CWnd* owner, const ReplaceQuestion& question,
                 const win32::CallSite& where, bool asked) {
  win32::NoteWriteSite(where);
  std::vector<uint8_t> bytes, there;
  std::string why;
  std::wstring named = from;
  if (win32::ReadWholeFile(from, bytes, &why)) {
    if (!asked && Occupied(to)) {
      if (win32::ReadWholeFile(to, there) && there == bytes) return CopyOutcome::Copied;
      if (!AskToReplace(to, owner, question)) return CopyOutcome::Declined;
    }
    named = to;
    const size_t slash = to.find_last_of(L"/\\");
    if (slash != std::wstring::npos && !win32::CreateDirectories(to.substr(0, slash + 1)))
      why = "cannot create the folder " + win32::WideToUtf8(to.substr(0, slash + 1));
    else if (win32::WriteFileReplacing(to, bytes.data(), bytes.size(), &why, where))
      return CopyOutcome::Copied;
  }
  ShowWriteFailure(owner, win32::FormatWide(L"复制%ls到%ls失败\n%ls", from.c_str(), to.c_str(),
                                            ReasonWithoutPath(why, named).c_str()));
  return CopyOutcome::Failed;
}

}  // namespace

CopyOutcome CopyFileAsked(const std::wstring& from, const std::wstring& to, CWnd* owner,
                          const ReplaceQuestion& question, const win32::CallSite& where) {
  return Copy(from, to, owner, question, where, false);
}

bool CopyThenWrite(const std::wstring& from, const std::wstring& to, CWnd* owner,
                   const ReplaceQuestion& question, const std::function<bool()>& write,
                   const win32::CallSite& where) {
  win32::NoteWriteSite(where);
  // What was at `to` before the copy comes back when the write fails: its bytes, or, when it
  // cannot be read (a link to nothing, a file this user may not read), the entry itself, kept
  // under a second name (a hard link) while the copy takes its place. The second name is made
  // only after the user's Yes: a program ended while the question is up leaves nothing beside it.
  namespace fs = std::filesystem;
  std::vector<uint8_t> before;
  const bool existed = Occupied(to);
  const bool readable = existed && win32::ReadWholeFile(to, before);
  std::error_code ec;
  fs::path kept;
  if (existed && !readable) {
    if (!AskToReplace(to, owner, question)) return false;
    for (int n = 0; kept.empty() && n < 100; ++n) {
      const std::wstring name = to + L".kept" + std::to_wstring(n);
      if (!Occupied(name)) kept = win32::NativePath(name);
    }
    if (!kept.empty()) {
      fs::create_hard_link(win32::NativePath(to), kept, ec);
      if (ec) kept.clear();
    }
    // What cannot be read nor kept could not come back: it is not replaced.
    if (kept.empty()) {
      ShowWriteFailure(owner, win32::FormatWide(L"复制%ls到%ls失败\n%ls", from.c_str(), to.c_str(),
                                                L"那里的文件既无法读取，也无法留存以便放回"));
      return false;
    }
  }
  const auto dropKept = [&] {
    if (!kept.empty()) win32::RemoveFile(win32::Utf8ToWide(kept.string()), nullptr, where);
  };
  if (Copy(from, to, owner, question, where, existed && !readable) != CopyOutcome::Copied) {
    dropKept();
    return false;
  }
  if (write()) {
    dropKept();
    return true;
  }
  // A put-back that fails is named: the user's file is not where it was.
  std::string why;
  if (readable) {
    if (!win32::WriteFileReplacing(to, before.data(), before.size(), &why, where))
      ShowWriteFailure(owner, win32::FormatWide(L"%ls原有的内容未能放回，现在是%ls的副本\n%ls", to.c_str(),
                                                from.c_str(), ReasonWithoutPath(why, to).c_str()));
  } else if (!kept.empty()) {
    const std::wstring keptName = win32::Utf8ToWide(kept.string());
    if (!win32::RenameEntry(keptName, to, true, &why, where))
      ShowWriteFailure(owner, win32::FormatWide(L"%ls原有的文件未能放回，现在在%ls\n%ls", to.c_str(),
                                                keptName.c_str(), ReasonWithoutPath(why, to).c_str()));
  } else if (!existed) {
    win32::RemoveFile(to, nullptr, where);
  }
  return false;
}

}  // namespace filereplace
