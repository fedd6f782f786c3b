// What the pass that builds a frame's list shares with the parts that make its textures (the
// sprite store, the fit cache, the text pieces): the frame, whether slow work may go off the
// frame, whether something the frame needs is still being made, and the renderer's counters.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "toolkit/viewport.h"

struct SDL_Renderer;

namespace shell {

struct RenderStats {
  long long frames_drawn = 0;
  long long frames_skipped = 0;   // lists equal to the last one drawn
  long long draw_calls = 0;       // SDL fill and copy calls, in total
  long long partial_frames = 0;   // frames drawn only where the list changed
  long long sprite_textures = 0;  // sprite textures created (one per sprite and drawn size)
  // Sprite files a frame had to decode itself (none once Prepare and the decoding ahead did).
  long long decoded_in_frames = 0;
  // Frames not drawn because something new in them was still being made on the worker.
  long long frames_held = 0;
};

struct RenderPass {
  // A frame renders new texts and resamples sprites itself for this long at most; the rest is
  // done on the worker (a screen's labels come by the dozen, at about 0.2 ms each).
  static constexpr double kFrameWorkMs = 1.0;

  RenderPass(std::string dir, SDL_Renderer* output)
      : resource_dir(std::move(dir)), renderer(output) {}

  std::string resource_dir;
  SDL_Renderer* renderer = nullptr;  // null before Attach: textures wait for it
  long long frame = 0;               // Draws so far
  toolkit::Viewport viewport;        // the output's letterbox for the pass
  // Sprites seen for the first time are collected and decoded together after a first walk.
  bool collecting = false;
  bool preparing = false;  // in Prepare: its decodes are start-up's, not a frame's
  // A frame is on the screen to keep: slow work may go to the worker meanwhile.
  bool deferring = false;
  // Something new to this frame is still being made: the frame is held.
  bool incomplete = false;
  double work_ms = 0;  // spent on texts and resampling in this frame
  RenderStats stats;
  // Files not yet there (Host::file_ready); null: all there. `needed`: a frame waits for it
  // (hurried), not only the decoding ahead.
  std::function<bool(const std::string& path, bool needed)> file_ready;

  bool InFrameBudget() const { return renderer != nullptr && work_ms < kFrameWorkMs; }
  bool FileReady(const std::string& file, bool needed = true) const {
    return !file_ready || file_ready(resource_dir + "/" + file, needed);
  }
};

}  // namespace shell
