// A scene whose references name nothing, played by the game binary: one error line
// names the file and every broken path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the first occurrence only, and fails the test when there is none, so a renamed path in
// the shipped scene is noticed here. ASSERT needs a function returning void, hence the result
// through the reference.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Builds a content folder out of links to the shipped one, with a single changed scene, and reads
// the game's output for the errors.
TEST(BrokenWiring, OneErrorLineNamesEveryPathThatNamesNothing) {
  const fs::path shipped = fs::path(CATDASH_SOURCE_DIR) / "content";
  const fs::path dir = fs::temp_directory_path() / ("catdash-wiring-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The shipped content, but for a title scene with two paths misspelt.
  const fs::path content = dir / "content";
  // Scenes is a real folder with links inside. Were it a link itself, writing Title.json below
  // would overwrite the shipped scene.
  fs::create_directories(content / "Scenes");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "Scenes") fs::create_directory_symlink(entry.path(), content / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(shipped / "Scenes")) {
    if (entry.path().filename() != "Title.json") fs::create_symlink(entry.path(), content / "Scenes" / entry.path().filename());
  }
  std::string title = Read(shipped / "Scenes" / "Title.json");
  // The quotes are part of the search text, so a longer path that starts with Canvas/Girl is not
  // hit instead.
  Replace(title, "\"Canvas/Girl\"", "\"Canvas/Gril\"");
  Replace(title, "\"Canvas/Bear/Image_Bear_Damage\"", "\"Canvas/Bear/Image_Bear_Hurt\"");
  std::ofstream(content / "Scenes" / "Title.json") << title;

  ::setenv("CATDASH_CONTENT_DIR", content.c_str(), 1);
  const test::RunResult run = test::RunBinary(
      test::BuildBinary("catdash"), "--headless --scene Title --frames 3 --data-dir '" + (dir / "data").string() + "'");
  ::unsetenv("CATDASH_CONTENT_DIR");
  // Removes the links, not the shipped files they point to. The output is already in memory, so
  // cleaning up before the checks loses nothing.
  fs::remove_all(dir);

  // Counts the matching lines and keeps the last one; when the count is 1, that is the line the
  // checks below read.
  int lines = 0;
  std::string line;
  std::istringstream output(run.output);
  for (std::string l; std::getline(output, l);) {
    if (l.find("names no object") == std::string::npos) continue;
    ++lines;
    line = l;
  }
  EXPECT_EQ(lines, 1) << run.output;
  EXPECT_NE(line.find("Scenes/Title.json: "), std::string::npos) << line;
  // Both fields are looked for in the same line, which shows that the game goes on after the first
  // broken path and gathers them all.
  EXPECT_NE(line.find("field \"girl\": reference \"Canvas/Gril\" names no object"), std::string::npos) << line;
  EXPECT_NE(line.find("field \"bearDamage\": reference \"Canvas/Bear/Image_Bear_Hurt\" names no object"),
            std::string::npos)
      << line;
}

}  // namespace
