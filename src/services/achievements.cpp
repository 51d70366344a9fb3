/*
 * Turns a table of stage milestones into what the games service needs: ids for progress reports
 * and labelled entries for its list. Register hands over the ids with untranslated names,
 * ReportStageClear looks a stage up and reports it, and ShowList replaces the registered entries
 * with freshly translated ones before it opens the service's screen. Those three fetch the active
 * service on each call and do without it when there is none.
 */
#include "services/achievements.h"

#include "data/common.h"
#include "engine/core/log.h"

namespace {

constexpr std::string_view kStagePlaceholder = "{0}";

}  // namespace

const std::vector<Achievements::Rank>& Achievements::Ranks() {
  static const std::vector<Rank> ranks = {
      {10, "catdash.rank.junior", "JUNIOR"},   {20, "catdash.rank.intermediate", "INTERMEDIATE"},
      {30, "catdash.rank.senior", "SENIOR"},   {40, "catdash.rank.expert", "EXPERT"},
      {50, "catdash.rank.hero", "HERO"},       {60, "catdash.rank.epic", "EPIC"},
      {70, "catdash.rank.legendary", "LEGENDARY"},
  };
  return ranks;
}

// Matches the exact stage, not a range: 20 gives the intermediate id, while 25 gives null.
const char* Achievements::IdForStage(int stageNumber) {
  for (const Rank& rank : Ranks()) {
    if (rank.stageNumber == stageNumber) return rank.id;
  }
  return nullptr;
}

std::vector<engine::GamesService::AchievementInfo> Achievements::LocalizedList() {
  std::vector<engine::GamesService::AchievementInfo> list;
  const std::string pattern = Common::GetLocalizedText(kDescriptionKey);
  for (const Rank& rank : Ranks()) {
    // Each rank starts from a fresh copy, because the replacement uses up the placeholder. With
    // the pattern "CLEAR STAGE {0}", rank 10 reads "CLEAR STAGE 10"; a translation without the
    // placeholder is kept as it is.
    std::string description = pattern;
    if (const auto at = description.find(kStagePlaceholder); at != std::string::npos) {
      description.replace(at, kStagePlaceholder.size(), std::to_string(rank.stageNumber));
    }
    list.push_back({rank.id, Common::GetLocalizedText(rank.nameKey), std::move(description)});
  }
  return list;
}

void Achievements::Register() {
  engine::GamesService* service = engine::GamesService::Active();
  if (service == nullptr) return;
  // Names only matter for the list, which relabels them when it opens.
  std::vector<engine::GamesService::AchievementInfo> list;
  for (const Rank& rank : Ranks()) list.push_back({rank.id, rank.nameKey, ""});
  service->SetAchievements(std::move(list));
}

bool Achievements::ReportStageClear(int stageNumber) {
  const char* id = IdForStage(stageNumber);
  engine::GamesService* service = engine::GamesService::Active();
  if (id == nullptr || service == nullptr) return false;
  // The callback drops the outcome, so the true returned below means only that the report was
  // handed over.
  service->ReportProgress(id, kFullProgress, [](bool) {});
  return true;
}

engine::GameObject* Achievements::ShowList(engine::Scene& scene) {
  engine::GamesService* service = engine::GamesService::Active();
  if (service == nullptr) {
    engine::Log::Error("Achievements: there is no games service");
    return nullptr;
  }
  service->SetAchievements(LocalizedList());
  return service->ShowAchievementsUI(scene, Common::GetLocalizedText(kHeadingKey));
}
