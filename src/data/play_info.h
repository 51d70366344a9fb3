#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/define.h"
#include "platform/date_time.h"

// The one process-wide store of the player's progress and settings. Every screen
// reads and changes progress only through these operations, on the main thread,
// without locks. The store never saves itself except SelectMyRoom(name, true);
// callers save after a change worth keeping.
struct PlayInfo {
  // The save record: the saved fields of the store in their file order. A record
  // made by GetPlayData shares the store's lists (no copies).
  struct PlayData {
    PlayData() = default;
    // Every field but goalPoints, which a written record always holds as 0.
    PlayData(NullableString platform_, NullableString userId_, NullableString email_,
             int diamond_, int emerald_, RecordList<Define::StageClearInfo> stageClearInfoList_,
             RecordList<Define::CatInfo> myCatInfoList_,
             RecordList<Define::GoalInfo> myGoalInfoList_,
             RecordList<Define::RoomInfo> myRoomInfoList_,
             RecordList<Define::ActiveRoomItem> activeRoomItemList_,
             StringList activeRoomItemSiblings_, bool itemShield_, bool itemClaw_, bool bgm_,
             bool sfx_, Define::Language language_, engine::DateTime lastAdDisplayTime_,
             bool isDisplayAd_, std::int64_t nextRewardTime_, int rewardIndex_);

    NullableString platform;
    NullableString userId;
    NullableString email;
    int diamond = 0;
    int emerald = 0;
    RecordList<Define::StageClearInfo> stageClearInfoList;
    RecordList<Define::CatInfo> myCatInfoList;
    RecordList<Define::GoalInfo> myGoalInfoList;
    RecordList<Define::RoomInfo> myRoomInfoList;
    RecordList<Define::ActiveRoomItem> activeRoomItemList;
    StringList activeRoomItemSiblings;
    int goalPoints = 0;  // derived again on load
    bool itemShield = false;
    bool itemClaw = false;
    bool bgm = false;
    bool sfx = false;
    Define::Language language = Define::Language::EN;
    engine::DateTime lastAdDisplayTime;  // ignored on load: the load sets "now"
    bool isDisplayAd = false;
    std::int64_t nextRewardTime = 0;  // local-clock ticks of 100 ns; 0 = no wait
    int rewardIndex = 0;              // 0..2 as written by the game; copied unchanged
  };

  // Returns every field to its fresh-process value (null, 0, false, EN, the zero
  // date) and forgets how saving fared (GetSaveHealth). Used by tests.
  static void Reset();

  // Identity from the games service; part of the save file name and the cloud key.
  static NullableString GetPlatform();
  static void SetPlatform(NullableString value);
  static NullableString GetUserId();
  static void SetUserId(NullableString value);
  static NullableString GetEmail();
  static void SetEmail(NullableString value);

  // Currencies. The setters store as given; Add* refuse (false, no change) when the
  // sum would fall below 0, so a purchase passes the negative price.
  static int GetDiamond();
  static void SetDiamond(int count);
  static bool AddDiamond(int count);
  static int GetEmerald();
  static void SetEmerald(int count);
  static bool AddEmerald(int count);

  // Pre-stage items bought for the next stage.
  static bool GetShield();
  static void SetShield(bool flag);
  static bool GetClaw();
  static void SetClaw(bool flag);

  // Settings.
  static bool GetBGM();
  static void SetBGM(bool flag);
  static bool GetSFX();
  static void SetSFX(bool flag);
  static Define::Language GetLanguage();
  static void SetLanguage(Define::Language lan);

  // Adverts and rewards.
  static bool GetDisplayAD();
  static void SetDisplayAD(bool flag);
  static std::int64_t GetNextRewardTime();  // local-clock ticks; 0 = no wait
  static void SetNextRewardTime(std::int64_t value);
  static int GetRewardIndex();
  // Stores value % 3; the remainder keeps the sign of `value`.
  static void SetRewardIndex(int value);
  static engine::DateTime GetLastAdDisplayTime();
  static void SetLastAdDisplayTime();  // now, local clock

  // Stages.
  static int GetLastStageNumber();
  static void SetLastStageNumber(int stageNumber);
  // The live list, null before start-up.
  static RecordList<Define::StageClearInfo> GetStageClearInfoList();
  // Appends the record itself for a new stage number; otherwise copies stars and
  // isClear into the existing record (a lower star count replaces a higher one).
  static void SetStageClearInfo(std::shared_ptr<Define::StageClearInfo> stageClearInfo);
  static void SetCurrentStage(NullableString name);
  // The table entry of the current stage; an unset name becomes "Stage1" first.
  // Null when the name is not in the stage table.
  static std::shared_ptr<const Define::StageInfo> GetCurrentStage();

  // Cats. The list is created with "Cat1" in use when missing; duplicates by catIdx
  // are ignored; the given record itself is kept.
  static void AddMyCatInfo(std::shared_ptr<Define::CatInfo> catInfo);
  static RecordList<Define::CatInfo> GetMyCatInfoList();
  // The named cat gets "Y", every other "N"; an unknown name leaves all "N".
  static void SelectMyCat(std::string_view name);
  static std::string GetMyCatName();  // "Cat1" when unset (and stores it)

  // Goals, as cats but keyed by goalIdx with "Goal1" as the default.
  static void AddMyGoalInfo(std::shared_ptr<Define::GoalInfo> goalInfo);
  static RecordList<Define::GoalInfo> GetMyGoalInfoList();
  static void SelectMyGoal(std::string_view name);  // does not touch goalPoints
  static std::string GetMyGoalName();  // "Goal1" when unset (and stores it)
  // Sum of the catalogue extraPoint of every owned goal, selected or not.
  static void ResetGoalPoints();
  static int GetGoalPoints();
  // Extra hearts (0..6) and coins (0, 3 or 5) for p = point + goalPoints.
  static int GetExtraHeart(int point);
  static int GetExtraCoin(int point);

  // Room and wardrobe items. AddMyRoomInfo appends the record itself unless its name is
  // owned already; on a store without the list it lays out the defaults first.
  static void AddMyRoomInfo(std::shared_ptr<Define::RoomInfo> roomInfo);
  // Creates the missing or empty room lists with their defaults (starting wardrobe,
  // the girl placed); never changes existing entries.
  static void InitMyRoomInfoList();
  static RecordList<Define::RoomInfo> GetMyRoomInfoList();
  // Puts on an owned wardrobe item: it gets "Y"; every skin and every other item of its
  // category gets "N". An item not owned changes nothing. Saves when `isSave`.
  static void SelectMyRoom(std::string_view name, bool isSave);

  // Placed items. SetActiveRoomItem moves an already placed name in place (the given
  // record is not kept) or appends the record itself; Remove drops every match.
  static RecordList<Define::ActiveRoomItem> GetActiveRoomItemList();
  static void SetActiveRoomItem(std::shared_ptr<Define::ActiveRoomItem> item);
  static void RemoveActiveRoomItem(std::string_view itemName);
  static StringList GetActiveRoomItemSiblings();
  static void SetActiveRoomItemSiblings(StringList siblings);  // keeps the list itself

  // The save record. GetPlayData shares the store's lists; SetPlayData takes the
  // record's lists as the store's own and rebuilds the derived fields (current stage,
  // selected cat and goal, goal points, room defaults); lastAdDisplayTime becomes now.
  static PlayData GetPlayData();
  static void SetPlayData(const PlayData& data);

  // The save file (play_info_save.cpp). GetDataPath is relative to the persistent data
  // folder: "/Datas/PlayData_" + platform + "_" + userId + ".ec".
  static std::string GetDataPath();
  // "<platform>_<userId>" as the save file's name has it (encoded so that no id can leave
  // the folder): the name of the player's other files (settings, ghosts).
  static std::string GetPlayerFileKey();
  // Writes the record atomically. A failure is logged and changes GetSaveHealth; play
  // goes on with the progress in memory. A record larger than kMaxSaveFileBytes is not
  // written (the game could not read it back), nor is anything written over a file that
  // LoadData could not read in this process.
  //   KeepBackup  the saves that matter most (a stage clear, a purchase): the file being
  //               replaced is first kept in "Datas/Backups/" (SaveBackups); a backup that
  //               cannot be made is logged and the save goes on.
  enum class SaveKind { Plain, KeepBackup };
  static void SaveData(SaveKind kind = SaveKind::Plain);

  // What LoadData found.
  //   Loaded      the record is in the store.
  //   Missing     no file for this identity: a first run.
  //   Damaged     the file was read and is no save record (or is too large to be one); it
  //               has been moved aside to "<name>.broken-<local time>".
  //   Unreadable  the system would not let us read it (permissions, I/O error, too many
  //               open files, not a regular file): the file is left exactly as it is, and
  //               SaveData writes nothing over it for the rest of the process.
  enum class LoadOutcome { Loaded, Missing, Damaged, Unreadable };
  static LoadOutcome LoadData();

  // The user ids that have a save file of `platform` in the data folder ("Datas/
  // PlayData_<platform>_<id>.ec", names decoded; moved-aside and temporary files and
  // shortened names do not count), in no particular order. Cost: one folder listing.
  static std::vector<std::string> SavedUserIds(std::string_view platform);

  // How saving fares in this process, for the notice the player sees.
  //   Working  no save has failed, or the last one was written.
  //   Failing  the last save could not be written (full disk, read-only folder …).
  //   Blocked  the save file could not be read at start-up; progress is not saved.
  enum class SaveHealth { Working, Failing, Blocked };
  static SaveHealth GetSaveHealth() { return saveHealth; }

 private:
  static inline SaveHealth saveHealth = SaveHealth::Working;
  // The save file LoadData could not read; "" when there is none.
  static inline std::string unreadableSavePath;
};
