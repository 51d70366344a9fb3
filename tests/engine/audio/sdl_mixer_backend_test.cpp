/*
 * Runs the SDL_mixer backend on real sound files through SDL's dummy audio driver. The playing
 * tests write a short sine tone to the temporary folder, play it and query the voice id they get
 * back, where 0 means that no voice was started. Mixing goes on in real time, so tests that expect
 * a clip to end sleep first and then call Update. The fixture makes a new backend for each test
 * and shuts SDL audio down after it.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// A mono sine tone, as 16-bit PCM WAV or, for a name ending in ".ogg", as Ogg Vorbis.
std::filesystem::path WriteTone(const std::string& name, double seconds) {
  constexpr int kRate = 22050;
  // Per test and process: ctest runs tests side by side.
  auto path = std::filesystem::temp_directory_path() /
              (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()) + "_" + name);
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = path.extension() == ".ogg" ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // The ASSERT macros return without a value, which a function returning a path can't do.
  // ADD_FAILURE records the error instead, and the next line leaves before the null handle is
  // used.
  if (file == nullptr) ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
  if (file == nullptr) return path;
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  // The phase grows by 0.1 rad per sample, which is about 351 Hz at 22050 samples per second; the
  // peak of 0.25 stays well below clipping.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * std::sin(static_cast<float>(i) * 0.1f);
  sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  return path;
}

class MixerBackend : public testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver mixes without a sound card, so this runs anywhere.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend = SdlMixerBackend::Create();
    // The null check must come before the call to muted(). A fatal failure or a skip in SetUp
    // keeps the test body from running, but TearDown still runs.
    ASSERT_NE(backend, nullptr);
    if (backend->muted()) GTEST_SKIP() << "no dummy audio driver";
  }
  void TearDown() override {
    // The backend goes first, while the SDL audio subsystem is still up. The variable is cleared
    // last so that it doesn't carry over into later tests of this process.
    backend.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
  }
  std::unique_ptr<SdlMixerBackend> backend;
};

TEST_F(MixerBackend, PlaysPausesResumesAndStops) {
  auto tone = WriteTone("catdash_tone.wav", 2.0);
  auto voice = backend->Play({tone, 0.5f, 1.0f, false});
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(backend->IsPlaying(voice));
  backend->Pause(voice);
  EXPECT_TRUE(backend->IsPaused(voice));
  EXPECT_FALSE(backend->IsPlaying(voice));
  backend->Resume(voice);
  EXPECT_TRUE(backend->IsPlaying(voice));
  backend->Stop(voice);
  EXPECT_FALSE(backend->IsPlaying(voice));
  EXPECT_FALSE(backend->IsPaused(voice));
}

TEST_F(MixerBackend, EachVoiceHasItsOwnChannel) {
  auto tone = WriteTone("catdash_tone.wav", 2.0);
  auto a = backend->Play({tone, 1.0f, 1.0f, true});
  auto b = backend->Play({tone, 1.0f, 1.0f, false});
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  backend->Stop(b);
  EXPECT_TRUE(backend->IsPlaying(a)) << "stopping one voice leaves the other";
}

TEST_F(MixerBackend, ShortClipEnds) {
  auto blip = WriteTone("catdash_blip.wav", 0.05);
  auto voice = backend->Play({blip, 1.0f, 1.0f, false});
  ASSERT_NE(voice, 0u);
  // The clip lasts 50 ms and is mixed in real time, so 400 ms leaves room for buffering. Update is
  // told the same span.
  SDL_Delay(400);
  backend->Update(0.4f);
  EXPECT_FALSE(backend->IsPlaying(voice));
}

TEST_F(MixerBackend, PitchedClipIsResampledAndPlays) {
  auto tone = WriteTone("catdash_tone.wav", 1.0);
  // At pitch 1.5 the 1 s tone lasts about 0.67 s, so it is still playing right after the call.
  auto voice = backend->Play({tone, 1.0f, 1.5f, false});
  EXPECT_NE(voice, 0u);
  EXPECT_TRUE(backend->IsPlaying(voice));
}

// The music loops ship as Ogg Vorbis.
TEST_F(MixerBackend, OggVorbisClipPlaysAndEnds) {
  auto music = WriteTone("catdash_music.ogg", 0.05);
  auto voice = backend->Play({music, 1.0f, 1.0f, false});
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(backend->IsPlaying(voice));
  SDL_Delay(400);
  backend->Update(0.4f);
  EXPECT_FALSE(backend->IsPlaying(voice));
}

// Music is read in the background before its first play.
TEST_F(MixerBackend, PreloadedClipPlaysAndAMissingOneGivesNoVoice) {
  auto music = WriteTone("catdash_preloaded.ogg", 1.0);
  backend->Preload(music);
  backend->Preload(music);  // asked twice, read once
  auto voice = backend->Play({music, 1.0f, 1.0f, true});
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(backend->IsPlaying(voice));
  // Preload returns nothing to check, so a failed load shows in the log and in the id 0 from Play.
  LogCapture log;
  backend->Preload("/nonexistent/music.ogg");
  EXPECT_EQ(backend->Play({"/nonexistent/music.ogg", 1.0f, 1.0f, true}), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load /nonexistent/music.ogg"));
}

TEST_F(MixerBackend, MissingFileGivesNoVoice) {
  LogCapture log;
  EXPECT_EQ(backend->Play({"/nonexistent/clip.wav", 1.0f, 1.0f, false}), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load"));
}

}  // namespace
}  // namespace engine
