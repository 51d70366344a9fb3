#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The address of a cloud store as the player or the command line gives it:
//   "sqlite:<file>"                      an SQLite file (relative to the working folder)
//   "postgresql://…" or "postgres://…"   a PostgreSQL server, any libpq URI
// Parsing does no I/O.
class CloudUrl {
 public:
  enum class Kind { Sqlite, Postgres };

  // None, with `error` set, for an empty address, an unknown scheme or "sqlite:" with
  // no file.
  static std::optional<CloudUrl> Parse(std::string_view text, std::string* error);

  // "sqlite:<data folder>/cloud.sqlite3", the store that needs no setup.
  static std::string DefaultFor(const std::filesystem::path& dataFolder);

  // The address with any password replaced by "***" (in "user:password@" and in a
  // "password=" query item): the only form that may be logged or shown.
  static std::string Redacted(std::string_view text);

  // True when the address carries a password ("user:password@" or a "password=" item).
  // Such an address must not be given on a command line, where every local user can read
  // it (/proc/PID/cmdline); the profile or libpq's password file hold it instead.
  static bool HasPassword(std::string_view text);

  Kind GetKind() const { return kind_; }
  // The whole address as given.
  const std::string& Text() const { return text_; }
  // For Sqlite: the file.
  const std::filesystem::path& File() const { return file_; }

 private:
  Kind kind_ = Kind::Sqlite;
  std::string text_;
  std::filesystem::path file_;
};

}  // namespace engine
