#include "platform/win32/posix_library.h"

#include <dlfcn.h>

#include "platform/win32/files.h"

namespace win32 {

void* LoadSharedLibrary(std::wstring_view path, std::string* error) {
  std::string native = NativePath(path);
  // dlopen searches the library path for a bare name: keep a relative path relative.
  if (native.find('/') == std::string::npos) native = "./" + native;
  void* module = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr && error != nullptr) {
    const char* message = ::dlerror();
    *error = message != nullptr ? message : native + ": does not load";
  }
  return module;
}

void* FindLibrarySymbol(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  return ::dlsym(module, name);
}

}  // namespace win32
