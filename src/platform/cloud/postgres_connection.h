#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/cloud_status.h"
#include "platform/cloud/cloud_store.h"

struct pg_conn;

namespace engine {

// One libpq connection whose every wait is bounded: connecting by connect_timeout, each
// statement by the server's statement_timeout and by a client-side deadline a little
// longer, so a server that hangs or dies mid-answer gives a failure, not a stuck thread.
// After a broken connection or a missed deadline the connection is dropped and the next
// call connects again. Not thread-safe: one owner thread.
class PostgresConnection {
 public:
  using Params = std::vector<std::optional<std::string>>;
  struct Result {
    CloudStatus status;
    // Rows of text columns; none for SQL NULL.
    std::vector<std::vector<std::optional<std::string>>> rows;
    // The SQLSTATE of a failed statement ("42501" for a refused access), else empty.
    std::string sqlState;
  };

  explicit PostgresConnection(CloudConfig config);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Connects unless connected. Cost: one connection set-up (auth included) or nothing.
  CloudStatus Connect();
  void Close();
  bool IsOpen() const { return conn_ != nullptr; }

  // Runs one statement; parameters travel separately from the SQL text (never spliced).
  // Connects first when needed.
  Result Exec(const std::string& sql, const Params& params = {});

  // For DDL that cannot take parameters: a quoted identifier / literal, escaped by libpq
  // for this connection's encoding. None when not connected or on bad input.
  std::optional<std::string> QuoteIdentifier(const std::string& name);
  std::optional<std::string> QuoteLiteral(const std::string& text);
  // The SCRAM verifier of `password` for `role`, computed here so that the clear
  // password never travels to the server.
  std::optional<std::string> PasswordVerifier(const std::string& password, const std::string& role);

  // The address for logs, password masked.
  std::string Describe() const;

 private:
  CloudStatus Failure(const std::string& what);

  CloudConfig config_;
  pg_conn* conn_ = nullptr;
};

}  // namespace engine
