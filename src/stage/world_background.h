#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

// On the stage's "Background" object: dresses the background layers below it in the
// look of the current stage's world. Every ten stages are one world (1-10 the meadow,
// 11-20 the town, ...); each world keeps its layer pictures in a folder of its own under
// the same file names ("sky", "far", "mid", "near"), so a layer tile keeps its picture's
// name and only changes folder. The camera's clear colour becomes the world's sky colour.
class WorldBackground : public engine::Component {
 public:
  int stagesPerWorld = 10;               // stages of one world, > 0
  std::vector<std::string> worldFolders;  // per world: the folder of its layer pictures
  std::vector<engine::Color> skyColors;   // per world: the camera's clear colour

  // 0-based world of a stage: (stageNumber - 1) / stagesPerWorld, kept inside
  // 0 .. worldCount - 1 (stage 0 and unknown stages show the first world).
  static int WorldIndex(int stageNumber, int stagesPerWorld, int worldCount);

  // Puts the look of `world` on the layers and the main camera. A picture missing from
  // the world's folder is logged and the layer keeps the one it had; a world outside
  // the table changes nothing.
  void ApplyWorld(int world);
  int appliedWorld() const { return appliedWorld_; }

  void OnStart() override;

 private:
  int appliedWorld_ = -1;
};
