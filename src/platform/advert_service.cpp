/*
 * Plays the part of an advert network inside the program: loads take a fixed number of frames,
 * settings and a random draw decide their outcome, and a template panel stands for the advert.
 * Each Ad carries a state that LoadAd and Show check before they act, and that the load sequence
 * and the panel callbacks move on. Those hold the advert weakly, so one that was dropped simply
 * gets no more events. The service tracks its sequences so that its destructor can stop them.
 */
#include "platform/advert_service.h"

#include <cstdlib>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "platform/advert_panel.h"

namespace engine {

namespace {

// Not owned. The latest Activate wins, and a service being destroyed clears it only if it still
// points to that service.
AdvertService* activeService = nullptr;

constexpr long kMaxForcedFailures = 1'000'000;

std::string NotSetting(std::string_view variable, std::string_view what, std::string_view value) {
  std::string message(variable);
  message.append(" is not ").append(what).append(": \"").append(value).append("\"");
  return message;
}

}  // namespace

AdvertService::Settings AdvertService::SettingsFromEnvironment() {
  Settings settings;
  // An unset or empty variable keeps the default without an error.
  if (const char* value = std::getenv(kFillVariable); value != nullptr && *value != '\0') {
    char* end = nullptr;
    const double fill = std::strtod(value, &end);
    // Trailing characters are refused, as in "0.5x". The negated range test also refuses "nan",
    // for which both comparisons are false.
    if (*end != '\0' || !(fill >= 0.0 && fill <= 1.0)) {
      Log::Error(NotSetting(kFillVariable, "a fill rate from 0 to 1", value));
    } else {
      settings.fillRate = static_cast<float>(fill);
    }
  }
  if (const char* value = std::getenv(kFailLoadsVariable); value != nullptr && *value != '\0') {
    char* end = nullptr;
    const long count = std::strtol(value, &end, 10);
    // A number too large for long comes back as the largest long and fails this limit, which also
    // keeps the cast to int in range.
    if (*end != '\0' || count < 0 || count > kMaxForcedFailures) {
      Log::Error(NotSetting(kFailLoadsVariable, "a count of loads", value));
    } else {
      settings.failFirstLoads = static_cast<int>(count);
    }
  }
  return settings;
}

AdvertService::AdvertService(Engine& engine, Settings settings)
    : engine_(engine), settings_(settings), failuresLeft_(settings.failFirstLoads) {
  // Seed 0 leaves the generator as it was constructed.
  if (settings_.seed != 0) random_.Seed(settings_.seed);
}

AdvertService::~AdvertService() {
  // The sequences use this service when they resume, so none may run on after it.
  for (SequenceHandle handle : pending_) engine_.sequences().Stop(handle);
  if (activeService == this) activeService = nullptr;
}

AdvertService* AdvertService::Active() { return activeService; }

void AdvertService::Activate() { activeService = this; }

void AdvertService::Run(Sequence sequence) {
  // Finished handles are swept at each start, so the list does not grow with every load.
  std::erase_if(pending_, [this](SequenceHandle h) { return !engine_.sequences().IsRunning(h); });
  if (SequenceHandle handle = engine_.sequences().Start(std::move(sequence), nullptr)) pending_.push_back(handle);
}

void AdvertService::Initialize(std::function<void()> done) { Run(CompleteInitialize(std::move(done))); }

Sequence AdvertService::CompleteInitialize(std::function<void()> done) {
  for (int i = 0; i < kLoadFrames; ++i) co_await NextFrame();
  initialized_ = true;
  if (done) done();
}

void AdvertService::SetUnitReward(const std::string& unitId, Reward reward) { rewards_[unitId] = std::move(reward); }

std::shared_ptr<AdvertService::Ad> AdvertService::CreateInterstitial(std::string unitId) {
  // Held by a shared pointer from the start, because StartLoad and ShowPanel take weak references
  // from the advert itself.
  return std::shared_ptr<Ad>(new Ad(*this, AdKind::Interstitial, std::move(unitId)));
}

std::shared_ptr<AdvertService::Ad> AdvertService::CreateRewarded(std::string unitId) {
  return std::shared_ptr<Ad>(new Ad(*this, AdKind::Rewarded, std::move(unitId)));
}

void AdvertService::Ad::LoadAd() {
  // A loaded, failed or closed advert may load again.
  if (state_ == AdState::Loading || state_ == AdState::Showing || state_ == AdState::Destroyed) return;
  state_ = AdState::Loading;
  service_->StartLoad(*this);
}

void AdvertService::StartLoad(Ad& ad) {
  ++loads_;
  Run(CompleteLoad(ad.weak_from_this()));
}

Sequence AdvertService::CompleteLoad(std::weak_ptr<Ad> weak) {
  for (int i = 0; i < kLoadFrames; ++i) co_await NextFrame();

  // The game may have dropped or destroyed the advert meanwhile; then nobody listens.
  std::shared_ptr<Ad> ad = weak.lock();
  if (!ad || ad->state_ != AdState::Loading) co_return;

  std::string failure;
  // Forced failures come first and use no random draw. With a count of 2, the first two loads to
  // get this far fail; an advert dropped while loading does not use one up.
  if (failuresLeft_ > 0) {
    --failuresLeft_;
    failure = kForcedFailureMessage;
  } else if (ad->unitId_.empty()) {
    failure = kInvalidUnitMessage;
  } else if (random_.Value() >= settings_.fillRate) {
    // A draw of 0.4 ends here at a fill rate of 0.3, but fills at 0.5.
    failure = kNoFillMessage;
  }
  if (failure.empty()) {
    // Set before the event, so a handler can call Show at once.
    ad->state_ = AdState::Loaded;
    ad->OnAdLoaded.Raise();
  } else {
    ad->state_ = AdState::Failed;
    ad->OnAdFailedToLoad.Raise(AdFailedToLoadEventArgs{failure});
  }
}

GameObject* AdvertService::Ad::Show() {
  if (state_ != AdState::Loaded) return nullptr;
  return service_->ShowPanel(*this);
}

GameObject* AdvertService::ShowPanel(Ad& ad) {
  GameObject* panel = engine_.scene().Instantiate(kPanelTemplate);
  auto* view = panel != nullptr ? panel->GetComponent<AdvertPanel>() : nullptr;
  if (view == nullptr) {
    std::string message = "AdvertService: the advert panel ";
    message.append(kPanelTemplate).append(" could not be shown");
    Log::Error(message);
    // The advert stays Loaded, so Show can be tried again.
    if (panel != nullptr) panel->Destroy();
    return nullptr;
  }
  // The interstitial shows while the fader leaves the scene; it must outlive that scene.
  engine_.MarkPersistent(*panel);
  if (decorator_) decorator_(*panel);
  ++shows_;
  ad.state_ = AdState::Showing;
  ad.panel_ = panel;

  const bool rewarded = ad.kind_ == AdKind::Rewarded;
  std::weak_ptr<Ad> weak = ad.weak_from_this();
  if (rewarded) {
    const auto found = rewards_.find(ad.unitId_);
    // Copied when the panel opens, so a later SetUnitReward does not affect it. A unit without an
    // entry gets a default Reward.
    const Reward reward = found != rewards_.end() ? found->second : Reward{};
    view->onCountdownFinished = [weak, reward] {
      // The reward is earned when the countdown ends, not when the panel closes.
      if (auto shown = weak.lock(); shown && shown->state_ == AdState::Showing) shown->OnUserEarnedReward.Raise(reward);
    };
  }
  view->onClosed = [weak] {
    auto shown = weak.lock();
    if (!shown || shown->state_ != AdState::Showing) return;
    // State and panel are updated before the event, so a handler may call LoadAd, which is ignored
    // while showing.
    shown->state_ = AdState::Closed;
    shown->panel_ = nullptr;
    shown->OnAdClosed.Raise();
  };
  // Replaces the countdown length from the template with the one for this kind of advert.
  view->Begin(rewarded ? kRewardedSeconds : kInterstitialSeconds);
  return panel;
}

void AdvertService::Ad::Destroy() {
  if (state_ == AdState::Showing && panel_ != nullptr) {
    // Dismiss, unlike Close, does not wait for the countdown and raises no OnAdClosed.
    if (auto* view = panel_->GetComponent<AdvertPanel>()) view->Dismiss();
  }
  panel_ = nullptr;
  state_ = AdState::Destroyed;
}

}  // namespace engine
