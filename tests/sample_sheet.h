// The sample sprite sheet "BF_BrackenfellMod" read from its text source in the source tree
// (TAZZO_SOURCE_DIR), for the tests that check the animations entity classes name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/world/pid_data.h"
#include "platform/win32/text.h"

// Parses the sheet into `sheet`; a missing source tree or file fails the calling test (check
// with ASSERT_NO_FATAL_FAILURE).
inline void ReadSampleSheet(PidData& sheet) {
  const char* root = std::getenv("TAZZO_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/data/pid/BF_BrackenfellMod.pid.xml");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  sheet.ParseXml(win32::Utf8ToWide(text.str()));
}
