// The writes of one settled play on a real folder: the cash backup and file, then the three
// statistics preferences. Each write is atomic with two fsyncs, which dominate the time.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/posix_files.h"
#include "platform/secure_prefs.h"
#include "platform/temp_folder.h"
#include "wallet/cash_store.h"

namespace {

// The same folder with the two fsyncs of every write skipped, to show their share of the time.
class NoSyncFiles final : public platform::Files {
 public:
  explicit NoSyncFiles(platform::Files& inner) : inner_(inner) {}
  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  using platform::Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return inner_.ReadAll(name, max_bytes);
  }
  std::optional<Handle> Create(const std::string& name) override { return inner_.Create(name); }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    return inner_.Write(handle, bytes);
  }
  bool Sync(Handle) override { return true; }
  bool Close(Handle handle) override { return inner_.Close(handle); }
  bool Rename(const std::string& from, const std::string& to) override {
    return inner_.Rename(from, to);
  }
  bool Remove(const std::string& name) override { return inner_.Remove(name); }
  bool SyncFolder() override { return true; }
  std::string PathOf(const std::string& name) const override { return inner_.PathOf(name); }

 private:
  platform::Files& inner_;
};

template <bool kSync>
void BM_SettledPlayWrites(benchmark::State& state) {
  testing_support::TempFolder folder;
  testing_support::RecordingLog log;
  platform::PosixFiles posix(folder.path());
  NoSyncFiles no_sync(posix);
  platform::Files& files = kSync ? static_cast<platform::Files&>(posix) : no_sync;
  auto prefs = platform::SecurePrefs::Open(files, log, "");
  // A store already holding the other settings, as in a running game.
  for (const char* key : {"isSound", "isAmbient", "isReview1.4.0", "BonusTime", "Denom", "Speed",
                          "Bet", "Hand", "Prices", "OpenCount", "banner"}) {
    prefs->SetString(key, "True");
  }
  std::string played;
  for (int i = 0; i < 22; ++i) {
    if (i > 0) played += '|';
    played += std::to_string(100 + i);
  }

  std::int64_t cash = 30000;
  std::int32_t plays = 0;
  std::int64_t won = 0;
  for (auto _ : state) {
    cash += 25;
    won += 40;
    ++plays;
    wallet::SaveCash(files, *prefs, log, cash, true);
    prefs->SetInt("PlayCount1.4.0", plays);
    prefs->SetLong("WinTotal", won);
    prefs->SetString("GamePlayed", played);
  }
  if (!log.lines.empty()) state.SkipWithError(log.lines.front().c_str());
  state.SetLabel("per play: 1 cash file + 4 preference writes");
}
BENCHMARK(BM_SettledPlayWrites<true>)
    ->Name("BM_SettledPlayWrites")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SettledPlayWrites<false>)
    ->Name("BM_SettledPlayWrites_NoFsync")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
