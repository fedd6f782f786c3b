// The balance and the paid packs over the real save path: the game on the thread that writes its
// files (SyncBehindFiles), the enciphered preferences and the sandbox store, as the app stacks
// them. A power cut is replayed after every recorded file step on a file system that keeps only
// fsynced data and fsynced renames; fsyncs that start failing, read errors at the start and a
// full disk are played against the same path.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/table_fixture.h"
#include "platform/secure_prefs.h"
#include "sandbox/sandbox_store.h"
#include "sandbox/service_set.h"
#include "shell/sync_behind_files.h"
#include "support/world.h"
#include "toolkit/query.h"
#include "wallet/bonus.h"
#include "wallet/cash_file.h"
#include "wallet/cash_store.h"
#include "wallet/purchase_ledger.h"
#include "wallet/stats_store.h"

namespace quintaro::testing {
namespace {

constexpr const char* kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr std::int64_t kPackOne = 12000;

using Folder = std::map<std::string, std::vector<std::uint8_t>>;

// A disk in memory that keeps, for each file, what was written and what an fsync made certain,
// and for the folder, its names and the renames a folder fsync made certain. After every step it
// writes down each state a power cut right then could leave: the certain folder with any prefix
// of the uncertain renames since (a journal keeps them in order), and each file with only its
// fsynced data or with all of it. The last of them (everything kept) is what a kill leaves.
// Calls come from the game's thread and the writing thread, one at a time under a lock.
class ModelDisk final : public platform::Files {
 public:
  explicit ModelDisk(const Folder& folder = {}) {
    for (const auto& [name, bytes] : folder) {
      const int inode = NewInode(bytes);
      names_[name] = inode;
    }
    certain_names_ = names_;
  }

  // Faults, set by the test between runs or at a chosen moment.
  // The n-th call (from 1) of `failing` and all later ones fail (EIO); 0 never.
  enum class Op { kSync, kClose, kRename };
  Op failing = Op::kSync;
  int fail_from = 0;
  bool full = false;                       // creating or writing a file fails (ENOSPC)
  std::map<std::string, int> read_errors;  // the next n reads of a name fail (EIO)
  bool record = false;                     // write down the cut states after each step

  bool Exists(const std::string& name) override {
    const std::lock_guard lock(mutex_);
    return names_.contains(name);
  }
  using platform::Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    const std::lock_guard lock(mutex_);
    last_read_failed_ = false;
    if (auto errors = read_errors.find(name); errors != read_errors.end() && errors->second > 0) {
      --errors->second;
      ++failed_reads_;
      last_read_failed_ = true;
      return std::nullopt;
    }
    const auto it = names_.find(name);
    if (it == names_.end() || inodes_[it->second].written.size() > max_bytes) return std::nullopt;
    return inodes_[it->second].written;
  }
  bool LastReadFailed() const override { return last_read_failed_; }
  std::optional<Handle> Create(const std::string& name) override {
    const std::lock_guard lock(mutex_);
    if (full || names_.contains(name)) return std::nullopt;
    const int inode = NewInode({});
    names_[name] = inode;
    uncertain_.push_back({name, "", inode});
    handles_[next_handle_] = inode;
    Step();
    return next_handle_++;
  }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    const std::lock_guard lock(mutex_);
    if (full || !handles_.contains(handle)) return false;
    std::vector<std::uint8_t>& data = inodes_[handles_[handle]].written;
    data.insert(data.end(), bytes.begin(), bytes.end());
    Step();
    return true;
  }
  bool Sync(Handle handle) override {
    const std::lock_guard lock(mutex_);
    if (Fails(Op::kSync)) return false;
    Inode& inode = inodes_[handles_.at(handle)];
    inode.certain = inode.written;
    Step();
    return true;
  }
  bool Close(Handle handle) override {
    const std::lock_guard lock(mutex_);
    // The descriptor is released even when close reports an error, as close(2) does.
    return handles_.erase(handle) > 0 && !Fails(Op::kClose);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    const std::lock_guard lock(mutex_);
    if (Fails(Op::kRename)) return false;
    const auto it = names_.find(from);
    if (it == names_.end()) return false;
    const int inode = it->second;
    names_.erase(it);
    names_[to] = inode;
    uncertain_.push_back({from, to, inode});
    Step();
    return true;
  }
  bool Remove(const std::string& name) override {
    const std::lock_guard lock(mutex_);
    if (names_.erase(name) == 0) return false;
    uncertain_.push_back({name, "", -1});
    Step();
    return true;
  }
  bool SyncFolder() override {
    const std::lock_guard lock(mutex_);
    certain_names_ = names_;
    uncertain_.clear();
    Step();
    return true;
  }
  std::string PathOf(const std::string& name) const override { return "disk/" + name; }

  // The folder as the kernel holds it now (what a restart without a power cut reads).
  Folder Now() {
    const std::lock_guard lock(mutex_);
    Folder folder;
    for (const auto& [name, inode] : names_) folder[name] = inodes_[inode].written;
    return folder;
  }
  long long steps() {
    const std::lock_guard lock(mutex_);
    return steps_;
  }
  // Calls of `op` so far.
  int calls(Op op) {
    const std::lock_guard lock(mutex_);
    return calls_[op];
  }
  int failed_reads() {
    const std::lock_guard lock(mutex_);
    return failed_reads_;
  }
  // Every state a cut could leave, with the last step after which it could.
  const std::map<Folder, long long>& cut_states() const { return cut_states_; }

 private:
  struct Inode {
    std::vector<std::uint8_t> written, certain;
  };
  struct NameChange {
    std::string from, to;  // to empty: a create (from is the name) or a removal (inode -1)
    int inode;
  };

  bool Fails(Op op) {
    const int call = ++calls_[op];
    return op == failing && fail_from > 0 && call >= fail_from;
  }

  int NewInode(std::vector<std::uint8_t> bytes) {
    inodes_.push_back({bytes, bytes});
    return static_cast<int>(inodes_.size()) - 1;
  }

  void Step() {
    ++steps_;
    if (!record) return;
    std::map<std::string, int> names = certain_names_;
    for (std::size_t kept = 0;; ++kept) {
      for (const bool all_data : {false, true}) {
        Folder folder;
        for (const auto& [name, inode] : names) {
          folder[name] = all_data ? inodes_[inode].written : inodes_[inode].certain;
        }
        long long& last = cut_states_[std::move(folder)];
        last = std::max(last, steps_);
      }
      if (kept == uncertain_.size()) break;
      const NameChange& change = uncertain_[kept];
      if (change.inode < 0) {
        names.erase(change.from);
      } else if (change.to.empty()) {
        names[change.from] = change.inode;
      } else {
        names.erase(change.from);
        names[change.to] = change.inode;
      }
    }
  }

  std::mutex mutex_;
  std::vector<Inode> inodes_;
  std::map<std::string, int> names_, certain_names_;
  std::vector<NameChange> uncertain_;  // since the last folder fsync, in order
  std::map<Handle, int> handles_;
  Handle next_handle_ = 3;
  long long steps_ = 0;
  std::map<Op, int> calls_;
  int failed_reads_ = 0;
  bool last_read_failed_ = false;
  std::map<Folder, long long> cut_states_;
};

// One run of the game over a disk, its files stacked as the app stacks them; the sandbox store
// keeps its purchases on the same disk.
class GameRun {
 public:
  // `behind`: the balance's, the preferences' and the statistics' writes on their thread.
  GameRun(platform::Files& disk, bool behind, const std::string& store_mode = "succeed") {
    if (behind) {
      behind_ = std::make_unique<shell::SyncBehindFiles>(
          disk, log_,
          std::set<std::string>{wallet::kCashFileName, platform::SecurePrefs::kFileName,
                                wallet::kStatsFileName},
          std::set<std::string>{wallet::kCashFileName});
    }
    platform::Files& files = behind_ ? static_cast<platform::Files&>(*behind_) : disk;
    prefs_ = platform::SecurePrefs::Open(files, log_, kKey);
    game_files_ = std::make_unique<platform::FilesAfterPrefs>(files, *prefs_);
    settings_.services = platform::ServiceChoice::kSandbox;
    settings_.sandbox_store = store_mode;
    set_ = sandbox::MakeServiceSet(settings_, *game_files_, set_log_, set_clock_, {640, 1136, 326});
    WorldOptions options;
    options.boot = false;
    options.settings = settings_;
    options.files = game_files_.get();
    options.prefs = prefs_.get();
    options.store = set_.store.get();
    options.video = set_.video.get();
    options.ads = set_.ads.get();
    options.notices = set_.notices.get();
    options.attach = set_.attach;
    options.pump = set_.pump;
    world_ = std::make_unique<World>(options);
    // No bonus-ready dialog over the table: it was collected just now.
    prefs_->SetString("BonusTime", platform::FormatIso8601(world_->clock.UtcNowTicks() +
                                                           4 * platform::kTicksPerHour));
    world_->Boot();
  }
  ~GameRun() {
    world_.reset();
    set_ = {};
  }

  World& world() { return *world_; }
  Game& game() { return world_->game(); }
  // What a save writes: the balance with the stake of a play not settled yet.
  std::int64_t Saved() { return game()._cash + game()._stakeHeld; }
  bool Notice() { return toolkit::FindOnScreen(world_->scene(), "CashUnsavedNotice") != nullptr; }

  // One frame, shown as a window shows it: once the balance it saved is on the disk. `shown`
  // (if given) is told the disk's step and the balance at that moment.
  void Frame() {
    world_->Frame();
    if (behind_) behind_->WaitWhileHolding();
    if (on_shown) on_shown(Saved());
  }
  void Until(const std::function<bool()>& done, int max_frames = 3000) {
    for (int i = 0; i < max_frames && !done(); ++i) Frame();
  }
  void For(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
  }

  // A play with these five cards dealt, all held: its win is known before the draw.
  void Play(const std::vector<std::int32_t>& dealt) {
    world_->ScriptDeal(dealt);
    game().onDeal();
    Until([&] { return game()._state == play_state::kHolding || game()._state == 0; });
    if (game()._state != play_state::kHolding) return;  // refused
    for (int i = 0; i < 5; ++i) game().HoldHands(i);
    game().onDeal();
    Until([&] { return game()._state == play_state::kReady; });
  }
  // Buys pack 1 in the shop through the store's sheet; `wait`: until it has arrived.
  void BuyPackOne(bool wait = true) {
    For(1);  // the store answers its initialisation first
    game().onShop();
    Frame();
    world_->Tap("PackRow1");
    For(0.1);
    world_->Tap("SandboxBuyButton");
    if (wait) For(2);
  }

  std::function<void(std::int64_t)> on_shown;

 private:
  RecordingLog log_;
  std::unique_ptr<shell::SyncBehindFiles> behind_;
  std::unique_ptr<platform::SecurePrefs> prefs_;
  std::unique_ptr<platform::FilesAfterPrefs> game_files_;
  platform::AppSettings settings_;
  RecordingLog set_log_;
  ScriptedClock set_clock_;
  sandbox::ServiceSet set_;
  std::unique_ptr<World> world_;
};

// The balance a start over `folder` comes to once the store has delivered what it holds.
std::int64_t Restarted(const Folder& folder) {
  ModelDisk disk(folder);
  GameRun run(disk, /*behind=*/false);
  run.For(2);
  return run.Saved();
}

bool HasKeptAside(const Folder& folder) {
  return std::any_of(folder.begin(), folder.end(), [](const auto& file) {
    return file.first.find(".bad-") != std::string::npos;
  });
}

// Jacks or better: two pairs, all held (7 hands at 5 credits and 5 cents: +175 cents net).
const std::vector<std::int32_t> kTwoPairs = {C(A, 1), C(A, 2), C(K, 3), C(K, 4), C(2, 1)};
// Nothing (all held: the stake, 175 cents, is lost).
const std::vector<std::int32_t> kNothing = {C(2, 1), C(5, 2), C(8, 3), C(J, 4), C(K, 1)};

TEST(PowerCut, NoCutStateLosesAShownBalanceOrDoublesAPack) {
  ModelDisk disk;
  // The disk step at which each frame was shown, and the balance saved as it was.
  std::vector<std::pair<long long, std::int64_t>> shown;
  {
    GameRun run(disk, /*behind=*/true);
    run.game().onGame(engine::jacks_or_better);
    run.For(0.5);
    disk.record = true;
    run.on_shown = [&](std::int64_t balance) { shown.emplace_back(disk.steps(), balance); };
    run.Frame();
    // A settlement, a double-up (a king against a lower pick: lost), a purchase.
    run.Play(kTwoPairs);
    ASSERT_GT(run.game()._win, 0);
    run.world().ScriptDoubleUp({C(K, 1), C(3, 2), C(4, 3), C(5, 4), C(6, 1)});
    run.game().onDouble();
    run.Until([&] { return run.game()._state == play_state::kPicking; });
    run.game().OpenCard(1);
    run.Until([&] { return run.game()._state == play_state::kReady; });
    run.BuyPackOne();
    ASSERT_GE(shown.size(), 3u);
  }
  const std::int64_t before = shown.front().second;
  const std::int64_t last = shown.back().second;
  ASSERT_NE(before, last);
  int checked = 0, after_a_change = 0;
  for (const auto& [folder, step] : disk.cut_states()) {
    // The frames shown before the cut: the balance then and every one saved since are what a
    // start may come back to, nothing older, nothing counted twice.
    std::size_t first = 0;
    for (std::size_t f = 0; f < shown.size(); ++f) {
      if (shown[f].first <= step) first = f;
    }
    std::set<std::int64_t> allowed;
    for (std::size_t f = first; f < shown.size(); ++f) allowed.insert(shown[f].second);
    const std::int64_t balance = Restarted(folder);
    EXPECT_TRUE(allowed.contains(balance))
        << "a cut after step " << step << " comes back to " << balance << "; shown then "
        << shown[first].second << ", last " << last;
    ++checked;
    if (shown[first].second != before) ++after_a_change;
  }
  EXPECT_GT(checked, 20);
  EXPECT_GT(after_a_change, 10) << "cuts after a shown settlement are among them";
}

TEST(FailingDisk, APaidPackIsCreditedOnceWhereverFsyncCloseOrRenameStartFailing) {
  using Op = ModelDisk::Op;
  for (const Op op : {Op::kSync, Op::kClose, Op::kRename}) {
    const char* const what = op == Op::kSync ? "fsync" : op == Op::kClose ? "close" : "rename";
    // How many such calls the purchase and the play after it make on a healthy disk.
    int first = 0, calls = 0;
    std::int64_t start = 0;
    {
      ModelDisk disk;
      GameRun run(disk, true);
      run.game().onGame(engine::jacks_or_better);
      run.For(0.5);
      start = run.Saved();
      first = disk.calls(op) + 1;
      run.BuyPackOne();
      run.Play(kNothing);
      calls = disk.calls(op) - first + 1;
      ASSERT_EQ(run.Saved(), start + kPackOne - 175);
    }
    ASSERT_GE(calls, 10);
    for (int failing = 0; failing < calls; ++failing) {
      SCOPED_TRACE(std::string(what) + " fails from the purchase's call " +
                   std::to_string(failing + 1));
      ModelDisk disk;
      bool arrived = false;
      {
        GameRun run(disk, true);
        run.game().onGame(engine::jacks_or_better);
        run.For(0.5);
        disk.failing = op;
        disk.fail_from = first + failing;
        run.BuyPackOne();
        arrived = run.Saved() == start + kPackOne;
        run.Play(kNothing);
      }
      // The disk works again: the store delivers what it still holds.
      disk.fail_from = 0;
      const std::int64_t balance = Restarted(disk.Now());
      const std::int64_t pack = balance - start;
      EXPECT_TRUE(pack == kPackOne || pack == kPackOne - 175 || pack == 0 || pack == -175)
          << balance << ": the pack once (with the play or without), or not bought";
      if (arrived) {
        EXPECT_GE(pack, kPackOne - 175) << "a pack shown as arrived stays";
      }
    }
  }
}

TEST(FullDisk, SettlementsTellTheNoticeAndNoStakeIsTakenUntilASaveWorks) {
  ModelDisk disk;
  std::int64_t settled = 0;
  {
    GameRun run(disk, true);
    run.game().onGame(engine::jacks_or_better);
    run.For(0.5);
    const std::int64_t start = run.Saved();
    disk.full = true;
    run.Play(kTwoPairs);
    settled = run.Saved();
    ASSERT_EQ(settled, start + 175);
    run.For(0.2);
    EXPECT_TRUE(run.Notice()) << "the player is told the balance was not saved";
    EXPECT_EQ(wallet::DecodeCashFile(disk.Now().at(wallet::kCashFileName)), start);
    // DEAL is refused while saving fails: no stake, the notice again.
    run.world().Tap("OkButton");
    run.For(0.2);
    ASSERT_FALSE(run.Notice());
    const std::int64_t credit = run.game()._credit;
    run.game().onDeal();
    run.For(0.2);
    EXPECT_EQ(run.game()._state, play_state::kReady);
    EXPECT_EQ(run.game()._credit, credit);
    EXPECT_TRUE(run.Notice());
    // Space again: the next DEAL saves first, then plays.
    disk.full = false;
    run.world().Tap("OkButton");
    run.For(0.2);
    run.game().onDeal();
    run.For(0.1);
    EXPECT_NE(run.game()._state, play_state::kReady);
    EXPECT_FALSE(run.Notice());
  }
  EXPECT_EQ(wallet::DecodeCashFile(disk.Now().at(wallet::kCashFileName)), settled)
      << "the settled balance the notice spoke of is on the disk now";
}

// A save that fails while the shop is open (the bonus collected there on a full disk) opens the
// notice over the shop, where the player is: its OK is what a tap there reaches, not the shop's
// row under it.
TEST(FullDisk, TheNoticeOpensOverTheShop) {
  ModelDisk disk;
  GameRun run(disk, true);
  run.game().onShop();
  run.For(0.5);
  run.game().bonus->bonusTime = 0;  // due
  run.game().UpdateTimer();
  disk.full = true;
  run.game().GetBonus();
  run.For(0.5);
  toolkit::Element* notice = toolkit::FindOnScreen(run.world().scene(), "CashUnsavedNotice");
  ASSERT_NE(notice, nullptr);
  toolkit::Element* ok = notice->Find("OkButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(toolkit::ReachableAt(run.world().scene(), *ok));
  run.world().Tap("OkButton");
  run.For(0.2);
  EXPECT_FALSE(run.Notice());
}

// A folder whose pack 1 was paid for: credited and still held by the store (a store that did
// not hear of the completion), or paid and not delivered yet.
Folder PaidFolder(bool credited, std::int64_t& start) {
  ModelDisk disk;
  {
    GameRun run(disk, false, credited ? "redeliver" : "succeed");
    start = run.Saved();
    run.BuyPackOne(/*wait=*/credited);
  }
  return disk.Now();
}

TEST(ReadErrors, AtTheStartAreRetriedNeverTakenForDamageAndNeverCreditAgain) {
  // Each file alone, and both copies of the purchase record together.
  const std::vector<std::vector<std::string>> cases = {
      {wallet::kCashFileName},
      {platform::SecurePrefs::kFileName},
      {wallet::kLedgerFileName},
      {wallet::kLedgerCopyFileName},
      {wallet::kLedgerFileName, wallet::kLedgerCopyFileName},
      {sandbox::kHeldFileName},
      // No backup stands in for the balance: the default must not be saved over the file.
      {wallet::kCashFileName, platform::SecurePrefs::kFileName}};
  for (const bool credited : {true, false}) {
    std::int64_t start = 0;
    const Folder paid = PaidFolder(credited, start);
    ASSERT_TRUE(paid.contains(sandbox::kHeldFileName));
    for (const std::vector<std::string>& names : cases) {
      if (!paid.contains(names.front())) continue;  // an undelivered pack has no ledger yet
      for (const int errors : {1, 1000}) {
        SCOPED_TRACE(std::string(credited ? "credited, still held: " : "paid, not delivered: ") +
                     names.front() + (names.size() > 1 ? " and " + names.back() : "") +
                     (errors == 1 ? " fail once" : " fail at every read"));
        ModelDisk disk(paid);
        for (const std::string& name : names) disk.read_errors[name] = errors;
        std::int64_t balance = 0;
        {
          GameRun run(disk, true);
          run.For(2);
          balance = run.Saved();
          // A play after it: saved where the balance is known, refused where it is not.
          run.game().onGame(engine::jacks_or_better);
          run.For(0.5);
          run.Play(kNothing);
        }
        EXPECT_GT(disk.failed_reads(), 0);
        const Folder after = disk.Now();
        EXPECT_FALSE(HasKeptAside(after)) << "a read error is not damage";
        for (const std::string& name : names) EXPECT_TRUE(after.contains(name)) << name;
        if (errors == 1) {
          EXPECT_EQ(balance, start + kPackOne) << "the retry read it";
        } else if (names.size() < 2 || names.front() != wallet::kCashFileName) {
          EXPECT_TRUE(balance == start + kPackOne || balance == start) << balance;
        }
        // The disk reads again: the pack counts once, the play at most once.
        const std::int64_t restarted = Restarted(after);
        EXPECT_TRUE(restarted == start + kPackOne || restarted == start + kPackOne - 175)
            << restarted;
      }
    }
  }
}

TEST(ReadErrors, AnEmptyOrTornPrefsFileIsKeptAsideWithALine) {
  std::int64_t start = 0;
  const Folder paid = PaidFolder(true, start);
  for (const bool empty : {true, false}) {
    Folder folder = paid;
    std::vector<std::uint8_t>& prefs = folder[platform::SecurePrefs::kFileName];
    prefs.resize(empty ? 0 : prefs.size() - 5);
    ModelDisk disk(folder);
    {
      GameRun run(disk, true);
      EXPECT_EQ(run.Saved(), start + kPackOne) << "the cash file stands";
    }
    EXPECT_TRUE(disk.Now().contains(std::string(platform::SecurePrefs::kFileName) + ".bad-1"))
        << (empty ? "empty" : "torn");
  }
}

}  // namespace
}  // namespace quintaro::testing
