/*
 * Holds a table of named cases that drive a cloud store through its public calls and compare what
 * comes back. Each case gets a CloudSession, asks it for a database acting as one player, and
 * works through the blocking helpers, so one step has completed before the next begins. Cases use
 * player keys of their own and compare row counts with a count taken first, so they do not depend
 * on the order they run in. A test suite supplies the session and passes BehaviourCases with
 * CaseName to GoogleTest as parameters.
 */
#pragma once

// One behaviour table for every cloud store: the SQLite unit tests and the PostgreSQL
// peer tests run the same cases, so both stores keep the same contract.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/server_value.h"
#include "support/cloud_test_calls.h"

namespace cloud_test {

// How a case reaches a store.
class CloudSession {
 public:
  virtual ~CloudSession() = default;
  // A database acting as the owner of player `key` (on PostgreSQL: that player's role).
  virtual engine::CloudDatabase& For(const std::string& key) = 0;
  // Rows stored, read with the store's own administrator access.
  virtual std::int64_t CountEvents(const std::string& name) = 0;
  // The cases need this count because a player's own read of a fall report is refused.
  virtual std::int64_t CountFallReports(const std::string& stage) = 0;
};

// The body is a plain function pointer, so a case's lambda can capture nothing and gets all it
// needs from the session. The name becomes part of a GoogleTest name, so it must be unique and
// made of letters and digits.
struct BehaviourCase {
  const char* name;
  void (*run)(CloudSession&);
};

// The key goes in as it stands, so a key with a slash would address a deeper level.
inline std::string NodePath(const std::string& key) { return "users/" + key; }

// Uses the system clock and not a steady one, because the result is compared with wall-clock times
// stamped by the store.
inline std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Keys that would break a store splicing them into SQL or file paths.
inline const std::vector<std::string>& HostileKeys() {
  // Covers quotes, a statement end with a comment, parent-folder steps, pattern characters with a
  // trailing backslash, text beyond ASCII, and a long key of 202 characters. The list is built
  // once and lives until the program ends, so returning a reference is fine.
  static const std::vector<std::string> keys = {
      "g:o'brien", "g:\"quoted\"", "g:1; DROP TABLE user_nodes; --", "..", "g:..\\..\\etc",
      "g:%_*\\", "g:ключ-鍵-🐱", "g:" + std::string(200, 'k'),
  };
  return keys;
}

inline const std::vector<BehaviourCase>& BehaviourCases() {
  static const std::vector<BehaviourCase> cases = {
      {"SetThenGetGivesTheSameJsonAndPriority",
       [](CloudSession& s) {
         auto ref = s.For("g:set1").GetReference(NodePath("g:set1"));
         // The big number is 2^53 + 1, which a double cannot hold: a store that passed it through
         // one would give back 9007199254740992 and fail the comparison.
         nlohmann::json saved = {{"emerald", 5}, {"userId", "set1"}, {"list", {1, 2, 3}},
                                 {"nested", {{"f", 1.5}, {"big", 9007199254740993LL}}}};
         ASSERT_TRUE(Set(ref, saved, 1.0).ok);
         Read read = Get(ref);
         ASSERT_TRUE(read.status.ok) << read.status.error;
         ASSERT_TRUE(read.snapshot.GetRawJsonValue());
         // Compared as parsed values, so a store may order keys or space the text in its own way.
         EXPECT_EQ(nlohmann::json::parse(*read.snapshot.GetRawJsonValue()), saved);
         EXPECT_EQ(read.snapshot.Priority(), 1.0);
         EXPECT_EQ(read.snapshot.Key(), "g:set1");
       }},
      {"ChildPathsOfANodeWrittenWholeAreReadable",
       [](CloudSession& s) {
         auto& db = s.For("g:child1");
         // The list becomes an array of two objects, so list/1/stars below means the second one,
         // counted from 0, and gives 1.
         ASSERT_TRUE(Set(db.GetReference("users/g:child1"),
                         {{"emerald", 7}, {"list", {{{"stars", 3}}, {{"stars", 1}}}}})
                         .ok);
         struct Row {
           const char* path;
           nlohmann::json expected;  // null: no value there
         };
         for (const Row& row : std::vector<Row>{{"users/g:child1/emerald", 7},
                                                {"users/g:child1/list/1/stars", 1},
                                                {"users/g:child1/list/7", nullptr},
                                                {"users/g:child1/missing", nullptr},
                                                {"users/g:child1/emerald/deeper", nullptr}}) {
           Read read = Get(db.GetReference(row.path));
           // Absence is not an error: an index past the end, an unknown name and a step below a
           // plain number must all succeed and simply carry no value.
           ASSERT_TRUE(read.status.ok) << row.path << ": " << read.status.error;
           if (row.expected.is_null()) {
             EXPECT_FALSE(read.snapshot.GetRawJsonValue()) << row.path;
           } else {
             EXPECT_EQ(read.snapshot.Value(), row.expected) << row.path;
           }
         }
         // The reference API reaches the same place.
         EXPECT_EQ(Get(db.GetRootReference().Child("users").Child("g:child1").Child("emerald"))
                       .snapshot.Value(),
                   nlohmann::json(7));
       }},
      {"WritingAParentReplacesItsChildren",
       [](CloudSession& s) {
         auto ref = s.For("g:parent1").GetReference("users/g:parent1");
         ASSERT_TRUE(Set(ref, {{"a", 1}, {"b", 2}}).ok);
         // A write to the node replaces it whole and does not merge: b was not named, so it must
         // be gone afterwards.
         ASSERT_TRUE(Set(ref, {{"a", 3}}).ok);
         EXPECT_EQ(Get(ref).snapshot.Value(), nlohmann::json({{"a", 3}}));
         EXPECT_FALSE(Get(ref.Child("b")).snapshot.Exists());
       }},
      {"WritingAChildKeepsItsSiblings",
       [](CloudSession& s) {
         auto ref = s.For("g:sib1").GetReference("users/g:sib1");
         ASSERT_TRUE(Set(ref, {{"a", 1}, {"b", {{"c", 2}}}}).ok);
         // The write goes two levels down, so it must keep both a at the top and c beside the new
         // d.
         ASSERT_TRUE(Set(ref.Child("b/d"), "x").ok);
         EXPECT_EQ(Get(ref).snapshot.Value(), nlohmann::json({{"a", 1}, {"b", {{"c", 2}, {"d", "x"}}}}));
       }},
      {"UpdateChildrenChangesOnlyTheNamedOnes",
       [](CloudSession& s) {
         auto ref = s.For("g:upd1").GetReference("users/g:upd1");
         ASSERT_TRUE(Set(ref, {{"a", 1}, {"b", 2}, {"gone", true}}, 1.0).ok);
         // Shows four effects in one call: b is overwritten, c is created, the path d/e creates d
         // on the way, and null removes gone. The untouched a must survive.
         ASSERT_TRUE(Update(ref, {{"b", 3}, {"c", {{"x", 1}}}, {"d/e", 5}, {"gone", nullptr}}).ok);
         EXPECT_EQ(Get(ref).snapshot.Value(),
                   nlohmann::json({{"a", 1}, {"b", 3}, {"c", {{"x", 1}}}, {"d", {{"e", 5}}}}));
         EXPECT_EQ(Get(ref).snapshot.Priority(), 1.0) << "updating children keeps the priority";
       }},
      {"UpdateChildrenCreatesAMissingNode",
       [](CloudSession& s) {
         auto ref = s.For("g:upd2").GetReference("users/g:upd2");
         // No Set comes first, so the update itself has to create the node.
         ASSERT_TRUE(Update(ref, {{"registDate", 1}}).ok);
         EXPECT_EQ(Get(ref).snapshot.Value(), nlohmann::json({{"registDate", 1}}));
       }},
      {"ServerTimestampBecomesTheStoresMilliseconds",
       [](CloudSession& s) {
         auto ref = s.For("g:ts1").GetReference("users/g:ts1");
         ASSERT_TRUE(Set(ref, {{"emerald", 1}}).ok);
         // The two clock readings bracket the write, so the stored time must lie between them,
         // give or take the slack.
         const std::int64_t before = NowMs();
         ASSERT_TRUE(Update(ref, {{"registDate", engine::ServerValue::Timestamp()}}).ok);
         const std::int64_t after = NowMs();
         auto stamp = Get(ref.Child("registDate")).snapshot.Value();
         // A marker stored as it was sent, without being replaced by a time, would not pass as an
         // integer here.
         ASSERT_TRUE(stamp && stamp->is_number_integer()) << (stamp ? stamp->dump() : "none");
         // Same machine, so the store's clock agrees with ours up to clock granularity.
         constexpr std::int64_t kSlackMs = 1000;
         EXPECT_GE(stamp->get<std::int64_t>(), before - kSlackMs);
         EXPECT_LE(stamp->get<std::int64_t>(), after + kSlackMs);
         EXPECT_EQ(Get(ref.Child("emerald")).snapshot.Value(), nlohmann::json(1));
         // Also inside a whole-node write.
         ASSERT_TRUE(Set(ref, {{"at", {{"t", engine::ServerValue::Timestamp()}}}}).ok);
         auto nested = Get(ref.Child("at/t")).snapshot.Value();
         ASSERT_TRUE(nested && nested->is_number_integer());
         // Only the lower bound is checked: after was read before this second write, so it is no
         // upper limit for it.
         EXPECT_GE(nested->get<std::int64_t>(), before - kSlackMs);
       }},
      {"AMissingNodeGivesNullRawJson",
       [](CloudSession& s) {
         Read read = Get(s.For("g:missing1").GetReference("users/g:missing1"));
         // The read itself must succeed, which lets a caller tell a new player from a failed call.
         ASSERT_TRUE(read.status.ok) << read.status.error;
         EXPECT_FALSE(read.snapshot.Exists());
         EXPECT_EQ(read.snapshot.GetRawJsonValue(), std::nullopt);
       }},
      {"SettingNullRemovesTheNode",
       [](CloudSession& s) {
         auto ref = s.For("g:null1").GetReference("users/g:null1");
         ASSERT_TRUE(Set(ref, {{"a", 1}}).ok);
         // The null pointer becomes a JSON null, so the store receives the text null as the new
         // value.
         ASSERT_TRUE(Set(ref, nullptr).ok);
         EXPECT_FALSE(Get(ref).snapshot.Exists());
       }},
      {"TheKeyKeepsItsColon",
       [](CloudSession& s) {
         auto& db = s.For("g:123");
         ASSERT_TRUE(Set(db.GetReference("users/g:123"), {{"userId", "123"}}).ok);
         Read read = Get(db.GetRootReference().Child("users").Child("g:123"));
         EXPECT_EQ(read.snapshot.Key(), "g:123");
         EXPECT_EQ(read.snapshot.Value(), nlohmann::json({{"userId", "123"}}));
         // A store that cut the key at the colon would find the node under g, and one that dropped
         // the colon would find it under g123.
         EXPECT_FALSE(Get(db.GetReference("users/g")).snapshot.Exists());
         EXPECT_FALSE(Get(db.GetReference("users/g123")).snapshot.Exists());
       }},
      {"HostileKeysAreStoredAndReadLiterally",
       [](CloudSession& s) {
         for (const auto& key : HostileKeys()) {
           auto ref = s.For(key).GetRootReference().Child("users");
           ref = ref.Child(key);  // '/' separates levels, so no key holds one
           ASSERT_EQ(ref.Key(), key);
           // The key is used as node name, as stored text and as a child name, so each of the
           // three ways into the store is tried.
           nlohmann::json value = {{"key", key}, {key, "as a child name too"}};
           auto status = Set(ref, value);
           ASSERT_TRUE(status.ok) << key << ": " << status.error;
           Read read = Get(ref);
           ASSERT_TRUE(read.status.ok) << key << ": " << read.status.error;
           EXPECT_EQ(read.snapshot.Value(), value) << key;
           // For the key made of two dots this must read a child of that name and not climb to the
           // parent.
           EXPECT_EQ(Get(ref.Child(key)).snapshot.Value(), nlohmann::json("as a child name too"))
               << key;
         }
       }},
      {"AnalyticsEventsAreStored",
       [](CloudSession& s) {
         auto& db = s.For("g:an1");
         // Counted first because the store may already hold such events, so only the growth of 2
         // is checked.
         const std::int64_t before = s.CountEvents("stage_clear");
         ASSERT_TRUE(LogEvent(db, "stage_clear", "stage_12", 1).ok);
         ASSERT_TRUE(LogEvent(db, "stage_clear", "stage_13", 1).ok);
         EXPECT_EQ(s.CountEvents("stage_clear"), before + 2);
       }},
      {"FallReportsAreAddedButNotReadable",
       [](CloudSession& s) {
         auto& db = s.For("g:fall1");
         const std::int64_t before = s.CountFallReports("Stage7");
         nlohmann::json at = {{"x", 12.5}, {"y", -100.25}, {"z", 0}};
         // Written once by path and once through Child; both must reach the same place. Unlike a
         // player's node, a second write here adds a row and replaces nothing, hence the growth of
         // 2.
         ASSERT_TRUE(Set(db.GetReference("errors/Stage7"), at).ok);
         ASSERT_TRUE(Set(db.GetRootReference().Child("errors").Child("Stage7"), at).ok);
         EXPECT_EQ(s.CountFallReports("Stage7"), before + 2) << "each fall adds a report";
         // The status itself must fail, unlike the read of a missing node, which succeeds without
         // a value.
         EXPECT_FALSE(Get(db.GetReference("errors/Stage7")).status.ok);
       }},
      {"PathsOutsideTheTreeAndBadJsonAreRefused",
       [](CloudSession& s) {
         auto& db = s.For("g:bad1");
         // In turn: no path, the players' level without a key, an unknown top level, errors
         // without a stage, and a level too deep below a stage.
         for (const char* path : {"", "users", "settings/x", "errors", "errors/Stage1/x"}) {
           auto status = Set(db.GetReference(path), {{"a", 1}});
           EXPECT_FALSE(status.ok) << "'" << path << "'";
           EXPECT_FALSE(status.error.empty()) << "'" << path << "'";
         }
         EXPECT_FALSE(Get(db.GetReference("users")).status.ok) << "no listing of all players";
         // Needs SetRaw, since Set writes its text from a parsed value and could not produce this
         // cut-off JSON.
         auto bad = SetRaw(db.GetReference("users/g:bad1"), "{\"a\": ");
         EXPECT_FALSE(bad.ok);
         EXPECT_FALSE(Set(db.GetReference("users/g:bad1/a"), 1, 2.0).ok)
             << "a priority belongs to a whole node";
       }},
      {"CallsCompleteInTheOrderTheyWereMade",
       [](CloudSession& s) {
         auto ref = s.For("g:order1").GetReference("users/g:order1");
         constexpr int kWrites = 20;
         std::vector<int> completed;
         std::mutex mutex;
         for (int i = 0; i < kWrites; ++i) {
           // Each callback copies its own i, as the loop variable has moved on by the time it
           // runs. The list and the mutex are shared by reference, and the lock guards them
           // because callbacks may run on another thread.
           ref.SetValue({{"n", i}}, std::nullopt, [&, i](const engine::CloudStatus&) {
             std::lock_guard lock(mutex);
             completed.push_back(i);
           });
         }
         // Doubles as the wait: this read is queued behind the 20 writes, so when calls complete
         // in order its answer means every callback has run. The last write wins, so n is 19.
         EXPECT_EQ(Get(ref).snapshot.Value(), nlohmann::json({{"n", kWrites - 1}}));
         std::lock_guard lock(mutex);
         ASSERT_EQ(completed.size(), static_cast<std::size_t>(kWrites));
         for (int i = 0; i < kWrites; ++i) EXPECT_EQ(completed[static_cast<std::size_t>(i)], i);
       }},
      {"DependencyCheckReportsAvailable",
       [](CloudSession& s) {
         auto [status, detail] = Check(s.For("g:dep1"));
         EXPECT_EQ(status, engine::DependencyStatus::Available) << detail;
       }},
  };
  return cases;
}

// GoogleTest finds this through the namespace of the type and prints the case's name in messages,
// where it would otherwise dump the bytes of the struct.
inline void PrintTo(const BehaviourCase& c, std::ostream* out) { *out << c.name; }

// The name generator for a parameterised suite: it gives each test its case's name in place of a
// bare index.
inline std::string CaseName(const testing::TestParamInfo<BehaviourCase>& info) {
  return info.param.name;
}

}  // namespace cloud_test
