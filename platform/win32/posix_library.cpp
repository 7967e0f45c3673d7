#include "platform/win32/posix_library.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/files.h"

namespace win32 {

namespace {

// The loader maps a library's segments straight from the file: a segment past the end of a
// file cut short is touched as the library starts and ends the process with a bus error
// instead of a refusal. A 64-bit ELF file whose header tables or loaded segments reach beyond
// its end is refused here; anything else is the loader's to judge.
bool CutShort(const std::string& native, std::string* why) {
  FILE* file = std::fopen(native.c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<unsigned char> bytes;
  unsigned char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::fclose(file);
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
      bytes[EI_CLASS] != ELFCLASS64) {
    return false;
  }
  std::memcpy(&header, bytes.data(), sizeof header);
  const uint64_t size = bytes.size();
  auto beyond = [size](uint64_t offset, uint64_t length) {
    return offset > size || length > size - offset;
  };
  if (beyond(header.e_phoff, uint64_t(header.e_phnum) * header.e_phentsize) ||
      beyond(header.e_shoff, uint64_t(header.e_shnum) * header.e_shentsize) ||
      header.e_phentsize < sizeof(Elf64_Phdr)) {
    *why = native + ": the file ends inside its header tables";
    return true;
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, bytes.data() + header.e_phoff + uint64_t(i) * header.e_phentsize,
                sizeof segment);
    if (segment.p_type == PT_LOAD && beyond(segment.p_offset, segment.p_filesz)) {
      *why = native + ": the file ends inside a segment it loads";
      return true;
    }
  }
  return false;
}

}  // namespace

void* LoadSharedLibrary(std::wstring_view path, std::string* error) {
  std::string native = NativePath(path);
  // dlopen searches the library path for a bare name: keep a relative path relative.
  if (native.find('/') == std::string::npos) native = "./" + native;
  std::string cut;
  if (CutShort(native, &cut)) {
    if (error != nullptr) *error = cut;
    return nullptr;
  }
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
