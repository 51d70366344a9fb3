/*
 * Implements the commands of the save tool: each reads or writes files, reports on the two streams
 * it is given and returns kOk or kFailed. Show and Write are counterparts, turning a save into
 * JSON and JSON back into a save, with the date added to the JSON here because the record's own
 * form lacks it. Check and Write apply the same size limit and record rules, so a file that Write
 * produces is held to what Check demands. Backups and Restore pass their work to SaveBackups.
 */
#include "app/save_tool/save_tool.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>
#include <vector>

#include "data/play_data_json.h"
#include "data/play_data_nrbf.h"
#include "data/save_backups.h"
#include "data/save_record_rules.h"
#include "platform/atomic_file.h"

namespace {

// Show places the date directly after the key named below, and Write looks for it under this name.
constexpr char kDateKey[] = "lastAdDisplayTime";
constexpr char kDateAfterKey[] = "language";
constexpr int kJsonIndent = 2;

// Gives either the decoded record or a null one with the reason, whether reading or decoding
// failed. The caller picks the size limit: Show takes the tool's input limit, Check the game's.
PlayDataNrbfResult LoadSave(const std::string& saveFile, std::size_t maxBytes) {
  const engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(saveFile, maxBytes);
  if (!file.error.empty()) return {nullptr, file.error};
  return PlayDataFromNrbf(file.bytes);
}

// A list that is absent from the record counts as 0 instead of being dereferenced.
std::size_t Count(const auto& list) { return list ? list->size() : 0; }

}  // namespace

int SaveTool::Show(const std::string& saveFile, std::ostream& out, std::ostream& err) {
  try {
    // Larger files than the game reads still show, so they can be inspected and repaired.
    const PlayDataNrbfResult save = LoadSave(saveFile, kMaxInputBytes);
    if (!save.data) {
      err << saveFile << ": " << save.error << "\n";
      return kFailed;
    }
    const nlohmann::ordered_json record = PlayDataToJsonValue(*save.data);
    nlohmann::ordered_json shown = nlohmann::ordered_json::object();
    // An ordered object keeps insertion order, so copying key by key is what puts the date in its
    // place: keys a, language, b come out as a, language, lastAdDisplayTime, b.
    for (const auto& [key, value] : record.items()) {
      shown[key] = value;
      if (key == kDateAfterKey) shown[kDateKey] = save.data->lastAdDisplayTime.ToIso8601();
    }
    // Covers a record without the language key, where the loop never added the date; it then goes
    // last.
    if (!shown.contains(kDateKey)) shown[kDateKey] = save.data->lastAdDisplayTime.ToIso8601();
    // The replace handler turns invalid UTF-8 in a damaged save into replacement characters; the
    // default handler would throw and nothing would be shown.
    out << shown.dump(kJsonIndent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    return kOk;
  } catch (const std::exception& error) {
    err << saveFile << ": " << error.what() << "\n";
    return kFailed;
  }
}

// Every check comes before the one call that writes, so refused input leaves an existing save file
// as it was.
int SaveTool::Write(const std::string& jsonFile, const std::string& saveFile, std::ostream& out,
                    std::ostream& err) {
  try {
    const engine::AtomicFile::ReadResult file = engine::AtomicFile::Read(jsonFile, kMaxInputBytes);
    if (!file.error.empty()) {
      err << file.error << "\n";
      return kFailed;
    }
    // The view borrows the bytes of file and is parsed twice below, so file must stay alive and
    // unchanged until then.
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const PlayDataJsonResult parsed = PlayDataFromJson(text);
    if (!parsed.data) {
      err << jsonFile << ": " << parsed.error << "\n";
      return kFailed;
    }
    PlayInfo::PlayData data = *parsed.data;
    // The cloud form has no date; the one Show adds is taken back when it is there.
    const nlohmann::json document = nlohmann::json::parse(text);
    // A missing or null date is no error and leaves the value that the record parser gave.
    if (const auto date = document.find(kDateKey); date != document.end() && !date->is_null()) {
      // A date of another type, such as the number 0, becomes an empty result and gets the same
      // message as a malformed string.
      const std::optional<engine::DateTime> when =
          date->is_string() ? engine::DateTime::FromIso8601(date->get<std::string>()) : std::nullopt;
      if (!when) {
        err << jsonFile << ": " << kDateKey << " is not an ISO 8601 date\n";
        return kFailed;
      }
      data.lastAdDisplayTime = *when;
    }
    // Never a file the game would refuse at start-up.
    if (const std::string problem = SaveRecordProblem(data); !problem.empty()) {
      err << jsonFile << ": " << problem << "\n";
      return kFailed;
    }
    const std::vector<std::uint8_t> bytes = PlayDataToNrbf(data);
    // The size is known only after encoding. A file of exactly the limit is still accepted.
    if (bytes.size() > kMaxSaveFileBytes) {
      err << jsonFile << ": the save file would have " << bytes.size() << " bytes, more than the "
          << kMaxSaveFileBytes << " the game reads\n";
      return kFailed;
    }
    const std::string failure = engine::AtomicFile::Write(saveFile, bytes);
    if (!failure.empty()) {
      err << failure << "\n";
      return kFailed;
    }
    out << "wrote " << saveFile << "\n";
    return kOk;
  } catch (const std::exception& error) {
    err << jsonFile << ": " << error.what() << "\n";
    return kFailed;
  }
}

// The file has to pass three steps in turn: reading within the limit, decoding, and the record
// rules. The first that fails gives the reason on err.
int SaveTool::Check(const std::string& saveFile, std::ostream& out, std::ostream& err) {
  try {
    // "OK" means the game loads it: the same size limit and rules as at start-up.
    const PlayDataNrbfResult save = LoadSave(saveFile, kMaxSaveFileBytes);
    if (!save.data) {
      err << saveFile << ": " << save.error << "\n";
      return kFailed;
    }
    if (const std::string problem = SaveRecordProblem(*save.data); !problem.empty()) {
      err << saveFile << ": " << problem << "\n";
      return kFailed;
    }
    const PlayInfo::PlayData& d = *save.data;
    out << saveFile << ": OK, " << Count(d.stageClearInfoList) << " stage records, "
        << Count(d.myCatInfoList) << " cats, " << Count(d.myGoalInfoList) << " goals, "
        << Count(d.myRoomInfoList) << " room items\n";
    return kOk;
  } catch (const std::exception& error) {
    err << saveFile << ": " << error.what() << "\n";
    return kFailed;
  }
}

int SaveTool::Backups(const std::string& saveFile, std::ostream& out, std::ostream& err) {
  const std::vector<SaveBackups::Entry> entries = SaveBackups::List(saveFile);
  // Having no backups counts as a failure, so a script can tell it from a printed list by the exit
  // status.
  if (entries.empty()) {
    err << saveFile << ": no backups in " << SaveBackups::FolderOf(saveFile) << "\n";
    return kFailed;
  }
  for (const SaveBackups::Entry& entry : entries) {
    out << entry.path << "  " << entry.date << "  stars=" << entry.stars << " diamond=" << entry.diamond
        << " emerald=" << entry.emerald << "\n";
  }
  return kOk;
}

int SaveTool::Restore(const std::string& backupFile, std::ostream& out, std::ostream& err) {
  // An empty string means success here, as with AtomicFile; any other text is the reason.
  const std::string failure = SaveBackups::Restore(backupFile);
  if (!failure.empty()) {
    err << failure << "\n";
    return kFailed;
  }
  out << "restored " << SaveBackups::SaveFileOf(backupFile) << " from " << backupFile << "\n";
  return kOk;
}
