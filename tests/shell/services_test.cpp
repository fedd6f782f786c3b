// The desktop platform services: clocks, seeded random numbers, audio without a listener, the
// URL opener's argument handling and the offline store, video, ads and notices.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/temp_folder.h"
#include "sandbox/offline_services.h"
#include "shell/sdl_audio.h"
#include "shell/seeded_random.h"
#include "shell/system_clock.h"
#include "shell/url_opener.h"
#include "support/fakes.h"

namespace shell {
namespace {

using quintaro::testing::RecordingLog;

TEST(DesktopClockTest, SystemClockIsUtcAndLocalAddsTheOffset) {
  const SystemClock clock;
  const std::int64_t before = RealUtcNowTicks();
  const std::int64_t utc = clock.UtcNowTicks();
  EXPECT_GE(utc, before);
  EXPECT_LT(utc - before, platform::kTicksPerSecond);
  // 2020-01-01 .. 2200-01-01: a tick count of the right epoch and unit.
  EXPECT_GT(utc, platform::TicksFromCivil({2020, 1, 1}));
  EXPECT_LT(utc, platform::TicksFromCivil({2200, 1, 1}));
  const std::int64_t offset = clock.LocalNowTicks() - clock.UtcNowTicks();
  EXPECT_NEAR(static_cast<double>(offset - CurrentUtcOffsetTicks()), 0,
              static_cast<double>(platform::kTicksPerSecond));
}

TEST(DesktopClockTest, SimulatedClockMovesOnlyWhenAdvancedAndDoesNotDrift) {
  SimulatedClock clock;
  const std::int64_t start = clock.UtcNowTicks();
  EXPECT_NEAR(static_cast<double>(start - RealUtcNowTicks()), 0,
              static_cast<double>(platform::kTicksPerSecond));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(clock.UtcNowTicks(), start);
  for (int frame = 0; frame < 60 * 3600; ++frame) clock.AdvanceSeconds(1.0 / 60);
  EXPECT_EQ(clock.UtcNowTicks() - start, platform::kTicksPerHour);
  EXPECT_EQ(clock.LocalNowTicks() - clock.UtcNowTicks(), CurrentUtcOffsetTicks());
}

TEST(SeededRandomTest, SeedRepeatsTheSequenceAndRangeStaysInBounds) {
  SeededRandom a(42), b(42), c(43);
  std::vector<int> seen_a, seen_b, seen_c;
  std::vector<int> counts(52);
  for (int i = 0; i < 5200; ++i) {
    const int value = a.Range(52);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 52);
    ++counts[static_cast<std::size_t>(value)];
    seen_a.push_back(value);
    seen_b.push_back(b.Range(52));
    seen_c.push_back(c.Range(52));
  }
  EXPECT_EQ(seen_a, seen_b);
  EXPECT_NE(seen_a, seen_c);
  for (const int count : counts) EXPECT_GT(count, 40);  // every value comes up (mean 100)
  EXPECT_EQ(a.Range(1), 0);
}

class AudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  RecordingLog log;
};

TEST_F(AudioTest, DelayedPlayStartsAfterItsFrameTimeAndStopCancels) {
  SdlAudio audio(QUINTARO_RESOURCE_DIR, log);
  ASSERT_TRUE(audio.available()) << "the dummy audio driver should open";
  auto source = audio.CreateSource();
  auto& own = static_cast<SdlAudioSource&>(*source);
  source->SetClip("Sounds/ambient");
  source->SetLoop(true);
  source->PlayDelayed(0.5f);
  EXPECT_TRUE(source->IsPlaying()) << "a scheduled start counts as playing";
  audio.Update(0.3);
  EXPECT_TRUE(own.delay_pending());
  audio.Update(0.3);
  EXPECT_FALSE(own.delay_pending());
  EXPECT_TRUE(source->IsPlaying());

  // Paused, the delay does not run.
  source->PlayDelayed(0.1f);
  audio.SetPaused(true);
  audio.Update(1.0);
  EXPECT_TRUE(own.delay_pending());
  audio.SetPaused(false);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  audio.Update(1.0);
  EXPECT_FALSE(source->IsPlaying()) << "a stop cancels the pending start";
}

TEST_F(AudioTest, SourcesHaveTheirOwnChannelsAndMissingClipsLogOnce) {
  SdlAudio audio(QUINTARO_RESOURCE_DIR, log);
  ASSERT_TRUE(audio.available());
  auto effects = audio.CreateSource();
  auto music = audio.CreateSource();
  const int a = static_cast<SdlAudioSource&>(*effects).channel();
  const int b = static_cast<SdlAudioSource&>(*music).channel();
  EXPECT_NE(a, b);
  effects->SetClip("Sounds/win2");
  effects->SetLoop(true);
  effects->Play();
  for (int i = 0; i < 20; ++i) effects->PlayOneShot("Sounds/card", 1);  // none takes its channel
  EXPECT_TRUE(effects->IsPlaying());
  EXPECT_FALSE(music->IsPlaying());
  for (int i = 0; i < 3; ++i) effects->PlayOneShot("Sounds/no_such_clip", 1);
  EXPECT_EQ(log.Count("Sounds/no_such_clip"), 1);
  effects.reset();
  auto again = audio.CreateSource();  // a freed channel is reused
  EXPECT_EQ(static_cast<SdlAudioSource&>(*again).channel(), a);
}

TEST_F(AudioTest, WithoutADeviceEverythingRunsSilently) {
  SdlAudio audio(QUINTARO_RESOURCE_DIR, log, /*open_device=*/false);
  EXPECT_FALSE(audio.available());
  auto source = audio.CreateSource();
  source->SetClip("Sounds/deal");
  source->SetVolume(0.15f);
  source->PlayOneShot("Sounds/deal", 2);
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  source->PlayDelayed(0.2f);
  audio.Update(0.5);
  EXPECT_FALSE(source->IsPlaying());
  source->Stop();
  audio.SetPaused(true);
}

TEST_F(AudioTest, ADeviceOpenedLaterGivesEarlierSourcesTheirChannelsAndStartsWaitingLoops) {
  SdlAudio audio(QUINTARO_RESOURCE_DIR, log, /*open_device=*/false);
  auto effects = audio.CreateSource();
  auto music = audio.CreateSource();
  music->SetClip("Sounds/ambient");
  music->SetLoop(true);
  music->Play();
  effects->SetClip("Sounds/deal");
  effects->Play();  // not looped: a start missed before the device is simply not heard
  EXPECT_TRUE(music->IsPlaying()) << "the loop counts as playing while it waits";
  EXPECT_FALSE(effects->IsPlaying());

  audio.OpenDeviceInBackground();
  audio.FinishOpening();
  ASSERT_TRUE(audio.available()) << "the dummy audio driver should open";
  auto& own = static_cast<SdlAudioSource&>(*music);
  EXPECT_FALSE(own.waiting_for_device());
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_NE(static_cast<SdlAudioSource&>(*effects).channel(), own.channel());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  effects->Play();
  EXPECT_TRUE(effects->IsPlaying()) << "the earlier source plays on its own channel now";
}

// A page streams most sound files in behind its first screen: a clip on its way is not taken
// for a missing one; a looped clip played meanwhile starts once its file is in.
TEST_F(AudioTest, AClipOnItsWayIsNotTakenForMissingAndALoopStartsOnceItIsIn) {
  SdlAudio audio(QUINTARO_RESOURCE_DIR, log);
  ASSERT_TRUE(audio.available());
  std::set<std::string> on_the_way = {"Sounds/ambient.wav", "Sounds/card.wav"};
  audio.SetFileReady([&](const std::string& path, bool) {
    return std::none_of(on_the_way.begin(), on_the_way.end(),
                        [&](const std::string& late) { return path.ends_with("/" + late); });
  });
  auto music = audio.CreateSource();
  music->SetClip("Sounds/ambient");
  music->SetLoop(true);
  music->Play();
  music->PlayOneShot("Sounds/card", 1);
  EXPECT_TRUE(music->IsPlaying()) << "the loop counts as playing while its file is on its way";
  EXPECT_EQ(audio.Chunk("Sounds/ambient"), nullptr);
  audio.Update(0.1);
  EXPECT_EQ(audio.Chunk("Sounds/ambient"), nullptr) << "still on its way";

  on_the_way.clear();
  audio.Update(0.1);
  EXPECT_NE(audio.Chunk("Sounds/ambient"), nullptr) << "loaded for the loop's start";
  EXPECT_NE(audio.Chunk("Sounds/card"), nullptr) << "a one-shot missed is loaded next time";
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(log.Count("missing clip"), 0);
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
}

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder_ = folder_.PathOf("opener");
    std::ofstream script(recorder_);
    // Writes each argument on its own line, then renames, so a reader never sees half a file.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
              "mv \"$0.tmp\" \"$0.out\"\n";
    script.close();
    std::filesystem::permissions(recorder_, std::filesystem::perms::owner_all);
  }
  std::string WaitForOutput() {
    const std::string out = recorder_ + ".out";
    // The opener runs on its own: up to a deadline a busy machine is not near.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return folder_.Read("opener.out");
  }
  testing_support::TempFolder folder_;
  std::string recorder_;
};

TEST_F(UrlOpenerTest, PassesTheUrlAsOneArgumentWithoutAShell) {
  SystemUrlOpener opener(recorder_);
  const std::string url = "https://example.org/a b;touch pwned$(id)&x='1'";
  ASSERT_TRUE(opener.Open(url));
  EXPECT_EQ(WaitForOutput(), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder_.PathOf("pwned")));
}

TEST_F(UrlOpenerTest, RefusesControlCharactersAndOptionsAndReportsAMissingProgram) {
  SystemUrlOpener opener(recorder_);
  for (const std::string& url : {std::string("https://a.example/\n--x"), std::string("a\tb"),
                                 std::string("x\x7f"), std::string("--help"), std::string()}) {
    EXPECT_FALSE(opener.Open(url)) << url;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(std::filesystem::exists(recorder_ + ".out"));
  SystemUrlOpener missing(folder_.PathOf("no-such-opener"));
  EXPECT_FALSE(missing.Open("https://example.org/"));
}

class CountingListener : public platform::StoreListener {
 public:
  void OnInitialized() override { ++initialized; }
  void OnInitializeFailed(const std::string& why) override { failures.push_back(why); }
  bool ProcessPurchase(const platform::StoreProduct&, const std::string&) override { return true; }
  void OnPurchaseFailed(const platform::StoreProduct& product, const std::string&) override {
    failed_purchases.push_back(product.id);
  }
  int initialized = 0;
  std::vector<std::string> failures;
  std::vector<std::string> failed_purchases;
};

TEST(OfflineServicesTest, StoreFailsOnTheNextPumpAndNothingElseIsAvailable) {
  RecordingLog log;
  sandbox::OfflineStore store(log);
  CountingListener listener;
  store.Initialize(listener, {"p1", "p2"});
  EXPECT_TRUE(listener.failures.empty()) << "never from inside the call";
  store.Pump();
  EXPECT_EQ(listener.failures, std::vector<std::string>{"store not available"});
  EXPECT_EQ(listener.initialized, 0);
  EXPECT_TRUE(store.Products().empty());
  store.InitiatePurchase("p1");
  EXPECT_TRUE(listener.failed_purchases.empty());
  store.Pump();
  store.Pump();
  EXPECT_EQ(listener.failed_purchases, std::vector<std::string>{"p1"});
  EXPECT_EQ(listener.failures.size(), 1u);

  sandbox::OfflineVideo video(log);
  video.Initialize("id", true);
  EXPECT_FALSE(video.IsSupported());
  EXPECT_FALSE(video.IsReady("rewardedVideo"));
  std::vector<platform::ShowResult> results;
  video.Show("video", [&](platform::ShowResult r) { results.push_back(r); });
  EXPECT_TRUE(results.empty());
  video.Pump();
  EXPECT_EQ(results, std::vector<platform::ShowResult>{platform::ShowResult::kFailed});

  sandbox::OfflineAds ads(log);
  int ad_events = 0;
  platform::AdEvents events;
  events.on_loaded = [&] { ++ad_events; };
  events.on_failed_to_load = [&](const std::string&) { ++ad_events; };
  ads.Initialize();
  ads.CreateBanner("b", true, events);
  ads.LoadBanner();
  ads.CreateInterstitial("i", events);
  ads.LoadInterstitial();
  EXPECT_FALSE(ads.IsInterstitialLoaded());
  EXPECT_EQ(ad_events, 0);

  sandbox::OfflineNotices notices(log);
  notices.SetNotification(3, 4 * 3600 * 1000LL, "title", "message", "s", "l", "a");
  EXPECT_EQ(log.Count("notice 3 in 14400 s"), 1);
}

}  // namespace
}  // namespace shell
