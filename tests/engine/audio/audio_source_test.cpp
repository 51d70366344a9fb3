/*
 * Drives an AudioSource through a whole Engine whose audio goes to the silent backend, so playback
 * is checked without a sound device. A call on the source becomes a voice in the backend, and the
 * tests read both sides: the source's own state and the backend's voices and play log. Voices run
 * out as engine frames go by, so the timing test steps the engine with a headless driver.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/silent_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/test_probe.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"

namespace engine {
namespace {

struct AudioFixture {
  AudioFixture() {
    engine.resources().SetRoots({test::FixtureContent()});
    source = engine.scene().CreateObject("Sound").AddComponent<AudioSource>();
    source->clip = "Sounds/Beep";  // 0.5 s
  }
  // The downcast is valid only while a plainly constructed Engine uses the silent backend.
  SilentAudioBackend& backend() { return static_cast<SilentAudioBackend&>(engine.audio()); }
  Engine engine;
  AudioSource* source = nullptr;
};

TEST(AudioSourceTest, PlayPauseResumeStop) {
  AudioFixture f;
  f.source->volume = 3.0f;  // clamped
  f.source->Play();
  EXPECT_TRUE(f.source->IsPlaying());
  EXPECT_EQ(f.backend().playLog(), (std::vector<std::string>{"Beep"}));
  EXPECT_FLOAT_EQ(f.backend().FindVoice(f.source->voice())->request.volume, 1.0f);
  f.source->Pause();
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_TRUE(f.source->IsPaused());
  f.source->UnPause();
  EXPECT_TRUE(f.source->IsPlaying());
  f.source->Play();  // restarts: one voice only
  EXPECT_EQ(f.backend().voices().size(), 1u);
  f.source->Stop();
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_TRUE(f.backend().voices().empty());
}

TEST(AudioSourceTest, VoicesEndAfterTheClipUnlessLooping) {
  struct Case {
    bool loop;
    float pitch;
    double seconds;
    bool playing;
  };
  // A clip lasts its 0.5 s divided by the pitch: at pitch 2 that is 0.25 s, so it has ended by 0.3
  // s. The looping voice still plays after ten clip lengths.
  const Case cases[] = {{false, 1.0f, 0.4, true}, {false, 1.0f, 0.6, false}, {true, 1.0f, 5.0, true},
                        {false, 2.0f, 0.3, false}};
  for (const auto& c : cases) {
    AudioFixture f;
    f.source->loop = c.loop;
    f.source->pitch = c.pitch;
    f.source->Play();
    f.engine.time().SetTimeScale(0.0f);  // audio runs on real time
    HeadlessDriver(f.engine, 0.02f).RunSeconds(c.seconds);
    EXPECT_EQ(f.source->IsPlaying(), c.playing) << "loop " << c.loop << " pitch " << c.pitch << " t " << c.seconds;
  }
}

TEST(AudioSourceTest, DeactivationStopsAndMissingClipsAreLogged) {
  AudioFixture f;
  f.source->Play();
  f.source->gameObject().SetActive(false);
  EXPECT_TRUE(f.backend().voices().empty());
  LogCapture capture;
  // The object must be active again, or the play below could fail for that reason instead of the
  // missing clip.
  f.source->gameObject().SetActive(true);
  f.source->clip = "Sounds/Nothing";
  f.source->Play();
  EXPECT_FALSE(f.source->IsPlaying());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Sound clip not found: Sounds/Nothing"));
}

}  // namespace
}  // namespace engine
