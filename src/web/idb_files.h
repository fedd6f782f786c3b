// The data folder of the browser build: a folder of Emscripten's file system mounted on the
// browser's IndexedDB (IDBFS). Reads and writes go to the in-memory copy that the page loaded
// before start-up; every change asks the page to copy the folder back to IndexedDB, which it does
// in one transaction at the end of the frame (or when the frame asks, SavePending): the whole
// folder as it is between two frames, never half a save.
//
// A balance shown must be the one IndexedDB has, and the page cannot write anything durable
// before its frame is shown (its storage answers only after the task that asked). So a change
// to a held file (the balance, the purchase records) holds the frame that would show it: the
// window keeps the last frame drawn until the transaction holding the change has completed, a
// frame or a few later; the page's loop runs on meanwhile and returns at once.
//
// A copy that IndexedDB refuses (a full disk) is a failed write of the held files, told to the
// game as a failing disk's is (TakeLateFailure, Settle), which then shows its notice and takes
// no stake until a save is kept. Where the page keeps nothing at all (no IndexedDB, or a store
// that could not be read at the start) there are no copies to refuse: the game plays on in
// memory and the page's own notice says so.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/posix_files.h"

namespace web {

// Asks the page to copy the data folder to IndexedDB at the end of this task. `hold`: the
// frames wait for that copy (SavePending) once HoldFrames has been called.
void RequestPersist(bool hold);

class IdbFiles final : public platform::Files {
 public:
  // `held`: the names whose changes hold the frames until IndexedDB has them.
  IdbFiles(platform::PosixFiles& folder, std::set<std::string> held)
      : folder_(folder), held_(std::move(held)) {}

  // From now on changes to the held files hold the frames. Not before: what start-up saves (a
  // new player's balance, a migrated one) the next start finds again in the same stored files.
  void HoldFrames() { holding_ = true; }

  bool Exists(const std::string& name) override { return folder_.Exists(name); }
  using Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return folder_.ReadAll(name, max_bytes);
  }
  std::optional<Handle> Create(const std::string& name) override;
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    return folder_.Write(handle, bytes);
  }
  bool Sync(Handle handle) override { return folder_.Sync(handle); }
  bool Close(Handle handle) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override;
  bool SyncFolder() override;
  // A held file's change is not yet in IndexedDB. Asking starts the copy of what the folder
  // holds now, if one is due, rather than at the end of the task.
  bool SavePending() override;
  std::string PathOf(const std::string& name) const override { return folder_.PathOf(name); }
  // A page cannot wait for its storage: false for a held file while the last copy of the folder
  // was refused and none has succeeded since; true otherwise, also while the copy of the change
  // just handed over runs (its refusal is told by TakeLateFailure, and its frame is held until
  // it ends).
  bool Settle(const std::string& name) override;
  // For a held file: whether a copy has been refused since the last Settle or TakeLateFailure
  // of `name` (told once).
  bool TakeLateFailure(const std::string& name) override;

 private:
  void Changed(const std::string& name);

  platform::PosixFiles& folder_;
  const std::set<std::string> held_;
  bool holding_ = false;
  std::map<Handle, std::string> created_;     // the name each open file was created under
  std::map<std::string, int> refusals_told_;  // the page's count of refused copies last told
};

}  // namespace web
