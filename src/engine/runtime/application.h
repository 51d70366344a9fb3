#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Facts about the running program and requests to its shell (the window layer).
class Application {
 public:
  Application();

  // The build's version ("1.0.0", from CATDASH_VERSION).
  const std::string& version() const { return version_; }
  // Where the game runs: "Linux" on the desktop build.
  const std::string& platform() const { return platform_; }

  // The main loop ends after the current frame.
  void RequestQuit() { quitRequested_ = true; }
  bool IsQuitRequested() const { return quitRequested_; }

  // Opens a link with the desktop's handler. Only http(s) and market: links are passed
  // on (anything else is logged and refused). Without a handler (headless) the link is
  // only logged: "OpenURL: <url>". Returns false when refused.
  using UrlHandler = std::function<void(const std::string& url)>;
  void SetUrlHandler(UrlHandler handler) { urlHandler_ = std::move(handler); }
  bool OpenURL(std::string_view url);
  // Links passed to OpenURL and accepted, for tests.
  const std::string& lastOpenedUrl() const { return lastUrl_; }

  static bool IsAllowedUrl(std::string_view url);

 private:
  std::string version_;
  std::string platform_;
  bool quitRequested_ = false;
  UrlHandler urlHandler_;
  std::string lastUrl_;
};

}  // namespace engine
