// SDL for a run and its font and image libraries, SDL_ttf and SDL_image. The desktop does not
// link the two (QUINTARO_LIBRARIES_LOADED_AT_USE): with the libraries they need they are some
// twenty shared objects, about 3.5 ms of loading before main, which a window's start pays on a
// thread instead while SDL's video starts. The browser links them.
#pragma once

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>
#include <thread>

namespace shell {

// The SDL_ttf functions the shell calls.
struct TtfFunctions {
  decltype(&TTF_Init) init = nullptr;
  decltype(&TTF_Quit) quit = nullptr;
  decltype(&TTF_OpenFontRW) open_font_rw = nullptr;
  decltype(&TTF_CloseFont) close_font = nullptr;
  decltype(&TTF_GlyphIsProvided32) glyph_is_provided32 = nullptr;
  decltype(&TTF_SizeUTF8) size_utf8 = nullptr;
  decltype(&TTF_FontAscent) font_ascent = nullptr;
  decltype(&TTF_FontDescent) font_descent = nullptr;
  decltype(&TTF_FontLineSkip) font_line_skip = nullptr;
  decltype(&TTF_RenderUTF8_Blended) render_utf8_blended = nullptr;
};

// The SDL_image functions the shell calls.
struct ImageFunctions {
  decltype(&IMG_Quit) quit = nullptr;
  decltype(&IMG_Load) load = nullptr;
  decltype(&IMG_SavePNG) save_png = nullptr;
};

// A library's functions, loaded once for the process by the first call, on the caller's thread
// (calls on other threads meanwhile wait for it): null, with the reason in `error`, when the
// library cannot be loaded or lacks one of them. SDL_image's comes with its PNG support started.
const TtfFunctions* LoadTtf(std::string& error);
const ImageFunctions* LoadImage(std::string& error);
// SDL_ttf's functions, for code that holds a font, which LoadTtf's functions opened.
const TtfFunctions& Ttf();

// SDL and its libraries for the session's lifetime.
class SdlLibraries {
 public:
  // SDL, with the video subsystem when `video`; then SDL_image and SDL_ttf, loaded and started
  // on a thread of their own when `in_background` (a window's start: its video starts
  // meanwhile), else at once.
  explicit SdlLibraries(bool video, bool in_background = false);
  ~SdlLibraries();
  SdlLibraries(const SdlLibraries&) = delete;
  SdlLibraries& operator=(const SdlLibraries&) = delete;

  // The first fault, empty when SDL and both libraries started. Waits for the background
  // start; called on one thread at a time.
  const std::string& error();

 private:
  void StartLibraries();

  bool sdl_ = false;
  const TtfFunctions* ttf_ = nullptr;      // started
  const ImageFunctions* image_ = nullptr;  // started
  std::string error_;
  std::thread starting_;
};

}  // namespace shell
