#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Expected errors stay out of the test output; tests that care capture them.
  engine::Log::SetEchoToConsole(std::getenv("CATDASH_TEST_LOG") != nullptr);
  return RUN_ALL_TESTS();
}
