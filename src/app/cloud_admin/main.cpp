// catdash-cloud-admin: provisions the PostgreSQL cloud store.
//   init-schema --admin-url URL
//   add-player  --admin-url URL --key g:123 [--password-file FILE]
// The administrator's password comes the usual libpq ways (PGPASSWORD, ~/.pgpass) rather
// than the command line, where other users could read it from the process list.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/cloud_admin/cloud_provisioning.h"
#include "engine/core/log.h"
#include "platform/cloud/cloud_url.h"

namespace {

constexpr mode_t kPrivateFileMode = 0600;

int Fail(const std::string& text) {
  std::cerr << "catdash-cloud-admin: " << text << "\n";
  return 1;
}

// The password goes to a new private file only; an existing file is never overwritten,
// so a typo cannot clobber something else.
bool WritePasswordFile(const std::string& file, const std::string& password, std::string& error) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) {
    error = "cannot create " + file + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = password + "\n";
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    error = "cannot write " + file + ": " + std::strerror(errno);
    ::unlink(file.c_str());
  }
  return ok;
}

// The first line of the file, without its line break; refuses an empty one.
bool ReadPasswordFile(const std::string& file, std::string& password, std::string& error) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    error = "cannot read " + file + ": " + std::strerror(errno);
    return false;
  }
  password.clear();
  for (int c = std::fgetc(in); c != EOF && c != '\n' && c != '\r'; c = std::fgetc(in)) {
    password += static_cast<char>(c);
  }
  std::fclose(in);
  if (password.empty()) {
    error = file + " holds no password";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Provisions the Catdash cloud store on PostgreSQL"};
  app.require_subcommand(1);

  std::string adminUrl;
  auto* init = app.add_subcommand("init-schema", "create the schema, tables, roles and rules");
  init->add_option("--admin-url", adminUrl, "postgresql://… of a role that may create roles")
      ->required();

  std::string key;
  std::string passwordFile;
  auto* add = app.add_subcommand("add-player", "create a player's login role for a key");
  add->add_option("--admin-url", adminUrl, "postgresql://… of a role that may create roles")
      ->required();
  add->add_option("--key", key, "the player's database key, e.g. g:123")->required();
  add->add_option("--password-file", passwordFile,
                  "take the password from this file; when it does not exist, generate one "
                  "and write it there (mode 0600) instead of to stdout");

  CLI11_PARSE(app, argc, argv);
  engine::Log::SetEchoToConsole(false);

  std::string error;
  const auto url = engine::CloudUrl::Parse(adminUrl, &error);
  if (!url) return Fail(error);
  if (url->GetKind() != engine::CloudUrl::Kind::Postgres) {
    return Fail("--admin-url must be a postgresql:// address");
  }
  engine::CloudConfig admin;
  admin.url = adminUrl;

  if (*init) {
    auto status = engine::CloudProvisioning::InitSchema(admin);
    if (!status.ok) return Fail(status.error);
    std::cout << "schema ready on " << engine::CloudUrl::Redacted(adminUrl) << "\n";
    return 0;
  }

  std::string given;
  if (!passwordFile.empty() && ::access(passwordFile.c_str(), F_OK) == 0) {
    if (!ReadPasswordFile(passwordFile, given, error)) return Fail(error);
  }
  engine::CloudProvisioning::Player player;
  auto status = engine::CloudProvisioning::AddPlayer(admin, key, given, player);
  if (!status.ok) return Fail(status.error);
  if (!given.empty()) {
    std::cout << "key " << player.key << " → role " << player.role << "; password from "
              << passwordFile << "\n";
  } else if (!passwordFile.empty()) {
    if (!WritePasswordFile(passwordFile, player.password, error)) {
      return Fail(error + " (role " + player.role + " exists; set a new password by hand)");
    }
    std::cout << "key " << player.key << " → role " << player.role << "; password in "
              << passwordFile << "\n";
  } else {
    // Shown once, on stdout only, so it can be piped into the player's profile.
    std::cout << "key " << player.key << "\nrole " << player.role << "\npassword "
              << player.password << "\n";
  }
  return 0;
}
