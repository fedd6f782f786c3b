// A shared library opened while the program runs, when it is first needed, instead of by the
// dynamic linker at exec: loading a library and the libraries it needs costs the start a
// millisecond or more each, which a thread can pay while the window opens. The desktop loads
// SDL_ttf, SDL_image (sdl_libraries.cpp) and SDL_mixer (sdl_audio.cpp) this way.
#pragma once

#include <string>

namespace shell {

class LoadedLibrary {
 public:
  // Opens the library of file name `name` (as the dynamic linker would find it) for the rest of
  // the process; error() says why when it cannot be.
  explicit LoadedLibrary(const char* name);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Points `function` at the library's function `symbol`; once one is missing, error() names
  // the first and every later Find leaves its pointer null.
  template <typename F>
  void Find(const char* symbol, F& function) {
    function = reinterpret_cast<F>(Symbol(symbol));
  }

  // Empty while the library is open and has every function looked up.
  const std::string& error() const { return error_; }

 private:
  void* Symbol(const char* symbol);

  std::string name_;
  void* handle_ = nullptr;  // never closed: the functions found stay in use
  std::string error_;
};

// A table of a library's functions, or why there is none.
template <typename Functions>
struct LoadedFunctions {
  Functions functions;
  std::string error;  // empty when every function is there

  // The functions; null, with the reason in `why`, when there are none.
  const Functions* Checked(std::string& why) const {
    if (error.empty()) return &functions;
    why = error;
    return nullptr;
  }
};

}  // namespace shell

// Points `field` at the library function `function`: looked up by its name in the LoadedLibrary
// `library` where libraries are loaded at use (QUINTARO_LIBRARIES_LOADED_AT_USE: the desktop),
// else the linked one (and `library` is not named).
#if QUINTARO_LIBRARIES_LOADED_AT_USE
#define QUINTARO_BIND(library, field, function) (library).Find(#function, field)
#else
#define QUINTARO_BIND(library, field, function) ((field) = &function)
#endif
