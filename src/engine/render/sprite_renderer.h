#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/sprite.h"
#include "engine/core/sprite_sheet.h"

namespace engine {

// Draws one sprite at its object's transform. Plain data here; the render layer draws it.
//
// Material: each renderer owns its material values. Float properties default to
// "_Hide_Value" = kShownHideValue (0.7 shown, -1 invisible; the shader fades between).
// The texture property "_Sprite_Sheet" swaps the sheet: the renderer then shows frame k
// of that sheet wherever `sprite` is frame k of its own sheet, so an animator that
// drives frames of the template's sheet animates any look.
class SpriteRenderer final : public Component {
 public:
  static constexpr float kShownHideValue = 0.7f;
  static constexpr std::string_view kHideValue = "_Hide_Value";
  static constexpr std::string_view kSpriteSheet = "_Sprite_Sheet";

  SpritePtr sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  // One of SortingLayers(); unknown names sort as "Default".
  std::string sortingLayer = "Default";
  // Order inside the layer; higher draws later (on top).
  int sortingOrder = 0;

  // Material floats ("_Hide_Value" etc.); an unset name reads as its default (0 for
  // unknown names).
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  // Material colour, multiplied with `color` when drawn.
  Color materialColor = Color::White();

  // Texture properties by name; only "_Sprite_Sheet" changes what is drawn. Setting it
  // loads the sheet through the engine's resources (logged when missing; an empty path
  // clears it). Returns false when the sheet could not be loaded.
  bool SetTexture(std::string_view name, const std::string& resourcePath);
  std::string GetTexture(std::string_view name) const;
  const SpriteSheetPtr& sheetOverride() const { return sheetOverride_; }
  // The same with a sheet already loaded (loaders use it).
  void SetTextureFromSheet(const std::string& resourcePath, SpriteSheetPtr sheet) {
    textures_[std::string(kSpriteSheet)] = resourcePath;
    sheetOverride_ = std::move(sheet);
  }

  // What is drawn: the sheet override's frame for the sprite's frame index, else sprite.
  SpritePtr DisplayedSprite() const;

  // Visible at all: has a sprite, not hidden by "_Hide_Value" < 0 and colour alpha > 0.
  bool IsVisible() const;

  // Rank of a sorting layer name: "Background" 0, "Default" 1, "Player" 2, "Effect" 3,
  // "Foreground" 4; unknown names rank as "Default".
  static int SortingLayerRank(std::string_view layerName);

 private:
  std::map<std::string, float, std::less<>> floats_{{std::string(kHideValue), kShownHideValue}};
  std::map<std::string, std::string, std::less<>> textures_;
  SpriteSheetPtr sheetOverride_;
};

}  // namespace engine
