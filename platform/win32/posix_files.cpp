#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <fnmatch.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/win32/files.h"
#include "platform/win32/stop_signals.h"
#include "platform/win32/text.h"
#include "platform/win32/write_sites.h"

namespace win32 {
namespace {

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

std::string ErrnoText() { return std::strerror(errno); }

// The reason given for a pipe, a socket or a device where a file is read.
constexpr char kNotAFile[] = "not a regular file";

// Whether an open entry is a file or a folder (what a reader may open), not a pipe, a socket or
// a device, whose reads may wait forever.
bool FileOrFolder(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

// fopen to read ("r", "rb") that never waits: the open does not wait on a pipe, and what is not
// a file or a folder is refused (null, `reason` kNotAFile, errno 0). Otherwise as fopen, with
// errno set on failure.
FILE* OpenToRead(const std::string& native, const char* mode, std::string* reason) {
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!FileOrFolder(fd)) {
    ::close(fd);
    errno = 0;
    if (reason != nullptr) *reason = kNotAFile;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = ::fdopen(fd, mode);
  if (file == nullptr) {
    const int failure = errno;
    ::close(fd);
    errno = failure;
  }
  return file;
}

}  // namespace

std::string NativePath(std::wstring_view path) {
  std::string out = WideToUtf8(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::wstring NormalizePath(std::wstring_view path) {
  std::wstring out(path);
  std::replace(out.begin(), out.end(), L'\\', L'/');
  return out;
}

void NoteFileRead(std::wstring_view path) {
  static FILE* const log = [] {
    const char* name = std::getenv("TAZZO_FILE_LOG");
    return name != nullptr && *name != '\0' ? std::fopen(name, "a") : nullptr;
  }();
  if (log == nullptr) return;
  std::fprintf(log, "%s\n", NativePath(path).c_str());
  std::fflush(log);
}

FILE* OpenFile(std::wstring_view path, const char* mode, bool* absent, std::string* reason) {
  if (mode != nullptr && mode[0] == 'r') NoteFileRead(path);
  const bool onlyRead = mode != nullptr && mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
  std::string refused;
  FILE* file = onlyRead ? OpenToRead(NativePath(path), mode, &refused) : std::fopen(NativePath(path).c_str(), mode);
  const int failure = file == nullptr ? errno : 0;
  if (absent != nullptr) *absent = file == nullptr && failure == ENOENT;
  if (!refused.empty())
    SetError(reason, refused);
  else if (file == nullptr)
    SetError(reason, std::strerror(failure));
  return file;
}

bool IsBareName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  // A NUL would end the path there: what follows it would not be part of the name looked up.
  return name.find_first_of(std::wstring_view(L"/\\\0", 3)) == std::wstring_view::npos;
}

bool FileExists(std::wstring_view path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NothingAt(std::wstring_view path, std::string* why) {
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    if (!FileOrFolder(fd)) SetError(why, kNotAFile);
    ::close(fd);
    return false;
  }
  if (errno == ENOENT) return true;
  SetError(why, ErrnoText());
  return false;
}

bool DirectoryExists(std::wstring_view path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(std::wstring_view path) {
  std::error_code ec;
  std::filesystem::create_directories(NativePath(path), ec);
  return DirectoryExists(path);
}

bool MakePrivateFolder(std::wstring_view parent, std::wstring_view prefix, std::wstring* made,
                       std::string* error) {
  std::string name = NativePath(parent);
  if (!name.empty() && name.back() != '/') name += '/';
  name += WideToUtf8(prefix) + "XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) {
    SetError(error, name + ": " + ErrnoText());
    return false;
  }
  if (made) *made = Utf8ToWide(name);
  return true;
}

std::vector<std::wstring> ListDirectory(std::wstring_view folder, std::wstring_view pattern,
                                        bool directories) {
  std::vector<std::wstring> names;
  std::error_code ec;
  const std::string pat = WideToUtf8(pattern);
  for (const auto& entry : std::filesystem::directory_iterator(NativePath(folder), ec)) {
    std::error_code typeEc;
    const bool isDir = entry.is_directory(typeEc);
    if (isDir != directories) continue;
    const std::string name = entry.path().filename().string();
    if (::fnmatch(pat.c_str(), name.c_str(), 0) != 0) continue;
    names.push_back(Utf8ToWide(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadWholeFile(std::wstring_view path, std::vector<uint8_t>& out, std::string* error,
                   uint64_t maxBytes) {
  out.clear();
  NoteFileRead(path);
  const std::string native = NativePath(path);
  std::string refused;
  FILE* f = OpenToRead(native, "rb", &refused);
  if (f == nullptr) {
    SetError(error, native + ": " + (refused.empty() ? ErrnoText() : refused));
    return false;
  }
  struct stat st;
  if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    SetError(error, native + ": " + kNotAFile);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    std::fclose(f);
    SetError(error, native + ": file too large");
    return false;
  }
  out.resize(static_cast<size_t>(st.st_size));
  const size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
  const bool failed = std::ferror(f) != 0 || got != out.size();
  std::fclose(f);
  if (failed) {
    out.clear();
    SetError(error, native + ": read error");
    return false;
  }
  return true;
}

bool RenameEntry(std::wstring_view from, std::wstring_view to, bool replacing, std::string* error,
                 const win32::CallSite& where) {
  NoteWriteSite(where);
  const std::string source = NativePath(from);
  const std::string target = NativePath(to);
  if (!replacing) {
    // The kernel refuses a name that is taken in the same step as the rename: nothing made
    // between a look and the rename can be replaced. A file system that cannot refuse by itself
    // gets the look first.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
      SetError(error, target + ": " + std::strerror(EEXIST));
      return false;
    }
    if (errno != EINVAL && errno != ENOSYS) {
      SetError(error, ErrnoText());
      return false;
    }
    struct stat there;
    if (::lstat(target.c_str(), &there) == 0) {
      SetError(error, target + ": " + std::strerror(EEXIST));
      return false;
    }
  }
  if (::rename(source.c_str(), target.c_str()) != 0) {
    SetError(error, ErrnoText());
    return false;
  }
  return true;
}

bool RemoveFile(std::wstring_view path, std::string* error, const win32::CallSite& where) {
  NoteWriteSite(where);
  if (::unlink(NativePath(path).c_str()) != 0) {
    SetError(error, ErrnoText());
    return false;
  }
  return true;
}

bool WriteFileReplacing(std::wstring_view path, const void* data, size_t size, std::string* error,
                        const win32::CallSite& where) {
  NoteWriteSite(where);
  const std::string native = NativePath(path);
  // The temporary file lies beside the target, named after it, or (when that name would be too
  // long for the folder where the target's own name still fits) by a short name of its own.
  const size_t slash = native.rfind('/');
  const size_t nameLength = slash == std::string::npos ? native.size() : native.size() - slash - 1;
  const std::string suffix = ".tmp-XXXXXX";
  const bool shortTemp = nameLength <= NAME_MAX && nameLength + suffix.size() > NAME_MAX;
  std::string temp = shortTemp ? native.substr(0, slash == std::string::npos ? 0 : slash + 1) + suffix
                               : native + suffix;
  // Begun, the write, its flush and the rename finish before a stop request ends the program.
  const StopWaitsForStep finishBeforeAStop;
  // The writer holds an advisory lock on its temporary from its making to its rename, so that a
  // clean-up of stale temporaries (RemoveUnheldTemporary) passes it by. A temporary removed
  // between its making and its locking is made anew.
  const std::string pattern = temp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temp = pattern;
    fd = ::mkstemp(temp.data());
    if (fd < 0) break;
    struct stat made;
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &made) != 0 || made.st_nlink == 0) {
      ::close(fd);
      fd = -1;
      errno = EAGAIN;
    }
  }
  if (fd < 0) {
    SetError(error, native + ": cannot create a temporary file: " + ErrnoText());
    return false;
  }
  // Keep the old file's permissions, but never one that shuts its owner out of reading or writing
  // it (every later save would then be unreadable); a new file gets the usual 0644 (mkstemp
  // makes 0600).
  struct stat old;
  ::fchmod(fd, ::stat(native.c_str(), &old) == 0 ? ((old.st_mode & 07777) | S_IRUSR | S_IWUSR)
                                                  : 0644);
  const auto* p = static_cast<const uint8_t*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  std::string why = ok ? std::string() : "write failed: " + ErrnoText();
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    why = "flush failed: " + ErrnoText();
  }
  // Test hook: a slow disk, the complete temporary kept this many milliseconds before its rename.
  if (const char* pause = std::getenv("TAZZO_WRITE_PAUSE_MS"); ok && pause != nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(pause)));
  }
  if (ok && ::rename(temp.c_str(), native.c_str()) != 0) {
    ok = false;
    why = "rename failed: " + ErrnoText();
  }
  if (!ok) ::unlink(temp.c_str());
  // Closed (and so unlocked) only once the temporary is gone, renamed or removed.
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = "close failed: " + ErrnoText();
  }
  if (!ok) {
    SetError(error, native + ": " + why);
  }
  return ok;
}

bool RemoveUnheldTemporary(std::wstring_view path) {
  const std::string native = NativePath(path);
  const int fd = ::open(native.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held, named;
  // Locked, and still the file of that name (not one renamed away meanwhile): no writer has it.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
      ::lstat(native.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    removed = ::unlink(native.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
    return pw->pw_dir;
  return "/";
}

// Reads XDG_<KEY>_DIR from the environment or from user-dirs.dirs ("$HOME/..." or absolute).
std::string XdgUserDir(const char* key) {
  const std::string home = HomeFolder();
  const std::string var = std::string("XDG_") + key + "_DIR";
  if (const char* value = std::getenv(var.c_str()); value != nullptr && *value != '\0')
    return value;
  std::string config;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c != nullptr && *c != '\0')
    config = c;
  else
    config = home + "/.config";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(var + "=", 0) != 0) continue;
    std::string value = line.substr(var.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value.front() == '/') return value;
  }
  return std::string();
}

}  // namespace

std::wstring KnownFolderPath(KnownFolder folder) {
  std::string dir = XdgUserDir(folder == KnownFolder::Pictures ? "PICTURES" : "DESKTOP");
  if (dir.empty() || !DirectoryExists(Utf8ToWide(dir))) dir = HomeFolder();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return Utf8ToWide(dir);
}

std::wstring UserName() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_name != nullptr)
    return Utf8ToWide(pw->pw_name);
  if (const char* user = std::getenv("USER"); user != nullptr) return Utf8ToWide(user);
  return L"user";
}

}  // namespace win32
