// Every text key the game uses has a text in each of the five language files.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/common.h"
#include "data/goods.h"
#include "services/achievements.h"
#include "services/localization_manager.h"

namespace {

const std::filesystem::path kSource = CATDASH_SOURCE_DIR;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Labels the LocalizationManager registers: objects tagged "Text" whose Text shows a
// non-blank text.
void CollectLabels(const nlohmann::json& node, std::set<std::string>& keys) {
  if (node.is_object()) {
    const auto tag = node.find("tag");
    const auto components = node.find("components");
    if (tag != node.end() && *tag == LocalizationManager::kTextTag && components != node.end() &&
        components->is_array()) {
      for (const auto& component : *components) {
        if (component.value("type", "") != "Text" || !component.contains("text")) continue;
        const std::string key = Common::TrimText(component["text"].get<std::string>());
        if (!key.empty()) keys.insert(key);
      }
    }
  }
  if (node.is_structured()) {
    for (const auto& child : node) CollectLabels(child, keys);
  }
}

std::set<std::string> SceneKeys() {
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / "content")) {
    if (entry.path().extension() != ".json") continue;
    const auto document = nlohmann::json::parse(ReadFile(entry.path()), nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << entry.path();
    CollectLabels(document, keys);
  }
  return keys;
}

// Literal keys in the code: texts looked up, messages shown, labels registered, and
// constants named like keys (kHeadingKey = "ACHIEVEMENTS").
std::set<std::string> SourceKeys() {
  static const std::regex kUse(R"re((?:GetLocalizedText|DisplayMessage|AddLocalizeText)\(\s*"([^"]+)")re");
  // Only texts written like keys: upper case, digits, blanks and punctuation.
  static const std::regex kConstant(R"re(\bk\w*Key\w*\s*=\s*"([A-Z][A-Z0-9 ?!&'{}.,-]*)")re");
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / "src")) {
    const auto extension = entry.path().extension();
    if (extension != ".cpp" && extension != ".h") continue;
    const std::string text = ReadFile(entry.path());
    for (const std::regex* pattern : {&kUse, &kConstant}) {
      for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it) {
        keys.insert(Common::TrimText((*it)[1].str()));
      }
    }
  }
  return keys;
}

// Keys that come from data: goal titles, pack titles, achievement ranks.
std::set<std::string> DataKeys() {
  std::set<std::string> keys;
  for (const auto& goal : Goods::GetGoalList()) {
    if (goal->shopTitle && !goal->shopTitle->empty()) keys.insert(*goal->shopTitle);
  }
  for (const auto& pack : Goods::GetAssetList()) keys.insert("EMERALD X " + std::to_string(pack->count));
  for (const auto& rank : Achievements::Ranks()) keys.insert(rank.nameKey);
  return keys;
}

TEST(LanguageKeys, TheKeyListsFindWhatTheGameUses) {
  // Guards against a scan that silently finds nothing.
  EXPECT_TRUE(SceneKeys().contains("OPTIONS"));
  EXPECT_TRUE(SourceKeys().contains("PURCHASE?"));
  EXPECT_TRUE(SourceKeys().contains("SUCCESS"));
  EXPECT_TRUE(DataKeys().contains("SLEEPING GIRL"));
  EXPECT_TRUE(DataKeys().contains("EMERALD X 3000"));
}

TEST(LanguageKeys, EveryLanguageFileHasEveryKey) {
  std::set<std::string> keys = SceneKeys();
  keys.merge(SourceKeys());
  keys.merge(DataKeys());
  for (const char* code : {"EN", "KR", "JP", "TC", "SC"}) {
    SCOPED_TRACE(code);
    const std::string bytes = ReadFile(kSource / "content" / "lang" / (std::string(code) + ".txt"));
    std::string error;
    const Common::TextTable table = Common::ParseLocalizedText(bytes, error);
    EXPECT_EQ(error, "");
    for (const std::string& key : keys) EXPECT_TRUE(table.contains(key)) << "missing key \"" << key << "\"";
  }
}

}  // namespace
