#pragma once

#include <optional>
#include <string>

#include "platform/cloud/cloud_status.h"
#include "platform/cloud/cloud_store.h"

namespace engine {

// Server-side set-up of the PostgreSQL cloud store, run with an administrator's
// connection (catdash-cloud-admin, tests). Player keys only ever travel as statement
// parameters; the role names derived from them are quoted by libpq where DDL needs them.
class CloudProvisioning {
 public:
  struct Player {
    std::string key;       // "g:123"
    std::string role;      // the login role, "catdash_p_" + 32 hex digits
    std::string password;  // as given or generated; the caller shows or stores it once
  };

  // Creates the group role when missing, then the schema, tables, grants and policies
  // (CloudSchema). Safe to run again.
  static CloudStatus InitSchema(const CloudConfig& admin);

  // Creates the login role of `key` in the player group with `password` (a generated one
  // when empty) and maps the key to it. Fails when the key is provisioned already. The
  // clear password never reaches the server: only its SCRAM verifier does.
  static CloudStatus AddPlayer(const CloudConfig& admin, const std::string& key,
                               const std::string& password, Player& out);

  // `length` characters of [A-Za-z0-9] from the kernel's CSPRNG (getrandom), ~5.95 bits
  // each; none if the kernel refuses.
  static std::optional<std::string> GeneratePassword(std::size_t length = kPasswordLength);
  static constexpr std::size_t kPasswordLength = 32;  // ~190 bits
};

}  // namespace engine
