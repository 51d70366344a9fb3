/*
 * Cuts the output down to the nearest allowed aspect and centres the result.
 */
#include "engine/render/view_fit.h"

#include <cmath>

namespace engine {

SDL_Rect ViewFit::For(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {0, 0, 1, 1};
  float aspect = static_cast<float>(outputWidth) / static_cast<float>(outputHeight);
  int w = outputWidth;
  int h = outputHeight;
  if (aspect > kMaxAspect) {
    // An output of 3000 × 1000 has aspect 3, so w becomes 2400 and each side bar is 300 wide.
    w = static_cast<int>(std::lround(static_cast<float>(outputHeight) * kMaxAspect));
  } else if (aspect < kMinAspect) {
    h = static_cast<int>(std::lround(static_cast<float>(outputWidth) / kMinAspect));
  }
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}

}  // namespace engine
