#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace {

// A mono 16-bit PCM WAV of a sine tone.
std::filesystem::path WriteTone(const std::string& name, double seconds) {
  constexpr int kRate = 22050;
  // Per test and process: ctest runs tests side by side.
  auto path = std::filesystem::temp_directory_path() /
              (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()) + "_" + name);
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t samples = static_cast<uint32_t>(seconds * kRate);
  out.write("RIFF", 4);
  u32(36 + samples * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
  return path;
}

class MixerBackend : public testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver mixes without a sound card, so this runs anywhere.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend = SdlMixerBackend::Create();
    ASSERT_NE(backend, nullptr);
    if (backend->muted()) GTEST_SKIP() << "no dummy audio driver";
  }
  void TearDown() override {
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
  SDL_Delay(400);
  backend->Update(0.4f);
  EXPECT_FALSE(backend->IsPlaying(voice));
}

TEST_F(MixerBackend, PitchedClipIsResampledAndPlays) {
  auto tone = WriteTone("catdash_tone.wav", 1.0);
  auto voice = backend->Play({tone, 1.0f, 1.5f, false});
  EXPECT_NE(voice, 0u);
  EXPECT_TRUE(backend->IsPlaying(voice));
}

TEST_F(MixerBackend, MissingFileGivesNoVoice) {
  LogCapture log;
  EXPECT_EQ(backend->Play({"/nonexistent/clip.wav", 1.0f, 1.0f, false}), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load"));
}

}  // namespace
}  // namespace engine
