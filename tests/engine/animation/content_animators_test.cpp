// Every animator controller the game ships parses: a bad one is only logged at run time,
// and the actor then stands still.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/animation/animator_controller.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

TEST(ContentAnimators, EveryControllerParses) {
  const std::filesystem::path folder = Resources::DefaultContentDir() / "Animators";
  int parsed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    EXPECT_TRUE(AnimatorController::Parse(text.str(), entry.path().filename().string(), &error).has_value())
        << error;
    ++parsed;
  }
  EXPECT_GT(parsed, 30) << "no controllers in " << folder;
}

}  // namespace
}  // namespace engine
