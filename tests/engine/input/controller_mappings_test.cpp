/*
 * Checks that game controller mappings are loaded into SDL both from the content directory and
 * from a file in the user's config directory, and that a missing bundled file is logged as an
 * error. SDL's controller subsystem is started before each load and shut down at the end, because
 * the mappings live in SDL and are looked up there afterwards.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

TEST(ControllerMappings, BundledAndUserFilesLoad) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // The process id keeps test processes that run at the same time out of each other's directory.
  std::filesystem::path config = std::filesystem::temp_directory_path() / ("catdash_mapping_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(config / "catdash");
  {
    // The inner block closes the stream, so the text is on disk before the load reads it.
    std::ofstream user(config / "catdash" / "gamecontrollerdb.txt");
    user << "03000000ff1100003133000010010000,Catdash Test Pad,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,"
            "leftshoulder:b4,rightshoulder:b5,dpdown:h0.4,platform:Linux,\n";
  }
  // Must be set before the load, which finds the user's file through this variable.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  LogCapture log;
  int added = Input::LoadControllerMappings(Resources::DefaultContentDir().string());
  EXPECT_GE(added, 0);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "controller mappings"));
  SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000ff1100003133000010010000");
  char* mapping = SDL_GameControllerMappingForGUID(guid);
  ASSERT_NE(mapping, nullptr) << "the user's pad is known";
  EXPECT_NE(std::string(mapping).find("Catdash Test Pad"), std::string::npos);
  // SDL hands over ownership of the mapping string, so the caller frees it with SDL_free.
  SDL_free(mapping);
  SDL_JoystickGUID xbox = SDL_JoystickGetGUIDFromString("030000005e0400008e02000014010000");
  char* bundled = SDL_GameControllerMappingForGUID(xbox);
  ASSERT_NE(bundled, nullptr);
  SDL_free(bundled);
  unsetenv("XDG_CONFIG_HOME");
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(ControllerMappings, MissingBundledFileIsLogged) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
  LogCapture log;
  Input::LoadControllerMappings("/nonexistent/content");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "controller mappings not found"));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
}  // namespace engine
