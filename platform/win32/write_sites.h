// The write sites reached: every function through which the editor writes a file or a repository
// record (a write boundary) notes the place in the code that called it, so that a test can tell
// which of the program's write sites it has made write. A wrapper that writes through a boundary
// for many callers takes its caller's place and passes it on: a site is where the code decides to
// write. Cheap (one set insert per write); nothing reads it but tests.
// Thread: any (the set is locked).
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "platform/win32/call_site.h"

namespace win32 {

namespace write_sites_detail {
struct Registry {
  std::mutex lock;
  std::set<std::string> reached;
};
inline Registry& Sites() {
  static Registry registry;
  return registry;
}
}  // namespace write_sites_detail

// A site as "<file>:<line>", the file as the compiler was given it (absolute, or relative to the
// folder it compiled in): whoever names sites from the sources matches this path's tail.
inline std::string WriteSiteName(const win32::CallSite& where) {
  return std::string(where.file_name()) + ":" + std::to_string(where.line());
}

// Notes that `where` reached a write boundary.
inline void NoteWriteSite(const win32::CallSite& where) {
  auto& sites = write_sites_detail::Sites();
  std::string name = WriteSiteName(where);
  std::lock_guard<std::mutex> hold(sites.lock);
  sites.reached.insert(std::move(name));
}

// The sites reached since the start or the last ForgetWriteSites.
inline std::set<std::string> WriteSitesReached() {
  auto& sites = write_sites_detail::Sites();
  std::lock_guard<std::mutex> hold(sites.lock);
  return sites.reached;
}

inline void ForgetWriteSites() {
  auto& sites = write_sites_detail::Sites();
  std::lock_guard<std::mutex> hold(sites.lock);
  sites.reached.clear();
}

}  // namespace win32
