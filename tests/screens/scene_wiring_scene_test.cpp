// The shipped scenes hand each screen the objects it works with: a field the scene
// forgot stays null and the control it stands for would do nothing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/history_manager.h"
#include "platform/data_folder.h"
#include "screens/assist_box.h"
#include "screens/backup_box.h"
#include "screens/option.h"
#include "screens/ready.h"
#include "screens/stage_list.h"
#include "screens/title.h"
#include "services/localization_manager.h"

namespace {

namespace fs = std::filesystem;

struct Wire {
  const char* field;
  const engine::GameObject* object;
  const char* name;  // the object it must be
};

const engine::GameObject* Of(const engine::Component* c) { return c != nullptr ? &c->gameObject() : nullptr; }

void ExpectWired(const std::vector<Wire>& wires) {
  for (const Wire& w : wires) {
    ASSERT_NE(w.object, nullptr) << w.field;
    EXPECT_EQ(w.object->name(), w.name) << w.field;
  }
}

class SceneWiring : public ::testing::Test {
 protected:
  std::optional<engine::DataFolder::Override> dataFolder_;
  void SetUp() override {
    folder = fs::temp_directory_path() / ("catdash-wiring-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    dataFolder_.emplace(folder.string());
    PlayInfo::Reset();
    HistoryManager::RemoveAllMenuHistory();
    Common::isInitComplete = true;
    Common::localizedText.reset();
    eng.resources().SetRoots({fs::path(CATDASH_SOURCE_DIR) / "content"});
    Common::assetResources = &eng.resources();
  }
  void TearDown() override {
    HistoryManager::RemoveAllMenuHistory();
    Common::assetResources = nullptr;
    Common::localizedText.reset();
    Common::isInitComplete = false;
    PlayInfo::Reset();
    dataFolder_.reset();
    fs::remove_all(folder);
  }
  template <typename T>
  T* Component(const char* name) {
    engine::GameObject* object = nullptr;
    for (engine::GameObject* o : eng.scene().AllObjects(true)) {
      if (o->name() == name) object = o;
    }
    return object != nullptr ? object->GetComponent<T>() : nullptr;
  }

  fs::path folder;
  engine::Engine eng;
};

TEST_F(SceneWiring, TheStageListHandsEveryScreenItsObjects) {
  ASSERT_TRUE(eng.LoadSceneNow("StageList"));
  auto* stage = Component<Stage>("ScriptManager");
  auto* ready = Component<Ready>("ScriptManager");
  auto* option = Component<Option>("ScriptManager");
  auto* backups = Component<BackupBox>("BackupBox");
  auto* assist = Component<AssistBox>("AssistBox");
  ASSERT_TRUE(stage && ready && option && backups && assist);
  ExpectWired({{"Stage.messageBox", stage->messageBox, "Panel_Message"},
               {"Stage.messageText", Of(stage->messageText), "Text_Message"},
               {"Stage.messageCloseButton", stage->messageCloseButton, "Button_Message_Close"},
               {"Stage.blockBox", stage->blockBox, "Panel_Block"},
               {"Stage.ready", Of(stage->ready), "ScriptManager"},
               {"Stage.sceneChanger", stage->sceneChanger, "SceneChanger"},
               {"Stage.textAd", stage->textAd, "Text_AD"},
               {"Stage.adButton", stage->adButton, "Button_AD"},
               {"Stage.assetInfo", stage->assetInfo, "Panel_Asset_Info"},
               {"Stage.assetDiamond", Of(stage->assetDiamond), "Text_Diamond"},
               {"Stage.assetEmerald", Of(stage->assetEmerald), "Text_Emerald"},
               {"Stage.rewardInfo", stage->rewardInfo, "Panel_Reward"},
               {"Stage.rewardDiamond", stage->rewardDiamond, "Image_Diamond"},
               {"Stage.rewardEmerald", stage->rewardEmerald, "Image_Emerald"},
               {"Stage.rewardText", Of(stage->rewardText), "Text_Reward"},
               {"Stage.rewardCloseButton", stage->rewardCloseButton, "Button_Reward_Close"},
               {"Stage.listObject", stage->listObject, "Content_Level"},
               {"Stage.roomButton", stage->roomButton, "Button_Room"},
               {"Ready.stage", Of(ready->stage), "ScriptManager"},
               {"Ready.readyBox", ready->readyBox, "Panel_Ready"},
               {"Ready.stageText", ready->stageText, "Text_Stage"},
               {"Ready.shieldButton", ready->shieldButton, "Button_Item_Shield"},
               {"Ready.clawButton", ready->clawButton, "Button_Item_Claw"},
               {"Ready.startButton", ready->startButton, "Button_Start"},
               {"Ready.closeButton", ready->closeButton, "Button_Ready_Close"},
               {"Option.stage", Of(option->stage), "ScriptManager"},
               {"Option.localization", Of(option->localization), "ScriptManager"},
               {"Option.optionBox", option->optionBox, "Panel_Option"},
               {"Option.languageBox", option->languageBox, "Panel_Language"},
               {"Option.creditBox", option->creditBox, "Panel_Credit"},
               {"Option.confirmBox", option->confirmBox, "Panel_Option_Confirm"},
               {"Option.optionButton", option->optionButton, "Button_Option"},
               {"Option.closeButton", option->closeButton, "Button_Close"},
               {"Option.musicButton", option->musicButton, "Button_Music"},
               {"Option.soundButton", option->soundButton, "Button_Sound"},
               {"Option.languageButton", option->languageButton, "Button_Language"},
               {"Option.creditButton", option->creditButton, "Button_Credit"},
               {"Option.achievementsButton", option->achievementsButton, "Button_Achievements"},
               {"Option.marketButton", option->marketButton, "Button_Market"},
               {"Option.saveButton", option->saveButton, "Button_Save"},
               {"Option.loadButton", option->loadButton, "Button_Load"},
               {"Option.buttonEN", option->buttonEN, "Button_EN"},
               {"Option.buttonKR", option->buttonKR, "Button_KR"},
               {"Option.buttonJP", option->buttonJP, "Button_JP"},
               {"Option.buttonTC", option->buttonTC, "Button_TC"},
               {"Option.buttonSC", option->buttonSC, "Button_SC"},
               {"Option.confirmOkButton", option->confirmOkButton, "Button_Ok"},
               {"Option.confirmCancelButton", option->confirmCancelButton, "Button_Cancel"},
               {"Option.confirmMessage", Of(option->confirmMessage), "Text_Message"},
               {"BackupBox.openButton", backups->openButton, "Button_Backups"},
               {"BackupBox.option", Of(backups->option), "ScriptManager"},
               {"BackupBox.stage", Of(backups->stage), "ScriptManager"},
               {"AssistBox.openButton", assist->openButton, "Button_Assist"},
               {"AssistBox.box", assist->box, "Panel_Assist"},
               {"AssistBox.title", Of(assist->title), "Text_Title"},
               {"AssistBox.closeButton", assist->closeButton, "Button_Close"},
               {"AssistBox.ghostButton", assist->ghost.button, "Button_Ghost"},
               {"AssistBox.speedButton", assist->speed.button, "Button_Speed"},
               {"AssistBox.flashingButton", assist->flashing.button, "Button_Flashing"},
               {"BackupBox.listBox", backups->listBox, "Panel_Backups"},
               {"BackupBox.title", Of(backups->title), "Text_Title"},
               {"BackupBox.emptyText", Of(backups->emptyText), "Text_Empty"},
               {"BackupBox.closeButton", backups->closeButton, "Button_Close"},
               {"BackupBox.confirmBox", backups->confirmBox, "Panel_Backup_Confirm"},
               {"BackupBox.confirmMessage", Of(backups->confirmMessage), "Text_Message"},
               {"BackupBox.okButton", backups->okButton, "Button_Ok"},
               {"BackupBox.okText", Of(backups->okText), "Text_Ok"},
               {"BackupBox.cancelButton", backups->cancelButton, "Button_Cancel"},
               {"BackupBox.cancelText", Of(backups->cancelText), "Text_Cancel"}});
  // Each row's label and value sit on its own button.
  for (const AssistBox::Row* row : {&assist->ghost, &assist->speed, &assist->flashing}) {
    ASSERT_TRUE(row->button != nullptr && row->label != nullptr && row->value != nullptr);
    EXPECT_EQ(row->label->gameObject().parent(), row->button);
    EXPECT_EQ(row->value->gameObject().parent(), row->button);
    EXPECT_EQ(row->label->gameObject().name(), "Text_Label");
    EXPECT_EQ(row->value->gameObject().name(), "Text_Value");
  }
  // The rows of the backup list, one of each column per row, in order.
  const std::vector<std::vector<engine::Text*>*> columns = {&backups->rowDates, &backups->rowStars,
                                                             &backups->rowDiamonds, &backups->rowEmeralds};
  ASSERT_EQ(backups->rowButtons.size(), static_cast<std::size_t>(BackupBox::kRows));
  for (const auto* column : columns) {
    ASSERT_EQ(column->size(), static_cast<std::size_t>(BackupBox::kRows));
    for (int row = 0; row < BackupBox::kRows; ++row) {
      ASSERT_NE((*column)[row], nullptr);
      ASSERT_NE(backups->rowButtons[row], nullptr) << row;
      EXPECT_EQ((*column)[row]->gameObject().parent(), backups->rowButtons[row]) << row;
    }
  }
}

TEST_F(SceneWiring, TheTitleHandsTheIntroItsObjects) {
  ASSERT_TRUE(eng.LoadSceneNow("Title"));
  auto* title = Component<Title>("ScriptManager");
  ASSERT_NE(title, nullptr);
  ExpectWired({{"Title.title", title->title, "Image_Logo"},
               {"Title.version", Of(title->version), "Version"},
               {"Title.girl", title->girl, "Girl"},
               {"Title.bear", title->bear, "Bear"},
               {"Title.cat", title->cat, "Cat"},
               {"Title.catTreeAnimator", Of(title->catTreeAnimator), "Image_CatTree"},
               {"Title.btnText", Of(title->btnText), "Text_Play"},
               {"Title.playButton", Of(title->playButton), "Button_Play"},
               {"Title.girlSurprise", title->girlSurprise, "Image_Girl_Surprise"},
               {"Title.bearDamage", title->bearDamage, "Image_Bear_Damage"}});
  EXPECT_EQ(title->girlSurprise->parent(), title->girl);
  EXPECT_EQ(title->bearDamage->parent(), title->bear);
}

}  // namespace
