// Scripted stand-ins for every platform interface, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/services.h"

namespace quintaro::testing {

class ScriptedClock : public platform::Clock {
 public:
  // 2026-12-23T12:00:00Z by default; local time is UTC + offset.
  explicit ScriptedClock(std::int64_t utc_ticks = 639'021'168'000'000'000) : utc_(utc_ticks) {}
  std::int64_t UtcNowTicks() const override { return utc_; }
  std::int64_t LocalNowTicks() const override { return utc_ + local_offset_; }
  void Set(std::int64_t utc_ticks) { utc_ = utc_ticks; }
  void AdvanceSeconds(double seconds) {
    utc_ += static_cast<std::int64_t>(seconds * platform::kTicksPerSecond);
  }
  void SetLocalOffsetHours(int hours) { local_offset_ = hours * platform::kTicksPerHour; }

 private:
  std::int64_t utc_;
  std::int64_t local_offset_ = 0;
};

// Answers queued values first, then a fixed-seed generator, so runs are reproducible.
class ScriptedRandom : public platform::Random {
 public:
  int Range(int n) override;
  void Queue(std::vector<int> values) {
    queued_.insert(queued_.end(), values.begin(), values.end());
  }
  std::size_t queued() const { return queued_.size(); }
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  std::vector<int> requests;  // every n asked for, in order

 private:
  std::deque<int> queued_;
  std::mt19937_64 engine_{20261223};
};

// The random answers that make TakeCard pick `codes` in order from `deck`.
std::vector<int> PickIndices(std::vector<std::int32_t> deck,
                             const std::vector<std::int32_t>& codes);

class RecordingLog : public platform::Log {
 public:
  void Write(platform::LogLevel level, std::string_view line) override;
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  std::vector<std::string> lines;
  bool echo = false;  // also print to stderr
};

struct AudioEvent {
  int source;        // index of the source in creation order
  std::string op;    // "oneshot", "clip", "play", "delayed", "stop", "loop", "volume"
  std::string clip;  // the clip for oneshot / clip; the source's clip for play and delayed
  float value = 0;   // volume scale, delay seconds, loop flag or volume
};

class RecordingAudio : public platform::Audio {
 public:
  std::unique_ptr<platform::AudioSource> CreateSource() override;
  std::vector<AudioEvent> events;
  int OneShots(const std::string& clip) const;
  void Clear() { events.clear(); }

 private:
  int next_source_ = 0;
};

class MemoryFiles : public platform::Files {
 public:
  bool Exists(const std::string& name) override { return files.count(name) > 0; }
  using platform::Files::ReadAll;
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override;
  std::optional<Handle> Create(const std::string& name) override;
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override;
  bool Sync(Handle) override { return true; }
  bool Close(Handle handle) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& name) override { return files.erase(name) > 0; }
  bool SyncFolder() override { return true; }
  std::string PathOf(const std::string& name) const override { return "memory/" + name; }

  std::map<std::string, std::vector<std::uint8_t>> files;

 private:
  std::map<Handle, std::string> open_;
  Handle next_ = 1;
};

class MemoryPrefs : public platform::Prefs {
 public:
  std::optional<std::string> Find(const std::string& key) override;
  void Store(const std::string& key, const std::string& value) override { values[key] = value; }
  std::map<std::string, std::string> values;
  int writes = 0;
};

// A store whose answers the test gives. Purchases completed with `Complete` that the listener
// keeps pending (returns false) are held, like a real store's unconsumed purchases.
class ScriptedStore : public platform::Store {
 public:
  void Initialize(platform::StoreListener& listener,
                  const std::vector<std::string>& product_ids) override;
  std::vector<platform::StoreProduct> Products() const override { return products; }
  void InitiatePurchase(const std::string& product_id) override { purchases.push_back(product_id); }

  // Answers the initialisation: the six products of `ids` with these prices, available.
  void AnswerInitialized(const std::vector<std::string>& prices);
  // Delivers a completed purchase; returns the listener's answer.
  bool Complete(const std::string& product_id, const std::string& transaction_id);
  platform::StoreProduct ProductOf(const std::string& product_id) const;

  platform::StoreListener* listener = nullptr;
  std::vector<std::string> registered;
  std::vector<platform::StoreProduct> products;
  std::vector<std::string> purchases;
  std::vector<std::string> consumed;  // transaction ids completed by the listener
};

class ScriptedVideo : public platform::Video {
 public:
  bool IsSupported() const override { return supported; }
  bool IsInitialized() const override { return initialized; }
  void Initialize(const std::string& game_id, bool test_mode) override;
  bool IsReady(const std::string& placement) const override;
  void Show(const std::string& placement,
            std::function<void(platform::ShowResult)> on_result) override;
  // Ends the video being shown with the given result.
  void Finish(platform::ShowResult result);

  bool supported = true;
  bool initialized = false;
  std::map<std::string, bool> ready;
  std::string game_id;
  std::vector<std::string> shown;
  std::function<void(platform::ShowResult)> pending;
};

class ScriptedAds : public platform::AdSdk {
 public:
  void Initialize() override { initialized = true; }
  void CreateBanner(const std::string& unit_id, bool adaptive, platform::AdEvents events) override;
  void LoadBanner() override {}
  void ShowBanner() override { banner_shown = true; }
  void CreateInterstitial(const std::string& unit_id, platform::AdEvents events) override;
  void LoadInterstitial() override {}
  bool IsInterstitialLoaded() const override { return interstitial_loaded; }
  void ShowInterstitial() override { ++interstitials_shown; }
  void DestroyInterstitial() override {
    interstitial_loaded = false;
    ++interstitials_destroyed;
  }
  void LoadInterstitialNow() {
    interstitial_loaded = true;
    if (interstitial_events.on_loaded) interstitial_events.on_loaded();
  }
  void CloseInterstitial() {
    interstitial_loaded = false;
    if (interstitial_events.on_closed) interstitial_events.on_closed();
  }

  bool initialized = false;
  bool banner_shown = false;
  bool interstitial_loaded = false;
  int interstitials_shown = 0;
  int interstitials_destroyed = 0;
  int interstitials_created = 0;
  platform::AdEvents banner_events, interstitial_events;
};

class ScriptedNotices : public platform::NoticePlugin {
 public:
  struct Notice {
    std::int32_t id;
    std::int64_t delay_ms;
    std::string title, message;
  };
  bool SetNotification(std::int32_t id, std::int64_t delay_ms, const std::string& title,
                       const std::string& message, const std::string& small_icon,
                       const std::string& large_icon, const std::string& activity) override;
  bool CancelNotification(std::int32_t id) override;
  std::vector<Notice> set;
  std::vector<std::int32_t> cancelled;
  std::vector<std::string> icons_and_activity;  // of the last request
  // The call with this number (from 1, Set and Cancel counted together) fails; 0 never.
  int fail_call = 0;
  int calls = 0;
};

class RecordingUrl : public platform::Url {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace quintaro::testing
