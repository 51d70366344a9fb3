// The ghost file: what it holds, what is refused, and which clear is the better one.
#include "stage/ghost_track.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Builds a run from the three values IsBetterThan ranks by; stage and sheet are fixed. The sheet
// name is 21 characters long, and AnythingElseIsRefused counts on that number to find a sample's
// bytes, so a new name needs a new offset there.
GhostTrack Track(int stars, int coins, std::size_t steps) {
  GhostTrack track;
  track.stageNumber = 7;
  track.stars = stars;
  track.coins = coins;
  track.sheet = "Sprites/Cats/Cat3/cat";
  for (std::size_t i = 0; i < steps; ++i) {
    // The fields repeat with different periods, so one that is dropped, swapped or read from a
    // neighbouring step shows up in the comparison. Step 8, for example, holds 4.8, -0.5, 1, 0, 8
    // and 0.
    track.samples.push_back({0.6f * static_cast<float>(i), -1.5f + static_cast<float>(i % 7),
                             static_cast<std::int8_t>(i % 2 ? -1 : 1), static_cast<std::uint8_t>(i % 8),
                             static_cast<std::uint8_t>(i % 25), static_cast<std::uint8_t>(i % 3 == 0)});
  }
  return track;
}

TEST(GhostTrack, AFileReadsBackAsItWasWritten) {
  const GhostTrack track = Track(2, 140, 300);
  const std::vector<std::uint8_t> bytes = track.Encode();
  EXPECT_EQ(bytes.size(), GhostTrack::kHeaderBytes + track.sheet.size() + 300 * GhostTrack::kSampleBytes);
  // Eight bytes are compared for seven letters: the string's closing zero belongs to the magic.
  EXPECT_EQ(std::memcmp(bytes.data(), "CDGHOST", 8), 0);
  std::string error;
  const std::optional<GhostTrack> read = GhostTrack::Decode(bytes, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->stageNumber, 7);
  EXPECT_EQ(read->stars, 2);
  EXPECT_EQ(read->coins, 140);
  EXPECT_EQ(read->sheet, track.sheet);
  EXPECT_EQ(read->samples, track.samples);
}

TEST(GhostTrack, AnythingElseIsRefused) {
  const std::vector<std::uint8_t> good = Track(3, 10, 4).Encode();
  // Patches a copy of the good file without changing its length, so offset plus patch must fit
  // inside that file.
  const auto changed = [&good](std::size_t offset, std::vector<std::uint8_t> with) {
    std::vector<std::uint8_t> bytes = good;
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
  };
  std::vector<std::uint8_t> nan = good;
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  // Skips the header, the 21 characters of sheet name and one whole sample, so the NaN replaces
  // the first float of the second sample.
  std::memcpy(nan.data() + GhostTrack::kHeaderBytes + 21 + GhostTrack::kSampleBytes, &notANumber, 4);
  std::vector<std::uint8_t> shorter(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  // Patched numbers are low byte first: {2, 0} at 8 is version 2, and FF FF FF 7F at 20 is
  // 2147483647 steps. The oversized counts must be reported as out of range, not as a length
  // mismatch.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "not a ghost file"},
      {"other magic", changed(0, {'X'}), "not a ghost file"},
      {"other version", changed(8, {2, 0}), "version 2"},
      {"a step missing its last byte", shorter, "bytes, its header says"},
      {"a byte too many", longer, "bytes, its header says"},
      {"too many steps", changed(20, {0xFF, 0xFF, 0xFF, 0x7F}), "out of range"},
      {"a sheet name too long", changed(14, {0xFF, 0x7F}), "out of range"},
      {"no position", nan, "has no position"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(GhostTrack::Decode(c.bytes, error));
    // The table holds only a fragment of each message, so the wording around it may change.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(GhostTrack, MoreStarsThenMoreCoinsThenFasterIsBetter) {
  // The number of steps is the run's time: with stars and coins equal, 99 steps beat 100.
  const struct {
    GhostTrack run;
    GhostTrack kept;
    bool better;
  } cases[] = {
      {Track(3, 10, 900), Track(2, 180, 100), true},   // stars first
      {Track(2, 180, 100), Track(3, 10, 900), false},
      {Track(3, 20, 900), Track(3, 19, 100), true},    // then coins
      {Track(3, 20, 99), Track(3, 20, 100), true},     // then time
      {Track(3, 20, 100), Track(3, 20, 100), false},   // a tie keeps the old one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.run.IsBetterThan(c.kept), c.better)
        << c.run.stars << "/" << c.run.coins << "/" << c.run.samples.size() << " vs " << c.kept.stars << "/"
        << c.kept.coins << "/" << c.kept.samples.size();
  }
}

TEST(GhostTrack, StatesAreStoredByIndex) {
  EXPECT_EQ(GhostTrack::StateIndex("CatRun"), 1);
  EXPECT_EQ(GhostTrack::StateIndex("CatDie"), 7);
  EXPECT_EQ(GhostTrack::StateIndex("Dance"), GhostTrack::kUnknownState);
}

}  // namespace
