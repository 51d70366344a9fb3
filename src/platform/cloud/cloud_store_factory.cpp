#include "platform/cloud/cloud_store_factory.h"

#include "platform/cloud/cloud_url.h"
#include "platform/cloud/postgres_cloud_store.h"
#include "platform/cloud/sqlite_cloud_store.h"

namespace engine {

std::unique_ptr<CloudStore> OpenCloudStore(const CloudConfig& config, std::string* error) {
  std::string why;
  auto url = CloudUrl::Parse(config.url, &why);
  if (!url) {
    if (error) *error = why;
    return nullptr;
  }
  switch (url->GetKind()) {
    case CloudUrl::Kind::Sqlite:
      return std::make_unique<SqliteCloudStore>(url->File(), config);
    case CloudUrl::Kind::Postgres:
      return std::make_unique<PostgresCloudStore>(config);
  }
  if (error) *error = "unsupported cloud address";
  return nullptr;
}

}  // namespace engine
