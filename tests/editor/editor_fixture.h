// Shared by the editor's platform tests: the window layer started once, pixel reads, and a
// responder that fails the test on any unscripted modal call.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "editor/shell/editor_controls.h"
#include "platform/mfc/automation.h"
#include "tests/mfc/qt_environment.h"

inline std::array<uint8_t, 4> PixelAt(const std::vector<uint8_t>& rgba, uint32_t width, int x, int y) {
  const size_t i = (size_t(y) * width + size_t(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

class StrictResponder : public mfc::TestResponder {
 public:
  StrictResponder() {
    onFailure = [](const std::string& what) { ADD_FAILURE() << "unscripted: " << what; };
  }
};

// A top-level host window for child windows under test.
constexpr UINT kHostDialogId = 600;

inline void RegisterHost() {
  RegisterShellResources();
  DialogTemplate host;
  host.caption = L"host";
  host.cx = 400;
  host.cy = 300;
  host.resizable = true;
  mfc::RegisterDialogTemplate(kHostDialogId, host);
}
