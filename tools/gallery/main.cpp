// catdash-gallery OUTDIR [N ...]: draws each stage (all 50 by default) as one long PNG
// with the game's own renderer, headless, and writes OUTDIR/index.html linking them.
//
// Each stage is opened in the real "Stage" scene (so the goal, the boss, the cat and the
// background are placed as in play); the camera then steps along the map a view at a
// time, the frames between letting the background follow it, and each view's world (no
// screen controls) is copied into the picture. The countdown never ends meanwhile, so
// the cat stands at the start.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "data/common.h"
#include "data/play_info.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_layers.h"
#include "engine/render/camera.h"
#include "engine/render/tilemap_renderer.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_renderer.h"
#include "platform/data_folder.h"
#include "stage/camera_controller.h"
#include "stage/play_manager.h"
#include "stage/scrolling_background.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPixelsPerUnit = 40;
constexpr int kViewUnitsWide = 32;       // one view of the camera, in world units
constexpr int kFramesPerView = 20;       // for the background to catch up with the camera
constexpr float kFrameSeconds = 1.0f / 60.0f;

struct Drawn {
  int width = 0;   // units
  int height = 0;
  int coins = 0;
  int bears = 0;
  bool ok = false;
};

// The stage's ground layer: the map's size in units.
const engine::TilemapRenderer* GroundOf(engine::Scene& scene) {
  for (engine::GameObject* object : scene.AllObjects()) {
    if (object->name() != "Ground") continue;
    if (auto* tiles = object->GetComponent<engine::TilemapRenderer>()) return tiles;
  }
  return nullptr;
}

Drawn DrawStage(int stage, const fs::path& png) {
  Drawn result;
  engine::Engine engine;
  if (const auto layers = engine.resources().LoadText("Physics/layers.json")) {
    (void)engine.physicsLayers().LoadFromJson(*layers, "Physics/layers.json");
  }
  Common::assetResources = &engine.resources();
  PlayInfo::Reset();
  PlayInfo::SetPlatform("g");
  PlayInfo::SetUserId("gallery");
  PlayInfo::SetCurrentStage("Stage" + std::to_string(stage));
  if (!engine.LoadSceneNow("Stage")) {
    std::fprintf(stderr, "stage %d: the scene did not load\n", stage);
    return result;
  }
  engine.RunFrame(kFrameSeconds);
  const engine::TilemapRenderer* ground = GroundOf(engine.scene());
  engine::GameObject* cameraObject = engine.scene().Find("Main Camera");
  engine::Camera* camera = nullptr;
  for (engine::GameObject* object : engine.scene().AllObjects()) {
    if (auto* c = object->GetComponent<engine::Camera>()) {
      camera = c;
      cameraObject = object;
    }
  }
  if (ground == nullptr || camera == nullptr) {
    std::fprintf(stderr, "stage %d: no ground layer or camera\n", stage);
    return result;
  }
  if (auto* follow = cameraObject->GetComponent<CameraController>()) follow->isCameraFollow = false;
  // The background stands still in the world, so that the picture reads as one place.
  for (engine::GameObject* object : engine.scene().AllObjects()) {
    if (auto* background = object->GetComponent<ScrollingBackground>()) background->useParallax = false;
  }
  if (engine::GameObject* manager = engine.scene().Find("PlayManager")) {
    if (auto* pm = manager->GetComponent<PlayManager>()) {
      result.coins = pm->stageCoinCount;
      result.bears = pm->stageBearCount;
    }
  }
  result.width = static_cast<int>(ground->width * ground->cellSize.x);
  result.height = static_cast<int>(ground->height * ground->cellSize.y);

  const int viewW = kViewUnitsWide * kPixelsPerUnit;
  const int viewH = result.height * kPixelsPerUnit;
  auto target = engine::OffscreenTarget::Create(viewW, viewH);
  SDL_Surface* picture =
      SDL_CreateRGBSurfaceWithFormat(0, result.width * kPixelsPerUnit, viewH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (target == nullptr || picture == nullptr) {
    std::fprintf(stderr, "stage %d: no surface: %s\n", stage, SDL_GetError());
    if (picture != nullptr) SDL_FreeSurface(picture);
    return result;
  }
  engine::TextureCache textures(target->renderer());
  engine::WorldRenderer world;
  camera->orthographicSize = 0.5f * static_cast<float>(result.height);
  const float z = cameraObject->transform().position().z;
  for (int left = 0; left < result.width; left += kViewUnitsWide) {
    cameraObject->transform().SetPosition(
        {static_cast<float>(left) + 0.5f * kViewUnitsWide, 0.5f * static_cast<float>(result.height), z});
    for (int i = 0; i < kFramesPerView; ++i) engine.RunFrame(kFrameSeconds);
    // The frames move nothing of the stage while the countdown runs; only the background.
    cameraObject->transform().SetPosition(
        {static_cast<float>(left) + 0.5f * kViewUnitsWide, 0.5f * static_cast<float>(result.height), z});
    SDL_SetRenderDrawColor(target->renderer(), 150, 210, 245, 255);
    SDL_RenderClear(target->renderer());
    world.Draw(target->renderer(), target->viewport(), engine.scene(), engine.resources(), textures, 1.0f);
    SDL_RenderPresent(target->renderer());
    SDL_Rect from{0, 0, std::min(viewW, (result.width - left) * kPixelsPerUnit), viewH};
    SDL_Rect to{left * kPixelsPerUnit, 0, from.w, from.h};
    SDL_SetSurfaceBlendMode(target->surface(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(target->surface(), &from, picture, &to);
  }
  result.ok = IMG_SavePNG(picture, png.c_str()) == 0;
  if (!result.ok) std::fprintf(stderr, "stage %d: cannot write %s: %s\n", stage, png.c_str(), IMG_GetError());
  SDL_FreeSurface(picture);
  Common::assetResources = nullptr;
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: catdash-gallery OUTDIR [STAGE ...]\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::vector<int> stages;
  for (int i = 2; i < argc; ++i) stages.push_back(std::atoi(argv[i]));
  if (stages.empty()) {
    for (int n = 1; n <= 50; ++n) stages.push_back(n);
  }
  std::error_code error;
  fs::create_directories(out, error);
  // Progress of these runs stays out of the player's folder.
  const fs::path data = fs::temp_directory_path() / ("catdash_gallery_" + std::to_string(::getpid()));
  std::optional<engine::DataFolder::Override> dataFolder(std::in_place, data.string());
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_Init(0);
  IMG_Init(IMG_INIT_PNG);

  std::ofstream index(out / "index.html");
  index << "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Catdash stages</title>\n"
        << "<style>body{font-family:sans-serif;background:#fdf6ec;margin:1em}"
        << "div{overflow-x:auto;margin-bottom:1.5em}img{height:240px;image-rendering:auto}</style>\n"
        << "<h1>Catdash: the stages</h1>\n<p>Each stage drawn by the game's renderer "
        << "(tools/gallery, <code>make gallery</code>); scroll a picture sideways.</p>\n";
  int failed = 0;
  for (int stage : stages) {
    const std::string name = "Stage" + std::to_string(stage) + ".png";
    const Drawn drawn = DrawStage(stage, out / name);
    if (!drawn.ok) {
      ++failed;
      continue;
    }
    std::printf("%s: %d x %d units\n", name.c_str(), drawn.width, drawn.height);
    index << "<h2>Stage " << stage << " <small>(world " << (stage - 1) / 10 + 1 << ", " << drawn.width << " x "
          << drawn.height << " units, " << drawn.coins << " coins, " << drawn.bears << " bears)</small></h2>\n"
          << "<div><a href=\"" << name << "\"><img src=\"" << name
          << "\" alt=\"stage " << stage << "\"></a></div>\n";
  }
  index.close();
  IMG_Quit();
  SDL_Quit();
  dataFolder.reset();
  fs::remove_all(data, error);
  return failed == 0 ? 0 : 1;
}
