// A software SDL renderer on an in-memory surface, with the build's sprites and fonts, for tests
// of drawing without a display.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <memory>

#include "shell/renderer.h"
#include "support/fakes.h"
#include "support/world.h"
#include "toolkit/scene.h"
#include "toolkit/scheduler.h"

namespace shell::testing {

// SDL_ttf and SDL_image for the whole test program; no video subsystem is needed.
inline void StartSdlLibraries() {
  static const bool started = [] {
    SDL_Init(0);
    TTF_Init();
    IMG_Init(IMG_INIT_PNG);
    return true;
  }();
  (void)started;
}

class Offscreen {
 public:
  // `threads`: as a host with threads, or as one without (everything runs on the caller, in the
  // scheduler's slices or where the test runs it).
  Offscreen(int width, int height, bool threads = true) {
    StartSdlLibraries();
    if (threads) {
      scheduler_ = std::make_unique<toolkit::ThreadScheduler>();
    } else {
      scheduler_ = std::make_unique<toolkit::SlicedScheduler>();
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    soft_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = std::make_unique<Renderer>(soft_, QUINTARO_RESOURCE_DIR, *scheduler_);
  }
  ~Offscreen() {
    renderer_.reset();
    SDL_DestroyRenderer(soft_);
    SDL_FreeSurface(surface_);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  Renderer& renderer() { return *renderer_; }
  toolkit::Scheduler& scheduler() { return *scheduler_; }
  SDL_Surface* surface() { return surface_; }

  // 0xRRGGBB of one output pixel.
  std::uint32_t Pixel(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
  }
  // How many output pixels differ from `other`'s (the same size).
  int DifferingPixels(const Offscreen& other) const {
    int differing = 0;
    for (int y = 0; y < surface_->h; ++y) {
      for (int x = 0; x < surface_->w; ++x) differing += Pixel(x, y) != other.Pixel(x, y);
    }
    return differing;
  }
  void Fill(std::uint32_t rgb) { SDL_FillRect(surface_, nullptr, 0xff000000 | rgb); }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* soft_ = nullptr;
  std::unique_ptr<toolkit::Scheduler> scheduler_;  // outlives the renderer
  std::unique_ptr<Renderer> renderer_;
};

// A scene on the reference virtual screen (640 x 1136) with the build's sprite manifest.
struct SceneFixture {
  SceneFixture() { StartSdlLibraries(); }
  toolkit::SpriteCatalog sprites = quintaro::testing::BuildSprites();
  quintaro::testing::RecordingLog log;
  toolkit::Scene scene{sprites, log};
  toolkit::Element& root() { return scene.root(); }
};

}  // namespace shell::testing
