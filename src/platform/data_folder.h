#pragma once

#include <string>

namespace engine {

// The game's persistent per-user data folder (save files, profile, cloud store). In
// order of precedence: the folder of the innermost live Override (the --data-dir flag),
// else $CATDASH_DATA_DIR, else $XDG_DATA_HOME/catdash (only when absolute, as XDG asks),
// else ~/.local/share/catdash ($HOME, or the passwd entry when HOME is unset). The folder
// need not exist yet; writers create it. Safe to call from any thread.
//
// The folder is process configuration, not engine state: the game's class-wide stores
// (PlayInfo, the profile, the settings) all save there.
class DataFolder {
 public:
  static constexpr char kAppFolderName[] = "catdash";

  // The folder, without a trailing slash.
  static std::string Path();

  // Points Path() at `path` for as long as it lives (the app's --data-dir for the whole
  // run, a test's temporary folder); the folder before it comes back when it goes, so
  // nothing has to be reset by hand. An empty path means "no override". Overrides nest:
  // end them in the reverse order of their start.
  class Override {
   public:
    explicit Override(std::string path);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

   private:
    std::string previous_;
  };
};

}  // namespace engine
