#include "engine/audio/silent_audio_backend.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/test_probe.h"

namespace engine {
namespace {

// A headless run plays sounds for as long as it lasts: what the backend keeps must not
// grow with the number of plays.
TEST(SilentAudioBackendTest, KeepsABoundedRecordHoweverManySoundsPlay) {
  SilentAudioBackend backend;
  const auto clip = test::FixtureContent() / "Sounds" / "Beep.wav";
  constexpr int kPlays = 20000;
  AudioBackend::VoiceId last = 0;
  for (int i = 0; i < kPlays; ++i) {
    AudioBackend::PlayRequest request;
    request.file = i % 2 == 0 ? clip : test::FixtureContent() / "Sounds" / ("Other" + std::to_string(i % 10) + ".ogg");
    if (last != 0) backend.Stop(last);
    last = backend.Play(request);
    backend.Update(0.01f);
  }
  EXPECT_EQ(backend.playCount(), static_cast<std::uint64_t>(kPlays));
  ASSERT_EQ(backend.playLog().size(), SilentAudioBackend::kPlayLogLimit);
  EXPECT_EQ(backend.playLog().back(), "Other9") << "the newest play is kept";
  EXPECT_EQ(backend.playLog()[backend.playLog().size() - 2], "Beep");
  EXPECT_EQ(backend.voices().size(), 1u);
  backend.ClearPlayLog();
  EXPECT_TRUE(backend.playLog().empty());
  EXPECT_EQ(backend.playCount(), 0u);
}

TEST(SilentAudioBackendTest, AClipsLengthStillEndsItsVoice) {
  SilentAudioBackend backend;
  AudioBackend::PlayRequest request;
  request.file = test::FixtureContent() / "Sounds" / "Beep.wav";  // 0.5 s
  for (int round = 0; round < 2; ++round) {  // the second play uses the remembered length
    const AudioBackend::VoiceId voice = backend.Play(request);
    backend.Update(0.4f);
    EXPECT_TRUE(backend.IsPlaying(voice)) << round;
    backend.Update(0.2f);
    EXPECT_FALSE(backend.IsPlaying(voice)) << round;
  }
}

}  // namespace
}  // namespace engine
