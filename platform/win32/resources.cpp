/*
 * Keeps a process-wide table of byte blocks keyed by type name and number, guarded by one mutex.
 * Only the pointer and length are stored.
 */
#include "platform/win32/resources.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace win32 {

namespace {

// Built on first use, so registering works even from another file's static initialiser, before
// main.
std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::pair<std::wstring, uint32_t>, ResourceBytes>& Registry() {
  static std::map<std::pair<std::wstring, uint32_t>, ResourceBytes> registry;
  return registry;
}

}  // namespace

void RegisterResource(std::wstring_view type, uint32_t id, const uint8_t* data, size_t size) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry()[{std::wstring(type), id}] = ResourceBytes{data, size};
}

ResourceBytes FindResourceBytes(std::wstring_view type, uint32_t id) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto it = Registry().find({std::wstring(type), id});
  return it == Registry().end() ? ResourceBytes{} : it->second;
}

}  // namespace win32
