#include "app/cloud_admin/cloud_schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

TEST(CloudSchema, TheDocumentedScriptIsTheOneTheToolRuns) {
  std::ifstream in(std::filesystem::path(CATDASH_SOURCE_DIR) / "docs" / "cloud-schema.sql");
  ASSERT_TRUE(in) << "docs/cloud-schema.sql is missing";
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), CloudSchema::PostgresScript())
      << "regenerate docs/cloud-schema.sql from CloudSchema::PostgresScript()";
}

TEST(CloudSchema, AvoidsFeaturesDistributedDatabasesLack) {
  const std::string script = CloudSchema::PostgresScript();
  for (const char* feature : {"CREATE EXTENSION", "LISTEN", "NOTIFY", "pg_advisory", "DO $$",
                              "SECURITY DEFINER", "CREATE FUNCTION", "CREATE TRIGGER"}) {
    EXPECT_EQ(script.find(feature), std::string::npos) << feature;
  }
}

}  // namespace
}  // namespace engine
