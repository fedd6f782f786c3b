// Files in the application's persistent data folder, addressed by plain file names (no folders).
// The primitive steps are virtual so that a test can fail any one of them; WriteFileAtomically
// composes them into a write that leaves either the old or the new file, never a torn one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Files {
 public:
  using Handle = int;

  virtual ~Files() = default;

  // Cap of ReadAll without one: the data folder holds only small files.
  static constexpr std::size_t kDefaultMaxBytes = 64 * 1024;

  // Whether the name is taken (also by a link, which is not followed).
  virtual bool Exists(const std::string& name) = 0;
  // The whole content of a regular file of at most `max_bytes`; nothing when the file is
  // missing, is anything else (device, FIFO, folder), is larger, or cannot be read. Never
  // waits for a writer.
  virtual std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                           std::size_t max_bytes) = 0;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name) {
    return ReadAll(name, kDefaultMaxBytes);
  }

  // Creates a new file, opened for writing; fails when the name is already taken, also by a
  // link (which is never followed).
  virtual std::optional<Handle> Create(const std::string& name) = 0;
  virtual bool Write(Handle handle, std::span<const std::uint8_t> bytes) = 0;
  virtual bool Sync(Handle handle) = 0;  // flush to the device (fsync)
  virtual bool Close(Handle handle) = 0;
  virtual bool Rename(const std::string& from, const std::string& to) = 0;  // replaces `to`
  virtual bool Remove(const std::string& name) = 0;
  virtual bool SyncFolder() = 0;  // makes a rename durable
  // Whether a save that the screen must not show before it lasts is still on its way there (a
  // write finished on a thread after the frame that saved, or a browser's copy to its storage).
  // A window holds its frames while it is. False where a save lasts once its steps have returned.
  virtual bool SavePending() { return false; }

  // Full path of a name, for log lines only.
  virtual std::string PathOf(const std::string& name) const = 0;

  // Whether the last ReadAll that gave nothing met a file that is there but could not be read
  // (an I/O error, a denied open): such a file is not damage, and is left where it is. A missing
  // file, a link (never followed), anything but a regular file, or one too large is not this.
  virtual bool LastReadFailed() const { return false; }

  // A layer that finishes whole-file writes after WriteFileAtomically has returned (their
  // flushes off the frame) overrides these two; for every other layer a write is finished, and
  // its result told, when it returns.
  // Waits until every write handed over is on the disk; false when a write of `name` failed
  // since the last Settle or TakeLateFailure of `name`.
  virtual bool Settle(const std::string& name) {
    static_cast<void>(name);
    return true;
  }
  // Without waiting: whether a write of `name` handed over has failed since then (told once).
  virtual bool TakeLateFailure(const std::string& name) {
    static_cast<void>(name);
    return false;
  }
};

// ReadAll, tried again while it fails with LastReadFailed (a disk's transient error), at most
// kReadAttempts times in all, kReadRetryPause apart. `failed` (if given) tells whether the last
// try still could not read a file that is there.
inline constexpr int kReadAttempts = 3;
inline constexpr int kReadRetryPauseMs = 20;
std::optional<std::vector<std::uint8_t>> ReadWithRetries(Files& files, const std::string& name,
                                                         std::size_t max_bytes, bool* failed);

// Temporary file in the same folder under a fresh unpredictable name (TemporaryNameFor), write,
// fsync, close, rename over the target, fsync the folder. Returns false (and removes the temporary
// file) if any step fails. Only the folder sync comes after the rename: when it alone fails, the
// new content is in place but may not survive a power cut.
bool WriteFileAtomically(Files& files, const std::string& name,
                         std::span<const std::uint8_t> bytes);

// A fresh, unpredictable temporary name for `name`: "<name>.tmp-" and 16 hex digits.
std::string TemporaryNameFor(const std::string& name);
// Whether `name` has that form (such a file is left behind only by a crash).
bool IsTemporaryName(const std::string& name);

// Moves an unreadable file out of the way without deleting it: renames it to
// "<name>.bad-<n>" with the first n from 1 not yet taken. Returns the new name, or nothing
// when the rename failed.
std::optional<std::string> KeepAside(Files& files, const std::string& name);
// KeepAside, told as a damaged file's log line tells it: "kept as <path>" or "could not move it
// aside".
std::string KeepAsideNote(Files& files, const std::string& name);

}  // namespace platform
