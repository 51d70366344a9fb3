/*
 * Runs whole scene changes on a headless engine and checks the fader, the music and the menu
 * history at chosen moments. Load puts a scene in place and picks up its fader; time then passes
 * only through `frames`, so a test can stop just before and just after a change is due. The audio
 * manager outlives scene loads, so its sounds can be read on both sides of one. `changer` belongs
 * to its scene and must not be used once FadeTo has brought in the next.
 */
#include "flow/scene_changer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/play_info.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/event_system.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"

namespace {

std::filesystem::path Source() { return std::filesystem::path(CATDASH_SOURCE_DIR); }

// Scenes that hold only the fader, the game's own fader template, and a persistent audio
// manager whose music is the engine fixtures' beep (looping).
class SceneChangerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayInfo::Reset();
    PlayInfo::SetBGM(true);
    HistoryManager::RemoveAllMenuHistory();
    eng.resources().SetRoots({Source() / "tests" / "screens" / "fixtures" / "content", Source() / "content",
                              Source() / "tests" / "engine" / "fixtures" / "content"});
    engine::GameObject& object = eng.scene().CreateObject("AudioManager");
    // Kept inactive while the list is filled, because the manager makes its sources when the
    // object becomes active.
    object.SetActive(false);
    reference = object.AddComponent<engine::AudioSource>();
    audio = object.AddComponent<AudioManager>();
    for (const char* name : {"StageList", "Stage", "StageBoss", "Room"}) {
      audio->sounds.push_back({name, "Sounds/Beep", 1.0f, 1.0f, true, nullptr});
    }
    object.SetActive(true);
  }
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    PlayInfo::Reset();
  }
  // The fader is looked up again for each scene. The scene must hold an object named
  // "SceneChanger", as the result of Find is used unchecked.
  void Load(const char* scene) {
    ASSERT_TRUE(eng.LoadSceneNow(scene));
    changer = eng.scene().Find("SceneChanger")->GetComponent<SceneChanger>();
  }
  bool Playing(const char* name) { return audio->FindSound(name)->source->IsPlaying(); }
  float VolumeOf(const char* name) { return audio->FindSound(name)->source->volume; }

  engine::Engine eng;
  engine::HeadlessDriver frames{eng, engine::Time::kFixedDeltaTime};  // one physics step a frame
  engine::AudioSource* reference = nullptr;
  AudioManager* audio = nullptr;
  SceneChanger* changer = nullptr;
};

TEST_F(SceneChangerTest, MusicNames) {
  struct Case {
    const char* scene;
    int stage;
    const char* music;
  };
  // Boss music needs both the scene "Stage" and a boss stage number: 10 gives "StageBoss" in
  // "Stage", but in "StageList" it gives that scene's own name.
  const Case cases[] = {{"Stage", 10, "StageBoss"}, {"Stage", 20, "StageBoss"}, {"Stage", 50, "StageBoss"},
                        {"Stage", 11, "Stage"},     {"Stage", 5, "Stage"},      {"StageList", 10, "StageList"},
                        {"Room", 20, "Room"}};
  for (const auto& c : cases) EXPECT_EQ(SceneChanger::MusicName(c.scene, c.stage), c.music) << c.scene << c.stage;
}

// What the fader asks to be read ahead, and nothing else changed.
class PreloadRecorder : public engine::SilentAudioBackend {
 public:
  // Keeps only the file name, so the expected value is "Beep.wav" wherever the content root lies.
  void Preload(const std::filesystem::path& file) override { preloaded.push_back(file.filename().string()); }
  std::vector<std::string> preloaded;
};

// Music is decoded whole when it loads; the fader has it read while it fades, so the
// frame that starts it does not wait for the decode.
TEST_F(SceneChangerTest, TheMusicToComeIsReadDuringTheFade) {
  auto recorder = std::make_unique<PreloadRecorder>();
  // The engine takes ownership below; this plain pointer stays usable as long as the engine keeps
  // the backend.
  PreloadRecorder* audioBackend = recorder.get();
  eng.SetAudioBackend(std::move(recorder));
  audio->FindSound("Room")->source->clip = "Sounds/Missing";  // a clip not found is not read
  Load("StageList");
  frames.RunSeconds(engine::Time::kFixedDeltaTime);
  EXPECT_EQ(audioBackend->preloaded, std::vector<std::string>{"Beep.wav"}) << "this scene's music, at its fade-in";
  frames.RunSeconds(1.5);
  changer->FadeTo("Room");
  // The one entry is still the earlier scene's music; the call for "Room" added nothing.
  EXPECT_EQ(audioBackend->preloaded.size(), 1u) << "the room's clip is missing";
  audioBackend->preloaded.clear();
  PlayInfo::SetBGM(false);
  changer->FadeTo("Stage");
  EXPECT_TRUE(audioBackend->preloaded.empty()) << "music off: nothing to read";
  PlayInfo::SetBGM(true);
  // No frame runs between the call and the check, so the read must be asked for inside FadeTo
  // itself.
  changer->FadeTo("Stage");
  EXPECT_EQ(audioBackend->preloaded, std::vector<std::string>{"Beep.wav"});
}

TEST_F(SceneChangerTest, FadeInLastsOneSecondThenHidesAndStartsTheSceneMusic) {
  Load("StageList");
  // 0.9 s and then 1.1 s bracket the one-second fade: the music starts at its end, not during it.
  frames.RunSeconds(0.9);
  EXPECT_TRUE(changer->gameObject().activeSelf());
  EXPECT_FALSE(Playing("StageList"));
  frames.RunSeconds(0.2);
  EXPECT_FALSE(changer->gameObject().activeSelf());
  EXPECT_TRUE(Playing("StageList"));
  EXPECT_EQ(audio->bgmName, "StageList");
  EXPECT_FLOAT_EQ(VolumeOf("StageList"), 1.0f);
}

TEST_F(SceneChangerTest, TheTitleHidesTheFaderAtOnce) {
  Load("Title");
  frames.RunFrames(1);
  EXPECT_FALSE(changer->gameObject().activeSelf());
  frames.RunSeconds(1.5);
  EXPECT_FALSE(Playing("StageList"));
}

TEST_F(SceneChangerTest, BossStagesPlayTheBossMusic) {
  for (const char* stage : {"Stage10", "Stage11"}) {
    // Must come before Load, since the stage decides which music the scene starts.
    PlayInfo::SetCurrentStage(std::string(stage));
    Load("Stage");
    frames.RunSeconds(1.1);
    const bool boss = std::string(stage) == "Stage10";
    EXPECT_EQ(Playing("StageBoss"), boss) << stage;
    EXPECT_EQ(Playing("Stage"), !boss) << stage;
    // The manager survives the next Load, so music left playing here could spoil the second
    // round's checks.
    audio->Stop("StageBoss");
    audio->Stop("Stage");
  }
}

TEST_F(SceneChangerTest, FadeToEmptiesTheHistoryFadesTheMusicAndLoadsAfterOneSecond) {
  Load("StageList");
  frames.RunSeconds(1.1);
  HistoryManager::AddMenuHistory(MenuAction(this, "CloseShop", [] {}));
  // Differs from the sound's own volume of 1.0 on purpose: half of 0.8 is 0.4, while a fade from
  // 1.0 would be near 0.5 and miss the 0.05 tolerance.
  reference->volume = 0.8f;  // the music's full volume, as the fade-out reads it

  changer->FadeTo("Room");
  EXPECT_TRUE(HistoryManager::menuHistory.empty());
  EXPECT_TRUE(changer->gameObject().activeSelf());
  frames.RunSeconds(0.5);
  EXPECT_EQ(eng.scene().name(), "StageList");
  EXPECT_NEAR(VolumeOf("StageList"), 0.4f, 0.05f);  // about halfway from 0.8 down to 0
  // 0.95 s in all, still the old scene; the next 0.1 s passes the one-second mark and loads the
  // new one.
  frames.RunSeconds(0.45);
  EXPECT_EQ(eng.scene().name(), "StageList");
  frames.RunSeconds(0.1);
  EXPECT_EQ(eng.scene().name(), "Room");
  EXPECT_FALSE(Playing("StageList"));
  EXPECT_TRUE(HistoryManager::menuHistory.empty());
  // The new scene has a one-second fade-in of its own, and its music waits for that to end.
  frames.RunSeconds(1.1);
  EXPECT_TRUE(Playing("Room"));
}

TEST_F(SceneChangerTest, TheFaderTakesEveryPointerFromTheFirstFrameOfTheFadeOut) {
  Load("StageList");
  frames.RunSeconds(1.1);  // faded in and hidden
  changer->FadeTo("Room");
  // Still transparent (the fade-out starts at alpha 0), yet nothing behind it is pressed.
  engine::EventSystem pointers;
  const engine::Vec2 centre = eng.screenSize() * 0.5f;
  // Checked once before any frame has run and once after, so there is no gap in which a press
  // could reach the scene behind.
  EXPECT_EQ(pointers.Raycast(eng.scene(), eng.screenSize(), centre), &changer->gameObject());
  frames.RunFrames(1);
  EXPECT_EQ(pointers.Raycast(eng.scene(), eng.screenSize(), centre), &changer->gameObject());
}

TEST_F(SceneChangerTest, WithMusicOffNothingStartsAndTheFadeOnlyLowersTheVolume) {
  PlayInfo::SetBGM(false);
  Load("StageList");
  frames.RunSeconds(1.1);
  EXPECT_FALSE(changer->gameObject().activeSelf());
  EXPECT_FALSE(Playing("StageList"));
  // Set by hand because with music off no scene has started any, and the fade-out needs a name to
  // know which sound to lower.
  audio->bgmName = "StageList";  // from an earlier scene
  changer->FadeTo("Room");
  frames.RunSeconds(0.5);
  EXPECT_LT(VolumeOf("StageList"), 0.6f);
  EXPECT_FALSE(Playing("StageList"));
  // Covers the remaining 0.5 s of the fade-out and the new scene's 1 s fade-in, with 0.1 s to
  // spare.
  frames.RunSeconds(1.6);
  EXPECT_EQ(eng.scene().name(), "Room");
  EXPECT_FALSE(Playing("Room"));
}

}  // namespace
