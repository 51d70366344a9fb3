// Every animator controller in the content parses: one that does not leaves its actor
// unanimated (a dog that never leaps on screen, a boss that never shows its attack).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/animation/animator_controller.h"
#include "engine/resources/resources.h"

namespace {

namespace fs = std::filesystem;

TEST(AnimatorContent, EveryControllerParses) {
  const fs::path folder = engine::Resources::DefaultContentDir() / "Animators";
  int parsed = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::string source = "Animators/" + entry.path().filename().string();
    EXPECT_TRUE(engine::AnimatorController::Parse(text.str(), source, &error).has_value()) << error;
    ++parsed;
  }
  EXPECT_GT(parsed, 20);  // the cats, dogs, bosses, items and screens all have one
}

}  // namespace
