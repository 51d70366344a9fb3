/*
 * Decides when adverts are requested and shown, and turns rewarded ones into emeralds. An
 * interstitial passes the stage and time rules, is loaded ahead and is shown later by a separate
 * call; a rewarded advert shows itself as soon as it has loaded. Watched, failed and switched-off
 * rewarded adverts all end in HandleUserEarnedReward, the one place that pays and moves the reward
 * index. The index, the advert clock and the display flag live in PlayInfo, so the handlers read
 * them afresh.
 */
#include "services/ad_mob_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/application.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text.h"
#include "platform/clock.h"

namespace {

constexpr const char* kScriptManager = "ScriptManager";
constexpr const char* kTextTag = "Text";
// Platforms that carry this build's advert layer, and those that get the test units.
constexpr std::string_view kConfiguredPlatforms[] = {"Android", "Linux"};
constexpr std::string_view kTestPlatforms[] = {"IPhonePlayer", "OSXPlayer"};

bool IsOneOf(std::string_view platform, const auto& list) {
  return std::find(std::begin(list), std::end(list), platform) != std::end(list);
}

// As the reward amount reads in the log: "50", "75.9".
std::string AmountText(double amount) {
  // The stream drops trailing zeros, where std::to_string would print 50 as "50.000000".
  std::ostringstream out;
  out << amount;
  return out.str();
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, which a plain char can hold.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(AdMobManager);

// Looks in the current scene on each call, since this controller outlives scenes and the answer
// changes with them.
bool AdMobManager::SceneHasScriptManager() const { return engine().scene().Find(kScriptManager) != nullptr; }

// Logs a missing SDK and returns null; the interstitial path then gives up, while the rewarded
// path pays the fallback.
engine::AdvertService* AdMobManager::Sdk() const {
  engine::AdvertService* sdk = engine::AdvertService::Active();
  if (sdk == nullptr) engine::Log::Error("AdMobManager: there is no advert SDK");
  return sdk;
}

void AdMobManager::OnCreate() {
  // A copy leaves before it touches `instance` or the SDK, and OnDestroy ignores it for the same
  // reason, so the first controller keeps its adverts.
  if (instance != nullptr && instance != this) {
    gameObject().Destroy();
    return;
  }
  instance = this;
  engine().MarkPersistent(gameObject());

  if (engine::AdvertService* sdk = engine::AdvertService::Active()) {
    // What our house network pays for each rewarded unit: the cycle's three rewards.
    for (int i = 0; i < kRewardsPerCycle; ++i) {
      // Indexes 0, 1 and 2 give 50, 100 and 150, the same formula as the fallback, so an advert
      // and its fallback pay alike.
      sdk->SetUnitReward(kRewardedUnits[i], {kRewardType, static_cast<double>(FallbackReward(i))});
    }
    // The panel's fixed texts are localization keys, like every label of the game. The
    // panel outlives the scene it opened in, so once translated its labels lose the tag:
    // the next scene's localizer would look the translated text up as a key again.
    sdk->SetPanelDecorator([](engine::GameObject& panel) {
      for (engine::Text* label : panel.GetComponentsInChildren<engine::Text>(true)) {
        if (!label->gameObject().CompareTag(kTextTag)) continue;
        label->text = Common::GetLocalizedText(label->text);
        label->gameObject().SetTag("");
      }
    });
  }
}

void AdMobManager::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd.reset();
  rewardedAd.reset();
}

std::string AdMobManager::InterstitialUnitId(std::string_view platform) {
  if (IsOneOf(platform, kConfiguredPlatforms)) return kInterstitialUnit;
  if (IsOneOf(platform, kTestPlatforms)) return kTestInterstitialUnit;
  return "";
}

std::string AdMobManager::RewardedUnitId(std::string_view platform, int rewardIndex) {
  if (IsOneOf(platform, kConfiguredPlatforms)) {
    // The clamp keeps the array access in bounds: -1 picks the first unit and 3 picks the last.
    return kRewardedUnits[std::clamp(rewardIndex, 0, kRewardsPerCycle - 1)];
  }
  if (IsOneOf(platform, kTestPlatforms)) return kTestRewardedUnit;
  return "";
}

bool AdMobManager::IsInterstitialAllowed(bool isDisplayAd, int lastStageNumber, engine::DateTime lastAdDisplayTime,
                                         engine::DateTime now) {
  if (!isDisplayAd || lastStageNumber < kInterstitialMinStage) return false;
  // The tick difference is divided as a double to keep part minutes: 3 minutes 30 seconds gives
  // 3.5, not 3.
  const double minutes = static_cast<double>(now.Ticks() - lastAdDisplayTime.Ticks()) /
                         static_cast<double>(engine::DateTime::kTicksPerMinute);
  // Exactly 4 minutes is enough. A clock set back makes the difference negative, which also
  // refuses the advert until the time catches up.
  return !(minutes < kInterstitialWaitMinutes);
}

void AdMobManager::RequestInterstitial() {
  // 1-2.
  if (!IsInterstitialAllowed(PlayInfo::GetDisplayAD(), PlayInfo::GetLastStageNumber(),
                             PlayInfo::GetLastAdDisplayTime(), engine::Clock::Now())) {
    return;
  }
  // 3.
  engine::Log::Info("Request Interstitial");
  engine::AdvertService* sdk = Sdk();
  if (sdk == nullptr) return;

  // 4. One prepared interstitial at a time.
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = sdk->CreateInterstitial(InterstitialUnitId(engine().application().platform()));
  // Subscribed before LoadAd, so that a failure raised during that call is heard too.
  interstitialAd->OnAdFailedToLoad.Subscribe(
      [this](const engine::AdvertService::AdFailedToLoadEventArgs& args) { HandleOnAdFailedToLoad(args); });
  interstitialAd->LoadAd();
}

void AdMobManager::HandleOnAdFailedToLoad(const engine::AdvertService::AdFailedToLoadEventArgs& args) {
  engine::Log::Info("HandleFailedToReceiveAd event received with message : " + args.message);
  // A failed load restarts the wait as a shown advert does, so requests are not repeated at every
  // stage while no advert can be had.
  PlayInfo::SetLastAdDisplayTime();
}

void AdMobManager::ShowRandomAd() {
  // The display flag is checked again because it may have changed since the request; an advert
  // that is still loading is skipped, not waited for.
  if (!PlayInfo::GetDisplayAD() || !interstitialAd || !interstitialAd->IsLoaded()) return;
  PlayInfo::SetLastAdDisplayTime();
  interstitialAd->Show();
}

void AdMobManager::RequestRewardedAd() {
  // 1. Adverts off: the reward without an advert.
  if (!PlayInfo::GetDisplayAD()) {
    // Goes through the normal reward handler so that the cycle advances as well: index 1 pays 100
    // and moves on to 2.
    HandleUserEarnedReward(kRewardType, FallbackReward(PlayInfo::GetRewardIndex()));
    return;
  }
  engine::AdvertService* sdk = Sdk();
  if (sdk == nullptr) {
    HandleUserEarnedReward(kRewardType, FallbackReward(PlayInfo::GetRewardIndex()));
    return;
  }

  // 2. The stage list blocks its buttons while the advert loads.
  if (SceneHasScriptManager()) OnRewardedAdLoading.Emit();

  // 3. A request while one loads replaces it; the dropped one raises no more events.
  rewardedAd = sdk->CreateRewarded(RewardedUnitId(engine().application().platform(), PlayInfo::GetRewardIndex()));
  Ad* ad = rewardedAd.get();
  // All handlers are attached before LoadAd, and the unit is chosen from the index as it stands at
  // the request.
  ad->OnAdLoaded.Subscribe([this] { HandleRewardedAdLoaded(); });
  ad->OnAdFailedToLoad.Subscribe(
      [this](const engine::AdvertService::AdFailedToLoadEventArgs& args) { HandleRewardedAdFailedToLoad(args); });
  ad->OnUserEarnedReward.Subscribe(
      [this](const engine::AdvertService::Reward& reward) { HandleUserEarnedReward(reward.type, reward.amount); });
  ad->OnAdClosed.Subscribe([this] { HandleRewardedAdClosed(); });
  ad->LoadAd();
}

void AdMobManager::HandleRewardedAdLoaded() {
  engine::Log::Info("HandleRewardedAdLoaded event received");
  // Loading ends here or in the failure handler; both must emit this signal, or the buttons
  // blocked by OnRewardedAdLoading would stay blocked.
  if (SceneHasScriptManager()) OnRewardedAdLoadEnded.Emit();
  if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void AdMobManager::HandleRewardedAdFailedToLoad(const engine::AdvertService::AdFailedToLoadEventArgs& args) {
  engine::Log::Info("HandleRewardedAdFailedToLoad event received with message : " + args.message);
  if (SceneHasScriptManager()) OnRewardedAdLoadEnded.Emit();
  // A failed advert never costs the player the reward.
  HandleUserEarnedReward(kRewardType, FallbackReward(PlayInfo::GetRewardIndex()));
}

// Pays a reward, advances the cycle and saves, in that order, so that one save covers both the
// emeralds and the index. SDK rewards and fallback payments both arrive here.
void AdMobManager::HandleUserEarnedReward(std::string_view type, double amount) {
  // 1.
  const std::string upper = Upper(type);
  engine::Log::Info("HandleRewardedAdRewarded event received for " + AmountText(amount) + " " + upper +
                    " / rewardIndex : " + std::to_string(PlayInfo::GetRewardIndex()));

  // 2. Only emeralds pay, and only where the screen can show it.
  engine::GameObject* scriptManager = engine().scene().Find(kScriptManager);
  // Without the scene's "ScriptManager" no emeralds are added, yet the index below still moves on.
  if (upper == kPaidRewardType && scriptManager != nullptr) {
    // Fractions are cut off, not rounded: 75.9 pays 75.
    const int whole = static_cast<int>(std::trunc(amount));
    // Emitted before the emeralds are added, so listeners still see the old balance.
    OnRewardPaid.Emit(upper, whole);
    PlayInfo::AddEmerald(whole);
  }

  // 3. The cycle advances whatever was paid.
  const int next = PlayInfo::GetRewardIndex() + 1;
  PlayInfo::SetRewardIndex(next);
  // Index 2 makes next 3, which ends the cycle and stores a time 20 minutes ahead, in ticks; next
  // values 1 and 2 leave the stored time alone.
  if (next % kRewardsPerCycle == 0) {
    PlayInfo::SetNextRewardTime(engine::Clock::Now().AddTicks(kRewardWaitMinutes * engine::DateTime::kTicksPerMinute).Ticks());
  }

  // 4-5.
  PlayInfo::SaveData();
  if (scriptManager != nullptr) OnRewardSaved.Emit();
}

// Closing only logs. Payment belongs to the earned-reward event, so an advert closed without that
// event pays nothing.
void AdMobManager::HandleRewardedAdClosed() {
  engine::Log::Info("HandleRewardedAdClosed / rewardIndex : " + std::to_string(PlayInfo::GetRewardIndex()));
}
