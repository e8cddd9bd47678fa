// The main of every test program: the whole run sees a temporary HOME,
// XDG_CONFIG_HOME and XDG_DATA_HOME, so no test can reach the user's own
// folders.

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ZcTestHome home;
  return RUN_ALL_TESTS();
}
