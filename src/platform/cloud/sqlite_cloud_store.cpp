/*
 * Keeps player nodes, fall reports and analytics events in one local SQLite file. Public calls
 * that take a path resolve it first, then call Open, which creates the file and tables on first
 * use; the private helpers use db_ without opening it, so Open must have succeeded before them. A
 * whole node is replaced by one upsert, while a change inside a node goes through ChangeNode,
 * which reads, changes and rewrites the document in one transaction. Times come from SQLite's
 * clock, which also fills in the timestamp placeholders before a write.
 */
#include "platform/cloud/sqlite_cloud_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <system_error>

#include "engine/core/log.h"
#include "platform/cloud/cloud_location.h"
#include "platform/cloud/cloud_tree.h"
#include "platform/cloud/server_value.h"

namespace engine {
namespace {

constexpr mode_t kPrivateFileMode = 0600;  // progress of the player, nobody else's business
// Fills the NOT NULL owner and reporter columns in every insert here.
constexpr const char* kLocalOwner = "local";

// Runs each time the file is opened, hence IF NOT EXISTS throughout; a table that already exists
// is left as it is, so a column added here would not reach older files. A NULL doc is a node
// without a value whose row remains. The triggers abort any UPDATE or DELETE on the two
// insert-only tables.
constexpr const char* kSchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS user_nodes (
  player_key TEXT PRIMARY KEY,
  owner      TEXT NOT NULL,
  doc        TEXT,
  priority   REAL,
  updated_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS fall_reports (
  id         INTEGER PRIMARY KEY,
  stage      TEXT NOT NULL,
  report     TEXT NOT NULL,
  reporter   TEXT NOT NULL,
  created_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS analytics_events (
  id          INTEGER PRIMARY KEY,
  name        TEXT NOT NULL,
  param_name  TEXT NOT NULL,
  param_value INTEGER NOT NULL,
  reporter    TEXT NOT NULL,
  created_ms  INTEGER NOT NULL
);
CREATE TRIGGER IF NOT EXISTS fall_reports_no_update BEFORE UPDATE ON fall_reports
  BEGIN SELECT RAISE(ABORT, 'fall reports are insert-only'); END;
CREATE TRIGGER IF NOT EXISTS fall_reports_no_delete BEFORE DELETE ON fall_reports
  BEGIN SELECT RAISE(ABORT, 'fall reports are insert-only'); END;
CREATE TRIGGER IF NOT EXISTS analytics_events_no_update BEFORE UPDATE ON analytics_events
  BEGIN SELECT RAISE(ABORT, 'analytics events are insert-only'); END;
CREATE TRIGGER IF NOT EXISTS analytics_events_no_delete BEFORE DELETE ON analytics_events
  BEGIN SELECT RAISE(ABORT, 'analytics events are insert-only'); END;
)sql";

// julianday('now') of the Unix epoch; SQLite's clock in ms since 1970.
constexpr const char* kNowSql =
    "SELECT CAST(ROUND((julianday('now') - 2440587.5) * 86400000.0) AS INTEGER)";

// Gives compact text; its length in bytes is what the size limits are compared with.
std::string Dump(const nlohmann::json& value) {
  // Invalid UTF-8 from a caller is stored replaced rather than failing the whole save.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// One prepared statement, finalized on every path out.
class SqliteCloudStore::Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // On failure stmt_ stays null, which sqlite3_finalize accepts, so the destructor needs no
    // check. Callers must test Prepared before they bind or step.
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepared() const { return rc_ == SQLITE_OK; }
  void Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. That is needed because callers pass
    // temporaries such as std::string(kLocalOwner), which are gone before Step runs.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  // An empty optional is stored as NULL, so no priority stays distinct from a priority of 0.
  void Bind(int index, std::optional<double> value) {
    if (value) {
      sqlite3_bind_double(stmt_, index, *value);
    } else {
      sqlite3_bind_null(stmt_, index);
    }
  }
  void BindNull(int index) { sqlite3_bind_null(stmt_, index); }
  // SQLITE_ROW or SQLITE_DONE on success.
  int Step() { return sqlite3_step(stmt_); }
  sqlite3_stmt* Raw() { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_ERROR;
};

// Touches no disk; the file is opened by the first call that needs it.
SqliteCloudStore::SqliteCloudStore(std::filesystem::path file, CloudConfig config)
    : file_(std::move(file)), config_(std::move(config)) {}

SqliteCloudStore::~SqliteCloudStore() { Close(); }

// The file lives in the data folder, which may be named with any byte: safe for the log.
std::string SqliteCloudStore::Describe() const { return "sqlite:" + Log::Escaped(file_.string()); }

void SqliteCloudStore::Close() {
  if (db_) sqlite3_close_v2(db_);
  // Null tells Open to start afresh, and makes the Close in the destructor harmless after an
  // earlier one.
  db_ = nullptr;
}

// Reads SQLite's message before rolling back, because the ROLLBACK would replace it. Autocommit is
// off exactly while a transaction is open, so the rollback is skipped for single statements.
CloudStatus SqliteCloudStore::Fail(const std::string& what) {
  std::string text = "SQLite " + file_.string() + ": " + what;
  if (db_) {
    text += ": ";
    text += sqlite3_errmsg(db_);
    // A failed transaction must not stay open for the next call.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return CloudStatus::Failure(text);
}

// For SQL without parameters or wanted rows; sqlite3_exec runs every statement in the text, which
// kSchemaSql depends on.
CloudStatus SqliteCloudStore::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "unknown error";
    // The message is allocated by SQLite and has to be freed by it, after the copy above.
    sqlite3_free(message);
    return Fail(text);
  }
  return CloudStatus::Success();
}

CloudStatus SqliteCloudStore::Open() {
  if (db_) return CloudStatus::Success();
  std::error_code ec;
  // An error here is not reported by itself; if the folder is missing, opening the file fails next
  // and gives the status.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // NOMUTEX drops SQLite's per-connection lock, so two threads must not use this store at the same
  // time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. Fail needs it for the message,
    // and Close must then release it.
    CloudStatus status = Fail("cannot open");
    Close();
    return status;
  }
  ::chmod(file_.c_str(), kPrivateFileMode);
  // Lets a statement wait up to this many milliseconds for another connection's lock instead of
  // failing at once. It is set before the set-up statements so that it covers them too.
  sqlite3_busy_timeout(db_, static_cast<int>(config_.statementTimeout.count()));
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchemaSql}) {
    CloudStatus status = Execute(sql);
    if (!status.ok) {
      // Open treats a non-null db_ as ready, so a half-prepared handle has to go; the next call
      // then repeats the whole set-up.
      Close();
      return status;
    }
  }
  return CloudStatus::Success();
}

CloudStatus SqliteCloudStore::NowMs(std::int64_t& nowMs) {
  Statement now(db_, kNowSql);
  if (!now.Prepared() || now.Step() != SQLITE_ROW) return Fail("reading the clock");
  nowMs = sqlite3_column_int64(now.Raw(), 0);
  return CloudStatus::Success();
}

// A missing row, a NULL doc and a stored JSON null all give success with no document; a priority
// in the row is still returned. Text that does not parse is a failure, so ChangeNode stops there
// and does not overwrite it.
CloudStatus SqliteCloudStore::ReadNode(const std::string& key,
                                       std::optional<nlohmann::json>& document,
                                       std::optional<double>& priority) {
  document.reset();
  priority.reset();
  Statement read(db_, "SELECT doc, priority FROM user_nodes WHERE player_key = ?1");
  if (!read.Prepared()) return Fail("preparing a read");
  read.Bind(1, key);
  int rc = read.Step();
  if (rc == SQLITE_DONE) return CloudStatus::Success();
  if (rc != SQLITE_ROW) return Fail("reading node");
  if (sqlite3_column_type(read.Raw(), 0) != SQLITE_NULL) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read.Raw(), 0));
    // The false turns exceptions off, so bad text yields a discarded value that is tested next.
    auto parsed = nlohmann::json::parse(text ? text : "null", nullptr, false);
    if (parsed.is_discarded()) return CloudStatus::Failure("stored node '" + key + "' is damaged");
    if (!parsed.is_null()) document = std::move(parsed);
  }
  if (sqlite3_column_type(read.Raw(), 1) != SQLITE_NULL) {
    priority = sqlite3_column_double(read.Raw(), 1);
  }
  return CloudStatus::Success();
}

// Inserts the row or updates the existing one. With keepPriority an existing row keeps its
// priority column; without it the column is overwritten, and an empty priority clears it. The size
// limit applies to the serialized text, and a document of exactly kMaxDocumentBytes still passes.
CloudStatus SqliteCloudStore::WriteNode(const std::string& key, const nlohmann::json& document,
                                        std::optional<double> priority, bool keepPriority,
                                        std::int64_t nowMs) {
  std::string text;
  if (!document.is_null()) {
    text = Dump(document);
    if (text.size() > CloudLocation::kMaxDocumentBytes) {
      return CloudStatus::Failure("node '" + key + "' would exceed " +
                                  std::to_string(CloudLocation::kMaxDocumentBytes) + " bytes");
    }
  }
  Statement write(db_, keepPriority
                           ? "INSERT INTO user_nodes (player_key, owner, doc, priority, updated_ms) "
                             "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (player_key) DO UPDATE SET "
                             "doc = excluded.doc, updated_ms = excluded.updated_ms"
                           : "INSERT INTO user_nodes (player_key, owner, doc, priority, updated_ms) "
                             "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (player_key) DO UPDATE SET "
                             "doc = excluded.doc, priority = excluded.priority, "
                             "updated_ms = excluded.updated_ms");
  if (!write.Prepared()) return Fail("preparing a write");
  write.Bind(1, key);
  write.Bind(2, std::string(kLocalOwner));
  // JSON null becomes SQL NULL: the value is removed but the row, its owner and its time stay.
  if (document.is_null()) {
    write.BindNull(3);
  } else {
    write.Bind(3, text);
  }
  write.Bind(4, priority);
  write.Bind(5, nowMs);
  if (write.Step() != SQLITE_DONE) return Fail("writing node");
  return CloudStatus::Success();
}

template <typename Change>
CloudStatus SqliteCloudStore::ChangeNode(const std::string& key, Change change) {
  // IMMEDIATE takes the write lock up front, so two processes cannot interleave
  // read-change-write on the same file.
  CloudStatus status = Execute("BEGIN IMMEDIATE");
  if (!status.ok) return status;
  std::int64_t nowMs = 0;
  // From here each step runs only if the one before succeeded, so an error from the clock, the
  // read, the change or the write skips COMMIT and falls through to the rollback.
  status = NowMs(nowMs);
  std::optional<nlohmann::json> document;
  std::optional<double> priority;
  if (status.ok) status = ReadNode(key, document, priority);
  // A node with no document starts as JSON null, which the change receives and may build upon.
  nlohmann::json changed = document ? std::move(*document) : nlohmann::json();
  if (status.ok) status = change(changed, nowMs);
  // The priority passed here matters only if the row has to be inserted; an existing row keeps its
  // own.
  if (status.ok) status = WriteNode(key, changed, priority, true, nowMs);
  if (status.ok) status = Execute("COMMIT");
  // Fail may have rolled back already, so autocommit is checked first. Errors that do not pass
  // through Fail, such as a refused change or an oversized document, still have the transaction
  // open here.
  if (!status.ok && db_ && !sqlite3_get_autocommit(db_)) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return status;
}

// Adds a new row on each call, even for the same stage. The size is checked first, so a report
// that is too large never reaches the database.
CloudStatus SqliteCloudStore::InsertReport(const std::string& stage, const nlohmann::json& report) {
  std::string text = Dump(report);
  if (text.size() > CloudLocation::kMaxDocumentBytes) {
    return CloudStatus::Failure("fall report is larger than " +
                                std::to_string(CloudLocation::kMaxDocumentBytes) + " bytes");
  }
  std::int64_t nowMs = 0;
  CloudStatus status = NowMs(nowMs);
  if (!status.ok) return status;
  Statement insert(db_,
                   "INSERT INTO fall_reports (stage, report, reporter, created_ms) "
                   "VALUES (?1, ?2, ?3, ?4)");
  if (!insert.Prepared()) return Fail("preparing a fall report");
  insert.Bind(1, stage);
  insert.Bind(2, text);
  insert.Bind(3, std::string(kLocalOwner));
  insert.Bind(4, nowMs);
  if (insert.Step() != SQLITE_DONE) return Fail("writing a fall report");
  return CloudStatus::Success();
}

CloudStatus SqliteCloudStore::SetValue(const CloudPath& path, const nlohmann::json& value,
                                       std::optional<double> priority) {
  CloudLocation location;
  // The path and priority are checked before Open, so a refused request neither creates nor
  // touches the file.
  CloudStatus status = CloudLocation::Resolve(path, true, location);
  if (!status.ok) return status;
  if (priority && !location.inside.empty()) {
    return CloudStatus::Failure("a priority can only be set on a whole node");
  }
  status = Open();
  if (!status.ok) return status;

  if (location.kind == CloudLocation::Kind::FallReport) {
    nlohmann::json report = value;
    // The clock is read here only when a placeholder needs it; InsertReport reads it again for
    // created_ms, so the two times can differ slightly.
    if (ServerValue::Contains(report)) {
      std::int64_t nowMs = 0;
      status = NowMs(nowMs);
      if (!status.ok) return status;
      ServerValue::Resolve(report, nowMs);
    }
    return InsertReport(location.key, report);
  }
  if (location.inside.empty()) {
    // A whole node is replaced without reading it first: one statement.
    nlohmann::json document = value;
    std::int64_t nowMs = 0;
    status = NowMs(nowMs);
    if (!status.ok) return status;
    ServerValue::Resolve(document, nowMs);
    // Passing false lets this write replace the priority as well: setting a whole node without one
    // removes the old one.
    return WriteNode(location.key, document, priority, false, nowMs);
  }
  return ChangeNode(location.key, [&](nlohmann::json& document, std::int64_t nowMs) {
    // The caller's value is const, so placeholders are filled in on a copy. The time is the one
    // ChangeNode also stores in updated_ms, so both agree.
    nlohmann::json resolved = value;
    ServerValue::Resolve(resolved, nowMs);
    return CloudTree::SetAt(document, location.inside, std::move(resolved));
  });
}

CloudStatus SqliteCloudStore::UpdateChildren(
    const CloudPath& path, const std::map<std::string, nlohmann::json>& children) {
  CloudLocation location;
  CloudStatus status = CloudLocation::Resolve(path, true, location);
  if (!status.ok) return status;
  if (location.kind != CloudLocation::Kind::PlayerNode) {
    return CloudStatus::Failure("fall reports are written whole, not by children");
  }
  // Nothing to change means success without opening the file, and updated_ms stays as it was.
  if (children.empty()) return CloudStatus::Success();
  status = Open();
  if (!status.ok) return status;
  // The lambda captures by reference, which is fine because ChangeNode runs it before returning.
  return ChangeNode(location.key, [&](nlohmann::json& document, std::int64_t nowMs) {
    return CloudTree::UpdateChildren(document, location.inside, children, nowMs);
  });
}

CloudRead SqliteCloudStore::GetValue(const CloudPath& path) {
  CloudRead result;
  CloudLocation location;
  result.status = CloudLocation::Resolve(path, false, location);
  if (!result.status.ok) return result;
  result.status = Open();
  if (!result.status.ok) return result;
  std::optional<nlohmann::json> document;
  std::optional<double> priority;
  result.status = ReadNode(location.key, document, priority);
  // A node without a document is a success with the result's value left at its default, not an
  // error.
  if (!result.status.ok || !document) return result;
  result.value = CloudTree::ValueAt(*document, location.inside);
  // The priority belongs to the whole node, so a read of a part of it does not report one.
  if (location.inside.empty()) result.priority = priority;
  return result;
}

// Writes one row per call with no merging of equal events; it stands alone as a single statement,
// so no explicit transaction is opened.
CloudStatus SqliteCloudStore::LogEvent(const std::string& name, const std::string& parameterName,
                                       std::int64_t value) {
  CloudStatus status = Open();
  if (!status.ok) return status;
  std::int64_t nowMs = 0;
  status = NowMs(nowMs);
  if (!status.ok) return status;
  Statement insert(db_,
                   "INSERT INTO analytics_events (name, param_name, param_value, reporter, "
                   "created_ms) VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!insert.Prepared()) return Fail("preparing an analytics event");
  insert.Bind(1, name);
  insert.Bind(2, parameterName);
  insert.Bind(3, value);
  insert.Bind(4, std::string(kLocalOwner));
  insert.Bind(5, nowMs);
  if (insert.Step() != SQLITE_DONE) return Fail("writing an analytics event");
  return CloudStatus::Success();
}

CloudStatus SqliteCloudStore::Check() {
  CloudStatus status = Open();
  if (!status.ok) return status;
  // Preparing fails if the table is missing. WHERE 0 matches no rows, yet count(*) still returns
  // one row holding 0, so SQLITE_ROW is the success code and no player data is read.
  Statement probe(db_, "SELECT count(*) FROM user_nodes WHERE 0");
  if (!probe.Prepared() || probe.Step() != SQLITE_ROW) return Fail("checking tables");
  return CloudStatus::Success();
}

}  // namespace engine
