// IdbFiles: the POSIX folder, plus a request to the page to persist it after each change.
#include "web/idb_files.h"

#include <emscripten.h>

namespace web {

void RequestPersist(bool hold) {
  // The page defines the function (pre.js); a page without it (a bare test harness) keeps the
  // data in memory only.
  EM_ASM(
      {
        if (typeof Module.quintaroPersist == 'function') Module.quintaroPersist($0 != 0);
      },
      hold ? 1 : 0);
}

std::optional<platform::Files::Handle> IdbFiles::Create(const std::string& name) {
  const std::optional<Handle> handle = folder_.Create(name);
  if (handle) created_[*handle] = name;
  return handle;
}

bool IdbFiles::Close(Handle handle) {
  const bool done = folder_.Close(handle);
  const auto created = created_.find(handle);
  if (created != created_.end()) {
    Changed(created->second);  // written in place, or a temporary file renamed next
    created_.erase(created);
  }
  return done;
}

bool IdbFiles::Rename(const std::string& from, const std::string& to) {
  const bool done = folder_.Rename(from, to);
  if (done) Changed(to);
  return done;
}

bool IdbFiles::Remove(const std::string& name) {
  const bool done = folder_.Remove(name);
  if (done) Changed(name);
  return done;
}

bool IdbFiles::SyncFolder() {
  // The in-memory folder has no device to flush to; what makes the save last here is the copy
  // to IndexedDB that the change before this asked for.
  folder_.SyncFolder();
  return true;
}

bool IdbFiles::SavePending() {
  return EM_ASM_INT({
           return typeof Module.quintaroSavePending == 'function' && Module.quintaroSavePending()
                      ? 1
                      : 0;
         }) != 0;
}

void IdbFiles::Changed(const std::string& name) {
  RequestPersist(holding_ && held_.count(name) > 0);
}

}  // namespace web
