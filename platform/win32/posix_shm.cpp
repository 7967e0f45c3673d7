/*
 * Shares a named block of memory between processes through POSIX shared memory. Create makes,
 * sizes and maps a fresh block, while Open maps an existing one at the size the system reports.
 * Both return an object holding the mapping, and only the one from Create also owns the name.
 * Destroying that object removes the name, after which Open no longer finds the block, though
 * views already mapped elsewhere stay usable.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win32/shared_memory.h"

namespace win32 {

namespace {

std::string ShmPath(std::string_view name) { return "/" + std::string(name); }

// The reason comes from errno, so call this right after the failing call: a cleanup such as
// shm_unlink placed before it could replace the code.
void SetShmError(std::string* error, std::string_view what, std::string_view name) {
  if (error != nullptr) {
    *error = std::string(what) + " \"" + std::string(name) + "\": " + std::strerror(errno);
  }
}

// Closes a descriptor on every path out of Create/Open.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;

 private:
  int fd_;
};

}  // namespace

// ShmPath adds the one leading slash, so a second is refused. A NUL would end the C string early
// and make the calls act on a different, shorter name.
bool IsValidSharedMemoryName(std::string_view name) {
  if (name.empty() || name.size() > 200) return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

SharedMemory::SharedMemory(std::string name, uint8_t* data, size_t size, bool ownsName)
    : name_(std::move(name)), data_(data), size_(size), ownsName_(ownsName) {}

SharedMemory::~SharedMemory() { Close(); }

// Clearing the fields makes a second call harmless, so the destructor can follow an explicit
// Close. The unmapping needs size_ before it is reset.
void SharedMemory::Close() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  if (ownsName_) ::shm_unlink(ShmPath(name_).c_str());
  ownsName_ = false;
}

std::unique_ptr<SharedMemory> SharedMemory::Create(std::string_view name, size_t size,
                                                   std::string* error) {
  if (!IsValidSharedMemoryName(name) || size == 0) {
    if (error != nullptr) *error = "invalid shared memory name or size";
    return nullptr;
  }
  const std::string path = ShmPath(name);
  // A block left by a process that died would otherwise hand its old content to the reader.
  ::shm_unlink(path.c_str());
  // O_EXCL makes this fail if another process creates the name just after the unlink, instead of
  // both taking the same block as their own.
  const int fd = ::shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    SetShmError(error, "cannot create shared memory", name);
    return nullptr;
  }
  FdCloser closer(fd);
  // Sized before it is mapped: a reader that maps it sees the whole block, zero-filled.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    SetShmError(error, "cannot size shared memory", name);
    ::shm_unlink(path.c_str());
    return nullptr;
  }
  void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    SetShmError(error, "cannot map shared memory", name);
    ::shm_unlink(path.c_str());
    return nullptr;
  }
  // The mapping stays valid after the closer shuts the descriptor on return.
  return std::unique_ptr<SharedMemory>(
      new SharedMemory(std::string(name), static_cast<uint8_t*>(view), size, true));
}

std::unique_ptr<SharedMemory> SharedMemory::Open(std::string_view name, std::string* error) {
  if (error != nullptr) error->clear();
  if (!IsValidSharedMemoryName(name)) {
    if (error != nullptr) *error = "invalid shared memory name";
    return nullptr;
  }
  const int fd = ::shm_open(ShmPath(name).c_str(), O_RDWR, 0);
  if (fd < 0) {
    // An absent block is an ordinary answer: null with the error text still empty, which lets a
    // caller tell it from a failure.
    if (errno != ENOENT) SetShmError(error, "cannot open shared memory", name);
    return nullptr;
  }
  FdCloser closer(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    SetShmError(error, "cannot size shared memory", name);
    return nullptr;
  }
  const size_t size = static_cast<size_t>(info.st_size);
  // mmap refuses a length of zero. The caller gets an object whose Data() is null, so a non-null
  // result alone does not mean there are bytes to read.
  if (size == 0) {
    // Created but not sized yet: nothing to map, no error.
    return std::unique_ptr<SharedMemory>(new SharedMemory(std::string(name), nullptr, 0, false));
  }
  void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    SetShmError(error, "cannot map shared memory", name);
    return nullptr;
  }
  return std::unique_ptr<SharedMemory>(
      new SharedMemory(std::string(name), static_cast<uint8_t*>(view), size, false));
}

bool SharedMemory::Unlink(std::string_view name) {
  if (!IsValidSharedMemoryName(name)) return false;
  return ::shm_unlink(ShmPath(name).c_str()) == 0;
}

bool SharedMemory::Exists(std::string_view name) {
  if (!IsValidSharedMemoryName(name)) return false;
  // Probes by opening, so a block this process may not read counts as absent too.
  const int fd = ::shm_open(ShmPath(name).c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace win32
