/*
 * Checks the table that gives physics layers their names and numbers and says which pairs push
 * each other and which only report contact. A PhysicsLayers starts with a built-in table, and a
 * load from a file or JSON text replaces it as a whole or, on an error, leaves it untouched. The
 * tests also cover bit masks made from layer names and a cache that must notice when the table
 * behind it changes.
 */
#include "engine/physics/physics_layers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

std::string ContentFile(const std::string& relative) {
  return (Resources::DefaultContentDir() / relative).string();
}

class PhysicsLayersTest : public testing::Test {
 protected:
  PhysicsLayers layers;
};

TEST_F(PhysicsLayersTest, ContentFileNamesTheStageLayersInBuiltInOrder) {
  // Read before the load, so that the number from the built-in table can be compared with the one
  // from the file.
  const int builtInPlayer = layers.NameToLayer("Player");
  ASSERT_TRUE(layers.LoadFromFile(ContentFile("Physics/layers.json")).ok());
  for (const char* name :
       {"Default", "Ground", "Trap", "Player", "Enemy", "Passing", "Item", "Goal", "UI"}) {
    EXPECT_NE(layers.NameToLayer(name), PhysicsLayers::kNoLayer) << name;
  }
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_EQ(layers.NameToLayer("Player"), builtInPlayer);
  EXPECT_EQ(layers.LayerToName(layers.NameToLayer("Ground")), "Ground");
}

struct PairCase {
  const char* a;
  const char* b;
  bool collide;
  bool contact;
};

// Collide means a solid push and Contact means a touch is reported, so a pair such as Player and
// Trap can have contact without being pushed apart. Player and Passing are listed both ways round
// because the order of the two layers must not matter.
TEST_F(PhysicsLayersTest, ContentMatrixSeparatesSolidPushFromTriggerContact) {
  ASSERT_TRUE(layers.LoadFromFile(ContentFile("Physics/layers.json")).ok());
  const PairCase cases[] = {
      {"Player", "Ground", true, true},    {"Player", "Passing", false, true},
      {"Passing", "Player", false, true},  {"Player", "Trap", false, true},
      {"Player", "Item", false, true},     {"Player", "Goal", false, true},
      {"Player", "Enemy", false, true},    {"Enemy", "Ground", true, true},
      {"UI", "UI", true, true},            {"UI", "Player", false, false},
      {"Ground", "UI", false, false},
  };
  for (const auto& c : cases) {
    const int a = layers.NameToLayer(c.a);
    const int b = layers.NameToLayer(c.b);
    EXPECT_EQ(layers.Collide(a, b), c.collide) << c.a << " / " << c.b;
    EXPECT_EQ(layers.Contact(a, b), c.contact) << c.a << " / " << c.b;
  }
}

TEST_F(PhysicsLayersTest, MaskHasOneBitPerNamedLayerAndUnknownNamesLogged) {
  LogCapture log;
  const uint32_t mask = layers.LayerMask({"Ground", "Trap", "Nope"});
  // The unknown name adds no bit and is logged, while the known names still make up the mask.
  EXPECT_EQ(mask, (1u << layers.NameToLayer("Ground")) |
                      (1u << layers.NameToLayer("Trap")));
  EXPECT_EQ(layers.NameToLayer("Nope"), PhysicsLayers::kNoLayer);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(PhysicsLayersTest, CachedMaskFollowsAReloadedOrAnotherTable) {
  LayerMaskCache cache{"Ground", "Trap"};
  const uint32_t standard = layers.LayerMask({"Ground", "Trap"});
  EXPECT_EQ(cache.Get(layers), standard);
  ASSERT_TRUE(layers.LoadFromJson(R"({"layers": ["Trap", "Other", "Ground"]})", "test.json").ok());
  // A layer's number is its place in the list: Trap is 0 and Ground is 2, so bits 0 and 2 are set.
  EXPECT_EQ(cache.Get(layers), 0b101u);
  ASSERT_TRUE(layers.LoadFromJson(R"({"layers": ["Trap"]})", "test.json").ok());
  // Ground is gone from this table and adds no bit, which leaves only Trap at bit 0.
  EXPECT_EQ(cache.Get(layers), 0b1u);
  const PhysicsLayers fresh;
  // A different table object must refresh the cache too, not only a reload of the same one.
  EXPECT_EQ(cache.Get(fresh), standard);
}

TEST_F(PhysicsLayersTest, BadTablesAreRejectedWithTheSourceNameAndKeepTheOldTable) {
  // In order: text that is not JSON, a layers value that is not a list, a name used twice, a pair
  // that names an unlisted layer, and a pair with only one name.
  const char* bad[] = {
      "not json",
      R"({"layers": "Ground"})",
      R"({"layers": ["A", "A"]})",
      R"({"layers": ["A", "B"], "noCollision": [["A", "C"]]})",
      R"({"layers": ["A", "B"], "noContact": [["A"]]})",
  };
  const int ground = layers.NameToLayer("Ground");
  for (const char* text : bad) {
    // A new capture for each table, so that an error logged for an earlier one cannot satisfy the
    // check.
    LogCapture log;
    const Result<void> loaded = layers.LoadFromJson(text, "test.json");
    ASSERT_FALSE(loaded.ok()) << text;
    // A result of 0 from rfind searching at position 0 means that the message starts with the
    // source name.
    EXPECT_EQ(loaded.error().message.rfind("test.json: ", 0), 0u) << loaded.error().message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Physics layers error: " + loaded.error().message)) << text;
    EXPECT_EQ(layers.revision(), 0) << text;
    EXPECT_EQ(layers.NameToLayer("Ground"), ground);
  }
}

}  // namespace
}  // namespace engine
