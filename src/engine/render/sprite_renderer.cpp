/*
 * Keeps the material values of one sprite object and works out from them which sprite is shown,
 * whether it shows at all and how its layer sorts. A replacement sheet arrives by two ways:
 * SetTexture loads it through the scene's resources, while the registered field loads it through
 * the loader's context and hands it to SetTextureFromSheet. Both fill the same override, which
 * DisplayedSprite consults before the object's own sprite.
 */
#include "engine/render/sprite_renderer.h"

#include <array>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {
// The position in this list is the rank, from back to front.
constexpr std::array<std::string_view, 5> kSortingLayers = {"Background", "Default", "Player", "Effect",
                                                            "Foreground"};
// Must stay the index of "Default" above; a layer inserted before it shifts the number.
constexpr int kDefaultLayerRank = 1;
}  // namespace

float SpriteRenderer::GetFloat(std::string_view name) const {
  // Looking a name up adds no entry, and the map's transparent comparison spares building a
  // string.
  auto it = floats_.find(name);
  return it != floats_.end() ? it->second : 0.0f;
}

void SpriteRenderer::SetFloat(std::string_view name, float value) {
  auto it = floats_.find(name);
  if (it != floats_.end()) {
    it->second = value;
  } else {
    floats_.emplace(std::string(name), value);
  }
}

bool SpriteRenderer::SetTexture(std::string_view name, const std::string& resourcePath) {
  // The path is recorded for every name before any loading, so after a failed sheet load
  // GetTexture returns the new path while the earlier sheet is still drawn.
  textures_[std::string(name)] = resourcePath;
  if (name != kSpriteSheet) return true;
  if (resourcePath.empty()) {
    sheetOverride_ = nullptr;
    return true;
  }
  SpriteSheetPtr sheet = scene().resources().LoadSpriteSheet(resourcePath);
  if (!sheet) return false;  // Resources logged it; the old look stays
  sheetOverride_ = std::move(sheet);
  return true;
}

std::string SpriteRenderer::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it != textures_.end() ? it->second : std::string();
}

SpritePtr SpriteRenderer::DisplayedSprite() const {
  // Frame 3 of the sprite's own sheet becomes frame 3 of the override. A negative index, or an
  // override without that frame, falls through to the sprite itself.
  if (sheetOverride_ && sprite && sprite->frameIndex >= 0) {
    if (SpritePtr frame = sheetOverride_->Frame(sprite->frameIndex)) return frame;
  }
  return sprite;
}

bool SpriteRenderer::IsVisible() const {
  // A hide value of exactly 0 still counts as visible. The alphas are multiplied, so either colour
  // at zero hides the sprite.
  return sprite != nullptr && GetFloat(kHideValue) >= 0.0f && color.a * materialColor.a > 0.0f;
}

int SpriteRenderer::SortingLayerRank(std::string_view layerName) {
  for (std::size_t i = 0; i < kSortingLayers.size(); ++i) {
    if (kSortingLayers[i] == layerName) return static_cast<int>(i);
  }
  return kDefaultLayerRank;
}

ENGINE_REGISTER_COMPONENT(SpriteRenderer,
                          Field("sprite", &SpriteRenderer::sprite),
                          Field("color", &SpriteRenderer::color),
                          Field("flipX", &SpriteRenderer::flipX),
                          Field("flipY", &SpriteRenderer::flipY),
                          Field("sortingLayer", &SpriteRenderer::sortingLayer),
                          Field("sortingOrder", &SpriteRenderer::sortingOrder),
                          Field("materialColor", &SpriteRenderer::materialColor),
                          CustomField<SpriteRenderer>("hideValue", "number",
                                                      [](SpriteRenderer& r, const nlohmann::json& j, FieldContext&,
                                                         std::string& error) {
                                                        if (!j.is_number()) {
                                                          error = "expected a number";
                                                          return false;
                                                        }
                                                        // The hide value lives in the float map rather than
                                                        // in a member, so it needs a custom setter instead
                                                        // of a plain Field.
                                                        r.SetFloat(SpriteRenderer::kHideValue, j.get<float>());
                                                        return true;
                                                      }),
                          CustomField<SpriteRenderer>("spriteSheet", "sprite sheet path",
                                                      [](SpriteRenderer& r, const nlohmann::json& j, FieldContext& ctx,
                                                         std::string& error) {
                                                        if (!j.is_string()) {
                                                          error = "expected a sprite sheet path";
                                                          return false;
                                                        }
                                                        // The object is still loading: resolve through the
                                                        // loader's resources, not scene().
                                                        const std::string path = j.get<std::string>();
                                                        SpriteSheetPtr sheet = ctx.LoadSpriteSheet(path);
                                                        // Unlike an empty path given to SetTexture, which
                                                        // clears the override, a null sheet here is reported
                                                        // as a field error and leaves the renderer
                                                        // unchanged.
                                                        if (!sheet) {
                                                          error = "sprite sheet \"" + path + "\" not found";
                                                          return false;
                                                        }
                                                        // Path and sheet are set together, only once the
                                                        // load has succeeded.
                                                        r.SetTextureFromSheet(path, std::move(sheet));
                                                        return true;
                                                      }));

}  // namespace engine
