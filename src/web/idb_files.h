// The data folder of the browser build: a folder of Emscripten's file system mounted on the
// browser's IndexedDB (IDBFS). Reads and writes go to the in-memory copy that the page loaded
// before start-up; every change that completes a save (the folder sync after an atomic rename, a
// rename or removal of its own) asks the page to copy the folder back to IndexedDB.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/posix_files.h"

namespace web {

// Asks the page to write the data folder to IndexedDB. Syncs are queued there, so a request
// while one is running starts exactly one more after it (the later state always lands).
void RequestPersist();

class IdbFiles final : public platform::Files {
 public:
  explicit IdbFiles(platform::PosixFiles& folder) : folder_(folder) {}

  bool Exists(const std::string& name) override { return folder_.Exists(name); }
  using Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return folder_.ReadAll(name, max_bytes);
  }
  std::optional<Handle> Create(const std::string& name) override { return folder_.Create(name); }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    return folder_.Write(handle, bytes);
  }
  bool Sync(Handle handle) override { return folder_.Sync(handle); }
  bool Close(Handle handle) override { return folder_.Close(handle); }
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override;
  bool SyncFolder() override;
  std::string PathOf(const std::string& name) const override { return folder_.PathOf(name); }

 private:
  platform::PosixFiles& folder_;
};

}  // namespace web
