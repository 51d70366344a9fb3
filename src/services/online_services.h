#pragma once

#include <string>

namespace engine {
class Engine;
}

// Start-up of the platform services the sign-in scene initialises: the games service
// and the advert SDK, made once per process with their settings from the command line
// and the environment (CATDASH_SIGNIN_FAILS, CATDASH_AD_FILL, CATDASH_AD_FAIL_LOADS) and
// made active. The cloud backend opens on demand (Common::GetDatabaseInstance).
//
//   OnlineServices::Start(engine, {.userId = options.userId});
//   ... run ...
//   OnlineServices::Stop();   // before the engine goes
struct OnlineServices {
  struct Options {
    std::string userId;  // --user: the games-service player id ("" = the profile's own)
  };
  static void Start(engine::Engine& engine, const Options& options);
  // Ends the services (pending callbacks are dropped). Safe to call twice.
  static void Stop();
};
