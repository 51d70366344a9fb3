#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/signal.h"
#include "platform/advert_service.h"
#include "platform/date_time.h"

// The game's one advert controller, on the advert SDK (engine::AdvertService).
//
// Interstitials between stages: the stage asks for one when it is built
// (RequestInterstitial) and shows it when the player leaves (ShowRandomAd), at most one
// every kInterstitialWaitMinutes and only once the player has opened stage
// kInterstitialMinStage. The rewarded advert of the stage list pays 50, 100 and 150
// emeralds in turn, then the list shows a kRewardWaitMinutes wait; a load that fails
// pays as if watched.
//
// The first controller created becomes `instance` and survives scene changes; a copy
// met in a later scene destroys its own object. Content: "Prefabs/AdMobManager".
class AdMobManager : public engine::Component {
 public:
  using Ad = engine::AdvertService::Ad;

  static constexpr double kInterstitialWaitMinutes = 4.0;  // min, since the last one
  static constexpr int kInterstitialMinStage = 6;
  static constexpr int kRewardStep = 50;  // emeralds: reward = (rewardIndex + 1) × step
  static constexpr int kRewardsPerCycle = 3;
  static constexpr int kRewardWaitMinutes = 20;  // min, after a cycle
  // What a fallback payment is, and the one reward type that pays (case-insensitive).
  static constexpr const char* kRewardType = "Emerald";
  static constexpr const char* kPaidRewardType = "EMERALD";

  // Unit ids (build-time configuration). Platforms with this build's advert layer use
  // the configured units; the SDK's test units stand for iPhone and macOS players.
  static constexpr const char* kInterstitialUnit = "catdash-house/interstitial";
  static constexpr const char* kRewardedUnits[kRewardsPerCycle] = {
      "catdash-house/rewarded-50", "catdash-house/rewarded-100", "catdash-house/rewarded-150"};
  static constexpr const char* kTestInterstitialUnit = "catdash-test/interstitial";
  static constexpr const char* kTestRewardedUnit = "catdash-test/rewarded";

  static inline AdMobManager* instance = nullptr;

  std::shared_ptr<Ad> interstitialAd;
  std::shared_ptr<Ad> rewardedAd;

  void RequestInterstitial();
  void ShowRandomAd();
  void RequestRewardedAd();

  // SDK events.
  void HandleOnAdFailedToLoad(const engine::AdvertService::AdFailedToLoadEventArgs& args);
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const engine::AdvertService::AdFailedToLoadEventArgs& args);
  void HandleUserEarnedReward(std::string_view type, double amount);
  void HandleRewardedAdClosed();

  // The rules, for the controller and its tests.
  static bool IsInterstitialAllowed(bool isDisplayAd, int lastStageNumber, engine::DateTime lastAdDisplayTime,
                                    engine::DateTime now);
  // Emeralds a fallback payment gives at `rewardIndex` (0..2).
  static int FallbackReward(int rewardIndex) { return rewardIndex * kRewardStep + kRewardStep; }
  static std::string InterstitialUnitId(std::string_view platform);
  static std::string RewardedUnitId(std::string_view platform, int rewardIndex);

  void OnCreate() override;
  void OnDestroy() override;

  // What the screens show of the adverts, told only while the current scene has its
  // "ScriptManager" (the stage list): a rewarded advert starts and stops loading (the
  // buttons are blocked meanwhile), a reward of `amount` emeralds is about to be paid,
  // and the paid reward is saved.
  static inline engine::Signal<> OnRewardedAdLoading;
  static inline engine::Signal<> OnRewardedAdLoadEnded;
  static inline engine::Signal<const std::string&, int> OnRewardPaid;
  static inline engine::Signal<> OnRewardSaved;

 private:
  engine::AdvertService* Sdk() const;
  bool SceneHasScriptManager() const;
};
