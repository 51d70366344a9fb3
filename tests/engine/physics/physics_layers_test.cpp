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
  void TearDown() override { PhysicsLayers::ResetToBuiltIn(); }
};

TEST_F(PhysicsLayersTest, ContentFileNamesTheStageLayersInBuiltInOrder) {
  const int builtInPlayer = PhysicsLayers::NameToLayer("Player");
  ASSERT_TRUE(PhysicsLayers::LoadFromFile(ContentFile("Physics/layers.json")));
  for (const char* name :
       {"Default", "Ground", "Trap", "Player", "Enemy", "Passing", "Item", "Goal", "UI"}) {
    EXPECT_NE(PhysicsLayers::NameToLayer(name), PhysicsLayers::kNoLayer) << name;
  }
  EXPECT_EQ(PhysicsLayers::NameToLayer("Default"), 0);
  EXPECT_EQ(PhysicsLayers::NameToLayer("Player"), builtInPlayer);
  EXPECT_EQ(PhysicsLayers::LayerToName(PhysicsLayers::NameToLayer("Ground")), "Ground");
}

struct PairCase {
  const char* a;
  const char* b;
  bool collide;
  bool contact;
};

TEST_F(PhysicsLayersTest, ContentMatrixSeparatesSolidPushFromTriggerContact) {
  ASSERT_TRUE(PhysicsLayers::LoadFromFile(ContentFile("Physics/layers.json")));
  const PairCase cases[] = {
      {"Player", "Ground", true, true},    {"Player", "Passing", false, true},
      {"Passing", "Player", false, true},  {"Player", "Trap", false, true},
      {"Player", "Item", false, true},     {"Player", "Goal", false, true},
      {"Player", "Enemy", false, true},    {"Enemy", "Ground", true, true},
      {"UI", "UI", true, true},            {"UI", "Player", false, false},
      {"Ground", "UI", false, false},
  };
  for (const auto& c : cases) {
    const int a = PhysicsLayers::NameToLayer(c.a);
    const int b = PhysicsLayers::NameToLayer(c.b);
    EXPECT_EQ(PhysicsLayers::Collide(a, b), c.collide) << c.a << " / " << c.b;
    EXPECT_EQ(PhysicsLayers::Contact(a, b), c.contact) << c.a << " / " << c.b;
  }
}

TEST_F(PhysicsLayersTest, MaskHasOneBitPerNamedLayerAndUnknownNamesLogged) {
  LogCapture log;
  const uint32_t mask = PhysicsLayers::LayerMask({"Ground", "Trap", "Nope"});
  EXPECT_EQ(mask, (1u << PhysicsLayers::NameToLayer("Ground")) |
                      (1u << PhysicsLayers::NameToLayer("Trap")));
  EXPECT_EQ(PhysicsLayers::NameToLayer("Nope"), PhysicsLayers::kNoLayer);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nope"));
}

TEST_F(PhysicsLayersTest, BadTablesAreRejectedWithTheSourceNameAndKeepTheOldTable) {
  const char* bad[] = {
      "not json",
      R"({"layers": "Ground"})",
      R"({"layers": ["A", "A"]})",
      R"({"layers": ["A", "B"], "noCollision": [["A", "C"]]})",
      R"({"layers": ["A", "B"], "noContact": [["A"]]})",
  };
  const int ground = PhysicsLayers::NameToLayer("Ground");
  for (const char* text : bad) {
    LogCapture log;
    EXPECT_FALSE(PhysicsLayers::LoadFromJson(text, "test.json")) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "test.json")) << text;
    EXPECT_EQ(PhysicsLayers::NameToLayer("Ground"), ground);
  }
}

}  // namespace
}  // namespace engine
