// Tile-set and sprite-sheet files are written packed, as the asset editors store them, into a
// scratch working folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/resource/packed_data.h"
#include "platform/win32/message_box.h"

namespace fs = std::filesystem;

// The static initialiser runs once per process, so later calls keep the files already written.
inline void EnterScratchFolder() {
  static bool done = [] {
    fs::path p = fs::temp_directory_path() / ("tazzo_world_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p / "data" / "pxa");
    fs::create_directories(p / "data" / "pid");
    fs::current_path(p);
    // Static because the captureless exit handler cannot hold p; built before the handler is
    // registered, it is destroyed only after that has run.
    static fs::path folder = p;
    std::atexit([] {
      std::error_code ec;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(folder, ec);
    });
    return true;
  }();
  (void)done;
}

inline void WritePacked(const std::wstring& path, const std::wstring& xml) {
  fs::create_directories(fs::path(std::string(path.begin(), path.end())).parent_path());
  std::string error;
  // A failed write returns from this helper only; the calling test carries on, marked as failed.
  ASSERT_EQ(PackedXmlFile::Write(path, xml, &error), PackedStatus::Ok) << error;
}
