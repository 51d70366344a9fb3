/*
 * Signs a local player in, keeps the identity and achievement progress in a profile on disk, and
 * shows the achievements list. InitializeInstance has to come before sign-in, because it stores
 * the engine and loads the profile that SignInLocalUser then completes, saves and copies into
 * user_. Authenticate and, once an engine is set, ReportProgress answer through sequences that
 * wait kDeliveryFrames frames. Their handles stay in pending_ so that the destructor can stop
 * them.
 */
#include "platform/games_service.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "platform/achievement_views.h"
#include "platform/data_folder.h"

namespace engine {

namespace {

// Not owned: Activate sets it, a later Activate on another service replaces it, and the destructor
// clears it. It is null before the first Activate.
GamesService* activeService = nullptr;

constexpr const char* kDefaultUserName = "Player";
// Digits of the id shown in a new player's default name ("Player 4821").
constexpr std::size_t kNameSuffixDigits = 4;
constexpr float kRowSpacing = 4.0f;  // canvas units between list rows

// Ids travel into file names and database keys; keep them to plain characters.
bool IsValidPlayerId(std::string_view id) { return LocalProfile::IsValidPlayerId(id); }

// From the kernel's generator: ids of different machines must not meet in the cloud.
std::string NewPlayerId() {
  std::random_device device;
  // The first digit is never 0, so the id would keep its length even if read as a number.
  std::uniform_int_distribution<int> first(1, 9);
  std::uniform_int_distribution<int> digit(0, 9);
  std::string id(1, static_cast<char>('0' + first(device)));
  while (id.size() < static_cast<std::size_t>(GamesService::kPlayerIdDigits)) {
    id.push_back(static_cast<char>('0' + digit(device)));
  }
  return id;
}

// Views may lack a label; the text is then dropped without an error.
void SetLabel(Text* label, const std::string& text) {
  if (label != nullptr) label->text = text;
}

}  // namespace

GamesService::Settings GamesService::SettingsFromEnvironment() {
  Settings settings;
  if (const char* value = std::getenv(kFailuresVariable); value != nullptr && *value != '\0') {
    char* end = nullptr;
    const long count = std::strtol(value, &end, 10);
    // Text after the number ("3x") is refused. strtol returns the limits of long on overflow,
    // which the range test also catches, and the upper bound keeps the cast to int lossless. A
    // refused value leaves the default setting in place.
    if (*end != '\0' || count < 0 || count > 1'000'000) {
      std::string message(kFailuresVariable);
      message.append(" is not a count of attempts: \"").append(value).append("\"");
      Log::Error(message);
    } else {
      settings.failFirstAttempts = static_cast<int>(count);
    }
  }
  return settings;
}

// The count is read from settings_, not from the parameter, which has been moved from by then.
GamesService::GamesService(Settings settings)
    : settings_(std::move(settings)), failuresLeft_(settings_.failFirstAttempts) {}

GamesService::~GamesService() {
  if (engine_ != nullptr) {
    // The waiting sequences use this service when they resume, so they must not outlive it. The
    // engine therefore has to be alive still when the service is destroyed.
    for (SequenceHandle handle : pending_) engine_->sequences().Stop(handle);
  }
  // Another service may have been activated since; its pointer must stay.
  if (activeService == this) activeService = nullptr;
}

GamesService* GamesService::Active() { return activeService; }

void GamesService::Activate() { activeService = this; }

// Worked out on each use, so a DataFolder::Override that begins or ends between loading and saving
// changes where the profile goes.
std::filesystem::path GamesService::Folder() const {
  return settings_.dataFolder.empty() ? std::filesystem::path(DataFolder::Path()) : settings_.dataFolder;
}

void GamesService::DebugLog(std::string_view message) const {
  if (debugLog_) Log::Info("GamesService: " + std::string(message));
}

void GamesService::InitializeInstance(Engine& engine, const ClientConfiguration& configuration) {
  engine_ = &engine;
  configuration_ = configuration;

  // 1. The profile; a damaged one was moved aside and we go on with a new one. One we
  // may not read stays as it is: writing ours would destroy it.
  const LocalProfile::LoadResult loaded = profile_.Load(Folder());
  // SaveProfile checks this flag before each write. A Damaged profile leaves it true, since the
  // bad file is already out of the way.
  profileWritable_ = loaded.status != LocalProfile::LoadStatus::Failed;
  if (loaded.status == LocalProfile::LoadStatus::Damaged) {
    Log::Error("GamesService: the profile could not be used (" + loaded.error +
               "); a new profile is made at sign-in");
  } else if (loaded.status == LocalProfile::LoadStatus::Failed) {
    Log::Error("GamesService: the profile could not be used (" + loaded.error +
               "); it is left as it is and not written until it can be read");
  }

  // 2. A known player needs no request, as a device that remembers its account.
  const bool known = !profile_.playerId.empty() &&
                     (settings_.playerIdOverride.empty() || settings_.playerIdOverride == profile_.playerId);
  // Failures still to be simulated block the silent sign-in, so that they are met by Authenticate.
  // A first-time player, or an override naming someone else, also waits for an explicit sign-in.
  if (settings_.autoSignIn && known && failuresLeft_ == 0) {
    std::string message;
    if (SignInLocalUser(message)) DebugLog("signed in silently as " + user_.id);
  }
}

void GamesService::Authenticate(AuthCallback callback) {
  ++attempts_;
  if (engine_ == nullptr) {
    Log::Error("GamesService: sign-in asked before the service was initialised");
    // Without an engine there is no sequence to carry the answer, so the callback runs before
    // Authenticate returns.
    if (callback) callback(false, "The games service is not initialised");
    return;
  }
  DebugLog("sign-in request " + std::to_string(attempts_));
  Deliver(DeliverSignIn(std::move(callback)));
}

// Signs in within the call, with no frames of delay, and neither checks nor uses up failuresLeft_.
bool GamesService::SignInNow(std::string& message) {
  if (engine_ == nullptr) {
    message = "The games service is not initialised";
    Log::Error("GamesService: sign-in asked before the service was initialised");
    return false;
  }
  const bool success = SignInLocalUser(message);
  DebugLog(std::string(success ? "signed in at start: " : "sign-in at start failed: ") + message);
  return success;
}

// The callback is taken by value so that it lives in the coroutine's own frame across the waits; a
// reference could dangle by then.
Sequence GamesService::DeliverSignIn(AuthCallback callback) {
  for (int i = 0; i < kDeliveryFrames; ++i) co_await NextFrame();

  bool success = false;
  std::string message;
  // Failures are used up on delivery, not on request: with failFirstAttempts at 2, the first two
  // deliveries fail and the third signs in.
  if (failuresLeft_ > 0) {
    --failuresLeft_;
    message = "Sign-in failed: the games service could not be reached";
  } else {
    success = SignInLocalUser(message);
  }
  DebugLog(std::string(success ? "sign-in succeeded: " : "sign-in failed: ") + message);
  if (callback) callback(success, message);
}

// Needs engine_ to be set; both callers test it first.
void GamesService::Deliver(Sequence sequence) {
  // Forget deliveries that have run, so the list stays as short as the pending ones.
  std::erase_if(pending_, [this](SequenceHandle h) { return !engine_->sequences().IsRunning(h); });
  if (SequenceHandle handle = engine_->sequences().Start(std::move(sequence), nullptr)) pending_.push_back(handle);
}

// Fails only when the override id is malformed. `message` is filled on both outcomes, and a
// profile that cannot be saved does not undo the sign-in.
bool GamesService::SignInLocalUser(std::string& message) {
  // 1. The identity: --user wins; otherwise the profile's, or a new one.
  const std::string wanted = settings_.playerIdOverride;
  // Tested before anything is changed, so a refusal leaves the profile and any earlier sign-in as
  // they were.
  if (!wanted.empty() && !IsValidPlayerId(wanted)) {
    message = "Sign-in refused: the player id \"" + Log::Escaped(wanted) +
              "\" may only hold letters, digits, '-', '_' and '.' (" +
              std::to_string(kMaxPlayerIdLength) + " at most)";
    Log::Error("GamesService: " + message);
    return false;
  }
  bool changed = false;
  if (!wanted.empty() && wanted != profile_.playerId) {
    // Another player on this profile: their name and achievements are not ours.
    profile_.playerId = wanted;
    profile_.displayName.clear();
    profile_.email.clear();
    profile_.underAge = false;
    profile_.achievements.clear();
    changed = true;
  }
  if (profile_.playerId.empty()) {
    // A lost profile must not orphan the player's saves: find the id again first.
    std::string source;
    // The savedPlayerIds hook may be unset; the search then gets an empty list and has only the
    // folder to go by. A new id is made only if nothing is found.
    profile_.playerId = LocalProfile::RecoverPlayerId(
        Folder(), settings_.savedPlayerIds ? settings_.savedPlayerIds() : std::vector<std::string>{}, &source);
    if (profile_.playerId.empty()) {
      profile_.playerId = NewPlayerId();
    } else {
      Log::Info("GamesService: the player id " + profile_.playerId + " was recovered from " + source);
    }
    changed = true;
  }
  // Reached by new and recovered players and after a switch, which cleared the name. An id ending
  // in 4821 gives "Player 4821"; an id of four characters or fewer is used whole.
  if (profile_.displayName.empty()) {
    const std::string& id = profile_.playerId;
    profile_.displayName =
        std::string(kDefaultUserName) + " " + id.substr(id.size() > kNameSuffixDigits ? id.size() - kNameSuffixDigits : 0);
    changed = true;
  }

  // 2. Keep it, so the next run is the same player. A profile that cannot be written
  // still lets this run play; the error says why the next one may not know the player.
  if (changed) SaveProfile();

  user_.id = profile_.playerId;
  user_.userName = profile_.displayName;
  // The address is exposed only when the configuration asked for it; otherwise it stays empty even
  // if the profile holds one.
  user_.email = configuration_.requestEmail ? profile_.email : std::string();
  user_.underage = profile_.underAge;
  authenticated_ = true;
  message = "Signed in as " + user_.userName;
  return true;
}

// Failures are logged, not returned, and the profile in memory stays in use for the rest of the
// run.
void GamesService::SaveProfile() {
  if (!profileWritable_) {
    Log::Error("GamesService: the profile is not saved: the file there could not be read");
    return;
  }
  std::string error;
  if (!profile_.Save(Folder(), &error)) Log::Error("GamesService: the profile could not be saved: " + error);
}

// Replaces the whole list. Progress is kept in the profile by id, so it is not lost, but
// ReportProgress refuses ids that are not in the current list.
void GamesService::SetAchievements(std::vector<AchievementInfo> achievements) {
  achievements_ = std::move(achievements);
}

// The result is returned at once, and `done` receives the same value, later if an engine is set.
bool GamesService::ReportProgress(std::string_view id, double progress, ReportCallback done) {
  const bool known = std::any_of(achievements_.begin(), achievements_.end(),
                                 [&](const AchievementInfo& a) { return a.id == id; });
  bool success = false;
  if (!authenticated_) {
    DebugLog("progress report for " + std::string(id) + " refused: not signed in");
  } else if (!known) {
    Log::Error("GamesService: no achievement with the id " + std::string(id));
  } else {
    // Rounding down keeps a value just short of kFullProgress from counting as an unlock; values
    // outside the range are clamped.
    const int percent = static_cast<int>(std::clamp(std::floor(progress), 0.0, double{kFullProgress}));
    int& stored = profile_.achievements[std::string(id)];
    // Progress only rises: a report of 40 after 60 succeeds but changes and writes nothing. For
    // the same reason the unlock is logged once, when the value first reaches kFullProgress.
    if (percent > stored) {
      stored = percent;
      SaveProfile();
      if (stored == kFullProgress) Log::Info("Achievement unlocked: " + std::string(id));
    }
    success = true;
  }
  if (done && engine_ != nullptr) {
    Deliver(DeliverReport(std::move(done), success));
  } else if (done) {
    done(success);
  }
  return success;
}

Sequence GamesService::DeliverReport(ReportCallback done, bool success) {
  // `success` was settled when the report came in; the wait delays only the news. `done` is called
  // untested because ReportProgress starts this sequence only for a callback that is set.
  for (int i = 0; i < kDeliveryFrames; ++i) co_await NextFrame();
  done(success);
}

// An id never reported gives 0, the same as one reported without progress.
int GamesService::Progress(std::string_view id) const {
  const auto found = profile_.achievements.find(std::string(id));
  return found == profile_.achievements.end() ? 0 : found->second;
}

// Returns null when the window's template cannot be instantiated. Missing parts of the view are
// skipped, so a partly filled window can still appear.
GameObject* GamesService::ShowAchievementsUI(Scene& scene, std::string_view heading) {
  GameObject* root = scene.Instantiate(kAchievementsTemplate);
  if (root == nullptr) return nullptr;
  auto* view = root->GetComponent<AchievementsView>();
  SetLabel(view != nullptr ? view->heading : nullptr, std::string(heading));

  GameObject* content = view != nullptr ? view->content : nullptr;
  float rowTop = 0.0f;  // canvas units below the content's top
  for (const AchievementInfo& achievement : achievements_) {
    GameObject* row = scene.Instantiate(kAchievementRowTemplate, content != nullptr ? content : root);
    // A row template that fails once ends the list, but the window is still returned.
    if (row == nullptr) break;
    const int percent = Progress(achievement.id);
    row->SetName("Achievement_" + achievement.id);
    if (RectTransform* rect = row->rect()) {
      // Canvas y grows upward, so rows go to negative positions: with rows 60 units high and a
      // spacing of 4, they sit at 0, -64 and -128.
      rect->SetAnchoredPosition({rect->anchoredPosition().x, -rowTop});
      rowTop += rect->sizeDelta().y + kRowSpacing;
    }
    auto* parts = row->GetComponent<AchievementRowView>();
    if (parts == nullptr) continue;
    SetLabel(parts->title, achievement.title);
    SetLabel(parts->description, achievement.description);
    SetLabel(parts->progress, std::to_string(percent) + "%");
    if (GameObject* fill = parts->fill; fill != nullptr && fill->rect() != nullptr) {
      // The bar is filled by moving its right anchor, so half of kFullProgress puts it at 0.5 of
      // the parent's width. The casts avoid an integer division that would give 0 until complete.
      const float share = static_cast<float>(percent) / static_cast<float>(kFullProgress);
      fill->rect()->SetAnchorMax({share, fill->rect()->anchorMax().y});
    }
  }
  // The listener captures only the window's root and not the service, so closing does not depend
  // on the service being alive.
  if (view != nullptr && view->closeButton != nullptr) view->closeButton->AddListener([root] { root->Destroy(); });
  return root;
}

}  // namespace engine
