/*
 * Checks how a transform's world position, rotation and scale follow from its local values and its
 * chain of parents, and how rectangles are laid out inside a parent rectangle. Most tests build a
 * small hierarchy in an Engine's scene, change one link and read the world values of a descendant.
 * Two tests run a table of steps on the same objects, so each step starts from what the earlier
 * ones left behind and the order of the rows matters.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
  Engine engine;
  GameObject& parent = engine.scene().CreateObject("P");
  GameObject& child = engine.scene().CreateObject("C", &parent);
  parent.transform().SetLocalPosition({10, 0, 1});
  parent.transform().SetLocalRotation(90);
  parent.transform().SetLocalScale({2, 2, 1});
  child.transform().SetLocalPosition({1, 0, 0});
  // The parent's scale applies first, then its rotation, then its position: (1, 0) scales to (2,
  // 0), turns by 90 degrees to (0, 2) and lands at (10, 2). The parent's z of 1 is added as well.
  ExpectNear(child.transform().position(), {10, 2, 1});
  EXPECT_NEAR(child.transform().rotation(), 90, 1e-4f);
  ExpectNear(child.transform().lossyScale(), {2, 2, 1});
  // Setting a world position runs the same chain backwards: (10, 4) less the parent's (10, 0) is
  // (0, 4), turned back by 90 degrees is (4, 0), and divided by the scale of 2 is (2, 0).
  child.transform().SetPosition({10, 4, 1});
  ExpectNear(child.transform().localPosition(), {2, 0, 0});
  ExpectNear(child.transform().InverseTransformPoint(child.transform().TransformPoint({3, 4, 0})), {3, 4, 0});
}

TEST(TransformTest, MirroredParentFlipsChildRotation) {
  Engine engine;
  GameObject& cat = engine.scene().CreateObject("Cat");
  GameObject& claw = engine.scene().CreateObject("Claw", &cat);
  cat.transform().SetLocalScale({-1, 1, 1});
  claw.transform().SetLocalPosition({-0.2f, 0, 0});
  claw.transform().SetLocalRotation(30);
  // The parent's x scale of -1 turns the local -0.2 into 0.2. A mirror also reverses the sense of
  // turning, so a local 30 degrees reads as -30 in the world.
  ExpectNear(claw.transform().position(), {0.2f, 0, 0});
  EXPECT_NEAR(claw.transform().rotation(), -30, 1e-4f);
}

TEST(TransformTest, ChangeCountSeesOwnParentAndPhysicsMoves) {
  Engine engine;
  GameObject& root = engine.scene().CreateObject("Root");
  GameObject& body = engine.scene().CreateObject("Body", &root);
  GameObject& marker = engine.scene().CreateObject("Marker", &body);
  GameObject& other = engine.scene().CreateObject("Other");

  // The two flags say whether the count of body, and of its child marker, must differ after the
  // step. Only a difference is checked, not by how much the count moved.
  struct Step {
    const char* name;
    void (*act)(GameObject& root, GameObject& body, GameObject& other);
    bool bodyChanges;
    bool markerChanges;
  };
  const Step steps[] = {
      {"own setter", [](GameObject&, GameObject& b, GameObject&) { b.transform().SetLocalRotation(5); }, true, true},
      {"parent moved", [](GameObject& r, GameObject&, GameObject&) { r.transform().SetPosition({1, 0, 0}); }, true,
       true},
      {"physics write-back", [](GameObject&, GameObject& b, GameObject&) {
         // A pose written by physics leaves the body's own count alone but must change the
         // child's, since the child has moved with it. Code that compares counts therefore does
         // not take the write-back for a move of the body by someone else.
         b.transform().SetWorldPoseFromPhysics({3, 3}, 0); }, false, true},
      {"re-parented", [](GameObject&, GameObject& b, GameObject& o) { b.SetParent(&o, false); }, true, true},
      {"unrelated object", [](GameObject&, GameObject&, GameObject&) {}, false, false},
  };
  for (const auto& s : steps) {
    const uint32_t bodyBefore = body.transform().changeCount();
    const uint32_t markerBefore = marker.transform().changeCount();
    s.act(root, body, other);
    EXPECT_EQ(body.transform().changeCount() != bodyBefore, s.bodyChanges) << s.name;
    EXPECT_EQ(marker.transform().changeCount() != markerBefore, s.markerChanges) << s.name;
  }
  // The body now hangs under other, and the pose is still given in world terms, so it must read
  // back unchanged.
  body.transform().SetWorldPoseFromPhysics({7, 8}, 45);
  ExpectNear(body.transform().position(), {7, 8, 0});
  EXPECT_NEAR(body.transform().rotation(), 45, 1e-4f);
}

// World values are kept between reads: each change on the chain must show at the next
// read of a descendant that was read (and so kept) just before.
TEST(TransformTest, KeptWorldValuesFollowEveryChangeOnTheChain) {
  Engine engine;
  GameObject& root = engine.scene().CreateObject("Root");
  GameObject& body = engine.scene().CreateObject("Body", &root);
  GameObject& marker = engine.scene().CreateObject("Marker", &body);
  GameObject& other = engine.scene().CreateObject("Other");
  other.transform().SetLocalPosition({100, 0, 0});
  marker.transform().SetLocalPosition({1, 0, 0});

  struct Step {
    const char* name;
    void (*act)(GameObject& root, GameObject& body, GameObject& marker, GameObject& other);
    Vec3 markerPosition;
    float markerRotation;
  };
  // Worked through for the later rows: after the physics pose the marker's (1, 0) is doubled by
  // the body's scale, turned by 90 degrees and added to (5, 5), giving (5, 7). Its own move to (0,
  // 1) becomes (-2, 0) in the world, giving (3, 5). Re-parenting with false keeps the body's local
  // pose, which is (5, 5) with no turn under the old root, so under other at x 100 the marker
  // reads (105, 7).
  const Step steps[] = {
      {"root moved", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalPosition({10, 0, 0}); },
       {11, 0, 0}, 0},
      {"root turned", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalRotation(90); },
       {10, 1, 0}, 90},
      {"body scaled", [](GameObject&, GameObject& b, GameObject&, GameObject&) { b.transform().SetLocalScale({2, 2, 1}); },
       {10, 2, 0}, 90},
      {"physics moved the body",
       [](GameObject&, GameObject& b, GameObject&, GameObject&) { b.transform().SetWorldPoseFromPhysics({5, 5}, 90); },
       {5, 7, 0}, 90},
      {"own move", [](GameObject&, GameObject&, GameObject& m, GameObject&) { m.transform().SetLocalPosition({0, 1, 0}); },
       {3, 5, 0}, 90},
      {"body re-parented", [](GameObject&, GameObject& b, GameObject&, GameObject& o) { b.SetParent(&o, false); },
       {105, 7, 0}, 0},
      {"new parent moved", [](GameObject&, GameObject&, GameObject&, GameObject& o) { o.transform().SetLocalPosition({0, 0, 3}); },
       {5, 7, 3}, 0},
      {"nothing on the chain", [](GameObject& r, GameObject&, GameObject&, GameObject&) { r.transform().SetLocalPosition({-50, 0, 0}); },
       {5, 7, 3}, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    (void)marker.transform().position();  // kept now
    s.act(root, body, marker, other);
    ExpectNear(marker.transform().position(), s.markerPosition);
    EXPECT_NEAR(marker.transform().rotation(), s.markerRotation, 1e-4f);
  }
}

TEST(TransformTest, RectInParentFollowsAnchorsAndPivot) {
  RectTransform r;
  r.SetAnchorMin({0, 1});
  r.SetAnchorMax({0, 1});
  r.SetPivot({0.5f, 0.5f});
  r.SetAnchoredPosition({40, -30});
  r.SetSizeDelta({28, 26});
  // Both anchors sit at the parent's top left, (0, 270). The offset puts the pivot at (40, 240),
  // and half of 28 by 26 is taken off to reach the corner at (26, 227).
  EXPECT_EQ(r.RectInParent({0, 0, 480, 270}), Rect(26, 227, 28, 26));
  r.SetAnchorMin({0, 0});
  r.SetAnchorMax({1, 1});
  r.SetAnchoredPosition({0, 0});
  r.SetSizeDelta({-20, -20});  // stretched with a 10 unit margin
  // With the anchors at opposite corners the size delta is added to the parent's size: 480 - 20 =
  // 460 and 270 - 20 = 250. The pivot is still central, which leaves 10 units on each side.
  EXPECT_EQ(r.RectInParent({0, 0, 480, 270}), Rect(10, 10, 460, 250));
}

}  // namespace
}  // namespace engine
