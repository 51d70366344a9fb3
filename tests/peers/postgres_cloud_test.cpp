// The cloud backend against a real PostgreSQL server: the shared behaviour table, the
// access rules the server enforces for each player's role, and faults of the server.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/cloud_admin/cloud_provisioning.h"
#include "engine/core/log.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/postgres_cloud_store.h"
#include "platform/cloud/postgres_connection.h"
#include "support/cloud_behaviour_cases.h"
#include "support/postgres_test_server.h"

namespace engine {
namespace {

using cloud_test::Get;
using cloud_test::Set;

// The server starts once per suite and its tests share it, so rows and roles left by one test are
// there for the next. A test that stops or freezes the server must bring it back before it ends.
class PostgresCloud : public testing::Test {
 public:
  static void SetUpTestSuite() {
    server_ = new cloud_test::PostgresTestServer();
    std::string error;
    // A failed start is kept in startError_ instead of being reported here, because SetUp decides
    // for each test whether it means a skip or a failure.
    if (!server_->Start(error)) {
      startError_ = error;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

 protected:
  void SetUp() override {
    if (!startError_.empty()) {
      // GTEST_FAIL returns from SetUp, so the skip below is not reached, and GoogleTest does not
      // run the test body after a fatal failure here.
      if (cloud_test::PostgresTestServer::MustStart()) GTEST_FAIL() << "PostgreSQL unavailable under CI: " << startError_;
      GTEST_SKIP() << "PostgreSQL unavailable: " << startError_;
    }
  }

  // Provisions a key on its first use and then serves the same role and password from the map. The
  // cache is needed because a second AddPlayer for one key is refused. References stay valid while
  // other keys are added, since std::map does not move its nodes.
  static const CloudProvisioning::Player& PlayerFor(const std::string& key) {
    static std::map<std::string, CloudProvisioning::Player> players;
    auto it = players.find(key);
    if (it == players.end()) {
      CloudProvisioning::Player player;
      auto status = CloudProvisioning::AddPlayer(server_->Admin(), key, "", player);
      // EXPECT, because the ASSERT macros return without a value and so cannot be used in a
      // function that returns one.
      EXPECT_TRUE(status.ok) << key << ": " << status.error;
      it = players.emplace(key, player).first;
    }
    return it->second;
  }
  // Opens a new handle with the player's own role, not the administrator's, so the server's access
  // rules apply to what a test does through it. Two calls with one key share the role but not the
  // handle.
  static std::unique_ptr<CloudDatabase> DatabaseAs(const std::string& key) {
    const auto& player = PlayerFor(key);
    return std::make_unique<CloudDatabase>(
        std::make_unique<PostgresCloudStore>(server_->Config(player.role, player.password)));
  }
  // Counts as the administrator, since player roles may not SELECT from the report and event
  // tables. A failed query, an empty result or a NULL gives -1, which no count(*) can return, so
  // an error is not mistaken for "no rows".
  static std::int64_t AdminCount(const char* sql, const std::string& value) {
    PostgresConnection admin(server_->Admin());
    auto result = admin.Exec(sql, {value});
    if (!result.status.ok || result.rows.empty() || !result.rows[0][0]) return -1;
    return std::stoll(*result.rows[0][0]);
  }

  static cloud_test::PostgresTestServer* server_;
  static std::string startError_;
};

cloud_test::PostgresTestServer* PostgresCloud::server_ = nullptr;
std::string PostgresCloud::startError_;

// Each key acts through its own player role, as a game installation would.
class PostgresSession : public cloud_test::CloudSession {
 public:
  // Takes the two helpers as functions because they are protected members of the fixture: the test
  // body may name them, this class may not.
  explicit PostgresSession(std::function<std::unique_ptr<CloudDatabase>(const std::string&)> open,
                           std::function<std::int64_t(const char*, const std::string&)> count)
      : open_(std::move(open)), count_(std::move(count)) {}
  CloudDatabase& For(const std::string& key) override {
    // operator[] inserts a null pointer for a new key, which the next line takes as the sign to
    // open a database. Later calls with that key return the same handle, and the reference lives
    // as long as the session.
    auto& db = databases_[key];
    if (!db) db = open_(key);
    return *db;
  }
  // The filter is the name alone, so rows from other players and from earlier cases on the same
  // server count too.
  std::int64_t CountEvents(const std::string& name) override {
    return count_("SELECT count(*) FROM catdash.analytics_events WHERE name = $1", name);
  }
  std::int64_t CountFallReports(const std::string& stage) override {
    return count_("SELECT count(*) FROM catdash.fall_reports WHERE stage = $1", stage);
  }

 private:
  std::function<std::unique_ptr<CloudDatabase>(const std::string&)> open_;
  std::function<std::int64_t(const char*, const std::string&)> count_;
  std::map<std::string, std::unique_ptr<CloudDatabase>> databases_;
};

// Inheriting the fixture gives the shared cases the same server start and the same skip-or-fail
// rule as the tests below.
class PostgresBehaviour : public PostgresCloud,
                          public testing::WithParamInterface<cloud_test::BehaviourCase> {};

TEST_P(PostgresBehaviour, Holds) {
  // Handles last for one case, while the roles behind them stay in PlayerFor's map for later
  // cases.
  PostgresSession session(DatabaseAs, AdminCount);
  GetParam().run(session);
}

INSTANTIATE_TEST_SUITE_P(Cases, PostgresBehaviour, testing::ValuesIn(cloud_test::BehaviourCases()),
                         cloud_test::CaseName);

TEST_F(PostgresCloud, APlayerCannotReadOrOverwriteAnotherPlayersNode) {
  auto alice = DatabaseAs("g:alice");
  auto bob = DatabaseAs("g:bob");
  const nlohmann::json bobs = {{"emerald", 100}};
  // Bob's row must exist first; otherwise Alice's empty reads below would prove nothing.
  ASSERT_TRUE(Set(bob->GetReference("users/g:bob"), bobs, 1.0).ok);

  auto peek = Get(alice->GetReference("users/g:bob"));
  EXPECT_FALSE(peek.snapshot.Exists()) << "row-level security hides other players' rows";
  EXPECT_FALSE(Get(alice->GetReference("users/g:bob/emerald")).snapshot.Exists());

  struct Attempt {
    const char* name;
    CloudStatus status;
  };
  // The four writes run while this list is being built, before the first check. Three aim at Bob's
  // row; the last tries to claim a key that no player has been given.
  for (const Attempt& attempt : std::vector<Attempt>{
           {"set whole node", Set(alice->GetReference("users/g:bob"), {{"emerald", 0}})},
           {"set child", Set(alice->GetReference("users/g:bob/emerald"), 0)},
           {"update children", cloud_test::Update(alice->GetReference("users/g:bob"), {{"emerald", 0}})},
           {"create unmapped key", Set(alice->GetReference("users/g:nobody"), {{"a", 1}})},
       }) {
    EXPECT_FALSE(attempt.status.ok) << attempt.name;
  }
  // The stored value must still be 100, not 0: a refused write may not leave part of itself
  // behind.
  EXPECT_EQ(Get(bob->GetReference("users/g:bob")).snapshot.Value(), bobs);

  // Straight SQL as alice: no way around the rules either.
  const auto& player = PlayerFor("g:alice");
  PostgresConnection sql(server_->Config(player.role, player.password));
  // The key is Alice's own and only the owner is forged, so the check falls on the owner column.
  auto forged = sql.Exec(
      "INSERT INTO catdash.user_nodes (player_key, owner, doc, updated_ms) "
      "VALUES ($1, $2, '{}', 0)",
      {std::string("g:alice"), PlayerFor("g:bob").role});
  EXPECT_FALSE(forged.status.ok) << "an owner other than oneself is refused";
  auto mapping = sql.Exec("SELECT player_key FROM catdash.players");
  ASSERT_TRUE(mapping.status.ok) << mapping.status.error;
  // Alice and Bob both have mappings by now, so a single row shows that the server filters the
  // table by role.
  ASSERT_EQ(mapping.rows.size(), 1u) << "a player sees only their own key mapping";
  EXPECT_EQ(mapping.rows[0][0], "g:alice");
  // Setting the column to itself would change nothing, so the refusal concerns the right to
  // update, not the value. Hiding rows would not be enough here, as an UPDATE that matches no rows
  // succeeds.
  auto remap = sql.Exec("UPDATE catdash.players SET role_name = role_name");
  EXPECT_FALSE(remap.status.ok);
}

TEST_F(PostgresCloud, PlayersCanAddButNeverReadOrChangeReportsAndEvents) {
  auto db = DatabaseAs("g:carol");
  // Both inserts must succeed first, so the refusals below cannot come from a role that has no
  // access at all.
  ASSERT_TRUE(cloud_test::LogEvent(*db, "cat_purchase", "total_3", 1).ok);
  ASSERT_TRUE(Set(db->GetReference("errors/Stage9"), {{"x", 1}, {"y", -101}, {"z", 0}}).ok);
  const auto& player = PlayerFor("g:carol");
  PostgresConnection sql(server_->Config(player.role, player.password));
  for (const char* statement : {
           "SELECT * FROM catdash.analytics_events",
           "SELECT * FROM catdash.fall_reports",
           "UPDATE catdash.analytics_events SET param_value = 0",
           "DELETE FROM catdash.analytics_events",
           "UPDATE catdash.fall_reports SET stage = 'x'",
           "DELETE FROM catdash.fall_reports",
           "DELETE FROM catdash.user_nodes",
           "INSERT INTO catdash.analytics_events (name, param_name, param_value, reporter) "
           "VALUES ('e', 'p', 1, 'someone_else')",
       }) {
    auto result = sql.Exec(statement);
    EXPECT_FALSE(result.status.ok) << statement;
    // 42501 is PostgreSQL's insufficient_privilege. Checking the code keeps a misspelt table or a
    // syntax error from passing as a refusal.
    EXPECT_EQ(result.sqlState, "42501") << statement << ": " << result.status.error;
  }
}

TEST_F(PostgresCloud, ServerStoppedBetweenSaveAndLoadFailsThenARetryWorks) {
  auto db = DatabaseAs("g:dave");
  const nlohmann::json saved = {{"emerald", 42}};
  ASSERT_TRUE(Set(db->GetReference("users/g:dave"), saved, 1.0).ok);

  // Up to Resume the checks are EXPECTs, which carry on after a failure; an ASSERT would return
  // and leave the server down for later tests.
  server_->Stop(/*immediate=*/true);
  auto failed = Get(db->GetReference("users/g:dave"));
  EXPECT_FALSE(failed.status.ok);
  EXPECT_FALSE(failed.status.error.empty());
  // A missing snapshot alone looks like a player with no data yet, so callers need the failed
  // status to tell the two apart.
  EXPECT_FALSE(failed.snapshot.Exists());
  auto [dependency, detail] = cloud_test::Check(*db);
  EXPECT_EQ(dependency, DependencyStatus::Unavailable) << detail;

  ASSERT_TRUE(server_->Resume());
  // The same handle is used again without reopening, so the store has to replace its lost
  // connection by itself.
  auto retried = Get(db->GetReference("users/g:dave"));
  ASSERT_TRUE(retried.status.ok) << retried.status.error;
  EXPECT_EQ(retried.snapshot.Value(), saved);
}

TEST_F(PostgresCloud, AServerThatStopsAnsweringGivesAFailureNotAHang) {
  auto db = DatabaseAs("g:erin");
  ASSERT_TRUE(Set(db->GetReference("users/g:erin"), {{"a", 1}}).ok);
  server_->Freeze(true);
  auto stalled = Get(db->GetReference("users/g:erin"));
  // Thawed before any check, so no failed assertion can leave the server frozen.
  server_->Freeze(false);
  EXPECT_FALSE(stalled.status.ok);
  // The text separates a wait that ran out from a refused or broken connection.
  EXPECT_NE(stalled.status.error.find("no answer"), std::string::npos) << stalled.status.error;
  auto later = Get(db->GetReference("users/g:erin"));
  ASSERT_TRUE(later.status.ok) << later.status.error;
  EXPECT_EQ(later.snapshot.Value(), nlohmann::json({{"a", 1}}));
}

TEST_F(PostgresCloud, BadCredentialsFailWithoutShowingThePassword) {
  LogCapture log;
  const auto& player = PlayerFor("g:frank");
  // The wrong password contains the real one, so the log search for the real password also catches
  // a line that shows the wrong one.
  const std::string wrong = "wrong-" + player.password;
  struct Row {
    const char* name;
    CloudConfig config;
  };
  for (const Row& row : std::vector<Row>{
           {"wrong password", server_->Config(player.role, wrong)},
           {"unknown role", server_->Config("catdash_p_nobody", wrong)},
       }) {
    std::string error;
    auto db = CloudDatabase::Open(row.config, &error);
    // Open has to succeed even with bad credentials; the failure is expected from the first
    // operation.
    ASSERT_TRUE(db) << error;
    auto status = Set(db->GetReference("users/g:frank"), {{"a", 1}});
    EXPECT_FALSE(status.ok) << row.name;
    EXPECT_EQ(status.error.find(wrong), std::string::npos) << status.error;
  }
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(wrong), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(player.password), std::string::npos) << line.text;
  }
}

TEST_F(PostgresCloud, ProvisioningTheSameKeyTwiceIsRefusedAndRolesStayDistinct) {
  const std::string firstRole = PlayerFor("g:alice").role;
  CloudProvisioning::Player again;
  // Calls AddPlayer directly, because PlayerFor would answer from its map without asking the
  // server.
  EXPECT_FALSE(CloudProvisioning::AddPlayer(server_->Admin(), "g:alice", "", again).ok);
  EXPECT_EQ(PlayerFor("g:alice").role, firstRole);
  EXPECT_NE(firstRole, PlayerFor("g:bob").role);
  EXPECT_TRUE(CloudProvisioning::InitSchema(server_->Admin()).ok) << "init-schema can run again";
}

TEST_F(PostgresCloud, ANeverStartedServerIsUnavailableAtOnceOnEveryCall) {
  CloudConfig config = server_->Config("x", "y");
  // A host that begins with a slash is a socket folder to libpq. This one does not exist, so
  // connecting fails at once instead of waiting for a timeout.
  config.url = "postgresql:///postgres?host=/nonexistent-catdash-socket";
  CloudDatabase db(std::make_unique<PostgresCloudStore>(config));
  auto [status, detail] = cloud_test::Check(db);
  EXPECT_EQ(status, DependencyStatus::Unavailable);
  EXPECT_NE(detail.find("cannot connect"), std::string::npos) << detail;
  EXPECT_FALSE(Get(db.GetReference("users/g:1")).status.ok);
}

}  // namespace
}  // namespace engine
