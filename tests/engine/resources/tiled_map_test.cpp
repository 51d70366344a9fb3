/*
 * Builds the Maps/Good fixture into a live scene and checks the resulting tree, then breaks fresh
 * copies of the same JSON one way at a time. The first and last tests go through
 * Scene::Instantiate, where a failure shows up as a null result and a log line. The damage table
 * calls TiledMap::ConvertMap directly, so a map edited in memory can be tried without a file, and
 * its message comes back in a string. Both routes read from the fixture content folder that SetUp
 * installs, so SetUp has to run before a map is loaded.
 */
#include "engine/resources/tiled_map.h"

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/test_probe.h"
#include "engine/physics/tilemap_collider_2d.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"

namespace engine {
namespace {

using nlohmann::json;

class TiledMapTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.resources().SetRoots({test::FixtureContent()}); }
  // Parses the file anew on each call, so a caller may damage its copy freely without affecting
  // the next case.
  json GoodMap() { return json::parse(*engine.resources().LoadText("Maps/Good.tmj")); }
  Engine engine;
};

// Uses EXPECT rather than ASSERT so that one run reports all three axes, with `what` telling which
// object was off.
void ExpectNear(Vec3 actual, Vec3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(TiledMapTest, BuildsOneStageRootWithGroundAndPlacedObjects) {
  GameObject* stage = engine.scene().Instantiate("Maps/Good");
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->name(), "Good");
  EXPECT_EQ(stage->tag(), "Stage");
  EXPECT_EQ(engine.scene().roots().size(), 1u);

  GameObject* ground = stage->FindChild("Ground");
  ASSERT_NE(ground, nullptr);
  auto* tiles = ground->GetComponent<TilemapRenderer>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->width, 4);
  EXPECT_EQ(tiles->height, 3);
  // Rows count downward from the top as in Tiled, so row 2 is the bottom row of this map of height
  // 3 and row 0 is empty sky.
  EXPECT_EQ(tiles->TileAt(0, 2), 0);  // gid 1 is the sheet's frame 0
  EXPECT_EQ(tiles->TileAt(3, 2), 2);
  EXPECT_EQ(tiles->TileAt(0, 0), TilemapRenderer::kEmpty);
  EXPECT_EQ(tiles->sortingOrder, 2);
  ASSERT_NE(tiles->tileset, nullptr);
  // The grid's top-left corner is the map's: the bottom row spans y 0..1.
  ExpectNear(ground->transform().position(), {0.0f, 3.0f, 0.0f}, "ground origin");
  auto* collider = ground->GetComponent<TilemapCollider2D>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->layerName, "Ground");
  ASSERT_EQ(collider->rects().size(), 1u);  // the bottom row merged into one box

  struct Placement {
    const char* path;
    Vec3 position;
    float scaleX;
    bool active;
  };
  // World y points up while map rows go down. The ground row fills y 0..1, so a marker centred in
  // the cell above it sits at 1.5, and CoinB, placed by its bottom edge on top of that row, sits
  // at 1.0. Flipping is carried by a negative x scale and hiding by the active flag.
  const Placement placements[] = {
      {"Items/Start", {0.5f, 1.5f, 0.0f}, 1.0f, true},   // a point stays a point
      {"Items/Goal", {3.5f, 1.5f, 0.0f}, 1.0f, true},    // a rectangle by its centre
      {"Items/CoinA", {1.5f, 1.5f, 0.0f}, 1.0f, true},
      {"Items/CoinB", {2.5f, 1.0f, 0.0f}, 1.0f, true},   // a tile object by its bottom centre
      {"Items/CoinC", {0.5f, 0.0f, 0.0f}, -1.0f, false}, // flipped, hidden in Tiled
  };
  for (const auto& p : placements) {
    GameObject* object = stage->FindChild(p.path);
    // ASSERT, because the lines below dereference the object. CoinC must be found here too,
    // although it is inactive.
    ASSERT_NE(object, nullptr) << p.path;
    ExpectNear(object->transform().position(), p.position, p.path);
    EXPECT_FLOAT_EQ(object->transform().localScale().x, p.scaleX) << p.path;
    EXPECT_EQ(object->activeSelf(), p.active) << p.path;
  }
  EXPECT_EQ(stage->FindChild("Items/Goal")->tag(), "Goal");  // a marker from a template, retagged
  EXPECT_NE(stage->FindChild("Items/Goal")->GetComponent<test::TestProbe>(), nullptr);
  EXPECT_TRUE(stage->FindChild("Items/Start")->components().empty());  // a plain marker
  auto* coinA = stage->FindChild("Items/CoinA")->GetComponent<test::TestProbe>();
  EXPECT_EQ(coinA->count, 7);  // custom properties set fields by name
  EXPECT_EQ(coinA->kind, test::TestProbe::Kind::BEAR);
  EXPECT_EQ(stage->FindChild("Items/CoinB")->tag(), "Coin");  // class taken from its tile
}

TEST_F(TiledMapTest, BadMapsAreRefusedWithTheFileLayerAndObject) {
  struct Case {
    const char* name;
    std::function<void(json&)> damage;
    const char* error;
  };
  // The explicit json& return type matters: a deduced type would be a copy, and the edits would
  // never reach the map. Layer 0 is the ground and layer 1 the object layer.
  auto items = [](json& m) -> json& { return m["layers"][1]["objects"]; };
  // Array positions here start at 0, so objects[2] is what the messages call object 3. Tile data
  // is row by row: with a width of 4, index 8 is row 2, column 0, hence "cell (0, 2)". Erasing one
  // entry leaves 11 of the 4 * 3 = 12 required. The flipped tile is 2^31 + 1, gid 1 with the top
  // bit set, and needs the unsigned suffix.
  const Case cases[] = {
      {"no goal", [&](json& m) { items(m).erase(1); }, "class 'Goal', found 0"},
      {"two starts", [&](json& m) { items(m).push_back(items(m)[0]); }, "class 'Start', found 2"},
      {"unknown class", [&](json& m) { items(m)[2]["type"] = "Cion"; },
       "Maps/Good.tmj: layer 'Items': object 3 'CoinA': unknown class 'Cion'"},
      {"missing template", [&](json& m) { items(m)[2]["type"] = "Prefabs/Test/Nothing"; },
       "object 3 'CoinA': class 'Prefabs/Test/Nothing': template Prefabs/Test/Nothing not found"},
      {"property without field", [&](json& m) { items(m)[2]["properties"][0]["name"] = "enemyHP"; },
       "object 3 'CoinA': property 'enemyHP' names no field"},
      {"no class", [&](json& m) { items(m)[2]["type"] = ""; }, "object 3 'CoinA': has no class"},
      {"base64 layer", [](json& m) { m["layers"][0]["encoding"] = "base64"; },
       "layer 'Ground': tile data is stored as base64"},
      {"compressed layer", [](json& m) { m["layers"][0]["compression"] = "zlib"; }, "layer 'Ground': tile data"},
      {"short data", [](json& m) { m["layers"][0]["data"].erase(0); }, "layer 'Ground': \"data\" must list 12"},
      {"flipped tile", [](json& m) { m["layers"][0]["data"][8] = 2147483649u; },
       "layer 'Ground': cell (0, 2): flipped"},
      {"foreign tile", [](json& m) { m["layers"][0]["data"][8] = 99; }, "tile id 99 is in no tileset"},
      {"unknown layer property", [](json& m) { m["layers"][0]["properties"][0]["name"] = "colision"; },
       "unknown layer property 'colision'"},
      {"image layer", [](json& m) { m["layers"][0] = {{"name", "Sky"}, {"type", "imagelayer"}}; },
       "layer 'Sky': image layers are not supported"},
      {"isometric", [](json& m) { m["orientation"] = "isometric"; }, "only orthogonal maps"},
      {"infinite", [](json& m) { m["infinite"] = true; }, "infinite maps are not supported"},
      {"wrong value type", [](json& m) { m["orientation"] = 3; }, "Maps/Good.tmj: a value has the wrong type"},
      {"escaping tileset", [](json& m) { m["tilesets"][0]["source"] = "../../../../etc/passwd"; },
       "is not a file inside the content folder"},
  };
  for (const auto& c : cases) {
    json map = GoodMap();
    c.damage(map);
    std::string error;
    EXPECT_EQ(TiledMap::ConvertMap(map, engine.resources(), "Maps/Good", error), nullptr) << c.name;
    // A substring match: each case pins only the part of the message that identifies its fault,
    // and the full text is printed on a mismatch.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(TiledMapTest, AFailedLoadLogsAndLeavesNothingBehind) {
  // Has to exist before the load, since Instantiate hands back only a null pointer and the reason
  // goes to the log.
  LogCapture capture;
  EXPECT_EQ(engine.scene().Instantiate("Maps/Missing"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Maps/Missing"));
  EXPECT_TRUE(engine.scene().roots().empty());
}

}  // namespace
}  // namespace engine
