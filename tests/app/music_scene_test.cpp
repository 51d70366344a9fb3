// The music loops are built as Ogg Vorbis and the effects as WAV: through the game
// binary, every scene with music finds its loop.
#include <gtest/gtest.h>

#include <string>

#include "support/game_folder_test.h"

namespace {

class Music : public test::GameFolderTest {};

TEST_F(Music, EveryLoopTheScenesPlayIsFound) {
  // The stage list, the room, a stage and a boss stage each start their own loop.
  for (const char* start : {"--scene StageList", "--scene Room", "--stage 1", "--stage 10"}) {
    const test::RunResult run = Game(std::string(start) + " --seconds 2");
    EXPECT_EQ(run.status, 0) << start << "\n" << run.output;
    EXPECT_EQ(run.output.find("Sound clip not found"), std::string::npos) << start << "\n" << run.output;
  }
}

}  // namespace
