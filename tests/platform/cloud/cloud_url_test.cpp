#include "platform/cloud/cloud_url.h"

#include <gtest/gtest.h>

#include "platform/cloud/cloud_store_factory.h"

namespace engine {
namespace {

TEST(CloudUrl, ParsesTheTwoStoresAndRefusesTheRest) {
  struct Row {
    const char* text;
    bool ok;
    CloudUrl::Kind kind;
    const char* file;
  };
  for (const Row& row : std::vector<Row>{
           {"sqlite:/data/cloud.sqlite3", true, CloudUrl::Kind::Sqlite, "/data/cloud.sqlite3"},
           {"sqlite://data/c.db", true, CloudUrl::Kind::Sqlite, "data/c.db"},
           {"sqlite:relative.db", true, CloudUrl::Kind::Sqlite, "relative.db"},
           {"postgresql://db.example/catdash", true, CloudUrl::Kind::Postgres, ""},
           {"postgres://u@/catdash?host=/run/x", true, CloudUrl::Kind::Postgres, ""},
           {"", false, CloudUrl::Kind::Sqlite, ""},
           {"sqlite:", false, CloudUrl::Kind::Sqlite, ""},
           {"mysql://u:secret@host/db", false, CloudUrl::Kind::Sqlite, ""},
           {"/just/a/path", false, CloudUrl::Kind::Sqlite, ""},
       }) {
    std::string error;
    auto url = CloudUrl::Parse(row.text, &error);
    EXPECT_EQ(url.has_value(), row.ok) << row.text;
    if (!url) {
      EXPECT_FALSE(error.empty()) << row.text;
      EXPECT_EQ(error.find("secret"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(url->GetKind(), row.kind) << row.text;
    if (row.kind == CloudUrl::Kind::Sqlite) {
      EXPECT_EQ(url->File(), row.file) << row.text;
    }
  }
  EXPECT_EQ(CloudUrl::DefaultFor("/home/p/.local/share/catdash"),
            "sqlite:/home/p/.local/share/catdash/cloud.sqlite3");
}

TEST(CloudUrl, RedactionMasksEveryPassword) {
  struct Row {
    const char* text;
    const char* redacted;
  };
  for (const Row& row : std::vector<Row>{
           {"postgresql://alice:s3cret@db:5432/catdash", "postgresql://alice:***@db:5432/catdash"},
           {"postgresql://alice@db/catdash", "postgresql://alice@db/catdash"},
           {"postgresql://db/catdash?user=a&password=s3cret&sslmode=require",
            "postgresql://db/catdash?user=a&password=***&sslmode=require"},
           {"postgresql://a:p@ss@db/x", "postgresql://a:***@db/x"},
           {"host=db password=s3cret user=a", "host=db password=*** user=a"},
           {"sqlite:/data/cloud.sqlite3", "sqlite:/data/cloud.sqlite3"},
           // Two addresses in one text (an error quoting both): each keeps its password.
           {"postgresql://a:one@db/x and postgresql://b:two@db2/y", "postgresql://a:***@db/x and postgresql://b:***@db2/y"},
           // A "password=" value that covers the first address's "//" must not hide the next.
           {"password=/a://u:x&postgresql://b:s3cret@db/x", "password=***&postgresql://b:***@db/x"},
       }) {
    EXPECT_EQ(CloudUrl::Redacted(row.text), row.redacted) << row.text;
  }
}

TEST(CloudUrl, APasswordIsFoundWhereverTheAddressHoldsOne) {
  struct Row {
    const char* text;
    bool hasPassword;
  };
  for (const Row& row : std::vector<Row>{
           {"postgresql://alice:s3cret@db:5432/catdash", true},
           {"postgres://alice:@db/catdash", true},
           {"postgresql://a:p@ss@db/x", true},
           {"postgresql://db/catdash?user=a&password=s3cret", true},
           {"postgresql://alice@db/catdash", false},
           {"postgresql:///postgres?host=/tmp/pg&port=5432", false},
           {"postgresql://db:5432/catdash", false},
           {"postgresql://[::1]:5432/catdash", false},
           {"sqlite:/data/cloud.sqlite3", false},
       }) {
    EXPECT_EQ(CloudUrl::HasPassword(row.text), row.hasPassword) << row.text;
  }
}

CloudConfig At(const char* url) {
  CloudConfig config;
  config.url = url;
  return config;
}

TEST(OpenCloudStore, GivesAStoreOrAClearError) {
  std::string error;
  EXPECT_NE(OpenCloudStore(At("sqlite:/tmp/never-opened.sqlite3"), &error), nullptr);
  EXPECT_NE(OpenCloudStore(At("postgresql://nowhere.invalid/x"), &error), nullptr)
      << "no connection is made until the first call";
  EXPECT_EQ(OpenCloudStore(At("ftp://u:pw@host/x"), &error), nullptr);
  EXPECT_NE(error.find("ftp://u:***@host/x"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
