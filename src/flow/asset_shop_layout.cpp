/*
 * Scales the pack box from its panel's proportions and lines up the packs in its list.
 */
#include "flow/asset_shop_layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui_layout.h"

void AssetShopLayout::FitToScreen(engine::GameObject& box, const engine::GameObject& inner) {
  const engine::Rect outer = engine::UiLayout::LocalRect(box);
  const engine::Rect panel = engine::UiLayout::LocalRect(inner);
  // An empty panel would divide by zero, so the scale is left as it was.
  if (panel.width <= 0.0f || panel.height <= 0.0f) return;
  // An 800 by 400 box around a 400 by 400 panel gives 0.9 × min(2, 1) = 0.9.
  const float s = kScreenFraction * std::min(outer.width / panel.width, outer.height / panel.height);
  box.transform().SetLocalScale({s, s, 1.0f});
}

float AssetShopLayout::LayOutPacks(engine::GameObject& list) {
  int k = 0;
  for (const auto& pack : list.children()) {
    if (!pack->activeSelf() || pack->rect() == nullptr) continue;
    pack->rect()->SetAnchoredPosition({kPackFirstX + kPackStep * static_cast<float>(k), 0.0f});
    ++k;
  }
  // Three packs sit at 42, 136 and 230, and the width is 3 × 94 - 10 = 272.
  const float width = kPackStep * static_cast<float>(k) - kPackGap;
  if (list.rect() != nullptr) {
    list.rect()->SetSizeDelta({width, 0.0f});
    list.rect()->SetAnchoredPosition({width * 0.5f, 0.0f});
  }
  return width;
}
