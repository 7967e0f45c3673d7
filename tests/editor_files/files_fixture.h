// Document files are written into a scratch working folder with the data folders the readers
// expect ("./data/map", "./data/pid", "./data/pxa").
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/resource/packed_data.h"
#include "platform/win32/message_box.h"

namespace fs = std::filesystem;

// The static initialiser runs once per process, so later tests share the folder and see files
// written earlier. The process id keeps parallel runs apart, and a leftover folder of the same
// name is removed first.
inline void EnterScratchFolder() {
  static bool done = [] {
    fs::path p = fs::temp_directory_path() / ("tazzo_edfiles_" + std::to_string(::getpid()));
    fs::remove_all(p);
    for (const char* sub : {"map", "pid", "pxa"}) fs::create_directories(p / "data" / sub);
    fs::current_path(p);
    // Static so that the captureless exit handler can reach it; built before atexit is called, it
    // is destroyed only after the handler has run.
    static fs::path folder = p;
    std::atexit([] {
      std::error_code ec;
      // Steps out of the folder before deleting it, with error codes so that no exception escapes
      // at exit.
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(folder, ec);
    });
    return true;
  }();
  (void)done;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterScratchFolder(); }
};

// Casts character by character, so only ASCII paths come through intact.
inline std::string Narrow(const std::wstring& path) { return std::string(path.begin(), path.end()); }

inline void WritePacked(const std::wstring& path, const std::wstring& xml) {
  std::string error;
  ASSERT_EQ(PackedXmlFile::Write(path, xml, &error), PackedStatus::Ok) << error;
}

// A file that cannot be opened gives an empty vector.
inline std::vector<uint8_t> FileBytes(const std::wstring& path) {
  std::ifstream in(Narrow(path), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream closes at the end of the statement, so the next open sees the bytes.
  std::ofstream(Narrow(path), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::wstring ReadPacked(const std::wstring& path) {
  std::wstring xml;
  EXPECT_EQ(PackedXmlFile::Read(path, xml), PackedStatus::Ok);
  return xml;
}
