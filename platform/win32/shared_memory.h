// Named shared memory between processes (the CreateFileMappingW / OpenFileMappingW /
// MapViewOfFile trio) over POSIX shared memory. A name is a plain word ("Lumadex_Record"); the
// block lives under "/<name>" in the system's shared-memory folder.
//
// Unlike a Windows mapping, a POSIX block outlives its handles: the creator removes the name
// when its SharedMemory is destroyed (or when Unlink is called), so nothing is left behind.
// Thread: any; one object is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace win32 {

class SharedMemory {
 public:
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // A fresh zero-filled block of `size` bytes (size > 0), mapped for reading and writing. A stale
  // block of that name (left by a process that died) is removed first. Null with `error` set on
  // failure. The returned object owns the name and removes it when destroyed.
  static std::unique_ptr<SharedMemory> Create(std::string_view name, size_t size,
                                              std::string* error = nullptr);
  // Maps an existing block whole, at its real size, for reading and writing. Null when there is
  // no block of that name (`error` left empty) or it cannot be mapped (`error` set). The object
  // does not own the name.
  static std::unique_ptr<SharedMemory> Open(std::string_view name, std::string* error = nullptr);
  // Removes the name; true when it existed and was removed.
  static bool Unlink(std::string_view name);
  static bool Exists(std::string_view name);

  uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  const std::string& Name() const { return name_; }

  // Unmaps and closes now (the destructor's work); removes the name when this object owns it.
  void Close();

 private:
  SharedMemory(std::string name, uint8_t* data, size_t size, bool ownsName);

  std::string name_;
  uint8_t* data_;
  size_t size_;
  bool ownsName_;
};

// True for a name the layer accepts: 1..200 characters, none of them "/" or NUL.
bool IsValidSharedMemoryName(std::string_view name);

}  // namespace win32
