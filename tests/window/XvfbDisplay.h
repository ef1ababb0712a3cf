#pragma once

#include <gtest/gtest.h>

#include <string>

namespace td::testing {

// Makes sure window tests have an X display: an existing DISPLAY is used as is; without one,
// a private Xvfb server is started (when Xvfb is installed) and stopped after the last test, so
// a plain `ctest` runs the window tests instead of skipping them.
class XvfbDisplay : public ::testing::Environment {
  public:
    void SetUp() override;
    void TearDown() override;

    // Empty when a display is available; otherwise why window tests must be skipped.
    static const std::string& UnavailableReason();

  private:
    int serverPid_ = -1;
};

}  // namespace td::testing
