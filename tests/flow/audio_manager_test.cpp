/*
 * Builds an audio manager on a real engine with a silent backend and checks how its sound list
 * becomes audio sources that are then played, stopped and set by name. The fixture puts a
 * reference source on the object first, then the manager with four sounds; the tests act through
 * the manager and read the result from the sources or the backend's play log. The last test leaves
 * the fixture aside and checks the list in the game's own template. PlayInfo is shared static
 * state, so it is reset before and after each fixture test.
 */
#include "flow/audio_manager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "data/play_info.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace {

std::filesystem::path EngineFixtures() {
  return std::filesystem::path(CATDASH_SOURCE_DIR) / "tests" / "engine" / "fixtures" / "content";
}

// A manager built from content like the game's, with every clip the fixtures' beep.
class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayInfo::Reset();
    // Set explicitly, so that tests that play effects do not depend on what Reset leaves.
    PlayInfo::SetSFX(true);
    eng.resources().SetRoots({EngineFixtures()});
    object = &eng.scene().CreateObject("AudioManager");
    // Added before the manager, which makes it the object's first AudioSource; the order test
    // expects it at index 0.
    reference = object->AddComponent<engine::AudioSource>();
    manager = AddManager(*object);
  }
  void TearDown() override { PlayInfo::Reset(); }

  // Static and given its object, so a test can put a second manager elsewhere without replacing
  // `manager`.
  static AudioManager* AddManager(engine::GameObject& on) {
    // Built inactive so the sounds are in place before OnCreate, as a loaded template's are.
    on.SetActive(false);
    auto* m = on.AddComponent<AudioManager>();
    // The order counts: tests use index 1 for the looping sound and 2 and 3 for the twins, whose
    // volumes differ (0.3 and 0.9) so that they can be told apart.
    m->sounds = {{"Button1", "Sounds/Beep", 0.5f, 1.0f, false, nullptr},
                 {"Stage", "Sounds/Beep", 1.0f, 1.0f, true, nullptr},
                 {"Twin", "Sounds/Beep", 0.3f, 1.0f, false, nullptr},
                 {"Twin", "Sounds/Beep", 0.9f, 1.0f, false, nullptr}};
    on.SetActive(true);
    return m;
  }
  // The cast is unchecked, so it holds only while the engine's backend is a SilentAudioBackend.
  engine::SilentAudioBackend& backend() { return static_cast<engine::SilentAudioBackend&>(eng.audio()); }
  // The name must be in the list, because the result of FindSound is used without a null check.
  bool Playing(const char* name) { return manager->FindSound(name)->source->IsPlaying(); }

  engine::Engine eng;
  engine::GameObject* object = nullptr;
  engine::AudioSource* reference = nullptr;
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, BecomesTheInstanceWithOneSourcePerSoundAfterTheReference) {
  EXPECT_EQ(AudioManager::instance, manager);
  EXPECT_TRUE(object->isPersistent());
  const auto sources = object->GetComponents<engine::AudioSource>();
  // One reference plus four sounds, so sounds[i] owns sources[i + 1].
  ASSERT_EQ(sources.size(), 5u);
  EXPECT_EQ(sources[0], reference);  // the fader's volume reference stays first
  EXPECT_EQ(sources[2], manager->sounds[1].source);
  EXPECT_TRUE(sources[2]->loop);
  EXPECT_FLOAT_EQ(sources[1]->volume, 0.5f);
  EXPECT_TRUE(backend().playLog().empty());  // nothing plays on its own
}

TEST_F(AudioManagerTest, EffectsObeyTheSettingMusicDoesNot) {
  PlayInfo::SetSFX(false);
  manager->Play("Button1", false);
  manager->Play("Stage", true);
  EXPECT_FALSE(Playing("Button1"));
  EXPECT_TRUE(Playing("Stage"));
  PlayInfo::SetSFX(true);
  manager->Play("Button1", false);
  EXPECT_TRUE(Playing("Button1"));
  manager->Stop("Button1");
  EXPECT_FALSE(Playing("Button1"));
}

TEST_F(AudioManagerTest, UnknownNamesLogForPlayAndStopOnly) {
  engine::LogCapture log;
  manager->Play("Foo", false);
  manager->Stop("Foo");
  manager->Volume("Foo", 0.2f);
  manager->Play("", true);
  manager->Stop("");
  // Five calls give two lines: Play and Stop of "Foo". Volume with an unknown name and both calls
  // with an empty name stay silent.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Sound : Foo not found"), 2);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(AudioManagerTest, OnlyTheFirstOfTwoEqualNamesPlays) {
  manager->Play("Twin", false);
  EXPECT_TRUE(manager->sounds[2].source->IsPlaying());
  EXPECT_FALSE(manager->sounds[3].source->IsPlaying());
  manager->Volume("Twin", 0.1f);
  EXPECT_FLOAT_EQ(manager->sounds[2].source->volume, 0.1f);
  EXPECT_FLOAT_EQ(manager->sounds[3].source->volume, 0.9f);
}

TEST_F(AudioManagerTest, PlayingMusicAgainRestartsItsOneVoice) {
  manager->Play("Stage", true);
  const auto firstVoice = manager->sounds[1].source->voice();
  manager->Play("Stage", true);
  // A new voice id shows a restart; the backend still holds one voice, while its log keeps both
  // starts.
  EXPECT_NE(manager->sounds[1].source->voice(), firstVoice);
  EXPECT_EQ(backend().voices().size(), 1u);
  EXPECT_EQ(backend().playLog().size(), 2u);
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItsObject) {
  engine::GameObject& copy = eng.scene().CreateObject("AudioManager");
  AddManager(copy);
  EXPECT_EQ(AudioManager::instance, manager);
  // Removal is only requested at this point, so the object can still be inspected. It has no
  // sources although its list held four sounds.
  EXPECT_TRUE(copy.isDestroyRequested());
  EXPECT_EQ(copy.GetComponents<engine::AudioSource>().size(), 0u);
}

TEST(AudioManagerContentTest, TheTemplateListsEveryNamedSoundOnce) {
  engine::Engine eng;
  engine::GameObject* made = eng.scene().Instantiate("Prefabs/AudioManager");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "AudioManager");
  auto* manager = made->GetComponent<AudioManager>();
  ASSERT_NE(manager, nullptr);
  const char* names[] = {"Attack", "Button1", "Button2", "Coin", "EnemyDamage", "Explode", "GachaResult",
                         "GachaStart", "Jump", "Pause", "PlayerDamage", "Resume", "StageClear", "StageFail",
                         "SuperJump", "Star1", "Star2", "Star3", "StageList", "Stage", "Room", "StageBoss"};
  for (const char* name : names) {
    int count = 0;
    for (const Sound& s : manager->sounds) count += s.name == name ? 1 : 0;
    // A missing name counts 0 and a repeated one 2; since lookup takes the first match, a repeated
    // entry would never be heard.
    EXPECT_EQ(count, 1) << name;
  }
  // The first source is the music's full volume, which every music sound starts at.
  const auto* reference = made->GetComponent<engine::AudioSource>();
  ASSERT_NE(reference, nullptr);
  EXPECT_TRUE(reference->clip.empty());
  for (const Sound& s : manager->sounds) {
    if (s.loop) {
      EXPECT_FLOAT_EQ(s.volume, reference->volume) << s.name;
    }
  }
}

}  // namespace
