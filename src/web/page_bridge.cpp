// The page bridge: functions exported to JavaScript, and the page visibility callbacks.
#include "web/page_bridge.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace web {
namespace {

PageBridge g_bridge;
bool g_attached = false;
std::string g_answer;  // the last answer handed to JavaScript; valid until the next call

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (g_attached && g_bridge.pause) g_bridge.pause(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace

void Attach(PageBridge bridge) {
  g_bridge = std::move(bridge);
  g_attached = true;
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
  // Leaving the page (closing the tab, navigating away) is a pause too, also where a browser
  // sends no visibility change first; a pause already made is not made twice.
  EM_ASM({
    addEventListener(
        'pagehide', function() { Module['_quintaro_page_hide'](); });
  });
}

// The script inside is JavaScript, which clang-format would break (`!==` becomes `!= =`).
// clang-format off
bool CanvasKeepsPixels() {
  return EM_ASM_INT({
    var gl = typeof GLctx !== 'undefined' ? GLctx : null;
    var attributes = gl && gl.getContextAttributes();
    return attributes && attributes.preserveDrawingBuffer ? 1 : 0;
  }) != 0;
}
// clang-format on

void Detach() {
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  g_attached = false;
  g_bridge = {};
}

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void quintaro_page_hide() {
  if (web::g_attached && web::g_bridge.pause) web::g_bridge.pause(true);
}

// The state JSON, or "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* quintaro_dump() {
  using web::g_answer;
  g_answer = web::g_attached && web::g_bridge.dump ? web::g_bridge.dump() : "null";
  return g_answer.c_str();
}

// {"x","y","w","h"} in CSS pixels of the element named `name`, or "null" when none is on screen.
EMSCRIPTEN_KEEPALIVE const char* quintaro_locate(const char* name) {
  using web::g_answer;
  std::optional<web::PageRect> rect;
  if (web::g_attached && web::g_bridge.locate && name != nullptr) rect = web::g_bridge.locate(name);
  g_answer =
      rect ? nlohmann::json{{"x", rect->x}, {"y", rect->y}, {"w", rect->w}, {"h", rect->h}}.dump()
           : "null";
  return g_answer.c_str();
}

// {"x","y"} in CSS pixels of the virtual point (x, y), or "null" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* quintaro_page_point(float x, float y) {
  using web::g_answer;
  if (!web::g_attached || !web::g_bridge.to_page) {
    g_answer = "null";
  } else {
    const web::PageRect point = web::g_bridge.to_page(x, y);
    g_answer = nlohmann::json{{"x", point.x}, {"y", point.y}}.dump();
  }
  return g_answer.c_str();
}

// {"heap","in_use","free"}: bytes of the wasm memory, of it the allocator's blocks in use and
// those it holds free (the memory never shrinks: the heap is the peak's high-water mark).
EMSCRIPTEN_KEEPALIVE const char* quintaro_memory() {
  using web::g_answer;
  const struct mallinfo info = mallinfo();
  g_answer = nlohmann::json{{"heap", EM_ASM_DOUBLE({ return HEAPU8.length; })},
                            {"in_use", static_cast<double>(info.uordblks)},
                            {"free", static_cast<double>(info.fordblks)}}
                 .dump();
  return g_answer.c_str();
}

// The summary of the frames measured so far (the page opened with ?frame-stats=FILE, FILE in
// the page's memory): {"frames","median_ms","p99_ms","max_ms","max_frame","first_frame_ms"}, as
// the summary line of a window's --frame-stats file; "null" when not measured.
EMSCRIPTEN_KEEPALIVE const char* quintaro_frame_stats() {
  using web::g_answer;
  g_answer = web::g_attached && web::g_bridge.frame_stats ? web::g_bridge.frame_stats() : "null";
  return g_answer.c_str();
}

// 1 while the lobby is the screen, 0 at a table or before the game runs: the page offers its
// install button only there, where nothing of the game sits under it.
EMSCRIPTEN_KEEPALIVE int quintaro_at_lobby() {
  return web::g_attached && web::g_bridge.at_lobby && web::g_bridge.at_lobby() ? 1 : 0;
}

}  // extern "C"
