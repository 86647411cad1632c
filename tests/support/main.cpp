#include <gtest/gtest.h>

#include "platform/debug_log.h"
#include "tests/support/scratch.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Test programs run side by side, so each keeps its logs to itself.
  const kvcg::test::ScratchDirectory logs;
  kvcg::SetOndelTempPath(logs.path().native());
  return RUN_ALL_TESTS();
}
