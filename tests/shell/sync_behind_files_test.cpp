// SyncBehindFiles: a write handed to the thread is done there in the atomic order, holds the
// display until it is, tells its failure, and waits as one write per file; a file in line writes
// only after the writes handed over.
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
      if (handle) most_open = std::max(most_open, ++open_handles_);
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
    return sync_ok || names_[handle] != "cash";
  }
  bool Close(Handle handle) override {
    return Locked([&] {
      trace.push_back("Close " + names_[handle]);
      --open_handles_;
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
  bool sync_ok = true;  // false: the balance's fsyncs fail (EIO)
  int most_open = 0;    // descriptors open at once, at most

 private:
  std::condition_variable released_;
  bool open_ = true;
  std::map<Handle, std::string> names_;
  int open_handles_ = 0;
};

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(SyncBehindFiles, AWriteIsDoneByTheThreadDataBeforeRenameAndHoldsTheDisplayUntilThen) {
  GatedFiles disk;
  RecordingLog log;
  {
    SyncBehindFiles files(disk, log, {"cash", "prefs"}, {"cash"});
    disk.Hold();  // the disk is slow: no fsync of the balance finishes while the frame goes on
    ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("42")));
    // The caller sees its write at once; the disk has nothing of it yet, and the frame that
    // shows it waits.
    EXPECT_EQ(files.ReadAll("cash"), Bytes("42"));
    EXPECT_TRUE(files.Exists("cash"));
    EXPECT_TRUE(files.Holding());
    EXPECT_FALSE(disk.inner.Exists("cash"));
    disk.Release();
    files.WaitWhileHolding();
    EXPECT_FALSE(files.Holding());
    // A database's commit order: the data on the disk before the name points at it.
    EXPECT_EQ(disk.Trace(),
              (std::vector<std::string>{"Sync cash", "Close cash", "Rename cash", "SyncFolder"}));
    EXPECT_EQ(disk.inner.files.at("cash"), Bytes("42"));
    // A file that is not held never holds the display.
    ASSERT_TRUE(platform::WriteFileAtomically(files, "prefs", Bytes("a")));
    files.Drain();
    EXPECT_TRUE(files.Settle("cash"));
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST(SyncBehindFiles, AFileInLineWritesAfterTheWritesHandedOver) {
  GatedFiles disk;
  RecordingLog log;
  SyncBehindFiles files(disk, log, {"cash"}, {"cash"});
  disk.Hold();
  ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("42")));
  std::thread later([&disk] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    disk.Release();
  });
  // The ledger's step after the balance: it must not reach the disk first.
  ASSERT_TRUE(platform::WriteFileAtomically(files, "ledger", Bytes("credited")));
  later.join();
  EXPECT_EQ(disk.Trace(), (std::vector<std::string>{"Sync cash", "Close cash", "Rename cash",
                                                    "SyncFolder", "Sync ledger", "Close ledger",
                                                    "Rename ledger", "SyncFolder"}));
}

TEST(SyncBehindFiles, AFailedWriteIsToldOnceAndLeavesTheFileAsItWas) {
  GatedFiles disk;
  RecordingLog log;
  disk.inner.files["cash"] = Bytes("old");
  SyncBehindFiles files(disk, log, {"cash"}, {"cash"});
  disk.sync_ok = false;  // the device reports an error on flush (EIO)
  ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("new")));
  files.Drain();
  // Not only logged: the game hears of it, once.
  EXPECT_TRUE(files.TakeLateFailure("cash"));
  EXPECT_FALSE(files.TakeLateFailure("cash"));
  // Never renamed over the old file: the disk holds its last save, whole.
  EXPECT_EQ(disk.inner.files.at("cash"), Bytes("old"));
  ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("newer")));
  EXPECT_FALSE(files.Settle("cash")) << "a caller that waits hears of it too";
  disk.sync_ok = true;
  ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("newest")));
  EXPECT_TRUE(files.Settle("cash"));
  EXPECT_EQ(disk.inner.files.at("cash"), Bytes("newest"));
  ASSERT_GE(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("could not write memory/cash"), std::string::npos) << log.lines[0];
  // No temporary file left behind by the failures.
  for (const auto& entry : disk.inner.files) {
    EXPECT_FALSE(platform::IsTemporaryName(entry.first)) << entry.first;
  }
}

TEST(SyncBehindFiles, TwentyThousandQuickSavesWaitAsOneWritePerFileOneDescriptorAtATime) {
  GatedFiles disk;
  RecordingLog log;
  {
    SyncBehindFiles files(disk, log, {"cash", "prefs"}, {"cash"});
    disk.Hold();  // the first balance write waits on the disk while the taps go on
    ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes("0")));
    for (int tap = 1; tap <= 20000; ++tap) {
      const std::string text = std::to_string(tap);
      ASSERT_TRUE(platform::WriteFileAtomically(files, "prefs", Bytes("bet " + text)));
      if (tap % 1000 == 0) {
        ASSERT_TRUE(platform::WriteFileAtomically(files, "cash", Bytes(text)));
      }
    }
    EXPECT_LE(files.most_waiting(), 2u) << "one waiting write per file";
    disk.Release();
    files.Drain();
    EXPECT_LE(files.written(), 4) << "the coalesced writes, not 20,000";
  }
  EXPECT_EQ(disk.most_open, 1);
  EXPECT_EQ(disk.inner.files.at("prefs"), Bytes("bet 20000"));
  EXPECT_EQ(disk.inner.files.at("cash"), Bytes("20000"));
}

}  // namespace
}  // namespace shell
