#pragma once

#include <string>

namespace engine {

// The desktop's folders for the player's own files.
class UserFolders {
 public:
  // Where pictures go: what `xdg-user-dir PICTURES` answers (an absolute path), else
  // $HOME/Pictures; "" when neither is known. The program is run directly with a fixed
  // argument list (no shell, nothing of ours in it), found on PATH, its output read up to
  // kMaxAnswerBytes and its first line taken; it may take at most kTimeoutMilliseconds.
  static std::string Pictures();

  static constexpr std::size_t kMaxAnswerBytes = 4096;
  static constexpr int kTimeoutMilliseconds = 2000;
};

}  // namespace engine
