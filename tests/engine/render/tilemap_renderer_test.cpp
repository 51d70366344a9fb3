#include "engine/render/tilemap_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_renderer.h"

namespace engine {
namespace {

SDL_Color PixelAt(SDL_Surface* surface, int x, int y) {
  Uint32 pixel = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4);
  SDL_Color c;
  SDL_GetRGBA(pixel, surface->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// A tileset of two solid cells, red (frame 0) and blue (frame 1), in a content root of
// the test's own.
std::filesystem::path MakeTileset() {
  auto root = std::filesystem::temp_directory_path() / ("catdash_tiles_" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "Tiles");
  std::ofstream(root / "Tiles" / "solid.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
         "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" fill=\"#ff0000\"/>"
         "<rect x=\"32\" y=\"0\" width=\"32\" height=\"32\" fill=\"#0000ff\"/></svg>";
  std::ofstream(root / "Tiles" / "solid.sheet.json") << R"({"columns": 2, "rows": 1, "count": 2, "pixelsPerUnit": 32})";
  return root;
}

TEST(TilemapRenderer, DrawsEachCellWhereTheColliderPutsIt) {
  Engine engine;
  engine.resources().AddRoot(MakeTileset());
  auto target = OffscreenTarget::Create(1280, 720);
  ASSERT_NE(target, nullptr);
  SceneRenderer renderer(target->renderer(), [&] { return target->viewport(); });
  Scene& scene = engine.scene();
  GameObject& cam = scene.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  auto* camera = cam.AddComponent<Camera>();
  camera->orthographicSize = 1.0f;  // 360 pixels per unit
  camera->backgroundColor = Color::Black();
  GameObject& ground = scene.CreateObject("Ground");
  auto* map = ground.AddComponent<TilemapRenderer>();
  map->tileset = engine.resources().LoadSpriteSheet("Tiles/solid");
  ASSERT_NE(map->tileset, nullptr);
  map->width = 3;
  map->height = 2;
  map->tiles = {0, 1, TilemapRenderer::kEmpty, 1, 0, TilemapRenderer::kEmpty};
  map->origin = {-1.5f, 1.0f};  // top-left corner of cell (0, 0)
  renderer.Render(engine, 1.0f);
  SDL_Surface* s = target->surface();

  struct Probe {
    int x, y;
    Uint8 r, b;
  };
  // Cell centres: x = 640 + (cell x - 1) * 360, y = 180 (row 0) or 540 (row 1).
  for (Probe p : {Probe{280, 180, 255, 0}, Probe{640, 180, 0, 255}, Probe{1000, 180, 0, 0},
                  Probe{280, 540, 0, 255}, Probe{640, 540, 255, 0}, Probe{1000, 540, 0, 0}}) {
    SDL_Color c = PixelAt(s, p.x, p.y);
    EXPECT_EQ(c.r, p.r) << p.x << "," << p.y;
    EXPECT_EQ(c.b, p.b) << p.x << "," << p.y;
  }
  EXPECT_EQ(renderer.world().lastDrawnCount(), 4);
}

// A 1280 x 720 picture of a map of red cells, `width` x `height` from `origin`.
struct RedMap {
  RedMap(int width, int height, Vec2 origin) {
    engine.resources().AddRoot(MakeTileset());
    GameObject& cam = engine.scene().CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = cam.AddComponent<Camera>();
    GameObject& ground = engine.scene().CreateObject("Ground");
    map = ground.AddComponent<TilemapRenderer>();
    map->tileset = engine.resources().LoadSpriteSheet("Tiles/solid");
    map->width = width;
    map->height = height;
    map->tiles.assign(static_cast<size_t>(width * height), 0);
    map->origin = origin;
  }
  Engine engine;
  std::unique_ptr<OffscreenTarget> target = OffscreenTarget::Create(1280, 720);
  SceneRenderer renderer{target->renderer(), [this] { return target->viewport(); }};
  Camera* camera = nullptr;
  TilemapRenderer* map = nullptr;
};

TEST(TilemapRenderer, CellsOutsideTheViewAreSkipped) {
  RedMap scene(1000, 4, {-20.0f, 0.0f});
  scene.camera->orthographicSize = 5.0f;
  scene.renderer.Render(scene.engine, 1.0f);
  // The view is about 17.8 x 10 units: some 18 columns of 4 rows, not 4000 cells.
  EXPECT_GT(scene.renderer.world().lastDrawnCount(), 60);
  EXPECT_LT(scene.renderer.world().lastDrawnCount(), 100);
}

// A wide map of one solid tile, drawn from composed blocks at scales and camera
// positions that put block edges between pixels: no column of the background may show
// between two blocks.
TEST(TilemapRenderer, BlocksMeetWithoutASeam) {
  RedMap scene(200, 2, {-100.0f, 0.5f});  // rows from y 0.5 down to -1.5
  scene.camera->backgroundColor = Color{0, 1, 0, 1};
  for (float size : {4.0f, 3.97f, 4.013f}) {
    for (float x : {0.0f, 0.37f, 1.113f, 2.5f, 5.071f}) {
      scene.camera->orthographicSize = size;
      scene.camera->transform().SetPosition({x, 0.0f, -10.0f});
      for (int frame = 0; frame < 8; ++frame) scene.renderer.Render(scene.engine, 1.0f);
      SDL_Surface* s = scene.target->surface();
      const int y = 360 + static_cast<int>(360.0f / size * 0.5f);  // inside the first row
      int seams = 0;
      int at = -1;
      for (int px = 0; px < 1280; ++px) {
        if (PixelAt(s, px, y).g > 128) {
          ++seams;
          at = px;
        }
      }
      EXPECT_EQ(seams, 0) << "size " << size << ", camera x " << x << ", at " << at;
    }
  }
}

TEST(TilemapRenderer, TileAccessClampsToTheGrid) {
  TilemapRenderer map;
  map.width = 2;
  map.height = 2;
  map.SetTile(1, 1, 7);
  EXPECT_EQ(map.TileAt(1, 1), 7);
  EXPECT_EQ(map.TileAt(0, 0), TilemapRenderer::kEmpty);
  EXPECT_EQ(map.TileAt(2, 0), TilemapRenderer::kEmpty);
  EXPECT_EQ(map.TileAt(-1, 0), TilemapRenderer::kEmpty);
}

}  // namespace
}  // namespace engine
