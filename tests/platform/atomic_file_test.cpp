/*
 * Drives AtomicFile in a real folder and judges it by what is left on disk: content, mode bits and
 * the number of entries. Crashes are played by a forked child whose step hook calls _exit at a
 * chosen point of Write, while the parent waits and then inspects the folder. The hook set in the
 * child stays in the child, so the parent's own writes run undisturbed. Tests begin with an
 * emptied folder, which is why a stray temporary shows up as a wrong entry count.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using engine::AtomicFile;

class AtomicFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("catdash-atomic-" + std::to_string(::getpid()));
    // A process id can come round again, so a folder left by an earlier run is cleared before use.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = (folder_ / "save.ec").string();
  }
  void TearDown() override {
    AtomicFile::SetStepHookForTesting({});
    fs::remove_all(folder_);
  }
  // A missing file reads as an empty string, which differs from the contents the tests write.
  std::string Content() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

  fs::path folder_;
  std::string path_;
};

TEST_F(AtomicFileTest, WritesAndReplacesPrivately) {
  EXPECT_EQ(AtomicFile::Write(path_, BytesOf("old")), "");
  EXPECT_EQ(AtomicFile::Write(path_, BytesOf("new content")), "");
  EXPECT_EQ(Content(), "new content");
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  // Exactly owner read and write: a replacement must not open the file to the group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // One entry means that neither a temporary nor a separate lock file stays beside the save.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A crash after any step leaves the old file or the whole new one, never a mix.
TEST_F(AtomicFileTest, CrashAtAnyStepLeavesOldOrNew) {
  // Different letters and lengths make a mixed or cut-off file differ from both strings.
  const std::string old(5000, 'o');
  const std::string fresh(7000, 'n');
  const AtomicFile::Step steps[] = {AtomicFile::Step::TempCreated, AtomicFile::Step::DataWritten,
                                    AtomicFile::Step::DataSynced, AtomicFile::Step::Renamed,
                                    AtomicFile::Step::FolderSynced};
  for (AtomicFile::Step crashAt : steps) {
    // Puts the old content back each round, since a crash after the rename leaves the new one. It
    // also has to get past the temporary of the child that died in the round before.
    ASSERT_EQ(AtomicFile::Write(path_, BytesOf(old)), "");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AtomicFile::SetStepHookForTesting([crashAt](AtomicFile::Step step) {
        // Exit code 0 means the chosen step was reached. If Write returns without reaching it, the
        // child exits with 1 and the parent's assertion fails. _exit runs no destructors or exit
        // handlers, much as a killed process would.
        if (step == crashAt) ::_exit(0);
      });
      AtomicFile::Write(path_, BytesOf(fresh));
      ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The rename is the switch: a crash at TempCreated, DataWritten or DataSynced leaves the 5000
    // old bytes, one at Renamed or FolderSynced the 7000 new ones.
    const bool renamed = crashAt == AtomicFile::Step::Renamed || crashAt == AtomicFile::Step::FolderSynced;
    EXPECT_EQ(Content(), renamed ? fresh : old) << static_cast<int>(crashAt);
  }
}

TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndNoTemporary) {
  ASSERT_EQ(AtomicFile::Write(path_, BytesOf("old")), "");
  const std::string missing = (folder_ / "no-such-folder" / "x.ec").string();
  // With no folder to hold it, the temporary cannot be created, so this fails at the first step.
  // The folder case below gets as far as the rename and has a temporary to clean up.
  EXPECT_NE(AtomicFile::Write(missing, BytesOf("x")).find("cannot create a temporary file for"), std::string::npos);
  fs::create_directories(folder_ / "dir.ec");  // rename over a folder fails
  const std::string error = AtomicFile::Write((folder_ / "dir.ec").string(), BytesOf("x"));
  EXPECT_NE(error.find("cannot rename over"), std::string::npos) << error;
  EXPECT_EQ(Content(), "old");
  // The two entries are save.ec and dir.ec; a third would be the temporary of the failed rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(AtomicFileTest, ReadRefusesOversizedAndOddFiles) {
  ASSERT_EQ(AtomicFile::Write(path_, BytesOf("12345")), "");
  // The limit is inclusive: five bytes pass with a limit of 5 and are refused with 4, with an
  // error instead of a shortened result.
  EXPECT_EQ(AtomicFile::Read(path_, 5).bytes, BytesOf("12345"));
  EXPECT_NE(AtomicFile::Read(path_, 4).error.find("more than the 4 allowed"), std::string::npos);
  EXPECT_NE(AtomicFile::Read(folder_.string(), 10).error.find("not a regular file"), std::string::npos);
  EXPECT_NE(AtomicFile::Read(path_ + ".missing", 10).error.find("No such file"), std::string::npos);
}

TEST_F(AtomicFileTest, MoveAsideNeverReplacesAnotherFile) {
  std::string error;
  ASSERT_EQ(AtomicFile::Write(path_, BytesOf("first")), "");
  EXPECT_EQ(AtomicFile::MoveAside(path_, ".broken-x", error), path_ + ".broken-x");
  ASSERT_EQ(AtomicFile::Write(path_, BytesOf("second")), "");
  // The plain name is taken by the first file, so the second gets "-2" added. The returned path is
  // how a caller learns which name was used.
  EXPECT_EQ(AtomicFile::MoveAside(path_, ".broken-x", error), path_ + ".broken-x-2");
  EXPECT_FALSE(fs::exists(path_));
  std::ifstream first(path_ + ".broken-x");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "first");
  // The file has already been moved away, so there is nothing to move: the result is an empty path
  // and the reason is in error.
  EXPECT_EQ(AtomicFile::MoveAside(path_, ".y", error), "");
  EXPECT_NE(error.find("No such file"), std::string::npos);
}

// Sets the change time of `path` itself (not of a link's target) `seconds` into the past.
void Age(const fs::path& path, int seconds) {
  // times[0] is the access time and times[1] the modification time; both get the same past moment.
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

TEST_F(AtomicFileTest, RemovesOnlyStaleTemporariesOfTheSameFile) {
  enum class Kind { File, Link, Folder };
  struct Case {
    const char* name;
    Kind kind;
    int ageSeconds;
    bool removed;
  };
  // A temporary goes only if its name, kind and age all fit, and the rows that stay each miss one
  // of these. 120 seconds is old enough and 5 is not, so the cut-off lies between them.
  const Case cases[] = {
      {"save.ec.tmp.Ab12Cd", Kind::File, 3600, true},
      {"save.ec.tmp.zzzzzz", Kind::File, 120, true},
      {"save.ec.tmp.Ab12Ce", Kind::File, 5, false},  // another Write may still be at it
      {"save.ec.tmp.Ab12C", Kind::File, 3600, false},    // five characters
      {"save.ec.tmp.Ab12Cd7", Kind::File, 3600, false},  // seven
      {"save.ec.tmp.Ab-2Cd", Kind::File, 3600, false},   // not a letter or digit
      {"save.ec.tmp.", Kind::File, 3600, false},
      {"save.ec.bak.Ab12Cd", Kind::File, 3600, false},
      {"other.ec.tmp.Ab12Cd", Kind::File, 3600, false},
      {"xsave.ec.tmp.Ab12Cd", Kind::File, 3600, false},
      {"save.ec.broken-20260101-000000", Kind::File, 3600, false},
      {"save.ec.tmp.L1nk00", Kind::Link, 3600, false},
      {"save.ec.tmp.D1r000", Kind::Folder, 3600, false},
  };
  // The link's target is aged as well, so code that followed the link would find something old
  // enough to delete.
  const fs::path outside = folder_ / "outside";
  fs::create_directories(outside);
  const fs::path target = outside / "target";
  Touch(target);
  Age(target, 3600);
  Touch(path_);
  Age(path_, 3600);
  for (const Case& c : cases) {
    const fs::path entry = folder_ / c.name;
    switch (c.kind) {
      case Kind::File: Touch(entry); break;
      case Kind::Link: fs::create_symlink(target, entry); break;
      case Kind::Folder: fs::create_directories(entry); break;
    }
    // Has to come after the entry is made, because creating it sets a current time.
    Age(entry, c.ageSeconds);
  }
  EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(path_), 2);
  for (const Case& c : cases) {
    // symlink_status looks at the link itself; plain exists would follow it and report on the
    // target.
    EXPECT_EQ(fs::exists(fs::symlink_status(folder_ / c.name)), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_TRUE(fs::exists(target)) << "a link's target is never touched";
  // A folder that does not exist counts as nothing to remove, not as an error.
  EXPECT_EQ(AtomicFile::RemoveStaleTemporaries((folder_ / "no-such-folder" / "x.ec").string()), 0);
}

TEST_F(AtomicFileTest, WriteClearsWhatACrashedWriteLeft) {
  ASSERT_EQ(AtomicFile::Write(path_, BytesOf("old")), "");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile::SetStepHookForTesting([](AtomicFile::Step step) {
      // Stopping after DataWritten leaves a filled temporary that was never renamed over the save.
      if (step == AtomicFile::Step::DataWritten) ::_exit(0);
    });
    AtomicFile::Write(path_, BytesOf("lost"));
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<fs::path> leftovers;
  // The leftover's name is noted before the next Write, so the test can check that this very file
  // disappears.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    if (entry.path() != fs::path(path_)) leftovers.push_back(entry.path());
  }
  ASSERT_EQ(leftovers.size(), 1u) << "the crash left its temporary";
  EXPECT_EQ(leftovers[0].filename().string().rfind("save.ec.tmp.", 0), 0u);

  // The crashed Write let go of the folder's lock with its process: the next Write knows
  // the leftover is nobody's, however new it is.
  ASSERT_EQ(AtomicFile::Write(path_, BytesOf("next")), "");
  // Age alone would have kept it: the table above spares a five-second-old temporary, and this one
  // is newer.
  EXPECT_FALSE(fs::exists(leftovers[0]));
  EXPECT_EQ(Content(), "next");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// A Write under way in another process keeps its temporary: the second Write waits for
// the first to land, then replaces it.
TEST_F(AtomicFileTest, AWriteInAnotherProcessIsWaitedForNotBroken) {
  ASSERT_EQ(AtomicFile::Write(path_, BytesOf("old")), "");
  // Two pipes keep the processes in step: the child reports on "reached" that its data is written,
  // then stays blocked in the hook until the parent sends a byte on "go".
  int reached[2];
  int go[2];
  ASSERT_EQ(::pipe(reached), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AtomicFile::SetStepHookForTesting([&](AtomicFile::Step step) {
      if (step != AtomicFile::Step::DataWritten) return;
      char byte = 1;
      if (::write(reached[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(2);
    });
    ::_exit(AtomicFile::Write(path_, BytesOf("first")).empty() ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(::read(reached[0], &byte, 1), 1);  // the child holds its temporary now
  // done is read while the writer thread may still be running, so it is atomic; second is a plain
  // string and is read only after the join.
  std::atomic<bool> done{false};
  std::string second;
  // The second Write needs its own thread because it blocks until the child finishes, and this
  // thread has to release the child.
  std::thread writer([&] {
    second = AtomicFile::Write(path_, BytesOf("second"));
    done = true;
  });
  // Gives a Write that fails to wait the time to finish and be noticed. A slow machine cannot make
  // correct code fail here, because the child stays held until the byte is sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done) << "the second Write did not wait for the first";
  ASSERT_EQ(::write(go[1], &byte, 1), 1);
  writer.join();
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first Write was broken";
  EXPECT_EQ(second, "");
  // The second content must be the one that remains, since that Write could go ahead only after
  // the first had landed.
  EXPECT_EQ(Content(), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  for (int fd : {reached[0], reached[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
