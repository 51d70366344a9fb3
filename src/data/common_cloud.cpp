#include <memory>
#include <string>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/log.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/cloud_url.h"
#include "platform/data_folder.h"
#include "platform/games_service.h"
#include "platform/local_profile.h"

namespace {

// Main thread only, like everything in Common.
struct CloudState {
  std::string url;  // "" = the default store in the data folder
  std::unique_ptr<engine::CloudDatabase> database;
};

CloudState& State() {
  static CloudState state;
  return state;
}

}  // namespace

engine::CloudDatabase* Common::GetDatabaseInstance() {
  CloudState& state = State();
  if (state.database) return state.database.get();
  // The address: --cloud, else the profile's, else the SQLite file in the data folder.
  // A PostgreSQL role and its password come from the profile (0600); without one there,
  // libpq looks in its own password file (~/.pgpass or $PGPASSFILE).
  engine::LocalProfile::Cloud profile;
  if (const engine::GamesService* games = engine::GamesService::Active()) profile = games->cloudSettings();
  engine::CloudConfig config;
  config.url = !state.url.empty()     ? state.url
               : !profile.url.empty() ? profile.url
                                      : engine::CloudUrl::DefaultFor(engine::DataFolder::Path());
  if (const auto url = engine::CloudUrl::Parse(config.url, nullptr);
      url && url->GetKind() == engine::CloudUrl::Kind::Postgres) {
    config.user = profile.user;
    config.password = profile.password;
  }
  std::string error;
  state.database = engine::CloudDatabase::Open(config, &error);
  if (!state.database) {
    engine::Log::Error("Database Error : " + error);
    return nullptr;
  }
  return state.database.get();
}

std::string Common::GetDatabaseKey() {
  return PlayInfo::GetPlatform().value_or("") + ":" + PlayInfo::GetUserId().value_or("");
}

void Common::SetDatabaseUrl(std::string url) {
  CloseDatabase();
  State().url = std::move(url);
}

const std::string& Common::GetDatabaseUrl() { return State().url; }

void Common::CloseDatabase() {
  CloudState& state = State();
  if (!state.database) return;
  state.database->Shutdown();
  state.database.reset();
}

void Common::SetDatabaseInstance(std::unique_ptr<engine::CloudDatabase> database) {
  CloseDatabase();
  State().database = std::move(database);
}
