// The room as a wallpaper, through the game binary: screenshot mode writes a PNG of the
// window's size into the pictures folder xdg-user-dir names (else ~/Pictures) under
// Catdash/, and says so on screen in the player's language.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the programs a test starts; puts it back afterwards.
class ScopedEnv {
 public:
  // Keeps the pointer to the name, not a copy, so the name must outlive the object; the callers
  // here pass literals. The old value is copied into a string before setenv, because setenv may
  // invalidate what getenv returned.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was unset before is removed again rather than left empty, since a program
    // can tell the two apart.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class RoomPictureBinary : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs going on at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("catdash_picture_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so an earlier run that ended without TearDown may have left
    // this folder behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A stand-in for xdg-user-dir on PATH that answers `script`'s output.
  void FakeXdgUserDir(const std::string& body) const {
    const fs::path tool = dir_ / "bin" / "xdg-user-dir";
    // The temporary stream is destroyed at the end of this statement, so the script is fully
    // written before it is made executable. /bin/sh is named by its full path and needs nothing
    // from the narrowed PATH.
    std::ofstream(tool) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(tool, fs::perms::owner_all);
  }
  // Enters screenshot mode in the room and reads the notice a moment later.
  test::RunResult TakePicture(const std::string& language, double closeAt = -1.0) const {
    const fs::path script = dir_ / "picture.script";
    std::ofstream out(script);
    out << "2.0 click Canvas/Panel_Top/Button_ScreenShot\n";
    // The default of -1 writes no close line. With 2.2 the mode is left 0.2 s after the click that
    // enters it, and the notice is still printed at 3.0.
    if (closeAt > 0) out << closeAt << " click Canvas/Panel_ScreenShot/Button_ScreenShot_Close\n";
    out << "3.0 print Canvas/PictureNotice/Panel_Picture_Notice\n3.1 quit\n";
    // The stream would otherwise live until the function returns, and the game could read an
    // incomplete script.
    out.close();
    // PATH is replaced, not extended, so a real xdg-user-dir on the machine cannot answer. Both
    // guards last until the run is over and then restore the test process's own values.
    ScopedEnv path("PATH", (dir_ / "bin").string());
    ScopedEnv home("HOME", (dir_ / "home").string());
    return test::RunBinary(test::BuildBinary("catdash"), "--headless --user p --lang " + language + " --data-dir '" +
                                                             (dir_ / "data").string() + "' --scene Room --script '" +
                                                             script.string() + "'");
  }
  static std::vector<fs::path> Pictures(const fs::path& folder) {
    std::vector<fs::path> found;
    // A folder that was not made counts as empty; directory_iterator would throw on it.
    if (!fs::is_directory(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    return found;
  }
  // Width and height from a PNG's header; 0 × 0 for anything else.
  static std::pair<unsigned, unsigned> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of chunk type, then
    // width at 16 and height at 20.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    // A file shorter than 24 bytes sets the stream's fail bit, so a cut-off picture gives 0 × 0 as
    // well.
    if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
    const auto word = [&head](int at) {
      // PNG numbers are big-endian: the bytes 00 00 05 00 give 5 × 256 = 1280. Widening to
      // unsigned before the shift keeps a high top byte out of the sign bit.
      return (unsigned{head[at]} << 24) | (unsigned{head[at + 1]} << 16) | (unsigned{head[at + 2]} << 8) | head[at + 3];
    };
    return {word(16), word(20)};
  }

  fs::path dir_;
};

TEST_F(RoomPictureBinary, ThePictureGoesWhereXdgUserDirSaysOrIntoHomePictures) {
  // The space in the name checks that the tool's answer is taken as one whole path.
  const fs::path named = dir_ / "My Pictures";
  const struct {
    const char* what;
    std::string xdg;  // the stand-in's body; "" for none on PATH
    fs::path folder;
  } cases[] = {
      {"xdg-user-dir answers", "echo '" + named.string() + "'", named / "Catdash"},
      {"no xdg-user-dir", "", dir_ / "home" / "Pictures" / "Catdash"},
      {"xdg-user-dir fails", "exit 1", dir_ / "home" / "Pictures" / "Catdash"},
      {"xdg-user-dir answers nothing useful", "echo relative/path", dir_ / "home" / "Pictures" / "Catdash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the tool of the case before; on the first round there is none, and fs::remove then
    // just returns false.
    fs::remove(dir_ / "bin" / "xdg-user-dir");
    if (!c.xdg.empty()) FakeXdgUserDir(c.xdg);
    const test::RunResult run = TakePicture("JP");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<fs::path> pictures = Pictures(c.folder);
    // Stops the test here unless there is exactly one picture, because pictures[0] is read below.
    ASSERT_EQ(pictures.size(), 1u) << run.output;
    EXPECT_TRUE(pictures[0].filename().string().starts_with("Room-")) << pictures[0];
    EXPECT_EQ(pictures[0].extension(), ".png");
    EXPECT_EQ(PngSize(pictures[0]), (std::pair<unsigned, unsigned>{1280, 720})) << "the window's size";
    // Said on screen, in Japanese, with the place.
    EXPECT_NE(run.output.find("active=1 text=\"写真を保存しました：\n" + pictures[0].string()), std::string::npos)
        << run.output;
    // Three of the cases save into the same folder, so a picture left here would make the next
    // count 2.
    fs::remove_all(c.folder);
  }
}

TEST_F(RoomPictureBinary, AFolderThatCannotBeMadeIsToldAndLeavingEarlyTakesNone) {
  // A plain file at this path keeps the folder from being made. No xdg-user-dir is on PATH in this
  // test, so the game falls back to this place.
  std::ofstream(dir_ / "home" / "Pictures") << "a file where the folder goes";
  const test::RunResult failed = TakePicture("EN");
  EXPECT_EQ(failed.status, 0) << failed.output;
  EXPECT_NE(failed.output.find("active=1 text=\"The picture could not be saved."), std::string::npos) << failed.output;

  // With the obstacle gone a picture could be saved, so an empty folder below is due to leaving
  // early and not to the same failure again.
  fs::remove(dir_ / "home" / "Pictures");
  const test::RunResult left = TakePicture("EN", 2.2);
  EXPECT_EQ(left.status, 0) << left.output;
  EXPECT_TRUE(Pictures(dir_ / "home" / "Pictures" / "Catdash").empty()) << "the mode was left before the picture";
  EXPECT_NE(left.output.find("Panel_Picture_Notice active=0"), std::string::npos) << left.output;
}

}  // namespace
