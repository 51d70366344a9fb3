// svg_preview: rasterise an SVG through SDL2_image (the game's own loader) and
// write a PNG, optionally with the sprite-sheet grid drawn over it.
//   svg_preview in.svg out.png [--grid COLS ROWS] [--scale S] [--bg RRGGBB]
//               [--check COLS ROWS]   (report frames whose drawing touches the cell edge)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Goes to stderr, so stdout carries just the edge report and the final size line.
void Usage() {
  std::fprintf(stderr,
               "usage: svg_preview in.svg out.png [--grid COLS ROWS] "
               "[--scale S] [--bg RRGGBB]\n");
}

void FillRect(SDL_Surface* s, int x, int y, int w, int h, Uint32 c) {
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(s, &r, c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    Usage();
    return 2;
  }
  const char* in = argv[1];
  const char* out = argv[2];
  // Zero means not requested. The grid and the edge check each run only when both of their counts
  // are positive, so a word that atoi turns into 0 leaves that step out.
  int cols = 0, rows = 0;
  double scale = 1.0;
  // -1 stands for no background; black parses to 0 and still passes the later bg >= 0 test.
  long bg = -1;
  int checkCols = 0, checkRows = 0;
  for (int i = 3; i < argc; ++i) {
    // The argc test makes sure both values exist before ++i consumes them. An option short of
    // values falls through to the last branch and ends in the usage text.
    if (!std::strcmp(argv[i], "--grid") && i + 2 < argc) {
      cols = std::atoi(argv[++i]);
      rows = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--check") && i + 2 < argc) {
      checkCols = std::atoi(argv[++i]);
      checkRows = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--scale") && i + 1 < argc) {
      scale = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--bg") && i + 1 < argc) {
      bg = std::strtol(argv[++i], nullptr, 16);
    } else {
      Usage();
      return 2;
    }
  }
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RWops* rw = SDL_RWFromFile(in, "rb");
  if (!rw) {
    std::fprintf(stderr, "open %s: %s\n", in, SDL_GetError());
    return 1;
  }
  SDL_Surface* img = nullptr;
  if (scale != 1.0) {
    // Read the natural size first, then load again at the scaled size.
    SDL_Surface* probe = IMG_LoadSVG_RW(rw);
    if (!probe) {
      std::fprintf(stderr, "load %s: %s\n", in, IMG_GetError());
      return 1;
    }
    // The cast drops the fraction: a 33 px wide drawing at scale 1.5 gives 49, not 49.5.
    int w = static_cast<int>(probe->w * scale), h = static_cast<int>(probe->h * scale);
    SDL_FreeSurface(probe);
    // The probe has read the stream to its end, so the second load needs it rewound.
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    img = IMG_LoadSizedSVG_RW(rw, w, h);
  } else {
    img = IMG_LoadSVG_RW(rw);
  }
  // The SVG loaders leave the stream open, so it is closed once here for both branches, ahead of
  // the check for a failed load.
  SDL_RWclose(rw);
  if (!img) {
    std::fprintf(stderr, "load %s: %s\n", in, IMG_GetError());
    return 1;
  }
  int touching = 0;
  if (checkCols > 0 && checkRows > 0) {
    // RGBA32 fixes the byte order as R, G, B, A on every platform, which is why alpha can be read
    // as byte 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
    const int cw = rgba->w / checkCols, ch = rgba->h / checkRows;
    auto alpha = [&](int x, int y) {
      // Rows are stepped by pitch, in bytes, because a surface row may be padded beyond w * 4.
      const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
      return p[3];
    };
    for (int r = 0; r < checkRows; ++r) {
      for (int c = 0; c < checkCols; ++c) {
        int top = 0, bottom = 0, left = 0, right = 0;
        for (int k = 0; k < cw; ++k) {
          // Alpha of 8 or less out of 255 does not count, so a faint antialiased fringe is no hit.
          // A corner pixel counts in both its row and its column.
          top += alpha(c * cw + k, r * ch) > 8;
          bottom += alpha(c * cw + k, r * ch + ch - 1) > 8;
        }
        for (int k = 0; k < ch; ++k) {
          left += alpha(c * cw, r * ch + k) > 8;
          right += alpha(c * cw + cw - 1, r * ch + k) > 8;
        }
        const int hits = top + bottom + left + right;
        if (hits) {
          // Frames are numbered row by row from 0: with 4 columns, row 1 and column 2 make frame
          // 6.
          std::printf("frame %d touches its cell edge: top %d, bottom %d, left %d, right %d px\n",
                      r * checkCols + c, top, bottom, left, right);
          ++touching;
        }
      }
    }
    SDL_FreeSurface(rgba);
  }
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, img->w, img->h, 32, SDL_PIXELFORMAT_RGBA32);
  if (bg >= 0) {
    SDL_FillRect(canvas, nullptr,
                 SDL_MapRGBA(canvas->format, (bg >> 16) & 255, (bg >> 8) & 255, bg & 255, 255));
  }
  // Blending lays the drawing over the background; a plain copy would replace the background with
  // the drawing's transparent pixels.
  SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(img, nullptr, canvas, nullptr);
  if (cols > 0 && rows > 0) {
    Uint32 c = SDL_MapRGBA(canvas->format, 255, 0, 200, 255);
    // Runs to cols inclusive to draw the right border too. With 128 px and 4 columns the lines
    // fall at 0, 32, 64, 96 and 128, and the last is pulled back to 127 to stay on the canvas.
    for (int i = 0; i <= cols; ++i) {
      int x = i * canvas->w / cols;
      if (x >= canvas->w) x = canvas->w - 1;
      FillRect(canvas, x, 0, 1, canvas->h, c);
    }
    for (int j = 0; j <= rows; ++j) {
      int y = j * canvas->h / rows;
      if (y >= canvas->h) y = canvas->h - 1;
      FillRect(canvas, 0, y, canvas->w, 1, c);
    }
  }
  if (IMG_SavePNG(canvas, out) != 0) {
    std::fprintf(stderr, "save %s: %s\n", out, IMG_GetError());
    return 1;
  }
  std::printf("%s: %dx%d\n", out, canvas->w, canvas->h);
  SDL_FreeSurface(canvas);
  SDL_FreeSurface(img);
  SDL_Quit();
  return 0;
}
