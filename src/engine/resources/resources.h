#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/sprite.h"
#include "engine/core/sprite_sheet.h"

namespace engine {

// Loads content by resource path ("Prefabs/Items/Heart", "Sprites/Cats/Cat1/cat",
// "lang/EN.txt") from an ordered list of root folders; the first root holding the file
// wins. Loaded JSON, text, sprites and sheets are cached until ClearCache. Parsed JSON
// documents and converted maps are also shared between all Resources of the process,
// for files of the same path and the same bytes, so a second engine (the next stage of
// a benchmark or tool run) skips the parsing.
//
// Paths are checked before any file is touched (IsValidPath): relative, '/'-separated,
// no "." or ".." segments, no backslash, drive letter or NUL, so content can never reach
// outside its roots. Every failure is logged with the path and returns null / none.
class Resources {
 public:
  Resources();
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  void SetRoots(std::vector<std::filesystem::path> roots);
  void AddRoot(std::filesystem::path root);
  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  // Where the content is, first match wins: the installed folder beside the running
  // binary (<prefix>/share/catdash for <prefix>/bin/catdash, see InstalledContentDir),
  // then $CATDASH_CONTENT_DIR, then <source>/content of the build tree.
  static std::filesystem::path DefaultContentDir();
  // Content made at build time (synthesised sounds): the installed folder (which holds
  // both), else $CATDASH_GENERATED_CONTENT_DIR, else <build>/content.
  static std::filesystem::path DefaultGeneratedContentDir();
  // The content folder, then the generated one (just one when installed).
  static std::vector<std::filesystem::path> DefaultRoots();
  // The installed content of the running binary: <binary's folder>/<relative> when it
  // holds a "Scenes" folder; none for a binary run from its build tree. `relative`
  // defaults to the path from the install's bin folder to its share/catdash.
  static std::optional<std::filesystem::path> InstalledContentDir();
  static std::optional<std::filesystem::path> InstalledContentDir(const std::filesystem::path& binary,
                                                                  const std::filesystem::path& relative);

  static bool IsValidPath(std::string_view resourcePath);

  // The file "<root>/<resourcePath><extension>" in the first root that has it.
  std::optional<std::filesystem::path> Locate(std::string_view resourcePath,
                                              std::string_view extension = "") const;
  bool Exists(std::string_view resourcePath, std::string_view extension = "") const;

  // "<path>.json" parsed. Null when missing or bad, with "<file>: <reason>" logged, or
  // written to *error instead when error is given.
  std::shared_ptr<const nlohmann::json> LoadJson(std::string_view resourcePath, std::string* error = nullptr);
  // A template document: "<path>.json", or else a Tiled stage map "<path>.tmj"
  // converted to a template (see TiledMap). Cached like LoadJson.
  std::shared_ptr<const nlohmann::json> LoadTemplateJson(std::string_view resourcePath,
                                                         std::string* error = nullptr);
  // "Scenes/<name>.json".
  std::shared_ptr<const nlohmann::json> LoadSceneJson(std::string_view sceneName);
  // A text file by its full resource path, extension included ("lang/EN.txt").
  std::optional<std::string> LoadText(std::string_view resourcePathWithExtension);

  // "<path>.svg" (+ optional "<path>.sprite.json"). A path that is a sheet
  // ("<path>.sheet.json" exists) gives frame 0.
  SpritePtr LoadSprite(std::string_view resourcePath);
  // "<path>.svg" + "<path>.sheet.json": frames "<stem>_<i>".
  SpriteSheetPtr LoadSpriteSheet(std::string_view resourcePath);
  // "Sounds/Jump" -> the first "Sounds/Jump.wav" or "Sounds/Jump.ogg" over all roots.
  std::optional<std::filesystem::path> LocateAudioClip(std::string_view resourcePath) const;

  void ClearCache();

  // The width and height attributes of an SVG document's root element, in pixels
  // (plain numbers or "px"; the viewBox size when both are missing). None on anything
  // else. Public for tests and the fuzzer.
  static std::optional<Vec2> ParseSvgSize(std::string_view svgText);

 private:
  std::optional<std::string> ReadFile(std::string_view resourcePath, std::string_view extension,
                                      std::filesystem::path* foundAt);

  std::vector<std::filesystem::path> roots_;
  // While a map converts: every resource path (extension included) looked up, so the
  // shared conversion can tell when one of them changes.
  std::vector<std::string>* reads_ = nullptr;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> json_;
  std::map<std::string, std::string, std::less<>> text_;
  std::map<std::string, SpritePtr, std::less<>> sprites_;
  std::map<std::string, SpriteSheetPtr, std::less<>> sheets_;
};

}  // namespace engine
