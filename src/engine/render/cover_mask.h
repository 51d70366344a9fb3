#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine {

// Which pixels of a viewport opaque drawing has covered, a bit per pixel. Exact where
// a grid of blocks is not: the cells of a picture meet at any pixel, and a block
// across the seam of two opaque cells counts as covered only if it is tracked to the
// pixel. Marking or testing a 64-pixel cell touches 64 rows of one or two words.
class CoverMask {
 public:
  void Reset(int width, int height);
  // Rects are in viewport pixels; the parts outside the viewport are ignored.
  void Add(const SDL_Rect& rect);
  // True when every pixel of `rect` inside the viewport is covered (also when none is).
  bool Covers(const SDL_Rect& rect) const;
  bool Full() const { return Covers(SDL_Rect{0, 0, width_, height_}); }

 private:
  bool Clip(const SDL_Rect& rect, int& x0, int& y0, int& x1, int& y1) const;
  int width_ = 0;
  int height_ = 0;
  int words_ = 0;  // per row
  std::vector<uint64_t> bits_;
};

}  // namespace engine
