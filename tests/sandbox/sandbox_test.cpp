// The desktop's sandbox services driven through the game as a player would: the purchase sheet
// and its answers, purchases held across a restart, the video break, the banner in its band,
// the interstitial, recorded notifications, and the choice between sandbox and offline.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/faulty_files.h"
#include "platform/posix_files.h"
#include "platform/temp_folder.h"
#include "poker/catalogue.h"
#include "sandbox/coin_break.h"
#include "sandbox/recording_notices.h"
#include "sandbox/sandbox_store.h"
#include "sandbox/service_set.h"
#include "services/ad_controller.h"
#include "support/shop_view.h"
#include "support/world.h"
#include "toolkit/query.h"

namespace quintaro::testing {
namespace {

// A device whose data folder and settings outlive one run of the game. The folder is in memory
// unless the test gives one (a real folder, or one failing under the game and its services).
class Device {
 public:
  explicit Device(platform::AppSettings settings = {},
                  platform::ServiceChoice services = platform::ServiceChoice::kSandbox)
      : settings_(std::move(settings)) {
    settings_.services = services;
  }

  // The folder of the next Start (null: the device's own in memory).
  void UseFiles(platform::Files* files) { files_in_use_ = files != nullptr ? files : &files_; }

  // The game on the services the settings choose, wired and stepped as the app runs them.
  World& Start() {
    world_.reset();
    set_ = {};
    set_log_.lines.clear();
    set_ =
        sandbox::MakeServiceSet(settings_, *files_in_use_, set_log_, set_clock_, {640, 1136, 326});
    WorldOptions options;
    options.files = files_in_use_;
    options.prefs = &prefs_;
    options.store = set_.store.get();
    options.video = set_.video.get();
    options.ads = set_.ads.get();
    options.notices = set_.notices.get();
    options.attach = set_.attach;
    options.pump = set_.pump;
    world_ = std::make_unique<World>(options);
    return *world_;
  }
  void Run(double seconds) { world_->RunFor(seconds); }
  bool Tap(const char* name) { return world_->Tap(name); }
  bool Shows(const char* name) { return toolkit::FindOnScreen(world_->scene(), name) != nullptr; }

  platform::Files& files() { return *files_in_use_; }
  RecordingLog& log() { return set_log_; }
  World& world() { return *world_; }

 private:
  platform::AppSettings settings_;
  MemoryFiles files_;
  platform::Files* files_in_use_ = &files_;
  MemoryPrefs prefs_;
  RecordingLog set_log_;
  ScriptedClock set_clock_;
  sandbox::ServiceSet set_;
  std::unique_ptr<World> world_;
};

// The lobby's "Loading..." cover while an ad plays.
bool Covered(Game& g) {
  for (const auto& child : g.mainView->children()) {
    const toolkit::Element* text = child->destroyed() ? nullptr : child->FirstTextElement();
    if (text != nullptr && text->text->text == "Loading...") return true;
  }
  return false;
}

std::int64_t SavedCash(Device& device) {
  const auto bytes = device.files().ReadAll(wallet::kCashFileName);
  return bytes ? wallet::DecodeCashFile(*bytes).value_or(-1) : -1;
}

std::string Text(World& w, const char* name) {
  return Game::TextOf(toolkit::FindOnScreen(w.scene(), name));
}

TEST(SandboxStore, APurchaseShowsTheTestSheetThenCreditsThePackOnce) {
  Device device;
  World& w = device.Start();
  Game& g = w.game();
  device.Run(1);
  EXPECT_TRUE(w.log.Contains("OnInitialized: PASS"));
  g.onShop();
  ASSERT_TRUE(device.Tap("PackRow4"));
  ASSERT_TRUE(device.Shows("SandboxPurchaseSheet"));
  EXPECT_EQ(Text(w, "SandboxSheetTitle"), "TEST PURCHASE");
  EXPECT_EQ(Text(w, "SandboxSheetPrice"), "$ 19.99");
  EXPECT_NE(Text(w, "SandboxSheetProduct").find("4"), std::string::npos);
  EXPECT_FALSE(toolkit::ReachableAt(w.scene(), *g.shopView->Find("PackRow1"))) << "modal";

  ASSERT_TRUE(device.Tap("SandboxBuyButton"));
  EXPECT_FALSE(device.Shows("SandboxPurchaseSheet"));
  EXPECT_EQ(g._cash, 30000) << "the store answers later, not from inside the tap";
  device.Run(1);
  EXPECT_EQ(g._cash, 330000);
  EXPECT_EQ(SavedCash(device), 330000);
  const auto held = device.files().ReadAll(sandbox::SandboxStore::kHeldFile);
  ASSERT_TRUE(held.has_value());
  EXPECT_TRUE(nlohmann::json::parse(held->begin(), held->end())["held"].empty()) << "consumed";

  // The next start delivers nothing again.
  World& next = device.Start();
  device.Run(1);
  EXPECT_EQ(next.game()._cash, 330000);
}

TEST(SandboxStore, CancelledDeclinedOrUninitialisedPurchasesChangeNothing) {
  struct Case {
    const char* mode;
    const char* button;
    const char* log_line;
  };
  const Case cases[] = {
      {"succeed", "SandboxCancelButton", "PurchaseFailureReason: UserCancelled"},
      {"fail", "SandboxBuyButton", "PurchaseFailureReason: PaymentDeclined"},
      {"fail_init", nullptr, "OnInitializeFailed InitializationFailureReason:AppNotKnown"},
  };
  for (const Case& c : cases) {
    platform::AppSettings settings;
    settings.sandbox_store = c.mode;
    Device device(settings);
    World& w = device.Start();
    device.Run(1);
    w.game().onShop();
    ASSERT_TRUE(device.Tap("PackRow2"));
    if (c.button != nullptr) {
      ASSERT_TRUE(device.Tap(c.button)) << c.mode;
    } else {
      EXPECT_FALSE(device.Shows("SandboxPurchaseSheet")) << "no sheet without a store";
      EXPECT_TRUE(w.log.Contains("PurchaseProduct FAIL. Not initialized."));
    }
    device.Run(1);
    EXPECT_TRUE(w.log.Contains(c.log_line)) << c.mode;
    EXPECT_EQ(w.game()._cash, 30000) << c.mode;
  }
}

TEST(SandboxStore, HeldPurchasesComeAgainAtTheNextStartAndCountOnce) {
  // Killed between the payment and the game's answer: the store still holds it.
  {
    Device device;
    World& w = device.Start();
    device.Run(1);
    w.game().onShop();
    device.Tap("PackRow1");
    device.Tap("SandboxBuyButton");  // paid; the process dies before the delivery
    World& next = device.Start();
    device.Run(1);
    EXPECT_EQ(next.game()._cash, 42000);
    World& third = device.Start();
    device.Run(1);
    EXPECT_EQ(third.game()._cash, 42000);
  }
  // A store that delivers a completed purchase once more at the next start.
  {
    platform::AppSettings settings;
    settings.sandbox_store = "redeliver";
    Device device(settings);
    World& w = device.Start();
    device.Run(1);
    w.game().onShop();
    device.Tap("PackRow1");
    device.Tap("SandboxBuyButton");
    device.Run(1);
    EXPECT_EQ(w.game()._cash, 42000);
    World& next = device.Start();
    device.Run(1);
    EXPECT_TRUE(next.log.Contains("was credited before; not credited again"));
    EXPECT_EQ(next.game()._cash, 42000);
  }
}

// The log's lines, for a failure message.
std::string Lines(const RecordingLog& log) {
  std::string all;
  for (const std::string& line : log.lines) all += line + "\n";
  return all;
}

// Buys pack `k` through the shop and the sandbox sheet, then lets the store answer.
void Buy(Device& device, int k) {
  device.world().game().onShop();
  ASSERT_TRUE(device.Tap(("PackRow" + std::to_string(k)).c_str()));
  ASSERT_TRUE(device.Tap("SandboxBuyButton"));
  device.Run(1);
}

void WriteFile(platform::Files& files, const std::string& name, const std::string& text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  ASSERT_TRUE(platform::WriteFileAtomically(files, name, {data, text.size()}));
}

TEST(SandboxStore, ADamagedHeldFileIsKeptAsideInOneLineAndWhatStillReadsIsDelivered) {
  const std::string pack1 =
      R"({"product":"com.ormit.yalden.quintaro.iap.coins1","transaction":"sandbox-7"})";
  struct Case {
    const char* what;
    std::string text;  // the file's content; "fifo" makes it a FIFO
    bool kept_aside;
    std::int64_t cash;  // after the start's deliveries
  };
  const Case cases[] = {
      {"next is not a number", R"({"next":"abc","held":[]})", true, 30000},
      {"a product that is not a text", R"({"held":[{"product":5,"transaction":"t"}]})", true,
       30000},
      {"not JSON", R"({"held":[)", true, 30000},
      {"not an object", "[]", true, 30000},
      {"held is not a list", R"({"held":{}})", true, 30000},
      {"no held list", "{}", true, 30000},
      {"empty texts", R"({"held":[{"product":"","transaction":""}]})", true, 30000},
      {"one entry without its transaction", "{\"held\":[" + pack1 + R"(,{"product":"p"}]})", true,
       42000},
      {"one transaction twice", "{\"held\":[" + pack1 + "," + pack1 + "]}", true, 42000},
      {"larger than any held file", std::string(sandbox::kMaxHeldBytes + 1, ' '), true, 30000},
      {"a FIFO", "fifo", true, 30000},
      // An earlier version's file, counter at its very end: read, and no counter to overflow.
      {"next at the largest number", "{\"next\":9223372036854775807,\"held\":[" + pack1 + "]}",
       false, 42000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempFolder folder;
    platform::PosixFiles disk(folder.path());
    const std::string name = sandbox::SandboxStore::kHeldFile;
    if (c.text == "fifo") {
      ASSERT_EQ(::mkfifo(folder.PathOf(name).c_str(), 0600), 0);
    } else {
      folder.Write(name, c.text);
    }
    Device device;
    device.UseFiles(&disk);
    World& w = device.Start();
    device.Run(1);
    EXPECT_EQ(w.game()._cash, c.cash) << "the game starts and gets what still reads";
    EXPECT_EQ(folder.Has(name + ".bad-1"), c.kept_aside);
    EXPECT_EQ(device.log().Count(folder.PathOf(name)), c.kept_aside ? 1 : 0) << Lines(device.log());
    if (c.kept_aside) {
      EXPECT_TRUE(device.log().Contains("kept as " + folder.PathOf(name + ".bad-1")));
    }
    // The store goes on with a file of its own.
    Buy(device, 2);
    EXPECT_EQ(w.game()._cash, c.cash + 45000);
    World& next = device.Start();
    device.Run(1);
    EXPECT_EQ(next.game()._cash, c.cash + 45000) << "nothing comes twice";
  }
}

TEST(SandboxStore, TransactionIdsNeverRepeatWhenItsFileIsLostOrDamaged) {
  Device device;
  World& w = device.Start();
  device.Run(1);
  Buy(device, 1);
  EXPECT_EQ(w.game()._cash, 42000);
  std::int64_t cash = 42000;
  for (const char* loss : {"deleted", "damaged"}) {
    SCOPED_TRACE(loss);
    if (loss == std::string("deleted")) {
      ASSERT_TRUE(device.files().Remove(sandbox::SandboxStore::kHeldFile));
    } else {
      WriteFile(device.files(), sandbox::SandboxStore::kHeldFile, "junk");
    }
    World& next = device.Start();
    device.Run(1);
    Buy(device, 1);
    cash += 12000;
    EXPECT_EQ(next.game()._cash, cash) << "a new purchase is a new transaction";
    EXPECT_FALSE(next.log.Contains("credited before")) << Lines(next.log);
  }
}

TEST(SandboxStore, ASecondPurchaseWhileOneIsUnderWayIsRefusedAndTheShopSaysSo) {
  platform::AppSettings settings;
  settings.sandbox_store = "slow";  // a purchase is answered 3 s after BUY
  Device device(settings);
  World& w = device.Start();
  Game& g = w.game();
  device.Run(5.5);
  g.onShop();
  ASSERT_TRUE(device.Tap("PackRow1"));
  ASSERT_TRUE(device.Tap("SandboxBuyButton"));
  for (const char* row : {"PackRow2", "PackRow6"}) {
    ASSERT_TRUE(device.Tap(row));
    EXPECT_FALSE(device.Shows("SandboxPurchaseSheet")) << row << ": nothing else is bought";
    device.Run(0.1);
    ASSERT_TRUE(device.Shows("Dialog")) << row;
    EXPECT_EQ(Text(w, "Title"), "PURCHASE PENDING");
    ASSERT_TRUE(w.TapLabel("OK"));
    device.Run(0.1);
  }
  EXPECT_EQ(w.log.Count("PurchaseFailureReason: ExistingPurchasePending"), 2);
  device.Run(3);
  EXPECT_EQ(g._cash, 42000) << "the first pack alone";
  device.Run(5);
  EXPECT_EQ(g._cash, 42000);
  // Once its answer has come, the next purchase may start.
  ASSERT_TRUE(device.Tap("PackRow2"));
  EXPECT_TRUE(device.Shows("SandboxPurchaseSheet"));
}

TEST(SandboxStore, APurchaseItCannotKeepIsFailedBackAndToldNeverPaidAndDropped) {
  using Mode = testing_support::FaultyFiles::Mode;
  // Mutating file calls of the whole game up to the BUY tap, and from it to the completion.
  int before_buy = 0, purchase_calls = 0;
  {
    testing_support::TempFolder folder;
    platform::PosixFiles disk(folder.path());
    testing_support::FaultyFiles counting(disk, 0, Mode::kFailOne);
    Device device;
    device.UseFiles(&counting);
    World& w = device.Start();
    device.Run(1);
    w.game().onShop();
    ASSERT_TRUE(device.Tap("PackRow1"));
    before_buy = counting.calls();
    ASSERT_TRUE(device.Tap("SandboxBuyButton"));
    device.Run(1);
    ASSERT_EQ(w.game()._cash, 42000);
    purchase_calls = counting.calls() - before_buy;
    ASSERT_GE(purchase_calls, 12) << "the store's file, the ledger and the cash";
  }
  // kCrash: the folder fills up or turns read-only at that step and the game runs on; nothing
  // reaches the disk after it, so the restart also sees what a process killed there leaves.
  int told_runs = 0;
  for (const Mode mode : {Mode::kCrash, Mode::kFailOne}) {
    for (int step = 1; step <= purchase_calls; ++step) {
      SCOPED_TRACE((mode == Mode::kCrash ? "failing from step " : "failing step ") +
                   std::to_string(step));
      testing_support::TempFolder folder;
      platform::PosixFiles disk(folder.path());
      testing_support::FaultyFiles faulty(disk, before_buy + step, mode);
      Device device;
      device.UseFiles(&faulty);
      World& w = device.Start();
      device.Run(1);
      w.game().onShop();
      ASSERT_TRUE(device.Tap("PackRow1"));
      ASSERT_EQ(faulty.calls(), before_buy);
      ASSERT_TRUE(device.Tap("SandboxBuyButton"));
      device.Run(1);
      const bool told = device.Shows("SandboxStoreNotice");
      told_runs += told;
      EXPECT_EQ(told, w.log.Contains("PurchaseFailureReason: PurchasingUnavailable"))
          << "the player and the game hear the same";
      EXPECT_EQ(w.game()._cash, told ? 30000 : w.game()._cash) << "nothing shown as bought";
      if (told) {
        ASSERT_TRUE(device.Tap("SandboxNoticeOkButton"));
        EXPECT_FALSE(device.Shows("SandboxStoreNotice"));
      }

      // The next start on the mended folder.
      device.UseFiles(&disk);
      World& next = device.Start();
      device.Run(1);
      const std::int64_t cash = next.game()._cash;
      EXPECT_TRUE(cash == 42000 || (cash == 30000 && told))
          << cash << ": paid, neither credited nor failed back";
      World& third = device.Start();
      device.Run(1);
      EXPECT_EQ(third.game()._cash, cash) << "and never twice";
    }
  }
  // Each step of the store's own save, failing alone or for good.
  EXPECT_EQ(told_runs, 12);
}

TEST(SandboxVideo, WatchedToTheEndFinishesClosedEarlySkips) {
  Device device;
  World& w = device.Start();
  Game& g = w.game();
  EXPECT_FALSE(g.services().video.IsReady("rewardedVideo")) << "loading";
  device.Run(1.1);
  ASSERT_TRUE(g.services().video.IsReady("rewardedVideo"));
  g.onShop();

  ASSERT_TRUE(device.Tap("FreeCoinsVideoButton"));
  ASSERT_TRUE(device.Shows("SandboxVideo"));
  device.Run(2);
  EXPECT_EQ(Text(w, "SandboxVideoCountdown"), "3");
  ASSERT_TRUE(device.Tap("SandboxVideoClose"));
  device.Run(0.1);
  EXPECT_TRUE(w.log.Contains("The ad was skipped before reaching the end."));
  EXPECT_EQ(w.TapLabel("OK"), false) << "no reward alert";

  EXPECT_FALSE(g.services().video.IsReady("rewardedVideo")) << "the next one loads first";
  device.Run(1.1);
  ASSERT_TRUE(device.Tap("FreeCoinsVideoButton"));
  device.Run(5.2);
  EXPECT_EQ(Text(w, "SandboxVideoCountdown"), "REWARD EARNED - CLOSE");
  ASSERT_TRUE(device.Tap("SandboxVideoClose"));
  device.Run(0.1);
  EXPECT_EQ(g._cash, 30000) << "credited only at OK";
  ASSERT_TRUE(w.TapLabel("OK"));
  EXPECT_EQ(g._cash, 30050);
}

// A browser's services: the free-coins button opens the game's own coin break, ready at once
// and again after each close, with the video's countdown and reward; never shown unasked on
// leaving a table; and no banner, so no band is kept for one.
TEST(WebServices, TheCoinBreakPaysAfterItsCountdownAndNothingWhenClosedEarly) {
  Device device({}, platform::ServiceChoice::kWeb);
  World& w = device.Start();
  Game& g = w.game();
  ASSERT_TRUE(g.services().video.IsReady("rewardedVideo"));
  EXPECT_FALSE(g.services().video.IsReady("video")) << "no break when leaving a table";
  g.onShop();
  device.Run(1);

  ASSERT_TRUE(device.Tap("FreeCoinsVideoButton"));
  ASSERT_TRUE(device.Shows("CoinBreak"));
  EXPECT_EQ(Text(w, "CoinBreakTitle"), "COIN BREAK");
  // Before its countdown the break says what it pays: the coins the game credits for it.
  EXPECT_EQ(Text(w, "CoinBreakCaption"),
            std::to_string(Game::AD_REWARD) + " free coins when the countdown ends");
  const std::function<void(const toolkit::Element&)> not_a_test = [&](const toolkit::Element& e) {
    if (e.text) {
      EXPECT_EQ(e.text->text.find("TEST"), std::string::npos) << e.text->text;
    }
    for (const auto& child : e.children()) not_a_test(*child);
  };
  not_a_test(*toolkit::FindOnScreen(w.scene(), "CoinBreak"));
  device.Run(2);
  EXPECT_EQ(Text(w, "CoinBreakCountdown"), "3");
  EXPECT_FALSE(device.Shows("CoinBreakCollect"));
  ASSERT_TRUE(device.Tap("CoinBreakClose"));
  device.Run(0.1);
  EXPECT_FALSE(device.Shows("CoinBreak"));
  EXPECT_TRUE(w.log.Contains("The ad was skipped before reaching the end."));
  EXPECT_FALSE(w.TapLabel("OK")) << "no reward alert";
  EXPECT_EQ(g._cash, 30000);

  ASSERT_TRUE(g.services().video.IsReady("rewardedVideo")) << "ready again at once";
  ASSERT_TRUE(device.Tap("FreeCoinsVideoButton"));
  device.Run(4.9);
  EXPECT_FALSE(device.Shows("CoinBreakCollect")) << "not before the countdown's end";
  device.Run(0.2);
  ASSERT_TRUE(device.Tap("CoinBreakCollect"));
  device.Run(0.1);
  EXPECT_EQ(g._cash, 30000) << "credited only at OK";
  ASSERT_TRUE(w.TapLabel("OK"));
  EXPECT_EQ(g._cash, 30050);
  EXPECT_EQ(SavedCash(device), 30050);

  // Leaving a table shows no break; the layout keeps no band for a banner.
  ASSERT_TRUE(device.Tap("ShopCloseButton"));
  g.onGame(engine::jacks_or_better);
  g.onLobby();
  device.Run(0.5);
  EXPECT_FALSE(device.Shows("CoinBreak"));
  EXPECT_FALSE(Covered(g));
  EXPECT_EQ(g.BANNER_HEIGHT, 0);
  EXPECT_FALSE(device.Shows("SandboxBanner"));
}

TEST(SandboxAds, TheBannerFillsItsBandOnEveryScreen) {
  Device device;
  World& w = device.Start();
  Game& g = w.game();
  EXPECT_FALSE(device.Shows("SandboxBanner"));
  device.Run(1.1);
  const toolkit::Element* banner = toolkit::FindOnScreen(w.scene(), "SandboxBanner");
  ASSERT_NE(banner, nullptr);
  const toolkit::Rect rect = banner->ScreenRect();
  EXPECT_NEAR(2 * rect.half.y, g.BANNER_HEIGHT, 0.01);
  EXPECT_NEAR(rect.centre.y - rect.half.y, -g.W_HEIGHT / 2, 0.01);
  EXPECT_NEAR(2 * rect.half.x, g.W_WIDTH, 0.01);
  g.onGame(engine::jacks_or_better);
  device.Run(0.1);
  EXPECT_TRUE(device.Shows("SandboxBanner")) << "table";
  g.onShop();
  EXPECT_TRUE(device.Shows("SandboxBanner")) << "shop";
}

TEST(SandboxAds, TheInterstitialCoversTheReturnUntilClosedThenTheNextLoads) {
  Device device;
  World& w = device.Start();
  Game& g = w.game();
  device.Run(2.1);
  ASSERT_TRUE(g.IsInterstitialLoaded());
  g.onGame(engine::jacks_or_better);
  device.Run(0.1);
  g.onLobby();
  device.Run(0.5);
  ASSERT_TRUE(device.Shows("SandboxInterstitial"));
  EXPECT_TRUE(Covered(g));
  ASSERT_TRUE(device.Tap("SandboxInterstitialClose"));
  device.Run(0.1);
  EXPECT_FALSE(device.Shows("SandboxInterstitial"));
  EXPECT_TRUE(w.log.Contains("HandleInterstitialClosed event received"));
  EXPECT_FALSE(Covered(g));
  EXPECT_FALSE(g.IsInterstitialLoaded());
  device.Run(2.1);
  EXPECT_TRUE(g.IsInterstitialLoaded()) << "the next one has loaded";
}

TEST(SandboxAds, AnInterstitialThatNeverReportsItsCloseIsWaitedForABoundedTime) {
  platform::AppSettings settings;
  settings.sandbox_ads = "never_close";
  Device device(settings);
  World& w = device.Start();
  Game& g = w.game();
  device.Run(2.1);
  g.onGame(engine::jacks_or_better);
  device.Run(0.1);
  g.onLobby();
  device.Run(0.1);
  ASSERT_TRUE(device.Tap("SandboxInterstitialClose"));
  device.Run(1);
  EXPECT_FALSE(device.Shows("SandboxInterstitial"));
  EXPECT_TRUE(Covered(g)) << "the game has not heard of the close";
  device.Run(AdController::kCloseWaitSeconds);
  EXPECT_FALSE(Covered(g));
  EXPECT_TRUE(w.log.Contains("Interstitial close not reported"));
}

TEST(SandboxAds, LoadFailuresLeaveNoBannerAndNoInterstitial) {
  platform::AppSettings settings;
  settings.sandbox_ads = "fail";
  Device device(settings);
  World& w = device.Start();
  device.Run(3);
  EXPECT_FALSE(device.Shows("SandboxBanner"));
  EXPECT_TRUE(w.log.Contains("HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_FALSE(w.game().IsInterstitialLoaded());
}

TEST(RecordingNotices, APauseRecordsEveryRequestAndResumeWithdrawsOneAndTwo) {
  Device device;
  World& w = device.Start();
  w.Pause();
  const auto read = [&] {
    const auto bytes = device.files().ReadAll(sandbox::RecordingNotices::kFileName);
    return bytes ? nlohmann::json::parse(bytes->begin(), bytes->end()) : nlohmann::json();
  };
  nlohmann::json recorded = read();
  EXPECT_FALSE(recorded.contains("1")) << "the bonus is due at the first start";
  ASSERT_TRUE(recorded.contains("2"));
  EXPECT_EQ(recorded["2"]["title"], "Quintaro");
  EXPECT_EQ(recorded["8"]["message"],
            "★FREE COINS are ready!! Come & Enjoy ♦️♥️♣️♠️Quintaro!!!");
  EXPECT_TRUE(device.log().Contains("notice 2 recorded for "));
  w.Resume();
  recorded = read();
  EXPECT_FALSE(recorded.contains("2"));
  EXPECT_TRUE(recorded.contains("3"));
}

TEST(RecordingNotices, ADamagedRecordIsKeptAsideInOneLineAndThePauseRecordsAnew) {
  const std::string entry = R"({"due":"2026-12-24T12:00:00Z","title":"Quintaro","message":"m"})";
  const std::string cases[] = {
      R"({"1":{"due":5}})",
      R"({"1":{"due":"2026-12-24T12:00:00Z","title":"Quintaro"}})",
      R"({"1":{"due":"tomorrow","title":"Quintaro","message":"m"}})",
      R"({"1":"Quintaro"})",
      "{\"one\":" + entry + "}",
      "{\"99999999999\":" + entry + "}",
      "{\"\":" + entry + "}",
      "{\"2\":" + entry + ",\"3\":[]}",
      "[]",
      "\"text\"",
      R"({"1":)",
      "",
      std::string(sandbox::RecordingNotices::kMaxFileBytes + 1, ' '),
      "fifo",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    testing_support::TempFolder folder;
    platform::PosixFiles disk(folder.path());
    const std::string name = sandbox::RecordingNotices::kFileName;
    if (text == "fifo") {
      ASSERT_EQ(::mkfifo(folder.PathOf(name).c_str(), 0600), 0);
    } else {
      folder.Write(name, text);
    }
    Device device;
    device.UseFiles(&disk);
    World& w = device.Start();
    EXPECT_EQ(device.log().Count(folder.PathOf(name)), 1) << Lines(device.log());
    EXPECT_TRUE(device.log().Contains("kept as " + folder.PathOf(name + ".bad-1")));
    if (text != "fifo") {
      EXPECT_EQ(folder.Read(name + ".bad-1"), text) << "kept as it was";
    }
    w.Pause();
    const auto recorded = nlohmann::json::parse(folder.Read(name), nullptr, false);
    ASSERT_TRUE(recorded.is_object());
    EXPECT_TRUE(recorded.contains("8"));
    EXPECT_FALSE(recorded.contains("1"));
  }
  // A whole record is read back as it was written.
  testing_support::TempFolder folder;
  platform::PosixFiles disk(folder.path());
  Device device;
  device.UseFiles(&disk);
  device.Start().Pause();
  const std::string written = folder.Read(sandbox::RecordingNotices::kFileName);
  device.Start();
  EXPECT_EQ(device.log().Count(sandbox::RecordingNotices::kFileName), 0) << Lines(device.log());
  EXPECT_FALSE(folder.Has(std::string(sandbox::RecordingNotices::kFileName) + ".bad-1"));
  auto* notices =
      dynamic_cast<sandbox::RecordingNotices*>(&device.world().game().services().notices);
  ASSERT_NE(notices, nullptr);
  // The start is a resume: of what was read back, ids 1 and 2 are withdrawn.
  nlohmann::json kept = nlohmann::json::parse(written);
  ASSERT_TRUE(kept.contains("2"));
  kept.erase("1");
  kept.erase("2");
  EXPECT_EQ(notices->pending().size(), kept.size());
}

TEST(ServiceChoice, AMalformedEntryFallsBackToOfflineWithOneLogLine) {
  struct Case {
    const char* json;
    const char* chosen;
    int warnings;
  };
  const Case cases[] = {
      {R"({"services": "sandbox"})", "sandbox", 0}, {R"({"services": "offline"})", "offline", 0},
      {R"({"services": "web"})", "web", 0},         {R"({"services": "cloud"})", "offline", 1},
      {R"({"services": 5})", "offline", 1},         {R"({})", "offline", 0},
  };
  testing_support::TempFolder folder;
  for (const Case& c : cases) {
    const std::string path = folder.path() + "/settings.json";
    std::ofstream(path) << c.json;
    RecordingLog log;
    const platform::AppSettings settings = platform::LoadSettings(path, log);
    EXPECT_STREQ(platform::NameOf(settings.services), c.chosen) << c.json;
    EXPECT_EQ(log.lines.size(), static_cast<std::size_t>(c.warnings)) << c.json;

    MemoryFiles files;
    ScriptedClock clock;
    sandbox::ServiceSet set = sandbox::MakeServiceSet(settings, files, log, clock, {});
    EXPECT_EQ(dynamic_cast<sandbox::SandboxStore*>(set.store.get()) != nullptr,
              std::string(c.chosen) == "sandbox")
        << c.json;
    EXPECT_EQ(dynamic_cast<sandbox::CoinBreak*>(set.video.get()) != nullptr,
              std::string(c.chosen) == "web")
        << c.json;
  }
}

}  // namespace
}  // namespace quintaro::testing
