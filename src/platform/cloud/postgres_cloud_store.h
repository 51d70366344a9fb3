#pragma once

#include <string>

#include "platform/cloud/cloud_store.h"
#include "platform/cloud/postgres_connection.h"

namespace engine {

// The cloud tree on a PostgreSQL server (schema in CloudSchema), connected as the
// player's own role so that the server's row-level security decides what the player
// may read and write. A whole-node write is one upsert; a write inside a node or an
// update of children locks the row (creating it if missing) in one statement that also
// returns the server's clock, changes the document here, and writes it back: four short
// round trips in one transaction. Reads resolve child paths on the server (jsonb #>),
// so only the asked-for part travels. Timestamps are the server's clock_timestamp().
class PostgresCloudStore final : public CloudStore {
 public:
  explicit PostgresCloudStore(CloudConfig config);

  CloudStatus SetValue(const CloudPath& path, const nlohmann::json& value,
                       std::optional<double> priority) override;
  CloudStatus UpdateChildren(const CloudPath& path,
                             const std::map<std::string, nlohmann::json>& children) override;
  CloudRead GetValue(const CloudPath& path) override;
  CloudStatus LogEvent(const std::string& name, const std::string& parameterName,
                       std::int64_t value) override;
  CloudStatus Check() override;
  std::string Describe() const override;

 private:
  CloudStatus NowMs(std::int64_t& nowMs);
  template <typename Change>
  CloudStatus ChangeNode(const std::string& key, Change change);

  PostgresConnection connection_;
};

}  // namespace engine
