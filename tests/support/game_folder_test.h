#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace test {

// A test that runs the game binary as player "p" on a data folder of its own, named by
// process and test so parallel runs never share one.
class GameFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("catdash_game_" + std::to_string(::getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // `catdash --headless --user p --data-dir DIR/data ARGUMENTS`.
  RunResult Game(const std::string& arguments) const {
    return RunBinary(BuildBinary("catdash"),
                     "--headless --user p --data-dir '" + Data().string() + "' " + arguments);
  }
  std::filesystem::path Data() const { return dir_ / "data"; }

  std::filesystem::path dir_;
};

}  // namespace test
