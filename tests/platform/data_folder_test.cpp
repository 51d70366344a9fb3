#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/data_folder.h"

namespace {

using engine::DataFolder;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolder, FollowsTheOrderOfPrecedence) {
  struct Case {
    const char* name;
    const char* override_;
    const char* catdash;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"flag wins", "/flag/", "/env", "/xdg", "/home/p", "/flag"},
      {"environment", "", "/env/", "/xdg", "/home/p", "/env"},
      {"xdg", "", nullptr, "/xdg", "/home/p", "/xdg/catdash"},
      {"relative xdg ignored", "", nullptr, "rel", "/home/p", "/home/p/.local/share/catdash"},
      {"home", "", nullptr, nullptr, "/home/p/", "/home/p/.local/share/catdash"},
  };
  for (const Case& c : cases) {
    ScopedEnv catdash("CATDASH_DATA_DIR", c.catdash);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    DataFolder::Override flag(c.override_);
    EXPECT_EQ(DataFolder::Path(), c.expected) << c.name;
  }
}

// An override lasts as long as its owner, and the one before it comes back.
TEST(DataFolder, OverridesNestAndEndWithTheirOwner) {
  ScopedEnv catdash("CATDASH_DATA_DIR", "/env");
  {
    DataFolder::Override outer("/outer");
    EXPECT_EQ(DataFolder::Path(), "/outer");
    {
      DataFolder::Override inner("/inner/");
      EXPECT_EQ(DataFolder::Path(), "/inner");
    }
    EXPECT_EQ(DataFolder::Path(), "/outer");
  }
  EXPECT_EQ(DataFolder::Path(), "/env");
}

}  // namespace
