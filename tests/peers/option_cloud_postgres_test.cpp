// The options box's cloud save and load against a real PostgreSQL server. Each phone's
// profile names the server and a provisioned player's role and password, as an
// installation's profile.json does (never the command line); the box is the real one, in
// its preview scene on the real engine loop. One server serves the whole suite; each test
// has its own player keys.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/cloud_admin/cloud_provisioning.h"
#include "data/common.h"
#include "data/define.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/text_language.h"
#include "flow/history_manager.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/cloud_store_factory.h"
#include "platform/cloud/postgres_connection.h"
#include "platform/data_folder.h"
#include "platform/games_service.h"
#include "screens/option.h"
#include "support/postgres_test_server.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = CATDASH_SOURCE_DIR;
constexpr int kFrameBudget = 5000;  // frames; a safety net, not a speed check

// The real store of an address, counting the reads that reach it (on the worker).
class CountingStore : public engine::CloudStore {
 public:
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

class OptionCloudPostgres : public testing::Test {
 public:
  // The data folder of the phone open now; the one before it comes back with the fixture.
  std::optional<engine::DataFolder::Override> dataFolder_;

  static void SetUpTestSuite() {
    server_ = new cloud_test::PostgresTestServer();
    std::string error;
    if (!server_->Start(error)) startError_ = error;
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

 protected:
  void SetUp() override {
    if (!startError_.empty()) {
      if (cloud_test::PostgresTestServer::MustStart()) GTEST_FAIL() << "PostgreSQL unavailable under CI: " << startError_;
      GTEST_SKIP() << "PostgreSQL unavailable: " << startError_;
    }
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::temp_directory_path() / ("catdash_option_pg_" + std::to_string(::getpid()) + "_" + test);
    fs::remove_all(root);
    HistoryManager::RemoveAllMenuHistory();
    Common::localizedText.reset();
    eng.resources().SetRoots({kSource / "tests" / "screens" / "fixtures" / "content", kSource / "content",
                              kSource / "tests" / "engine" / "fixtures" / "content"});
    Common::assetResources = &eng.resources();
  }
  void TearDown() override {
    Common::SetDatabaseUrl("");
    games.reset();
    HistoryManager::RemoveAllMenuHistory();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    PlayInfo::Reset();
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  // The provisioned player of `key` (made once per process).
  static const engine::CloudProvisioning::Player& PlayerFor(const std::string& key) {
    static std::map<std::string, engine::CloudProvisioning::Player> players;
    auto it = players.find(key);
    if (it == players.end()) {
      engine::CloudProvisioning::Player player;
      const auto status = engine::CloudProvisioning::AddPlayer(server_->Admin(), key, "", player);
      EXPECT_TRUE(status.ok) << key << ": " << status.error;
      it = players.emplace(key, player).first;
    }
    return it->second;
  }
  // What the profile of an installation of player `key` holds: the server's socket, that
  // player's role and, unless `withPassword` is false, its password.
  static nlohmann::json CloudOf(const std::string& key, bool withPassword = true) {
    const auto& player = PlayerFor(key);
    nlohmann::json cloud = {{"url", server_->Url()}, {"user", player.role}};
    if (withPassword) cloud["password"] = player.password;
    return cloud;
  }
  // Signs the phone in with its profile, as the sign-in scene does; the cloud database
  // opens from the profile's settings.
  void StartGamesService(const std::string& userId, const nlohmann::json& cloud) {
    std::ofstream(folder / "profile.json") << nlohmann::json{{"playerId", userId}, {"cloud", cloud}}.dump();
    games.reset();
    engine::GamesService::Settings settings;
    settings.dataFolder = folder;
    games = std::make_unique<engine::GamesService>(settings);
    games->InitializeInstance(eng, {});
    games->Activate();
    Common::SetDatabaseUrl("");  // closes the last phone's database; the next opens from the profile
  }

  // A phone: its own data folder, signed in as `userId` on platform "g", its profile's
  // cloud settings those of player `cloudKey`, the options box started on `progress`.
  void OpenPhone(const std::string& name, const std::string& userId, const std::string& cloudKey,
                 const std::function<void()>& progress = [] {}) {
    folder = root / name;
    fs::create_directories(folder);
    dataFolder_.emplace(folder.string());
    StartGamesService(userId, CloudOf(cloudKey));
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId(userId);
    progress();
    StartBox();
  }
  // As OpenPhone, with the store wrapped to count reads (same address and role).
  void OpenCountingPhone(const std::string& name, const std::string& userId) {
    OpenPhone(name, userId, "g:" + userId);
    engine::CloudConfig config;
    config.url = server_->Url();
    config.user = PlayerFor("g:" + userId).role;
    config.password = PlayerFor("g:" + userId).password;
    std::string error;
    auto store = engine::OpenCloudStore(config, &error);
    ASSERT_NE(store, nullptr) << error;
    Common::SetDatabaseInstance(
        std::make_unique<engine::CloudDatabase>(std::make_unique<CountingStore>(std::move(store), reads)));
  }
  void StartBox() {
    HistoryManager::RemoveAllMenuHistory();
    ASSERT_TRUE(eng.LoadSceneNow("OptionsPreview"));
    frames.RunSeconds(1.5);  // past the fader's fade-in
    scene = &eng.scene();
    option = eng.scene().Find("ScriptManager")->GetComponent<Option>();
    ASSERT_NE(option, nullptr);
  }

  void ConfirmSave() {
    option->DisplayOptionConfirm("SAVE");
    option->OptionConfirmOk();
  }
  void ConfirmLoad() {
    option->DisplayOptionConfirm("LOAD");
    option->OptionConfirmOk();
  }
  // Frames until the load's result has been taken over: the scene reloads, or a failed
  // load lets the box try again.
  bool RunUntilLoadHandled() {
    return frames.RunUntil(
        [this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return option->useCloud || &eng.scene() != scene;
        },
        kFrameBudget);
  }
  bool SaveFileExists() const { return fs::exists(folder.string() + PlayInfo::GetDataPath()); }

  // The stored row of `key`, read with the administrator's access: the node's JSON and
  // its priority; none when there is no row.
  struct Row {
    nlohmann::json doc;
    std::optional<double> priority;
  };
  static std::optional<Row> StoredRow(const std::string& key) {
    engine::PostgresConnection admin(server_->Admin());
    auto result = admin.Exec("SELECT doc::text, priority FROM catdash.user_nodes WHERE player_key = $1", {key});
    EXPECT_TRUE(result.status.ok) << result.status.error;
    if (!result.status.ok || result.rows.empty()) return std::nullopt;
    Row row;
    row.doc = result.rows[0][0] ? nlohmann::json::parse(*result.rows[0][0]) : nlohmann::json();
    if (result.rows[0][1]) row.priority = std::stod(*result.rows[0][1]);
    return row;
  }
  // The row once the save's "registDate" (asked for after the write) has landed.
  static std::optional<Row> RowWithDate(const std::string& key) {
    for (int i = 0; i < 500; ++i) {
      auto row = StoredRow(key);
      if (row && row->doc.contains("registDate")) return row;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return StoredRow(key);
  }
  static std::int64_t ServerMillis() {
    engine::PostgresConnection admin(server_->Admin());
    auto result = admin.Exec("SELECT floor(extract(epoch FROM clock_timestamp()) * 1000)::bigint");
    EXPECT_TRUE(result.status.ok) << result.status.error;
    return result.status.ok && !result.rows.empty() && result.rows[0][0] ? std::stoll(*result.rows[0][0]) : -1;
  }

  static cloud_test::PostgresTestServer* server_;
  static std::string startError_;

  fs::path root;    // every phone's folder of this test
  fs::path folder;  // the open phone's data folder
  std::atomic<int> reads{0};
  engine::Engine eng;
  engine::HeadlessDriver frames{eng};
  std::unique_ptr<engine::GamesService> games;  // after eng: it goes first
  engine::Scene* scene = nullptr;  // the scene the box was started in
  Option* option = nullptr;
};

cloud_test::PostgresTestServer* OptionCloudPostgres::server_ = nullptr;
std::string OptionCloudPostgres::startError_;

void SomeProgress() {
  PlayInfo::SetDiamond(10);
  PlayInfo::SetEmerald(500);
  PlayInfo::SetLanguage(Define::Language::KR);
  PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(2, std::string("Stage2"), 3, true));
  PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(3, std::string("Stage3"), 0, false));
}

std::shared_ptr<Define::StageClearInfo> Record(const std::string& name) {
  if (auto list = PlayInfo::GetStageClearInfoList()) {
    for (const auto& info : *list) {
      if (info && info->stageName == name) return info;
    }
  }
  return nullptr;
}

TEST_F(OptionCloudPostgres, SaveThenLoadOnANewPhoneRestoresTheProgress) {
  OpenPhone("old-phone", "1001", "g:1001", SomeProgress);
  ConfirmSave();
  ASSERT_TRUE(RowWithDate("g:1001"));

  OpenPhone("new-phone", "1001", "g:1001");
  ASSERT_EQ(PlayInfo::GetEmerald(), 0) << "a new phone starts from nothing";
  ASSERT_FALSE(SaveFileExists());
  ConfirmLoad();
  ASSERT_TRUE(RunUntilLoadHandled());
  EXPECT_NE(&eng.scene(), scene) << "the screen is rebuilt from the loaded progress";
  EXPECT_EQ(PlayInfo::GetDiamond(), 10);
  EXPECT_EQ(PlayInfo::GetEmerald(), 500);
  EXPECT_EQ(PlayInfo::GetLanguage(), Define::Language::KR);
  ASSERT_NE(Record("Stage2"), nullptr);
  EXPECT_EQ(Record("Stage2")->stars, 3);
  ASSERT_NE(Record("Stage3"), nullptr);
  EXPECT_FALSE(Record("Stage3")->isClear);
  EXPECT_EQ(PlayInfo::GetUserId(), "1001");
  EXPECT_TRUE(SaveFileExists()) << "the loaded progress is saved on the new phone";
}

TEST_F(OptionCloudPostgres, TheNodeKeepsTheColonAndHoldsTheSaveRecordDatedByTheServer) {
  const std::int64_t before = ServerMillis();
  OpenPhone("phone", "123", "g:123", SomeProgress);
  ConfirmSave();
  const auto row = RowWithDate("g:123");
  const std::int64_t after = ServerMillis();
  ASSERT_TRUE(row) << "the node users/g:123 is the row of key g:123";
  EXPECT_FALSE(StoredRow("g123")) << "nothing under the key without its colon";
  EXPECT_EQ(row->priority, 1.0);
  const nlohmann::json& doc = row->doc;
  EXPECT_EQ(doc["platform"], "g");
  EXPECT_EQ(doc["userId"], "123");
  EXPECT_EQ(doc["emerald"], 500);
  EXPECT_EQ(doc["goalPoints"], 0);
  EXPECT_EQ(doc["language"], static_cast<int>(Define::Language::KR));
  EXPECT_FALSE(doc.contains("lastAdDisplayTime"));
  ASSERT_TRUE(doc["registDate"].is_number_integer());
  const std::int64_t date = doc["registDate"].get<std::int64_t>();
  EXPECT_GE(date, before);
  EXPECT_LE(date, after);
}

TEST_F(OptionCloudPostgres, LoadingAMissingNodeStartsOneReadAndReloadsTheUnchangedProgress) {
  OpenCountingPhone("phone", "2002");
  PlayInfo::SetDiamond(10);
  PlayInfo::SetEmerald(500);
  ConfirmLoad();
  ConfirmLoad();  // a second tap while the read runs starts nothing
  EXPECT_FALSE(option->useCloud);
  ASSERT_TRUE(RunUntilLoadHandled());
  EXPECT_NE(&eng.scene(), scene) << "no copy in the cloud ends like a load";
  EXPECT_EQ(reads.load(), 1);
  EXPECT_EQ(PlayInfo::GetDiamond(), 10);
  EXPECT_EQ(PlayInfo::GetEmerald(), 500);
  EXPECT_TRUE(SaveFileExists());
  EXPECT_FALSE(StoredRow("g:2002"));
}

TEST_F(OptionCloudPostgres, APlayerCanNeitherReadNorOverwriteAnotherPlayersNode) {
  OpenPhone("bobs-phone", "3002", "g:3002", SomeProgress);
  ConfirmSave();
  const auto bobs = RowWithDate("g:3002");
  ASSERT_TRUE(bobs);

  // Alice's installation, its progress claiming Bob's id: the server answers as Alice.
  engine::LogCapture log;
  OpenPhone("alices-phone", "3002", "g:3001", [] {
    PlayInfo::SetDiamond(1);
    PlayInfo::SetEmerald(7);
  });
  ConfirmSave();
  ASSERT_TRUE(frames.RunUntil(
      [&log] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return log.Contains(engine::LogLevel::Error, "Database Error : ");
      },
      kFrameBudget))
      << "the refused write is logged";
  ConfirmLoad();
  ASSERT_TRUE(RunUntilLoadHandled());
  EXPECT_EQ(PlayInfo::GetDiamond(), 1) << "Bob's node is not Alice's to read";
  EXPECT_EQ(PlayInfo::GetEmerald(), 7);
  const auto after = StoredRow("g:3002");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->doc, bobs->doc) << "nor hers to overwrite";
}

TEST_F(OptionCloudPostgres, AServerStoppedBetweenSaveAndLoadFailsTheLoadAndARetryWorks) {
  OpenPhone("phone", "4001", "g:4001", SomeProgress);
  ConfirmSave();
  ASSERT_TRUE(RowWithDate("g:4001"));
  PlayInfo::SetEmerald(1);
  PlayInfo::SetDiamond(2);

  engine::LogCapture log;
  server_->Stop(/*immediate=*/true);
  // The suite's other tests need the server back, also when an assertion ends this one.
  // (Starting a running server would fail and make the fixture lose track of it.)
  struct Restart {
    ~Restart() {
      if (!isRunning) server->Resume();
    }
    cloud_test::PostgresTestServer* server;
    bool isRunning = false;
  } restart{server_};
  ConfirmLoad();
  ASSERT_TRUE(RunUntilLoadHandled());
  EXPECT_EQ(&eng.scene(), scene) << "no reload";
  EXPECT_TRUE(option->useCloud) << "the load may be tried again";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Database Error : "));
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(PlayerFor("g:4001").password), std::string::npos) << "credentials never logged";
  }
  EXPECT_EQ(PlayInfo::GetEmerald(), 1);
  EXPECT_FALSE(SaveFileExists());

  restart.isRunning = server_->Resume();
  ASSERT_TRUE(restart.isRunning);
  ConfirmLoad();
  ASSERT_TRUE(RunUntilLoadHandled());
  EXPECT_NE(&eng.scene(), scene);
  EXPECT_EQ(PlayInfo::GetEmerald(), 500);
  EXPECT_EQ(PlayInfo::GetDiamond(), 10);
  EXPECT_TRUE(SaveFileExists());
}

// The password may also live in libpq's own password file; the profile then holds only
// the address and the role. Without a password anywhere the server refuses, and neither
// failure nor success logs a secret.
TEST_F(OptionCloudPostgres, ThePasswordMayComeFromLibpqsPasswordFile) {
  const auto& player = PlayerFor("g:5001");
  const fs::path passFile = root / "pgpass";
  fs::create_directories(root);
  std::ofstream(passFile) << "*:*:*:" << player.role << ":" << player.password << "\n";
  fs::permissions(passFile, fs::perms::owner_read | fs::perms::owner_write);
  struct PassFile {
    explicit PassFile(const fs::path& file) { ::setenv("PGPASSFILE", file.c_str(), 1); }
    ~PassFile() { ::unsetenv("PGPASSFILE"); }
  };

  engine::LogCapture log;
  {
    PassFile pass(root / "no-such-file");
    folder = root / "phone-without";
    fs::create_directories(folder);
    dataFolder_.emplace(folder.string());
    StartGamesService("5001", CloudOf("g:5001", /*withPassword=*/false));
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("5001");
    SomeProgress();
    StartBox();
    ConfirmSave();
    ASSERT_TRUE(frames.RunUntil(
        [&log] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return log.Contains(engine::LogLevel::Error, "Database Error : ");
        },
        kFrameBudget));
    EXPECT_FALSE(StoredRow("g:5001")) << "no password, no write";
  }
  {
    PassFile pass(passFile);
    OpenPhone("phone", "5001", "g:5001", SomeProgress);
    StartGamesService("5001", CloudOf("g:5001", /*withPassword=*/false));
    ConfirmSave();
    const auto row = RowWithDate("g:5001");
    ASSERT_TRUE(row) << "the password file answered";
    EXPECT_EQ(row->doc["emerald"], 500);
  }
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(player.password), std::string::npos) << "credentials never logged: " << line.text;
  }
}

// An address given apart from the profile (the --cloud flag, which may hold no
// password) still signs in with the profile's role and password.
TEST_F(OptionCloudPostgres, AnAddressFromTheCommandLineUsesTheProfilesCredentials) {
  OpenPhone("phone", "6001", "g:6001", SomeProgress);
  Common::SetDatabaseUrl(server_->Url());
  ConfirmSave();
  const auto row = RowWithDate("g:6001");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->doc["userId"], "6001");
}

}  // namespace
