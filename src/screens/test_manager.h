#pragma once

#include "engine/core/component.h"

// A development aid: a scene that carries it always works on one stage. When it is
// created it makes "Stage" + stageNumber the current stage (PlayInfo::SetCurrentStage),
// so a designer can open the "Stage" scene straight on the stage being built.
class TestManager : public engine::Component {
 public:
  int stageNumber = 1;  // 1..50

  void OnCreate() override;
};
