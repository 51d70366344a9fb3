/*
 * Checks how translated texts are loaded, looked up and switched, against small language files
 * written to a temporary folder. A fixture test writes lang/<code>.txt, has Common parse it into
 * the shared table Common::localizedText, and then asks for texts by key. Common and PlayInfo keep
 * their state outside any object, so the fixture resets it before and after each test; a table
 * left over would answer the next test's lookups. The start-up test goes further and runs
 * Common::Initialize with a saved language, an override, both or neither. The last two tests need
 * no files: they cover language codes and trimming.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text_language.h"
#include "platform/data_folder.h"

namespace {

// The three bytes of the UTF-8 byte-order mark. A file body is read only after it, so most texts
// below go through WithMark.
constexpr std::string_view kMark = "\xEF\xBB\xBF";
// A body is a bare run of objects with commas between them and no enclosing brackets. The stray
// spaces inside the second key and value are there for the trimming test.
constexpr std::string_view kTwoEntries = R"( {"key": "OK", "value": "OK"} ,  {"key": "  CANCEL ", "value": "  Cancel  "} )";

// The byte-order mark followed by `body`. (Built by appending: GCC 12 misreports
// string concatenation in aggregate initialisers as an overflow.)
std::string WithMark(std::string_view body) {
  std::string bytes;
  bytes.reserve(kMark.size() + body.size());
  bytes.append(kMark);
  bytes.append(body);
  return bytes;
}

// Language files in a temporary asset folder, read through the engine's resources.
class CommonLocalizationTest : public ::testing::Test {
 protected:
  // The folder carries the running test's name, so two tests of this fixture don't write into each
  // other's files. It has to exist before Write is called, because an ofstream creates no
  // directories.
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("catdash_lang_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder / "lang");
    resources.SetRoots({folder});
    // Common gets a pointer to a member of this fixture and doesn't own it, so TearDown has to
    // clear it before the fixture is destroyed.
    Common::assetResources = &resources;
    // With no table present, the first lookup has to load one by itself;
    // AFirstLookupLoadsTheStoredLanguage depends on this.
    Common::localizedText.reset();
    PlayInfo::Reset();
  }
  void TearDown() override {
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    PlayInfo::Reset();
    std::filesystem::remove_all(folder);
  }
  // The stream is a temporary, closed at the end of its statement, so the bytes are on disk before
  // the cache is cleared. Without the clearing, a file rewritten under the same code could still
  // be answered from its earlier contents.
  void Write(const std::string& code, std::string_view bytes) {
    std::ofstream(folder / "lang" / (code + ".txt"), std::ios::binary) << bytes;
    resources.ClearCache();
  }
  std::filesystem::path folder;
  engine::Resources resources;
};

// Both sides are trimmed: the file's "  CANCEL " is stored as "CANCEL", and the lookup of "
// CANCEL" is cut to the same key.
TEST_F(CommonLocalizationTest, FileEntriesAreTrimmedAndLookedUpByTrimmedKey) {
  Write("EN", WithMark(kTwoEntries));
  engine::LogCapture log;
  Common::LoadLocalizedText("EN");
  ASSERT_NE(Common::localizedText, nullptr);
  EXPECT_EQ(*Common::localizedText, (Common::TextTable{{"OK", "OK"}, {"CANCEL", "Cancel"}}));
  EXPECT_EQ(Common::GetLocalizedText("   CANCEL"), "Cancel");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Localized data loaded, dictionary contains : 2 entries"));
}

// Whatever is wrong with the file, the load leaves a table that is empty but not null, and a
// lookup answers its own key, trimmed: " OK " gives "OK".
TEST_F(CommonLocalizationTest, BadFilesGiveAnEmptyTableAndShowTheKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    bool write;
    // False for the first three cases: a file that is too short or lacks the mark is passed over
    // without an error. A missing file and broken JSON do log one.
    bool errorLogged;  // beyond the "not found" of the lookup
  };
  const Case cases[] = {
      {"without the mark", std::string(kTwoEntries), true, false},
      {"shorter than 4 bytes", std::string(kMark), true, false},
      {"empty", "", true, false},
      {"missing", "", false, true},
      {"not JSON", WithMark("{\"key\": \"OK\", \"value\": "), true, true},
      {"truncated entry", WithMark("{\"key\": \"OK\""), true, true},
      {"brackets of its own", WithMark("[{\"key\": \"OK\", \"value\": \"Fine\"}]"), true, true},
  };
  for (const auto& c : cases) {
    // The previous case's file goes first, since the "missing" case writes none and would
    // otherwise find it. The cache is cleared below for the same reason: Write, which also clears
    // it, is skipped there.
    std::filesystem::remove(folder / "lang" / "EN.txt");
    if (c.write) Write("EN", c.bytes);
    resources.ClearCache();
    engine::LogCapture log;
    Common::LoadLocalizedText("EN");
    ASSERT_NE(Common::localizedText, nullptr) << c.name;
    EXPECT_TRUE(Common::localizedText->empty()) << c.name;
    // Taken before the lookup, which logs an error of its own in each case and would hide whether
    // the load logged one.
    const bool loggedBeforeLookup = log.Count(engine::LogLevel::Error, "") > 0;
    EXPECT_EQ(loggedBeforeLookup, c.errorLogged) << c.name;
    EXPECT_EQ(Common::GetLocalizedText(" OK "), "OK") << c.name;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Localized text not found : OK")) << c.name;
  }
}

// One bad entry doesn't cost the whole file. The entry with the number 5 as key and the loose
// string are dropped, and the second "A" doesn't overwrite the first, so {"A", "1"} is all that
// remains. The error text is still filled, so a non-empty error doesn't mean an empty table.
TEST_F(CommonLocalizationTest, DamagedEntriesAreSkippedAndTheFirstOfTwoKeysWins) {
  std::string error;
  const auto table = Common::ParseLocalizedText(
      WithMark(R"({"key": "A", "value": "1"}, {"key": 5, "value": "x"}, "loose", {"key": "A", "value": "2"})"),
      error);
  EXPECT_EQ(table, (Common::TextTable{{"A", "1"}}));
  EXPECT_FALSE(error.empty());
}

// No load is called here: the lookup finds no table and loads the file of the language PlayInfo
// holds.
TEST_F(CommonLocalizationTest, AFirstLookupLoadsTheStoredLanguage) {
  Write("KR", WithMark(R"({"key": "OK", "value": "확인"})"));
  PlayInfo::SetLanguage(Define::Language::KR);
  EXPECT_EQ(Common::GetLocalizedText("OK"), "확인");
}

// A failed load must not leave the old language showing: after JP fails, "CANCEL" answers with the
// key itself and no longer with "Cancel".
TEST_F(CommonLocalizationTest, ALoadReplacesTheWholeTable) {
  Write("EN", WithMark(kTwoEntries));
  Common::LoadLocalizedText("EN");
  Common::LoadLocalizedText("JP");  // no such file: the old table still goes
  EXPECT_TRUE(Common::localizedText->empty());
  EXPECT_EQ(Common::GetLocalizedText("CANCEL"), "CANCEL");
}

// Start-up in a data folder of its own: the texts and fonts follow the saved language
// (or the run's --lang) once the save is loaded, whatever an earlier screen loaded.
TEST_F(CommonLocalizationTest, StartUpSwitchesTextsAndFontsToTheLoadedLanguage) {
  // The same key has a different text in each file, so the text answered tells which language was
  // loaded.
  Write("EN", WithMark(R"({"key": "ROOM", "value": "ROOM"})"));
  Write("JP", WithMark(R"({"key": "ROOM", "value": "ルーム"})"));
  Write("KR", WithMark(R"({"key": "ROOM", "value": "방"})"));
  const struct {
    const char* name;
    std::optional<Define::Language> saved;     // null: a first run
    std::optional<Define::Language> override;  // --lang
    const char* room;
    engine::TextLanguage fonts;
    Define::Language stored;  // the store's language afterwards
  } kCases[] = {
      {"the saved language", Define::Language::JP, std::nullopt, "ルーム", engine::TextLanguage::JP, Define::Language::JP},
      {"--lang over the saved one", Define::Language::JP, Define::Language::KR, "방", engine::TextLanguage::KR,
       Define::Language::JP},
      {"--lang on a first run", std::nullopt, Define::Language::KR, "방", engine::TextLanguage::KR, Define::Language::EN},
      {"a first run", std::nullopt, std::nullopt, "ROOM", engine::TextLanguage::EN, Define::Language::EN},
  };
  // Inside the fixture's folder, so TearDown removes the saves too.
  const std::filesystem::path data = folder / "data";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(data);
    // Lives for one pass of the loop. It is declared before the engine and so is destroyed after
    // it.
    const engine::DataFolder::Override dataFolder(data.string());
    engine::Engine engine;  // its labels start in EN
    PlayInfo::Reset();
    PlayInfo::SetPlatform("g");
    PlayInfo::SetUserId("lang-test");
    // Write a save, then reset the store, so the saved language can come back only through the
    // load in Initialize. The platform and user id are set again to the values the save was
    // written under.
    if (c.saved) {
      PlayInfo::SetStageClearInfo(std::make_shared<Define::StageClearInfo>(1, "Stage1", 0, false));
      PlayInfo::SetLanguage(*c.saved);
      PlayInfo::SaveData();
      PlayInfo::Reset();
      PlayInfo::SetPlatform("g");
      PlayInfo::SetUserId("lang-test");
    }
    // Set only after the save is written. In the first case the lookup below still answers the EN
    // text although the save says JP, because nothing has been loaded yet; with an override it
    // answers in that language at once.
    Common::languageOverride = c.override;
    // The title screen read its texts before the save was loaded.
    EXPECT_EQ(Common::GetLocalizedText("ROOM"), c.override ? c.room : "ROOM");

    // The flag outlives a pass of the loop, so it is cleared to have each case initialise anew.
    Common::isInitComplete = false;
    Common::Initialize(engine);
    EXPECT_EQ(Common::GetLocalizedText("ROOM"), c.room);
    EXPECT_EQ(engine.textLanguage(), c.fonts);
    EXPECT_EQ(Common::LanguageCode(Common::CurrentLanguage()), engine::TextLanguageSetting::Code(c.fonts));
    EXPECT_EQ(PlayInfo::GetLanguage(), c.stored) << "--lang is never stored";
    // Drops this case's table, or the next case's early lookup would answer in this case's
    // language.
    Common::localizedText.reset();
  }
  // The fixture resets neither of these, so the test puts them back itself for the tests that
  // follow.
  Common::languageOverride.reset();
  Common::isInitComplete = false;
}

// Reading a code ignores case but wants an exact match: "ENG" is not taken for EN. In the other
// direction a value outside the enum, such as 9, falls back to "EN".
TEST(CommonLanguageCodeTest, CodesAndTheirLanguages) {
  EXPECT_EQ(Common::LanguageFromCode("jp"), Define::Language::JP);
  EXPECT_EQ(Common::LanguageFromCode("SC"), Define::Language::SC);
  EXPECT_EQ(Common::LanguageFromCode("XX"), std::nullopt);
  EXPECT_EQ(Common::LanguageFromCode("ENG"), std::nullopt);
  EXPECT_EQ(Common::LanguageCode(Define::Language::TC), "TC");
  EXPECT_EQ(Common::LanguageCode(static_cast<Define::Language>(9)), "EN");
}

// Besides ASCII blanks, the ideographic space (E3 80 80) and the no-break space (C2 A0) are
// trimmed, each as a whole sequence, so the Japanese bytes next to them stay intact. Spaces
// between words are kept.
TEST(CommonTrimTextTest, TrimsAsciiAndWideSpaces) {
  EXPECT_EQ(Common::TrimText(" \t OK \r\n"), "OK");
  EXPECT_EQ(Common::TrimText("\xE3\x80\x80はい\xC2\xA0"), "はい");
  EXPECT_EQ(Common::TrimText("   "), "");
  EXPECT_EQ(Common::TrimText("A B"), "A B");
}

}  // namespace
