// Start-up values, stored settings read back, the per-frame bonus tick and the idle prompts.
#include <gtest/gtest.h>

#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "screens/table_view.h"
#include "table_fixture.h"
#include "wallet/bonus.h"

namespace quintaro::testing {
namespace {

TEST(Startup, FirstLaunchHasTheDefaults) {
  World w;
  Game& g = w.game();
  EXPECT_TRUE(g.isSound);
  EXPECT_TRUE(g.isAmbient);
  EXPECT_FALSE(g.isReview);
  EXPECT_EQ(g._denom, 5);
  EXPECT_EQ(g._speed, 4);
  EXPECT_EQ(g._bet, 5);
  EXPECT_EQ(g._hand, 7);
  EXPECT_EQ(g._cash, 30000);
  EXPECT_EQ(g._credit, 6000);
  EXPECT_EQ(g._game, -1);
  EXPECT_EQ(g._state, play_state::kReady);
  ASSERT_EQ(g.gamePlayed.size(), 22u);
  for (const auto& entry : g.gamePlayed) EXPECT_EQ(entry, "");
  EXPECT_EQ(g.TYPES.size(), 43u);
  EXPECT_EQ(g.PRICES.size(), 6u);
  EXPECT_EQ(w.prefs.values["OpenCount"], "1");
  EXPECT_EQ(w.prefs.values["BonusTime"].size(), 20u) << "written back at once";
  EXPECT_TRUE(w.log.Contains("BANNER_HEIGHT:"));
  EXPECT_EQ(w.app().target_frame_rate(), 60);
  EXPECT_DOUBLE_EQ(w.app().fixed_step(), 0.005);
}

TEST(Startup, StoredSettingsAreReadAndGamePlayedFitsTheVariants) {
  struct Case {
    const char* stored;
    std::vector<std::string> first_three;
  };
  for (const Case& c :
       {Case{"3||12", {"3", "", "12"}},
        Case{"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24", {"1", "2", "3"}}}) {
    WorldOptions options;
    options.boot = false;
    World w(options);
    w.prefs.values = {{"GamePlayed", c.stored}, {"isSound", "false"}, {"Denom", "25"},
                      {"Speed", "2"},           {"Bet", "3"},         {"Hand", "50"},
                      {"OpenCount", "9"}};
    w.Boot();
    Game& g = w.game();
    ASSERT_EQ(g.gamePlayed.size(), 22u) << c.stored;
    EXPECT_EQ(std::vector<std::string>(g.gamePlayed.begin(), g.gamePlayed.begin() + 3),
              c.first_three);
    EXPECT_FALSE(g.isSound) << "truth texts are read without regard to case";
    EXPECT_EQ(g._denom, 25);
    EXPECT_EQ(g._credit, 30000 / 25);
    EXPECT_EQ(g._speed, 2);
    EXPECT_EQ(g._bet, 3);
    EXPECT_EQ(g._hand, 50);
    EXPECT_EQ(w.prefs.values["OpenCount"], "10");
  }
}

TEST(Startup, DamagedStoredValuesFallBackInsteadOfStoppingTheStart) {
  WorldOptions options;
  options.boot = false;
  World w(options);
  w.prefs.values = {{"Denom", "0"}, {"BonusTime", "not a time"}, {"Bet", "x"}};
  w.Boot();
  EXPECT_EQ(w.game()._denom, 5) << "a credit worth nothing would divide by zero";
  EXPECT_EQ(w.game()._bet, 5);
  EXPECT_EQ(w.game().bonus->bonusTime / platform::kTicksPerSecond,
            (w.clock.UtcNowTicks() - platform::kTicksPerSecond / 60) / platform::kTicksPerSecond);
}

TEST(Startup, StoredStakesOutsideTheirSetsFallBackWithOneLogLine) {
  // Each would break the table: hand 0 or -1 crashes the deal, 100000 never finishes the
  // build, a negative speed aborts the options panel, bet -5 or a negative denomination makes a
  // deal add money, denomination 0 divides by zero, one above the largest offered could make a
  // win's cents overflow.
  struct Case {
    const char* key;
    const char* stored;
  } cases[] = {{"Hand", "0"},
               {"Hand", "-1"},
               {"Hand", "100000"},
               {"Hand", "8"},
               {"Bet", "-5"},
               {"Bet", "0"},
               {"Bet", "6"},
               {"Speed", "-1"},
               {"Speed", "5"},
               {"Denom", "-25"},
               {"Denom", "0"},
               {"Denom", "50000001"},
               {"Denom", "9223372036854775807"},
               {"Denom", "junk"},
               {"Hand", "junk"},
               {"Bet", "99999999999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
    WorldOptions options;
    options.boot = false;
    World w(options);
    w.prefs.values[c.key] = c.stored;
    w.Boot();
    Game& g = w.game();
    EXPECT_EQ(g._hand, 7);
    EXPECT_EQ(g._bet, 5);
    EXPECT_EQ(g._speed, 4);
    EXPECT_EQ(g._denom, 5);
    EXPECT_EQ(w.log.Count("stored " + std::string(c.key)), 1) << "one line names the key";

    g.onGame(engine::jacks_or_better);
    w.Frame();
    const std::int64_t before = g._cash;
    w.Tap("DealButton");
    w.RunUntil([&] { return g._state == play_state::kHolding; });
    EXPECT_EQ(g._cash, before - 7 * 5 * 5) << "the deal takes the default stake";
  }
}

// A denomination the selector does not offer but the money rules carry is played as stored.
TEST(Startup, StoredDenominationOutsideTheListIsUsedUnchanged) {
  for (const std::int64_t denom : {std::int64_t{7}, std::int64_t{1}, std::int64_t{49999999}}) {
    SCOPED_TRACE(denom);
    WorldOptions options;
    options.boot = false;
    World w(options);
    w.prefs.values["Denom"] = std::to_string(denom);
    w.Boot();
    Game& g = w.game();
    EXPECT_EQ(g._denom, denom);
    EXPECT_EQ(g._credit, 30000 / denom);
    EXPECT_EQ(w.log.Count("stored "), 0);
    if (g._credit < 35) continue;  // too little for a play of 7 hands at 5 credits
    g.onGame(engine::jacks_or_better);
    w.Frame();
    EXPECT_EQ(Game::TextOf(g.tableView->denomText), std::to_string(denom) + "\xC2\xA2");
    w.Tap("DealButton");
    w.RunUntil([&] { return g._state == play_state::kHolding; });
    EXPECT_EQ(g._cash, 30000 - 7 * 5 * denom) << "the stake at the stored denomination";
    EXPECT_EQ(g._credit, 30000 / denom - 35);
  }
}

TEST(Startup, StoredStakesInsideTheirSetsAreKeptWithoutALogLine) {
  WorldOptions options;
  options.boot = false;
  World w(options);
  w.prefs.values = {{"Hand", "50"}, {"Bet", "1"}, {"Speed", "1"}, {"Denom", "50000000"}};
  w.Boot();
  EXPECT_EQ(w.game()._hand, 50);
  EXPECT_EQ(w.game()._bet, 1);
  EXPECT_EQ(w.game()._speed, 1);
  EXPECT_EQ(w.game()._denom, 50000000);
  EXPECT_EQ(w.log.Count("stored "), 0);
}

TEST(Startup, AmbientLoopStartsHalfASecondAfterStartUp) {
  World w;
  bool delayed = false;
  for (const AudioEvent& e : w.audio.events) {
    if (e.op == "delayed" && e.clip == "Sounds/ambient") delayed = e.value == 0.5f;
  }
  EXPECT_TRUE(delayed);
}

TEST(Startup, BonusCountdownRefreshesOncePerWholeSecond) {
  WorldOptions options;
  options.boot = false;
  World w(options);
  // The next bonus is an hour away, so the countdown runs.
  w.prefs.values["BonusTime"] =
      platform::FormatIso8601(w.clock.UtcNowTicks() + platform::kTicksPerHour);
  w.Boot();
  Game& g = w.game();
  int refreshes = 0;
  std::int64_t last = g.bonus->ticks;
  for (int frame = 0; frame < 180; ++frame) {  // three seconds at 60 fps
    w.Frame();
    if (g.bonus->ticks != last) ++refreshes;
    last = g.bonus->ticks;
  }
  EXPECT_GE(refreshes, 3);
  EXPECT_LE(refreshes, 4);
  EXPECT_FALSE(g.bonus->isBonus);
}

TEST(Startup, AvailableBonusStopsTheCountdownRefresh) {
  World w;  // first run: the bonus time is the start-up time, so it is available at once
  w.RunFor(1.5);
  Game& g = w.game();
  EXPECT_TRUE(g.bonus->isBonus);
  const std::int64_t ticks = g.bonus->ticks;
  w.RunFor(3);
  EXPECT_EQ(g.bonus->ticks, ticks);
}

TEST(IdlePrompts, RotateOnTheTableAfter180FramesThenEvery120) {
  auto w = AtTable({.game = engine::bonus_poker});
  Game& g = w->game();
  std::vector<std::pair<int, std::string>> shown;
  std::string last;
  for (int frame = 1; frame <= 180 + 4 * 120; ++frame) {
    w->Frame();
    const std::string text = Shown(g.tableView->idleBoard->FirstTextElement());
    if (g.tableView->idleBoard->active && text != last) shown.emplace_back(g.timer_idle, text);
    last = text;
  }
  const std::vector<std::pair<int, std::string>> expected = {{180, "TAP DEAL TO START"},
                                                             {300, "BONUS POKER"},
                                                             {420, "BET 5 CREDITS"},
                                                             {540, "GOOD LUCK"},
                                                             {660, "TAP DEAL TO START"}};
  EXPECT_EQ(shown, expected);
  const float n = static_cast<float>(std::string("TAP DEAL TO START").size());
  EXPECT_FLOAT_EQ(g.tableView->idleBoard->size.x, 20 * n + 140);
  EXPECT_EQ(g.tableView->idleBoard->position, (toolkit::Vec2{0, -150}));
}

TEST(IdlePrompts, DoNotCountInTheLobbyOrDuringAPlay) {
  auto w = AtTable({.classic = true});
  Game& g = w->game();
  g.onLobby();
  const int before = g.timer_idle;
  w->RunFrames(300);
  EXPECT_EQ(g.timer_idle, before) << "not counted in the lobby";
  g.onGame(engine::jacks_or_better);
  w->RunFrames(100);
  EXPECT_EQ(g.timer_idle, 100);
  Deal(*w, {C(2, 1), C(5, 2), C(7, 3), C(9, 4), C(J, 1)});
  EXPECT_EQ(g.timer_idle, 0) << "the deal resets it and the play does not count";
  Draw(*w);
  w->RunFrames(179);
  EXPECT_FALSE(g.tableView->idleBoard->active);
  w->RunFrames(1);
  EXPECT_TRUE(g.tableView->idleBoard->active);
}

}  // namespace
}  // namespace quintaro::testing

namespace quintaro::testing {
namespace {

// The test world runs on the app's own wiring (GameBoot): its start is the player coming back,
// a resume as in the app; a pause reaches the device's sound and the game's pause handler
// alike, and a resume undoes both.
TEST(Boot, PauseAndResumeReachTheSoundAndTheGameAsInTheApp) {
  World w;
  EXPECT_EQ(w.audio.pauses, std::vector<bool>{false}) << "the start resumed the sound";
  EXPECT_EQ(w.notices.cancelled, (std::vector<std::int32_t>{1, 2}))
      << "the start withdrew the notices of the last exit";
  w.game().resumeCancelled.clear();
  w.Pause();
  EXPECT_EQ(w.audio.pauses, (std::vector<bool>{false, true}));
  EXPECT_FALSE(w.notices.set.empty()) << "the game scheduled its notices";
  w.Resume();
  EXPECT_EQ(w.audio.pauses, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(w.game().resumeCancelled.empty()) << "the game withdrew them";
}

}  // namespace
}  // namespace quintaro::testing
