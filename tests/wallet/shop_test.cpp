// The coin shop: its layout and prices, opening and closing (with the ad over the lobby), the
// purchase manager's paths, and a paid pack credited exactly once even when the game is killed
// or its storage fails at any step between the store's completion and the saved cash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/table_fixture.h"
#include "platform/faulty_files.h"
#include "platform/posix_files.h"
#include "platform/secure_prefs.h"
#include "platform/temp_folder.h"
#include "screens/table_view.h"
#include "support/shop_view.h"
#include "wallet/iap_manager.h"
#include "wallet/purchase_ledger.h"
#include "widgets/number_format.h"

namespace quintaro::testing {
namespace {

using toolkit::Element;

const std::vector<std::string> kStorePrices = {"1,99 €",  "4,99 €",  "9,99 €",
                                               "19,99 €", "49,99 €", "99,99 €"};

std::string Pack(int k) {
  return std::string(Game::PREFIX) + std::to_string(k);
}

TEST(ShopView, BuiltOnFirstOpeningWithSixPacksBottomUpAndTheDefaultPrices) {
  World w;
  Game& g = w.game();
  EXPECT_FALSE(g.ShopBuilt());
  g.onShop();
  ASSERT_TRUE(ShopShown(g));
  ASSERT_EQ(g.shopView->ChildCount(), 2u);
  EXPECT_EQ(Game::TextOf(g.shopView->Child(0)->FirstTextElement()), "Loading...");
  const Element& popup = *g.shopView->Child(1);
  EXPECT_EQ(popup.size, (toolkit::Vec2{540, 780}));
  EXPECT_EQ(ShopCashText(g), "CASH: $300.00");

  const std::vector<PackRowTexts> expected = {
      {"12,000", "", "$ 1.99"},
      {"45,000", "50% BONUS", "$ 4.99"},
      {"105,000", "75% BONUS", "$ 9.99"},
      {"300,000", "150% BONUS", "$ 19.99"},
      {"1,050,000", "250% BONUS", "$ 49.99"},
      {"3,600,000", "500% BONUS", "$ 99.99"},
  };
  EXPECT_EQ(ShopRows(g), expected);
  for (int k = 1; k <= 6; ++k) {
    const Element& row = *popup.Find("PackRow" + std::to_string(k));
    EXPECT_EQ(row.position, (toolkit::Vec2{0, -145.0f + 85.0f * static_cast<float>(k - 1)}));
    EXPECT_EQ(row.image->sprite, k % 2 ? "Images/bt_blue" : "Images/bt_blue_dark");
    EXPECT_EQ(row.Child(0)->image->sprite, "Images/coin_" + std::to_string(k));
    const std::string badge = k == 4 ? "Images/txt_hot" : k == 6 ? "Images/txt_best" : "";
    EXPECT_EQ(row.Child(1)->image ? row.Child(1)->image->sprite : "", badge) << k;
  }
  EXPECT_EQ(w.prefs.values["Prices"], "$ 1.99|$ 4.99|$ 9.99|$ 19.99|$ 49.99|$ 99.99");
  EXPECT_EQ(Game::TextOf(g.bonusText_shop), "BONUS\n500 COINS");
  EXPECT_EQ(Game::TextOf(popup.Find("ShopFooter")), "100 coins = $1.00 game cash");
  EXPECT_TRUE(w.log.Contains("LoadProduct FAIL. Not initialized."));
}

TEST(ShopView, PricesComeFromTheStoreOncePerRunAndAreStored) {
  World w;
  Game& g = w.game();
  w.store.AnswerInitialized(kStorePrices);
  EXPECT_TRUE(w.log.Contains("OnInitialized: PASS"));
  g.onShop();
  EXPECT_EQ(ShopRows(g)[3].price, "19,99 €");
  EXPECT_EQ(w.prefs.values["Prices"], "1,99 €|4,99 €|9,99 €|19,99 €|49,99 €|99,99 €");
  ASSERT_TRUE(w.Tap("ShopCloseButton"));
  // The store's prices change; the kept shop is not rebuilt.
  w.store.products[3].localized_price = "29,99 €";
  const Element* popup = g.shopView->Child(1);
  g.onShop();
  EXPECT_EQ(g.shopView->Child(1), popup);
  EXPECT_EQ(ShopRows(g)[3].price, "19,99 €");

  // The next run shows the stored prices before the store answers.
  WorldOptions next;
  next.prefs = &w.prefs;
  next.files = &w.files;
  World again(next);
  again.game().onShop();
  EXPECT_EQ(ShopRows(again.game())[0].price, "1,99 €");
}

TEST(ShopView, ACountingDownBonusShowsTheGreyButtonFromTheShopsFirstFrame) {
  auto w = AtTable({});
  Game& g = w->game();
  g.onShop();
  for (int second = 0; second < 2; ++second) {
    SCOPED_TRACE(second);
    EXPECT_EQ(g.bonusButton_shop->image->sprite, "Images/bt_gray");
    EXPECT_EQ(Game::TextOf(g.bonusText_shop).substr(0, 11), "NEXT BONUS\n");
    w->RunFor(1.1);
  }
}

TEST(ShopClose, AtATableHidesAtOnceOverTheLobbyWaitsForTheAdItShows) {
  enum Ad { kNone, kInterstitial, kVideo };
  for (const Ad ad : {kNone, kInterstitial, kVideo}) {
    for (const bool at_table : {false, true}) {
      SCOPED_TRACE(std::to_string(ad) + (at_table ? " at table" : " over lobby"));
      World w;
      Game& g = w.game();
      if (ad == kInterstitial) w.ads.LoadInterstitialNow();
      w.video.ready["video"] = ad == kVideo;
      if (at_table) g.onGame(engine::jacks_or_better);
      g.onShop();
      ASSERT_TRUE(w.Tap("ShopCloseButton"));
      const bool waits = !at_table && ad != kNone;
      EXPECT_EQ(g.shopView->position.x, waits ? 0 : g.W_WIDTH);
      EXPECT_FALSE(g.shopView->Child(1)->active && waits) << "only the scrim while the ad runs";
      EXPECT_EQ(w.ads.interstitials_shown, !at_table && ad == kInterstitial ? 1 : 0);
      EXPECT_EQ(w.video.shown.size(), !at_table && ad == kVideo ? 1u : 0u);
      if (waits && ad == kInterstitial) w.ads.CloseInterstitial();
      if (waits && ad == kVideo) w.video.Finish(platform::ShowResult::kSkipped);
      EXPECT_EQ(g.shopView->position.x, g.W_WIDTH);
      g.onShop();
      EXPECT_TRUE(ShopShown(g)) << "the next opening shows the popup again";
    }
  }
}

TEST(Purchase, EachPackCreditsItsAmountOnceAndUpdatesEveryCashLine) {
  const std::int64_t amounts[] = {12000, 45000, 105000, 300000, 1050000, 3600000};
  for (int k = 1; k <= 6; ++k) {
    auto w = AtTable({.denom = 25});
    Game& g = w->game();
    w->store.AnswerInitialized(kStorePrices);
    g.onShop();
    w->audio.Clear();
    ASSERT_TRUE(w->Tap("PackRow" + std::to_string(k)));
    EXPECT_EQ(w->audio.OneShots(g.buttonSound), 1);
    ASSERT_EQ(w->store.purchases, std::vector<std::string>{Pack(k)});
    EXPECT_TRUE(w->log.Contains("Purchasing product asychronously: '" + Pack(k) + "'"));
    EXPECT_EQ(g._cash, 30000) << "nothing until the store completes";

    EXPECT_TRUE(w->store.Complete(Pack(k), "t-" + std::to_string(k)));
    EXPECT_EQ(g.PackCoins(k), amounts[k - 1]);
    EXPECT_EQ(g._cash, 30000 + amounts[k - 1]);
    EXPECT_EQ(g._credit, (30000 + amounts[k - 1]) / 25);
    EXPECT_EQ(CashFileCents(*w), g._cash) << "saved before the store is told";
    EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: " + std::to_string(g._credit));
    EXPECT_EQ(w->log.Count("Item Index:" + std::to_string(k)), 1);
    w->RunUntil([&] { return !g.cashNumber_shop->counting(); }, 120);
    EXPECT_EQ(ShopCashText(g),
              "CASH: $" + widgets::FormatPattern("#,##0.00", 30000 + amounts[k - 1], 2));

    // The same transaction delivered again is completed without a second credit.
    EXPECT_TRUE(w->store.Complete(Pack(k), "t-" + std::to_string(k)));
    EXPECT_EQ(g._cash, 30000 + amounts[k - 1]);
  }
}

TEST(Purchase, PackFourAtTwentyFiveCentsRaisesTheCreditBy12000) {
  auto w = AtTable({.denom = 25});
  Game& g = w->game();
  w->store.AnswerInitialized(kStorePrices);
  const std::int64_t credit = g._credit;
  g.onShop();
  ASSERT_TRUE(w->Tap("PackRow4"));
  ASSERT_TRUE(w->store.Complete(Pack(4), "t"));
  EXPECT_EQ(g._credit - credit, 12000);
}

TEST(Purchase, WithoutATableOnlyTheShopAndLobbyLinesChangeAndSoundOffTicksNothing) {
  WorldOptions options;
  options.boot = false;
  World w(options);
  w.prefs.values["isSound"] = "False";
  w.Boot();
  Game& g = w.game();
  w.store.AnswerInitialized(kStorePrices);
  g.onShop();
  w.audio.Clear();
  ASSERT_TRUE(w.store.Complete(Pack(1), "t"));
  EXPECT_EQ(g.tableView, nullptr) << "no table, so no table cash line";
  EXPECT_EQ(Game::TextOf(g.cashNumber_main->element().FirstTextElement()), "CASH: $420.00");
  w.RunUntil([&] { return !g.cashNumber_shop->counting(); });
  EXPECT_EQ(ShopCashText(g), "CASH: $420.00");
  EXPECT_TRUE(w.audio.events.empty());
}

TEST(Purchase, FailedCancelledOrRefusedPurchasesChangeNothing) {
  struct Case {
    const char* what;
    bool initialized;
    std::string id;
    const char* line;
  };
  const Case cases[] = {
      {"not initialised", false, Pack(2), "PurchaseProduct FAIL. Not initialized."},
      {"unknown product", true, "com.example.other",
       "PurchaseProduct: FAIL. Not purchasing product, either is not found or is not available "
       "for purchase"},
  };
  for (const Case& c : cases) {
    World w;
    if (c.initialized) w.store.AnswerInitialized(kStorePrices);
    w.game().iapManager->PurchaseProduct(c.id);
    EXPECT_TRUE(w.store.purchases.empty()) << c.what;
    EXPECT_TRUE(w.log.Contains(c.line)) << c.what;
  }
  World w;
  w.store.AnswerInitialized(kStorePrices);
  w.game().onShop();
  ASSERT_TRUE(w.Tap("PackRow3"));
  w.store.listener->OnPurchaseFailed(w.store.ProductOf(Pack(3)), "UserCancelled");
  EXPECT_TRUE(w.log.Contains("OnPurchaseFailed: FAIL. Product: '" + Pack(3) +
                             "', PurchaseFailureReason: UserCancelled"));
  EXPECT_EQ(w.game()._cash, 30000);
  EXPECT_EQ(CashFileCents(w), 30000);
}

// A store that cannot sell (a browser's, or one whose start failed) is said so where the player
// looks: the rows read N/A with a grey tag, whether the shop was built before or after the answer,
// and BUY opens a dialog instead of doing nothing. The stored prices stay for a later run.
TEST(Purchase, AStoreThatCannotSellMarksTheRowsAndBuyAnswersWithADialog) {
  for (const bool built_first : {false, true}) {
    SCOPED_TRACE(built_first ? "shop built before the answer" : "answer before the shop");
    World w;
    Game& g = w.game();
    if (built_first) g.onShop();
    w.store.listener->OnInitializeFailed("AppNotKnown");
    EXPECT_TRUE(w.log.Contains("OnInitializeFailed InitializationFailureReason:AppNotKnown"));
    if (!built_first) g.onShop();
    for (const auto& row : ShopRows(g)) EXPECT_EQ(row.price, "N/A");
    for (int k = 1; k <= Game::IAP_COUNT; ++k) {
      const toolkit::Element* tag =
          g.shopView->Find("PackRow" + std::to_string(k))->Find("PackTag");
      EXPECT_EQ(tag->image->sprite, "Images/bt_gray") << k;
    }
    EXPECT_EQ(w.prefs.values["Prices"], "$ 1.99|$ 4.99|$ 9.99|$ 19.99|$ 49.99|$ 99.99");
    w.RunFrames(60);  // the shop's opening

    ASSERT_TRUE(w.Tap("PackRow4"));
    EXPECT_TRUE(w.store.purchases.empty());
    const toolkit::Element* dialog = w.Find("Dialog");
    ASSERT_NE(dialog, nullptr) << "BUY answers with a dialog";
    EXPECT_EQ(Game::TextOf(dialog->Find("Title")), "STORE NOT AVAILABLE");
    ASSERT_TRUE(w.TapLabel("OK"));
    w.Frame();
    EXPECT_EQ(w.Find("Dialog"), nullptr);
    EXPECT_EQ(g._cash, 30000);
  }
  // A store that can sell opens no such dialog: its own purchase dialog comes instead.
  World w;
  w.store.AnswerInitialized(kStorePrices);
  w.game().onShop();
  w.RunFrames(60);
  ASSERT_TRUE(w.Tap("PackRow4"));
  EXPECT_EQ(w.store.purchases.size(), 1u);
  EXPECT_EQ(w.Find("Dialog"), nullptr);
}

TEST(Purchase, IdentifiersWithoutAPackFromOneToSixAreIgnored) {
  const std::string prefix = Game::PREFIX;
  const std::string ids[] = {prefix + "0",        prefix + "7",  prefix,
                             prefix + "4x",       prefix + "-1", prefix + "99999999999",
                             "com.example.coins4"};
  for (const std::string& id : ids) {
    World w;
    EXPECT_TRUE(w.game().ResultBuyItem(id, "t")) << id << ": completed, nothing to keep pending";
    EXPECT_EQ(w.game()._cash, 30000) << id;
    EXPECT_FALSE(w.log.Contains("Item Index:")) << id;
  }
}

// The data folder of a device that outlives one run of the game; every run's files pass
// through a fault-injecting layer, so that a write can fail or the process can die at any step.
class Device {
 public:
  Device() : disk_(folder_.path()) {}

  std::unique_ptr<World> Start(int fail_at, testing_support::FaultyFiles::Mode mode) {
    faulty_ = std::make_unique<testing_support::FaultyFiles>(disk_, fail_at, mode);
    prefs_ = platform::SecurePrefs::Open(*faulty_, prefs_log_, "");
    WorldOptions options;
    options.boot = false;
    options.files = faulty_.get();
    options.prefs = prefs_.get();
    auto w = std::make_unique<World>(options);
    w->Boot();
    w->store.AnswerInitialized(kStorePrices);
    return w;
  }
  testing_support::FaultyFiles& faulty() { return *faulty_; }
  platform::Files& disk() { return disk_; }
  const testing_support::TempFolder& folder() const { return folder_; }

 private:
  testing_support::TempFolder folder_;
  platform::PosixFiles disk_;
  std::unique_ptr<testing_support::FaultyFiles> faulty_;
  RecordingLog prefs_log_;
  std::unique_ptr<platform::SecurePrefs> prefs_;
};

TEST(Purchase, KilledOrFailingAtEveryStepThePackIsNeitherLostNorDoubled) {
  using Mode = testing_support::FaultyFiles::Mode;
  constexpr std::int64_t kPackFour = 300000;
  // How many mutating file calls a boot and a completed purchase make.
  int boot_calls = 0, purchase_calls = 0;
  {
    Device device;
    auto w = device.Start(0, Mode::kFailOne);
    boot_calls = device.faulty().calls();
    ASSERT_TRUE(w->store.Complete(Pack(4), "t-4"));
    purchase_calls = device.faulty().calls() - boot_calls;
    ASSERT_GE(purchase_calls, 12) << "ledger, preferences and cash file each written";
  }
  // After a kill, one ledger copy may also be found damaged at the restart (only one file).
  const char* const damaged_copies[] = {nullptr, wallet::kLedgerFileName,
                                        wallet::kLedgerCopyFileName};
  for (const Mode mode : {Mode::kCrash, Mode::kFailOne}) {
    for (int step = 1; step <= purchase_calls; ++step) {
      for (const char* damaged : damaged_copies) {
        if (damaged != nullptr && mode != Mode::kCrash) continue;
        SCOPED_TRACE((mode == Mode::kCrash ? "killed at step " : "failing step ") +
                     std::to_string(step) +
                     (damaged ? std::string(", then ") + damaged + " damaged" : ""));
        Device device;
        bool held = true;  // the store still holds the purchase as not consumed
        {
          auto w = device.Start(boot_calls + step, mode);
          const bool completed = w->store.Complete(Pack(4), "t-4");
          // A killed process never answered the store.
          held = !completed || mode == Mode::kCrash;
          if (mode == Mode::kFailOne) {
            const std::int64_t shown = completed ? 30000 + kPackFour : 30000;
            EXPECT_EQ(w->game()._cash, shown) << "only saved coins are shown";
          }
        }
        if (damaged != nullptr && device.folder().Has(damaged)) {
          device.folder().Write(damaged, std::string("junk"));
        }
        // Restart: the store delivers what it holds; a store that forgot the consumption
        // delivers it once more after that.
        auto w = device.Start(0, Mode::kFailOne);
        if (held) {
          EXPECT_TRUE(w->store.Complete(Pack(4), "t-4"));
        }
        EXPECT_TRUE(w->store.Complete(Pack(4), "t-4"));
        EXPECT_EQ(w->game()._cash, 30000 + kPackFour);
        auto again = device.Start(0, Mode::kFailOne);
        EXPECT_EQ(again->game()._cash, 30000 + kPackFour) << "and it is on disk";
      }
    }
  }
}

TEST(PurchaseLedger, TextRoundTripsAnyIdAndAnythingElseIsRejected) {
  const wallet::LedgerEntries entries = {
      {"a b", {true, 0}}, {"GPA.1-2", {false, 330000}}, {"line\nbreak 100%\r\x7f", {true, 0}}};
  const std::string text = wallet::EncodeLedger(entries);
  EXPECT_EQ(text, "quintaro-purchases 2\nP 330000 GPA.1-2\nC a b\nC line%0Abreak 100%25%0D%7F\n");
  EXPECT_EQ(wallet::DecodeLedger(text), entries);
  // Files of the first form, ids as they are, still read.
  EXPECT_EQ(wallet::DecodeLedger("quintaro-purchases 1\nC 100%\nP 5 a b\n"),
            (wallet::LedgerEntries{{"100%", {true, 0}}, {"a b", {false, 5}}}));
  for (const std::string& bad : {
           std::string(""), std::string("quintaro-purchases 3\n"),
           text.substr(0, text.size() - 1),                    // torn last line
           std::string("quintaro-purchases 2\nX t\n"),         // unknown mark
           std::string("quintaro-purchases 2\nP 1x t\n"),      // not a number
           std::string("quintaro-purchases 2\nP 5\n"),         // no id
           std::string("quintaro-purchases 2\nP -5 t\n"),      // a negative balance
           std::string("quintaro-purchases 2\nC t\nP 5 t\n"),  // one id twice
           std::string("quintaro-purchases 2\nC 100%\n"),      // an escape cut short
           std::string("quintaro-purchases 2\nC %41\n"),       // an escape the writer never writes
           std::string("quintaro-purchases 2\nC %0a\n"),       // lower-case hex
           std::string("quintaro-purchases 2\nC a\tb\n"),      // a raw control byte
       }) {
    EXPECT_FALSE(wallet::DecodeLedger(bad).has_value()) << bad;
  }
}

// Both copies of the ledger on the device's folder, decoded; nothing for one that does not read.
std::optional<wallet::LedgerEntries> LedgerCopy(const Device& device, const char* name) {
  return wallet::DecodeLedger(device.folder().Read(name));
}

TEST(PurchaseLedger, ADamagedOrLostCopyNeverCreditsARedeliveredPackTwice) {
  struct Damage {
    const char* what;
    std::function<void(const testing_support::TempFolder&, const std::string&)> apply;
    bool kept_aside;  // a file that does not read is moved aside, not deleted
  };
  const auto write = [](std::string bytes) {
    return [bytes](const testing_support::TempFolder& folder, const std::string& name) {
      folder.Write(name, bytes);
    };
  };
  const std::vector<Damage> damages = {
      {"deleted",
       [](const auto& folder, const std::string& name) {
         std::filesystem::remove(folder.PathOf(name));
       },
       false},
      {"emptied", write(""), true},
      {"garbage", write("\x7f\x45\x4c\x46 not a ledger\n"), true},
      {"cut inside a line",
       [](const auto& folder, const std::string& name) {
         const std::string text = folder.Read(name);
         folder.Write(name, text.substr(0, text.size() - 3));
       },
       true},
      {"an older, valid ledger without the purchase", write("quintaro-purchases 2\n"), false},
      {"a version of the future", write("quintaro-purchases 9\nC t-4\n"), true},
      {"larger than any ledger",
       write("quintaro-purchases 2\n" + std::string(wallet::kMaxLedgerBytes, 'C') + "\n"), true},
      {"a FIFO",
       [](const auto& folder, const std::string& name) {
         std::filesystem::remove(folder.PathOf(name));
         ASSERT_EQ(::mkfifo(folder.PathOf(name).c_str(), 0600), 0);
       },
       true},
  };
  using Mode = testing_support::FaultyFiles::Mode;
  constexpr std::int64_t kPaid = 30000 + 300000;
  for (const Damage& damage : damages) {
    for (const char* name : {wallet::kLedgerFileName, wallet::kLedgerCopyFileName}) {
      SCOPED_TRACE(std::string(name) + " " + damage.what);
      Device device;
      {
        auto w = device.Start(0, Mode::kFailOne);
        ASSERT_TRUE(w->store.Complete(Pack(4), "t-4"));
        ASSERT_EQ(w->game()._cash, kPaid);
      }
      damage.apply(device.folder(), name);
      {
        // The store forgot the consumption and delivers the purchase again.
        auto w = device.Start(0, Mode::kFailOne);
        EXPECT_TRUE(w->store.Complete(Pack(4), "t-4"));
        EXPECT_EQ(w->game()._cash, kPaid) << "credited once";
        EXPECT_TRUE(w->log.Contains("was credited before; not credited again"));
        const std::string aside = std::string(name) + ".bad-1";
        EXPECT_EQ(device.folder().Has(aside), damage.kept_aside);
        if (damage.kept_aside) {
          EXPECT_EQ(w->log.Count(device.folder().PathOf(name) + " is unreadable; kept as " +
                                 device.folder().PathOf(aside)),
                    1)
              << w->log.lines.size();
        }
      }
      // Both copies are whole again, so the next single fault, in the other copy, is covered.
      for (const char* copy : {wallet::kLedgerFileName, wallet::kLedgerCopyFileName}) {
        const auto entries = LedgerCopy(device, copy);
        ASSERT_TRUE(entries.has_value()) << copy;
        EXPECT_TRUE(entries->at("t-4").credited) << copy;
      }
      const char* other = name == std::string(wallet::kLedgerFileName) ? wallet::kLedgerCopyFileName
                                                                       : wallet::kLedgerFileName;
      device.folder().Write(other, std::string("junk"));
      auto w = device.Start(0, Mode::kFailOne);
      EXPECT_TRUE(w->store.Complete(Pack(4), "t-4"));
      EXPECT_EQ(w->game()._cash, kPaid);
    }
  }
}

TEST(PurchaseLedger, AnIdWithALineBreakIsCreditedOnceAcrossARestart) {
  using Mode = testing_support::FaultyFiles::Mode;
  const std::string id = "order 7\nline 2 100%";
  Device device;
  {
    auto w = device.Start(0, Mode::kFailOne);
    ASSERT_TRUE(w->store.Complete(Pack(1), id));
    EXPECT_EQ(w->game()._cash, 42000);
  }
  auto w = device.Start(0, Mode::kFailOne);
  EXPECT_FALSE(w->log.Contains("unreadable")) << w->log.lines.size();
  EXPECT_TRUE(w->store.Complete(Pack(1), id));
  EXPECT_EQ(w->game()._cash, 42000);
  EXPECT_EQ(device.folder().Names(),
            (std::vector<std::string>{"playerinfolong.dat", "prefs.dat", "prefs.key",
                                      "purchases-copy.dat", "purchases.dat"}));
}

TEST(PurchaseLedger, AnUnreadableLedgerIsKeptAsideAndTheGameStarts) {
  World first;
  first.files.files[wallet::kLedgerFileName] = {'g', 'a', 'r', 'b', 'a', 'g', 'e'};
  WorldOptions next;
  next.files = &first.files;
  next.prefs = &first.prefs;
  World w(next);
  EXPECT_TRUE(w.log.Contains("is unreadable"));
  EXPECT_TRUE(first.files.Exists(std::string(wallet::kLedgerFileName) + ".bad-1"));
  w.store.AnswerInitialized(kStorePrices);
  EXPECT_TRUE(w.store.Complete(Pack(1), "t"));
  EXPECT_EQ(w.game()._cash, 42000);
}

}  // namespace
}  // namespace quintaro::testing
