// The stage's labels speak the player's language, also those the set-up hides at once: on
// stage 4 the attack button waits for its hint, and the pause and fail boxes are closed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/resources/resources.h"
#include "stage_test_run.h"
#include "support/run_binary.h"

namespace {

namespace fs = std::filesystem;

// The text of `key` in a shipped language file (a BOM, then the objects of a JSON array).
std::string LanguageText(const std::string& code, const std::string& key) {
  // Binary mode keeps the bytes as they are, so the BOM test below sees them unchanged.
  std::ifstream file(engine::Resources::DefaultContentDir() / "lang" / (code + ".txt"), std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  const std::string text = content.str();
  // The file has no brackets of its own, so they are added here. The three BOM bytes are cut
  // first, as they would otherwise stand inside the array, where JSON does not allow them. A file
  // that could not be opened gives an empty array.
  const nlohmann::json items = nlohmann::json::parse("[" + text.substr(text.rfind('\xEF', 0) == 0 ? 3 : 0) + "]");
  for (const auto& item : items) {
    if (item.value("key", "") == key) return item.value("value", "");
  }
  // A missing key gives a text that names the key and the language, which no label should show, so
  // the comparison fails instead of passing on an empty string.
  return "(no " + key + " in " + code + ")";
}

// The pair is the language's number in the save and the name of its text file.
class StageLabels : public testing::TestWithParam<std::pair<int, const char*>> {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Cases in one process share
    // the name, so each starts by emptying the folder.
    dir_ = fs::temp_directory_path() / ("catdash_stage_labels_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  test::RunResult Game(const std::string& arguments) {
    return test::RunBinary(test::BuildBinary("catdash"),
                           "--headless --data-dir '" + (dir_ / "data").string() + "' " + arguments);
  }
  // The game must have run once before this, since walking a folder that does not exist throws. An
  // empty result means that no save was written.
  std::string SavePath() const {
    for (const auto& entry : fs::directory_iterator(dir_ / "data" / "Datas")) {
      if (entry.path().extension() == ".ec") return entry.path().string();
    }
    return "";
  }

  fs::path dir_;
};

TEST_P(StageLabels, HiddenButtonsAndBoxesAreTranslatedOnStageFour) {
  const auto [language, code] = GetParam();
  // A first run makes the progress; then the player's language is chosen in the save.
  ASSERT_EQ(Game("--stage 4 --frames 2").status, 0);
  const std::string save = SavePath();
  ASSERT_FALSE(save.empty());
  const test::RunResult shown = test::RunBinary(test::BuildBinary("catdash-save"), "show '" + save + "'");
  ASSERT_EQ(shown.status, 0) << shown.output;
  nlohmann::json record = nlohmann::json::parse(shown.output);
  // Only this field changes; the rest of the record goes back as the first run made it.
  record["language"] = language;
  const fs::path json = dir_ / "save.json";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // tool reads it.
  std::ofstream(json) << record.dump();
  ASSERT_EQ(test::RunBinary(test::BuildBinary("catdash-save"), "write '" + json.string() + "' '" + save + "'").status,
            0);

  // The keys are the English texts. The shadow is a separate label with the same words, so it
  // needs its own check.
  const struct {
    const char* path;
    const char* key;
  } labels[] = {
      {"Canvas_Stage/Canvas_Button/Button_Attack/Text_Attack", "ATTACK"},
      {"Canvas_Stage/Canvas_Button/Button_Attack/Text_Attack_Shadow", "ATTACK"},
      {"Canvas_Stage/Canvas_Button/Button_Jump/Text_Jump", "JUMP"},
      {"Canvas_Stage/Panel_Pause/Panel_Pause_Box/Text_Pause", "PAUSE"},
      {"Canvas_Stage/Panel_Fail/Panel_Fail_Box/Text_Fail", "STAGE FAILED"},
  };
  std::string script;
  for (const auto& label : labels) {
    const std::string text = LanguageText(code, label.key);
    // If the translation were the same as the key, a label left in English would pass unnoticed.
    ASSERT_NE(text, label.key) << code << " has its own word for " << label.key;
    script += std::string("1 expect ") + label.path + " text=" + text + "\n";
  }
  script += "1.1 quit\n";
  const fs::path file = dir_ / "labels.script";
  std::ofstream(file) << script;
  // This run uses the same data folder as the first, which is how it gets the language written
  // into the save.
  const test::RunResult run = Game("--stage 4 --script '" + file.string() + "'");
  EXPECT_EQ(run.status, 0) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Languages, StageLabels,
                         testing::Values(std::pair{1, "KR"}, std::pair{2, "JP"}, std::pair{3, "TC"},
                                         std::pair{4, "SC"}),
                         [](const testing::TestParamInfo<std::pair<int, const char*>>& p) {
                           // The file code is the readable half of the pair, so the tests end in
                           // KR, JP, TC or SC.
                           return std::string(p.param.second);
                         });

// Runs the stage inside the test process, so the language is set directly and no save has to be
// rewritten.
TEST(StageLabels, TheClearScreenSpeaksThePlayersLanguage) {
  stage_test::StageRun run({.stageNumber = 2});
  PlayInfo::SetLanguage(Define::Language::TC);
  Common::localizedText.reset();  // the next lookup loads the stored language
  run.RunToPlay();
  run.pm().DoClearStage();
  run.RunSeconds(8.0);  // the clear screen with its buttons
  // Label is read only after these checks, as the assertion ends the test if an object is missing.
  for (const char* name : {"Text_Clear", "Text_Mission1", "Text_Next_Stage"}) {
    ASSERT_NE(run.Object(name), nullptr) << name;
  }
  EXPECT_EQ(run.Label("Text_Clear"), LanguageText("TC", "STAGE CLEAR"));
  EXPECT_EQ(run.Label("Text_Next_Stage"), LanguageText("TC", "NEXT"));
  // The loaded texts are static and outlive this test; without the reset the next one in the
  // process would still find the TC texts.
  Common::localizedText.reset();
}

}  // namespace
