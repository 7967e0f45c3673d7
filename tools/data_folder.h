// The data folder of the command-line tools: like the game, every tool reads "./data/" of its
// working folder (the runnable folder build/run holds the sample one). When something a tool
// needs is not there, its error line names the folder it looked in, so a run from the wrong
// folder explains itself. Header-only; no state.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace tool_data {

// The absolute path of "./data/" of the working folder, ending in "/".
inline std::string DataFolder() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return (error ? std::string(".") : here.string()) + "/data/";
}

// True when the folder `entry` of the data folder (e.g. "entity/") holds at least one file whose
// name ends in `extension`.
inline bool HasFileIn(const char* entry, const char* extension) {
  std::error_code error;
  const std::string suffix = extension;
  for (std::filesystem::directory_iterator it(std::filesystem::path("./data") / entry, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(),
                                                     suffix) == 0) {
      return true;
    }
  }
  return false;
}

// Prints "<tool>: <problem> in the data folder <absolute>/data/ (the tools read ./data/ of the
// working folder: run them in build/run)" on stderr.
inline void ReportMissing(const char* tool, const std::string& problem) {
  std::fprintf(stderr,
               "%s: %s in the data folder %s (the tools read ./data/ of the working folder: run "
               "them in build/run)\n",
               tool, problem.c_str(), DataFolder().c_str());
}

// For the tools that bind the entity plug-ins of "./data/entity/": reports a folder without
// any; the plug-in loader then fails as the game's does.
inline void CheckEntityPlugins(const char* tool) {
  if (!HasFileIn("entity/", ".so")) ReportMissing(tool, "no entity plug-ins (entity/*.so)");
}

}  // namespace tool_data
