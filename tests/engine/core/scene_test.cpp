/*
 * Checks the scene's object tree and the change from one scene to another. The first tests build a
 * small fixed tree and look at search order, sibling order, reparenting and active state. The
 * later ones load scene files from the fixture content through the engine: LoadSceneNow acts at
 * once, while LoadScene waits until a frame is run. Objects marked persistent move into the new
 * scene, and a scene that fails to load leaves the current one in place.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/test_probe.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/headless_driver.h"

namespace engine {
namespace {

// Roots A (tag T) and B; A has children A1 (tag T) and A2; A1 has A1a named "Dup";
// B has a child "Dup" too. Depth-first with the parent first: A, A1, Dup(A1a), A2, B, Dup.
struct Tree {
  // Members are initialised in the order they are declared, so the engine must come first, and
  // each parent before the children that are created with its address.
  Engine engine;
  Scene& s = engine.scene();
  GameObject& a = s.CreateObject("A");
  GameObject& a1 = s.CreateObject("A1", &a);
  GameObject& a1a = s.CreateObject("Dup", &a1);
  GameObject& a2 = s.CreateObject("A2", &a);
  GameObject& b = s.CreateObject("B");
  GameObject& bDup = s.CreateObject("Dup", &b);
  Tree() {
    a.SetTag("T");
    a1.SetTag("T");
    // Only B's Dup has the tag, not the one under A1. With A inactive, A and A1 drop out of a tag
    // search and this object is the one left to find.
    bDup.SetTag("T");
  }
};

TEST(SceneTest, FindSeesActiveObjectsDepthFirstParentFirst) {
  struct Case {
    const char* name;
    void (*prepare)(Tree&);
    const char* query;
    bool byTag;
    const char* expected;  // name of the parent of the hit, to tell duplicates apart; "" = none
  };
  const Case cases[] = {
      {"depth first: the A1 subtree's Dup before B's", [](Tree&) {}, "Dup", false, "A1"},
      {"an inactive object is not found", [](Tree& t) { t.a1a.SetActive(false); }, "Dup", false, "B"},
      {"an inactive parent hides its subtree", [](Tree& t) { t.a1.SetActive(false); }, "Dup", false, "B"},
      {"tag: the parent before its children", [](Tree&) {}, "T", true, "(root)"},
      {"tag: skips inactive", [](Tree& t) { t.a.SetActive(false); }, "T", true, "B"},
      {"path from a root", [](Tree&) {}, "B/Dup", false, "B"},
      {"nothing found", [](Tree& t) { t.b.SetActive(false); t.a1.SetActive(false); }, "Dup", false, ""},
  };
  for (const auto& c : cases) {
    // The prepare step changes the tree, so each case gets a new one.
    Tree t;
    c.prepare(t);
    GameObject* hit = c.byTag ? t.s.FindWithTag(c.query) : t.s.Find(c.query);
    // "(root)" marks a hit that has no parent, which keeps it apart from no hit at all, the empty
    // string.
    const std::string got = hit == nullptr ? "" : (hit->parent() ? hit->parent()->name() : "(root)");
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(SceneTest, FindObjectsWithTagKeepsHierarchyOrder) {
  Tree t;
  const auto hits = t.s.FindObjectsWithTag("T");
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0], &t.a);
  EXPECT_EQ(hits[1], &t.a1);
  EXPECT_EQ(hits[2], &t.bDup);
}

TEST(SceneTest, SiblingOrderAndReparenting) {
  Tree t;
  // A's children change from A1, A2 to A2, A1.
  t.a2.SetAsFirstSibling();
  EXPECT_EQ(t.a.GetChild(0), &t.a2);
  EXPECT_EQ(t.a1.GetSiblingIndex(), 1);
  // A has two children, so 99 becomes 1, the last index.
  t.a2.SetSiblingIndex(99);  // clamped
  EXPECT_EQ(t.a2.GetSiblingIndex(), 1);
  t.b.SetAsFirstSibling();
  EXPECT_EQ(t.s.roots()[0].get(), &t.b);

  t.a.transform().SetPosition({10, 0, 0});
  t.a.transform().SetLocalScale({2, 2, 1});
  t.b.transform().SetPosition({1, 1, 0});
  // The local position is worked out from the new parent's pose: A is at x = 10 with scale 2, so
  // world x = 1 becomes (1 - 10) / 2 = -4.5.
  t.b.SetParent(&t.a, true);  // keeps the world pose
  EXPECT_EQ(t.b.parent(), &t.a);
  EXPECT_NEAR(t.b.transform().position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(t.b.transform().localPosition().x, -4.5f, 1e-5f);
  // With the pose not kept, the local -4.5 stays as it is and becomes the world x, since a root
  // has no parent transform.
  t.b.SetParent(nullptr, false);  // keeps the local values
  EXPECT_NEAR(t.b.transform().position().x, -4.5f, 1e-5f);
  // A1a sits below A1, which sits below A, so accepting this would close a loop in the tree.
  t.a.SetParent(&t.a1a);  // into its own subtree: refused
  EXPECT_EQ(t.a.parent(), nullptr);
}

TEST(SceneTest, ReparentingUnderAnInactiveParentDeactivates) {
  Tree t;
  t.b.SetActive(false);
  t.a1.SetParent(&t.b);
  // Moving A1 leaves its own flag set. It is inactive only through its new parent, and so is its
  // child A1a.
  EXPECT_TRUE(t.a1.activeSelf());
  EXPECT_FALSE(t.a1.ActiveInHierarchy());
  EXPECT_FALSE(t.a1a.ActiveInHierarchy());
}

class SceneChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.resources().SetRoots({test::FixtureContent()});
    test::TestProbe::ResetTallies();
  }
  Engine engine;
};

TEST_F(SceneChangeTest, LoadTakesEffectBetweenFramesAndKeepsPersistentObjects) {
  ASSERT_TRUE(engine.LoadSceneNow("TestOne"));
  EXPECT_EQ(engine.scene().name(), "TestOne");
  GameObject* keeper = engine.scene().Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  engine.MarkPersistent(*keeper);
  // The reference into the inactive panel was resolved.
  GameObject* managerObject = engine.scene().Find("Manager");
  ASSERT_NE(managerObject, nullptr);
  auto* manager = managerObject->GetComponent<test::TestProbe>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->target, nullptr);
  EXPECT_EQ(manager->target->name(), "Panel_Pause");
  // Find skips inactive objects, so the panel can be reached through the resolved reference but
  // not by name.
  EXPECT_EQ(engine.scene().Find("Panel_Pause"), nullptr);

  // Records what the engine shows while the old scene is being destroyed. It writes through
  // pointers to locals of this test, so those must outlive the frame that destroys it.
  class OldWatcher : public Component {
   public:
    Engine* engine = nullptr;
    std::string* out = nullptr;
    bool* outFresh = nullptr;
    void OnDestroy() override {
      *out = engine->scene().name();
      *outFresh = engine->scene().Find("Fresh") != nullptr;
    }
  };
  std::string sceneAtOldDestroy;
  bool freshReadyBeforeOldGoes = false;
  // The watcher sits on Manager, which isn't marked persistent and therefore goes with the old
  // scene.
  auto* watcher = managerObject->AddComponent<OldWatcher>();
  watcher->engine = &engine;
  watcher->out = &sceneAtOldDestroy;
  watcher->outFresh = &freshReadyBeforeOldGoes;

  engine.LoadScene("TestTwo");
  EXPECT_EQ(engine.scene().name(), "TestOne");  // not yet
  // The change happens within this frame. By the time the old objects get OnDestroy, the engine
  // already returns the new scene with its objects in place.
  engine.RunFrame(0.02f);
  EXPECT_EQ(engine.scene().name(), "TestTwo");
  EXPECT_EQ(sceneAtOldDestroy, "TestTwo");
  EXPECT_TRUE(freshReadyBeforeOldGoes);
  // The persistent keeper came along, first; the new scene's own Keeper is there too
  // (removing a second copy is the game's business).
  EXPECT_EQ(engine.scene().roots()[0].get(), keeper);
  // A persistent object is the same instance as before, but its scene() must now name the new
  // scene.
  EXPECT_EQ(&keeper->scene(), &engine.scene());
  EXPECT_EQ(engine.scene().FindObjectsWithTag("Untagged").size(), 3u);
  EXPECT_EQ(engine.scene().Find("Manager"), nullptr);
}

TEST_F(SceneChangeTest, ABrokenSceneIsLoggedAndTheCurrentOneStays) {
  ASSERT_TRUE(engine.LoadSceneNow("TestOne"));
  LogCapture capture;
  // The request itself reports nothing; the failure shows in the log once a frame has run. The
  // first case is a file with content that can't be loaded, the second a file that isn't there.
  engine.LoadScene("TestBroken");
  engine.RunFrame(0.02f);
  EXPECT_EQ(engine.scene().name(), "TestOne");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scenes/TestBroken.json"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "NoSuchThing"));
  engine.LoadScene("Missing");
  engine.RunFrame(0.02f);
  EXPECT_EQ(engine.scene().name(), "TestOne");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scene not found: Scenes/Missing.json"));
}

}  // namespace
}  // namespace engine
