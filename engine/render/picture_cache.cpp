#include "engine/render/picture_cache.h"

#include <filesystem>
#include <system_error>

#include "engine/render/interarea.h"
#include "engine/render/my_dx11_renderer.h"
#include "platform/win32/clock.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

using namespace d3d11;

namespace {

// A file as a failed load saw it: present or not, its size and its last write.
struct FileStamp {
  bool present = false;
  uintmax_t size = 0;
  int64_t time = 0;
  bool operator==(const FileStamp&) const = default;
};

struct ProcessPictureCaches {
  std::wstring language;
  PictureCache pid, scaledPid, msgbox;
  std::unordered_map<int32_t, CachedTexture> builtin;
  // Paths of pictures that were gone or did not load, with the file as it was then: every cache
  // (a picture may sit in a plain and a scaled one, in several owners' caches, and caches are
  // emptied on a view refresh or language change) names such a file in one box and then goes
  // without it for as long as the file stays as it was. A file that has come, gone or changed
  // since is looked at again (the editor adds pictures while it runs).
  std::unordered_map<std::wstring, FileStamp> failed;
  std::function<uint64_t()> clock;
  uint64_t looks = 0;
};

ProcessPictureCaches& Caches() {
  static ProcessPictureCaches caches;
  return caches;
}

constexpr uint64_t kLookAgainMilliseconds = 1000;

uint64_t Now() {
  const auto& clock = Caches().clock;
  return clock ? clock() : win32::GetTicks64();
}

bool FileThere(const std::wstring& path) {
  ++Caches().looks;
  return win32::FileExists(path);
}

// A cache entry for a picture that failed, stamped with the time of the look.
void EnterFailed(PictureCache& cache, const std::wstring& name) {
  CachedTexture entry;
  entry.lookedAt = Now();
  cache[name] = std::move(entry);
}

// The entry of `name` when it holds a picture; `done` when the entry stands for a failed file
// that was looked at less than a second ago (not looked at again yet).
const CachedTexture* Cached(PictureCache& cache, const std::wstring& name, bool& done) {
  done = false;
  const auto it = cache.find(name);
  if (it == cache.end()) return nullptr;
  if (it->second.texture) {
    done = true;
    return &it->second;
  }
  done = Now() - it->second.lookedAt < kLookAgainMilliseconds;
  return nullptr;
}

FileStamp StampOf(const std::wstring& path) {
  namespace fs = std::filesystem;
  ++Caches().looks;
  const fs::path native(win32::NativePath(path));
  std::error_code ec;
  FileStamp stamp;
  if (!fs::is_regular_file(native, ec)) return stamp;
  stamp.present = true;
  stamp.size = fs::file_size(native, ec);
  if (ec) stamp.size = 0;
  stamp.time = fs::last_write_time(native, ec).time_since_epoch().count();
  if (ec) stamp.time = 0;
  return stamp;
}

// True when the picture failed before and its file is as it was then: not tried or named again.
bool FailedAsItWas(const std::wstring& path) {
  auto& failed = Caches().failed;
  const auto it = failed.find(path);
  if (it == failed.end()) return false;
  if (it->second == StampOf(path)) return true;
  failed.erase(it);
  return false;
}

void NoteFailed(const std::wstring& path) { Caches().failed[path] = StampOf(path); }

constexpr int32_t kBuiltinAttributeSheet = 105;

// A picture the data names but that is not there: one box, as the loader gives for a file that
// does not read; the caller draws without it.
const CachedTexture* Missing(const std::wstring& path, const std::wstring& name,
                             PictureCache& cache) {
  EnterFailed(cache, name);
  if (!FailedAsItWas(path)) {
    NoteFailed(path);
    win32::ShowMessageBox(win32::FormatWide(L"无法读取文件%ls", path.c_str()),
                          win32::FormatWide(L"加载纹理%ls失败", path.c_str()),
                          win32::MsgButtons::Ok, win32::MsgIcon::Warning);
  }
  return nullptr;
}

const CachedTexture* LoadInto(MyDX11Renderer& renderer, const std::wstring& path,
                              const std::wstring& name, PictureCache& cache, bool scaled,
                              float sx, float sy) {
  if (FailedAsItWas(path)) {
    EnterFailed(cache, name);
    return nullptr;
  }
  CachedTexture entry;
  const std::string utf8 = win32::NativePath(path);
  bool ok = scaled ? LoadScaledTexture(renderer, &entry.texture, utf8, sx, sy)
                   : renderer.LoadTexture(&entry.texture, utf8);
  if (!ok || !entry.texture) {
    // Drawing asks for its pictures every frame: a file that exists but does not load is entered
    // without a texture, so its box comes once, not once a frame, until the cache is emptied.
    EnterFailed(cache, name);
    NoteFailed(path);
    return nullptr;
  }
  entry.width = int32_t(entry.texture->Desc().width);
  entry.height = int32_t(entry.texture->Desc().height);
  entry.texture->SetDebugName(win32::WideToUtf8(name));
  renderer.CreateTextureView(entry.texture, &entry.srv);
  return &cache.insert_or_assign(name, std::move(entry)).first->second;
}

const CachedTexture* LoadCached(MyDX11Renderer& renderer, const wchar_t* pattern,
                                const std::wstring& name, PictureCache& cache, bool scaled,
                                float sx, float sy) {
  // An entry without a texture stands for a failed file: it is looked at again (cheaply, while
  // the file stays as it failed), at most once a second.
  bool done = false;
  if (const CachedTexture* cached = Cached(cache, name, done); done) return cached;
  const std::wstring path = win32::FormatWide(pattern, name.c_str());
  if (!FileThere(path)) return Missing(path, name, cache);
  return LoadInto(renderer, path, name, cache, scaled, sx, sy);
}

// The language folder's copy when a language is set and it exists, else the common one.
const CachedTexture* LoadLocalised(MyDX11Renderer& renderer, const wchar_t* languagePattern,
                                   const wchar_t* commonPattern, const std::wstring& name,
                                   PictureCache& cache, bool scaled, float sx, float sy) {
  // An entry without a texture stands for a failed file: it is looked at again (cheaply, while
  // the file stays as it failed), at most once a second.
  bool done = false;
  if (const CachedTexture* cached = Cached(cache, name, done); done) return cached;
  const std::wstring& language = Caches().language;
  if (!language.empty()) {
    std::wstring path = win32::FormatWide(languagePattern, language.c_str(), name.c_str());
    if (FileThere(path)) return LoadInto(renderer, path, name, cache, scaled, sx, sy);
  }
  std::wstring path = win32::FormatWide(commonPattern, name.c_str());
  if (!FileThere(path)) return Missing(path, name, cache);
  return LoadInto(renderer, path, name, cache, scaled, sx, sy);
}

}  // namespace

const CachedTexture* LoadCachedImage(MyDX11Renderer& renderer, const wchar_t* pattern,
                                     const std::wstring& name, PictureCache& cache) {
  return LoadCached(renderer, pattern, name, cache, false, 1, 1);
}

const CachedTexture* LoadCachedScaledImage(MyDX11Renderer& renderer, const wchar_t* pattern,
                                           const std::wstring& name, PictureCache& cache,
                                           float sx, float sy) {
  return LoadCached(renderer, pattern, name, cache, true, sx, sy);
}

const CachedTexture* GetPidImage(MyDX11Renderer& renderer, const std::wstring& name) {
  // A sheet is a file of the picture folder: a name with a folder in it opens nothing.
  if (!win32::IsBareName(name)) {
    const auto it = Caches().pid.find(name);
    if (it != Caches().pid.end()) return nullptr;
    return Missing(win32::FormatWide(L"./data/pid/%ls.webp", name.c_str()), name,
                   Caches().pid);
  }
  return LoadLocalised(renderer, L"./data/language/%ls/pid/%ls.webp", L"./data/pid/%ls.webp", name,
                       Caches().pid, false, 1, 1);
}

const CachedTexture* GetScaledPidImage(MyDX11Renderer& renderer, const std::wstring& name,
                                       float sx, float sy) {
  // A sheet is a file of the picture folder: a name with a folder in it opens nothing.
  if (!win32::IsBareName(name)) {
    const auto it = Caches().scaledPid.find(name);
    if (it != Caches().scaledPid.end()) return nullptr;
    return Missing(win32::FormatWide(L"./data/pid/%ls.webp", name.c_str()), name,
                   Caches().scaledPid);
  }
  return LoadLocalised(renderer, L"./data/language/%ls/pid/%ls.webp", L"./data/pid/%ls.webp", name,
                       Caches().scaledPid, true, sx, sy);
}

const CachedTexture* GetMsgboxImage(MyDX11Renderer& renderer, const std::wstring& name) {
  return LoadLocalised(renderer, L"./data/language/%ls/msgbox/%ls.webp", L"./data/msgbox/%ls.webp",
                       name, Caches().msgbox, false, 1, 1);
}

const CachedTexture* GetBuiltinImage(MyDX11Renderer& renderer) {
  auto& builtin = Caches().builtin;
  auto it = builtin.find(kBuiltinAttributeSheet);
  if (it != builtin.end()) return &it->second;
  // 16 x 16 cells, one per attribute 0..255: a translucent fill whose hue follows the attribute
  // and a one-pixel frame, so overlaid tiles show their class at a glance.
  const int32_t size = 256;
  std::vector<uint8_t> pixels(size_t(size) * size * 4);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      const int32_t cell = (y / 16) * 16 + x / 16;
      const bool frame = x % 16 == 0 || y % 16 == 0 || x % 16 == 15 || y % 16 == 15;
      uint8_t* p = &pixels[(size_t(y) * size + x) * 4];
      p[0] = uint8_t((cell * 53) & 255);
      p[1] = uint8_t((cell * 97 + 80) & 255);
      p[2] = uint8_t((cell * 151 + 160) & 255);
      p[3] = cell == 0 ? 0 : frame ? 255 : 128;
    }
  }
  CachedTexture entry;
  if (!renderer.CreateTextureFromPixels(&entry.texture, size, size, pixels.data())) return nullptr;
  entry.width = size;
  entry.height = size;
  renderer.CreateTextureView(entry.texture, &entry.srv);
  return &builtin.emplace(kBuiltinAttributeSheet, std::move(entry)).first->second;
}

void SetPictureLanguage(const std::wstring& language) {
  Caches().language = language;
  Caches().pid.clear();
  Caches().msgbox.clear();
}

const std::wstring& PictureLanguage() { return Caches().language; }

void ClearScaledPictureCaches() { Caches().scaledPid.clear(); }

void ReleasePictureCaches() {
  ProcessPictureCaches& c = Caches();
  c.pid.clear();
  c.scaledPid.clear();
  c.msgbox.clear();
  c.builtin.clear();
}

void SetPictureLookClock(std::function<uint64_t()> now) { Caches().clock = std::move(now); }

uint64_t PictureFileLooks() { return Caches().looks; }
