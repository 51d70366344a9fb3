#pragma once

namespace engine {
class GameObject;
}

// The emerald-pack box that the shop and the room both show: packs laid side by side in
// its list, and the whole box scaled to fit the screen.
struct AssetShopLayout {
  // Canvas units: the first pack is centred kPackFirstX from the list's left end, each
  // next one kPackStep further; the last gap (kPackGap) is not part of the list's width.
  static constexpr float kPackFirstX = 42.0f;
  static constexpr float kPackStep = 94.0f;
  static constexpr float kPackGap = 10.0f;
  // The box fills this fraction of the screen's limiting side.
  static constexpr float kScreenFraction = 0.9f;

  // Scales `box` so its framed panel `inner` fits the screen; both rectangles are in the
  // objects' own units, so every opening gives the same scale.
  static void FitToScreen(engine::GameObject& box, const engine::GameObject& inner);
  // Places the active packs of `list` side by side from its left end and sizes the list;
  // returns its width in canvas units (-kPackGap with no active pack).
  static float LayOutPacks(engine::GameObject& list);
};
