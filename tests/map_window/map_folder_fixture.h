// A scratch working folder per test program with an empty "./data/map/", emptied before each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/files.h"

namespace fs = std::filesystem;

inline void EnterMapFolder() {
  // Runs once per process; the process id in the name keeps programs running at the same time
  // apart.
  static const fs::path folder = [] {
    fs::path p = fs::temp_directory_path() / ("tazzo_mapwin_" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    fs::current_path(p);
    // atexit takes a plain function, so nothing is captured and the folder is read back from the
    // current path. It is left before being removed, and the error codes keep exceptions out of
    // program exit.
    std::atexit([] {
      std::error_code ec;
      fs::path p = fs::current_path(ec);
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(p, ec);
    });
    return p;
  }();
  fs::current_path(folder);
  fs::remove_all("data");
  fs::create_directories("data/map");
}

class MapFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterMapFolder(); }
};

inline void WriteText(const std::wstring& path, const std::string& text) {
  std::ofstream(win32::NativePath(path), std::ios::binary) << text;
}

// A file that does not open reads as empty; Exists tells the two apart.
inline std::string ReadText(const std::wstring& path) {
  std::ifstream in(win32::NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Follows links, so a link to nothing counts as absent.
inline bool Exists(const std::wstring& path) { return fs::exists(win32::NativePath(path)); }
