#include "engine/runtime/application.h"

#include "engine/core/log.h"

namespace engine {

Application::Application() : version_(CATDASH_VERSION), platform_("Linux") {}

bool Application::IsAllowedUrl(std::string_view url) {
  // Links go to a desktop handler; only web and store links, and no control characters
  // or spaces that a handler might split into extra arguments.
  const bool scheme = url.starts_with("https://") || url.starts_with("http://") || url.starts_with("market://");
  if (!scheme || url.size() > 2048) return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool Application::OpenURL(std::string_view url) {
  if (!IsAllowedUrl(url)) {
    Log::Error("OpenURL refused: " + std::string(url));
    return false;
  }
  lastUrl_ = std::string(url);
  Log::Info("OpenURL: " + lastUrl_);
  if (urlHandler_) urlHandler_(lastUrl_);
  return true;
}

}  // namespace engine
