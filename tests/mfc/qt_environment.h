// Starts the editor's window layer once for a test program (Qt offscreen, as ctest sets it).
#pragma once

#include <gtest/gtest.h>

#include "platform/mfc/mfc.h"

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    mfc::StartApplication(argc, argv);
  }
};

inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
