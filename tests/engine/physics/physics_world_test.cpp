/*
 * Runs the 2D physics world inside a real engine and scene and checks motion, contact delivery and
 * overlap queries against values worked out by hand. Helpers build an object from a layer, a pose
 * and a collider, and a body is added only where something has to move. A step of the world
 * collects contacts and a separate dispatch hands them to components, so tests that look between
 * the two call the world directly. Queries are expected to see moves, layer changes and disabled
 * colliders without a step in between. Layer names resolve through the content's layer matrix,
 * which has to be loaded first.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/tilemap_collider_2d.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;     // s
// No test passes this to the world, so it has to equal the gravity the world applies by default;
// the expected fall is computed from it.
constexpr float kGravity = -9.81f;  // world units / s²

// Counts the trigger contacts its object receives and remembers the other side.
class ContactRecorder : public Component {
 public:
  // Repeats are not filtered out, so the size of the list is the number of calls and a contact
  // delivered twice shows up. The pointers are borrowed from the scene.
  void OnTriggerContact(Collider2D& other) override { others.push_back(&other); }
  std::vector<Collider2D*> others;
};

// The content's layer matrix on this engine.
void LoadContentLayers(Engine& engine) {
  // A failed ASSERT returns from this function only. When the call comes from SetUp, googletest
  // then skips the test body.
  ASSERT_TRUE(engine.physicsLayers()
                  .LoadFromFile((Resources::DefaultContentDir() / "Physics" / "layers.json").string())
                  .ok());
}

// googletest builds a new fixture for each test, so objects, bodies and pending contacts never
// carry over from one test to the next.
class PhysicsWorldTest : public testing::Test {
 protected:
  void SetUp() override { LoadContentLayers(engine_); }

  const PhysicsLayers& layers() { return engine_.physicsLayers(); }

  Scene& scene() { return engine_.scene(); }
  PhysicsWorld& world() { return scene().physics(); }

  // Builds an object without a body, so it stays put until Body() is called on it. The size is the
  // full width and height: a 1 x 1 box reaches 0.5 from its centre.
  GameObject& Box(const char* name, Vec2 position, Vec2 size, const char* layer,
                  bool trigger = false) {
    GameObject& object = scene().CreateObject(name);
    object.SetLayer(layers().NameToLayer(layer));
    object.transform().SetPosition(position);
    auto* box = object.AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return object;
  }

  // Gravity stays on for the new body; tests that need it to hover set the gravity scale to 0
  // themselves.
  Rigidbody2D& Body(GameObject& object, float mass = 1.0f) {
    auto* body = object.AddComponent<Rigidbody2D>();
    body->SetMass(mass);
    return *body;
  }

  // Contacts are dispatched after every single step, not once at the end, so a listener hears them
  // in the step that found them.
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      world().Step(kStep);
      world().DispatchContacts();
    }
  }

  Engine engine_;
};

// The new velocity moves the body within the same step. After 50 steps v is -9.81 and y is 10 -
// 9.81 × 0.0004 × 1275 = 4.997; moving by the old velocity first would give 5.193, far outside the
// tolerance. The mass of 2 must make no difference.
TEST_F(PhysicsWorldTest, FallMatchesSemiImplicitEuler) {
  GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition(Vec2{0.0f, 10.0f});
  Rigidbody2D& body = Body(ball, 2.0f);
  float v = 0.0f;
  float y = 10.0f;
  for (int i = 0; i < 50; ++i) {
    Step();
    // Velocity before position: swapping these two lines would model explicit Euler instead.
    v += kGravity * kStep;
    y += v * kStep;
  }
  EXPECT_NEAR(body.velocity().y, v, 1e-4f);
  EXPECT_NEAR(ball.transform().position().y, y, 1e-3f);
  // The previous position lags by exactly one step, so undoing the last move gives it: 4.997 +
  // 0.196 = 5.193.
  EXPECT_NEAR(body.previousPosition().y, y - v * kStep, 1e-3f);
}

TEST_F(PhysicsWorldTest, ForceActsForOneStepAsForceOverMass) {
  GameObject& cat = scene().CreateObject("Cat");
  Rigidbody2D& body = Body(cat, 5.0f);
  body.SetGravityScale(0.0f);
  body.AddForce({0.0f, 1850.0f});
  EXPECT_FLOAT_EQ(body.velocity().y, 0.0f);  // nothing until the step
  Step();
  // 1850 / 5 × 0.02 = 7.4. A force still in place during the second step would double this to
  // 14.8.
  EXPECT_NEAR(body.velocity().y, 1850.0f / 5.0f * kStep, 1e-3f);
  Step();  // cleared after its step
  EXPECT_NEAR(body.velocity().y, 1850.0f / 5.0f * kStep, 1e-3f);
  // Unlike a force, an impulse changes the velocity at once, with no step and no time factor: 10 /
  // 5 = 2.
  body.AddForce({10.0f, 0.0f}, ForceMode2D::Impulse);
  EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, TriggerContactReachesBothObjectsOnce) {
  GameObject& coin = Box("Coin", {0.0f, 0.0f}, {1.0f, 1.0f}, "Item", true);
  auto* coinSeen = coin.AddComponent<ContactRecorder>();
  GameObject& cat = Box("Cat", {0.0f, 3.0f}, {1.0f, 1.0f}, "Player");
  auto* catSeen = cat.AddComponent<ContactRecorder>();
  Body(cat);
  // The cat falls about 7.2 units in 60 steps, from 3 to -4.2. The boxes overlap while its centre
  // is between 1 and -1, which spans a dozen or so steps, yet each side may hear of it only once.
  Step(60);  // falls through the coin: Player and Item do not push each other
  // Fatal checks, because the lines below index the first element.
  ASSERT_EQ(coinSeen->others.size(), 1u);
  ASSERT_EQ(catSeen->others.size(), 1u);
  EXPECT_EQ(&coinSeen->others[0]->gameObject(), &cat);
  EXPECT_EQ(&catSeen->others[0]->gameObject(), &coin);
  // Below -1 the two unit boxes no longer touch, which proves that the cat went through and was
  // not held up by the trigger.
  EXPECT_LT(cat.transform().position().y, -1.0f);
}

TEST_F(PhysicsWorldTest, ContactIsSkippedForAnObjectDeactivatedBeforeDispatch) {
  GameObject& coin = Box("Coin", {0.0f, 0.0f}, {1.0f, 1.0f}, "Item", true);
  auto* coinSeen = coin.AddComponent<ContactRecorder>();
  GameObject& cat = Box("Cat", {0.0f, 0.0f}, {0.5f, 0.5f}, "Player");
  auto* catSeen = cat.AddComponent<ContactRecorder>();
  Body(cat).SetGravityScale(0.0f);
  // Steps the world directly, since the Step() helper would dispatch the contact before the coin
  // can be switched off. One overlapping pair makes one pending contact, not one for each side.
  world().Step(kStep);
  EXPECT_EQ(world().PendingContactCount(), 1);
  coin.SetActive(false);
  world().DispatchContacts();
  // The active flag is looked at when the contact is dispatched, and for each receiver by itself:
  // the inactive coin hears nothing, while the cat still hears about the coin.
  EXPECT_TRUE(coinSeen->others.empty());
  EXPECT_EQ(catSeen->others.size(), 1u);
}

// Two parked flying-coin images: triggers on top of each other that no component hears.
TEST_F(PhysicsWorldTest, TriggerOverlapNobodyHearsMakesNoContactUntilAListenerComes) {
  GameObject& first = Box("CoinImageA", {0.0f, 0.0f}, {1.0f, 1.0f}, "ScreenCoin", true);
  Body(first).SetGravityScale(0.0f);
  // The centres are 0.2 apart and the boxes 1 wide, so they overlap by 0.8 and stay that way with
  // gravity off.
  GameObject& second = Box("CoinImageB", {0.2f, 0.0f}, {1.0f, 1.0f}, "ScreenCoin", true);
  Body(second).SetGravityScale(0.0f);
  world().Step(kStep);
  EXPECT_EQ(world().PendingContactCount(), 0);
  Step(2);
  // One side listening is enough, and it hears the overlap that was there before it.
  auto* heard = second.AddComponent<ContactRecorder>();
  // Three steps but one contact: the old overlap is reported as new to the listener, then not
  // repeated.
  Step(3);
  ASSERT_EQ(heard->others.size(), 1u);
  EXPECT_EQ(&heard->others[0]->gameObject(), &first);
}

TEST_F(PhysicsWorldTest, CollisionMatrixPassesPlayerThroughPassingButNotGround) {
  struct Case {
    const char* floorLayer;
    bool catStopsOnIt;
  };
  for (const Case& c : {Case{"Ground", true}, Case{"Passing", false}}) {
    // Each case needs its own engine; in the fixture's scene the floor of the first case would
    // still be there to catch the second cat.
    Engine engine;
    LoadContentLayers(engine);
    Scene& s = engine.scene();
    GameObject& floor = s.CreateObject("Floor");
    floor.SetLayer(s.physicsLayers().NameToLayer(c.floorLayer));
    floor.AddComponent<BoxCollider2D>()->SetSize({10.0f, 1.0f});
    GameObject& cat = s.CreateObject("Cat");
    cat.SetLayer(s.physicsLayers().NameToLayer("Player"));
    cat.transform().SetPosition(Vec2{0.0f, 2.0f});
    cat.AddComponent<BoxCollider2D>();
    cat.AddComponent<Rigidbody2D>();
    // Only positions matter here, so the contacts are left undispatched.
    for (int i = 0; i < 100; ++i) s.physics().Step(kStep);
    const float y = cat.transform().position().y;
    if (c.catStopsOnIt) {
      // The floor's top is at 0.5 and the cat rests half its height above it. Its box keeps the
      // default size, so 1.0 holds only while that default is 1 unit high.
      EXPECT_NEAR(y, 1.0f, 0.05f) << c.floorLayer;
    } else {
      // An unhindered fall of 100 steps covers nearly 20 units, so -5 leaves a wide margin.
      EXPECT_LT(y, -5.0f) << c.floorLayer;
    }
  }
}

TEST_F(PhysicsWorldTest, OverlapTestsFilterByMaskAndSortByCreation) {
  GameObject& trap = Box("Trap", {0.0f, 0.0f}, {1.0f, 1.0f}, "Trap", true);
  GameObject& ground = Box("Ground", {0.5f, 0.0f}, {1.0f, 1.0f}, "Ground");
  GameObject& far = Box("Far", {5.0f, 0.0f}, {1.0f, 1.0f}, "Ground");
  const uint32_t ground_mask = layers().LayerMask({"Ground"});
  const uint32_t both = layers().LayerMask({"Ground", "Trap"});

  // The circle reaches x = 0.2. The trap covers -0.5 to 0.5 and the ground 0 to 1, so both are
  // hit; the trap comes first because it was created first.
  auto hits = world().OverlapCircle({0.0f, 0.0f}, 0.2f, both);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(&hits[0]->gameObject(), &trap);
  EXPECT_EQ(&hits[1]->gameObject(), &ground);
  EXPECT_LT(hits[0]->creationId(), hits[1]->creationId());

  hits = world().OverlapCircle({0.0f, 0.0f}, 0.2f, ground_mask);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(&hits[0]->gameObject(), &ground);
  // The circle covers 2.1 to 2.9, the empty stretch between the ground's end at 1 and the far
  // box's start at 4.5.
  EXPECT_FALSE(world().AnyOverlapCircle({2.5f, 0.0f}, 0.4f, both));
  // The box covers x from 0 to 5 and so meets both ground boxes. It crosses the trap too, which
  // the mask leaves out.
  EXPECT_TRUE(world().AnyOverlapBox({2.5f, 0.0f}, {5.0f, 0.2f}, 0.0f, ground_mask));
  hits = world().OverlapBox({2.5f, 0.0f}, {5.0f, 0.2f}, 0.0f, ground_mask);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(&hits[1]->gameObject(), &far);
}

TEST_F(PhysicsWorldTest, OverlapBoxHonoursItsAngle) {
  Box("Post", {2.0f, 2.0f}, {0.2f, 0.2f}, "Ground");
  const uint32_t mask = layers().LayerMask({"Ground"});
  // A long thin box from the origin: flat misses the post, turned by 45° reaches it.
  EXPECT_FALSE(world().AnyOverlapBox({0.0f, 0.0f}, {6.0f, 0.1f}, 0.0f, mask));
  // Half the length is 3 and the post lies 2.83 away on the diagonal. Positive angles turn
  // counterclockwise: at -45 the box points towards (2, -2) and misses.
  EXPECT_TRUE(world().AnyOverlapBox({0.0f, 0.0f}, {6.0f, 0.1f}, 45.0f, mask));
  EXPECT_FALSE(world().AnyOverlapBox({0.0f, 0.0f}, {6.0f, 0.1f}, -45.0f, mask));
}

TEST_F(PhysicsWorldTest, QueriesNearAShapesEdgeAnswerByItsExactShape) {
  // A unit box at the origin, a box turned by 45 degrees at (10, 0) and a circle of
  // radius 0.5 at (20, 0), all on the ground layer.
  Box("Square", {0.0f, 0.0f}, {1.0f, 1.0f}, "Ground");
  GameObject& diamond = Box("Diamond", {10.0f, 0.0f}, {1.0f, 1.0f}, "Ground");
  diamond.transform().SetRotation(45.0f);
  GameObject& round = scene().CreateObject("Round");
  round.SetLayer(layers().NameToLayer("Ground"));
  round.transform().SetPosition({20.0f, 0.0f});
  round.AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  const uint32_t mask = layers().LayerMask({"Ground"});
  const float half = 0.5f;
  const float diagonal = half * std::sqrt(2.0f);  // the diamond's corners from its centre
  struct Case {
    const char* what;
    bool circle;
    Vec2 center;
    // One field serves both query kinds, which is why the circle calls below pass size.x as the
    // radius.
    Vec2 size;  // a box's, or {radius, 0}
    bool overlaps;
  };
  // The pairs at 1e-4 on either side pin the edge, and touching counts as overlapping. Worked
  // corners: a circle of 0.2 set off by 0.15 on both axes is 0.212 from the corner and misses; at
  // 0.1 it is 0.141 away and hits. Against the diamond, the box's nearest corner has 0.55 + 0.55 =
  // 1.1, beyond the 0.707 of its edge. Against the circle, the nearest corner is 0.601 from the
  // centre, beyond 0.5.
  const Case cases[] = {
      {"box a hair off the square's side", false, {half + 0.1f + 1e-4f, 0.0f}, {0.2f, 0.2f}, false},
      {"box a hair into the square's side", false, {half + 0.1f - 1e-4f, 0.0f}, {0.2f, 0.2f}, true},
      {"box touching the square's side", false, {half + 0.1f, 0.0f}, {0.2f, 0.2f}, true},
      {"box holding the square", false, {0.0f, 0.0f}, {3.0f, 3.0f}, true},
      {"box far from the square", false, {3.0f, 3.0f}, {1.0f, 1.0f}, false},
      {"circle a hair off the side", true, {half + 0.2f + 1e-4f, 0.0f}, {0.2f, 0.0f}, false},
      {"circle a hair into the side", true, {half + 0.2f - 1e-4f, 0.0f}, {0.2f, 0.0f}, true},
      // Within the radius of the corner along each axis, but not along the diagonal.
      {"circle off the square's corner", true, {half + 0.15f, half + 0.15f}, {0.2f, 0.0f}, false},
      {"circle on the square's corner", true, {half + 0.1f, half + 0.1f}, {0.2f, 0.0f}, true},
      // Inside the diamond's bounding box, outside the diamond.
      {"box in the diamond's box, off its edge", false, {10.0f + 0.6f, 0.6f}, {0.1f, 0.1f}, false},
      {"box on the diamond's corner", false, {10.0f + diagonal + 0.05f - 1e-3f, 0.0f}, {0.1f, 0.1f}, true},
      {"box holding the diamond", false, {10.0f, 0.0f}, {2.0f, 2.0f}, true},
      {"circle a hair off the circle", true, {20.0f + 0.7f + 1e-4f, 0.0f}, {0.2f, 0.0f}, false},
      {"circle a hair into the circle", true, {20.0f + 0.7f - 1e-4f, 0.0f}, {0.2f, 0.0f}, true},
      {"box in the circle's box, off the circle", false, {20.0f + 0.45f, 0.45f}, {0.05f, 0.05f}, false},
      {"box holding the circle", false, {20.0f, 0.0f}, {1.5f, 1.5f}, true},
  };
  for (const Case& c : cases) {
    const bool any = c.circle ? world().AnyOverlapCircle(c.center, c.size.x, mask)
                              : world().AnyOverlapBox(c.center, c.size, 0.0f, mask);
    // The yes-or-no query and the listing one must agree. The shapes stand 10 apart and no query
    // spans two of them, so a hit list holds one entry at most.
    const size_t listed = c.circle ? world().OverlapCircle(c.center, c.size.x, mask).size()
                                   : world().OverlapBox(c.center, c.size, 0.0f, mask).size();
    EXPECT_EQ(any, c.overlaps) << c.what;
    EXPECT_EQ(listed, c.overlaps ? 1u : 0u) << c.what;
  }
}

TEST_F(PhysicsWorldTest, QueriesSeeTransformMovesAndDisabledCollidersAtOnce) {
  GameObject& wall = Box("Wall", {0.0f, 0.0f}, {1.0f, 1.0f}, "Ground");
  GameObject& cat = Box("Cat", {0.0f, 0.0f}, {1.0f, 1.0f}, "Player");
  Rigidbody2D& body = Body(cat);
  const uint32_t ground = layers().LayerMask({"Ground"});
  const uint32_t player = layers().LayerMask({"Player"});
  EXPECT_TRUE(world().AnyOverlapCircle({0.0f, 0.0f}, 0.1f, ground));

  wall.transform().SetPosition(Vec2{10.0f, 0.0f});  // no step in between
  EXPECT_FALSE(world().AnyOverlapCircle({0.0f, 0.0f}, 0.1f, ground));
  EXPECT_TRUE(world().AnyOverlapCircle({10.0f, 0.0f}, 0.1f, ground));

  cat.transform().SetPosition(Vec2{-4.0f, 3.0f});
  EXPECT_TRUE(world().AnyOverlapCircle({-4.0f, 3.0f}, 0.1f, player));
  // The body takes over a position written to its transform without waiting for a step.
  EXPECT_FLOAT_EQ(body.currentPosition().x, -4.0f);

  // Disabling the component and deactivating the object are separate ways out of the queries, so
  // both are tried, and enabling must bring the collider back.
  wall.GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_FALSE(world().AnyOverlapCircle({10.0f, 0.0f}, 0.1f, ground));
  wall.GetComponent<BoxCollider2D>()->SetEnabled(true);
  EXPECT_TRUE(world().AnyOverlapCircle({10.0f, 0.0f}, 0.1f, ground));
  wall.SetActive(false);
  EXPECT_FALSE(world().AnyOverlapCircle({10.0f, 0.0f}, 0.1f, ground));
}

TEST_F(PhysicsWorldTest, ChildColliderRidesTheParentBodyAndMirrorsWithScale) {
  GameObject& cat = scene().CreateObject("Cat");
  cat.SetLayer(layers().NameToLayer("Player"));
  Rigidbody2D& body = Body(cat);
  body.SetGravityScale(0.0f);
  GameObject& head = scene().CreateObject("Head", &cat);
  head.SetLayer(cat.layer());
  head.transform().SetLocalPosition(Vec2{1.0f, 0.0f});
  auto* box = head.AddComponent<BoxCollider2D>();
  box->SetSize({0.5f, 0.5f});
  // The head has no body of its own, so its collider attaches to the one on its parent.
  EXPECT_EQ(box->attachedRigidbody(), &body);
  const uint32_t player = layers().LayerMask({"Player"});
  EXPECT_TRUE(world().AnyOverlapCircle({1.0f, 0.0f}, 0.1f, player));

  // A negative x scale on the parent turns the head's local offset of 1 into -1 in the world, so
  // the collider has to change sides.
  cat.transform().SetLocalScale({-1.0f, 1.0f, 1.0f});  // the cat turns round
  EXPECT_FALSE(world().AnyOverlapCircle({1.0f, 0.0f}, 0.1f, player));
  EXPECT_TRUE(world().AnyOverlapCircle({-1.0f, 0.0f}, 0.1f, player));

  body.SetVelocity({50.0f, 0.0f});
  Step();
  EXPECT_TRUE(world().AnyOverlapCircle({0.0f, 0.0f}, 0.1f, player));  // -1 + 50 × 0.02
}

// The sync looks only at what moved: moves of a parent without physics, re-parenting
// (the watcher counts travel with the subtree), layer changes and objects destroyed
// while listed all still reach the queries.
TEST_F(PhysicsWorldTest, MovesReachTheQueriesThroughTheObjectsThatMoved) {
  const uint32_t ground = layers().LayerMask({"Ground"});
  const uint32_t trap = layers().LayerMask({"Trap"});
  GameObject& holder = scene().CreateObject("Holder");
  GameObject& other = scene().CreateObject("Other");
  GameObject& grand = scene().CreateObject("Grand", &holder);
  GameObject& spike = Box("Spike", {0.0f, 0.0f}, {1.0f, 1.0f}, "Ground");
  spike.SetParent(&grand);
  // The count climbs through every ancestor: Grand, which has no collider, passes the spike's
  // watcher on to Holder.
  EXPECT_EQ(holder.subtreeTransformWatchers(), 1);
  EXPECT_TRUE(world().AnyOverlapCircle({0.0f, 0.0f}, 0.1f, ground));

  holder.transform().SetPosition(Vec2{5.0f, 0.0f});  // two levels up, no physics there
  EXPECT_FALSE(world().AnyOverlapCircle({0.0f, 0.0f}, 0.1f, ground));
  EXPECT_TRUE(world().AnyOverlapCircle({5.0f, 0.0f}, 0.1f, ground));

  spike.SetLayer(layers().NameToLayer("Trap"));
  EXPECT_FALSE(world().AnyOverlapCircle({5.0f, 0.0f}, 0.1f, ground));
  EXPECT_TRUE(world().AnyOverlapCircle({5.0f, 0.0f}, 0.1f, trap));

  spike.SetParent(&other, false);  // keeps its local pose: now at (0, 0) under Other
  // The old ancestors must give the count back, or Holder would go on reporting moves for a
  // subtree with nothing to update.
  EXPECT_EQ(holder.subtreeTransformWatchers(), 0);
  EXPECT_EQ(other.subtreeTransformWatchers(), 1);
  EXPECT_TRUE(world().AnyOverlapCircle({0.0f, 0.0f}, 0.1f, trap));
  // Moving the former parent must not drag the spike along; only Other's move decides where it is
  // found below.
  holder.transform().SetPosition(Vec2{9.0f, 0.0f});
  other.transform().SetPosition(Vec2{-3.0f, 2.0f});
  EXPECT_TRUE(world().AnyOverlapCircle({-3.0f, 2.0f}, 0.1f, trap));

  // Listed, then destroyed before the next sync: the list lets go of it.
  other.transform().SetPosition(Vec2{-6.0f, 2.0f});
  other.Destroy();
  scene().FlushDestroyed();
  // Neither the place it was moved to just before its end nor the one where the last query found
  // it may still answer.
  EXPECT_FALSE(world().AnyOverlapCircle({-6.0f, 2.0f}, 0.1f, trap));
  EXPECT_FALSE(world().AnyOverlapCircle({-3.0f, 2.0f}, 0.1f, trap));
  // A step must also get by without the destroyed object, not just the queries.
  Step();
}

TEST_F(PhysicsWorldTest, BodyTypeChangesAtRunTime) {
  GameObject& boss = Box("Boss", {0.0f, 5.0f}, {1.0f, 1.0f}, "Enemy");
  Rigidbody2D& body = Body(boss);
  Step(10);
  const float fallen = boss.transform().position().y;
  EXPECT_LT(fallen, 5.0f);

  body.SetBodyType(RigidbodyType2D::Kinematic);
  body.SetVelocity({0.0f, 1.0f});
  body.AddForce({0.0f, -1000.0f});  // kinematic bodies ignore forces and gravity
  Step(10);
  // 10 steps at speed 1 lift it by 0.2. The same position is expected after the static phase, in
  // which nothing moves it.
  EXPECT_NEAR(boss.transform().position().y, fallen + 10 * kStep, 1e-3f);

  body.SetBodyType(RigidbodyType2D::Static);
  Step(10);
  EXPECT_NEAR(boss.transform().position().y, fallen + 10 * kStep, 1e-3f);

  body.SetBodyType(RigidbodyType2D::Dynamic);
  Step(10);
  // Ten steps from rest fall 0.216, just more than the 0.2 climbed. Under gravity alone, an upward
  // speed of 1 kept from the kinematic phase would leave the boss above this mark.
  EXPECT_LT(boss.transform().position().y, fallen);
}

TEST_F(PhysicsWorldTest, DestroyedColliderStopsReportingAndBodyCarriesOn) {
  GameObject& cat = Box("Cat", {0.0f, 0.0f}, {1.0f, 1.0f}, "Player");
  Rigidbody2D& body = Body(cat);
  body.SetGravityScale(0.0f);
  // The query below runs with no flush in between, so a destroyed collider has to drop out at
  // once.
  cat.GetComponent<BoxCollider2D>()->Destroy();
  const uint32_t player = layers().LayerMask({"Player"});
  EXPECT_FALSE(world().AnyOverlapCircle({0.0f, 0.0f}, 0.1f, player));
  body.SetAngularVelocity(90.0f);  // a bare body still spins (the dying cat)
  Step(5);
  // Angular velocity is in degrees per second: 90 × 5 × 0.02 = 9 degrees.
  EXPECT_NEAR(cat.transform().rotation(), 90.0f * 5 * kStep, 0.5f);
}

TEST_F(PhysicsWorldTest, TilemapGroundIsFewBoxesOnGround) {
  GameObject& map = scene().CreateObject("Map");
  auto* tiles = map.AddComponent<TilemapCollider2D>();
  // Two rows of floor with a gap, and a pillar: 3 boxes.
  const std::vector<bool> cells = {
      false, false, false, true,  false, false,  //
      true,  true,  false, true,  true,  true,   //
      true,  true,  false, true,  true,  true,   //
  };
  // Cells run row by row from the top, and the last argument is the map's top left corner. Row r
  // covers y from 2 - r to 3 - r, so row 2 lies on y 0 to 1. The rectangles are the 1 x 1 pillar,
  // the 2 x 2 floor on the left and the 3 x 2 floor on the right.
  tiles->SetCells(6, 3, cells, {1.0f, 1.0f}, {0.0f, 3.0f});
  EXPECT_EQ(tiles->rects().size(), 3u);
  const uint32_t ground = layers().LayerMask({"Ground"});
  // The map's object was never given a layer here, yet the Ground mask has to find it.
  EXPECT_TRUE(world().AnyOverlapCircle({0.5f, 0.5f}, 0.1f, ground));   // row 2, col 0
  EXPECT_FALSE(world().AnyOverlapCircle({2.5f, 0.5f}, 0.1f, ground));  // the gap
  EXPECT_TRUE(world().AnyOverlapCircle({3.5f, 2.5f}, 0.1f, ground));   // the pillar top
  EXPECT_FALSE(world().AnyOverlapCircle({4.5f, 2.5f}, 0.1f, ground));
  // The box covers four tiles, but hits are colliders and the map is a single one.
  EXPECT_EQ(world().OverlapBox({1.0f, 1.0f}, {1.8f, 1.8f}, 0.0f, ground).size(), 1u);
}

TEST_F(PhysicsWorldTest, OverlapBoxSkippingTileMapsIsOverlapBoxWithoutTheMaps) {
  GameObject& map = scene().CreateObject("Map");
  auto* tiles = map.AddComponent<TilemapCollider2D>();
  tiles->SetCells(4, 1, {true, true, false, true}, {1.0f, 1.0f}, {0.0f, 1.0f});  // y 0..1
  GameObject& crate = Box("Crate", {1.0f, 1.5f}, {1.0f, 1.0f}, "Ground");
  GameObject& coin = Box("Coin", {3.0f, 2.0f}, {0.5f, 0.5f}, "Item", true);
  // A circle whose box reaches the query's corner while the circle itself does not.
  GameObject& ball = scene().CreateObject("Ball");
  ball.SetLayer(layers().NameToLayer("Ground"));
  ball.transform().SetPosition(Vec2{5.9f, 3.9f});
  // The ball's bounding box starts at (4.9, 2.9), inside the query that ends at (5, 3). That
  // corner is 1.27 from the ball's centre, more than its radius of 1.
  ball.AddComponent<CircleCollider2D>()->SetRadius(1.0f);
  const uint32_t all = layers().LayerMask({"Ground", "Item"});
  const uint32_t ground = layers().LayerMask({"Ground"});
  struct Case {
    Vec2 center, size;
    float angle;
    uint32_t mask;
    // Listed in creation order, because the comparison below is by position.
    std::vector<GameObject*> expected;
  };
  const Case cases[] = {
      {{2.0f, 1.0f}, {8.0f, 3.0f}, 0.0f, all, {&crate, &coin}},  // the map lies under all of it
      {{2.0f, 1.0f}, {8.0f, 3.0f}, 0.0f, ground, {&crate}},
      {{0.5f, 0.5f}, {0.5f, 0.5f}, 0.0f, all, {}},                 // only tiles there
      {{2.5f, 1.75f}, {6.0f, 0.2f}, 0.0f, all, {&crate, &coin}},
      {{4.5f, 2.5f}, {1.0f, 1.0f}, 0.0f, all, {}},                 // the ball's box, not the ball
      {{4.5f, 2.5f}, {1.0f, 1.0f}, 45.0f, all, {}},
      {{5.0f, 3.0f}, {1.0f, 1.0f}, 0.0f, all, {&ball}},
  };
  for (const Case& c : cases) {
    const auto all_hits = world().OverlapBox(c.center, c.size, c.angle, c.mask);
    std::vector<Collider2D*> without_maps;
    for (Collider2D* hit : all_hits) {
      // Builds the reference answer by dropping the map from the full query and keeping the order
      // of the rest.
      if (hit != tiles) without_maps.push_back(hit);
    }
    const auto hits = world().OverlapBoxSkippingTileMaps(c.center, c.size, c.angle, c.mask);
    // Vectors compare element by element, so the same colliders in another order would fail as
    // well.
    EXPECT_EQ(hits, without_maps) << c.center.x << "," << c.center.y;
    std::vector<GameObject*> objects;
    for (Collider2D* hit : hits) objects.push_back(&hit->gameObject());
    // The hand-written list guards against both queries being wrong in the same way.
    EXPECT_EQ(objects, c.expected) << c.center.x << "," << c.center.y;
  }
}

}  // namespace
}  // namespace engine
