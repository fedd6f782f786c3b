// A translucent colour blended over a rectangle of a 32-bit surface in place, the pixels exactly
// as SDL's own blended fill makes them, several times faster: SDL blends a filled rectangle a
// pixel and a channel at a time (about 3 ns a pixel here: a dialog's full-screen dim took 2.4 ms
// of a frame at 640 x 1136), this four pixels at a time.
#pragma once

#include <cstdint>

#include "toolkit/viewport.h"

struct SDL_Surface;

namespace shell {

// Blends r, g, b at alpha `a` over `rect` of `surface` (clipped to it), as SDL_RenderFillRect
// does with SDL_BLENDMODE_BLEND: each channel becomes d * (255 - a) / 255 + c * a / 255,
// truncated, and so does the alpha channel (against 255) where there is one. False, drawing
// nothing, for a format it does not know: only 32-bit XRGB and ARGB surfaces (red in bits
// 16-23).
bool BlendFill(SDL_Surface* surface, const toolkit::PixelRect& rect, std::uint8_t r, std::uint8_t g,
               std::uint8_t b, std::uint8_t a);

}  // namespace shell
