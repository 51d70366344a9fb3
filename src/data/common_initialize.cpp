#include <memory>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/log.h"

void Common::Initialize(engine::Engine& engine) {
  if (isInitComplete) return;
  isInitComplete = true;
  engine::Log::Info("Initialize Complete");

  const PlayInfo::LoadOutcome loaded = PlayInfo::LoadData();
  if (PlayInfo::GetStageClearInfoList()) {
    // The player's progress was loaded. Screens before this one (sign-in, title) read
    // the texts in the default language; from here on they follow the player's choice.
    ApplyLanguage(RunLanguage(), engine);
    return;
  }

  // First run for this identity (or a save we may not read): the starting progress,
  // saved at once unless that would write over the unread file.
  PlayInfo::SetDiamond(0);
  PlayInfo::SetEmerald(0);
  PlayInfo::SetShield(false);
  PlayInfo::SetClaw(false);
  PlayInfo::SetBGM(true);
  PlayInfo::SetSFX(true);
  PlayInfo::SetLanguage(Define::Language::EN);
  PlayInfo::SetDisplayAD(true);
  PlayInfo::SetLastAdDisplayTime();
  PlayInfo::SetRewardIndex(0);
  PlayInfo::AddMyCatInfo(std::make_shared<Define::CatInfo>(1, "Cat1", "Y"));
  PlayInfo::AddMyGoalInfo(std::make_shared<Define::GoalInfo>(1, "Goal1", "Y"));
  PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(1, "Stage1", 0, false));
  if (loaded == PlayInfo::LoadOutcome::Unreadable) {
    engine::Log::Error("Playing on with the starting progress in memory; it is not saved");
  } else {
    PlayInfo::SaveData();
  }
  ApplyLanguage(RunLanguage(), engine);
}
