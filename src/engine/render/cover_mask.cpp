/*
 * Keeps one bit per viewport pixel, packed in rows of 64-bit words, so that a span of pixels is
 * set or tested with one mask per word. Add and Covers walk a rect the same way once Clip has cut
 * it to the size given to Reset, which also clears every bit.
 */
#include "engine/render/cover_mask.h"

#include <algorithm>

namespace engine {
namespace {

// Bits [from, to) of one word, 0 <= from < to <= 64.
uint64_t Bits(int from, int to) {
  // A shift by 64 is undefined, so a span reaching the word's end takes all ones instead.
  const uint64_t upper = to >= 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
  return upper & ~((uint64_t{1} << from) - 1);
}

}  // namespace

void CoverMask::Reset(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  words_ = (width_ + 63) / 64;
  bits_.assign(static_cast<size_t>(words_) * static_cast<size_t>(height_), 0);
}

bool CoverMask::Clip(const SDL_Rect& rect, int& x0, int& y0, int& x1, int& y1) const {
  x0 = std::max(rect.x, 0);
  y0 = std::max(rect.y, 0);
  x1 = std::min(rect.x + rect.w, width_);
  y1 = std::min(rect.y + rect.h, height_);
  return x1 > x0 && y1 > y0;
}

void CoverMask::Add(const SDL_Rect& rect) {
  int x0, y0, x1, y1;
  if (!Clip(rect, x0, y0, x1, y1)) return;
  const int w0 = x0 / 64;
  const int w1 = (x1 - 1) / 64;
  for (int y = y0; y < y1; ++y) {
    uint64_t* row = bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(words_);
    for (int w = w0; w <= w1; ++w) {
      // A span from 60 to 130 takes bits 60-63 of word 0, all of word 1 and bits 0-1 of word 2.
      row[w] |= Bits(w == w0 ? x0 % 64 : 0, w == w1 ? x1 - w * 64 : 64);
    }
  }
}

bool CoverMask::Covers(const SDL_Rect& rect) const {
  int x0, y0, x1, y1;
  if (!Clip(rect, x0, y0, x1, y1)) return true;
  const int w0 = x0 / 64;
  const int w1 = (x1 - 1) / 64;
  for (int y = y0; y < y1; ++y) {
    const uint64_t* row = bits_.data() + static_cast<size_t>(y) * static_cast<size_t>(words_);
    for (int w = w0; w <= w1; ++w) {
      const uint64_t want = Bits(w == w0 ? x0 % 64 : 0, w == w1 ? x1 - w * 64 : 64);
      if ((row[w] & want) != want) return false;
    }
  }
  return true;
}

}  // namespace engine
