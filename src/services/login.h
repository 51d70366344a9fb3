#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "platform/games_service.h"

// The sign-in scene's controller: starts the games service, the cloud backend and the
// advert SDK, signs the player in (asking again after every failure, without a limit or a
// pause), stores the identity in the progress store and opens "Title". There is no way
// past this scene without a successful sign-in.
//
// Needs the games service and the advert SDK made by the app (OnlineServices::Start);
// without a games service nothing is asked and the scene stays (logged).
class Login : public engine::Component {
 public:
  static constexpr const char* kPlatform = "g";  // the games service's platform tag
  static constexpr const char* kNextScene = "Title";

  // Sign-in requests this component made.
  int requestCount = 0;

  // The timed sequence that asks for sign-in once.
  engine::Sequence CheckLogin();
  // The sign-in callback.
  void OnAuthenticated(bool success, const std::string& message);

  // "Username: <name>\nUser ID: <id>\nUser E-mail: <mail>\nIsUnderage: True|False".
  static std::string UserText(const engine::GamesService::LocalUser& user);
  // What a successful sign-in stores: platform "g", the id and e-mail; and a fresh
  // full-screen advert clock.
  static void StoreIdentity(const engine::GamesService::LocalUser& user);

  // What this scene does, for a start that skips it (`--scene NAME`, `--stage N`): the
  // games service set up as here, the cloud backend and advert SDK started, the player
  // signed in at once (the --user id, else the profile's) and the identity stored. False
  // with `error` set when there is no games service or the sign-in is refused.
  static bool SignInWithoutScene(engine::Engine& engine, std::string& error);

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void EnterTitle(const engine::GamesService::LocalUser& user);
  // OnCreate's set-up of the service, and OnStart's first two steps.
  static void ConfigureService(engine::Engine& engine, engine::GamesService& service);
  static void StartBackends();

  engine::GamesService* service_ = nullptr;
  // A callback that arrives after this component is gone must not touch it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
