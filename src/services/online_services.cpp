/*
 * Owns the games and advert services for the whole process. Start creates and activates both, and
 * must run before components that fetch the active service in OnCreate, such as Login; Stop
 * releases them.
 */
#include "services/online_services.h"

#include <memory>

#include "data/play_info.h"
#include "platform/advert_service.h"
#include "platform/games_service.h"
#include "services/login.h"

namespace {

struct Services {
  std::unique_ptr<engine::GamesService> games;
  std::unique_ptr<engine::AdvertService> adverts;
};

// The holder is built on first use and starts empty.
Services& State() {
  static Services services;
  return services;
}

}  // namespace

void OnlineServices::Start(engine::Engine& engine, const Options& options) {
  Services& state = State();
  engine::GamesService::Settings games = engine::GamesService::SettingsFromEnvironment();
  games.playerIdOverride = options.userId;
  // The sign-in's platform tag: a lost profile is recovered from that player's saves.
  games.savedPlayerIds = [] { return PlayInfo::SavedUserIds(Login::kPlatform); };
  state.games = std::make_unique<engine::GamesService>(std::move(games));
  state.games->Activate();
  state.adverts = std::make_unique<engine::AdvertService>(engine, engine::AdvertService::SettingsFromEnvironment());
  state.adverts->Activate();
}

void OnlineServices::Stop() {
  Services& state = State();
  // Released in reverse order of creation; resetting an empty pointer does nothing, so a repeated
  // Stop is harmless.
  state.adverts.reset();
  state.games.reset();
}
