// Sprite decoding: SDL_image per file, a few threads sharing a list of files.
#include "desktop/sprite_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace desktop {

namespace {
// A web build without threads decodes on the calling thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
}  // namespace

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
