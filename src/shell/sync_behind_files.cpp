// SyncBehindFiles: one thread that fsyncs and closes the deferred files, then the folder, in the
// order they were handed over.
#include "shell/sync_behind_files.h"

#include <algorithm>
#include <utility>

namespace shell {

SyncBehindFiles::SyncBehindFiles(platform::Files& inner, platform::Log& log,
                                 std::set<std::string> behind, std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds max_delay)
    : inner_(inner),
      log_(log),
      behind_(std::move(behind)),
      quiet_(quiet),
      max_delay_(max_delay),
      worker_([this] { Work(); }) {}

SyncBehindFiles::~SyncBehindFiles() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();  // the thread empties the queue before it returns
  ReportFailures();
}

bool SyncBehindFiles::Behind(const std::string& name) const {
  // A whole-file write goes through "<name>.tmp-<16 hex digits>".
  if (!platform::IsTemporaryName(name)) return false;
  return behind_.contains(name.substr(0, name.rfind(".tmp-")));
}

std::optional<platform::Files::Handle> SyncBehindFiles::Create(const std::string& name) {
  ReportFailures();
  const std::optional<Handle> handle = inner_.Create(name);
  if (handle && Behind(name)) deferred_[*handle] = name.substr(0, name.rfind(".tmp-"));
  return handle;
}

bool SyncBehindFiles::Sync(Handle handle) {
  if (deferred_.contains(handle)) {
    unsynced_.insert(handle);  // done by the thread once the file is closed here
    return true;
  }
  Drain();  // the flushes asked for before this one reach the disk first
  return inner_.Sync(handle);
}

bool SyncBehindFiles::Close(Handle handle) {
  const auto deferred = deferred_.find(handle);
  if (deferred == deferred_.end()) return inner_.Close(handle);
  std::string name = std::move(deferred->second);
  deferred_.erase(deferred);
  if (unsynced_.erase(handle) == 0) return inner_.Close(handle);  // nothing to flush
  // The descriptor stays open until the thread has flushed it; a failure then is logged.
  Post({handle, std::move(name)});
  return true;
}

bool SyncBehindFiles::Rename(const std::string& from, const std::string& to) {
  const bool renamed = inner_.Rename(from, to);
  if (renamed && Behind(from)) folder_sync_due_ = true;
  return renamed;
}

bool SyncBehindFiles::SyncFolder() {
  if (folder_sync_due_) {
    folder_sync_due_ = false;
    Post({-1, {}});  // after the file's own flush, posted by Close
    return true;
  }
  Drain();
  return inner_.SyncFolder();
}

void SyncBehindFiles::Post(Job job) {
  {
    const std::lock_guard lock(mutex_);
    last_post_ = std::chrono::steady_clock::now();
    if (jobs_.empty()) first_post_ = last_post_;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void SyncBehindFiles::Drain() {
  std::unique_lock lock(mutex_);
  urgent_ = true;
  wake_.notify_all();
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  urgent_ = false;
  lock.unlock();
  ReportFailures();
}

long long SyncBehindFiles::flushed() const {
  const std::lock_guard lock(mutex_);
  return flushed_;
}

void SyncBehindFiles::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing is left to flush
    // The end of the burst (see the header), unless a Drain or the end of the run waits.
    for (;;) {
      if (stopping_ || urgent_) break;
      const auto start = std::min(last_post_ + quiet_, first_post_ + max_delay_);
      if (std::chrono::steady_clock::now() >= start) break;
      wake_.wait_until(lock, start);
    }
    const Job job = jobs_.front();
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    bool ok = true;
    if (job.handle < 0) {
      ok = inner_.SyncFolder();
    } else {
      ok = inner_.Sync(job.handle);
      ok = inner_.Close(job.handle) && ok;
    }
    lock.lock();
    busy_ = false;
    ++flushed_;
    if (!ok) {
      failures_.push_back(job.handle < 0 ? std::string("the data folder")
                                         : inner_.PathOf(job.name));
    }
    if (jobs_.empty()) idle_.notify_all();
  }
}

void SyncBehindFiles::ReportFailures() {
  std::vector<std::string> failures;
  {
    const std::lock_guard lock(mutex_);
    failures.swap(failures_);
  }
  for (const std::string& what : failures) {
    log_.Error("files: could not flush " + what +
               " to the disk; a power cut may lose its last save");
  }
}

}  // namespace shell
