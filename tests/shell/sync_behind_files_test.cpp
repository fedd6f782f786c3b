// SyncBehindFiles: a deferred write is in place when the call returns and flushed by the thread
// afterwards; a file not deferred flushes only after the flushes waiting ahead of it.
#include "shell/sync_behind_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/fakes.h"

namespace shell {
namespace {

using quintaro::testing::MemoryFiles;
using quintaro::testing::RecordingLog;

// Memory files shared with the flushing thread: every call under one lock, written down in
// order; a Sync can be held until the test lets it go.
class GatedFiles final : public platform::Files {
  std::mutex mutex_;
  template <typename F>
  auto Locked(F f) {
    const std::lock_guard lock(mutex_);
    return f();
  }

 public:
  bool Exists(const std::string& name) override {
    return Locked([&] { return inner.Exists(name); });
  }
  using platform::Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return Locked([&] { return inner.ReadAll(name, max_bytes); });
  }
  std::optional<Handle> Create(const std::string& name) override {
    return Locked([&] {
      const auto handle = inner.Create(name);
      if (handle) names_[*handle] = name.substr(0, name.find(".tmp-"));
      return handle;
    });
  }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    return Locked([&] { return inner.Write(handle, bytes); });
  }
  bool Sync(Handle handle) override {
    std::unique_lock lock(mutex_);
    // Only the balance's disk is slow: anything else would flush at once.
    released_.wait(lock, [&] { return open_ || names_[handle] != "cash"; });
    trace.push_back("Sync " + names_[handle]);
    return sync_ok;
  }
  bool Close(Handle handle) override {
    return Locked([&] {
      trace.push_back("Close " + names_[handle]);
      return inner.Close(handle);
    });
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return Locked([&] {
      trace.push_back("Rename " + to);
      return inner.Rename(from, to);
    });
  }
  bool Remove(const std::string& name) override {
    return Locked([&] { return inner.Remove(name); });
  }
  bool SyncFolder() override {
    return Locked([&] {
      trace.push_back("SyncFolder");
      return true;
    });
  }
  std::string PathOf(const std::string& name) const override { return "memory/" + name; }

  void Hold() {
    Locked([&] { open_ = false; });
  }
  void Release() {
    Locked([&] { open_ = true; });
    released_.notify_all();
  }
  std::vector<std::string> Trace() {
    return Locked([&] { return trace; });
  }

  MemoryFiles inner;
  std::vector<std::string> trace;
  bool sync_ok = true;

 private:
  std::condition_variable released_;
  bool open_ = true;
  std::map<Handle, std::string> names_;
};

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(SyncBehindFiles, ADeferredWriteIsInPlaceAtOnceAndFlushedAfterwards) {
  GatedFiles disk;
  RecordingLog log;
  {
    SyncBehindFiles files(disk, log, {"cash"});
    disk.Hold();  // the disk is slow: no fsync finishes while the frame goes on
    ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("42")));
    // A process killed now keeps the new balance: the rename is done, only the flush waits.
    EXPECT_EQ(files.ReadAll("cash"), Bytes("42"));
    EXPECT_EQ(disk.Trace(), (std::vector<std::string>{"Rename cash"}));
    disk.Release();
    files.Drain();
    EXPECT_EQ(disk.Trace(),
              (std::vector<std::string>{"Rename cash", "Sync cash", "Close cash", "SyncFolder"}));
    EXPECT_EQ(files.flushed(), 2);
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST(SyncBehindFiles, AFileInLineFlushesAfterTheFlushesWaitingAheadOfIt) {
  GatedFiles disk;
  RecordingLog log;
  SyncBehindFiles files(disk, log, {"cash"});
  disk.Hold();
  ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("42")));
  std::thread later([&disk] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    disk.Release();
  });
  // The ledger's step after the balance: its own flush must not reach the disk first.
  ASSERT_TRUE(platform::WriteFileAtomically(files, "ledger", Bytes("credited")));
  later.join();
  EXPECT_EQ(disk.Trace(), (std::vector<std::string>{"Rename cash", "Sync cash", "Close cash",
                                                    "SyncFolder", "Sync ledger", "Close ledger",
                                                    "Rename ledger", "SyncFolder"}));
}

TEST(SyncBehindFiles, ABurstOfSavesIsFlushedOnceItEndsOrAtTheLongestDelay) {
  using std::chrono::milliseconds;
  GatedFiles disk;
  RecordingLog log;
  // A settlement's saves: the balance, the preferences twice. No flush may come between their
  // renames, however slowly they follow each other here.
  SyncBehindFiles files(disk, log, {"cash", "prefs"}, /*quiet=*/milliseconds(60000),
                        /*max_delay=*/milliseconds(60000));
  ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("42")));
  ASSERT_TRUE(platform::WriteFileAtomically(files, "prefs", Bytes("a")));
  ASSERT_TRUE(platform::WriteFileAtomically(files, "prefs", Bytes("b")));
  EXPECT_EQ(disk.Trace(),
            (std::vector<std::string>{"Rename cash", "Rename prefs", "Rename prefs"}));
  EXPECT_EQ(files.flushed(), 0);
  files.Drain();  // a flush in line, or the end of the run, does not wait for the burst's end
  const std::vector<std::string> trace = disk.Trace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Sync cash"), 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Sync prefs"), 2);
  EXPECT_EQ(trace.back(), "SyncFolder");

  // Saves that never stop are flushed anyway, at the longest delay after the first.
  SyncBehindFiles steady(disk, log, {"cash"}, /*quiet=*/milliseconds(60000),
                         /*max_delay=*/milliseconds(50));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(platform::WriteFileAtomically(steady, "cash", Bytes("43")));
  while (steady.flushed() < 2 && std::chrono::steady_clock::now() - start < milliseconds(20000)) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_EQ(steady.flushed(), 2) << "the file and the folder, long before the quiet time";
  EXPECT_TRUE(log.lines.empty());
}

TEST(SyncBehindFiles, TheLastFlushesAreDoneOnDestructionAndAFailureIsLogged) {
  GatedFiles disk;
  RecordingLog log;
  disk.sync_ok = false;  // the device reports an error on flush
  {
    SyncBehindFiles files(disk, log, {"cash"});
    ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("1")));
    ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("2")));
  }
  const std::vector<std::string> trace = disk.Trace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Sync cash"), 2);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "Close cash"), 2);  // no descriptor left open
  EXPECT_EQ(disk.inner.files.at("cash"), Bytes("2"));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("could not flush memory/cash"), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace shell
