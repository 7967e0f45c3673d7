// Starts the editor's window layer once for a test program (Qt offscreen, as ctest sets it), on
// a work area of a usual desktop screen (the offscreen screen is smaller); tests of other screens
// set theirs and give this one back.
#pragma once

#include <gtest/gtest.h>

#include "platform/mfc/automation.h"
#include "platform/mfc/mfc.h"

inline const CRect kTestWorkArea(0, 0, 1920, 1080);

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    mfc::StartApplication(argc, argv);
    mfc::SetWorkAreaForTest(kTestWorkArea);
  }
};

inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);
