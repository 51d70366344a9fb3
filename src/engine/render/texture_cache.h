#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace engine {

class Resources;

// A texture rasterised from an image file at some scale.
struct CachedTexture {
  SDL_Texture* texture = nullptr;  // owned by the cache; null when the file failed
  int pixelWidth = 0;              // texture size in pixels
  int pixelHeight = 0;
  float nativeWidth = 0.0f;        // the image's own size (SVG user units / PNG pixels)
  float nativeHeight = 0.0f;
  float scale = 1.0f;              // texture pixels per native unit
  uint64_t lastUsed = 0;           // the cache's frame count at the last Get
};

// Textures for one SDL_Renderer, keyed by file path + raster scale. SVG files are
// rasterised by SDL_image (nanosvg) at `scale` texture pixels per SVG unit, so sprites
// stay sharp at the window's pixel density; other formats load at their own size
// (scale 1). Scales are quantised (RasterScaleFor) to 1/64 steps.
// Cost: the first Get of a (path, scale) reads and rasterises the file (an SVG panel:
// about a millisecond); later Gets are a map lookup. A failed file is remembered and
// logged once. A texture not asked for in kTextureKeepFrames frames is freed by
// EndFrame: a sprite whose drawn scale is animated passes through many raster scales,
// and a scene left behind keeps none of its textures, so memory stays with what is on
// screen. A texture is valid until the EndFrame after the Get that returned it.
class TextureCache {
 public:
  // Smallest and largest raster scale; finer steps than kScaleStep are not kept apart.
  // The step is fine on purpose: a texture rasterised at its drawn size is copied 1:1,
  // which the software renderer does several times faster than a scaled copy.
  static constexpr float kMinScale = 1.0f / 16.0f;
  static constexpr float kMaxScale = 8.0f;
  static constexpr float kScaleStep = 1.0f / 64.0f;

  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // `filePath` is a path on disk. `scale` is rounded up to a step of kScaleStep.
  const CachedTexture& Get(const std::string& filePath, float scale);
  // The texture file of a sprite's texture resource path ("Sprites/Demo/panel" ->
  // its .svg, else .png, under the resource roots), remembered per path so drawing
  // does not touch the file system each frame. Null texture when there is no file.
  const CachedTexture& GetResource(Resources& resources, const std::string& texturePath, float scale);

  // The image's own size without rasterising it again when any scale is cached.
  std::pair<float, float> NativeSize(const std::string& filePath);

  // Textures that drawing code makes itself (a nine-slice baked at its drawn size, a
  // label's text), owned here so they die with the renderer, never after it. `owner`
  // and `key` identify the picture (the key must change whenever its pixels would).
  // An entry not used for kBakedKeepFrames frames is freed by EndFrame.
  static constexpr int kBakedKeepFrames = 120;
  static constexpr int kTextureKeepFrames = 300;
  SDL_Texture* FindBaked(const void* owner, uint64_t key);
  // Takes ownership; replaces (and frees) the owner's previous texture.
  void StoreBaked(const void* owner, uint64_t key, SDL_Texture* texture);
  void EndFrame();
  size_t BakedCount() const { return baked_.size(); }

  static float RasterScaleFor(float wantedScale);
  void Clear();
  size_t Size() const { return textures_.size(); }
  SDL_Renderer* renderer() const { return renderer_; }

  // Rasterises without a renderer (tests, screenshots of single sprites).
  // Returns an ARGB8888 surface owned by the caller, or null.
  static SDL_Surface* Rasterise(const std::string& filePath, float scale, float* nativeWidth,
                                float* nativeHeight);

 private:
  SDL_Renderer* renderer_;
  std::map<std::pair<std::string, int>, CachedTexture> textures_;  // key: path, scale steps
  std::map<std::string, std::pair<float, float>> nativeSizes_;
  std::map<std::pair<const Resources*, std::string>, std::string> files_;  // "" = none found
  CachedTexture missing_;
  struct Baked {
    uint64_t key = 0;
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
  };
  std::map<const void*, Baked> baked_;
  uint64_t frame_ = 0;
};

}  // namespace engine
