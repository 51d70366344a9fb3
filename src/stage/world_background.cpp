/*
 * Picks a world from the current stage's number when the object starts, then swaps the sprites
 * below it and the main camera's clear colour to that world's. The swap keeps each picture's file
 * name and changes only its folder.
 */
#include "stage/world_background.h"

#include <algorithm>

#include "data/play_info.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

ENGINE_REGISTER_COMPONENT(WorldBackground,
    Field("stagesPerWorld", &WorldBackground::stagesPerWorld),
    Field("worldFolders", &WorldBackground::worldFolders),
    Field("skyColors", &WorldBackground::skyColors));

int WorldBackground::WorldIndex(int stageNumber, int stagesPerWorld, int worldCount) {
  if (worldCount <= 0 || stagesPerWorld <= 0 || stageNumber < 1) return 0;
  // Stage 10 gives 9 / 10 = 0 and stage 11 gives 10 / 10 = 1. With two worlds, stage 35 gives 3
  // and is held at 1, the last one.
  return std::min((stageNumber - 1) / stagesPerWorld, worldCount - 1);
}

void WorldBackground::OnStart() {
  auto stage = PlayInfo::GetCurrentStage();
  ApplyWorld(WorldIndex(stage != nullptr ? stage->stageNumber : 0, stagesPerWorld,
                        static_cast<int>(worldFolders.size())));
}

void WorldBackground::ApplyWorld(int world) {
  // With no folders set, WorldIndex still returns 0, and this check turns it away; appliedWorld_
  // then keeps its value.
  if (world < 0 || world >= static_cast<int>(worldFolders.size())) return;
  const std::string& folder = worldFolders[static_cast<size_t>(world)];
  for (engine::SpriteRenderer* tile : GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (tile->sprite == nullptr) continue;
    const std::string& current = tile->sprite->texturePath;
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
    const std::string name = current.substr(current.rfind('/') + 1);
    const std::string wanted = folder + "/" + name;
    if (wanted == current) continue;
    // A missing picture is logged by the loader; the layer keeps the one it had.
    if (engine::SpritePtr sprite = engine().resources().LoadSprite(wanted)) tile->sprite = std::move(sprite);
  }
  // The colour table may be shorter than the folder table; the camera then keeps its colour.
  if (world < static_cast<int>(skyColors.size())) {
    if (engine::Camera* camera = engine::Camera::Main(scene())) {
      camera->backgroundColor = skyColors[static_cast<size_t>(world)];
    }
  }
  appliedWorld_ = world;
}
