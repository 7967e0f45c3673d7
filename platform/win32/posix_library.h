// Shared libraries (the LoadLibraryW / GetProcAddress pair): dlopen with RTLD_NOW | RTLD_LOCAL,
// so that a library's unresolved symbols fail at load time and its symbols never bind other
// modules. Libraries are never unloaded: objects they made (entities) may outlive any owner.
// Thread: any; the dynamic loader serialises.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// The module handle, or null with `error` set to the loader's message.
void* LoadSharedLibrary(std::wstring_view path, std::string* error = nullptr);
// The address of an exported symbol, or null when the module does not export it.
void* FindLibrarySymbol(void* module, const char* name);

}  // namespace win32
