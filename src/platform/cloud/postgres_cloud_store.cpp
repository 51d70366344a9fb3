#include "platform/cloud/postgres_cloud_store.h"

#include "platform/cloud/cloud_location.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/server_value.h"

namespace engine {
namespace {

#define CATDASH_SERVER_MS "floor(extract(epoch FROM clock_timestamp()) * 1000)::bigint"

constexpr const char* kNowSql = "SELECT " CATDASH_SERVER_MS;

constexpr const char* kUpsertNodeSql =
    "INSERT INTO catdash.user_nodes AS n (player_key, doc, priority, updated_ms) "
    "VALUES ($1, $2::jsonb, $3::double precision, " CATDASH_SERVER_MS ") "
    "ON CONFLICT (player_key) DO UPDATE SET doc = EXCLUDED.doc, priority = EXCLUDED.priority, "
    "updated_ms = EXCLUDED.updated_ms";

// Creates the row when missing and locks it either way; the no-op update is what takes
// the lock (and what row-level security checks against another player's row).
constexpr const char* kLockNodeSql =
    "INSERT INTO catdash.user_nodes AS n (player_key, doc, updated_ms) "
    "VALUES ($1, NULL, " CATDASH_SERVER_MS ") "
    "ON CONFLICT (player_key) DO UPDATE SET doc = n.doc "
    "RETURNING n.doc::text, " CATDASH_SERVER_MS;

// Top-level children merged into the node in one statement: $2 holds the plain children,
// $3 the names that take the server's clock. Creates the node when missing.
constexpr const char* kMergeChildrenSql =
    "INSERT INTO catdash.user_nodes AS n (player_key, doc, updated_ms) "
    "SELECT $1, c.plain || c.stamps, " CATDASH_SERVER_MS " FROM (SELECT $2::jsonb AS plain, "
    "COALESCE((SELECT jsonb_object_agg(k, " CATDASH_SERVER_MS ") "
    "FROM jsonb_array_elements_text($3::jsonb) AS t(k)), '{}'::jsonb) AS stamps) c "
    "ON CONFLICT (player_key) DO UPDATE SET doc = (CASE WHEN jsonb_typeof(n.doc) = 'object' "
    "THEN n.doc ELSE '{}'::jsonb END) || EXCLUDED.doc, updated_ms = EXCLUDED.updated_ms";

constexpr const char* kWriteDocSql =
    "UPDATE catdash.user_nodes SET doc = $2::jsonb, updated_ms = " CATDASH_SERVER_MS
    " WHERE player_key = $1";

// The path inside the node arrives as a JSON array of names, kept in order.
constexpr const char* kReadSql =
    "SELECT (n.doc #> ARRAY(SELECT e FROM jsonb_array_elements_text($2::jsonb) "
    "WITH ORDINALITY AS t(e, i) ORDER BY i))::text, n.priority "
    "FROM catdash.user_nodes n WHERE n.player_key = $1";

constexpr const char* kInsertReportSql =
    "INSERT INTO catdash.fall_reports (stage, report) VALUES ($1, $2::jsonb)";

constexpr const char* kInsertEventSql =
    "INSERT INTO catdash.analytics_events (name, param_name, param_value) "
    "VALUES ($1, $2, $3::bigint)";

constexpr const char* kCheckSql = "SELECT 1 FROM catdash.user_nodes WHERE false";

#undef CATDASH_SERVER_MS

CloudStatus CheckedDump(const nlohmann::json& value, std::string& text) {
  text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > CloudLocation::kMaxDocumentBytes) {
    return CloudStatus::Failure("value is larger than " +
                                std::to_string(CloudLocation::kMaxDocumentBytes) + " bytes");
  }
  return CloudStatus::Success();
}

std::optional<std::string> OptionalText(const std::optional<double>& priority) {
  if (!priority) return std::nullopt;
  return nlohmann::json(*priority).dump();
}

}  // namespace

PostgresCloudStore::PostgresCloudStore(CloudConfig config) : connection_(std::move(config)) {}

std::string PostgresCloudStore::Describe() const { return connection_.Describe(); }

CloudStatus PostgresCloudStore::NowMs(std::int64_t& nowMs) {
  auto result = connection_.Exec(kNowSql);
  if (!result.status.ok) return result.status;
  if (result.rows.size() != 1 || !result.rows[0][0]) {
    return CloudStatus::Failure(Describe() + ": no clock in the answer");
  }
  nowMs = std::stoll(*result.rows[0][0]);
  return CloudStatus::Success();
}

template <typename Change>
CloudStatus PostgresCloudStore::ChangeNode(const std::string& key, Change change) {
  auto begin = connection_.Exec("BEGIN");
  if (!begin.status.ok) return begin.status;
  auto finish = [&](CloudStatus status) {
    if (!status.ok) {
      if (connection_.IsOpen()) connection_.Exec("ROLLBACK");
      return status;
    }
    auto commit = connection_.Exec("COMMIT");
    return commit.status;
  };
  auto locked = connection_.Exec(kLockNodeSql, {key});
  if (!locked.status.ok) return finish(locked.status);
  if (locked.rows.size() != 1 || !locked.rows[0][1]) {
    return finish(CloudStatus::Failure(Describe() + ": node '" + key + "' was not locked"));
  }
  nlohmann::json document;
  if (locked.rows[0][0]) {
    document = nlohmann::json::parse(*locked.rows[0][0], nullptr, false);
    if (document.is_discarded()) {
      return finish(CloudStatus::Failure("stored node '" + key + "' is damaged"));
    }
  }
  const std::int64_t nowMs = std::stoll(*locked.rows[0][1]);
  CloudStatus changed = change(document, nowMs);
  if (!changed.ok) return finish(changed);
  std::optional<std::string> text;
  if (!document.is_null()) {
    std::string dumped;
    CloudStatus size = CheckedDump(document, dumped);
    if (!size.ok) return finish(size);
    text = std::move(dumped);
  }
  auto written = connection_.Exec(kWriteDocSql, {key, text});
  return finish(written.status);
}

CloudStatus PostgresCloudStore::SetValue(const CloudPath& path, const nlohmann::json& value,
                                         std::optional<double> priority) {
  CloudLocation location;
  CloudStatus status = CloudLocation::Resolve(path, true, location);
  if (!status.ok) return status;
  if (priority && !location.inside.empty()) {
    return CloudStatus::Failure("a priority can only be set on a whole node");
  }
  nlohmann::json resolved = value;
  const bool needsClock = ServerValue::Contains(resolved);
  if (location.kind == CloudLocation::Kind::PlayerNode && !location.inside.empty()) {
    return ChangeNode(location.key, [&](nlohmann::json& document, std::int64_t nowMs) {
      ServerValue::Resolve(resolved, nowMs);
      return CloudTree::SetAt(document, location.inside, std::move(resolved));
    });
  }
  if (needsClock) {
    std::int64_t nowMs = 0;
    status = NowMs(nowMs);
    if (!status.ok) return status;
    ServerValue::Resolve(resolved, nowMs);
  }
  std::string text;
  status = CheckedDump(resolved, text);
  if (!status.ok) return status;
  if (location.kind == CloudLocation::Kind::FallReport) {
    return connection_.Exec(kInsertReportSql, {location.key, text}).status;
  }
  std::optional<std::string> doc;
  if (!resolved.is_null()) doc = std::move(text);
  return connection_.Exec(kUpsertNodeSql, {location.key, doc, OptionalText(priority)}).status;
}

CloudStatus PostgresCloudStore::UpdateChildren(
    const CloudPath& path, const std::map<std::string, nlohmann::json>& children) {
  CloudLocation location;
  CloudStatus status = CloudLocation::Resolve(path, true, location);
  if (!status.ok) return status;
  if (location.kind != CloudLocation::Kind::PlayerNode) {
    return CloudStatus::Failure("fall reports are written whole, not by children");
  }
  if (children.empty()) return CloudStatus::Success();

  // The common case (the game's "registDate"): plain top-level children, each either free
  // of placeholders or exactly the timestamp, none removed. One round trip.
  nlohmann::json plain = nlohmann::json::object();
  nlohmann::json stamped = nlohmann::json::array();
  bool simple = location.inside.empty();
  for (const auto& [name, child] : children) {
    if (!simple) break;
    const CloudPath relative(name);
    if (relative.Segments().size() != 1 || child.is_null()) {
      simple = false;
    } else if (engine::ServerValue::IsTimestamp(child)) {
      stamped.push_back(relative.Key());
    } else if (ServerValue::Contains(child)) {
      simple = false;
    } else {
      plain[relative.Key()] = child;
    }
  }
  if (simple) {
    std::string text;
    status = CheckedDump(plain, text);
    if (!status.ok) return status;
    return connection_.Exec(kMergeChildrenSql, {location.key, text, stamped.dump()}).status;
  }
  return ChangeNode(location.key, [&](nlohmann::json& document, std::int64_t nowMs) {
    return CloudTree::UpdateChildren(document, location.inside, children, nowMs);
  });
}

CloudRead PostgresCloudStore::GetValue(const CloudPath& path) {
  CloudRead read;
  CloudLocation location;
  read.status = CloudLocation::Resolve(path, false, location);
  if (!read.status.ok) return read;
  auto result = connection_.Exec(kReadSql, {location.key, nlohmann::json(location.inside).dump()});
  read.status = result.status;
  if (!read.status.ok || result.rows.empty() || !result.rows[0][0]) return read;
  auto value = nlohmann::json::parse(*result.rows[0][0], nullptr, false);
  if (value.is_discarded()) {
    read.status = CloudStatus::Failure("stored node '" + location.key + "' is damaged");
    return read;
  }
  if (!value.is_null()) read.value = std::move(value);
  if (location.inside.empty() && result.rows[0][1]) read.priority = std::stod(*result.rows[0][1]);
  return read;
}

CloudStatus PostgresCloudStore::LogEvent(const std::string& name,
                                         const std::string& parameterName, std::int64_t value) {
  return connection_.Exec(kInsertEventSql, {name, parameterName, std::to_string(value)}).status;
}

CloudStatus PostgresCloudStore::Check() { return connection_.Exec(kCheckSql).status; }

}  // namespace engine
