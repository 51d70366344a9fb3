#include "services/login.h"

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "platform/advert_service.h"
#include "platform/cloud/cloud_database.h"
#include "services/achievements.h"

ENGINE_REGISTER_COMPONENT(Login);

void Login::OnCreate() {
  // 1-2. E-mail and a server code (not forced), debug log on, the active platform.
  service_ = engine::GamesService::Active();
  if (service_ == nullptr) {
    engine::Log::Error("Login: there is no games service; the player cannot sign in");
    return;
  }
  ConfigureService(engine(), *service_);
}

void Login::ConfigureService(engine::Engine& engine, engine::GamesService& service) {
  engine::GamesService::ClientConfiguration configuration;
  configuration.requestEmail = true;
  configuration.requestServerAuthCode = true;
  configuration.forceRefresh = false;
  service.InitializeInstance(engine, configuration);
  service.SetDebugLogEnabled(true);
  service.Activate();
  Achievements::Register();
}

void Login::OnStart() {
  StartBackends();
  if (service_ == nullptr) return;

  // 3. A player the service already knows goes straight on.
  if (service_->IsAuthenticated()) {
    engine::Log::Info("Auto Login...");
    EnterTitle(service_->localUser());
    return;
  }

  // 4.
  StartSequence(CheckLogin());
}

bool Login::SignInWithoutScene(engine::Engine& engine, std::string& error) {
  engine::GamesService* service = engine::GamesService::Active();
  if (service == nullptr) {
    error = "there is no games service to sign in with";
    return false;
  }
  ConfigureService(engine, *service);
  StartBackends();
  std::string message;
  if (!service->SignInNow(message)) {
    error = message;
    return false;
  }
  StoreIdentity(service->localUser());
  engine::Log::Info(UserText(service->localUser()));
  return true;
}

void Login::StartBackends() {
  // 1. The cloud backend; only logged, nothing waits for it (it completes off the main
  // thread, and logging is all it does there).
  if (engine::CloudDatabase* database = Common::GetDatabaseInstance()) {
    database->CheckDependencies([](engine::DependencyStatus status, const std::string& detail) {
      if (status == engine::DependencyStatus::Available) {
        engine::Log::Info("Cloud backend ready");
      } else {
        engine::Log::Error("Could not resolve all cloud backend dependencies: status " +
                           std::to_string(static_cast<int>(status)) + " (" + detail + ")");
      }
    });
  }

  // 2. The advert SDK; its completion does nothing.
  if (engine::AdvertService* adverts = engine::AdvertService::Active()) {
    adverts->SetiOSAppPauseOnBackground(true);
    adverts->Initialize([] {});
  } else {
    engine::Log::Error("Login: there is no advert SDK");
  }
}

engine::Sequence Login::CheckLogin() {
  // 1. Wherever this build has a games service (the desktop build has one).
  if (service_ != nullptr) {
    ++requestCount;
    std::weak_ptr<bool> alive = alive_;
    service_->Authenticate([this, alive](bool success, const std::string& message) {
      if (!alive.expired()) OnAuthenticated(success, message);
    });
  }
  // 2.
  co_await engine::NextFrame();
}

void Login::OnAuthenticated(bool success, const std::string& message) {
  engine::Log::Info("Authentication Message: " + message);
  if (!success) {
    engine::Log::Info("Authentication failed");
    StartSequence(CheckLogin());
    return;
  }
  engine::Log::Info("Authentication successful");
  EnterTitle(service_->localUser());
}

void Login::OnDestroy() { alive_.reset(); }

void Login::EnterTitle(const engine::GamesService::LocalUser& user) {
  StoreIdentity(user);
  engine::Log::Info(UserText(user));
  engine().LoadScene(kNextScene);
}

void Login::StoreIdentity(const engine::GamesService::LocalUser& user) {
  PlayInfo::SetPlatform(std::string(kPlatform));
  PlayInfo::SetUserId(user.id);
  PlayInfo::SetEmail(user.email);
  PlayInfo::SetLastAdDisplayTime();
}

std::string Login::UserText(const engine::GamesService::LocalUser& user) {
  // The name and e-mail come from the profile: they must not add or forge log lines.
  using engine::Log;
  return "Username: " + Log::Escaped(user.userName) + "\nUser ID: " + Log::Escaped(user.id) +
         "\nUser E-mail: " + Log::Escaped(user.email) +
         "\nIsUnderage: " + (user.underage ? "True" : "False");
}
