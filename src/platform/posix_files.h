// Files on a real folder of the local file system (POSIX calls), owner-only permissions. The
// folder is opened once; every file is reached relative to it and links are never written
// through, so a link planted in the folder cannot redirect a write elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

class PosixFiles final : public Files {
 public:
  // Creates the folder (and missing parents) with mode 0700 when it does not exist yet, then
  // opens it for the lifetime of this object.
  explicit PosixFiles(std::string folder);
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  // Whether files can be created in the folder (checked by creating and removing a probe file).
  // When not, `why` (if given) receives one line naming the folder and the reason.
  bool Usable(std::string* why);

  enum class Lock {
    kHeld,         // this object holds the folder until it is destroyed
    kBusy,         // another process (or object) holds it: the game already runs on it
    kUnsupported,  // the file system cannot lock; nothing is held
  };
  // Takes the advisory lock of the folder without waiting. Held, it also removes temporary
  // files that a crashed run left behind (no other writer can be at work then).
  Lock LockFolder();

  const std::string& folder() const { return folder_; }

  using Files::ReadAll;
  bool Exists(const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override;
  // New files are created with mode 0600, exclusively and without following links.
  std::optional<Handle> Create(const std::string& name) override;
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override;
  bool Sync(Handle handle) override;
  bool Close(Handle handle) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override;
  bool SyncFolder() override;
  std::string PathOf(const std::string& name) const override;
  bool LastReadFailed() const override { return last_read_failed_; }

  // Opens the file for appending, creating it (mode 0600) when missing; never through a link.
  // The caller closes the descriptor.
  std::optional<int> OpenForAppend(const std::string& name);

  // A plain file name: not empty, no '/', no "..", no NUL.
  static bool IsPlainName(const std::string& name);

 private:
  void RemoveLeftovers();

  std::string folder_;
  int error_ = 0;       // errno of the failed folder creation or opening, 0 when it is open
  int folder_fd_ = -1;  // the folder, opened once
  bool last_read_failed_ = false;  // see Files::LastReadFailed
};

// Reads a regular file named by a path (not in the data folder) of at most `max_bytes`, without
// waiting on a FIFO or a device. When it cannot, `why` (if given) receives the reason.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t max_bytes, std::string* why);

}  // namespace platform
