// Feeds arbitrary bytes to the sprite and sheet readers as "<path>.sprite.json" and
// "<path>.sheet.json" beside a real SVG: no input may crash, and whatever loads has
// sane frames (positive sizes inside the image).
#include <cstdlib>

#include "engine/resources/resources.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32"><rect width="64" height="32"/></svg>)";

bool Sane(const engine::Sprite& sprite) {
  return sprite.pixelRect.width > 0 && sprite.pixelRect.height > 0 && sprite.pixelRect.x >= 0 &&
         sprite.pixelRect.y >= 0 && sprite.pixelRect.x + sprite.pixelRect.width <= 64.001f &&
         sprite.pixelRect.y + sprite.pixelRect.height <= 32.001f && sprite.pixelsPerUnit > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto root = fuzz::ScratchFolder() / "sprites";
  static const bool made = [&root] {
    fuzz::WriteFile(root / "Fuzz" / "one.svg", kSvg);
    fuzz::WriteFile(root / "Fuzz" / "sheet.svg", kSvg);
    return true;
  }();
  (void)made;
  fuzz::WriteFile(root / "Fuzz" / "one.sprite.json", fuzz::Text(data, size));
  fuzz::WriteFile(root / "Fuzz" / "sheet.sheet.json", fuzz::Text(data, size));
  engine::Resources resources;
  resources.SetRoots({root});
  if (const auto sprite = resources.LoadSprite("Fuzz/one"); sprite && !Sane(*sprite)) std::abort();
  if (const auto sheet = resources.LoadSpriteSheet("Fuzz/sheet")) {
    for (const auto& frame : sheet->frames) {
      if (frame && !Sane(*frame)) std::abort();
    }
  }
  return 0;
}
