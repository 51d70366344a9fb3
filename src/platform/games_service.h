#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/sequence.h"
#include "platform/local_profile.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

// The desktop's games service: the local player's identity and achievements, kept in the
// local profile ("profile.json" in the data folder, see LocalProfile).
//
// Sign-in is asynchronous like a real service: Authenticate returns at once and its
// callback runs exactly once, on the main thread, kDeliveryFrames frames later (from the
// engine's frame pass). The first sign-in makes the player id (kPlayerIdDigits random
// digits, or the id the app was given with --user) and saves it, so later runs are the
// same player. A profile already holding the id signs in by itself at InitializeInstance
// (IsAuthenticated is then true at once), except while forced failures remain.
//
// For tests, CATDASH_SIGNIN_FAILS=N makes the first N sign-in attempts fail.
//
// One service per process; the app makes it, the sign-in scene initialises and
// activates it, and game code reaches it through Active(). The engine given to
// InitializeInstance must outlive the service. Main thread only.
class GamesService {
 public:
  static constexpr int kDeliveryFrames = 2;
  static constexpr int kPlayerIdDigits = 19;
  // Longest id accepted from --user or the profile; ids are file-name and database-key parts.
  static constexpr std::size_t kMaxPlayerIdLength = LocalProfile::kMaxPlayerIdLength;
  static constexpr int kFullProgress = 100;  // %
  static constexpr const char* kFailuresVariable = "CATDASH_SIGNIN_FAILS";
  static constexpr const char* kAchievementsTemplate = "Prefabs/Achievements";
  static constexpr const char* kAchievementRowTemplate = "Prefabs/AchievementRow";

  struct Settings {
    std::filesystem::path dataFolder;  // empty: DataFolder::Path()
    std::string playerIdOverride;      // --user; empty: the profile's (or a new) id
    int failFirstAttempts = 0;         // sign-in attempts that fail before any succeeds
    bool autoSignIn = true;            // a known player is signed in at initialisation
    // The ids of the players with a save file in the data folder (the game knows their
    // names). When the profile holds no id, these help find the player again before a
    // new id is made (LocalProfile::RecoverPlayerId). Empty: only the id copy helps.
    std::function<std::vector<std::string>()> savedPlayerIds;
  };
  // Default settings with failFirstAttempts from CATDASH_SIGNIN_FAILS (a bad value is
  // logged and counts as 0).
  static Settings SettingsFromEnvironment();

  // What the game asks of the service when it initialises it.
  struct ClientConfiguration {
    bool requestEmail = false;
    bool requestServerAuthCode = false;
    bool forceRefresh = false;
  };

  struct LocalUser {
    std::string id;
    std::string userName;
    std::string email;  // empty unless the configuration requests it
    bool underage = false;
  };

  // One achievement as the list screen shows it; the ids are the game's configuration.
  struct AchievementInfo {
    std::string id;
    std::string title;
    std::string description;
  };

  using AuthCallback = std::function<void(bool success, const std::string& message)>;
  using ReportCallback = std::function<void(bool success)>;

  explicit GamesService(Settings settings);
  ~GamesService();
  GamesService(const GamesService&) = delete;
  GamesService& operator=(const GamesService&) = delete;

  // The service made active by Activate (null before, and after it is destroyed).
  static GamesService* Active();

  // Reads the profile (a damaged one is logged, kept aside by LocalProfile, and replaced
  // at the next sign-in by one with the recovered or a new id; one that cannot be read is
  // left alone and never written in this process) and signs a known player in silently.
  void InitializeInstance(Engine& engine, const ClientConfiguration& configuration);
  bool isInitialized() const { return engine_ != nullptr; }
  // Logs each request and result at information level.
  void SetDebugLogEnabled(bool enabled) { debugLog_ = enabled; }
  // Makes this the service Active() returns.
  void Activate();

  bool IsAuthenticated() const { return authenticated_; }
  // Asks for sign-in; see the class comment. Before InitializeInstance the callback runs
  // at once with a failure (there is no engine to deliver through).
  void Authenticate(AuthCallback callback);
  // Sign-in requests made so far.
  int attemptCount() const { return attempts_; }
  // Signs the local player in at once, without the request and its callback: for a
  // start that skips the sign-in scene (the command line's --scene and --stage). The
  // same identity rules as Authenticate; forced failures do not apply. Needs
  // InitializeInstance. False with `message` saying why (a bad --user id).
  bool SignInNow(std::string& message);

  // Valid after a successful sign-in.
  const LocalUser& localUser() const { return user_; }
  // The cloud address and credentials the profile holds (empty fields when it has none).
  const LocalProfile::Cloud& cloudSettings() const { return profile_.cloud; }

  // The achievements the list shows, in order. Reports for other ids are refused.
  void SetAchievements(std::vector<AchievementInfo> achievements);
  const std::vector<AchievementInfo>& achievements() const { return achievements_; }
  // Records progress (0..100 %, clamped; progress never goes down) and saves the
  // profile. Refused (false) when not signed in or for an unknown id. The callback, if
  // any, runs like a sign-in callback.
  bool ReportProgress(std::string_view id, double progress, ReportCallback done);
  // Stored progress of an achievement, 0..100.
  int Progress(std::string_view id) const;

  // Opens the achievements list in `scene`: the template kAchievementsTemplate with one
  // kAchievementRowTemplate row per achievement under "Content_Achievements" (children
  // "Text_Name", "Text_Description", "Text_Progress", "Image_Fill"), `heading` in
  // "Text_Heading"; its "Button_Close" destroys it. Returns the list's root, or null.
  GameObject* ShowAchievementsUI(Scene& scene, std::string_view heading);

 private:
  Sequence DeliverSignIn(AuthCallback callback);
  Sequence DeliverReport(ReportCallback done, bool success);
  void Deliver(Sequence sequence);
  bool SignInLocalUser(std::string& message);
  void SaveProfile();
  void DebugLog(std::string_view message) const;
  std::filesystem::path Folder() const;

  Settings settings_;
  Engine* engine_ = nullptr;
  ClientConfiguration configuration_;
  LocalProfile profile_;
  LocalUser user_;
  std::vector<AchievementInfo> achievements_;
  std::vector<SequenceHandle> pending_;
  int attempts_ = 0;
  int failuresLeft_ = 0;
  bool authenticated_ = false;
  bool debugLog_ = false;
  bool profileWritable_ = true;  // false when the file exists but could not be read
};

}  // namespace engine
