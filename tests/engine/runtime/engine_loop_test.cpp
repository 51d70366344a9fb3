#include "engine/runtime/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/runtime/headless_driver.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Writes every hook it receives to a shared list.
class Recorder : public Component {
 public:
  Events* events = nullptr;
  std::string id;
  void Note(const std::string& what) {
    if (events != nullptr) events->push_back(id + ":" + what);
  }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnPhysicsStep() override { Note("physics"); }
  void OnFrame() override { Note("frame"); }
  void OnLateFrame() override { Note("late"); }
  void OnTriggerContact(Collider2D&) override { Note("trigger"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

Recorder* AddRecorder(GameObject& g, Events& events, std::string id) {
  auto* r = g.AddComponent<Recorder>();
  r->events = &events;
  r->id = std::move(id);
  return r;
}

TEST(EngineLoopTest, OneFrameRunsHooksInTheFixedOrder) {
  Events events;  // outlives the engine, whose teardown still records
  Engine engine;
  GameObject& g = engine.scene().CreateObject("A");
  AddRecorder(g, events, "a");
  EXPECT_EQ(events, (Events{}));  // added before the recorder knew its list: no entries lost below
  events.clear();
  // 0.02 s: exactly one physics step; a new component starts before its first step.
  engine.RunFrame(0.02f);
  EXPECT_EQ(events, (Events{"a:start", "a:physics", "a:frame", "a:late"}));
  events.clear();
  engine.RunFrame(0.02f);
  EXPECT_EQ(events, (Events{"a:physics", "a:frame", "a:late"}));
}

TEST(EngineLoopTest, CreateAndEnableRunAtOnceStartBeforeFirstFrame) {
  Events events;  // outlives the engine, whose teardown still records
  Engine engine;
  GameObject& g = engine.scene().CreateObject("A");
  auto* r = g.AddComponent<Recorder>();  // hooks before events is set are not recorded
  r->events = &events;
  r->id = "a";
  g.SetActive(false);
  g.SetActive(true);
  engine.RunFrame(0.01f);  // no physics step yet
  EXPECT_EQ(events, (Events{"a:disable", "a:enable", "a:start", "a:frame", "a:late"}));
}

TEST(EngineLoopTest, InactiveComponentsGetNoHooksAndStartWhenActivated) {
  Events events;  // outlives the engine, whose teardown still records
  Engine engine;
  GameObject& parent = engine.scene().CreateObject("P");
  GameObject& child = engine.scene().CreateObject("C", &parent);
  parent.SetActive(false);
  AddRecorder(child, events, "c");
  engine.RunFrame(0.02f);
  EXPECT_TRUE(events.empty());
  parent.SetActive(true);
  engine.RunFrame(0.02f);
  EXPECT_EQ(events, (Events{"c:create", "c:enable", "c:start", "c:physics", "c:frame", "c:late"}));
}

TEST(EngineLoopTest, TimeScaleZeroStopsPhysicsAndScaledTime) {
  Events events;  // outlives the engine, whose teardown still records
  Engine engine;
  AddRecorder(engine.scene().CreateObject("A"), events, "a");
  engine.RunFrame(0.02f);
  engine.time().SetTimeScale(0.0f);
  events.clear();
  engine.RunFrame(0.02f);
  EXPECT_EQ(events, (Events{"a:frame", "a:late"}));
  EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.02f);
  EXPECT_NEAR(engine.time().time(), 0.02, 1e-9);
  EXPECT_NEAR(engine.time().unscaledTime(), 0.04, 1e-9);
}

TEST(EngineLoopTest, DestroyIsDeferredToTheEndOfTheFrame) {
  Events events;  // outlives the engine, whose teardown still records
  Engine engine;
  GameObject& a = engine.scene().CreateObject("A");
  AddRecorder(a, events, "a");
  engine.RunFrame(0.005f);  // no physics step in these frames
  events.clear();

  class Killer : public Component {
   public:
    GameObject* victim = nullptr;
    void OnFrame() override { victim->Destroy(); }
  };
  engine.scene().CreateObject("K").AddComponent<Killer>()->victim = &a;
  engine.RunFrame(0.005f);
  // The killer starts this frame and destroys A in its OnFrame; A still gets its late
  // hook, then goes in step (5).
  EXPECT_EQ(events, (Events{"a:frame", "a:late", "a:disable", "a:destroy"}));
  EXPECT_EQ(engine.scene().Find("A"), nullptr);
}

TEST(EngineLoopTest, TriggerContactsArriveAfterTheStepBeforeFrameHooks) {
  Events events;  // outlives the engine, whose teardown still records
  Engine engine;
  Scene& scene = engine.scene();
  GameObject& ground = scene.CreateObject("Trigger");
  auto* body = ground.AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Static);
  ground.AddComponent<BoxCollider2D>()->SetTrigger(true);
  AddRecorder(ground, events, "t");

  GameObject& faller = scene.CreateObject("Faller");
  faller.transform().SetPosition({0.0f, 0.8f, 0.0f});
  faller.AddComponent<Rigidbody2D>()->SetGravityScale(0.0f);
  faller.AddComponent<BoxCollider2D>();
  AddRecorder(faller, events, "f");

  HeadlessDriver driver(engine, 0.01f);
  driver.RunFrames(1);  // starts; no step yet
  events.clear();
  driver.RunFrames(1);
  // They overlap from the first step: physics hooks, the step, contacts, then frame hooks.
  const Events expected{"t:physics", "f:physics", "t:trigger", "f:trigger",
                        "t:frame",   "f:frame",   "t:late",    "f:late"};
  EXPECT_EQ(events, expected);
}

TEST(EngineLoopTest, HookListsOnlyHoldOverriders) {
  Engine engine;
  class FrameOnly : public Component {
   public:
    void OnFrame() override {}
  };
  engine.scene().CreateObject("A").AddComponent<FrameOnly>();
  EXPECT_EQ(engine.scheduler().size(0), 0u);  // physics list
  EXPECT_EQ(engine.scheduler().size(1), 1u);  // frame list
  EXPECT_EQ(engine.scheduler().size(2), 0u);  // late list
}

}  // namespace
}  // namespace engine
