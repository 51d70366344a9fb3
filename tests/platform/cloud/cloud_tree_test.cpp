#include "platform/cloud/cloud_tree.h"

#include <gtest/gtest.h>

#include "platform/cloud/cloud_location.h"
#include "platform/cloud/server_value.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(CloudTree, ValueAtWalksMembersAndListIndices) {
  const json doc = {{"a", {{"b", 1}}}, {"list", {10, 20}}, {"n", nullptr}};
  struct Row {
    std::vector<std::string> path;
    std::optional<json> expected;
  };
  for (const Row& row : std::vector<Row>{
           {{}, doc},
           {{"a", "b"}, 1},
           {{"list", "1"}, 20},
           {{"list", "2"}, std::nullopt},
           {{"list", "01"}, std::nullopt},
           {{"list", "-1"}, std::nullopt},
           {{"a", "b", "c"}, std::nullopt},
           {{"n"}, std::nullopt},
           {{"missing"}, std::nullopt},
       }) {
    EXPECT_EQ(CloudTree::ValueAt(doc, row.path), row.expected) << json(row.path).dump();
  }
}

TEST(CloudTree, SetAtCreatesReplacesAndRemoves) {
  struct Row {
    const char* name;
    json before;
    std::vector<std::string> path;
    json value;
    json after;
  };
  for (const Row& row : std::vector<Row>{
           {"whole", {{"a", 1}}, {}, {{"b", 2}}, {{"b", 2}}},
           {"into missing node", nullptr, {"a", "b"}, 1, {{"a", {{"b", 1}}}}},
           {"scalar becomes object", {{"a", 5}}, {"a", "b"}, 1, {{"a", {{"b", 1}}}}},
           {"sibling kept", {{"a", 1}}, {"b"}, 2, {{"a", 1}, {"b", 2}}},
           {"null removes", {{"a", 1}, {"b", 2}}, {"a"}, nullptr, {{"b", 2}}},
           {"null on missing is nothing", {{"a", 1}}, {"x", "y"}, nullptr, {{"a", 1}}},
           {"list element", {{"l", {1, 2}}}, {"l", "0"}, 9, {{"l", {9, 2}}}},
           {"list append", {{"l", {1}}}, {"l", "1"}, 2, {{"l", {1, 2}}}},
       }) {
    json doc = row.before;
    ASSERT_TRUE(CloudTree::SetAt(doc, row.path, row.value).ok) << row.name;
    EXPECT_EQ(doc, row.after) << row.name;
  }
  json doc = {{"l", {1}}};
  EXPECT_FALSE(CloudTree::SetAt(doc, {"l", "x"}, 1).ok);
  EXPECT_FALSE(CloudTree::SetAt(doc, {"l", "5"}, 1).ok);
}

TEST(ServerValue, TimestampIsFoundAndResolvedAtAnyDepth) {
  json value = {{"registDate", ServerValue::Timestamp()},
                {"deep", {{"list", {1, ServerValue::Timestamp()}}}},
                {"lookalike", {{".sv", "other"}}},
                {"text", ".sv timestamp"}};
  EXPECT_TRUE(ServerValue::Contains(value));
  ServerValue::Resolve(value, 1234);
  EXPECT_EQ(value, json({{"registDate", 1234},
                         {"deep", {{"list", {1, 1234}}}},
                         {"lookalike", {{".sv", "other"}}},
                         {"text", ".sv timestamp"}}));
  EXPECT_FALSE(ServerValue::Contains(value));
  EXPECT_FALSE(ServerValue::IsTimestamp(json({{".sv", "timestamp"}, {"x", 1}})));
}

TEST(CloudLocation, NamesPlayerNodesAndFallReportsOnly) {
  struct Row {
    const char* path;
    bool forWrite;
    bool ok;
    CloudLocation::Kind kind;
    const char* key;
    std::vector<std::string> inside;
  };
  using K = CloudLocation::Kind;
  for (const Row& row : std::vector<Row>{
           {"users/g:1", false, true, K::PlayerNode, "g:1", {}},
           {"users/g:1/a/b", true, true, K::PlayerNode, "g:1", {"a", "b"}},
           {"errors/Stage3", true, true, K::FallReport, "Stage3", {}},
           {"errors/Stage3", false, false, K::FallReport, "", {}},
           {"errors/Stage3/x", true, false, K::FallReport, "", {}},
           {"users", false, false, K::PlayerNode, "", {}},
           {"other/x", true, false, K::PlayerNode, "", {}},
       }) {
    CloudLocation location;
    auto status = CloudLocation::Resolve(CloudPath(row.path), row.forWrite, location);
    EXPECT_EQ(status.ok, row.ok) << row.path;
    if (!row.ok) {
      EXPECT_FALSE(status.error.empty()) << row.path;
      continue;
    }
    EXPECT_EQ(location.kind, row.kind) << row.path;
    EXPECT_EQ(location.key, row.key) << row.path;
    EXPECT_EQ(location.inside, row.inside) << row.path;
  }
  CloudLocation deep;
  EXPECT_FALSE(CloudLocation::Resolve(CloudPath("users/k" + std::string(40, '/') +
                                                [] {
                                                  std::string s;
                                                  for (int i = 0; i < 40; ++i) s += "/x";
                                                  return s;
                                                }()),
                                      true, deep)
                   .ok);
}

}  // namespace
}  // namespace engine
