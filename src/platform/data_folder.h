#pragma once

#include <string>

namespace engine {

// The game's persistent per-user data folder (save files, profile, cloud store). In
// order of precedence: the folder set by the app (the --data-dir flag), else
// $CATDASH_DATA_DIR, else $XDG_DATA_HOME/catdash (only when absolute, as XDG asks),
// else ~/.local/share/catdash ($HOME, or the passwd entry when HOME is unset). The folder
// need not exist yet; writers create it. Safe to call from any thread.
class DataFolder {
 public:
  static constexpr char kAppFolderName[] = "catdash";

  // An empty path removes the override.
  static void SetOverride(std::string path);
  // The folder, without a trailing slash.
  static std::string Path();
};

}  // namespace engine
