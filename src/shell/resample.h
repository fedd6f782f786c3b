// Pixel work of the renderer, apart from its draw list: resampling a sprite's pixels to the
// exact size they are drawn at (whole, or as a nine-slice whose borders keep their pixel
// size), and finding the opaque core of the result. ARGB8888 surfaces throughout.
#pragma once

#include <SDL.h>

#include <array>
#include <utility>

#include "toolkit/viewport.h"

namespace shell {

// The rows of `dst` that a call writes: all of them, or a band [begin, end), so that a large
// resampling can be made a piece at a time (a host without threads does it between frames).
struct RowBand {
  int begin = 0;
  int end = 1 << 30;
};

// Resamples `from` of `src` into `to` of `dst` (both ARGB8888), weighting colour by alpha so
// that transparent neighbours do not darken edges; only the rows of `to` inside `rows`.
void Resample(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to,
              RowBand rows = {});

// Border widths of a nine-slice in whole pixels, shrunk together when they do not fit `size`.
std::pair<int, int> FitBorders(int size, float lo, float hi);

// The whole of `src` into the whole of `dst` as a nine-slice: borders left, right, top and
// bottom, in `src`'s pixels (fitted as FitBorders does) and in `dst`'s.
void ResampleSliced(SDL_Surface* src, const std::array<float, 4>& src_borders, SDL_Surface* dst,
                    const std::array<int, 4>& dst_borders, RowBand band = {});

// A large rectangle of fully opaque pixels around the centre (empty when the centre is not
// opaque): rows are added while they keep the rectangle's area growing.
toolkit::PixelRect OpaqueCore(SDL_Surface* surface);

}  // namespace shell
