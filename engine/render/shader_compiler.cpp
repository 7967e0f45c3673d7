#include "engine/render/shader_compiler.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "engine/render/shader_disk_cache.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/text.h"

namespace {

std::atomic<uint64_t> g_compiles{0};
std::atomic<uint64_t> g_diskAnswers{0};

// Compiled code by file, stage symbols, entry and model. An entry serves while every file that
// its compile read still holds the same text, so an edited shader or include is compiled anew.
struct CompiledCache {
  std::mutex mutex;
  std::map<std::string, d3d11::ShaderBlob> blobs;
};
CompiledCache& Cache() {
  static CompiledCache cache;
  return cache;
}

std::string CacheKey(const std::string& path, const std::vector<d3d11::ShaderMacro>& macros,
                     const char* entry, const char* model) {
  std::string key = path;
  for (const d3d11::ShaderMacro& m : macros) key += '\0' + m.name + '=' + m.value;
  return key + '\0' + entry + '\0' + model;
}

bool SourcesUnchanged(const d3d11::ShaderBlob& blob) {
  for (const d3d11::ShaderSource& source : blob.sources) {
    std::ifstream in(source.path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text != source.text) return false;
  }
  return !blob.sources.empty();
}

// The includes a compile read (the blob's sources after the compiled file), noted with the
// other files the game reads: the cache checks their text each time it answers.
void NoteIncludesRead(const d3d11::ShaderBlob& blob) {
  for (size_t i = 1; i < blob.sources.size(); ++i) {
    win32::NoteFileRead(win32::Utf8ToWide(blob.sources[i].path));
  }
}

}  // namespace

d3d11::HRESULT CompileShaderFromFile(const wchar_t* path,
                                     const std::vector<d3d11::ShaderMacro>* macros,
                                     const char* entry, const char* model, d3d11::ShaderBlob* code) {
  if (!path || !macros || !entry || !model || !code) return d3d11::kErrorInvalidArg;
  const std::string nativePath = win32::NativePath(path);
  win32::NoteFileRead(path);
  const std::string key = CacheKey(nativePath, *macros, entry, model);
  CompiledCache& cache = Cache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto it = cache.blobs.find(key);
    if (it != cache.blobs.end() && SourcesUnchanged(it->second)) {
      NoteIncludesRead(it->second);
      *code = it->second;
      return d3d11::kOk;
    }
  }
  // Then the disk: a start finds the code an earlier run compiled from the same text.
  shader_cache::Key diskKey{nativePath, *macros, entry, model, std::string()};
  const std::string folder = shader_cache::Folder();
  std::ifstream in(nativePath, std::ios::binary);
  const bool sourceRead = in && !folder.empty();
  if (sourceRead) diskKey.source.assign(std::istreambuf_iterator<char>(in), {});
  d3d11::ShaderBlob blob;
  if (sourceRead && shader_cache::Load(folder, diskKey, &blob)) {
    ++g_diskAnswers;
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.blobs.insert_or_assign(key, blob);
    NoteIncludesRead(blob);
    *code = std::move(blob);
    return d3d11::kOk;
  }
  std::string messages;
  ++g_compiles;
  d3d11::HRESULT r = d3d11::CompileHlslFile(nativePath, *macros, entry, model, &blob, &messages);
  if (d3d11::Failed(r)) {
    if (!messages.empty())
      win32::ShowMessageBox(win32::Utf8ToWide(messages),
                            win32::FormatWide(L"%ls着色器编译错误", path), win32::MsgButtons::Ok,
                            win32::MsgIcon::Warning);
    return r;
  }
  // Kept on disk only when the compile read the text the key was made from (not a file that
  // changed in between).
  if (sourceRead && !blob.sources.empty() && blob.sources[0].text == diskKey.source) {
    shader_cache::Store(folder, diskKey, blob);
  }
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.blobs.insert_or_assign(key, blob);
  }
  NoteIncludesRead(blob);
  *code = std::move(blob);
  return r;
}

uint64_t ShaderCompileCount() { return g_compiles.load(); }
uint64_t ShaderDiskCacheAnswers() { return g_diskAnswers.load(); }

void ForgetCompiledShaders() {
  std::lock_guard<std::mutex> lock(Cache().mutex);
  Cache().blobs.clear();
}
