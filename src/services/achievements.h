#pragma once

#include <string>
#include <vector>

#include "platform/games_service.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// The game's seven achievement ranks and their games-service ids (build-time
// configuration). A rank is earned by the first clear of its stage.
struct Achievements {
  struct Rank {
    int stageNumber;
    const char* id;       // the games service's id
    const char* nameKey;  // localization key of the rank's name
  };
  static constexpr int kFullProgress = engine::GamesService::kFullProgress;  // %
  static constexpr const char* kHeadingKey = "ACHIEVEMENTS";
  // "{0}" in this text stands for the stage number.
  static constexpr const char* kDescriptionKey = "CLEAR STAGE {0}";

  static const std::vector<Rank>& Ranks();
  // The id of the rank first cleared at `stageNumber`; null for stages without a rank.
  static const char* IdForStage(int stageNumber);

  // The ranks as the list shows them, in the current language.
  static std::vector<engine::GamesService::AchievementInfo> LocalizedList();
  // Gives the active games service the rank list (so reports for these ids are taken).
  static void Register();
  // Reports 100 % for the rank of `stageNumber`, if it has one; the result is not
  // examined. False when there is no rank or no games service.
  static bool ReportStageClear(int stageNumber);
  // Opens the games service's achievements list in `scene`, in the current language.
  static engine::GameObject* ShowList(engine::Scene& scene);
};
