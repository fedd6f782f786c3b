// Blended fills against SDL's own: the same bytes for every channel value under each alpha, in
// both 32-bit layouts, with partial rows and the surface's edges.
#include "shell/blend_fill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace shell {
namespace {

// 256 x 256 pixels whose channels take every value: red and alpha the column, green the row,
// blue the two mixed, so that each alpha meets every channel value.
SDL_Surface* Ramp(Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
  for (int y = 0; y < 256; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 256; ++x) {
      row[x] = static_cast<std::uint32_t>(x) << 24 | static_cast<std::uint32_t>(x) << 16 |
               static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>((x * 7 + y) & 255);
    }
  }
  return s;
}

TEST(BlendFillTest, GivesSdlsOwnBlendedFillByteForByte) {
  struct Case {
    Uint32 format;
    std::uint8_t r, g, b, a;
    toolkit::PixelRect rect;
  };
  const toolkit::PixelRect whole{0, 0, 256, 256};
  const Case cases[] = {
      {SDL_PIXELFORMAT_ARGB8888, 0, 0, 0, 128, whole},       // a dialog's dim
      {SDL_PIXELFORMAT_ARGB8888, 255, 255, 255, 51, whole},  // a light veil
      {SDL_PIXELFORMAT_ARGB8888, 200, 17, 99, 1, whole},
      {SDL_PIXELFORMAT_ARGB8888, 3, 250, 128, 254, whole},
      {SDL_PIXELFORMAT_ARGB8888, 90, 60, 30, 0, whole},
      {SDL_PIXELFORMAT_RGB888, 0, 0, 0, 128, whole},  // a window's framebuffer: no alpha
      {SDL_PIXELFORMAT_RGB888, 255, 255, 255, 51, whole},
      {SDL_PIXELFORMAT_RGB888, 13, 200, 77, 200, whole},
      // Rows of 1 to 7 pixels (the tail after whole groups of four), and rectangles reaching
      // past every edge.
      {SDL_PIXELFORMAT_ARGB8888, 40, 80, 120, 77, {3, 5, 1, 9}},
      {SDL_PIXELFORMAT_ARGB8888, 40, 80, 120, 77, {250, 1, 7, 200}},
      {SDL_PIXELFORMAT_RGB888, 40, 80, 120, 77, {-20, -30, 45, 60}},
      {SDL_PIXELFORMAT_RGB888, 40, 80, 120, 77, {230, 240, 100, 100}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(SDL_GetPixelFormatName(c.format)) + " rgba " +
                             std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                             std::to_string(c.b) + "," + std::to_string(c.a) + " rect " +
                             std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " " +
                             std::to_string(c.rect.w) + "x" + std::to_string(c.rect.h);
    SDL_Surface* sdl = Ramp(c.format);
    SDL_Surface* ours = Ramp(c.format);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(sdl);
    ASSERT_NE(soft, nullptr) << SDL_GetError();
    SDL_SetRenderDrawBlendMode(soft, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(soft, c.r, c.g, c.b, c.a);
    const SDL_Rect rect{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
    SDL_RenderFillRect(soft, &rect);
    SDL_RenderFlush(soft);
    ASSERT_TRUE(BlendFill(ours, c.rect, c.r, c.g, c.b, c.a)) << what;
    int differing = 0;
    for (int y = 0; y < 256; ++y) {
      differing +=
          std::memcmp(static_cast<std::uint8_t*>(sdl->pixels) + y * sdl->pitch,
                      static_cast<std::uint8_t*>(ours->pixels) + y * ours->pitch, 256 * 4) != 0;
    }
    EXPECT_EQ(differing, 0) << what << ": rows that differ";
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(sdl);
    SDL_FreeSurface(ours);
  }
}

TEST(BlendFillTest, RefusesALayoutItDoesNotKnowAndLeavesItAlone) {
  for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, format);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 20, 30));
    const std::string before(static_cast<const char*>(s->pixels),
                             static_cast<std::size_t>(s->pitch) * s->h);
    EXPECT_FALSE(BlendFill(s, {0, 0, 8, 8}, 255, 255, 255, 128)) << SDL_GetPixelFormatName(format);
    EXPECT_EQ(std::memcmp(before.data(), s->pixels, before.size()), 0)
        << SDL_GetPixelFormatName(format);
    SDL_FreeSurface(s);
  }
}

}  // namespace
}  // namespace shell
