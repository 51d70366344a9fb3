#include "engine/ui/ui_draw_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_test_scene.h"

namespace engine {
namespace {

using test::kView;

class Owner : public Component {};

// Work queued for the UI (measuring text) waits for the first build, runs once, in order,
// and is dropped with its owner.
TEST(UiDrawList, BuildRunsTheQueuedUiWorkOnceInOrder) {
  Engine engine;
  Scene& scene = engine.scene();
  test::MakeCanvas(scene);
  auto* keeps = scene.CreateObject("Keeps").AddComponent<Owner>();
  auto* goes = scene.CreateObject("Goes").AddComponent<Owner>();
  std::string log;
  scene.QueueUiWork(*keeps, [&] {
    log += "a";
    // Work queued by work runs in the same build.
    scene.QueueUiWork(*keeps, [&] { log += "c"; });
  });
  scene.QueueUiWork(*goes, [&] { log += "x"; });
  scene.QueueUiWork(*keeps, [&] { log += "b"; });
  goes->Destroy();
  scene.FlushDestroyed();
  EXPECT_EQ(log, "") << "nothing before the UI is built";

  UiDrawList list;
  list.Build(scene, kView);
  EXPECT_EQ(log, "abc");
  list.Build(scene, kView);
  EXPECT_EQ(log, "abc") << "once";
}

}  // namespace
}  // namespace engine
