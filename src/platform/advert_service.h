#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/sequence.h"
#include "platform/random.h"

namespace engine {

class Engine;
class GameObject;

// The desktop's advert SDK: interstitial and rewarded adverts with the SDK's operations
// and events, served by a local "network" that fills a load with a configurable chance.
// A shown advert is a full-screen panel of the game's own (kPanelTemplate with an
// AdvertPanel) that survives scene changes and is closed by the player.
//
// Loads complete kLoadFrames frames after LoadAd, on the main thread (engine frame pass):
// the first failFirstLoads loads fail ("CATDASH_AD_FAIL_LOADS"), an empty unit id fails,
// and otherwise a load fills with probability fillRate ("CATDASH_AD_FILL", 0..1).
// Event handlers run on the main thread. One service per process; the app makes it and
// game code reaches it through Active(). The engine must outlive the service.
class AdvertService {
 public:
  static constexpr int kLoadFrames = 2;
  static constexpr const char* kFillVariable = "CATDASH_AD_FILL";
  static constexpr const char* kFailLoadsVariable = "CATDASH_AD_FAIL_LOADS";
  static constexpr const char* kPanelTemplate = "Prefabs/AdPanel";
  static constexpr float kInterstitialSeconds = 3.0f;  // s before the close button shows
  static constexpr float kRewardedSeconds = 5.0f;      // s of watching that earn the reward
  static constexpr const char* kNoFillMessage = "No fill";
  static constexpr const char* kInvalidUnitMessage = "Invalid ad unit id";
  static constexpr const char* kForcedFailureMessage = "Network error (forced)";

  struct Settings {
    float fillRate = 1.0f;  // 0..1, chance that a load fills
    int failFirstLoads = 0;
    uint64_t seed = 0;  // of the fill draw; 0: seeded from the clock
  };
  // Defaults with CATDASH_AD_FILL and CATDASH_AD_FAIL_LOADS applied; bad values are
  // logged and ignored.
  static Settings SettingsFromEnvironment();

  struct AdFailedToLoadEventArgs {
    std::string message;
  };
  // What a rewarded unit pays, as the advert network configures it.
  struct Reward {
    std::string type;
    double amount = 0.0;
  };

  // Subscribers of one SDK event, called in subscription order.
  template <typename... Args>
  class Event {
   public:
    using Handler = std::function<void(Args...)>;
    void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    void Raise(Args... args) const {
      const auto copy = handlers_;  // a handler may subscribe or destroy the advert
      for (const auto& handler : copy) handler(args...);
    }

   private:
    std::vector<Handler> handlers_;
  };

  enum class AdState { Created, Loading, Loaded, Failed, Showing, Closed, Destroyed };
  enum class AdKind { Interstitial, Rewarded };

  // One advert of either kind; made by CreateInterstitial / CreateRewarded.
  class Ad : public std::enable_shared_from_this<Ad> {
   public:
    Event<> OnAdLoaded;
    Event<const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    Event<const Reward&> OnUserEarnedReward;  // rewarded adverts only
    Event<> OnAdClosed;

    // Starts a load (the "default request"); a load while one runs, while shown or after
    // Destroy is ignored.
    void LoadAd();
    bool IsLoaded() const { return state_ == AdState::Loaded; }
    // Shows the panel when loaded; otherwise nothing happens. Returns the panel or null.
    GameObject* Show();
    // Ends the advert: a pending load completes no more and a shown panel goes away
    // without events.
    void Destroy();

    AdKind kind() const { return kind_; }
    AdState state() const { return state_; }
    const std::string& unitId() const { return unitId_; }

   private:
    friend class AdvertService;
    Ad(AdvertService& service, AdKind kind, std::string unitId)
        : service_(&service), kind_(kind), unitId_(std::move(unitId)) {}

    AdvertService* service_;
    AdKind kind_;
    std::string unitId_;
    AdState state_ = AdState::Created;
    GameObject* panel_ = nullptr;
  };

  AdvertService(Engine& engine, Settings settings);
  ~AdvertService();
  AdvertService(const AdvertService&) = delete;
  AdvertService& operator=(const AdvertService&) = delete;

  static AdvertService* Active();
  void Activate();

  // The iOS option to pause the app while an advert shows. Kept as the SDK keeps it;
  // the desktop panel never pauses the game (as on Android).
  void SetiOSAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
  bool iOSAppPauseOnBackground() const { return pauseOnBackground_; }
  // Initialises the SDK; `done` runs kLoadFrames frames later.
  void Initialize(std::function<void()> done);
  bool isInitialized() const { return initialized_; }

  // The network's reward of a rewarded unit; a unit without one pays an empty type.
  void SetUnitReward(const std::string& unitId, Reward reward);

  // Runs on each shown panel before it appears (the game localizes its texts).
  using PanelDecorator = std::function<void(GameObject& panel)>;
  void SetPanelDecorator(PanelDecorator decorator) { decorator_ = std::move(decorator); }

  std::shared_ptr<Ad> CreateInterstitial(std::string unitId);
  std::shared_ptr<Ad> CreateRewarded(std::string unitId);

  // Loads started and adverts shown so far.
  int loadCount() const { return loads_; }
  int showCount() const { return shows_; }

 private:
  Sequence CompleteLoad(std::weak_ptr<Ad> ad);
  Sequence CompleteInitialize(std::function<void()> done);
  void StartLoad(Ad& ad);
  GameObject* ShowPanel(Ad& ad);
  void Run(Sequence sequence);

  Engine& engine_;
  Settings settings_;
  Random random_;
  std::map<std::string, Reward> rewards_;
  PanelDecorator decorator_;
  std::vector<SequenceHandle> pending_;
  int loads_ = 0;
  int shows_ = 0;
  int failuresLeft_ = 0;
  bool initialized_ = false;
  bool pauseOnBackground_ = false;
};

}  // namespace engine
