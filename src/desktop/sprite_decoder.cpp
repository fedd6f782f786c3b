// Sprite decoding: SDL_image per file, a few threads sharing a list of files.
#include "desktop/sprite_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace desktop {

namespace {
// A web build without threads decodes on the calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// floor(n / d) for n < 2^18 and 1 <= d <= 1020 (sums of alpha-weighted channels over alphas of a
// 2 x 2 block) as a multiplication: exact because n * d < 2^32.
struct Reciprocals {
  std::array<std::uint64_t, 1021> of{};
  Reciprocals() {
    for (std::uint64_t d = 1; d < of.size(); ++d) of[d] = ((1ULL << 32) + d - 1) / d;
  }
  std::uint32_t Divide(std::uint32_t n, std::uint32_t d) const {
    return static_cast<std::uint32_t>((n * of[d]) >> 32);
  }
};

}  // namespace

// Alpha weighting keeps the colour of edges next to transparent pixels.
SDL_Surface* HalveSurface(SDL_Surface* src) {
  static const Reciprocals kReciprocals;
  const int w = std::max(1, src->w / 2);
  const int h = std::max(1, src->h / 2);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (dst == nullptr) return nullptr;
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  auto line = [src](int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                  std::min(y, src->h - 1) * src->pitch);
  };
  const int last_x = src->w - 1;  // a source one pixel wide repeats its column
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* top = line(2 * y);
    const std::uint32_t* bottom = line(2 * y + 1);
    auto* row =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch);
    for (int x = 0; x < w; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, last_x);
      const std::uint32_t block[4] = {top[x0], top[x1], bottom[x0], bottom[x1]};
      std::uint32_t a = 0, r = 0, g = 0, b = 0;
      for (const std::uint32_t p : block) {
        const std::uint32_t pa = p >> 24;
        a += pa;
        r += ((p >> 16) & 0xff) * pa;
        g += ((p >> 8) & 0xff) * pa;
        b += (p & 0xff) * pa;
      }
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      row[x] = ((a / 4) << 24) | (kReciprocals.Divide(r, a) << 16) |
               (kReciprocals.Divide(g, a) << 8) | kReciprocals.Divide(b, a);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
  return dst;
}

DecodedSprite DecodeSprite(const std::string& path) {
  DecodedSprite out;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) {
    out.why = IMG_GetError();
    if (out.why.empty()) out.why = "cannot be read";
    return out;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr || converted->w <= 0 || converted->h <= 0) {
    if (converted != nullptr) SDL_FreeSurface(converted);
    return out;
  }
  out.surface = converted;
  return out;
}

std::vector<DecodedSprite> DecodeSprites(const std::vector<std::string>& paths) {
  std::vector<DecodedSprite> out(paths.size());
  if (kThreads && paths.size() > 1) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) out[i] = DecodeSprite(paths[i]);
    };
    const std::size_t helpers = std::min<std::size_t>(kDecodeThreads, paths.size()) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();  // the calling thread takes its share
    for (std::thread& thread : threads) thread.join();
    return out;
  }
  for (std::size_t i = 0; i < paths.size(); ++i) out[i] = DecodeSprite(paths[i]);
  return out;
}

}  // namespace desktop
