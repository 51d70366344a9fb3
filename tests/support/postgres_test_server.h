#pragma once

// A throw-away PostgreSQL server for peer tests and benchmarks: initdb into a temporary
// folder, listening only on a unix socket in that folder (listen_addresses = ''), with
// password (SCRAM) authentication for everyone, stopped and removed at the end. initdb and
// postgres refuse to run as root, so under root they run as the `postgres` system user
// with the folder handed to it.

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cloud_admin/cloud_provisioning.h"
#include "platform/cloud/cloud_store.h"

namespace cloud_test {

class PostgresTestServer {
 public:
  static constexpr const char* kDefaultBinDir = "/usr/lib/postgresql/15/bin";
  // Names another folder of server programs (tests of this harness point it nowhere).
  static constexpr const char* kBinDirVariable = "CATDASH_TEST_PG_BIN";
  static constexpr const char* kAdminUser = "catdash_admin";
  static constexpr int kPort = 5432;  // only names the socket file inside our own folder

  explicit PostgresTestServer(int maxConnections = 100) : maxConnections_(maxConnections) {}
  ~PostgresTestServer() {
    Stop();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  PostgresTestServer(const PostgresTestServer&) = delete;
  PostgresTestServer& operator=(const PostgresTestServer&) = delete;

  // Whether a server that cannot start must fail the tests instead of skipping them: under
  // CI (the variable CI set, as CI services do) a skip would hide a broken set-up; a
  // developer's machine may simply have no PostgreSQL.
  static bool MustStart() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
  }

  // initdb + start + the cloud schema. False with `error` when PostgreSQL is missing or
  // refuses to start.
  bool Start(std::string& error) {
    if (::access((BinDir() + "/initdb").c_str(), X_OK) != 0) {
      error = "PostgreSQL 15 server binaries not found in " + BinDir();
      return false;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "catdash-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      error = "cannot create a temporary folder";
      return false;
    }
    folder_ = pattern;
    auto password = engine::CloudProvisioning::GeneratePassword();
    if (!password) {
      error = "no random password";
      return false;
    }
    adminPassword_ = *password;
    const auto pwFile = folder_ / "admin-password";
    {
      std::ofstream(pwFile) << adminPassword_ << "\n";
      ::chmod(pwFile.c_str(), 0600);
    }
    if (::geteuid() == 0) {
      passwd* pg = ::getpwnam("postgres");
      if (!pg) {
        error = "running as root but there is no postgres user";
        return false;
      }
      for (const auto& path : {folder_, pwFile}) {
        if (::chown(path.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
          error = "cannot hand " + path.string() + " to postgres";
          return false;
        }
      }
    }
    if (Run({BinDir() + "/initdb", "-D", Data(), "-U", kAdminUser,
             "--pwfile=" + pwFile.string(), "--auth=scram-sha-256", "-E", "UTF8",
             "--locale=C", "--no-sync"}) != 0) {
      error = "initdb failed; see " + Log();
      return false;
    }
    std::ofstream conf(Data() + "/postgresql.conf", std::ios::app);
    conf << "listen_addresses = ''\n"
         << "unix_socket_directories = '" << folder_.string() << "'\n"
         << "port = " << kPort << "\n"
         << "max_connections = " << maxConnections_ << "\n"
         // A crash of the server keeps every commit; only an OS crash could lose some.
         << "fsync = off\nfull_page_writes = off\n";
    conf.close();
    if (!Resume()) {
      error = "the server did not start; see " + Log();
      return false;
    }
    auto status = engine::CloudProvisioning::InitSchema(Admin());
    if (!status.ok) {
      error = "init-schema: " + status.error;
      return false;
    }
    return true;
  }

  // Starts the server again after Stop.
  bool Resume() {
    running_ = Run({BinDir() + "/pg_ctl", "-D", Data(), "-l", Log(), "-w", "-t",
                    "60", "-s", "start"}) == 0;
    return running_;
  }
  // Stops it; `immediate` kills it as a crash would.
  void Stop(bool immediate = false) {
    if (!running_) return;
    Run({BinDir() + "/pg_ctl", "-D", Data(), "-m", immediate ? "immediate" : "fast",
         "-w", "-s", "stop"});
    running_ = false;
  }
  // Freezes (SIGSTOP) or thaws (SIGCONT) the server and every backend: a server that
  // accepts connections but never answers.
  void Freeze(bool frozen) {
    const int signal = frozen ? SIGSTOP : SIGCONT;
    const pid_t postmaster = PostmasterPid();
    if (postmaster <= 0) return;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      std::getline(stat, line);
      auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      char state;
      pid_t parent = 0;
      rest >> state >> parent;
      if (parent == postmaster) ::kill(std::stoi(name), signal);
    }
    ::kill(postmaster, signal);
  }

  // libpq address of the socket folder; no password in it.
  std::string Url(const std::string& database = "postgres") const {
    return "postgresql:///" + database + "?host=" + folder_.string() +
           "&port=" + std::to_string(kPort);
  }
  engine::CloudConfig Admin() const { return Config(kAdminUser, adminPassword_); }
  engine::CloudConfig Config(const std::string& user, const std::string& password) const {
    engine::CloudConfig config;
    config.url = Url();
    config.user = user;
    config.password = password;
    config.connectTimeout = std::chrono::seconds(2);
    config.statementTimeout = std::chrono::milliseconds(2000);
    return config;
  }
  const std::string& AdminPassword() const { return adminPassword_; }

 private:
  static std::string BinDir() {
    const char* dir = std::getenv(kBinDirVariable);
    return dir != nullptr && *dir != '\0' ? dir : kDefaultBinDir;
  }
  std::string Data() const { return (folder_ / "data").string(); }
  std::string Log() const { return (folder_ / "server.log").string(); }

  pid_t PostmasterPid() const {
    std::ifstream in(Data() + "/postmaster.pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }

  // Runs a server program without a shell, as postgres when we are root; its output goes
  // to a log file in the folder.
  int Run(std::vector<std::string> argv) const {
    if (::geteuid() == 0) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    pid_t child = ::fork();
    if (child == 0) {
      int out = ::open((folder_ / "tools.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (out >= 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
      }
      ::chdir(folder_.c_str());
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  int maxConnections_;
  std::filesystem::path folder_;
  std::string adminPassword_;
  bool running_ = false;
};

}  // namespace cloud_test
