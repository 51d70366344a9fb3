#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"

namespace engine::test {

// A data-driven component for loader tests (registered as "TestProbe" in
// document_loader_test.cpp). Counts its hooks in class-wide tallies.
class TestProbe : public Component {
 public:
  enum class Kind { COIN = 0, BEAR = 1 };

  float speed = 0.0f;
  int count = 0;
  bool flag = false;
  std::string label;
  Kind kind = Kind::COIN;
  Vec3 offset{};
  Color tint;
  GameObject* target = nullptr;
  GameObject* self = nullptr;
  TestProbe* peer = nullptr;
  std::vector<GameObject*> targets;
  SpritePtr sprite;
  std::vector<SpritePtr> frames;

  // Whether the fields were set by the time OnCreate ran, and what target was then.
  bool createdWithFields = false;
  GameObject* targetAtCreate = nullptr;

  static inline int creates = 0;
  static inline int destroys = 0;
  static void ResetTallies() { creates = destroys = 0; }

  void OnCreate() override {
    ++creates;
    createdWithFields = speed != 0.0f || target != nullptr;
    targetAtCreate = target;
  }
  void OnDestroy() override { ++destroys; }
};

inline std::filesystem::path FixtureContent() {
  return std::filesystem::path(CATDASH_SOURCE_DIR) / "tests" / "engine" / "fixtures" / "content";
}

}  // namespace engine::test
