// Opening a shared library at run time: dlopen and dlsym, with their failures in words.
#include "shell/loaded_library.h"

#include <dlfcn.h>

namespace shell {

LoadedLibrary::LoadedLibrary(const char* name) : name_(name) {
  // Every function resolved now, so that a missing one is found here and not at a first call;
  // local, so that nothing the program links resolves to it.
  handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = why != nullptr ? why : name_ + ": cannot be loaded";
  }
}

void* LoadedLibrary::Symbol(const char* symbol) {
  if (!error_.empty()) return nullptr;
  void* found = dlsym(handle_, symbol);
  if (found == nullptr) error_ = name_ + " lacks a function the game uses: " + symbol;
  return found;
}

}  // namespace shell
