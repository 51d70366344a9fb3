#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

// The stage's pooled effects, built once at set-up: a pooled object is free while it is
// inactive (a coin image: while its image is disabled). PlayManager carries them under
// these names.
struct StageEffectPools {
  engine::Vec3 coinCountPos;                       // world position of "Image_Coin"
  std::vector<engine::Image*> pickupCoins;         // coin images in flight
  std::vector<engine::Image*> pickupCoinImages;    // pool of kCoinImagePoolSize
  std::vector<engine::GameObject*> landEffects;    // pool of kDustPoolSize
  std::vector<engine::GameObject*> warningEffects; // pool of kWarningPoolSize
  engine::GameObject* attackEffect = nullptr;      // the cat's claw hit-box
};
