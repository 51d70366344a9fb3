/*
 * Checks that activating an object with a TestManager replaces the current stage in PlayInfo with
 * the component's stageNumber.
 */
#include "screens/test_manager.h"

#include <gtest/gtest.h>

#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"

namespace {

TEST(TestManager, ASceneCarryingItWorksOnItsStage) {
  const int numbers[] = {1, 12, 50};
  for (int number : numbers) {
    PlayInfo::Reset();
    PlayInfo::SetCurrentStage(std::string("Stage3"));
    engine::Engine eng;
    engine::GameObject& obj = eng.scene().CreateObject("TestManager");
    // Kept inactive until stageNumber is set; otherwise the component would start with its default
    // number.
    obj.SetActive(false);
    obj.AddComponent<TestManager>()->stageNumber = number;
    obj.SetActive(true);  // created now
    EXPECT_EQ(PlayInfo::GetCurrentStage()->stageNumber, number);
  }
  PlayInfo::Reset();
}

}  // namespace
