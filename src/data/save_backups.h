#pragma once

#include <string>
#include <vector>

// Dated copies of a player's save file, kept before the saves that matter most (a stage
// clear, a purchase) replace it, so a bad run of luck or a broken write can be undone.
//
// A backup of "<data>/Datas/PlayData_g_123.ec" is "<data>/Datas/Backups/
// PlayData_g_123.<YYYYMMDD-HHMMSS>.ec", the date being when the old file was written
// (local time), with "-2", "-3", … added when two fall in the same second. A backup is an
// ordinary save file: `catdash-save check` and `show` read it. The newest kKeep of each
// save file are kept. Nothing here throws; failures come back as text.
struct SaveBackups {
  static constexpr int kKeep = 10;
  static constexpr char kFolderName[] = "Backups";

  struct Entry {
    std::string path;   // the backup file
    std::string date;   // "2026-12-25 19:08:12", local time, from the name
    int stars = 0;      // over every stage record
    int diamond = 0;
    int emerald = 0;
  };

  // The backup folder of a save file: its folder + "/Backups".
  static std::string FolderOf(const std::string& savePath);
  // The save file a backup belongs to ("" when `backupPath` is not named like a backup).
  static std::string SaveFileOf(const std::string& backupPath);

  // Copies the save file at `savePath` into the backup folder under its own date, then
  // drops the oldest beyond kKeep. A missing file is no error (nothing to keep); a file
  // that is no save record is not kept (it could only push out good backups). Answers
  // "" on success, else why nothing was kept. Cost: one read and one write of the file.
  static std::string Keep(const std::string& savePath);

  // The loadable backups of `savePath`, newest first. Files that do not load are left
  // out. Cost: reads each backup (at most kKeep small files).
  static std::vector<Entry> List(const std::string& savePath);

  // Puts the backup back as the save file it belongs to: the backup must load as the game
  // would load it; the current save file, if any, becomes a backup itself first (if it
  // cannot be read, nothing is restored). The save is replaced atomically. Answers "" on
  // success, else why nothing changed.
  static std::string Restore(const std::string& backupPath);
};
