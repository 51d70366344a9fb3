/*
 * Runs SQL on one PostgreSQL server through libpq, using non-blocking calls that wait on the
 * socket with poll. Exec connects when needed, sends the statement, flushes it, collects results
 * until libpq has no more, and copies the rows into strings. Connect itself uses Exec to set the
 * session limits. All of this shares conn_, where null means no connection: a failure that breaks
 * the link closes it, so the next call starts a new session. Errors come back as a CloudStatus or
 * an empty optional.
 */
#include "platform/cloud/postgres_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "engine/core/log.h"
#include "platform/cloud/cloud_url.h"
#include "platform/cloud/libpq_library.h"

namespace engine {
namespace {

// Extra wait in the client beyond the server's own statement limit, so that the server's
// clear "canceling statement due to statement timeout" normally arrives first.
constexpr std::chrono::milliseconds kClientMargin{1000};
// libpq treats connect_timeout below 2 s as 2 s.
constexpr long kMinConnectTimeoutSeconds = 2;

using Clock = std::chrono::steady_clock;

// The client library; only called once Connect has loaded it (every path with a
// connection or a result went through Connect).
const LibPq& Pq() { return *LibPq::Get(nullptr); }

// Frees each result on every path, including the early returns and the drained results in Exec;
// libpq's memory must go back through PQclear.
struct ResultDeleter {
  void operator()(PGresult* result) const { Pq().PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// Accepts null because PQresultErrorField returns null for an absent field. libpq ends its
// messages with a newline, which would split a log line.
std::string Trimmed(const char* text) {
  std::string out = text ? text : "";
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Waits until the socket is ready for `events` or the deadline passes.
bool WaitSocket(PGconn* conn, short events, Clock::time_point deadline) {
  for (;;) {
    // The time left is worked out again on each pass, so signals cannot stretch the wait: with 400
    // ms to go and an interruption after 150 ms, the second poll gets 250 ms. Less than 1 ms
    // rounds down to 0 and counts as expired.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{Pq().PQsocket(conn), events, 0};
    int rc = ::poll(&fd, 1, static_cast<int>(left.count()));
    // Also reached when the socket reports an error or hang-up; the caller's next libpq call then
    // turns that into a failure.
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

PostgresConnection::PostgresConnection(CloudConfig config) : config_(std::move(config)) {}

PostgresConnection::~PostgresConnection() { Close(); }

std::string PostgresConnection::Describe() const {
  std::string text = "PostgreSQL " + Log::Escaped(CloudUrl::Redacted(config_.url));
  if (!config_.user.empty()) text += " as " + Log::Escaped(config_.user);
  return text;
}

void PostgresConnection::Close() {
  // Even a connection that failed to open holds memory until PQfinish. Setting null afterwards
  // makes a second Close harmless.
  if (conn_) Pq().PQfinish(conn_);
  conn_ = nullptr;
}

// Builds the error from the connection's own message, which must be read before Close frees it. A
// connection that still has a good status is kept.
CloudStatus PostgresConnection::Failure(const std::string& what) {
  std::string text = Describe() + ": " + what;
  if (conn_) {
    std::string detail = Trimmed(Pq().PQerrorMessage(conn_));
    if (!detail.empty()) text += ": " + detail;
    if (Pq().PQstatus(conn_) != CONNECTION_OK) Close();
  }
  return CloudStatus::Failure(text);
}

CloudStatus PostgresConnection::Connect() {
  // PQstatus gives the last known state without asking the server, so a link that died while idle
  // may only show up when Exec next uses it.
  if (conn_ && Pq().PQstatus(conn_) == CONNECTION_OK) return CloudStatus::Success();
  Close();
  std::string missing;
  if (LibPq::Get(&missing) == nullptr) return CloudStatus::Failure(Describe() + ": " + missing);
  const std::string timeout =
      std::to_string(std::max<long>(kMinConnectTimeoutSeconds, config_.connectTimeout.count()));
  // Two parallel arrays, each ended by a null. The URL goes first as dbname and is expanded there,
  // and libpq lets later entries override earlier ones, so these settings win over the same ones
  // in the URL.
  std::vector<const char*> keys{"dbname", "connect_timeout", "application_name", "keepalives",
                                "keepalives_idle", "client_encoding"};
  std::vector<const char*> values{config_.url.c_str(), timeout.c_str(), "catdash", "1", "30",
                                  "UTF8"};
  // An empty user or password is left out, so whatever the URL or libpq's defaults supply stays in
  // force.
  if (!config_.user.empty()) {
    keys.push_back("user");
    values.push_back(config_.user.c_str());
  }
  if (!config_.password.empty()) {
    keys.push_back("password");
    values.push_back(config_.password.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  conn_ = Pq().PQconnectdbParams(keys.data(), values.data(), /*expand_dbname=*/1);
  if (!conn_) return CloudStatus::Failure(Describe() + ": out of memory");
  if (Pq().PQstatus(conn_) != CONNECTION_OK) {
    CloudStatus status = Failure("cannot connect");
    Close();
    return status;
  }
  // Writes must never block the worker on a stalled server.
  Pq().PQsetnonblocking(conn_, 1);
  // Server notices ("relation exists, skipping") are not errors and must not reach stderr.
  Pq().PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  // The limits are integers of ours, not outside input.
  const std::string limits =
      "SET statement_timeout = " + std::to_string(config_.statementTimeout.count()) +
      "; SET idle_in_transaction_session_timeout = " +
      std::to_string(config_.statementTimeout.count() * 2);
  // Exec calls Connect again, which returns at once because conn_ is already good, so the
  // recursion stops there. A statementTimeout of 5000 ms gives limits of 5000 and 10000.
  Result set = Exec(limits);
  if (!set.status.ok) {
    // A session without its limits must not be reused, and Connect would accept it next time if it
    // stayed open.
    Close();
    return set.status;
  }
  return CloudStatus::Success();
}

// Without parameters libpq's simple protocol allows several statements in one text; with
// parameters it takes exactly one. Only the rows of the last successful result are returned, and
// an error in any statement makes the whole call fail with no rows.
PostgresConnection::Result PostgresConnection::Exec(const std::string& sql, const Params& params) {
  Result result;
  result.status = Connect();
  if (!result.status.ok) return result;

  std::vector<const char*> values;
  values.reserve(params.size());
  // These pointers lead into params, which must live until the send call; a null pointer sends SQL
  // NULL.
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  // Set after Connect, so connection time is not counted. Sending and waiting share this one
  // deadline: 5000 ms of statementTimeout allows 6000 ms in total.
  const auto deadline = Clock::now() + config_.statementTimeout + kClientMargin;

  // Without parameters the text is one of our own fixed statements (possibly several).
  int sent = params.empty() ? Pq().PQsendQuery(conn_, sql.c_str())
                 : Pq().PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0);
  if (!sent) {
    result.status = Failure("sending a statement");
    return result;
  }
  for (;;) {
    // 0 means all is sent, 1 that data is left, -1 an error. Input is read as well while sending,
    // since a server blocked on its own output may stop reading ours.
    int flushed = Pq().PQflush(conn_);
    if (flushed == 0) break;
    if (flushed < 0 || !WaitSocket(conn_, POLLOUT | POLLIN, deadline)) {
      result.status = Failure(flushed < 0 ? "sending a statement" : "timed out sending a statement");
      Close();
      return result;
    }
    if (!Pq().PQconsumeInput(conn_)) {
      result.status = Failure("connection lost");
      return result;
    }
  }

  ResultPtr last;
  for (;;) {
    // PQgetResult blocks while libpq is busy, so it is called only once a full result has arrived.
    while (Pq().PQisBusy(conn_)) {
      if (!WaitSocket(conn_, POLLIN, deadline)) {
        result.status = CloudStatus::Failure(Describe() + ": no answer within " +
                                             std::to_string((config_.statementTimeout + kClientMargin).count()) +
                                             " ms");
        Close();  // the half-read answer makes this connection unusable
        return result;
      }
      if (!Pq().PQconsumeInput(conn_)) {
        result.status = Failure("connection lost");
        return result;
      }
    }
    ResultPtr next(Pq().PQgetResult(conn_));
    if (!next) break;
    ExecStatusType status = Pq().PQresultStatus(next.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // Only the first error is kept. Reading goes on to the final null result, as libpq refuses a
      // new statement before that.
      if (result.status.ok) {
        result.sqlState = Trimmed(Pq().PQresultErrorField(next.get(), PG_DIAG_SQLSTATE));
        result.status = CloudStatus::Failure(Describe() + ": " +
                                             Trimmed(Pq().PQresultErrorMessage(next.get())));
      }
      continue;  // drain the remaining results
    }
    last = std::move(next);
  }
  if (!result.status.ok) {
    // A statement the server rejects leaves the session usable; only a broken link is closed.
    if (Pq().PQstatus(conn_) != CONNECTION_OK) Close();
    return result;
  }
  if (last && Pq().PQresultStatus(last.get()) == PGRES_TUPLES_OK) {
    const int rows = Pq().PQntuples(last.get());
    const int columns = Pq().PQnfields(last.get());
    result.rows.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      auto& row = result.rows[static_cast<std::size_t>(r)];
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        // PQgetvalue gives an empty string for NULL too, so this test is what keeps the two apart.
        if (Pq().PQgetisnull(last.get(), r, c)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(std::string(Pq().PQgetvalue(last.get(), r, c),
                                       static_cast<std::size_t>(Pq().PQgetlength(last.get(), r, c))));
        }
      }
    }
  }
  return result;
}

// The result includes the surrounding quotes and doubles inner ones: my"role becomes "my""role".
// It is copied before libpq's buffer is freed.
std::optional<std::string> PostgresConnection::QuoteIdentifier(const std::string& name) {
  if (!Connect().ok) return std::nullopt;
  char* quoted = Pq().PQescapeIdentifier(conn_, name.c_str(), name.size());
  if (!quoted) return std::nullopt;
  std::string out = quoted;
  Pq().PQfreemem(quoted);
  return out;
}

// Works like QuoteIdentifier but for string values: it's becomes 'it''s', quotes included.
std::optional<std::string> PostgresConnection::QuoteLiteral(const std::string& text) {
  if (!Connect().ok) return std::nullopt;
  char* quoted = Pq().PQescapeLiteral(conn_, text.c_str(), text.size());
  if (!quoted) return std::nullopt;
  std::string out = quoted;
  Pq().PQfreemem(quoted);
  return out;
}

std::optional<std::string> PostgresConnection::PasswordVerifier(const std::string& password,
                                                                const std::string& role) {
  if (!Connect().ok) return std::nullopt;
  // Naming the algorithm spares libpq a query for the server's password_encryption setting.
  char* verifier = Pq().PQencryptPasswordConn(conn_, password.c_str(), role.c_str(), "scram-sha-256");
  if (!verifier) return std::nullopt;
  std::string out = verifier;
  Pq().PQfreemem(verifier);
  return out;
}

}  // namespace engine
