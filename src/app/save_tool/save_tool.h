#pragma once

#include <iosfwd>
#include <string>

// catdash-save: inspects, checks and writes save files with the game's own code.
// Every command answers the process exit status: 0 on success, 1 when the input is bad
// or the file cannot be written (the reason goes to `err`). Nothing here throws.
struct SaveTool {
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;
  // What show and write read at most (a JSON file or an oversized save to inspect).
  // check and write keep to the game's own limit for save files, kMaxSaveFileBytes.
  static constexpr std::size_t kMaxInputBytes = 16 * 1024 * 1024;

  // The record as pretty JSON (the cloud copy's form) plus "lastAdDisplayTime" as an
  // ISO 8601 date for reading.
  static int Show(const std::string& saveFile, std::ostream& out, std::ostream& err);
  // Writes the record in `jsonFile` (the form Show prints; an ISO "lastAdDisplayTime" is
  // taken when present) to `saveFile`, replacing it atomically. A record the game would
  // refuse (a negative balance, a file above kMaxSaveFileBytes) is not written.
  static int Write(const std::string& jsonFile, const std::string& saveFile, std::ostream& out,
                   std::ostream& err);
  // 0 when the game would load the file at start-up, else 1 and the reason.
  static int Check(const std::string& saveFile, std::ostream& out, std::ostream& err);
  // Lists the backups of `saveFile` (Datas/Backups/), newest first: path, date, stars,
  // diamonds and emeralds, one a line.
  static int Backups(const std::string& saveFile, std::ostream& out, std::ostream& err);
  // Puts a backup back as the save file it belongs to; the current save becomes a
  // backup itself (SaveBackups::Restore).
  static int Restore(const std::string& backupFile, std::ostream& out, std::ostream& err);
};
