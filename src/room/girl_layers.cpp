/*
 * Switches the girl between a whole skin and separate parts by opacity alone; the images stay in
 * place.
 */
#include "room/girl_layers.h"

#include "engine/ui/image.h"

namespace {

// Also resets any tint to white; a null layer, such as the tabs' back, is skipped.
void SetOpacity(engine::Image* image, float alpha) {
  if (image != nullptr) image->color = engine::Color{1.0f, 1.0f, 1.0f, alpha};
}

}  // namespace

engine::Image* GirlLayers::PartOf(std::string_view category) const {
  if (category == "bottom") return bottom;
  if (category == "accessory") return accessory;
  if (category == "head") return head;
  return top;
}

void GirlLayers::ShowSkinOnly() const {
  SetOpacity(skin, 1.0f);
  for (engine::Image* part : {top, back, bottom, accessory, head}) SetOpacity(part, 0.0f);
}

void GirlLayers::ShowParts() const {
  SetOpacity(skin, 0.0f);
  for (engine::Image* part : {top, back, bottom, accessory, head}) SetOpacity(part, 1.0f);
}
