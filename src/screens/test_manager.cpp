/*
 * Turns the registered number into the current stage's name on creation: 12 gives "Stage12".
 */
#include "screens/test_manager.h"

#include <string>

#include "data/play_info.h"
#include "engine/core/component_registry.h"

ENGINE_REGISTER_COMPONENT(TestManager, Field("stageNumber", &TestManager::stageNumber));

void TestManager::OnCreate() { PlayInfo::SetCurrentStage("Stage" + std::to_string(stageNumber)); }
