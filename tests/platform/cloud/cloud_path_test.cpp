#include "platform/cloud/cloud_path.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(CloudPath, SplitsOnSlashesOnlyAndKeepsEverythingElse) {
  struct Row {
    const char* text;
    std::vector<std::string> segments;
  };
  for (const Row& row : std::vector<Row>{
           {"", {}},
           {"/", {}},
           {"users/g:123", {"users", "g:123"}},
           {"/users//g:123/", {"users", "g:123"}},
           {"users/../x", {"users", "..", "x"}},
           {"users/o'brien; --/a b", {"users", "o'brien; --", "a b"}},
           {"errors/Stage7", {"errors", "Stage7"}},
       }) {
    EXPECT_EQ(CloudPath(row.text).Segments(), row.segments) << row.text;
  }
}

TEST(CloudPath, ChildParentKeyAndText) {
  CloudPath users("users");
  CloudPath node = users.Child("g:1");
  EXPECT_EQ(node.ToString(), "users/g:1");
  EXPECT_EQ(node.Key(), "g:1");
  EXPECT_EQ(node.Child("a/b").Segments(), (std::vector<std::string>{"users", "g:1", "a", "b"}));
  EXPECT_EQ(node.Parent(), users);
  EXPECT_EQ(CloudPath().Parent(), std::nullopt);
  EXPECT_EQ(node.Child("a/b").Tail(2), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(node.Tail(5).empty());
}

}  // namespace
}  // namespace engine
