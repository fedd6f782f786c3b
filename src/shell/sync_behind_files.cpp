// SyncBehindFiles: writes of chosen files staged on the caller's thread and committed by one
// thread, each in the atomic order, the held files first, one waiting write per file.
#include "shell/sync_behind_files.h"

#include <algorithm>
#include <utility>

namespace shell {

SyncBehindFiles::SyncBehindFiles(platform::Files& inner, platform::Log& log,
                                 std::set<std::string> behind, std::set<std::string> held)
    : inner_(inner), log_(log), behind_(std::move(behind)), held_(std::move(held)), worker_([this] {
        Work();
      }) {}

SyncBehindFiles::~SyncBehindFiles() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();  // the thread empties the queue before it returns
  ReportFailures();
}

bool SyncBehindFiles::Behind(const std::string& temporary) const {
  // A whole-file write goes through "<name>.tmp-<16 hex digits>".
  if (!platform::IsTemporaryName(temporary)) return false;
  return behind_.contains(temporary.substr(0, temporary.rfind(".tmp-")));
}

bool SyncBehindFiles::Exists(const std::string& name) {
  {
    const std::lock_guard lock(mutex_);
    if (waiting_.contains(name) || writing_ == name) return true;
  }
  return inner_.Exists(name);
}

std::optional<std::vector<std::uint8_t>> SyncBehindFiles::ReadAll(const std::string& name,
                                                                  std::size_t max_bytes) {
  last_read_failed_ = false;
  {
    const std::lock_guard lock(mutex_);
    const std::vector<std::uint8_t>* latest = nullptr;
    if (writing_ == name) latest = &writing_bytes_;
    if (const auto it = waiting_.find(name); it != waiting_.end()) latest = &it->second;
    if (latest != nullptr) {
      if (latest->size() > max_bytes) return std::nullopt;
      return *latest;
    }
  }
  auto bytes = inner_.ReadAll(name, max_bytes);
  last_read_failed_ = !bytes && inner_.LastReadFailed();
  return bytes;
}

std::optional<platform::Files::Handle> SyncBehindFiles::Create(const std::string& name) {
  ReportFailures();
  if (Behind(name)) {
    if (staged_.contains(name)) return std::nullopt;  // exclusive, as on the disk
    const Handle handle = next_handle_--;
    handles_[handle] = name;
    staged_[name] = {name.substr(0, name.rfind(".tmp-")), {}};
    return handle;
  }
  // A file in line: what was handed over reaches the disk first.
  Drain();
  return inner_.Create(name);
}

bool SyncBehindFiles::Write(Handle handle, std::span<const std::uint8_t> bytes) {
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return inner_.Write(handle, bytes);
  std::vector<std::uint8_t>& staged = staged_[it->second].bytes;
  staged.insert(staged.end(), bytes.begin(), bytes.end());
  return true;
}

bool SyncBehindFiles::Sync(Handle handle) {
  if (handles_.contains(handle)) return true;  // the thread fsyncs it, before its rename
  Drain();  // a file in line: what was handed over since its Create comes first
  return inner_.Sync(handle);
}

bool SyncBehindFiles::Close(Handle handle) {
  if (handles_.erase(handle) > 0) return true;  // staged; its temporary name still stands
  return inner_.Close(handle);
}

bool SyncBehindFiles::Rename(const std::string& from, const std::string& to) {
  const auto staged = staged_.find(from);
  if (staged != staged_.end()) {
    const bool whole = staged->second.target == to;
    std::vector<std::uint8_t> bytes = std::move(staged->second.bytes);
    staged_.erase(staged);
    if (!whole) return false;  // a staged write renames only over its own file
    Hand(to, std::move(bytes));
    folder_sync_owed_ = true;
    return true;
  }
  // Moving a file the thread writes (a damaged one kept aside) waits for it.
  if (behind_.contains(from) || behind_.contains(to)) Drain();
  return inner_.Rename(from, to);
}

bool SyncBehindFiles::Remove(const std::string& name) {
  if (staged_.erase(name) > 0) return true;  // a staged write given up: nothing on the disk
  if (behind_.contains(name)) Drain();
  return inner_.Remove(name);
}

bool SyncBehindFiles::SyncFolder() {
  if (folder_sync_owed_) {
    folder_sync_owed_ = false;  // the thread's, after the rename it does
    return true;
  }
  Drain();
  return inner_.SyncFolder();
}

void SyncBehindFiles::Hand(const std::string& name, std::vector<std::uint8_t> bytes) {
  {
    const std::lock_guard lock(mutex_);
    // Only the last content of a file matters: a write still waiting takes the new bytes and
    // keeps its place.
    if (!waiting_.contains(name)) order_.push_back(name);
    waiting_[name] = std::move(bytes);
    most_waiting_ = std::max(most_waiting_, waiting_.size());
  }
  wake_.notify_one();
}

bool SyncBehindFiles::Holding() const {
  const std::lock_guard lock(mutex_);
  if (held_.contains(writing_)) return true;
  return std::any_of(order_.begin(), order_.end(),
                     [this](const std::string& name) { return held_.contains(name); });
}

void SyncBehindFiles::WaitWhileHolding() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] {
    return !held_.contains(writing_) &&
           std::none_of(order_.begin(), order_.end(),
                        [this](const std::string& name) { return held_.contains(name); });
  });
  lock.unlock();
  ReportFailures();
}

void SyncBehindFiles::Drain() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return order_.empty() && writing_.empty(); });
  lock.unlock();
  ReportFailures();
}

bool SyncBehindFiles::Settle(const std::string& name) {
  Drain();
  const std::lock_guard lock(mutex_);
  return failed_.erase(name) == 0;
}

bool SyncBehindFiles::TakeLateFailure(const std::string& name) {
  ReportFailures();
  const std::lock_guard lock(mutex_);
  return failed_.erase(name) > 0;
}

long long SyncBehindFiles::written() const {
  const std::lock_guard lock(mutex_);
  return written_;
}

std::size_t SyncBehindFiles::most_waiting() const {
  const std::lock_guard lock(mutex_);
  return most_waiting_;
}

void SyncBehindFiles::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !order_.empty(); });
    if (order_.empty()) return;  // stopping, and nothing is left to write
    // A held file first: the display waits for it, the others do not.
    auto next = std::find_if(order_.begin(), order_.end(),
                             [this](const std::string& name) { return held_.contains(name); });
    if (next == order_.end()) next = order_.begin();
    writing_ = *next;
    order_.erase(next);
    writing_bytes_ = std::move(waiting_[writing_]);
    waiting_.erase(writing_);
    lock.unlock();
    // The caller's thread touches the inner files only after Drain, so they are this thread's
    // alone now.
    const bool ok = platform::WriteFileAtomically(inner_, writing_, writing_bytes_);
    lock.lock();
    ++written_;
    if (!ok) {
      ++failed_[writing_];
      failures_.push_back(inner_.PathOf(writing_));
    }
    writing_.clear();
    writing_bytes_.clear();
    done_.notify_all();
  }
}

void SyncBehindFiles::ReportFailures() {
  std::vector<std::string> failures;
  {
    const std::lock_guard lock(mutex_);
    failures.swap(failures_);
  }
  for (const std::string& what : failures) {
    log_.Error("files: could not write " + what + " to the disk; it still holds its last save");
  }
}

}  // namespace shell
