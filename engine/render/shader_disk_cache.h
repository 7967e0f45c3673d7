// Compiled shaders kept across runs in the user's cache folder, so that a start does not
// cross-compile the shaders again. An entry is found by a hash of what decides the compile: the
// compiler's version, the file's path, the stage symbols, entry and model, and the file's text;
// it also names every file the compile read (includes too) with its size and hash, and ends with
// a checksum. An entry that does not read back whole and exact (damaged, cut short, of another
// format), whose key differs, or whose files no longer hold the text they had, is not used: the
// shader is compiled again and the entry written anew.
// Thread: any; entries are written to a temporary file and renamed, so runs side by side never
// read half an entry.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d11/shader_blob.h"

namespace shader_cache {

// The folder of the entries: $XDG_CACHE_HOME/tazzo/shaders, or ~/.cache/tazzo/shaders when
// XDG_CACHE_HOME is unset or empty (empty when HOME is unset too: no disk cache). Read from the
// environment at each call.
std::string Folder();

// What an entry is keyed by. `source` is the compiled file's text as read now.
struct Key {
  std::string path;
  std::vector<d3d11::ShaderMacro> macros;
  std::string entry;
  std::string model;
  std::string source;
};

// The entry's file in `folder` (empty folder: empty).
std::string EntryPath(const std::string& folder, const Key& key);
// True and the blob (with its files' current texts) when a valid entry for `key` exists.
bool Load(const std::string& folder, const Key& key, d3d11::ShaderBlob* blob);
// Writes the entry of a successful compile; false when the folder or file cannot be written
// (the compile stands; only the next start compiles again).
bool Store(const std::string& folder, const Key& key, const d3d11::ShaderBlob& blob);

}  // namespace shader_cache
