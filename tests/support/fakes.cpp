// Scripted platform stand-ins.
#include "support/fakes.h"

#include <algorithm>
#include <iostream>

namespace quintaro::testing {

int ScriptedRandom::Range(int n) {
  requests.push_back(n);
  if (!queued_.empty()) {
    const int value = queued_.front();
    queued_.pop_front();
    return value;
  }
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

std::vector<int> PickIndices(std::vector<std::int32_t> deck,
                             const std::vector<std::int32_t>& codes) {
  std::vector<int> indices;
  for (std::int32_t code : codes) {
    const auto it = std::find(deck.begin(), deck.end(), code);
    if (it == deck.end()) {
      indices.push_back(-1);  // not in the deck: a test mistake that the caller will see
      continue;
    }
    indices.push_back(static_cast<int>(it - deck.begin()));
    deck.erase(it);
  }
  return indices;
}

void RecordingLog::Write(platform::LogLevel, std::string_view line) {
  lines.emplace_back(line);
  if (echo) std::cerr << line << '\n';
}

bool RecordingLog::Contains(std::string_view fragment) const {
  return Count(fragment) > 0;
}

int RecordingLog::Count(std::string_view fragment) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(fragment) != std::string::npos;
  }));
}

namespace {

class RecordingSource : public platform::AudioSource {
 public:
  RecordingSource(std::vector<AudioEvent>& events, int id) : events_(events), id_(id) {}
  void PlayOneShot(const platform::Clip& clip, float volume_scale) override {
    events_.push_back({id_, "oneshot", clip, volume_scale});
  }
  void SetClip(const platform::Clip& clip) override {
    clip_ = clip;
    events_.push_back({id_, "clip", clip, 0});
  }
  void Play() override {
    playing_ = true;
    events_.push_back({id_, "play", clip_, 0});
  }
  void PlayDelayed(float seconds) override {
    playing_ = true;
    events_.push_back({id_, "delayed", clip_, seconds});
  }
  void Stop() override {
    playing_ = false;
    events_.push_back({id_, "stop", clip_, 0});
  }
  void SetLoop(bool loop) override { events_.push_back({id_, "loop", clip_, loop ? 1.0f : 0.0f}); }
  void SetVolume(float volume) override { events_.push_back({id_, "volume", clip_, volume}); }
  bool IsPlaying() const override { return playing_; }

 private:
  std::vector<AudioEvent>& events_;
  int id_;
  platform::Clip clip_;
  bool playing_ = false;
};

}  // namespace

std::unique_ptr<platform::AudioSource> RecordingAudio::CreateSource() {
  return std::make_unique<RecordingSource>(events, next_source_++);
}

int RecordingAudio::OneShots(const std::string& clip) const {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AudioEvent& e) {
    return e.op == "oneshot" && e.clip == clip;
  }));
}

std::optional<std::vector<std::uint8_t>> MemoryFiles::ReadAll(const std::string& name,
                                                              std::size_t max_bytes) {
  const auto it = files.find(name);
  if (it == files.end() || it->second.size() > max_bytes) return std::nullopt;
  return it->second;
}

std::optional<platform::Files::Handle> MemoryFiles::Create(const std::string& name) {
  if (files.count(name) > 0) return std::nullopt;  // exclusive, as on a real folder
  files[name];
  open_[next_] = name;
  return next_++;
}

bool MemoryFiles::Write(Handle handle, std::span<const std::uint8_t> bytes) {
  const auto it = open_.find(handle);
  if (it == open_.end()) return false;
  auto& data = files[it->second];
  data.insert(data.end(), bytes.begin(), bytes.end());
  return true;
}

bool MemoryFiles::Close(Handle handle) {
  return open_.erase(handle) > 0;
}

bool MemoryFiles::Rename(const std::string& from, const std::string& to) {
  const auto it = files.find(from);
  if (it == files.end()) return false;
  files[to] = std::move(it->second);
  files.erase(from);
  return true;
}

std::optional<std::string> MemoryPrefs::Find(const std::string& key) {
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void ScriptedStore::Initialize(platform::StoreListener& store_listener,
                               const std::vector<std::string>& product_ids) {
  listener = &store_listener;
  registered = product_ids;
}

void ScriptedStore::AnswerInitialized(const std::vector<std::string>& prices) {
  products.clear();
  for (std::size_t i = 0; i < registered.size(); ++i) {
    platform::StoreProduct product;
    product.id = registered[i];
    product.store_specific_id = registered[i];
    product.available_to_purchase = true;
    product.localized_price = i < prices.size() ? prices[i] : "";
    product.localized_title = "Pack " + std::to_string(i + 1);
    products.push_back(product);
  }
  if (listener != nullptr) listener->OnInitialized();
}

platform::StoreProduct ScriptedStore::ProductOf(const std::string& product_id) const {
  for (const platform::StoreProduct& product : products) {
    if (product.id == product_id) return product;
  }
  platform::StoreProduct unknown;
  unknown.id = product_id;
  unknown.store_specific_id = product_id;
  return unknown;
}

bool ScriptedStore::Complete(const std::string& product_id, const std::string& transaction_id) {
  if (listener == nullptr) return false;
  const bool done = listener->ProcessPurchase(ProductOf(product_id), transaction_id);
  if (done) consumed.push_back(transaction_id);
  return done;
}

void ScriptedVideo::Initialize(const std::string& id, bool) {
  game_id = id;
  initialized = true;
}

bool ScriptedVideo::IsReady(const std::string& placement) const {
  const auto it = ready.find(placement);
  return it != ready.end() && it->second;
}

void ScriptedVideo::Show(const std::string& placement,
                         std::function<void(platform::ShowResult)> on_result) {
  shown.push_back(placement);
  pending = std::move(on_result);
}

void ScriptedVideo::Finish(platform::ShowResult result) {
  auto callback = std::move(pending);
  pending = nullptr;
  if (callback) callback(result);
}

void ScriptedAds::CreateBanner(const std::string&, bool, platform::AdEvents events) {
  banner_events = std::move(events);
}

void ScriptedAds::CreateInterstitial(const std::string&, platform::AdEvents events) {
  interstitial_events = std::move(events);
  interstitial_loaded = false;
  ++interstitials_created;
}

bool ScriptedNotices::SetNotification(std::int32_t id, std::int64_t delay_ms,
                                      const std::string& title, const std::string& message,
                                      const std::string& small_icon, const std::string& large_icon,
                                      const std::string& activity) {
  if (++calls == fail_call) return false;
  set.push_back({id, delay_ms, title, message});
  icons_and_activity = {small_icon, large_icon, activity};
  return true;
}

bool ScriptedNotices::CancelNotification(std::int32_t id) {
  if (++calls == fail_call) return false;
  cancelled.push_back(id);
  return true;
}

}  // namespace quintaro::testing
