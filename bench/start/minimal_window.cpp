// The least a windowed start can cost here: SDL's video alone started (no timer, audio or other
// subsystem), a window of the game's size and flags, the renderer the game would choose, one
// cleared frame presented. Prints the time from
// the start of main to that present as "first_frame_ms N" and the monotonic time of the present
// as "first_frame_at_ms T", the figures the game's --frame-stats summary gives for its own first
// frame (BM_StartAgainstMinimalWindow compares the two).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "shell/renderer_choice.h"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  int width = 450, height = 800;
  if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: %s [WxH]\n", argv[0]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no SDL video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Quintaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  std::string chosen;
  SDL_Renderer* renderer =
      window != nullptr ? shell::CreateWindowRenderer(window, shell::RendererMode::kAuto, &chosen)
                        : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const auto shown = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(shown - start).count();
  const double at_ms = std::chrono::duration<double, std::milli>(shown.time_since_epoch()).count();
  std::printf("first_frame_ms %.3f first_frame_at_ms %.3f renderer %s\n", ms, at_ms,
              chosen.c_str());
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
