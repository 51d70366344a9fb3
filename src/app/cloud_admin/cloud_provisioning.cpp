/*
 * Sets up the PostgreSQL side of the cloud store: the shared group role with its schema, and one
 * login role for each player key. Both operations open their own administrator connection and do
 * their work inside RunInTransaction, so a failed step leaves no half-made role or table.
 * InitSchema has to succeed before AddPlayer, which reads the players table and puts the new role
 * into the group.
 */
#include "app/cloud_admin/cloud_provisioning.h"

#include <sys/random.h>

#include <array>

#include "app/cloud_admin/cloud_schema.h"
#include "platform/cloud/postgres_connection.h"

namespace engine {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Largest multiple of the alphabet's size below 256: bytes above are redrawn, so every
// character is equally likely.
constexpr unsigned kUnbiasedLimit = 256 - 256 % kAlphabet.size();

// The role name is a digest of the key, so any key (quotes, unicode, very long) gives a
// short, plain identifier, and two keys cannot share a role.
constexpr const char* kRoleNameSql =
    "SELECT 'catdash_p_' || substr(encode(sha256(convert_to($1, 'UTF8')), 'hex'), 1, 32)";

// Runs body between BEGIN and COMMIT and returns the first failure. The result of ROLLBACK is
// ignored so that the caller sees the error that caused it, and a failing COMMIT makes the whole
// call fail. The body must use the same connection, or its statements fall outside the
// transaction.
CloudStatus RunInTransaction(PostgresConnection& db, const std::function<CloudStatus()>& body) {
  auto begin = db.Exec("BEGIN");
  if (!begin.status.ok) return begin.status;
  CloudStatus status = body();
  if (!status.ok) {
    if (db.IsOpen()) db.Exec("ROLLBACK");
    return status;
  }
  return db.Exec("COMMIT").status;
}

}  // namespace

std::optional<std::string> CloudProvisioning::GeneratePassword(std::size_t length) {
  std::string password;
  std::array<unsigned char, 64> pool{};
  while (password.size() < length) {
    ssize_t got = ::getrandom(pool.data(), pool.size(), 0);
    if (got <= 0) {
      // A signal can interrupt the call before it delivers bytes; that is retried, and other
      // errors give up without a partial password.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    for (ssize_t i = 0; i < got && password.size() < length; ++i) {
      // With 62 characters the limit is 248, so bytes 248 to 255 are skipped. Byte 247 still
      // counts: 247 % 62 is 61, the last character, '9'. Without the skip, the first eight
      // characters would come up more often.
      if (pool[static_cast<std::size_t>(i)] < kUnbiasedLimit) {
        password += kAlphabet[pool[static_cast<std::size_t>(i)] % kAlphabet.size()];
      }
    }
  }
  return password;
}

CloudStatus CloudProvisioning::InitSchema(const CloudConfig& admin) {
  PostgresConnection db(admin);
  return RunInTransaction(db, [&] {
    // CREATE ROLE has no IF NOT EXISTS form, so the lookup is what lets the set-up run again. The
    // role must exist before the schema statements, which rely on it.
    auto exists = db.Exec("SELECT 1 FROM pg_roles WHERE rolname = $1",
                          {std::string(CloudSchema::kPlayerGroupRole)});
    if (!exists.status.ok) return exists.status;
    if (exists.rows.empty()) {
      std::string createGroup = "CREATE ROLE ";
      createGroup.append(CloudSchema::kPlayerGroupRole).append(" NOLOGIN");
      auto created = db.Exec(createGroup);
      if (!created.status.ok) return created.status;
    }
    for (const auto& statement : CloudSchema::PostgresStatements()) {
      auto done = db.Exec(statement);
      if (!done.status.ok) return done.status;
    }
    return CloudStatus::Success();
  });
}

CloudStatus CloudProvisioning::AddPlayer(const CloudConfig& admin, const std::string& key,
                                         const std::string& password, Player& out) {
  if (key.empty()) return CloudStatus::Failure("a player key must not be empty");
  std::string secret = password;
  if (secret.empty()) {
    auto generated = GeneratePassword();
    if (!generated) return CloudStatus::Failure("the system's random source is unavailable");
    secret = std::move(*generated);
  }
  PostgresConnection db(admin);
  std::string role;
  CloudStatus status = RunInTransaction(db, [&] {
    // Asking first gives a repeated key a clear message, before any role is created.
    auto known = db.Exec("SELECT role_name FROM catdash.players WHERE player_key = $1", {key});
    if (!known.status.ok) return known.status;
    if (!known.rows.empty()) {
      return CloudStatus::Failure("player '" + key + "' is provisioned already");
    }
    auto named = db.Exec(kRoleNameSql, {key});
    if (!named.status.ok) return named.status;
    if (named.rows.size() != 1 || !named.rows[0][0]) {
      return CloudStatus::Failure("no role name for the player");
    }
    role = *named.rows[0][0];
    auto identifier = db.QuoteIdentifier(role);
    // The verifier is made for this role name, so the name must be known first.
    auto verifier = db.PasswordVerifier(secret, role);
    if (!identifier || !verifier) return CloudStatus::Failure(db.Describe() + ": cannot quote");
    auto literal = db.QuoteLiteral(*verifier);
    if (!literal) return CloudStatus::Failure(db.Describe() + ": cannot quote");
    // CREATE ROLE takes no statement parameters, so the name and the verifier go into the text
    // itself, in the quoted forms made above.
    std::string createRole = "CREATE ROLE ";
    createRole.append(*identifier).append(" LOGIN PASSWORD ").append(*literal);
    createRole.append(" IN ROLE ").append(CloudSchema::kPlayerGroupRole);
    auto created = db.Exec(createRole);
    if (!created.status.ok) return created.status;
    // The role and its mapping commit together: if this insert fails, the new role is rolled back
    // too.
    return db.Exec("INSERT INTO catdash.players (player_key, role_name) VALUES ($1, $2)",
                   {key, role})
        .status;
  });
  if (!status.ok) return status;
  // The output is filled only after the commit, so on failure the caller's Player is unchanged. It
  // carries the clear password because a generated one exists nowhere else.
  out = Player{key, role, std::move(secret)};
  return CloudStatus::Success();
}

}  // namespace engine
