#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/define.h"
#include "engine/core/math.h"
#include "engine/core/sequence.h"

namespace engine {
class CloudDatabase;
class Engine;
class GameObject;
class Resources;
}  // namespace engine

// Class-wide helpers shared by the screens: start-up, scene helpers, localized texts,
// cloud helpers. A plain struct of statics, called as Common::Initialize().
// Everything here runs on the main thread.
struct Common {
  // True once Initialize has run in this process.
  static inline bool isInitComplete = false;

  // One-time start-up, run when the stage list is created: loads the signed-in player's
  // save file or, when there is none (or it was damaged and moved aside), writes the
  // first-run progress and saves it. A save the system would not let us read is left
  // untouched: play goes on with the first-run progress in memory, unsaved (see
  // PlayInfo::LoadOutcome). Then the texts and `engine`'s fonts follow the loaded
  // language (or the run's --lang). Later calls do nothing.
  static void Initialize(engine::Engine& engine);

  // ---- scene helpers ------------------------------------------------------------------

  // The first object named `name` among `parent` and its active descendants, depth-first
  // with a parent before its children; `parent` itself counts. Inactive objects (and
  // everything below them) are skipped. Null when nothing matches or parent is null.
  static engine::GameObject* GetChildObject(engine::GameObject* parent, std::string_view name);

  // Sets the alpha (0 transparent .. 1 opaque) of the object's sprite renderer colour,
  // else of its UI image colour, keeping red, green and blue; neither: nothing happens.
  static void SetAlpha(engine::GameObject* obj, float alpha);

  // Throws `obj` along an arc from startPos (world) up to a top point halfway across at
  // endPos.y + lanchHeight (world units) and down to endPos, one move per physics step.
  // lanchUpSpeed is the rise time in seconds (the fall takes as long); waitTime delays
  // the start (seconds, <= 0: none). The flight keeps z = 0 and ends exactly at endPos,
  // logging "Launch Finish : (x, y, z)". Positions are set directly (no physics body).
  // Start it on a component: owner.StartSequence(Common::LaunchObject(...)); `obj` must
  // outlive the sequence and should have a sprite renderer (its material colour is made
  // opaque white, so an obstacle hidden by a clear material shows when thrown).
  static engine::Sequence LaunchObject(engine::GameObject* obj, engine::Vec3 startPos, engine::Vec3 endPos,
                                       float lanchHeight, float lanchUpSpeed, float waitTime);

  // Spawns "Prefabs/Effects/Explosion" (unparented) at the world position of obj's
  // direct child "Launcher" plus (movePosX, movePosY, 0), in world units. The effect
  // removes itself; no handle is kept. Without a "Launcher" child it logs and spawns
  // nothing.
  static void MakeExplosion(engine::GameObject* obj, float movePosX, float movePosY);

  // ---- localized texts ----------------------------------------------------------------

  // Key (exact, case-sensitive) -> text for the current language. Null until the first
  // load; replaced whole by each LoadLocalizedText.
  using TextTable = std::map<std::string, std::string, std::less<>>;
  static inline std::unique_ptr<TextTable> localizedText;

  // The read-only asset folder the language files come from ("lang/<CODE>.txt" under
  // the resource roots). The program (or a test) sets it to its engine's resources; the
  // screens' managers set it too when they are created. Must outlive its use.
  static inline engine::Resources* assetResources = nullptr;

  // Replaces the text table by the file "lang/" + lan + ".txt" ("EN", "KR", "JP", "TC",
  // "SC"). A missing file, one without the UTF-8 byte-order mark, shorter than 4 bytes
  // or not valid leaves the table empty (bad content is logged with the file name).
  // Logs "Localized data loaded, dictionary contains : N entries".
  static void LoadLocalizedText(std::string_view lan);

  // The text of the trimmed key in the current language, or the trimmed key itself
  // (logging "Localized text not found : " + key). Loads the run's language
  // (RunLanguage) first when no table has been loaded yet.
  static std::string GetLocalizedText(std::string_view key);

  // The language for this run only (`catdash --lang CODE`), over the stored one; never
  // written to the store. Null: the stored language.
  static inline std::optional<Define::Language> languageOverride;
  // The language the texts are to be in: languageOverride, else PlayInfo's.
  static Define::Language RunLanguage();
  // The language the texts are in: the loaded table's, else the one the first lookup
  // will load (RunLanguage).
  static Define::Language CurrentLanguage();
  // Makes `language` the one of the texts and of the fonts of `engine`'s labels (every
  // label lays itself out again): the table is loaded unless it holds that language
  // already or none is loaded yet (the first lookup loads it). Initialize runs it with
  // RunLanguage once the save is loaded.
  static void ApplyLanguage(Define::Language language, engine::Engine& engine);
  // "EN", "KR", "JP", "TC", "SC"; a number outside the enumeration (a damaged save)
  // gives "EN".
  static std::string_view LanguageCode(Define::Language language);
  // The language of a code (case-insensitive), or null.
  static std::optional<Define::Language> LanguageFromCode(std::string_view code);

  // The text without surrounding white space (ASCII, no-break and ideographic spaces),
  // as keys and values are stored and looked up.
  static std::string TrimText(std::string_view text);

  // Parses the bytes of a language file (byte-order mark, then JSON objects
  // {"key": ..., "value": ...} separated by commas without brackets) into a table of
  // trimmed keys and values. Files without the mark or shorter than 4 bytes give an
  // empty table and no error. Content that is not JSON gives an empty table; entries
  // that are not {"key": text, "value": text}, or whose key is blank, are skipped; both
  // set `error`. The first of two equal keys wins (the second sets `error`). Never
  // throws.
  static TextTable ParseLocalizedText(std::string_view bytes, std::string& error);

  // ---- cloud helpers ------------------------------------------------------------------

  // The cloud database of the app's configured address (SetDatabaseUrl, else the signed-in
  // profile's cloud address, else the default), opened on the first call and kept for the
  // process. For PostgreSQL the role and password are the profile's; with no password
  // there, libpq's password file (~/.pgpass or $PGPASSFILE) answers. Null (logging "Database Error : " and why) when the address
  // cannot be used; a later call tries again. Opening does no I/O (the store connects
  // on its first call, on its worker). Main thread.
  static engine::CloudDatabase* GetDatabaseInstance();

  // The player's node key: platform + ":" + userId from the progress store, unchanged
  // (null parts count as empty, so a player who is not signed in gets ":").
  static std::string GetDatabaseKey();

  // The address the database opens from: the app's --cloud flag ("sqlite:<file>" or
  // "postgresql://..."). Empty means the default, "sqlite:<data folder>/cloud.sqlite3",
  // resolved when the database opens. Setting it closes an open database (its queued
  // calls are drained first), so the next GetDatabaseInstance uses the new address.
  static void SetDatabaseUrl(std::string url);
  // The configured address ("" for the default).
  static const std::string& GetDatabaseUrl();
  // Closes the open database, if any (drains its queued calls). Tests and shutdown.
  static void CloseDatabase();
  // Makes `database` the instance (closing an open one), whatever the address says.
  // For tests and tools that bring their own store.
  static void SetDatabaseInstance(std::unique_ptr<engine::CloudDatabase> database);
};
