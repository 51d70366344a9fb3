#include "platform/cloud/cloud_url.h"

#include <optional>
#include <utility>

namespace engine {
namespace {

constexpr std::string_view kSqliteScheme = "sqlite:";
constexpr std::string_view kPostgresSchemes[] = {"postgresql://", "postgres://"};
constexpr const char* kDefaultFileName = "cloud.sqlite3";
constexpr std::string_view kMask = "***";

}  // namespace

std::optional<CloudUrl> CloudUrl::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<CloudUrl> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.empty()) return fail("empty cloud address");
  CloudUrl url;
  url.text_ = std::string(text);
  if (text.starts_with(kSqliteScheme)) {
    std::string_view file = text.substr(kSqliteScheme.size());
    // Tolerate the URI spelling "sqlite://<absolute path>".
    if (file.starts_with("//")) file.remove_prefix(2);
    if (file.empty()) return fail("cloud address 'sqlite:' names no file");
    url.kind_ = Kind::Sqlite;
    url.file_ = std::filesystem::path(std::string(file));
    return url;
  }
  for (auto scheme : kPostgresSchemes) {
    if (text.starts_with(scheme)) {
      url.kind_ = Kind::Postgres;
      return url;
    }
  }
  return fail("unknown cloud address '" + Redacted(text) +
              "': expected sqlite:<file> or postgresql://…");
}

std::string CloudUrl::DefaultFor(const std::filesystem::path& dataFolder) {
  return std::string(kSqliteScheme) + (dataFolder / kDefaultFileName).string();
}

namespace {

constexpr std::string_view kPasswordItem = "password=";

// Where the password of "scheme://user:password@host" sits: [first, last) inside `text`,
// or none.
std::optional<std::pair<std::size_t, std::size_t>> UserInfoPassword(std::string_view text) {
  std::size_t authority = text.find("://");
  if (authority == std::string_view::npos) return std::nullopt;
  authority += 3;
  std::size_t authorityEnd = text.find_first_of("/?", authority);
  if (authorityEnd == std::string_view::npos) authorityEnd = text.size();
  const std::size_t at = text.rfind('@', authorityEnd);
  if (at == std::string_view::npos || at < authority) return std::nullopt;
  const std::size_t colon = text.find(':', authority);
  if (colon == std::string_view::npos || colon >= at) return std::nullopt;
  return std::make_pair(colon + 1, at);
}

}  // namespace

namespace {

// One pass of Redacted: every "scheme://user:password@host" and every "password=…".
std::string RedactOnce(std::string out) {
  // "scheme://user:password@host": mask between the first ':' after "//" and the last '@'
  // of the authority, for every address in the text (an error message may quote two).
  for (std::size_t scheme = out.find("://"); scheme != std::string::npos; scheme = out.find("://", scheme + 3)) {
    if (const auto password = UserInfoPassword(std::string_view(out).substr(scheme))) {
      out.replace(scheme + password->first, password->second - password->first, kMask);
    }
  }
  // "password=…" in a query string or a keyword list, up to '&' or white space.
  for (std::size_t pos = out.find(kPasswordItem); pos != std::string::npos;
       pos = out.find(kPasswordItem, pos + 1)) {
    std::size_t start = pos + kPasswordItem.size();
    std::size_t end = out.find_first_of("& ", start);
    if (end == std::string::npos) end = out.size();
    out.replace(start, end - start, kMask);
  }
  return out;
}

}  // namespace

std::string CloudUrl::Redacted(std::string_view text) {
  // Masking one part can bring the next into view (a "password=" value that swallowed
  // the "//" before a user:password@): again until nothing changes. Each pass only
  // turns text into masks, so this ends after a few passes.
  std::string out(text);
  for (int pass = 0; pass < 8; ++pass) {
    std::string again = RedactOnce(out);
    if (again == out) break;
    out = std::move(again);
  }
  return out;
}

bool CloudUrl::HasPassword(std::string_view text) {
  return UserInfoPassword(text).has_value() || text.find(kPasswordItem) != std::string_view::npos;
}

}  // namespace engine
