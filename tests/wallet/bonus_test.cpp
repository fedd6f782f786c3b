// The free-coin bonus (countdown text, collecting, the bonus-ready dialog on entering a screen)
// and the rewarded video of the shop (credited only at the alert's OK).
#include "wallet/bonus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/table_fixture.h"
#include "screens/table_view.h"
#include "support/shop_view.h"

namespace quintaro::testing {
namespace {

constexpr std::int64_t kSecond = platform::kTicksPerSecond;
constexpr std::int64_t kHour = platform::kTicksPerHour;
constexpr const char* kBonusTitle = "BONUS COINS READY";

// The live pop-up under `view` whose title reads `title`, if any.
toolkit::Element* Dialog(toolkit::Element* view, const std::string& title) {
  for (const auto& child : view->children()) {
    if (child->destroyed() || child->name != "Dialog") continue;
    if (Game::TextOf(child->Find("Title")) == title) return child.get();
  }
  return nullptr;
}

int DialogCount(toolkit::Element* view, const std::string& title) {
  int count = 0;
  for (const auto& child : view->children()) {
    count += !child->destroyed() && child->name == "Dialog" &&
             Game::TextOf(child->Find("Title")) == title;
  }
  return count;
}

TEST(BonusCountdown, TextIsTheFirstEightCharactersOfTheRemainingTime) {
  struct Case {
    std::int64_t remaining;
    const char* text;
  };
  const Case cases[] = {
      {4 * kHour - kSecond, "03:59:59"},
      {0, "00:00:00"},
      {kSecond / 2, "00:00:00"},  // the fraction comes after the eighth character
      {33 * kHour + 59 * 60 * kSecond + 59 * kSecond + 1234, "1.09:59:"},
      {10 * 24 * kHour, "10.00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(BonusCountdownText(c.remaining), c.text) << c.remaining;
}

// The timer alone, with no scene: what it tells its listeners and when.
struct BonusEvents {
  int ready = 0;
  std::vector<std::string> countdown;

  explicit BonusEvents(wallet::BonusTimer& timer) {
    timer.events.ready = [this] { ++ready; };
    timer.events.countdown = [this](const std::string& left) { countdown.push_back(left); };
  }
};

TEST(BonusTimer, CountsDownThenTellsReadyOnceAndNothingMoreUntilCollected) {
  constexpr std::int64_t kStart = 1000 * kHour;
  wallet::BonusTimer timer;
  BonusEvents told(timer);
  timer.bonusTime = kStart + 2 * kSecond;

  timer.Refresh(kStart);
  EXPECT_EQ(told.countdown, std::vector<std::string>{"00:00:02"});
  EXPECT_FALSE(timer.RefreshDue(kStart + kSecond - 1)) << "within the same whole second";
  ASSERT_TRUE(timer.RefreshDue(kStart + kSecond));
  timer.Refresh(kStart + 2 * kSecond);  // equal to the bonus time: still counting
  EXPECT_EQ(told.countdown.back(), "00:00:00");
  EXPECT_EQ(told.ready, 0);
  EXPECT_FALSE(timer.isBonus);

  timer.Refresh(kStart + 3 * kSecond);
  EXPECT_EQ(told.ready, 1);
  EXPECT_TRUE(timer.isBonus && timer.isBonusReady);
  const std::size_t counted = told.countdown.size();
  timer.Refresh(kStart + 4 * kSecond);
  EXPECT_FALSE(timer.RefreshDue(kStart + 10 * kSecond)) << "a ready bonus needs no refresh";
  EXPECT_EQ(told.ready, 1) << "told once";
  EXPECT_EQ(told.countdown.size(), counted);

  // The dialog is offered once per ready bonus, however many screens ask.
  EXPECT_TRUE(timer.TakeDialog());
  EXPECT_FALSE(timer.TakeDialog());
  EXPECT_TRUE(timer.isBonus) << "declining the dialog keeps the bonus";
}

TEST(BonusTimer, CollectingOnlyWhenReadyStartsTheNextInFourHours) {
  constexpr std::int64_t kNow = 2000 * kHour;
  wallet::BonusTimer timer;
  BonusEvents told(timer);
  timer.bonusTime = kNow + kHour;
  timer.Refresh(kNow);
  EXPECT_FALSE(timer.Collect(kNow)) << "counting down";
  EXPECT_EQ(timer.bonusTime, kNow + kHour);
  EXPECT_EQ(told.countdown.size(), 1u);

  timer.Refresh(kNow + 2 * kHour);
  ASSERT_TRUE(timer.isBonus);
  ASSERT_TRUE(timer.Collect(kNow + 2 * kHour));
  EXPECT_EQ(timer.bonusTime, kNow + 6 * kHour);
  EXPECT_FALSE(timer.isBonus || timer.isBonusReady);
  EXPECT_FALSE(timer.TakeDialog()) << "collected before its dialog came";
  EXPECT_EQ(told.countdown.back(), "04:00:00") << "the labels turn at once";
  EXPECT_FALSE(timer.Collect(kNow + 2 * kHour)) << "a second tap collects nothing";
}

TEST(Bonus, FirstRunInvitesOnceOnTheTableAndCollectingStartsFourHours) {
  World w;
  Game& g = w.game();
  w.RunFor(1);
  EXPECT_EQ(Game::TextOf(g.bonusText_main), "BONUS");
  EXPECT_TRUE(g.bonus->isBonus && g.bonus->isBonusReady);
  EXPECT_EQ(Dialog(g.mainView, kBonusTitle), nullptr) << "start-up shows no dialog";

  g.onGame(engine::jacks_or_better);
  w.RunFor(1.4);
  EXPECT_EQ(Dialog(g.gameView, kBonusTitle), nullptr);
  w.RunFor(0.2);
  toolkit::Element* dialog = Dialog(g.gameView, kBonusTitle);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Game::TextOf(dialog->Find("Body")),
            "Your free FREE BONUS COINS are now available! Collect them now!");
  EXPECT_FALSE(g.bonus->isBonusReady);

  ASSERT_TRUE(w.TapLabel("COLLECT"));
  EXPECT_TRUE(ShopShown(g));
  toolkit::Element* button = g.shopView->Find("ShopBonusButton");
  EXPECT_EQ(button->image->sprite, "Images/bt_green");
  EXPECT_EQ(Game::TextOf(g.bonusText_shop), "BONUS\n500 COINS");

  w.audio.Clear();
  const std::int64_t now = w.clock.UtcNowTicks();
  ASSERT_TRUE(w.Tap("ShopBonusButton"));
  EXPECT_EQ(g._cash, 30500);
  EXPECT_EQ(g._credit, 30500 / g._denom);
  // The labels turn to the countdown at once. This clock stands still within a frame, so the
  // first label reads the whole four hours; a device's clock has moved on by then.
  EXPECT_EQ(Game::TextOf(g.bonusText_main), "NEXT BONUS 04:00:00");
  EXPECT_EQ(button->image->sprite, "Images/bt_gray");
  w.RunFor(1.1);
  EXPECT_EQ(Game::TextOf(g.bonusText_main), "NEXT BONUS 03:59:59");
  EXPECT_EQ(Game::TextOf(g.bonusText_shop), "NEXT BONUS\n03:59:59");
  EXPECT_EQ(w.prefs.values["BonusTime"], platform::FormatIso8601(now + 4 * kHour));
  EXPECT_EQ(Shown(g.tableView->creditText), "CREDIT: " + std::to_string(30500 / g._denom));
  EXPECT_EQ(w.audio.OneShots(g.buttonSound), 1);
  w.RunUntil([&] { return !g.cashNumber_shop->counting(); });
  EXPECT_EQ(ShopCashText(g), "CASH: $305.00");
  EXPECT_EQ(CashFileCents(w), 30500) << "saved";

  // Grey: nothing, not even a click.
  w.audio.Clear();
  ASSERT_TRUE(w.Tap("ShopBonusButton"));
  EXPECT_EQ(g._cash, 30500);
  EXPECT_TRUE(w.audio.events.empty());

  // Four hours on, ready again: the dialog comes 1.5 s after the next screen, here the lobby.
  ASSERT_TRUE(w.Tap("ShopCloseButton"));
  w.clock.Set(w.clock.UtcNowTicks() + 4 * kHour);
  w.RunFor(1);
  EXPECT_EQ(Game::TextOf(g.bonusText_main), "BONUS");
  EXPECT_EQ(button->image->sprite, "Images/bt_green");
  g.onLobby();
  w.RunFor(1.6);
  EXPECT_NE(Dialog(g.mainView, kBonusTitle), nullptr);
  ASSERT_TRUE(w.TapLabel("CANCEL"));
  EXPECT_FALSE(ShopShown(g)) << "CANCEL only closes";
  EXPECT_EQ(g._cash, 30500) << "the dialog collects nothing itself";
}

TEST(Bonus, ATableSequenceLeftWithinItsWaitGivesWayToTheLobbys) {
  World w;
  Game& g = w.game();
  g.onGame(engine::jacks_or_better);
  w.RunFor(1);
  g.onLobby();
  w.RunFor(0.6);
  EXPECT_EQ(Dialog(g.gameView, kBonusTitle), nullptr);
  EXPECT_EQ(Dialog(g.mainView, kBonusTitle), nullptr);
  w.RunFor(1);
  EXPECT_NE(Dialog(g.mainView, kBonusTitle), nullptr);
  // A quick table-lobby-table round started two sequences for the same bonus: one dialog.
  ASSERT_TRUE(w.TapLabel("CANCEL"));
  g.bonus->isBonusReady = true;
  g.onGame(engine::jacks_or_better);
  g.onLobby();
  g.onGame(engine::jacks_or_better);
  w.RunFor(2);
  EXPECT_EQ(DialogCount(g.gameView, kBonusTitle), 1);
  EXPECT_EQ(Dialog(g.mainView, kBonusTitle), nullptr);
}

TEST(Bonus, ClockSetBackAfterACollectionShowsTheDayForm) {
  auto w = AtTable({.bonus_ready = true});
  Game& g = w->game();
  w->RunFor(1.1);
  ASSERT_TRUE(g.bonus->isBonus);
  g.GetBonus();
  w->clock.Set(w->clock.UtcNowTicks() - 30 * kHour);
  g.bonus->ticks =
      0;  // the refresh waits for the clock to pass its last second; a new run would not
  w->Frame();
  EXPECT_EQ(Game::TextOf(g.bonusText_main), "NEXT BONUS 1.09:59:");
}

TEST(Bonus, NowEqualToTheBonusTimeStillCountsAndTheNextSecondMakesItReady) {
  auto w = AtTable({});
  Game& g = w->game();
  w->clock.Set(g.bonus->bonusTime);
  g.UpdateTimer();
  EXPECT_EQ(Game::TextOf(g.bonusText_main), "NEXT BONUS 00:00:00");
  EXPECT_FALSE(g.bonus->isBonus);
  w->RunFor(1.1);
  EXPECT_EQ(Game::TextOf(g.bonusText_main), "BONUS");
}

// Within the first second of a run (before the clock passes a whole second, when the frame
// refreshes the countdown), the lobby's label and the shop's button show the bonus as it stands,
// and a tap on the shop's button does what they show: a bonus already due is collected.
TEST(Bonus, FromTheFirstFrameTheButtonsShowTheBonusAsATapFindsIt) {
  struct Case {
    const char* name;
    std::int64_t due;  // the stored bonus time, from the start-up time
    bool available;
    const char* lobby_label;
  };
  const Case cases[] = {
      {"due an hour ago", -kHour, true, "BONUS"},
      {"due in an hour", kHour, false, "NEXT BONUS 01:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldOptions options;
    options.boot = false;
    World w(options);
    const std::int64_t start = w.clock.UtcNowTicks();
    w.prefs.values["BonusTime"] = platform::FormatIso8601(start + c.due);
    w.Boot();
    Game& g = w.game();
    EXPECT_EQ(g.bonus->isBonus, c.available);
    EXPECT_EQ(Game::TextOf(g.bonusText_main), c.lobby_label);

    ASSERT_TRUE(w.Tap("LobbyBonusButton"));
    ASSERT_TRUE(ShopShown(g));
    EXPECT_EQ(g.bonusButton_shop->image->sprite,
              c.available ? "Images/bt_green" : "Images/bt_gray");
    ASSERT_TRUE(w.Tap("ShopBonusButton"));
    ASSERT_LT(w.clock.UtcNowTicks() / kSecond, start / kSecond + 1) << "still the first second";
    EXPECT_EQ(g._cash, c.available ? 30500 : 30000);
    EXPECT_FALSE(g.bonus->isBonus);
  }
}

TEST(RewardedVideo, FinishedCreditsFiftyAtOkSkippedOrFailedNothing) {
  struct Case {
    platform::ShowResult result;
    std::int64_t credited;
    const char* log_line;
  };
  const Case cases[] = {
      {platform::ShowResult::kFinished, 50, "The ad was successfully shown."},
      {platform::ShowResult::kSkipped, 0, "The ad was skipped before reaching the end."},
      {platform::ShowResult::kFailed, 0, "The ad failed to be shown."},
  };
  for (const Case& c : cases) {
    auto w = AtTable({});
    Game& g = w->game();
    g.onShop();
    w->video.ready["rewardedVideo"] = true;
    ASSERT_TRUE(w->Tap("FreeCoinsVideoButton"));
    ASSERT_EQ(w->video.shown, std::vector<std::string>{"rewardedVideo"});
    w->video.Finish(c.result);
    EXPECT_TRUE(w->log.Contains(c.log_line));
    EXPECT_EQ(g._cash, 30000) << "nothing before OK";
    toolkit::Element* alert = Dialog(g.shopView, "COIN REWARDED");
    EXPECT_EQ(alert != nullptr, c.credited > 0);
    if (alert == nullptr) continue;
    EXPECT_EQ(Game::TextOf(alert->Find("Body")), "You earned 50 coins!");
    ASSERT_TRUE(w->TapLabel("OK"));
    EXPECT_EQ(g._cash, 30050);
    EXPECT_EQ(CashFileCents(*w), 30050);
    // A second video gives another fifty.
    ASSERT_TRUE(w->Tap("FreeCoinsVideoButton"));
    w->video.Finish(platform::ShowResult::kFinished);
    ASSERT_TRUE(w->TapLabel("OK"));
    EXPECT_EQ(g._cash, 30100);
    w->RunUntil([&] { return !g.cashNumber_shop->counting(); });
    EXPECT_EQ(ShopCashText(g), "CASH: $301.00");
  }
}

TEST(RewardedVideo, NotReadyOnlyClicks) {
  auto w = AtTable({});
  Game& g = w->game();
  g.onShop();
  w->audio.Clear();
  ASSERT_TRUE(w->Tap("FreeCoinsVideoButton"));
  EXPECT_TRUE(w->video.shown.empty());
  EXPECT_EQ(w->audio.OneShots(g.buttonSound), 1);
  EXPECT_EQ(w->audio.events.size(), 1u);
}

TEST(RewardedVideo, StartUpNeedsAnIdAndASupportedUninitialisedService) {
  struct Case {
    std::string id;
    bool supported, initialized, expect_initialize;
  };
  const Case cases[] = {
      {"3456789", true, false, true},
      {"", true, false, false},
      {"3456789", false, false, false},
      {"3456789", true, true, false},
  };
  for (const Case& c : cases) {
    WorldOptions options;
    options.boot = false;
    options.settings.android_game_id = c.id;
    World w(options);
    w.video.supported = c.supported;
    w.video.initialized = c.initialized;
    w.Boot();
    EXPECT_EQ(w.video.game_id, c.expect_initialize ? c.id : "") << c.id << c.supported;
  }
}

}  // namespace
}  // namespace quintaro::testing
