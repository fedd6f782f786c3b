// The controller's saved balance: where LoadCash takes it from and what it writes back, the
// moments that save it, and saves that fail or crash at every step of the write.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/table_fixture.h"
#include "platform/posix_files.h"
#include "platform/secure_prefs.h"
#include "platform/temp_folder.h"
#include "wallet/cash_file.h"
#include "wallet/cash_store.h"

namespace quintaro::testing {
namespace {

const std::vector<std::int32_t> kNothing = {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)};
const std::vector<std::string> kWriteSteps = {"Create", "Write",  "Sync",
                                              "Close",  "Rename", "SyncFolder"};

// The older cash file: class "Game+PlayerData" with an Int32 member "cash".
std::vector<std::uint8_t> OldCashFile(std::int32_t cents) {
  std::string b("\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF\x01\x00\x00\x00\x00\x00\x00\x00", 17);
  b += std::string("\x0C\x02\x00\x00\x00\x03", 6) + "Old";
  b += std::string("\x05\x01\x00\x00\x00\x0F", 6) + "Game+PlayerData";
  b += std::string("\x01\x00\x00\x00\x04", 5) + "cash";
  b += std::string("\x00\x08\x02\x00\x00\x00", 6);
  for (int i = 0; i < 4; ++i) b += static_cast<char>(static_cast<std::uint32_t>(cents) >> (8 * i));
  b += '\x0B';
  return {b.begin(), b.end()};
}

std::optional<std::int64_t> CashFileOf(platform::Files& files) {
  const auto bytes = files.ReadAll(wallet::kCashFileName);
  return bytes ? wallet::DecodeCashFile(*bytes) : std::nullopt;
}

// Passes every call through to the real storage until it is armed; then the k-th mutating
// primitive fails, and with `crash` every call after it fails too (the process died there).
class BreakingFiles final : public platform::Files {
 public:
  explicit BreakingFiles(platform::Files& disk) : disk_(disk) {}

  void Arm(int fail_at, bool crash) {
    fail_at_ = fail_at;
    crash_ = crash;
    dead_ = false;
    calls.clear();
  }

  std::vector<std::string> calls;  // mutating primitives since Arm, with their file name

  bool Exists(const std::string& name) override { return disk_.Exists(name); }
  using platform::Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return disk_.ReadAll(name, max_bytes);
  }
  std::optional<Handle> Create(const std::string& name) override {
    if (Fails("Create " + name)) return std::nullopt;
    return disk_.Create(name);
  }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    const bool was_dead = dead_;
    if (Fails("Write")) {
      if (!was_dead) disk_.Write(handle, bytes.first(bytes.size() / 2));  // torn
      return false;
    }
    return disk_.Write(handle, bytes);
  }
  bool Sync(Handle handle) override { return !Fails("Sync") && disk_.Sync(handle); }
  bool Close(Handle handle) override {
    const bool fails = Fails("Close");
    return disk_.Close(handle) && !fails;  // the descriptor is released even on failure
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return !Fails("Rename " + from + " " + to) && disk_.Rename(from, to);
  }
  bool Remove(const std::string& name) override { return !dead_ && disk_.Remove(name); }
  bool SyncFolder() override { return !Fails("SyncFolder") && disk_.SyncFolder(); }
  std::string PathOf(const std::string& name) const override { return disk_.PathOf(name); }

 private:
  bool Fails(const std::string& call) {
    calls.push_back(call);
    if (dead_) return true;
    if (static_cast<int>(calls.size()) != fail_at_) return false;
    dead_ = crash_;
    return true;
  }

  platform::Files& disk_;
  int fail_at_ = 0;
  bool crash_ = false;
  bool dead_ = false;
};

// Storage that outlives one run of the game: in memory (the world's stand-ins), or a real
// folder whose enciphered preferences write through the same breakable files, so that the
// backup's own write can fail as well.
class Storage {
 public:
  explicit Storage(bool real_folder) : real_(real_folder) {
    if (real_) disk_ = std::make_unique<platform::PosixFiles>(folder_.path());
  }

  RecordingLog& prefs_log() { return run_log_; }  // the enciphered store's own lines

  platform::Files& disk() {
    if (real_) return *disk_;
    return memory_files_;
  }

  // A new run over the storage: its files pass through `breaking` when given.
  std::unique_ptr<World> Start(BreakingFiles* breaking) {
    platform::Files& files = breaking != nullptr ? *breaking : disk();
    WorldOptions options;
    options.boot = false;
    options.files = &files;
    if (real_) {
      prefs_ = platform::SecurePrefs::Open(files, run_log_, "");
      options.prefs = prefs_.get();
    } else {
      options.prefs = &memory_prefs_;
    }
    auto world = std::make_unique<World>(options);
    world->Boot();
    return world;
  }

 private:
  bool real_;
  testing_support::TempFolder folder_;
  std::unique_ptr<platform::PosixFiles> disk_;
  MemoryFiles memory_files_;
  MemoryPrefs memory_prefs_;
  RecordingLog run_log_;
  std::unique_ptr<platform::SecurePrefs> prefs_;
};

TEST(Persistence, EveryStepOfASaveFailingOrCrashingLeavesTheOldOrTheNewBalance) {
  struct Change {
    const char* what;
    std::function<void(World&)> settle;
  };
  const std::vector<Change> changes = {
      {"a settled play",
       [](World& w) {
         Game& g = w.game();
         g.onGame(engine::jacks_or_better);
         w.Frame();
         Deal(w, kNothing);
         ASSERT_EQ(g._state, 1);
         w.app().sequences().CancelAll();  // nothing left over from the deal
       }},
      {"a video reward", [](World&) {}},
  };

  for (const bool real_folder : {false, true}) {
    // The memory store keeps "Cash" apart; on the real folder it is a file write of its own,
    // before the cash file's.
    const int steps = real_folder ? 12 : 6;
    for (const Change& change : changes) {
      for (const bool crash : {false, true}) {
        for (int k = 0; k <= steps; ++k) {
          SCOPED_TRACE(std::string(real_folder ? "folder, " : "memory, ") + change.what +
                       (crash ? ", crash at step " : ", failure at step ") + std::to_string(k));
          Storage storage(real_folder);
          BreakingFiles breaking(storage.disk());
          std::int64_t before = 0;
          std::int64_t after = 0;
          {
            auto w = storage.Start(&breaking);
            Game& g = w->game();
            change.settle(*w);
            before = CashFileOf(storage.disk()).value_or(-1);
            ASSERT_EQ(before, 30000);
            breaking.Arm(k, crash);
            const std::size_t log_lines = w->log.lines.size();
            const std::size_t prefs_log_lines = storage.prefs_log().lines.size();
            if (g._state == 1) {
              w->Tap("DealButton");  // the draw; the settlement saves
              w->RunUntil([&] { return g._state == 0; });
            } else {
              g.GetAdReward();
            }
            after = g._cash;
            ASSERT_NE(after, before) << "the change moved the balance";
            if (k >= 1) {
              ASSERT_GE(breaking.calls.size(), static_cast<std::size_t>(k)) << "fault reached";
              const std::string& call = breaking.calls[static_cast<std::size_t>(k - 1)];
              EXPECT_EQ(call.substr(0, call.find(' ')),
                        kWriteSteps[static_cast<std::size_t>((k - 1) % 6)]);
              bool logged = false;
              for (std::size_t i = log_lines; i < w->log.lines.size(); ++i) {
                logged |= w->log.lines[i].find("could not write") != std::string::npos;
              }
              const auto& prefs_lines = storage.prefs_log().lines;
              for (std::size_t i = prefs_log_lines; i < prefs_lines.size(); ++i) {
                logged |= prefs_lines[i].find("could not write") != std::string::npos;
              }
              EXPECT_TRUE(logged) << "the failed save is logged";
            }
          }

          // Whatever is on disk is a whole record of one of the two balances.
          const auto on_disk = CashFileOf(storage.disk());
          ASSERT_TRUE(on_disk.has_value()) << "never a torn cash file";
          EXPECT_TRUE(*on_disk == before || *on_disk == after) << *on_disk;

          auto next = storage.Start(nullptr);
          const std::int64_t read_back = next->game()._cash;
          EXPECT_TRUE(read_back == before || read_back == after)
              << "read back " << read_back << ", before " << before << ", after " << after;
          if (k == 0) {
            EXPECT_EQ(read_back, after) << "an unbroken save keeps the new balance";
          }
          EXPECT_FALSE(next->log.Contains("cannot be read"));
        }
      }
    }
  }
}

TEST(Persistence, LoadCashTakesTheBestSourceAndWritesOnlyWhenItWasNotTheCashFile) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> current_file;
    std::optional<std::int32_t> old_file;
    std::optional<std::int64_t> backup;
    std::int64_t cash;
    bool saved;
  };
  const Case cases[] = {
      {"first run", std::nullopt, std::nullopt, std::nullopt, 30000, true},
      {"the cash file", std::int64_t{4321}, std::nullopt, std::int64_t{999}, 4321, false},
      {"both files: only the current one counts", std::int64_t{4321}, 777, std::nullopt, 4321,
       false},
      {"only the older file", std::nullopt, 123456, std::nullopt, 123456, true},
      {"only the backup", std::nullopt, std::nullopt, std::int64_t{98765}, 98765, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiles disk;
    MemoryPrefs prefs;
    if (c.current_file) disk.files[wallet::kCashFileName] = wallet::EncodeCashFile(*c.current_file);
    if (c.old_file) disk.files[wallet::kOldCashFileName] = OldCashFile(*c.old_file);
    if (c.backup) prefs.values["Cash"] = std::to_string(*c.backup);
    const auto files_before = disk.files;
    BreakingFiles counting(disk);
    counting.Arm(0, false);

    WorldOptions options;
    options.files = &counting;
    options.prefs = &prefs;
    World w(options);
    EXPECT_EQ(w.game()._cash, c.cash);
    EXPECT_EQ(w.game()._credit, c.cash / 5);
    if (c.saved) {
      EXPECT_EQ(CashFileOf(disk), c.cash) << "the cash file exists from now on";
      EXPECT_EQ(prefs.values["Cash"], std::to_string(c.cash));
    } else {
      EXPECT_TRUE(counting.calls.empty()) << "nothing written";
      EXPECT_EQ(disk.files, files_before);
      EXPECT_EQ(prefs.values.count("Cash"), c.backup ? 1u : 0u);
      if (c.backup) {
        EXPECT_EQ(prefs.values["Cash"], std::to_string(*c.backup));
      }
    }
    if (c.old_file) {
      EXPECT_EQ(disk.files[wallet::kOldCashFileName], OldCashFile(*c.old_file)) << "left alone";
    }
  }
}

TEST(Persistence, AnUnreadableCashFileFallsBackToTheBackupAndIsReplaced) {
  MemoryFiles disk;
  MemoryPrefs prefs;
  disk.files[wallet::kCashFileName] = {'j', 'u', 'n', 'k'};
  prefs.values["Cash"] = "5555";
  WorldOptions options;
  options.files = &disk;
  options.prefs = &prefs;
  World w(options);
  EXPECT_EQ(w.game()._cash, 5555);
  EXPECT_EQ(CashFileOf(disk), 5555);
  EXPECT_EQ(disk.files.count(std::string(wallet::kCashFileName) + ".bad-1"), 1u) << "kept aside";
}

TEST(Persistence, AClosedGameAfterTheDealComesBackWithTheStake) {
  MemoryFiles disk;
  MemoryPrefs prefs;
  WorldOptions options;
  options.files = &disk;
  options.prefs = &prefs;
  {
    World w(options);
    w.game().onGame(engine::jacks_or_better);
    w.Frame();
    Deal(w, kNothing);
    EXPECT_EQ(w.game()._cash, 30000 - 35 * 5);
  }
  World next(options);
  EXPECT_EQ(next.game()._cash, 30000);
}

TEST(Persistence, PlaysPerVariantKeepEmptyEntriesAndGrowOnlyThePlayedOne) {
  WorldOptions options;
  options.boot = false;
  World w(options);
  w.prefs.values["GamePlayed"] = "3||12";
  w.Boot();
  Game& g = w.game();
  ASSERT_EQ(g.gamePlayed.size(), 22u);
  EXPECT_EQ(g.gamePlayed[0], "3");
  EXPECT_EQ(g.gamePlayed[1], "");
  EXPECT_EQ(g.gamePlayed[2], "12");

  g.onGame(engine::tens_or_better);
  w.Frame();
  Deal(w, kNothing);
  Draw(w);
  EXPECT_EQ(w.prefs.values["GamePlayed"], "3|1|12" + std::string(19, '|'));
  EXPECT_EQ(CashFileOf(w.files), g._cash) << "the settlement saved the balance";
}

}  // namespace
}  // namespace quintaro::testing
