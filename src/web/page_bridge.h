// What the page (its scripts and the browser tests) may ask of the running game, and the page
// events the game follows. The window loop attaches its session here once it runs.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace web {

// A rectangle in CSS pixels of the page, top-left origin.
struct PageRect {
  double x = 0, y = 0, w = 0, h = 0;
};

struct PageBridge {
  std::function<std::string()> dump;  // the controller's state as JSON, as the desktop `dump`
  std::function<std::optional<PageRect>(const std::string&)> locate;  // an on-screen element
  std::function<PageRect(float, float)>
      to_page;                      // a virtual point (centre origin, y up), w = h = 0
  std::function<void(bool)> pause;  // page hidden (true) or shown again (false)
  std::function<bool()> at_lobby;   // the lobby is the screen (not a table)
  // The frames' timings so far as JSON (the --frame-stats summary), "null" when not measured.
  std::function<std::string()> frame_stats;
};

// Registers the page's visibility and page-hide events, which pause and resume the game at once
// (frames stop while a page is hidden, so an event left in SDL's queue would come too late).
void Attach(PageBridge bridge);
void Detach();

// Whether the page's canvas keeps what was drawn from one frame to the next (the page loader
// asks for a preserved drawing buffer): the renderer then draws only what changed, straight
// into it.
bool CanvasKeepsPixels();

}  // namespace web
