#include "engine/runtime/scene_renderer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sdl_image_library.h"
#include "engine/render/sprite_draw.h"
#include "engine/render/view_fit.h"
#include "engine/resources/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw_context.h"

namespace engine {

namespace {

// About a second at 60 frames/s: art that comes back within it (a pooled effect, the
// cat's sheet between buckets) is not freed for the budget.
constexpr uint64_t kKeepRecentFrames = 60;

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::function<SDL_Rect()> viewport)
    : renderer_(renderer), viewport_(std::move(viewport)), textures_(renderer) {
  textures_.SetKeepRecentFrames(kKeepRecentFrames);
}

void SceneRenderer::Render(Engine& engine, float interpolation) {
  SDL_Rect view = viewport_();
  engine.SetScreenSize({static_cast<float>(view.w), static_cast<float>(view.h)});
  Scene& scene = engine.scene();
  Color background = Color::Black();
  if (Camera* camera = Camera::Main(scene)) background = camera->backgroundColor;
  SDL_Color bg = SpriteDraw::ToSdl(background);
  int outputW = 0;
  int outputH = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  SDL_RenderSetViewport(renderer_, nullptr);
  // Opaque fills without blending: a blended full-screen fill costs milliseconds in
  // the software renderer. The view itself is filled by the world's drawing, which
  // leaves that out when opaque pictures cover it.
  if (view.x != 0 || view.y != 0 || view.w != outputW || view.h != outputH) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, ViewFit::kBarColor.r, ViewFit::kBarColor.g, ViewFit::kBarColor.b, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderSetViewport(renderer_, &view);
  textures_.SetBudget(TextureCache::BudgetFor(view.w, view.h));
  SDL_Rect local{0, 0, view.w, view.h};
  world_.Draw(renderer_, local, scene, engine.resources(), textures_, interpolation, &chunks_, &bg);
  DrawUi(engine);
  SDL_RenderSetViewport(renderer_, nullptr);
  // Run the queued drawing now: an offscreen target is never presented, and a window's
  // present would do the same work a moment later.
  SDL_RenderFlush(renderer_);
  chunks_.EndFrame();
  textures_.EndFrame();
}

void SceneRenderer::DrawUi(Engine& engine) {
  SDL_Rect view = viewport_();
  Vec2 size{static_cast<float>(view.w), static_cast<float>(view.h)};
  ui_.Build(engine.scene(), size);
  UiDrawContext context;
  context.renderer = renderer_;
  context.textures = &textures_;
  context.chunks = &chunks_;
  context.resources = &engine.resources();
  context.viewHeight = size.y;
  bool clipping = false;
  for (const UiDrawItem& item : ui_.items()) {
    if (item.clipped) {
      SDL_Rect clip{static_cast<int>(item.clip.x), static_cast<int>(size.y - item.clip.y - item.clip.height),
                    static_cast<int>(item.clip.width + 0.5f), static_cast<int>(item.clip.height + 0.5f)};
      SDL_RenderSetClipRect(renderer_, &clip);
      clipping = true;
    } else if (clipping) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      clipping = false;
    }
    context.alpha = item.alpha;
    item.graphic->Draw(context);
  }
  if (clipping) SDL_RenderSetClipRect(renderer_, nullptr);
}

namespace {

constexpr int kMaxTemplateDepth = 6;  // templates naming templates; deeper is a cycle
constexpr float kDefaultOrthographicSize = 5.0f;

// UI art is made for this window width; world art follows the camera.
constexpr float kUiDesignWidth = 1280.0f;  // px
// Bytes of rasters one PrepareScene may fill ahead of time: what the next scene needs
// first, not a share of the budget (what the current scene draws fills that).
constexpr double kPrewarmBytes = 56.0 * 1024.0 * 1024.0;

// Strings of a document; those inside an "Image" component (UI art) go to `ui`.
void CollectStrings(const nlohmann::json& node, std::set<std::string>& world, std::set<std::string>& ui, bool inUi) {
  if (node.is_string()) {
    (inUi ? ui : world).insert(node.get<std::string>());
  } else if (node.is_object()) {
    auto type = node.find("type");
    const bool image = type != node.end() && type->is_string() && *type == "Image";
    for (const auto& child : node) CollectStrings(child, world, ui, inUi || image);
  } else if (node.is_array()) {
    for (const auto& child : node) CollectStrings(child, world, ui, inUi);
  }
}

// The orthographic size of the first camera in a scene document.
std::optional<float> CameraSize(const nlohmann::json& node) {
  if (node.is_object()) {
    auto type = node.find("type");
    if (type != node.end() && type->is_string() && *type == "Camera") {
      auto size = node.find("orthographicSize");
      return size != node.end() && size->is_number() ? size->get<float>() : kDefaultOrthographicSize;
    }
  }
  if (node.is_array() || node.is_object()) {
    for (const auto& child : node) {
      if (auto found = CameraSize(child)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<SceneRenderer::PreparedSprite> SceneRenderer::SpritePathsOf(Resources& resources,
                                                                         const std::vector<std::string>& roots) {
  std::set<std::pair<std::string, bool>> seen;
  std::vector<PreparedSprite> sprites;
  // Breadth first: what the scene names itself comes before what its templates name.
  std::deque<std::tuple<std::string, int, bool>> work;
  for (const std::string& root : roots) work.emplace_back(root, 0, false);
  while (!work.empty()) {
    auto [path, depth, ui] = work.front();
    work.pop_front();
    if (!seen.insert({path, ui}).second || !Resources::IsValidPath(path)) continue;
    if (resources.Exists(path, ".svg")) {
      sprites.push_back({path, ui});
      continue;
    }
    const bool scene = path.rfind("Scenes/", 0) == 0;
    if (depth >= kMaxTemplateDepth || (!scene && path.rfind("Prefabs/", 0) != 0)) continue;
    if (!resources.Exists(path, ".json") && !resources.Exists(path, ".tmj")) continue;
    std::string error;  // a bad template is the loader's to report, not the prewarm's
    auto document = resources.LoadTemplateJson(path, &error);
    if (!document) continue;
    std::set<std::string> world;
    std::set<std::string> art;
    CollectStrings(*document, world, art, ui);
    for (const std::string& s : world) {
      if (s.find('/') != std::string::npos) work.emplace_back(s, depth + 1, false);
    }
    for (const std::string& s : art) {
      if (s.find('/') != std::string::npos) work.emplace_back(s, depth + 1, true);
    }
  }
  return sprites;
}

void SceneRenderer::Prepare(Engine& engine, std::string_view sceneName, const std::vector<std::string>& resources) {
  Resources& res = engine.resources();
  std::vector<std::string> roots{"Scenes/" + std::string(sceneName)};
  roots.insert(roots.end(), resources.begin(), resources.end());
  float orthographic = kDefaultOrthographicSize;
  if (auto document = res.LoadSceneJson(sceneName)) orthographic = CameraSize(*document).value_or(orthographic);
  const SDL_Rect view = viewport_();
  const float worldPpu = static_cast<float>(view.h) / (2.0f * orthographic);
  const float uiScale = static_cast<float>(view.w) / kUiDesignWidth;
  // A screen's templates may name far more art than one visit shows (every piece of
  // furniture): prewarming rasters stops at a share of the budget, nearest references
  // first.
  const double allowance = kPrewarmBytes;
  double planned = 0.0;
  for (const auto& [path, ui] : SpritePathsOf(res, roots)) {
    const bool sheet = res.Exists(path, ".sheet.json");
    SpritePtr sprite;
    if (sheet) {
      SpriteSheetPtr frames = res.LoadSpriteSheet(path);
      if (frames) sprite = frames->Frame(0);
    } else {
      sprite = res.LoadSprite(path);
    }
    if (!sprite) continue;
    const std::pair<float, float> native = textures_.NativeSize(textures_.FileOf(res, sprite->texturePath));
    auto bytesAt = [&](float s) { return static_cast<double>(native.first) * native.second * s * s * 4.0; };
    if (ui) {
      if (planned > allowance) continue;
      planned += bytesAt(TextureCache::RasterScaleFor(uiScale));
      textures_.PrewarmResource(res, sprite->texturePath, uiScale, sprite->pixelRect);
      continue;
    }
    const float scale = worldPpu / sprite->pixelsPerUnit;
    if (!sheet && !sprite->hasBorder()) {
      // Drawn from pre-composed cells when large (WorldRenderer): the size it will have.
      const Vec2 size = sprite->worldSize();
      const int w = static_cast<int>(std::lround(size.x * worldPpu));
      const int h = static_cast<int>(std::lround(size.y * worldPpu));
      if (ChunkCache::Suits(w, h)) {
        // Backgrounds: drawn from the first frame on, so never left out.
        const std::string& file = textures_.FileOf(res, sprite->texturePath);
        if (!file.empty()) chunks_.PrewarmSvg(file, w, h);
        continue;
      }
    }
    if (planned > allowance) continue;
    planned += bytesAt(TextureCache::RasterScaleFor(scale));
    textures_.PrewarmResource(res, sprite->texturePath, scale);
  }
}

bool SceneRenderer::SaveScreenshot(const std::string& path) {
  // The whole output, bars included: the picture shows what the player's window shows.
  SDL_Rect view{0, 0, 0, 0};
  SDL_GetRendererOutputSize(renderer_, &view.w, &view.h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, view.w, view.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot == nullptr) {
    Log::Error(std::string("Screenshot : ") + SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, &view, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (ok) {
    // Screenshots are opaque: the view has no meaningful alpha.
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    Uint32* pixels = static_cast<Uint32*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(reinterpret_cast<Uint8*>(pixels) + y * shot->pitch);
      for (int x = 0; x < shot->w; ++x) row[x] |= 0xFF000000u;
    }
    const SdlImageLibrary* images = SdlImageLibrary::Get();
    ok = images != nullptr && images->IMG_SavePNG(shot, path.c_str()) == 0;
  }
  if (!ok) Log::Error("Screenshot : could not write " + Log::Escaped(path) + ": " + SDL_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

std::string SceneRenderer::SaveWholeOutput(const std::string& path) {
  int width = 0;
  int height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0) {
    return std::string("no drawing output: ") + SDL_GetError();
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (shot == nullptr) return SDL_GetError();
  std::string error;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    error = SDL_GetError();
  } else {
    SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
    for (int y = 0; y < shot->h; ++y) {
      Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(shot->pixels) + y * shot->pitch);
      for (int x = 0; x < shot->w; ++x) row[x] |= 0xFF000000u;
    }
    // Written beside its name and renamed: a picture is whole or absent.
    const std::string partial = path + ".part";
    const SdlImageLibrary* images = SdlImageLibrary::Get(&error);
    if (images == nullptr) {
      error = "cannot write " + Log::Escaped(partial) + ": " + error;
    } else if (images->IMG_SavePNG(shot, partial.c_str()) != 0) {
      error = "cannot write " + Log::Escaped(partial) + ": " + SDL_GetError();
      std::remove(partial.c_str());
    } else if (std::rename(partial.c_str(), path.c_str()) != 0) {
      error = "cannot rename " + Log::Escaped(partial) + ": " + std::strerror(errno);
      std::remove(partial.c_str());
    }
  }
  SDL_FreeSurface(shot);
  return error;
}

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    Log::Error(std::string("Offscreen : ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    Log::Error(std::string("Offscreen : ") + SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer));
}

OffscreenTarget::~OffscreenTarget() {
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

}  // namespace engine
