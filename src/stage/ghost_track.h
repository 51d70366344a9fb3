#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One recorded run of a stage: where the cat was, which way it faced and what it was
// doing on every physics step from "GO" to the goal. The best clear of each stage is kept
// per player in "Datas/Ghosts/<platform>_<id>/StageN.ghost" and drawn as the ghost.
//
// File format, little-endian, nothing else in the file:
//   offset  size  field
//   0       8     magic "CDGHOST\0"
//   8       2     version (1)
//   10      2     stage number
//   12      1     stars (1..3)
//   13      1     reserved, 0
//   14      2     sheet path length L (at most kMaxSheetBytes)
//   16      4     coins collected in the run
//   20      4     step count N (at most kMaxSteps)
//   24      L     the cat's sprite sheet, a resource path ("Sprites/Cats/Cat3/cat")
//   24+L    12×N  samples: f32 x, f32 y (world units), i8 facing (+1 / −1, the cat's x
//                 scale sign), u8 animation state (index in kStates, 255 unknown), u8
//                 sheet frame, u8 flags (bit 0: hidden)
// A file of any other size, magic or version, or with a non-finite position, is refused.
struct GhostTrack {
  static constexpr char kMagic[8] = {'C', 'D', 'G', 'H', 'O', 'S', 'T', '\0'};
  static constexpr std::uint16_t kVersion = 1;
  static constexpr std::size_t kHeaderBytes = 24;
  static constexpr std::size_t kSampleBytes = 12;
  static constexpr std::size_t kMaxSheetBytes = 256;
  // 10 minutes of physics steps: far beyond the longest stage (a run is cut at 300 s).
  static constexpr std::uint32_t kMaxSteps = 30'000;
  static constexpr std::uint8_t kUnknownState = 255;
  static constexpr std::uint8_t kHiddenFlag = 1;
  // The cat animator's states, by index; the file stores the index.
  static constexpr std::string_view kStates[] = {"CatIdle",   "CatRun",    "CatJumpUp", "CatJumpDown",
                                                 "CatLand",   "CatCrouch", "CatAttack", "CatDie"};

  struct Sample {
    float x = 0.0f;
    float y = 0.0f;
    std::int8_t facing = 1;
    std::uint8_t state = kUnknownState;
    std::uint8_t frame = 0;
    std::uint8_t flags = 0;
    friend bool operator==(const Sample&, const Sample&) = default;
  };

  int stageNumber = 0;
  int stars = 0;
  int coins = 0;
  std::string sheet;
  std::vector<Sample> samples;  // one per physics step; size() is the run's time in steps

  // Better clear: more stars, then more coins, then fewer steps (faster).
  bool IsBetterThan(const GhostTrack& other) const;

  static std::uint8_t StateIndex(std::string_view stateName);

  std::vector<std::uint8_t> Encode() const;
  // None with `error` set for anything that is not such a file.
  static std::optional<GhostTrack> Decode(const std::vector<std::uint8_t>& bytes, std::string& error);

  // "<data folder>/Datas/Ghosts/<platform>_<id>/Stage<N>.ghost" of the signed-in player.
  static std::string PathFor(int stageNumber);
  // None when there is no file; a file that cannot be read or decoded is logged.
  static std::optional<GhostTrack> Load(const std::string& path);
  // Writes atomically (folders made); logs and answers false on failure.
  bool Save(const std::string& path) const;
};
