/*
 * Resolves content paths to files under the roots, reads them and turns them into JSON documents,
 * text, sprites and sheets. A request first looks in the per-instance maps; for documents a miss
 * goes on to a store shared by the process, where a match of path, size and hash saves the parse.
 * Locate is the common way from a resource path to a file, so it checks the path and, while a map
 * converts, notes the lookup in reads_. Sprites and sheets build on the same calls: the SVG text
 * gives the size and the JSON beside it the settings. Changing the roots empties the instance
 * maps, since their entries depend on which root answered.
 */
#include "engine/resources/resources.h"

#include "engine/resources/tiled_map.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include <expat.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {

// Counted in bytes and inclusive: a path of 512 passes, one of 513 does not. An extension added by
// Locate is not counted.
constexpr std::size_t kMaxResourcePathLength = 512;
// Sheets beyond this many frames are certainly bad data (a typo in "count").
constexpr int kMaxSheetFrames = 4096;

// Parsed documents shared by every Resources of the process, so that the next engine
// (the next stage run of a benchmark or a tool) does not parse the same templates and
// convert the same maps again. An entry is used only for a file of the same path whose
// bytes have the same length and hash as when it was parsed (reading and hashing cost
// a small part of parsing), so a rewritten file is parsed again. A converted map also
// depends on the files the conversion read (tilesets, the class table, templates):
// those are listed with it and checked the same way, found through the roots of the
// asking Resources, so that another root's copy or a rewritten one converts again.
// Documents are immutable once made.
class SharedDocuments {
 public:
  // Two equal stamps are taken to mean equal bytes; nothing compares the contents themselves.
  // std::hash promises the same result only within one run of a program, so stamps must stay in
  // memory and not be written to disk.
  struct Stamp {
    std::size_t size = 0;
    std::size_t hash = 0;
    bool operator==(const Stamp&) const = default;
  };

  static Stamp StampOf(std::string_view bytes) { return {bytes.size(), std::hash<std::string_view>{}(bytes)}; }

  // A file read on the way: where it was found ("" = nowhere) and its bytes' stamp.
  struct Dependency {
    // Kept as a resource path and not just as a file, so that the asking Resources can look it up
    // again through its own roots.
    std::string resourcePath;  // extension included
    std::string file;
    Stamp stamp;
  };

  // Null means either an unknown key or a stale stamp; the caller parses again in both cases. The
  // dependencies are copied out under the lock, so the caller can reread those files after the
  // lock is released.
  std::shared_ptr<const nlohmann::json> Find(const std::string& key, const Stamp& stamp,
                                             std::vector<Dependency>* dependencies = nullptr) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || !(it->second.stamp == stamp)) return nullptr;
    if (dependencies != nullptr) *dependencies = it->second.dependencies;
    return it->second.document;
  }

  // Replaces an entry whose stamp has gone stale. Dropping the whole table at the bound does not
  // disturb documents in use, because their holders own them through the shared_ptr.
  void Put(const std::string& key, const Stamp& stamp, std::shared_ptr<const nlohmann::json> document,
           std::vector<Dependency> dependencies = {}) {
    std::lock_guard lock(mutex_);
    if (entries_.size() >= kMaxEntries) entries_.clear();  // a bound, not a policy: far above the content
    entries_[key] = {stamp, std::move(document), std::move(dependencies)};
  }

  static SharedDocuments& Get() {
    static SharedDocuments documents;
    return documents;
  }

 private:
  static constexpr std::size_t kMaxEntries = 4096;
  struct Entry {
    Stamp stamp;
    std::shared_ptr<const nlohmann::json> document;
    std::vector<Dependency> dependencies;
  };
  // Guards entries_ only. Parsing and converting happen outside it, so two threads may both parse
  // the same file; the later Put then replaces the earlier one with an equal document.
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

// The file a resource path names under `roots` now, and its stamp ("" when none).
SharedDocuments::Dependency Current(const std::vector<std::filesystem::path>& roots, const std::string& resourcePath) {
  // Walks the roots in the same order as Locate, so both settle on the same file. An empty `file`
  // is a result too: a dependency stored as found nowhere stops matching once such a file appears
  // under a root.
  SharedDocuments::Dependency now{resourcePath, "", {}};
  for (const auto& root : roots) {
    std::error_code ec;
    const std::filesystem::path candidate = root / resourcePath;
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    std::ifstream in(candidate, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    now.file = candidate.string();
    now.stamp = SharedDocuments::StampOf(text.str());
    break;
  }
  return now;
}

// The part after the last '/': "Sprites/Cats/Cat1/cat" gives "cat", and a path without a slash
// comes back whole.
std::string Stem(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The size attributes of a document's root element. Expat reads only up to that
// element's start tag: the drawing after it is never parsed.
struct SvgRoot {
  // The handler needs this to stop the parse. The parser is freed when ReadSvgRoot returns, so the
  // pointer must not be used after that.
  XML_Parser parser = nullptr;
  bool seen = false;
  bool isSvg = false;
  std::optional<std::string> width, height, viewBox;
};

// Expat passes the attributes as name, value, name, value and a closing null, hence the step of
// two. The strings belong to the parser and last only for this call, so the values are copied into
// the root's own strings.
void XMLCALL OnRootStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& root = *static_cast<SvgRoot*>(data);
  root.seen = true;
  root.isSvg = std::string_view(name) == "svg";
  for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
    const std::string_view key = a[0];
    if (key == "width") root.width = a[1];
    if (key == "height") root.height = a[1];
    if (key == "viewBox") root.viewBox = a[1];
  }
  // XML_FALSE makes the stop final instead of a pause that could be resumed, so this handler sees
  // the root element and no other.
  XML_StopParser(root.parser, XML_FALSE);
}

SvgRoot ReadSvgRoot(std::string_view svg) {
  SvgRoot root;
  constexpr std::size_t kMaxInt = static_cast<std::size_t>(std::numeric_limits<int>::max());
  // XML_Parse takes its length as an int, so a longer text would not survive the cast below. The
  // returned root has `seen` false, which the caller treats as no SVG.
  if (svg.size() > kMaxInt) return root;
  const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
      XML_ParserCreate(nullptr), &XML_ParserFree);  // the encoding the file declares
  if (!parser) return root;
  root.parser = parser.get();
  XML_SetUserData(parser.get(), &root);
  XML_SetStartElementHandler(parser.get(), OnRootStart);
  // Not final: a file cut short after the root's start tag still has a size.
  XML_Parse(parser.get(), svg.data(), static_cast<int>(svg.size()), XML_FALSE);
  // The result of XML_Parse is not looked at, because the handler's stop makes it report an error
  // even for a good file. `seen` tells whether a root element was reached.
  return root;
}

// Splits the text into a number and a unit: "12.5px" uses four characters and leaves "px", while
// "64" leaves nothing. "50%" and "2em" give none, since they have no pixel size of their own.
// Spaces are trimmed only at the end, so "10 px" is refused too.
std::optional<float> PixelLength(const std::string& text) {
  std::size_t used = 0;
  float value = 0;
  try {
    value = std::stof(text, &used);
  } catch (...) {
    // std::stof throws both when there is no number at the start and when the number does not fit
    // a float.
    return std::nullopt;
  }
  std::string unit = text.substr(used);
  while (!unit.empty() && unit.back() == ' ') unit.pop_back();
  if (!unit.empty() && unit != "px") return std::nullopt;
  // Written as a negated comparison so that NaN, which std::stof accepts as text, fails as well.
  // Infinity falls to the upper bound.
  if (!(value > 0.0f) || value > 1e6f) return std::nullopt;
  return value;
}

// Takes exactly two numbers and leaves `out` untouched on failure, so a default already in it
// survives.
bool ReadVec2(const nlohmann::json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

}  // namespace

Resources::Resources() = default;
Resources::~Resources() = default;

void Resources::SetRoots(std::vector<std::filesystem::path> roots) {
  roots_ = std::move(roots);
  ClearCache();
}

// The new root is searched last, so files found before keep their place. The caches are still
// cleared because a cached sprite may have been built without a ".sprite.json" that the new root
// supplies.
void Resources::AddRoot(std::filesystem::path root) {
  roots_.push_back(std::move(root));
  ClearCache();
}

// The path is joined and tidied as text, without following links: "/opt/bin/catdash" with
// "../share/catdash" becomes "/opt/share/catdash". Only the check for the scenes folder touches
// the disk, and its errors count as not found.
std::optional<std::filesystem::path> Resources::InstalledContentDir(const std::filesystem::path& binary,
                                                                     const std::filesystem::path& relative) {
  std::error_code error;
  const std::filesystem::path folder = (binary.parent_path() / relative).lexically_normal();
  // A folder of that name alone is not enough: an installed copy always has its scenes.
  if (!std::filesystem::is_directory(folder / "Scenes", error)) return std::nullopt;
  return folder;
}

std::optional<std::filesystem::path> Resources::InstalledContentDir() {
  // Found once: the binary does not move while it runs.
  static const std::optional<std::filesystem::path> found = []() -> std::optional<std::filesystem::path> {
    std::error_code error;
    // On Linux this link names the running binary. Where it cannot be read, the result is none and
    // the callers go on to the environment variables and build paths.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return InstalledContentDir(self, CATDASH_INSTALLED_CONTENT_RELATIVE);
  }();
  return found;
}

// An installed copy wins even over the environment variable. A variable that is set but empty
// counts as unset, so it cannot turn the content root into an empty path.
std::filesystem::path Resources::DefaultContentDir() {
  if (auto installed = InstalledContentDir()) return *installed;
  if (const char* env = std::getenv("CATDASH_CONTENT_DIR"); env != nullptr && *env != '\0') return env;
  return std::filesystem::path(CATDASH_SOURCE_DIR) / "content";
}

std::filesystem::path Resources::DefaultGeneratedContentDir() {
  if (auto installed = InstalledContentDir()) return *installed;
  if (const char* env = std::getenv("CATDASH_GENERATED_CONTENT_DIR"); env != nullptr && *env != '\0') return env;
  return std::filesystem::path(CATDASH_GENERATED_CONTENT_DIR);
}

// When installed, both default functions return the same folder, so listing it once avoids
// searching it twice for each missing file.
std::vector<std::filesystem::path> Resources::DefaultRoots() {
  if (auto installed = InstalledContentDir()) return {*installed};
  return {DefaultContentDir(), DefaultGeneratedContentDir()};
}

// Works segment by segment, so only a whole segment of "." or ".." is refused: "a..b/c" passes,
// "a/../c" does not. "a//b" fails on its empty middle segment.
bool Resources::IsValidPath(std::string_view path) {
  if (path.empty() || path.size() > kMaxResourcePathLength) return false;
  if (path.front() == '/' || path.back() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
      // The unsigned cast keeps the bytes of UTF-8 names, which are 0x80 and above, from looking
      // like negative numbers and failing the control character test.
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || c == '\\' || c == ':' || u == 0x7f) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

// The rules are applied to the path before the extension is added, so callers must pass a plain
// extension of their own and not text taken from content.
std::optional<std::filesystem::path> Resources::Locate(std::string_view resourcePath,
                                                       std::string_view extension) const {
  if (!IsValidPath(resourcePath)) return std::nullopt;
  const std::string relative = std::string(resourcePath) + std::string(extension);
  // Noted before the search, so lookups that find nothing are recorded as well. A converted map
  // depends on those too: a file that turns up later may change the result.
  if (reads_ != nullptr) reads_->push_back(relative);
  for (const auto& root : roots_) {
    std::error_code ec;
    std::filesystem::path candidate = root / relative;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool Resources::Exists(std::string_view resourcePath, std::string_view extension) const {
  return Locate(resourcePath, extension).has_value();
}

// None covers a bad path, a missing file and one that cannot be opened. `foundAt` is written only
// on success.
std::optional<std::string> Resources::ReadFile(std::string_view resourcePath, std::string_view extension,
                                               std::filesystem::path* foundAt) {
  auto file = Locate(resourcePath, extension);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (foundAt != nullptr) *foundAt = *file;
  return text.str();
}

// Three steps, cheapest first: this instance's map, the shared store, then a real parse. The file
// is read and hashed even when the store has the document, since the stamp is what proves the
// entry current. Failures are not cached, so a later call tries again.
std::shared_ptr<const nlohmann::json> Resources::LoadJson(std::string_view resourcePath, std::string* error) {
  const std::string label = std::string(resourcePath) + ".json";
  auto fail = [&](const std::string& why) -> std::shared_ptr<const nlohmann::json> {
    const std::string message = label + ": " + why;
    if (error != nullptr) {
      *error = message;
    } else {
      Log::Error(message);
    }
    return nullptr;
  };
  if (!IsValidPath(resourcePath)) return fail("not a valid resource path");
  if (auto it = json_.find(resourcePath); it != json_.end()) {
    // A hit here skips Locate, which would otherwise note the read. Without this line a converted
    // map would miss its dependency on a document that was loaded earlier.
    if (reads_ != nullptr) reads_->push_back(label);
    return it->second;
  }
  std::filesystem::path file;
  auto text = ReadFile(resourcePath, ".json", &file);
  if (!text) return fail("file not found");
  // The key is the file found, root included, so the same resource path under two roots gives two
  // separate entries.
  const std::string key = file.string();
  const SharedDocuments::Stamp stamp = SharedDocuments::StampOf(*text);
  if (auto known = SharedDocuments::Get().Find(key, stamp)) {
    json_.emplace(std::string(resourcePath), known);
    return known;
  }
  // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
  auto parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded()) return fail("not valid JSON");
  auto shared = std::make_shared<const nlohmann::json>(std::move(parsed));
  json_.emplace(std::string(resourcePath), shared);
  SharedDocuments::Get().Put(key, stamp, shared);
  return shared;
}

// A ".json" file wins over a map of the same name, and an earlier result wins over both. When
// neither file exists, LoadJson is called as well, so that it reports the failure in the usual
// form.
std::shared_ptr<const nlohmann::json> Resources::LoadTemplateJson(std::string_view resourcePath, std::string* error) {
  if (!IsValidPath(resourcePath) || json_.count(resourcePath) != 0 || Exists(resourcePath, ".json") ||
      !Exists(resourcePath, TiledMap::kExtension)) {
    return LoadJson(resourcePath, error);
  }
  // A converted map is shared like a parsed document, keyed by the map file (the
  // conversion reads nothing else that changes while the game runs).
  std::filesystem::path file;
  const auto mapText = ReadFile(resourcePath, TiledMap::kExtension, &file);
  // The suffix marks the entry as the result of a conversion and not as the parsed text of the
  // file itself.
  const std::string key = file.string() + "#template";
  // Without a stamp, because the map could not be read, the conversion is still tried but its
  // result is not shared.
  const auto stamp = mapText ? std::optional(SharedDocuments::StampOf(*mapText)) : std::nullopt;
  if (stamp) {
    std::vector<SharedDocuments::Dependency> dependencies;
    if (auto known = SharedDocuments::Get().Find(key, *stamp, &dependencies)) {
      // Both parts matter: a changed stamp shows a rewritten file, and a changed `file` shows that
      // another root now answers, even with identical bytes. One mismatch is enough to convert
      // again.
      const bool same = std::all_of(dependencies.begin(), dependencies.end(), [&](const auto& d) {
        const SharedDocuments::Dependency now = Current(roots_, d.resourcePath);
        return now.file == d.file && now.stamp == d.stamp;
      });
      if (same) {
        json_.emplace(std::string(resourcePath), known);
        return known;
      }
    }
  }
  std::string mapError;
  std::vector<std::string> reads;
  // Conversions can nest, when the converter asks this object for another template that is itself
  // a map. Each level therefore collects into its own list, and the previous one is put back
  // afterwards.
  std::vector<std::string>* outer = std::exchange(reads_, &reads);
  auto converted = TiledMap::LoadTemplate(*this, resourcePath, mapError);
  reads_ = outer;
  // What the inner conversion read also counts for the outer one, whose result was built from it.
  if (outer != nullptr) outer->insert(outer->end(), reads.begin(), reads.end());
  if (converted && stamp) {
    // The same path is often looked up several times; without duplicates, each later check reads
    // and hashes it once.
    std::sort(reads.begin(), reads.end());
    reads.erase(std::unique(reads.begin(), reads.end()), reads.end());
    std::vector<SharedDocuments::Dependency> dependencies;
    for (const std::string& read : reads) dependencies.push_back(Current(roots_, read));
    SharedDocuments::Get().Put(key, *stamp, converted, std::move(dependencies));
  }
  if (!converted) {
    if (error != nullptr) {
      *error = mapError;
    } else {
      Log::Error(mapError);
    }
    return nullptr;
  }
  // Stored in the same map that LoadJson uses, so from now on LoadJson for this path returns the
  // converted document as well.
  json_.emplace(std::string(resourcePath), converted);
  return converted;
}

// Scenes sit directly in their folder, so a slash is refused here. The other rules come from
// LoadJson: an empty name makes "Scenes/", which fails for its trailing slash.
std::shared_ptr<const nlohmann::json> Resources::LoadSceneJson(std::string_view sceneName) {
  if (sceneName.find('/') != std::string_view::npos) {
    Log::Error("Scene name \"" + std::string(sceneName) + "\" must not contain '/'");
    return nullptr;
  }
  return LoadJson("Scenes/" + std::string(sceneName));
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePathWithExtension) {
  // Looking in the cache before checking the path is fine, because only paths that passed the
  // check are ever stored.
  if (auto it = text_.find(resourcePathWithExtension); it != text_.end()) {
    if (reads_ != nullptr) reads_->push_back(std::string(resourcePathWithExtension));
    return it->second;
  }
  if (!IsValidPath(resourcePathWithExtension)) {
    Log::Error(std::string(resourcePathWithExtension) + ": not a valid resource path");
    return std::nullopt;
  }
  auto text = ReadFile(resourcePathWithExtension, "", nullptr);
  if (!text) {
    Log::Error(std::string(resourcePathWithExtension) + ": file not found");
    return std::nullopt;
  }
  text_.emplace(std::string(resourcePathWithExtension), *text);
  return text;
}

// Width and height count only as a pair: "64" and "32px" give 64 by 32. If just one is present, or
// one is not a pixel length, the result is none even when a viewBox exists.
std::optional<Vec2> Resources::ParseSvgSize(std::string_view svg) {
  const SvgRoot root = ReadSvgRoot(svg);
  if (!root.seen || !root.isSvg) return std::nullopt;
  const auto& width = root.width;
  const auto& height = root.height;
  if (width && height) {
    const auto w = PixelLength(*width);
    const auto h = PixelLength(*height);
    if (w && h) return Vec2{*w, *h};
    return std::nullopt;
  }
  if (width || height) return std::nullopt;
  const auto& viewBox = root.viewBox;
  if (!viewBox) return std::nullopt;
  std::istringstream in(*viewBox);
  float x = 0, y = 0, w = 0, h = 0;
  // A viewBox of "0 0 100 50" gives 100 by 50. The origin is read only to get to the two sizes,
  // which have the same upper bound as PixelLength.
  if (!(in >> x >> y >> w >> h) || !(w > 0.0f) || !(h > 0.0f) || w > 1e6f || h > 1e6f) return std::nullopt;
  return Vec2{w, h};
}

// The sheet test comes before the plain SVG, since a sheet has an SVG of the same name and would
// otherwise load as one large sprite. Frame 0 is kept by the sheet cache, not in sprites_.
SpritePtr Resources::LoadSprite(std::string_view resourcePath) {
  if (auto it = sprites_.find(resourcePath); it != sprites_.end()) return it->second;
  if (Exists(resourcePath, ".sheet.json")) {
    SpriteSheetPtr sheet = LoadSpriteSheet(resourcePath);
    return sheet ? sheet->Frame(0) : nullptr;
  }
  const std::string label = std::string(resourcePath) + ".svg";
  std::filesystem::path file;
  auto svg = IsValidPath(resourcePath) ? ReadFile(resourcePath, ".svg", &file) : std::nullopt;
  if (!svg) {
    Log::Error("Sprite not found: " + label);
    return nullptr;
  }
  const auto size = ParseSvgSize(*svg);
  if (!size) {
    Log::Error(label + ": the root <svg> needs width and height in px (or a viewBox)");
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = Stem(resourcePath);
  sprite->texturePath = std::string(resourcePath);
  sprite->pixelRect = {0, 0, size->x, size->y};
  if (Exists(resourcePath, ".sprite.json")) {
    std::string error;
    // LoadJson appends ".json", so the path passed ends in ".sprite". Because `error` is given,
    // LoadJson does not log and the message appears once, here; it stays empty when the file
    // parsed but holds no object.
    auto meta = LoadJson(std::string(resourcePath) + ".sprite", &error);
    if (!meta || !meta->is_object()) {
      Log::Error(error.empty() ? std::string(resourcePath) + ".sprite.json: expected an object" : error);
      return nullptr;
    }
    const auto& m = *meta;
    if (m.contains("pixelsPerUnit")) {
      if (!m["pixelsPerUnit"].is_number() || !(m["pixelsPerUnit"].get<float>() > 0.0f)) {
        Log::Error(std::string(resourcePath) + ".sprite.json: \"pixelsPerUnit\" must be a number > 0");
        return nullptr;
      }
      sprite->pixelsPerUnit = m["pixelsPerUnit"].get<float>();
    }
    // A missing pivot keeps the default of Sprite, while a malformed one fails the whole load.
    if (m.contains("pivot") && !ReadVec2(m["pivot"], sprite->pivot)) {
      Log::Error(std::string(resourcePath) + ".sprite.json: \"pivot\" must be [x, y]");
      return nullptr;
    }
    if (m.contains("border")) {
      const auto& b = m["border"];
      if (!b.is_array() || b.size() != 4 || !b[0].is_number() || !b[1].is_number() || !b[2].is_number() ||
          !b[3].is_number()) {
        Log::Error(std::string(resourcePath) + ".sprite.json: \"border\" must be [left, bottom, right, top]");
        return nullptr;
      }
      // The order in the file is left, bottom, right, top, which is not the order of CSS.
      sprite->borderLeft = b[0].get<float>();
      sprite->borderBottom = b[1].get<float>();
      sprite->borderRight = b[2].get<float>();
      sprite->borderTop = b[3].get<float>();
    }
  }
  // Reached only when everything was valid, so a sprite with bad settings is never cached and
  // reports its error again on the next call.
  sprites_.emplace(std::string(resourcePath), sprite);
  return sprite;
}

// Needs both files. The JSON is checked key by key before a frame is made, so a failure leaves no
// partial sheet behind.
SpriteSheetPtr Resources::LoadSpriteSheet(std::string_view resourcePath) {
  if (auto it = sheets_.find(resourcePath); it != sheets_.end()) return it->second;
  const std::string label = std::string(resourcePath) + ".sheet.json";
  std::string error;
  auto meta = IsValidPath(resourcePath) && Exists(resourcePath, ".sheet.json")
                  ? LoadJson(std::string(resourcePath) + ".sheet", &error)
                  : nullptr;
  if (!meta) {
    Log::Error("Sprite sheet not found: " + label + (error.empty() ? "" : " (" + error + ")"));
    return nullptr;
  }
  auto svg = ReadFile(resourcePath, ".svg", nullptr);
  if (!svg) {
    Log::Error("Sprite sheet texture not found: " + std::string(resourcePath) + ".svg");
    return nullptr;
  }
  const auto size = ParseSvgSize(*svg);
  if (!size) {
    Log::Error(std::string(resourcePath) + ".svg: the root <svg> needs width and height in px (or a viewBox)");
    return nullptr;
  }
  const auto& m = *meta;
  // A fallback of 0 makes a key required: when it is missing, the function returns false.
  // `contains` must come first, because indexing a const JSON object with a missing key is not
  // allowed.
  auto intKey = [&](const char* key, int fallback, int& out) {
    if (!m.contains(key)) {
      out = fallback;
      return fallback > 0;
    }
    if (!m[key].is_number_integer()) return false;
    out = m[key].get<int>();
    return out > 0 && out <= kMaxSheetFrames;
  };
  int columns = 0, rows = 0, count = 0;
  // The object test has to come first, since the lambda indexes `m` by key.
  if (!m.is_object() || !intKey("columns", 0, columns) || !intKey("rows", 0, rows)) {
    Log::Error(label + ": \"columns\" and \"rows\" must be whole numbers 1.." + std::to_string(kMaxSheetFrames));
    return nullptr;
  }
  // Without "count" the whole grid is used. A 4 by 3 sheet with a count of 10 leaves its last two
  // cells out. At most 4096 * 4096 = 16777216 cells are multiplied here, which fits an int.
  if (!intKey("count", columns * rows, count) || count > columns * rows) {
    Log::Error(label + ": \"count\" must be 1..columns*rows");
    return nullptr;
  }
  // Holds what the frames have in common; each frame starts as a copy and then gets its own name,
  // rectangle and index.
  Sprite prototype;
  if (m.contains("pixelsPerUnit")) {
    if (!m["pixelsPerUnit"].is_number() || !(m["pixelsPerUnit"].get<float>() > 0.0f)) {
      Log::Error(label + ": \"pixelsPerUnit\" must be a number > 0");
      return nullptr;
    }
    prototype.pixelsPerUnit = m["pixelsPerUnit"].get<float>();
  }
  if (m.contains("pivot") && !ReadVec2(m["pivot"], prototype.pivot)) {
    Log::Error(label + ": \"pivot\" must be [x, y]");
    return nullptr;
  }
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->path = std::string(resourcePath);
  sheet->columns = columns;
  sheet->rows = rows;
  // Divided as floats, so a width that is not a multiple of the columns gives fractional cells:
  // 100 px over 3 columns is about 33.33 each.
  const float cellW = size->x / static_cast<float>(columns);
  const float cellH = size->y / static_cast<float>(rows);
  const std::string stem = Stem(resourcePath);
  for (int i = 0; i < count; ++i) {
    auto frame = std::make_shared<Sprite>(prototype);
    frame->name = stem + "_" + std::to_string(i);
    frame->texturePath = sheet->path;
    // Frames run along a row, then on to the next. With 4 columns and cells of 32 by 32, frame 5
    // is column 1, row 1, so its rectangle starts at 32, 32.
    frame->pixelRect = {static_cast<float>(i % columns) * cellW, static_cast<float>(i / columns) * cellH, cellW, cellH};
    frame->frameIndex = i;
    sheet->frames.push_back(std::move(frame));
  }
  sheets_.emplace(std::string(resourcePath), sheet);
  return sheet;
}

// The root is the outer loop, so an ".ogg" in an earlier root beats a ".wav" in a later one;
// within one root ".wav" wins. It does not go through Locate, so these lookups are not noted in
// reads_.
std::optional<std::filesystem::path> Resources::LocateAudioClip(std::string_view resourcePath) const {
  if (!IsValidPath(resourcePath)) return std::nullopt;
  const std::string relative(resourcePath);
  for (const auto& root : roots_) {
    for (const char* ext : {".wav", ".ogg"}) {
      std::error_code ec;
      std::filesystem::path candidate = root / (relative + ext);
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
  }
  return std::nullopt;
}

// Empties only this instance's maps. The shared store stays, as its entries are checked against
// the files when used, and objects already handed out live on through their shared pointers.
void Resources::ClearCache() {
  json_.clear();
  text_.clear();
  sprites_.clear();
  sheets_.clear();
}

}  // namespace engine
