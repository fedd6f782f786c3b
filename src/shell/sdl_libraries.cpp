// SDL's font and image libraries, loaded or linked, and SDL with both started for a run.
#include "shell/sdl_libraries.h"

#include "shell/loaded_library.h"

namespace shell {

namespace {

LoadedFunctions<TtfFunctions> OpenTtf() {
  LoadedFunctions<TtfFunctions> loaded;
#if QUINTARO_LIBRARIES_LOADED_AT_USE
  LoadedLibrary library("libSDL2_ttf-2.0.so.0");
#endif
  TtfFunctions& f = loaded.functions;
  QUINTARO_BIND(library, f.init, TTF_Init);
  QUINTARO_BIND(library, f.quit, TTF_Quit);
  QUINTARO_BIND(library, f.open_font_rw, TTF_OpenFontRW);
  QUINTARO_BIND(library, f.close_font, TTF_CloseFont);
  QUINTARO_BIND(library, f.glyph_is_provided32, TTF_GlyphIsProvided32);
  QUINTARO_BIND(library, f.size_utf8, TTF_SizeUTF8);
  QUINTARO_BIND(library, f.font_ascent, TTF_FontAscent);
  QUINTARO_BIND(library, f.font_descent, TTF_FontDescent);
  QUINTARO_BIND(library, f.font_line_skip, TTF_FontLineSkip);
  QUINTARO_BIND(library, f.render_utf8_blended, TTF_RenderUTF8_Blended);
#if QUINTARO_LIBRARIES_LOADED_AT_USE
  if (!library.error().empty()) loaded.error = "SDL_ttf could not start: " + library.error();
#endif
  return loaded;
}

LoadedFunctions<ImageFunctions> OpenImage() {
  LoadedFunctions<ImageFunctions> loaded;
#if QUINTARO_LIBRARIES_LOADED_AT_USE
  LoadedLibrary library("libSDL2_image-2.0.so.0");
#endif
  ImageFunctions& f = loaded.functions;
  decltype(&IMG_Init) init = nullptr;
  QUINTARO_BIND(library, init, IMG_Init);
  QUINTARO_BIND(library, f.quit, IMG_Quit);
  QUINTARO_BIND(library, f.load, IMG_Load);
  QUINTARO_BIND(library, f.save_png, IMG_SavePNG);
#if QUINTARO_LIBRARIES_LOADED_AT_USE
  if (!library.error().empty()) {
    loaded.error = "SDL_image could not start: " + library.error();
    return loaded;
  }
#endif
  // Once for the process: IMG_Init calls do not stack, and the decoding threads may already be
  // waiting for these functions.
  if ((init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
    loaded.error = std::string("SDL_image has no PNG support: ") + IMG_GetError();
  }
  return loaded;
}

const LoadedFunctions<TtfFunctions>& TtfOnce() {
  static const LoadedFunctions<TtfFunctions> loaded = OpenTtf();
  return loaded;
}

const LoadedFunctions<ImageFunctions>& ImageOnce() {
  static const LoadedFunctions<ImageFunctions> loaded = OpenImage();
  return loaded;
}

}  // namespace

const TtfFunctions* LoadTtf(std::string& error) {
  return TtfOnce().Checked(error);
}

const ImageFunctions* LoadImage(std::string& error) {
  return ImageOnce().Checked(error);
}

const TtfFunctions& Ttf() {
  return TtfOnce().functions;
}

SdlLibraries::SdlLibraries(bool video, bool in_background) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a touch arrives once, as a finger
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  const Uint32 systems = video ? SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER : 0;
  if (SDL_Init(systems) != 0) {
    error_ = std::string("SDL could not start: ") + SDL_GetError();
    return;
  }
  sdl_ = true;
  if (in_background) {
    starting_ = std::thread([this] { StartLibraries(); });
  } else {
    StartLibraries();
  }
}

// Images first: the sprites decoded ahead wait for them, the fonts only the first texts.
void SdlLibraries::StartLibraries() {
  image_ = LoadImage(error_);
  if (image_ == nullptr) return;
  const TtfFunctions* ttf = LoadTtf(error_);
  if (ttf == nullptr) return;
  if (ttf->init() != 0) {
    error_ = std::string("SDL_ttf could not start: ") + TTF_GetError();
    return;
  }
  ttf_ = ttf;
}

const std::string& SdlLibraries::error() {
  if (starting_.joinable()) starting_.join();
  return error_;
}

SdlLibraries::~SdlLibraries() {
  if (starting_.joinable()) starting_.join();
  if (image_ != nullptr) image_->quit();
  if (ttf_ != nullptr) ttf_->quit();
  if (sdl_) SDL_Quit();
}

}  // namespace shell
