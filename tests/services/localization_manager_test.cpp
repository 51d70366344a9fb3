/*
 * Checks that labels in a scene follow the loaded language and that the shipped language files
 * agree on their keys. The labels are built first, then a LocalizationManager is added and one
 * frame is run, after which the tagged labels sit in its textDictionary. A language change takes
 * two steps in order: Common::LoadLocalizedText fills the shared table, then LocalizeAllTexts
 * rewrites the labels from it. Table and resource pointer are globals in Common, so the fixture
 * resets them around each test.
 */
#include "services/localization_manager.h"

#include <gtest/gtest.h>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"
#include "engine/ui/text.h"

namespace {

// The game's own language files, read from the content folder.
class LocalizationManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayInfo::Reset();
    Common::localizedText.reset();
    Common::assetResources = &eng.resources();
  }
  void TearDown() override {
    Common::localizedText.reset();
    // The pointer leads into eng, which is destroyed only after TearDown, so it is cleared while
    // its target still exists.
    Common::assetResources = nullptr;
  }
  engine::Text* Label(const char* name, const char* text, const char* tag = "Text") {
    engine::GameObject& obj = eng.scene().CreateObject(name);
    obj.SetTag(tag);
    auto* label = obj.AddComponent<engine::Text>();
    label->text = text;
    return label;
  }
  engine::Engine eng;
};

TEST_F(LocalizationManagerTest, RelabelsTaggedTextsWheneverTheLanguageChanges) {
  engine::Text* ok = Label("Text_Ok", " OK ");
  engine::Text* blank = Label("Text_Blank", "   ");
  engine::Text* untagged = Label("Text_Free", "CANCEL", "Untagged");
  engine::Text* unknown = Label("Text_Unknown", "NO SUCH KEY");
  auto* manager = eng.scene().CreateObject("ScriptManager").AddComponent<LocalizationManager>();
  engine::HeadlessDriver(eng).RunFrames(1);

  EXPECT_EQ(ok->text, "OK");
  EXPECT_EQ(blank->text, "   ");  // not registered, left alone
  EXPECT_EQ(untagged->text, "CANCEL");
  EXPECT_EQ(unknown->text, "NO SUCH KEY");  // a missing key shows the key
  EXPECT_EQ(manager->textDictionary.size(), 2u);

  Common::LoadLocalizedText("KR");
  manager->LocalizeAllTexts();
  EXPECT_EQ(ok->text, "확인");
  Common::LoadLocalizedText("EN");
  // Going back works because the dictionary is keyed by the original text, not by the Korean text
  // the label shows now.
  manager->LocalizeAllTexts();
  EXPECT_EQ(ok->text, "OK");

  manager->AddLocalizeText("  ", &untagged->gameObject());
  EXPECT_EQ(manager->textDictionary.size(), 2u);
  manager->AddLocalizeText(" CANCEL", &untagged->gameObject());
  manager->AddLocalizeText("CANCEL", &untagged->gameObject());
  EXPECT_EQ(manager->textDictionary["CANCEL"].size(), 2u);  // each registration counts
  Common::LoadLocalizedText("JP");
  manager->LocalizeAllTexts();
  EXPECT_EQ(untagged->text, "キャンセル");
}

TEST_F(LocalizationManagerTest, EveryShippedLanguageHasTheSameKeys) {
  Common::LoadLocalizedText("EN");
  // A copy, because the loop below loads other languages into the shared table.
  const Common::TextTable english = *Common::localizedText;
  for (const char* key : {"QUIT GAME?", "OK", "CANCEL"}) EXPECT_TRUE(english.contains(key)) << key;
  for (const char* code : {"KR", "JP", "TC", "SC"}) {
    Common::LoadLocalizedText(code);
    // Equal size plus every English key present means the two key sets are identical, so an extra
    // key fails too.
    ASSERT_EQ(Common::localizedText->size(), english.size()) << code;
    for (const auto& [key, text] : english) EXPECT_TRUE(Common::localizedText->contains(key)) << code << " " << key;
  }
}

}  // namespace
