#pragma once

#include <SDL.h>

namespace engine {

// Where the game view sits in a window or picture of any shape. Between kMinAspect (4:3)
// and kMaxAspect (2.4:1) the view fills the output and the layout adapts to its shape;
// outside that range the view keeps the nearest allowed shape, centred, and the rest is
// filled with kBarColor: bars above and below a tall output (letterbox), left and right
// of a wide one (pillarbox). The view is never stretched: one world or canvas unit is as
// many pixels across as it is high.
struct ViewFit {
  static constexpr float kMinAspect = 4.0f / 3.0f;
  static constexpr float kMaxAspect = 2.4f;
  // The one colour of every bar (a dark warm brown that frames the art without glare).
  static constexpr SDL_Color kBarColor{24, 18, 14, 255};

  // The centred view inside an output of the given size (pixels); {0,0,1,1} for an
  // empty output. Pure, for tests.
  static SDL_Rect For(int outputWidth, int outputHeight);
};

}  // namespace engine
