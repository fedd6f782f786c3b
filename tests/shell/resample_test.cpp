// The separable resampling against the direct sum it stands for (every source pixel weighted by
// both of its axes' weights), on the game's own art at the sizes the tables draw it, whole, as a
// nine-slice and in bands of rows.
#include "shell/resample.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/sdl_fixture.h"
#include "shell/sprite_decoder.h"

namespace shell {
namespace {

// The direct form: coverage weights when shrinking, linear when enlarging, colour weighted by
// alpha, summed over both axes at once.
std::vector<std::pair<int, float>> Weights(int source, int target, int i) {
  std::vector<std::pair<int, float>> out;
  const double scale = static_cast<double>(source) / target;
  if (scale > 1) {
    const double lo = i * scale, hi = lo + scale;
    for (int s = static_cast<int>(lo); s < source && s < hi; ++s) {
      const double w = std::min(hi, s + 1.0) - std::max(lo, static_cast<double>(s));
      if (w > 0) out.emplace_back(s, static_cast<float>(w));
    }
  } else {
    const double centre = (i + 0.5) * scale - 0.5;
    const int s0 = static_cast<int>(std::floor(centre));
    const double f = centre - s0;
    out.emplace_back(std::clamp(s0, 0, source - 1), static_cast<float>(1 - f));
    if (f > 0) out.emplace_back(std::clamp(s0 + 1, 0, source - 1), static_cast<float>(f));
  }
  float total = 0;
  for (const auto& [s, w] : out) total += w;
  for (auto& [s, w] : out) w /= total;
  return out;
}

void DirectResample(SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
  for (int y = 0; y < to.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                 (to.y + y) * dst->pitch);
    const auto ys = Weights(from.h, to.h, y);
    for (int x = 0; x < to.w; ++x) {
      const auto xs = Weights(from.w, to.w, x);
      double a = 0, r = 0, g = 0, b = 0;
      for (const auto& [sy, wy] : ys) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(src->pixels) + (from.y + sy) * src->pitch);
        for (const auto& [sx, wx] : xs) {
          const std::uint32_t p = line[from.x + sx];
          const double w = static_cast<double>(wy) * wx * (p >> 24);
          a += w;
          r += w * ((p >> 16) & 0xff);
          g += w * ((p >> 8) & 0xff);
          b += w * (p & 0xff);
        }
      }
      auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0));
      };
      row[to.x + x] =
          a <= 0 ? 0 : (byte(a) << 24) | (byte(r / a) << 16) | (byte(g / a) << 8) | byte(b / a);
    }
  }
}

SDL_Surface* Canvas(int w, int h) {
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(canvas, nullptr, 0);
  return canvas;
}

// The largest difference of one channel between two canvases of one size: alpha everywhere,
// the colour where both are at least 1/16 opaque (colour is a sum over alpha, so the last bit
// of a nearly transparent pixel's colour is the last bit of its sums' order).
int LargestDifference(SDL_Surface* a, SDL_Surface* b) {
  int largest = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch);
    const auto* pb = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) {
      const bool coloured = (pa[x] >> 24) >= 16 && (pb[x] >> 24) >= 16;
      for (int shift = coloured ? 0 : 24; shift < 32; shift += 8) {
        const int ca = static_cast<int>((pa[x] >> shift) & 0xff);
        const int cb = static_cast<int>((pb[x] >> shift) & 0xff);
        largest = std::max(largest, std::abs(ca - cb));
      }
    }
  }
  return largest;
}

struct Case {
  const char* file;
  int w, h;  // the target size
};

TEST(ResampleTest, TheSeparableSumsMatchTheDirectOnesWithinRounding) {
  testing::StartSdlLibraries();
  const Case cases[] = {
      {"Images/Cards/01_12.png", 229, 321},        // a 10-hand table's main hand, from the file
      {"Images/Cards/01_12.png", 171, 239},        // just over half the file: the most taps
      {"Images/Cards/01_12.png", 340, 476},        // 1:1
      {"Images/Cards/01_12.png", 443, 619},        // enlarged
      {"Images/g_jacks_or_better.png", 494, 329},  // a lobby tile on a phone
      {"Images/coin_1.png", 165, 128},             // edges next to transparent pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " to " + std::to_string(c.w) + " x " + std::to_string(c.h));
    const DecodedSprite decoded = DecodeSprite(std::string(QUINTARO_RESOURCE_DIR) + "/" + c.file);
    ASSERT_NE(decoded.surface, nullptr);
    SDL_Surface* src = decoded.surface;
    SDL_Surface* direct = Canvas(c.w, c.h);
    SDL_Surface* separable = Canvas(c.w, c.h);
    SDL_Surface* banded = Canvas(c.w, c.h);
    DirectResample(src, {0, 0, src->w, src->h}, direct, {0, 0, c.w, c.h});
    Resample(src, {0, 0, src->w, src->h}, separable, {0, 0, c.w, c.h});
    for (int row = 0; row < c.h; row += 37) {
      Resample(src, {0, 0, src->w, src->h}, banded, {0, 0, c.w, c.h}, {row, row + 37});
    }
    EXPECT_LE(LargestDifference(direct, separable), 1);
    EXPECT_EQ(LargestDifference(separable, banded), 0) << "bands: the same pixels as at once";
    for (SDL_Surface* s : {src, direct, separable, banded}) SDL_FreeSurface(s);
  }
}

TEST(ResampleTest, ANineSliceInBandsIsTheNineSliceAtOnce) {
  testing::StartSdlLibraries();
  const DecodedSprite popup =
      DecodeSprite(std::string(QUINTARO_RESOURCE_DIR) + "/Images/popup.png");
  ASSERT_NE(popup.surface, nullptr);
  // A dialog's frame on a phone: its borders at 80 file pixels, drawn at 73.
  const std::array<float, 4> borders{80, 80, 80, 80};
  const std::array<int, 4> drawn{73, 73, 73, 73};
  SDL_Surface* whole = Canvas(988, 1426);
  SDL_Surface* banded = Canvas(988, 1426);
  ResampleSliced(popup.surface, borders, whole, drawn);
  // Bands that start and end inside the corners and inside the middle.
  for (int row = 0; row < 1426; row += 50) {
    ResampleSliced(popup.surface, borders, banded, drawn, {row, row + 50});
  }
  EXPECT_EQ(LargestDifference(whole, banded), 0);
  for (SDL_Surface* s : {popup.surface, whole, banded}) SDL_FreeSurface(s);
}

}  // namespace
}  // namespace shell
