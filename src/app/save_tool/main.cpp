// catdash-save: show, check or write a Catdash save file.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "app/save_tool/save_tool.h"

// Parses one subcommand and hands its file names to the matching SaveTool function, whose result
// becomes the exit status.
int main(int argc, char** argv) {
  try {
    CLI::App app{"Inspect, check and write Catdash save files (Datas/PlayData_*.ec)."};
    app.set_version_flag("--version", CATDASH_VERSION);
    // Exactly one subcommand must be given, which is what lets the last return below assume write.
    app.require_subcommand(1);
    // Four subcommands share this variable; only the one on the command line fills it.
    std::string saveFile;
    std::string jsonFile;

    CLI::App* show = app.add_subcommand("show", "print the save record as JSON");
    show->add_option("FILE", saveFile, "save file")->required();
    CLI::App* check = app.add_subcommand("check", "exit 0 when the file loads, else 1 with the reason");
    check->add_option("FILE", saveFile, "save file")->required();
    CLI::App* write = app.add_subcommand("write", "write the record in a JSON file as a save file");
    write->add_option("JSON", jsonFile, "JSON record, as show prints it")->required();
    write->add_option("FILE", saveFile, "save file to write (replaced atomically)")->required();

    std::string backupFile;
    CLI::App* backups = app.add_subcommand("backups", "list the backups of a save file, newest first");
    backups->add_option("FILE", saveFile, "save file")->required();
    CLI::App* restore = app.add_subcommand(
        "restore", "put a backup (Datas/Backups/...) back as its save file; the current save becomes a backup");
    restore->add_option("BACKUP", backupFile, "backup file")->required();

    // The macro returns from main by itself after --help, --version or a bad argument, so the
    // dispatch below sees only a complete command.
    CLI11_PARSE(app, argc, argv);
    if (backups->parsed()) return SaveTool::Backups(saveFile, std::cout, std::cerr);
    if (restore->parsed()) return SaveTool::Restore(backupFile, std::cout, std::cerr);
    if (show->parsed()) return SaveTool::Show(saveFile, std::cout, std::cerr);
    if (check->parsed()) return SaveTool::Check(saveFile, std::cout, std::cerr);
    return SaveTool::Write(jsonFile, saveFile, std::cout, std::cerr);
  } catch (const std::exception& error) {
    // Show, Check and Write catch their own exceptions and name the file; Backups and Restore do
    // not, so theirs end here.
    std::cerr << "catdash-save: " << error.what() << "\n";
    return SaveTool::kFailed;
  }
}
