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

namespace {

// The script inside is JavaScript, which clang-format would break (`!==` becomes `!= =`).
// clang-format off
// How many copies to IndexedDB the page has had refused (pre.js), 0 on a page without it.
int RefusedCopies() {
  return EM_ASM_INT({
    var storage = Module['quintaroStorage'];
    return storage && storage.refused ? storage.refused : 0;
  });
}

// Whether the last copy was refused and none has succeeded since.
bool Refusing() {
  return EM_ASM_INT({
    var storage = Module['quintaroStorage'];
    return storage && storage.state === 'refused' ? 1 : 0;
  }) != 0;
}
// clang-format on

}  // namespace

bool IdbFiles::Settle(const std::string& name) {
  if (held_.count(name) == 0) return true;
  refusals_told_[name] = RefusedCopies();
  return !Refusing();
}

bool IdbFiles::TakeLateFailure(const std::string& name) {
  if (held_.count(name) == 0) return false;
  const int refused = RefusedCopies();
  int& told = refusals_told_[name];
  if (refused == told) return false;
  told = refused;
  return true;
}

void IdbFiles::Changed(const std::string& name) {
  RequestPersist(holding_ && held_.count(name) > 0);
}

}  // namespace web
