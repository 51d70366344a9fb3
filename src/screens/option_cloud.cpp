// The cloud copy of the progress: Option::SaveDataToCloud, Option::LoadDataIntoCloud and
// the end of a load on the main thread.
#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/common.h"
#include "data/play_data_json.h"
#include "data/play_data_nrbf.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "flow/history_manager.h"
#include "flow/scene_changer.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/data_snapshot.h"
#include "platform/cloud/database_reference.h"
#include "platform/cloud/server_value.h"
#include "screens/option.h"
#include "screens/stage_list.h"

namespace {

constexpr const char* kUsersNode = "users/";
constexpr const char* kRegistDate = "registDate";
constexpr double kNodePriority = 1.0;
constexpr const char* kDatabaseError = "Database Error : ";
constexpr const char* kSceneChangerName = "SceneChanger";
constexpr const char* kSceneChangerTemplate = "Prefabs/SceneChanger";

// "Database Error : " followed by the parts, as one error line.
void LogDatabaseError(std::initializer_list<std::string_view> parts) {
  std::string line = kDatabaseError;
  for (std::string_view part : parts) line.append(part);
  engine::Log::Error(line);
}

bool IsBlank(const NullableString& text) {
  return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The player's node. A key with '/' would address a node inside another one, so it is
// refused (the database keeps every other character of a key literally).
std::optional<engine::DatabaseReference> PlayerNode() {
  const std::string key = Common::GetDatabaseKey();
  if (key.find('/') != std::string::npos) {
    LogDatabaseError({"the player key \"", engine::Log::Escaped(key), "\" holds a '/'"});
    return std::nullopt;
  }
  engine::CloudDatabase* database = Common::GetDatabaseInstance();  // logs when it cannot open
  if (database == nullptr) return std::nullopt;
  return database->GetReference(kUsersNode + key);
}

// Why a parsed cloud copy cannot replace the progress, or "". A node that lacks the
// progress itself (a failed first save can leave only "registDate") would load as a first
// run and wipe what the player has. The room lists may be missing: the load gives their
// defaults.
std::string CopyProblem(const PlayInfo::PlayData& copy) {
  if (!copy.stageClearInfoList || copy.stageClearInfoList->empty()) {
    return "the cloud copy holds no progress (no stageClearInfoList)";
  }
  if (!copy.myCatInfoList) return "the cloud copy holds no progress (no myCatInfoList)";
  if (!copy.myGoalInfoList) return "the cloud copy holds no progress (no myGoalInfoList)";
  if (std::string problem = SaveRecordProblem(copy); !problem.empty()) return "the cloud copy: " + problem;
  // The copy is saved at once after the load; a file the next start could not read would
  // lose it again.
  const std::size_t saveBytes = PlayDataToNrbf(copy).size();
  if (saveBytes > kMaxSaveFileBytes) {
    return "the cloud copy makes a save file of " + std::to_string(saveBytes) + " bytes, more than the " +
           std::to_string(kMaxSaveFileBytes) + " a save may have";
  }
  return "";
}

// Worker thread: what a finished read gives the main thread. Only parses; never touches
// the progress store. Every refusal is logged with the fixed text and why.
void TakeRead(const engine::CloudStatus& status, const engine::DataSnapshot& snapshot, Option::CloudLoad& load) {
  bool failed = false;
  std::shared_ptr<PlayInfo::PlayData> record;
  if (!status.ok) {
    LogDatabaseError({status.error});
    failed = true;
  } else if (const std::optional<std::string> raw = snapshot.GetRawJsonValue()) {
    if (raw->size() > Option::kMaxCloudCopyBytes) {
      LogDatabaseError({"the cloud copy has ", std::to_string(raw->size()), " bytes of JSON, more than the ",
                        std::to_string(Option::kMaxCloudCopyBytes), " a save record may have"});
      failed = true;
    } else {
      PlayDataJsonResult parsed = PlayDataFromJson(*raw);
      if (!parsed.data) {
        LogDatabaseError({"the cloud copy is not a save record: ", parsed.error});
        failed = true;
      } else if (const std::string problem = CopyProblem(*parsed.data); !problem.empty()) {
        LogDatabaseError({problem});
        failed = true;
      } else {
        record = std::move(parsed.data);
      }
    }
  }
  {
    std::lock_guard lock(load.mutex);
    load.failed = failed;
    load.record = std::move(record);
  }
  load.isLoadComplete.store(true);
}

}  // namespace

void Option::SaveDataToCloud() {
  // 1.-3.
  ResetOptionUI();
  if (!useCloud || !isChange) return;
  if (IsBlank(PlayInfo::GetUserId())) return;
  // 4. A failed write leaves the flag off until the next change.
  ChangeData(false);
  // 5.-6. Never a copy a load would refuse for its size.
  const PlayInfo::PlayData progress = PlayInfo::GetPlayData();
  const std::string json = PlayDataToJson(progress);
  const std::size_t saveBytes = PlayDataToNrbf(progress).size();
  if (json.size() > kMaxCloudCopyBytes || saveBytes > kMaxSaveFileBytes) {
    LogDatabaseError({"the progress is too large for a cloud copy (", std::to_string(json.size()),
                      " bytes of JSON, ", std::to_string(saveBytes), " bytes of save file)"});
    return;
  }
  const std::optional<engine::DatabaseReference> node = PlayerNode();
  if (!node) return;
  // 7. The date is asked for after the write, whatever its outcome; its result is not awaited.
  node->SetRawJsonValue(json, kNodePriority, [node = *node](const engine::CloudStatus& status) {
    if (!status.ok) LogDatabaseError({status.error});
    node.UpdateChildren({{kRegistDate, engine::ServerValue::Timestamp()}});
  });
}

void Option::LoadDataIntoCloud() {
  // 1.-2. One read at a time.
  ResetOptionUI();
  if (!useCloud) return;
  useCloud = false;
  // 3.
  Tint(saveButton, false);
  Tint(loadButton, false);
  // 4.-5.
  const std::optional<engine::DatabaseReference> node = PlayerNode();
  if (!node) {
    useCloud = true;
    return;
  }
  node->GetValue([load = cloudLoad_](const engine::CloudStatus& status, const engine::DataSnapshot& snapshot) {
    TakeRead(status, snapshot, *load);
  });
}

void Option::FinishCloudLoad() {
  // a.
  bool failed = false;
  std::shared_ptr<PlayInfo::PlayData> record;
  {
    std::lock_guard lock(cloudLoad_->mutex);
    failed = cloudLoad_->failed;
    record = std::move(cloudLoad_->record);
    cloudLoad_->failed = false;
    cloudLoad_->isLoadComplete.store(false);
  }
  // A failed read or a refused copy (both logged) leaves the progress as it is; the
  // load may be tried again. The buttons keep their off colour.
  if (failed) {
    useCloud = true;
    return;
  }
  // b. The copy replaces the progress, but the device keeps the identity it signed in
  // with, so the save file and the cloud node stay the signed-in player's.
  if (record) {
    record->platform = PlayInfo::GetPlatform();
    record->userId = PlayInfo::GetUserId();
    record->email = PlayInfo::GetEmail();
    PlayInfo::SetPlayData(*record);
  }
  // c.-e.
  ApplyTextLanguage(PlayInfo::GetLanguage(), engine());
  PlayInfo::SaveData();
  HistoryManager::RemoveAllMenuHistory();
  // f. The screen is rebuilt from the loaded progress.
  SceneChanger* changer = stage != nullptr ? stage->GetFader() : nullptr;
  if (changer == nullptr) {
    // The fader hides itself between fades, so inactive roots count too.
    engine::GameObject* fader = nullptr;
    for (const auto& root : scene().roots()) {
      if (root->name() == kSceneChangerName && !root->isDestroyRequested()) fader = root.get();
    }
    if (fader == nullptr) {
      fader = scene().Instantiate(kSceneChangerTemplate);
      if (fader != nullptr) fader->SetName(kSceneChangerName);
    }
    if (fader != nullptr) changer = fader->GetComponent<SceneChanger>();
  }
  if (changer != nullptr) {
    changer->FadeTo(scene().name());
  } else {
    engine::Log::Error("Option: no SceneChanger; reloading " + scene().name() + " without a fade");
    engine().LoadScene(scene().name());
  }
}
