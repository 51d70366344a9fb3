/*
 * Checks the backend that keeps track of voices without making sound. Time passes only through
 * Update, so a voice ends once the seconds passed in reach the length of its clip, which is read
 * from the sound file. The tests pin down what the backend stores over many plays, that WAV and
 * Ogg Vorbis lengths both end a voice, and that a file without a readable length gives no value.
 */
#include "engine/audio/silent_audio_backend.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  // Even rounds play Beep and odd ones Other1, Other3, Other5, Other7 or Other9, so six names take
  // turns. Stopping the previous voice before the next play leaves one voice at the end. The last
  // round, 19999, is odd and ends in 9, hence Other9 in the log with Beep just before it.
  for (int i = 0; i < kPlays; ++i) {
    AudioBackend::PlayRequest request;
    request.file = i % 2 == 0 ? clip : test::FixtureContent() / "Sounds" / ("Other" + std::to_string(i % 10) + ".ogg");
    if (last != 0) backend.Stop(last);
    last = backend.Play(request);
    backend.Update(0.01f);
  }
  EXPECT_EQ(backend.playCount(), static_cast<std::uint64_t>(kPlays));
  // This must be fatal: back() and the index size() - 2 below need a log that holds entries.
  ASSERT_EQ(backend.playLog().size(), SilentAudioBackend::kPlayLogLimit);
  EXPECT_EQ(backend.playLog().back(), "Other9") << "the newest play is kept";
  EXPECT_EQ(backend.playLog()[backend.playLog().size() - 2], "Beep");
  EXPECT_EQ(backend.voices().size(), 1u);
  backend.ClearPlayLog();
  EXPECT_TRUE(backend.playLog().empty());
  // Clearing the log resets the total count as well, not just the stored names.
  EXPECT_EQ(backend.playCount(), 0u);
}

TEST(SilentAudioBackendTest, AClipsLengthStillEndsItsVoice) {
  SilentAudioBackend backend;
  AudioBackend::PlayRequest request;
  request.file = test::FixtureContent() / "Sounds" / "Beep.wav";  // 0.5 s
  for (int round = 0; round < 2; ++round) {  // the second play uses the remembered length
    const AudioBackend::VoiceId voice = backend.Play(request);
    // The two updates bracket the 0.5 s length: 0.4 s falls short of it, and 0.6 s in total is
    // past it.
    backend.Update(0.4f);
    EXPECT_TRUE(backend.IsPlaying(voice)) << round;
    backend.Update(0.2f);
    EXPECT_FALSE(backend.IsPlaying(voice)) << round;
  }
}

// Music ships as Ogg Vorbis: its length must be known like a WAV's.
TEST(SilentAudioBackendTest, AnOggClipsLengthEndsItsVoiceToo) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path ogg = dir / ("catdash_silent_" + std::to_string(getpid()) + ".ogg");
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(ogg.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // 0.75 * 22050 is 16537.5, cut to 16537 samples. That is about 0.02 ms short of 0.75 s, well
  // inside the 1 ms tolerance below.
  std::vector<float> tone(static_cast<std::size_t>(0.75 * info.samplerate));
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.1f * static_cast<float>(i));
  ASSERT_EQ(sf_write_float(file, tone.data(), static_cast<sf_count_t>(tone.size())), static_cast<sf_count_t>(tone.size()));
  // Closing finishes the Ogg stream on disk, so it has to come before the length is read.
  sf_close(file);

  const auto length = SilentAudioBackend::ClipLengthSeconds(ogg);
  ASSERT_TRUE(length.has_value());
  EXPECT_NEAR(*length, 0.75, 1e-3);
  SilentAudioBackend backend;
  AudioBackend::PlayRequest request;
  request.file = ogg;
  const AudioBackend::VoiceId voice = backend.Play(request);
  backend.Update(0.7f);
  EXPECT_TRUE(backend.IsPlaying(voice));
  backend.Update(0.1f);
  EXPECT_FALSE(backend.IsPlaying(voice));

  // Not a sound: unknown length, so the voice plays until stopped.
  const std::filesystem::path text = dir / ("catdash_silent_" + std::to_string(getpid()) + ".wav");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next line reads it.
  std::ofstream(text) << "RIFF but not really";
  EXPECT_FALSE(SilentAudioBackend::ClipLengthSeconds(text).has_value());
  EXPECT_FALSE(SilentAudioBackend::ClipLengthSeconds(dir / "catdash_no_such_clip.ogg").has_value());
  std::filesystem::remove(ogg);
  std::filesystem::remove(text);
}

}  // namespace
}  // namespace engine
