// The data folder with the flushes of chosen files taken off the frame. A whole-file write of
// one of them (platform::WriteFileAtomically) creates, writes and renames its temporary file at
// once, as before, so a killed process loses nothing the game has shown as saved: the kernel
// holds the new file. Its two fsyncs (the file, then the folder) are done by a thread after the
// burst of saves it came in (a settlement saves the balance, the preferences several times and
// the statistics in one frame): kQuiet after the burst's last save, kMaxDelay after its first
// at the latest, so that the journal commits the fsyncs force do not hold up the burst's own
// renames on the frame (they did, by 8 to 12 ms in a settlement frame now and then). A power
// cut can lose the writes of the last kMaxDelay plus an fsync's time. Every other file keeps its
// flushes in the caller's order: before a flush of its own, all the flushes waiting on the
// thread are done at once, so the purchase ledger's steps never reach the disk ahead of the
// balance saved before them.
#pragma once

#include <chrono>
#include <condition_variable>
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
  // The thread starts flushing once no save has come for kQuiet, or kMaxDelay after the first
  // save waiting, whichever comes first.
  static constexpr std::chrono::milliseconds kQuiet{40};
  static constexpr std::chrono::milliseconds kMaxDelay{250};

  // `behind`: the names whose writes are flushed by the thread (the balance, the preferences,
  // the statistics, saved by the frame that settles a play).
  SyncBehindFiles(platform::Files& inner, platform::Log& log, std::set<std::string> behind,
                  std::chrono::milliseconds quiet = kQuiet,
                  std::chrono::milliseconds max_delay = kMaxDelay);
  ~SyncBehindFiles() override;  // every flush waiting is done first
  SyncBehindFiles(const SyncBehindFiles&) = delete;
  SyncBehindFiles& operator=(const SyncBehindFiles&) = delete;

  using Files::ReadAll;
  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return inner_.ReadAll(name, max_bytes);
  }
  std::optional<Handle> Create(const std::string& name) override;
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    return inner_.Write(handle, bytes);
  }
  bool Sync(Handle handle) override;
  bool Close(Handle handle) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override { return inner_.Remove(name); }
  bool SyncFolder() override;
  std::string PathOf(const std::string& name) const override { return inner_.PathOf(name); }

  // Blocks until every flush handed to the thread is done (started at once).
  void Drain();
  // Flushes done by the thread so far, for tests.
  long long flushed() const;

 private:
  struct Job {
    Handle handle = -1;  // fsynced, then closed; -1: the folder is fsynced
    std::string name;    // for the log line when it fails
  };
  bool Behind(const std::string& name) const;
  void Post(Job job);
  void Work();
  void ReportFailures();  // on the caller's thread: the log is not shared with the worker

  platform::Files& inner_;
  platform::Log& log_;
  const std::set<std::string> behind_;
  const std::chrono::milliseconds quiet_, max_delay_;
  // Handles of files being written for a name in behind_: their Sync waits for the thread.
  std::map<Handle, std::string> deferred_;  // the name each is written for
  std::set<Handle> unsynced_;               // deferred handles whose Sync was asked for
  bool folder_sync_due_ = false;  // a deferred file was renamed: the next SyncFolder waits too
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  bool urgent_ = false;  // a Drain waits: flush without waiting for the burst to end
  std::chrono::steady_clock::time_point first_post_, last_post_;  // of the jobs waiting
  long long flushed_ = 0;
  std::vector<std::string> failures_;
  std::thread worker_;
};

}  // namespace shell
