// The data folder with the whole-file writes of chosen files taken off the frame. A write of one
// of them (platform::WriteFileAtomically) is only staged on the caller's thread: its bytes are
// handed to one thread, which does the whole atomic write there in the order a database commits
// (write the temporary file, fsync it, close it, rename it over the file, fsync the folder), so
// a rename never reaches the disk before the data it names. Until that thread reports the write
// done, the file counts as not saved: a held file's write holds the display (Holding), so no
// frame shows a balance that a kill or a power cut could still take back, and a failure is told
// (Files::TakeLateFailure, Files::Settle) rather than only logged.
//
// The queue is bounded: one write waits per file, a later one replaces its bytes (only the last
// content of a file matters), so a burst of saves opens one descriptor at a time. Held files are
// written before the others waiting. Every other file keeps its steps in the caller's order, on
// the caller's thread, after all the writes handed over are done (Drain), so the purchase
// ledger's steps never reach the disk ahead of the balance saved before them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace shell {

class SyncBehindFiles final : public platform::Files {
 public:
  // `behind`: the names whose writes the thread does (the balance, the preferences, the
  // statistics: a settlement saves all three in one frame). `held`: those of them whose write
  // in flight holds the display (the balance).
  SyncBehindFiles(platform::Files& inner, platform::Log& log, std::set<std::string> behind,
                  std::set<std::string> held);
  ~SyncBehindFiles() override;  // every write handed over is done first
  SyncBehindFiles(const SyncBehindFiles&) = delete;
  SyncBehindFiles& operator=(const SyncBehindFiles&) = delete;

  using Files::ReadAll;
  // A file whose write is waiting reads as that write will leave it.
  bool Exists(const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override;
  std::optional<Handle> Create(const std::string& name) override;
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override;
  bool Sync(Handle handle) override;
  bool Close(Handle handle) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override;
  bool SyncFolder() override;
  std::string PathOf(const std::string& name) const override { return inner_.PathOf(name); }
  bool LastReadFailed() const override { return last_read_failed_; }
  bool Settle(const std::string& name) override;
  bool TakeLateFailure(const std::string& name) override;

  // Whether a write of a held file is waiting or under way: the frame that shows what it saved
  // is not shown yet.
  bool Holding() const;
  bool SavePending() override { return Holding(); }
  // Blocks while Holding.
  void WaitWhileHolding();
  // Blocks until every write handed over is done.
  void Drain();
  // Writes done by the thread so far, and the most that ever waited at once, for tests.
  long long written() const;
  std::size_t most_waiting() const;

 private:
  struct Staged {
    std::string target;  // the file the temporary name stands for
    std::vector<std::uint8_t> bytes;
  };
  bool Behind(const std::string& temporary) const;
  void Hand(const std::string& name, std::vector<std::uint8_t> bytes);
  void Work();
  void ReportFailures();  // on the caller's thread: the log is not shared with the worker

  platform::Files& inner_;
  platform::Log& log_;
  const std::set<std::string> behind_, held_;
  // Writes being staged on the caller's thread, by their temporary name and handle.
  std::map<Handle, std::string> handles_;
  std::map<std::string, Staged> staged_;
  Handle next_handle_ = -2;  // staged handles are negative: never a descriptor
  bool folder_sync_owed_ =
      false;  // a staged rename was handed over: its folder sync is the thread's
  bool last_read_failed_ = false;

  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::string> order_;                             // names waiting, oldest first
  std::map<std::string, std::vector<std::uint8_t>> waiting_;  // their bytes
  std::string writing_;                                       // under way on the thread ("": none)
  std::vector<std::uint8_t> writing_bytes_;
  std::map<std::string, int> failed_;  // writes that failed, per name, not yet told
  std::vector<std::string> failures_;  // for the log
  bool stopping_ = false;
  long long written_ = 0;
  std::size_t most_waiting_ = 0;
  std::thread worker_;
};

}  // namespace shell
