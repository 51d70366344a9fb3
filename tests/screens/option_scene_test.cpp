// The options box in a small scene of its own, with the real engine loop and an SQLite
// cloud store in a temporary data folder.
#include "screens/option.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/common.h"
#include "data/play_info.h"
#include "data/save_record_rules.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_language.h"
#include "flow/audio_manager.h"
#include "flow/history_manager.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/cloud_store_factory.h"
#include "platform/data_folder.h"

namespace {

const std::filesystem::path kSource = CATDASH_SOURCE_DIR;

// The SQLite store, counting the reads that reach it (on the worker thread).
class CountingStore : public engine::CloudStore {
 public:
  // The counter is held by reference because the store itself is moved into the database, out of
  // the test's reach. It has to outlive the store.
  CountingStore(std::unique_ptr<engine::CloudStore> inner, std::atomic<int>& reads)
      : inner_(std::move(inner)), reads_(reads) {}
  engine::CloudStatus SetValue(const engine::CloudPath& path, const nlohmann::json& value,
                               std::optional<double> priority) override {
    return inner_->SetValue(path, value, priority);
  }
  engine::CloudStatus UpdateChildren(const engine::CloudPath& path,
                                     const std::map<std::string, nlohmann::json>& children) override {
    return inner_->UpdateChildren(path, children);
  }
  engine::CloudRead GetValue(const engine::CloudPath& path) override {
    ++reads_;
    return inner_->GetValue(path);
  }
  engine::CloudStatus LogEvent(const std::string& name, const std::string& parameterName,
                               std::int64_t value) override {
    return inner_->LogEvent(name, parameterName, value);
  }
  engine::CloudStatus Check() override { return inner_->Check(); }
  std::string Describe() const override { return inner_->Describe(); }

 private:
  std::unique_ptr<engine::CloudStore> inner_;
  std::atomic<int>& reads_;
};

// Each test gets its own data folder, SQLite file, engine and freshly loaded scene. PlayInfo,
// Common and HistoryManager are static and outlive a test, so SetUp and TearDown both clear them.
class OptionSceneTest : public ::testing::Test {
 protected:
  // The data folder for this test; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  void SetUp() override {
    // The process id and the test name keep runs that happen side by side out of each other's
    // folders.
    folder = std::filesystem::temp_directory_path() /
             ("catdash_option_" + std::to_string(getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The override has to stand before anything saves or loads, or the test would touch the data
    // folder in use outside it.
    dataFolder_.emplace(folder.string());
    engine::CloudConfig config;
    config.url = "sqlite:" + (folder / "cloud.sqlite3").string();
    Common::SetDatabaseInstance(std::make_unique<engine::CloudDatabase>(
        std::make_unique<CountingStore>(engine::OpenCloudStore(config, nullptr), reads)));

    // The player set here, platform "g" and id "123", gives the cloud key "g:123" that Node and
    // PutNode use. The balances 10 and 500 are what later checks mean by unchanged progress.
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("123");
    PlayInfo::SetDiamond(10);
    PlayInfo::SetEmerald(500);
    HistoryManager::RemoveAllMenuHistory();
    Common::localizedText.reset();
    eng.resources().SetRoots({kSource / "tests" / "screens" / "fixtures" / "content", kSource / "content",
                              kSource / "tests" / "engine" / "fixtures" / "content"});
    // Common keeps a bare pointer into this fixture's engine, so TearDown sets it back to null
    // before the engine is destroyed.
    Common::assetResources = &eng.resources();
    ASSERT_TRUE(eng.LoadSceneNow("OptionsPreview"));
    // Past the fader's fade-in, after which it hides itself, as when a player gets to
    // the options.
    frames.RunSeconds(1.5);
    // Kept to notice a reload: once the engine's scene has another address, the load has switched
    // scenes and `option` must not be used.
    scene = &eng.scene();
    option = Find("ScriptManager")->GetComponent<Option>();
    ASSERT_NE(option, nullptr);
  }
  // The database is closed first, so that the SQLite file is no longer in use when the folder goes
  // and the store is gone before the counter it refers to.
  void TearDown() override {
    Common::CloseDatabase();
    HistoryManager::RemoveAllMenuHistory();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    std::filesystem::remove_all(folder);
  }

  // Takes a bare object name, not a path with slashes: the argument is compared with each object's
  // own name. The first match wins, and no match gives null.
  engine::GameObject* Find(std::string_view path) {
    for (engine::GameObject* obj : eng.scene().AllObjects(true)) {
      if (obj->name() == path) return obj;
    }
    return nullptr;
  }
  // The name must belong to an object in the scene that has an Image, as neither lookup is checked
  // for null.
  engine::Color Tint(std::string_view name) { return Find(name)->GetComponent<engine::Image>()->color; }
  // Joined as strings because the path operator would drop the folder if the second part began
  // with a slash.
  bool SaveFileExists() const { return std::filesystem::exists(folder.string() + PlayInfo::GetDataPath()); }

  // The node as the store holds it now; the read queues behind every earlier call.
  std::optional<nlohmann::json> Node(const std::string& key = "g:123") {
    // The read is asynchronous, so the callback hands its value to this thread through a promise.
    // It also passes through CountingStore and adds to `reads`, which matters to a test that
    // counts them.
    std::promise<std::optional<nlohmann::json>> promise;
    auto result = promise.get_future();
    Common::GetDatabaseInstance()->GetReference("users/" + key).GetValue(
        [&promise](const engine::CloudStatus&, const engine::DataSnapshot& snapshot) { promise.set_value(snapshot.Value()); });
    EXPECT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    return result.get();
  }
  // Writes straight to the store, past Option and PlayInfo, so local progress stays as it was. It
  // waits for the write's callback so that a load started afterwards finds the copy.
  void PutNode(const nlohmann::json& value) {
    std::promise<void> done;
    Common::GetDatabaseInstance()->GetReference("users/g:123").SetValue(value, std::nullopt,
                                                                        [&done](const engine::CloudStatus&) { done.set_value(); });
    done.get_future().wait_for(std::chrono::seconds(10));
  }
  // Frames until the load's result has been taken over by a physics step.
  bool RunUntilLoadHandled() {
    // A load ends in one of two ways: the scene is switched, or `useCloud`, false while the read
    // runs, turns true again. The store works in real time on its own thread, so the short sleep
    // gives it a chance to finish before the frames run out.
    return frames.RunUntil(
        [this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          // The scene first: after a switch `option` is gone with its scene.
          return &eng.scene() != scene || option->useCloud;
        },
        5000);
  }
  // Goes through the confirm box as a player does. OptionConfirmOk takes no argument and acts on
  // what DisplayOptionConfirm was last given, so the order matters.
  void ConfirmLoad() {
    option->DisplayOptionConfirm("LOAD");
    option->OptionConfirmOk();
  }

  std::filesystem::path folder;
  std::atomic<int> reads{0};
  engine::Engine eng;
  // Declared after `eng` because it is built from it; members are built in the order of
  // declaration and destroyed in reverse.
  engine::HeadlessDriver frames{eng};
  engine::Scene* scene = nullptr;  // the loaded scene
  Option* option = nullptr;
};

// Both settings start off after the reset in SetUp, so the first toggle turns them on.
TEST_F(OptionSceneTest, TogglesSaveTheSettingAndTintTheirButtons) {
  struct Case {
    const char* button;
    void (*toggle)(Option&);  // not a member pointer: UBSan (GCC 12, -O1) reported a null this on that call
    bool (*setting)();
  };
  for (const Case& c : {Case{"Button_Music", [](Option& o) { o.ToggleMusic(); }, &PlayInfo::GetBGM},
                        Case{"Button_Sound", [](Option& o) { o.ToggleSound(); }, &PlayInfo::GetSFX}}) {
    SCOPED_TRACE(c.button);
    EXPECT_FALSE(c.setting());
    EXPECT_EQ(Tint(c.button), option->offColor);
    c.toggle(*option);
    EXPECT_TRUE(c.setting());
    EXPECT_EQ(Tint(c.button), option->onColor);
    // Wiping the memory proves that the setting comes back from the file. The platform and id must
    // be set again before LoadData, because they decide which save file is read.
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("123");
    PlayInfo::LoadData();  // the saved file has it on
    EXPECT_TRUE(c.setting());
    c.toggle(*option);
    EXPECT_FALSE(c.setting());
    EXPECT_EQ(Tint(c.button), option->offColor);
  }
}

TEST_F(OptionSceneTest, MusicOnPlaysTheScenesMusicAndOffStopsIt) {
  // The scene's music is registered under the scene's own name.
  engine::AudioSource* music = AudioManager::instance->FindSound("OptionsPreview")->source;
  option->ToggleMusic();
  EXPECT_TRUE(music->IsPlaying());
  option->ToggleMusic();
  EXPECT_FALSE(music->IsPlaying());
}

// The title object is looked up once and its text changes in place, so a language switch must not
// reload the scene.
TEST_F(OptionSceneTest, LanguageSwitchRelabelsTheScreenAndPersists) {
  engine::Text* title = Find("Image_Frame")->FindDescendant("Text_Title")->GetComponent<engine::Text>();
  EXPECT_EQ(title->text, "OPTIONS");
  struct Case {
    const char* code;
    Define::Language language;
    const char* title;
    engine::TextLanguage fonts;
  };
  for (const Case& c : {Case{"KR", Define::Language::KR, "설정", engine::TextLanguage::KR},
                        Case{"SC", Define::Language::SC, "设置", engine::TextLanguage::SC},
                        Case{"EN", Define::Language::EN, "OPTIONS", engine::TextLanguage::EN}}) {
    SCOPED_TRACE(c.code);
    option->SetLanguage(c.code);
    EXPECT_EQ(title->text, c.title);
    EXPECT_EQ(PlayInfo::GetLanguage(), c.language);
    EXPECT_EQ(eng.textLanguage(), c.fonts);
    EXPECT_EQ(Tint(std::string("Button_") + c.code), option->onColor);
    // JP is not among the cases, so the expected language can only come back if SetLanguage had
    // already written it to the save file. English comes last, which is what the check after the
    // loop relies on.
    PlayInfo::SetLanguage(Define::Language::JP);
    PlayInfo::LoadData();
    EXPECT_EQ(PlayInfo::GetLanguage(), c.language);
  }
  option->SetLanguage("XX");  // not a language: nothing changes
  EXPECT_EQ(PlayInfo::GetLanguage(), Define::Language::EN);
}

// `isChange` decides whether a save writes. It is already set when the scene starts, so the first
// save goes through and clears it.
TEST_F(OptionSceneTest, CloudSaveWritesOnceAndAgainOnlyAfterAChange) {
  option->DisplayOptionConfirm("SAVE");
  option->OptionConfirmOk();
  EXPECT_FALSE(option->isChange);
  EXPECT_EQ(Tint("Button_Save"), option->offColor);
  std::optional<nlohmann::json> node = Node();
  ASSERT_TRUE(node);
  EXPECT_EQ((*node)["emerald"], 500);
  // A count of zero is still written, while the time of the last ad is left out of the cloud copy.
  EXPECT_EQ((*node)["goalPoints"], 0);
  EXPECT_FALSE(node->contains("lastAdDisplayTime"));
  // The date follows the write; it may land a moment later.
  for (int i = 0; i < 100 && !Node()->contains("registDate"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE((*Node())["registDate"].is_number_integer());

  // Setting a balance does not mark a change by itself; ChangeData does. The store therefore still
  // holds 500 after the first call and gets 600 only after the change is reported.
  PlayInfo::SetEmerald(600);
  option->SaveDataToCloud();  // no change reported: nothing is written
  EXPECT_EQ((*Node())["emerald"], 500);
  option->ChangeData(true);
  EXPECT_EQ(Tint("Button_Save"), option->onColor);
  option->SaveDataToCloud();
  EXPECT_EQ((*Node())["emerald"], 600);
}

// An id of nothing but spaces counts as no id. `isChange` stays set, so the progress is still due
// to be saved later, and the key such an id would have made holds no node.
TEST_F(OptionSceneTest, SaveWithoutAPlayerIdWritesNothing) {
  PlayInfo::SetUserId("   ");
  option->SaveDataToCloud();
  EXPECT_TRUE(option->isChange);
  EXPECT_FALSE(Node("g:   "));
}

TEST_F(OptionSceneTest, LoadOfAMissingNodeReloadsTheSceneWithUnchangedProgress) {
  ConfirmLoad();
  ConfirmLoad();  // a second tap while the read runs starts nothing
  EXPECT_FALSE(option->useCloud);
  EXPECT_EQ(Tint("Button_Load"), option->offColor);
  // RunUntilLoadHandled would not do here, since it also stops when `useCloud` comes back; this
  // test needs the scene switch itself.
  ASSERT_TRUE(frames.RunUntil(
      [this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return &eng.scene() != scene;
      },
      5000));
  // Checked without calling Node first, as that would add a read of its own. Two confirmed loads
  // must have made one read.
  EXPECT_EQ(reads.load(), 1);
  EXPECT_EQ(PlayInfo::GetDiamond(), 10);
  EXPECT_EQ(PlayInfo::GetEmerald(), 500);
  EXPECT_TRUE(SaveFileExists());
  EXPECT_TRUE(HistoryManager::menuHistory.empty());
}

// What a cloud save of a played game holds: the progress lists and the balances.
nlohmann::json ProgressCopy() {
  // The values differ on purpose from those in SetUp: 77 and 3 against 10 and 500, and user "999"
  // against "123", so a check can tell which side a value came from. Language 1 is KR. The stage,
  // cat and goal lists must be there and not be empty, or the load refuses the copy.
  return {{"platform", "g"},
          {"userId", "999"},
          {"diamond", 77},
          {"emerald", 3},
          {"stageClearInfoList",
           nlohmann::json::array({{{"stageNumber", 1}, {"stageName", "Stage1"}, {"stars", 3}, {"isClear", true}},
                                  {{"stageNumber", 2}, {"stageName", "Stage2"}, {"stars", 0}, {"isClear", false}}})},
          {"myCatInfoList", nlohmann::json::array({{{"catIdx", 1}, {"catName", "Cat1"}, {"useYN", "Y"}}})},
          {"myGoalInfoList", nlohmann::json::array({{{"goalIdx", 1}, {"goalName", "Goal1"}, {"useYN", "Y"}}})},
          {"language", 1}};
}

TEST_F(OptionSceneTest, LoadTakesOverTheCloudCopyButKeepsTheSignedInIdentity) {
  PutNode(ProgressCopy());
  ConfirmLoad();
  ASSERT_TRUE(RunUntilLoadHandled());
  EXPECT_EQ(PlayInfo::GetDiamond(), 77);
  EXPECT_EQ(PlayInfo::GetEmerald(), 3);
  EXPECT_EQ(PlayInfo::GetLanguage(), Define::Language::KR);
  // The copy says "999". Taking that over would make later saves go to another player's file and
  // node.
  EXPECT_EQ(PlayInfo::GetUserId(), "123");
  EXPECT_EQ(PlayInfo::GetStageClearInfoList()->size(), 2u);
  // The language of the copy takes effect at once: its texts are loaded, not just the setting
  // stored.
  EXPECT_EQ(Common::GetLocalizedText("OK"), "확인");
  EXPECT_TRUE(SaveFileExists());
}

// The load takes what the save file can hold, however long its JSON: a record whose
// escapes make the JSON larger than the save file it makes is still one the game wrote.
TEST_F(OptionSceneTest, LoadAcceptsACopyWhoseJsonIsLargerThanItsSaveFile) {
  nlohmann::json copy = ProgressCopy();
  // A quarter of the limit times six is one and a half times the limit as JSON, yet the copy must
  // be accepted, so the load cannot be judging by the length of the JSON.
  copy["email"] = std::string(kMaxSaveFileBytes / 4, '\x01');  // six bytes of JSON each
  PutNode(copy);
  engine::LogCapture log;
  ConfirmLoad();
  ASSERT_TRUE(RunUntilLoadHandled());
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Database Error : "));
  EXPECT_EQ(PlayInfo::GetDiamond(), 77);
  EXPECT_TRUE(SaveFileExists());
}

// The email alone is as long as a whole save file may be, so the record cannot fit. The save has
// to stop before the write: an error is logged and the node stays absent.
TEST_F(OptionSceneTest, CloudSaveNeverWritesACopyTheLoadWouldRefuse) {
  PlayInfo::SetEmail(std::string(kMaxSaveFileBytes, 'x'));
  engine::LogCapture log;
  option->DisplayOptionConfirm("SAVE");
  option->OptionConfirmOk();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database Error : the progress is too large"));
  EXPECT_FALSE(Node().has_value());
}

TEST_F(OptionSceneTest, BadCloudCopiesAreRefusedAndLocalProgressStaysUntouched) {
  // Both helpers start from a fresh good copy and spoil one field, so a refusal can only be due to
  // that field.
  const auto with = [](const char* key, nlohmann::json value) {
    nlohmann::json copy = ProgressCopy();
    copy[key] = std::move(value);
    return copy;
  };
  const auto without = [](const char* key) {
    nlohmann::json copy = ProgressCopy();
    copy.erase(key);
    return copy;
  };
  // Empty strings are 3 bytes of JSON and more than 5 bytes of save file each.
  const nlohmann::json manySiblings(kMaxSaveFileBytes / 4, "");
  // `why` is a piece of the logged error, which shows that a copy was refused for its own fault
  // and not for some other. The lowest int fits the type and so must be caught as negative, not as
  // out of range. `manySiblings` takes about three quarters of the limit as JSON but more than one
  // and a quarter as a save file, so a check of the JSON length would let it pass.
  const struct {
    const char* what;
    nlohmann::json copy;
    const char* why;
  } cases[] = {
      {"not an object", "{\"diamond\": 99", "not a save record"},
      {"a list", nlohmann::json::array({1, 2, 3}), "not a save record"},
      {"a wrong type", with("diamond", "lots"), "\"diamond\""},
      {"out of range", with("emerald", 1e30), "\"emerald\""},
      {"a negative balance", with("diamond", -5), "negative"},
      {"the lowest int as a balance", with("emerald", -2147483648LL), "negative"},
      {"only the date of a failed first save", {{"registDate", 1766000000000LL}}, "no progress"},
      {"no stage records", without("stageClearInfoList"), "no stageClearInfoList"},
      {"an empty stage list", with("stageClearInfoList", nlohmann::json::array()), "no stageClearInfoList"},
      {"no cats", without("myCatInfoList"), "no myCatInfoList"},
      {"no goals", without("myGoalInfoList"), "no myGoalInfoList"},
      {"a save file too large to read back", with("activeRoomItemSiblings", manySiblings), "makes a save file"},
  };
  // The cases share one scene, which works because a refused load sets `useCloud` again and the
  // next one can start. The log capture is made anew for each case, so an earlier error cannot
  // satisfy a later check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutNode(c.copy);
    engine::LogCapture log;
    ConfirmLoad();
    ASSERT_TRUE(RunUntilLoadHandled());
    EXPECT_EQ(&eng.scene(), scene);  // no reload
    EXPECT_TRUE(option->useCloud);   // may be tried again
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database Error : "));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.why));
    // The copies hold other balances, so a load that took over some fields before refusing would
    // show here.
    EXPECT_EQ(PlayInfo::GetDiamond(), 10);
    EXPECT_EQ(PlayInfo::GetEmerald(), 500);
    // Nothing in this test saves, so a file here would mean that a refused load had written one.
    EXPECT_FALSE(SaveFileExists());
  }
}

}  // namespace
