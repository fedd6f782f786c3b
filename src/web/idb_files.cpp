// IdbFiles: the POSIX folder, plus a request to the page to persist it after each change.
#include "web/idb_files.h"

#include <emscripten.h>

namespace web {

void RequestPersist() {
  // The page defines the function (pre.js); a page without it (a bare test harness) keeps the
  // data in memory only.
  EM_ASM({
    if (typeof Module.quintaroPersist == 'function') Module.quintaroPersist();
  });
}

bool IdbFiles::Rename(const std::string& from, const std::string& to) {
  const bool done = folder_.Rename(from, to);
  if (done) RequestPersist();
  return done;
}

bool IdbFiles::Remove(const std::string& name) {
  const bool done = folder_.Remove(name);
  if (done) RequestPersist();
  return done;
}

bool IdbFiles::SyncFolder() {
  // The in-memory folder has no device to flush to; what makes the save durable here is the
  // copy to IndexedDB, which the rename before this already asked for. Asking again is cheap:
  // queued requests collapse into one.
  folder_.SyncFolder();
  RequestPersist();
  return true;
}

}  // namespace web
