// The odds features at the table, through the real buttons: the return label, the hint, the
// strategy check, the statistics file and panel, and one analysis per play.
#include "engine/odds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/table_fixture.h"
#include "poker/analysis/card_text.h"
#include "poker/analysis/optimal_return.h"
#include "poker/analysis/strategy.h"
#include "screens/table_view.h"
#include "wallet/cash_store.h"
#include "wallet/play_stats.h"
#include "wallet/stats_store.h"

namespace quintaro::testing {
namespace {

// A sliced worker that runs whole jobs in one drain and counts what is posted.
class CountingWorker final : public toolkit::Worker {
 public:
  explicit CountingWorker(int* posts, int steps = 1 << 30) : inner_(steps), posts_(posts) {}
  void Post(Step step, Done done) override {
    ++*posts_;
    inner_.Post(std::move(step), std::move(done));
  }
  void PostUrgent(Step step, Done done) override {
    ++*posts_;
    inner_.PostUrgent(std::move(step), std::move(done));
  }
  void Drain() override { inner_.Drain(); }
  bool Idle() override { return inner_.Idle(); }

 private:
  toolkit::SlicedWorker inner_;
  int* posts_;
};

struct OddsTable {
  std::unique_ptr<World> world;
  int posts = 0;
};

// A pay table that was never counted ahead (as a changed one would be): its returns are
// counted on the worker.
std::optional<engine::analysis::ExactReturn> NothingCounted(const engine::Variant&, int) {
  return std::nullopt;
}

// A booted world with the odds switches given, a counting worker, and the variant entered.
// count_returns: the returns are counted on the worker, not looked up.
std::unique_ptr<OddsTable> AtOddsTable(int game, bool hint, bool check, bool stats, int hands = 7,
                                       platform::Files* files = nullptr, int steps = 1 << 30,
                                       bool trainer = false, bool classic = false,
                                       bool count_returns = false) {
  auto table = std::make_unique<OddsTable>();
  WorldOptions options;
  options.boot = false;
  options.files = files;
  table->world = std::make_unique<World>(options);
  World& w = *table->world;
  auto& p = w.prefs.values;
  p["Hand"] = std::to_string(hands);
  p["Bet"] = "5";
  p["Speed"] = "4";
  p["OddsHint"] = hint ? "True" : "False";
  p["OddsCheck"] = check ? "True" : "False";
  p["OddsStats"] = stats ? "True" : "False";
  p["OddsTrainer"] = trainer ? "True" : "False";
  if (classic) p["TableDisplay"] = "CLASSIC";
  w.Boot();
  w.game().SetOddsWorker(std::make_unique<CountingWorker>(&table->posts, steps));
  if (count_returns) w.game().odds->look_up_return = &NothingCounted;
  w.game().onGame(game);
  w.Frame();
  return table;
}

// Game time for all of a variant's work at one step a frame (some 3,000 frames).
constexpr double kSlicedSeconds = 120;

const std::vector<std::int32_t> kFourToARoyal = {C(A, 1), C(3, 1), C(K, 1), C(Q, 1), C(J, 1)};

bool MarkShown(Game& game, int i) {
  return game.tableView->hintMarks[static_cast<std::size_t>(i)]->active;
}

TEST(OddsTest, ReturnLabelShowsTheExactReturnAtTheBetAndFollowsItsSwitch) {
  auto table = AtOddsTable(engine::jacks_or_better, false, false, false);
  World& w = *table->world;
  Game& game = w.game();
  EXPECT_EQ(Shown(game.tableView->returnText), "RETURN 98.39 %");
  EXPECT_TRUE(game.tableView->returnText->active);

  // Below the maximum bet the royal pays 250 per coin: the return is lower.
  w.Tap("BetButton");
  w.Frame();
  ASSERT_EQ(game._bet, 1);
  const engine::Variant& variant = engine::VariantOf(engine::jacks_or_better);
  const engine::analysis::DrawTable draws(variant);
  const auto pays = engine::analysis::PaysAt(variant, 1);
  const std::string low = engine::analysis::Percent(
      engine::analysis::OptimalReturn(draws, std::span(pays.data(), variant.rows.size()), 1), 2);
  EXPECT_EQ(Shown(game.tableView->returnText), "RETURN " + low + " %");
  EXPECT_NE(low, "98.39");

  // Switched off in the odds panel: hidden, and remembered.
  game.onOptions(game.gameView);
  ASSERT_TRUE(w.Tap("MoreButton"));
  ASSERT_TRUE(w.Tap("OddsButton"));
  ASSERT_TRUE(w.Tap("ReturnButton"));
  w.Frame();
  EXPECT_FALSE(game.tableView->returnText->active);
  EXPECT_EQ(w.prefs.values["OddsReturn"], "False");
}

// A shipped pay table's return is known: its line is in the frame that enters the table, with
// no work posted and no table built while nothing else asks for one, at every deck size.
TEST(OddsTest, AShippedTableShowsItsReturnOnEntryWithoutAnyAnalysis) {
  struct Case {
    int game;
    const char* shown;
  };
  for (const Case c : {Case{engine::jacks_or_better, "RETURN 98.39 %"},
                       Case{engine::joker_poker, "RETURN 98.09 %"},
                       Case{engine::double_joker_poker, "RETURN 98.60 %"}}) {
    SCOPED_TRACE(engine::GameName(c.game));
    auto table = AtOddsTable(c.game, false, false, false, 7, nullptr, 1);
    Game& game = table->world->game();
    EXPECT_TRUE(game.tableView->returnText->active);
    EXPECT_EQ(Shown(game.tableView->returnText), c.shown);
    EXPECT_EQ(table->posts, 0);
    EXPECT_EQ(game.odds->shared->table, nullptr);
  }
}

TEST(OddsTest, ResultsArriveFramesLaterWhenTheWorkIsSliced) {
  // One step per frame, as a build without threads runs it: the table is usable at once and
  // the label appears only after the work's slices.
  auto table =
      AtOddsTable(engine::joker_poker, false, false, false, 7, nullptr, 1, false, false, true);
  World& w = *table->world;
  EXPECT_FALSE(w.game().tableView->returnText->active);
  const int frames =
      w.RunUntil([&] { return w.game().tableView->returnText->active; }, kSlicedSeconds);
  EXPECT_GT(frames, 100);
  EXPECT_EQ(Shown(w.game().tableView->returnText), "RETURN 98.09 %");
}

TEST(OddsTest, EnteringAnotherVariantDropsTheWorkLeftForTheFirst) {
  auto alone =
      AtOddsTable(engine::joker_poker, false, false, false, 7, nullptr, 1, false, false, true);
  const int frames_alone = alone->world->RunUntil(
      [&] { return alone->world->game().tableView->returnText->active; }, kSlicedSeconds);

  auto table =
      AtOddsTable(engine::jacks_or_better, false, false, false, 7, nullptr, 1, false, false, true);
  World& w = *table->world;
  w.RunFrames(50);
  w.game().onGame(engine::joker_poker);
  const int frames =
      w.RunUntil([&] { return w.game().tableView->returnText->active; }, kSlicedSeconds);
  // A cancelled job still costs its next step (one frame each here); finishing the first
  // variant's work would cost some 2,000.
  ASSERT_GT(frames_alone, 0);
  EXPECT_LE(frames, frames_alone + 5);
  EXPECT_EQ(Shown(w.game().tableView->returnText), "RETURN 98.09 %");
}

TEST(OddsTest, HintMarksTheBestHoldUntilTheDraw) {
  auto table = AtOddsTable(engine::jacks_or_better, true, false, false);
  World& w = *table->world;
  Deal(w, kFourToARoyal);
  w.Frame();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MarkShown(w.game(), i), i != 1) << i;
  Hold(w, {0, 2, 3, 4});
  Draw(w);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(MarkShown(w.game(), i)) << i;
}

TEST(OddsTest, AHintIsNotKeptWaitingByTheReturnStillBeingCounted) {
  // One step per frame, and a deal at once: the hold's analysis finishes the table and comes
  // next, long before the return's steps are done.
  auto table =
      AtOddsTable(engine::jacks_or_better, true, false, false, 7, nullptr, 1, false, false, true);
  World& w = *table->world;
  Deal(w, kFourToARoyal);
  ASSERT_GT(w.RunUntil([&] { return MarkShown(w.game(), 0); }), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MarkShown(w.game(), i), i != 1) << i;
  EXPECT_FALSE(w.game().tableView->returnText->active) << "the hint came first";
  EXPECT_GT(w.RunUntil([&] { return w.game().tableView->returnText->active; }, kSlicedSeconds),
            100);
}

TEST(OddsTest, WithNothingAskingForItTheTableGoesOnceTheReturnsAreIn) {
  auto table = AtOddsTable(engine::jacks_or_better, false, false, false, 7, nullptr, 1 << 30, false,
                           false, true);
  World& w = *table->world;
  Game& game = w.game();
  EXPECT_EQ(Shown(game.tableView->returnText), "RETURN 98.39 %");
  EXPECT_EQ(game.odds->table, nullptr);
  EXPECT_EQ(game.odds->shared->table, nullptr);
  // The hint switched on later: the next deal's analysis builds it again, and the hint shows.
  game.isHint = true;
  Deal(w, kFourToARoyal);
  w.Frame();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MarkShown(game, i), i != 1) << i;
  EXPECT_NE(game.odds->table, nullptr);

  // Kept while a switch wants it.
  auto hinted = AtOddsTable(engine::jacks_or_better, true, false, false, 7, nullptr, 1 << 30, false,
                            false, true);
  EXPECT_NE(hinted->world->game().odds->table, nullptr);
}

// Turning the hint on at a table builds the variant's table while the player is still in the
// panel: the first deal after it waits only for its own hands, not for the table's hundreds of
// steps. Its hint is one step (one frame here) after the cards are shown, at the table as it is
// with the returns known and with them counted (the table dropped once they were in). Turned off,
// the switch gives the table back.
TEST(OddsTest, TheHintSwitchBuildsTheTableBeforeTheNextDeal) {
  for (const bool count_returns : {false, true}) {
    SCOPED_TRACE(count_returns ? "returns counted" : "returns known");
    auto table = AtOddsTable(engine::jacks_or_better, false, false, false, 7, nullptr, 1, false,
                             false, count_returns);
    World& w = *table->world;
    Game& game = w.game();
    ASSERT_GE(w.RunUntil([&] { return game.oddsWorker->Idle(); }, kSlicedSeconds), 0);
    ASSERT_EQ(game.odds->shared->table, nullptr);
    game.onOptions(game.gameView);
    ASSERT_TRUE(w.Tap("MoreButton"));
    ASSERT_TRUE(w.Tap("OddsButton"));
    ASSERT_TRUE(w.Tap("HintButton"));
    ASSERT_TRUE(game.isHint);
    EXPECT_GT(w.RunUntil([&] { return game.oddsWorker->Idle(); }, kSlicedSeconds), 100)
        << "built in steps";
    EXPECT_NE(game.odds->table, nullptr);
    ASSERT_TRUE(w.Tap("CloseButton"));
    w.RunFrames(30);
    ASSERT_TRUE(w.Tap("CloseButton"));
    w.RunFrames(30);
    ASSERT_TRUE(w.Tap("CloseButton"));
    w.RunFrames(30);
    Deal(w, kFourToARoyal);
    w.Frame();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MarkShown(game, i), i != 1) << i;

    // Switched off again: with nothing else asking for it, the table goes back.
    game.onOptions(game.gameView);
    ASSERT_TRUE(w.Tap("MoreButton"));
    ASSERT_TRUE(w.Tap("OddsButton"));
    ASSERT_TRUE(w.Tap("HintButton"));
    ASSERT_FALSE(game.isHint);
    ASSERT_GE(w.RunUntil([&] { return game.oddsWorker->Idle(); }, kSlicedSeconds), 0);
    EXPECT_EQ(game.odds->table, nullptr);
    EXPECT_EQ(game.odds->shared->table, nullptr);
  }
}

TEST(OddsTest, StrategyCheckNamesTheBetterHoldAndItsCostOnlyAfterAWorseOne) {
  // CLASSIC writes the cards as the odds tool does, on the strip over the hands; CLEAR with suit
  // signs, on two lines over the title, where no hand is.
  struct Case {
    bool classic;
    const char* begins;
  };
  for (const Case c : {Case{true, "BEST: HOLD As Ks Qs Js (COST "},
                       Case{false, "BEST: HOLD A\u2660 K\u2660 Q\u2660 J\u2660\n(COST "}}) {
    SCOPED_TRACE(c.classic ? "CLASSIC" : "CLEAR");
    auto table = AtOddsTable(engine::jacks_or_better, false, true, false, 7, nullptr, 1 << 30,
                             false, c.classic);
    World& w = *table->world;
    Game& game = w.game();
    // Kept the pat flush (30 credits) instead of four to the royal.
    Deal(w, kFourToARoyal);
    Hold(w, {0, 1, 2, 3, 4});
    Draw(w);
    w.Frame();
    ASSERT_TRUE(game.tableView->strategyBoard->active);
    const std::string message = Shown(game.tableView->strategyBoard->FirstTextElement());
    EXPECT_EQ(message.rfind(c.begins, 0), 0u) << message;
    // Four to a royal at bet 5 is worth 4330/47 credits; the flush 30: the cost is 62.13.
    EXPECT_NE(message.find("62.13 CREDITS/HAND"), std::string::npos) << message;
    if (!c.classic) {
      const toolkit::Rect board = game.tableView->strategyBoard->ScreenRect();
      for (const auto& hand : game.tableView->cards) {
        for (const Card* card : hand) {
          const toolkit::Rect r = card->element().ScreenRect();
          const bool apart = std::abs(board.centre.x - r.centre.x) >= board.half.x + r.half.x ||
                             std::abs(board.centre.y - r.centre.y) >= board.half.y + r.half.y;
          EXPECT_TRUE(apart) << "the check covers a card";
        }
      }
    }

    // The next deal clears it; the best hold brings no message.
    Deal(w, kFourToARoyal);
    EXPECT_FALSE(game.tableView->strategyBoard->active);
    Hold(w, {0, 2, 3, 4});
    Draw(w);
    w.Frame();
    EXPECT_FALSE(game.tableView->strategyBoard->active);
  }
}

TEST(OddsTest, AFiftyHandPlayIsOneAnalysisAndItsStatisticsAreKept) {
  auto table = AtOddsTable(engine::jacks_or_better, true, true, true, 50);
  World& w = *table->world;
  const int before = table->posts;  // the variant's table and returns
  Deal(w, kFourToARoyal);
  Hold(w, {0, 2, 3, 4});
  Draw(w);
  w.Frame();
  EXPECT_EQ(table->posts - before, 1);

  const auto stored = w.files.files.find(wallet::kStatsFileName);
  ASSERT_NE(stored, w.files.files.end());
  const auto stats = wallet::DecodeStats(stored->second);
  ASSERT_TRUE(stats);
  const wallet::VariantStats& record = stats->variants.at("jacks_or_better");
  EXPECT_EQ(record.plays, 1);
  EXPECT_EQ(record.hands, 50);
  EXPECT_EQ(record.money_in, 5 * 50 * w.game()._denom);
  EXPECT_EQ(record.money_out, std::int64_t{w.game()._win} * w.game()._denom);
  // 50 hands x 1/47 royal chance each from four to the royal.
  EXPECT_EQ(record.rows[0].expected * 47, 50 * record.scale);

  // The panel shows it.
  w.game().ShowStats(w.game().gameView);
  w.RunFrames(10);  // the panel is built a part a frame
  EXPECT_EQ(Shown(w.Find("StatsPlays")), "PLAYS 1    HANDS 50");
  // The next variant has none yet.
  ASSERT_TRUE(w.Tap("StatsNext"));
  w.RunFrames(10);
  EXPECT_EQ(Shown(w.Find("Title")), "STATS: TENS OR BETTER");
  EXPECT_EQ(Shown(w.Find("StatsPlays")), "PLAYS 0    HANDS 0");
}

TEST(OddsTest, DamagedStatisticsFileIsKeptAsideLoggedOnceAndTheGameStarts) {
  MemoryFiles files;
  const std::string junk = "{\"version\": 1, \"variants\": {\"jacks_or_better\": 7}}";
  files.files[wallet::kStatsFileName] = {junk.begin(), junk.end()};
  auto table = AtOddsTable(engine::jacks_or_better, false, false, true, 7, &files);
  World& w = *table->world;
  EXPECT_EQ(w.log.Count("stats:"), 1);
  EXPECT_TRUE(files.files.count("stats.json.bad-1"));
  EXPECT_FALSE(files.files.count(wallet::kStatsFileName));
  EXPECT_EQ(w.game()._cash, wallet::kDefaultCash);

  // The statistics restart with the next play.
  Deal(w, kFourToARoyal);
  Hold(w, {0, 2, 3, 4});
  Draw(w);
  w.Frame();
  const auto stats = wallet::DecodeStats(files.files.at(wallet::kStatsFileName));
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->variants.at("jacks_or_better").plays, 1);
  EXPECT_EQ(w.log.Count("stats:"), 1);
}

TEST(OddsTest, AnOldStatisticsFileIsUpgradedAndThePanelDrawsItsChartsAsPlaysComeIn) {
  // A file of the first format: one play of 7 hands on jacks or better, nothing won.
  MemoryFiles files;
  const wallet::VariantStats empty = wallet::EmptyStats(engine::jacks_or_better);
  std::string rows;
  for (std::size_t r = 0; r < empty.rows.size(); ++r) {
    rows += std::string(r ? ", " : "") + "{\"hits\": 0, \"expected\": 0}";
  }
  const std::string old =
      "{\"version\": 1, \"variants\": {\"jacks_or_better\": {\"plays\": 1, "
      "\"hands\": 7, \"money_in\": 175, \"money_out\": 0, \"scale\": " +
      std::to_string(empty.scale) + ", \"rows\": [" + rows +
      "], \"nothing\": {\"hits\": 7, \"expected\": " + std::to_string(7 * empty.scale) + "}}}}";
  files.files[wallet::kStatsFileName] = {old.begin(), old.end()};
  auto table = AtOddsTable(engine::jacks_or_better, false, false, true, 7, &files);
  World& w = *table->world;
  Game& game = w.game();
  const auto& stored = files.files.at(wallet::kStatsFileName);
  EXPECT_NE(std::string(stored.begin(), stored.end()).find("\"version\": 3"), std::string::npos);
  EXPECT_FALSE(files.files.count("stats.json.bad-1"));

  game.ShowStats(game.gameView);
  w.RunFrames(10);
  EXPECT_EQ(Shown(w.Find("StatsPlays")), "PLAYS 1    HANDS 7");
  EXPECT_EQ(Shown(w.Find("StatsVerdict")), "YOUR LUCK IS COUNTED FROM YOUR NEXT PLAY");
  ASSERT_TRUE(w.Tap("CloseButton"));
  w.Frame();

  for (int play = 0; play < 3; ++play) {
    Deal(w, kFourToARoyal);
    Hold(w, {0, 2, 3, 4});
    Draw(w);
  }
  game.ShowStats(game.gameView);
  w.RunFrames(10);
  EXPECT_EQ(Shown(w.Find("StatsPlays")), "PLAYS 4    HANDS 28");
  EXPECT_EQ(Shown(w.Find("StatsVerdict")).rfind("LUCKIER THAN ", 0), 0u)
      << Shown(w.Find("StatsVerdict"));
  EXPECT_EQ(Shown(w.Find("BalanceTitle")), "BALANCE AFTER THE LAST 3 PLAYS");
  // The line (after the start's level) runs from the chart's left edge to its right one.
  const toolkit::Element& chart = *w.Find("BalanceChart");
  ASSERT_GT(chart.ChildCount(), 2u);
  float left = 1e9f, right = -1e9f;
  for (std::size_t i = 1; i < chart.ChildCount(); ++i) {
    const toolkit::Element& piece = *chart.Child(i);
    left = std::min(left, piece.position.x - piece.size.x / 2);
    right = std::max(right, piece.position.x + piece.size.x / 2);
  }
  EXPECT_NEAR(left, -chart.size.x / 2, 1);
  EXPECT_NEAR(right, chart.size.x / 2, 1);
  // A bar per pay row and no win, each over its band.
  for (std::size_t r = 0; r < empty.rows.size(); ++r) {
    EXPECT_NE(w.Find("Band" + std::to_string(r)), nullptr) << r;
  }
  EXPECT_NE(w.Find("BandNone"), nullptr);
  EXPECT_NE(w.Find("LuckMark"), nullptr);
}

// Holds exactly these main-hand positions (releasing the others) through the card taps.
void HoldOnly(World& w, int mask) {
  for (int i = 0; i < 5; ++i) {
    if (w.game().tableView->cards0[static_cast<std::size_t>(i)]->isHeld != ((mask >> i & 1) != 0)) {
      w.TapElement(w.game().tableView->cards0[static_cast<std::size_t>(i)]->element());
    }
  }
}

int HeldMask(Game& game) {
  int mask = 0;
  for (int i = 0; i < 5; ++i) {
    if (game.tableView->cards0[static_cast<std::size_t>(i)]->isHeld) mask |= 1 << i;
  }
  return mask;
}

// The best hold of a hand at bet 5 and its value less a worse hold's, by the analysis itself.
struct Best {
  int hold;
  double cost;  // credits per hand given up by `worse`
};
Best BestHold(int game, const engine::Hand& hand, int worse) {
  const engine::Variant& variant = engine::VariantOf(game);
  const engine::analysis::DrawTable table(variant);
  const auto counts = engine::analysis::CountHolds(table, hand);
  const auto pays = engine::analysis::PaysAt(variant, 5);
  const std::span<const std::int32_t> row_pays(pays.data(), variant.rows.size());
  const auto best = engine::analysis::RankHolds(counts, row_pays)[0];
  return {
      best.hold,
      best.Credits() -
          engine::analysis::ValueOf(counts[static_cast<std::size_t>(worse)], row_pays).Credits()};
}

std::string Plain(std::string text) {  // the markup taken out
  for (std::size_t at; (at = text.find('<')) != std::string::npos;) {
    text.erase(at, text.find('>', at) - at + 1);
  }
  return text;
}

std::string HoldCards(const engine::Hand& hand, int hold) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (hold >> i & 1) {
      text += (text.empty() ? "" : " ") +
              engine::analysis::CardSymbolText(hand[static_cast<std::size_t>(i)]);
    }
  }
  return text;
}

struct TrainerCase {
  const char* name;
  int game;
  engine::Hand hand;
  int worse;  // a hold worse than the best
};
// A natural, a deuces and a joker variant: four to a royal kept as a pat flush; two wild
// deuces kept with a king; a joker kept with an off-suit king and six.
const TrainerCase kTrainerCases[] = {
    {"jacks", engine::jacks_or_better, {C(A, 1), C(3, 1), C(K, 1), C(Q, 1), C(J, 1)}, 0b11111},
    {"deuces", engine::deuces_wild, {101, 201, C(9, 3), C(4, 4), C(K, 1)}, 0b10011},
    {"joker", engine::joker_poker, {0, C(K, 1), C(9, 3), C(4, 4), C(6, 2)}, 0b10110},
};

// The plain texts of the HISTORY list's rows, newest first, once all are built.
std::vector<std::string> HistoryRows(World& w) {
  std::vector<std::string> rows;
  const std::size_t plays = w.game().odds->stats->history.size();
  w.RunUntil(
      [&] { return w.game().gameView->Find("HistoryRow" + std::to_string(plays)) != nullptr; });
  for (std::size_t i = 1; i <= plays; ++i) {
    const toolkit::Element* row = w.game().gameView->Find("HistoryRow" + std::to_string(i));
    if (row == nullptr) break;
    rows.push_back(Plain(Shown(row->Find("HistoryHand"))) + " | " +
                   Plain(Shown(row->Find("HistoryNet"))) + " | " +
                   Plain(Shown(row->Find("HistoryDetail"))));
  }
  return rows;
}

// Opens HISTORY through the stats panel's button.
void OpenHistory(World& w) {
  w.game().ShowStats(w.game().gameView);
  ASSERT_GE(w.RunUntil([&] { return w.Find("HistoryButton") != nullptr; }, 2), 0);
  ASSERT_TRUE(w.Tap("HistoryButton"));
  w.Frame();
}

TEST(HistoryTest, EachAnalysedPlayIsKeptAcrossARestartAndOpensTheAnalyserOnItsHand) {
  MemoryFiles files;
  const std::string cost = [] {
    char text[32];
    std::snprintf(
        text, sizeof text, "%.2f",
        BestHold(engine::jacks_or_better, {C(A, 1), C(3, 1), C(K, 1), C(Q, 1), C(J, 1)}, 0b11111)
            .cost);
    return std::string(text);
  }();
  {
    auto table = AtOddsTable(engine::jacks_or_better, false, false, true, 7, &files);
    World& w = *table->world;
    // The pat flush kept over four to the royal, then the royal draw missed, then the pair.
    Deal(w, kFourToARoyal);
    HoldOnly(w, 0b11111);
    Draw(w);
    Deal(w, kFourToARoyal);
    HoldOnly(w, 0b11101);
    Draw(w, std::vector<std::vector<std::int32_t>>(7, {C(4, 2)}));
    Deal(w, {C(J, 1), C(J, 2), C(4, 3), C(8, 4), C(2, 3)});
    HoldOnly(w, 0b00011);
    Draw(w, std::vector<std::vector<std::int32_t>>(7, {C(5, 1), C(9, 2), C(K, 3)}));
    ASSERT_EQ(w.game().odds->stats->history.size(), 3u);
  }
  // The next start reads them back from the file, newest first.
  auto table = AtOddsTable(engine::jacks_or_better, false, false, true, 7, &files);
  World& w = *table->world;
  OpenHistory(w);
  const std::vector<std::string> rows = HistoryRows(w);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find(" | ")),
            "1.  JOB  5\u00d77   J\u2660 J\u2665 4\u2666 8\u2663 2\u2666");
  // Seven jacks or better paying back the stake.
  EXPECT_EQ(rows[0].substr(rows[0].find(" | ")),
            " | $0.00 | JACKS OR BETTER  \u00b7  HELD J\u2660 J\u2665  \u00b7  BEST");
  // Seven flushes of 30 credits against a stake of 35, at 5 cents a credit.
  EXPECT_EQ(rows[2],
            "3.  JOB  5\u00d77   A\u2660 3\u2660 K\u2660 Q\u2660 J\u2660 | +$8.75 | FLUSH  \u00b7  "
            "HELD A\u2660 3\u2660 K\u2660 Q\u2660 J\u2660  \u00b7  BEST A\u2660 K\u2660 Q\u2660 "
            "J\u2660, COST " +
                cost);
  EXPECT_EQ(rows[1].substr(rows[1].find(" | ")),
            " | -$1.75 | NO WIN  \u00b7  HELD A\u2660 K\u2660 Q\u2660 J\u2660  \u00b7  BEST");

  // The oldest play opens the analyser on its hand at its bet, the pat flush marked YOURS.
  ASSERT_TRUE(w.Tap("HistoryRow3"));
  w.RunUntil([&] { return w.Find("HoldRow32") != nullptr; }, 2);
  w.Frame();
  const nlohmann::json dump = nlohmann::json::parse(w.game().DumpState())["screens"]["analyser"];
  EXPECT_EQ(dump["title"], "PLAY: JACKS OR BETTER");
  EXPECT_EQ(dump["hand"], "HAND: A\u2660 3\u2660 K\u2660 Q\u2660 J\u2660");
  EXPECT_EQ(dump["best"], "1.  HOLD A\u2660 K\u2660 Q\u2660 J\u2660");
  ASSERT_TRUE(dump["yours"].is_string()) << dump;
  EXPECT_EQ(dump["yours"].get<std::string>().substr(dump["yours"].get<std::string>().find('.')),
            ".  HOLD A\u2660 3\u2660 K\u2660 Q\u2660 J\u2660");
  // Closing it goes back to the list.
  ASSERT_TRUE(w.Tap("CloseButton"));
  w.Frame();
  EXPECT_NE(w.Find("HistoryRow1"), nullptr);
}

TEST(HistoryTest, ADamagedFileIsKeptAsideAndTheHistoryStartsAgain) {
  MemoryFiles files;
  {
    auto table = AtOddsTable(engine::jacks_or_better, false, false, true, 7, &files);
    World& w = *table->world;
    Deal(w, kFourToARoyal);
    HoldOnly(w, 0b11111);
    Draw(w);
  }
  std::vector<std::uint8_t>& stored = files.files.at(wallet::kStatsFileName);
  const std::vector<std::uint8_t> damaged(stored.begin(), stored.begin() + stored.size() / 2);
  stored = damaged;
  auto table = AtOddsTable(engine::jacks_or_better, false, false, true, 7, &files);
  World& w = *table->world;
  EXPECT_EQ(files.files.at("stats.json.bad-1"), damaged);
  EXPECT_EQ(w.log.Count("stats:"), 1);
  OpenHistory(w);
  EXPECT_EQ(Plain(Shown(w.Find("HistoryNote"))),
            "NO PLAYS KEPT YET: THEY ARE KEPT WHILE STATS OR TRAINER IS ON");
  EXPECT_EQ(w.Find("HistoryRow1"), nullptr);
  ASSERT_TRUE(w.Tap("CloseButton"));  // the list
  ASSERT_TRUE(w.Tap("CloseButton"));  // the stats panel
  w.Frame();

  Deal(w, {C(J, 1), C(J, 2), C(4, 3), C(8, 4), C(2, 3)});
  HoldOnly(w, 0b00011);
  Draw(w);
  const auto stats = wallet::DecodeStats(files.files.at(wallet::kStatsFileName));
  ASSERT_TRUE(stats);
  ASSERT_EQ(stats->history.size(), 1u);
  EXPECT_EQ(stats->history[0].dealt, (engine::Hand{C(J, 1), C(J, 2), C(4, 3), C(8, 4), C(2, 3)}));
  EXPECT_EQ(stats->history[0].held, 0b00011);
}

TEST(TrainerTest, StopsAWorseDrawBeforeTheCardsAndLetsTheBestOneThrough) {
  for (const TrainerCase& test : kTrainerCases) {
    SCOPED_TRACE(test.name);
    auto table = AtOddsTable(test.game, false, false, true, 5, nullptr, 1 << 30, true);
    World& w = *table->world;
    Game& game = w.game();
    const std::vector<std::int32_t> dealt(test.hand.begin(), test.hand.end());
    const Best best = BestHold(test.game, test.hand, test.worse);
    ASSERT_NE(best.hold, test.worse);

    // The worse hold: DRAW stops, nothing is drawn, the stop names the best hold and the cost.
    Deal(w, dealt);
    w.Frame();  // the deal's analysis arrives
    HoldOnly(w, test.worse);
    ASSERT_TRUE(w.Tap("DealButton"));
    w.RunFor(1);
    EXPECT_EQ(game._state, play_state::kHolding);
    for (int i = 0; i < 5; ++i) {  // no replacement is face up on the other hands
      const Card& other = *game.tableView->cards[1][static_cast<std::size_t>(i)];
      EXPECT_FALSE(other.isOpen && !other.isHeld) << i;
    }
    ASSERT_NE(w.Find("TrainerStop"), nullptr);
    char cost[32];
    std::snprintf(cost, sizeof cost, "%.2f", best.cost);
    const std::string expected = "BEST: " +
                                 (best.hold == 0 ? std::string("DRAW FIVE NEW CARDS")
                                                 : "HOLD " + HoldCards(test.hand, best.hold)) +
                                 " \u2014 YOURS COSTS " + cost + " CREDITS/HAND";
    // Under it, once the card asked for by this first stop is in, the lines of the card that the
    // two holds fall under.
    const auto cards =
        engine::analysis::LookUpStrategies(engine::VariantOf(test.game), engine::kMaxBet);
    ASSERT_TRUE(cards);
    const engine::analysis::StrategyCard* card = &(*cards)[0];
    const std::string lines = LinesVerdict(*card, test.hand, best.hold, test.worse);
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(Plain(Shown(w.Find("TrainerStop")->Find("Body"))), expected + "\n" + lines);
    EXPECT_NE(w.Find("UseBestButton"), nullptr);
    EXPECT_NE(w.Find("DrawAnywayButton"), nullptr);
    // DRAW ANYWAY draws the player's own hold.
    ASSERT_TRUE(w.Tap("DrawAnywayButton"));
    w.RunUntil([&] { return game._state == play_state::kReady; });
    EXPECT_EQ(game.odds->last.hold, test.worse);
    EXPECT_EQ(w.Find("TrainerStop"), nullptr);

    // The best hold draws at once, no stop.
    Deal(w, dealt);
    w.Frame();
    HoldOnly(w, best.hold);
    ASSERT_TRUE(w.Tap("DealButton"));
    EXPECT_EQ(w.Find("TrainerStop"), nullptr);
    w.RunUntil([&] { return game._state == play_state::kReady; });
    EXPECT_EQ(game.odds->last.hold, best.hold);

    // USE BEST sets the best hold and draws it: every hand keeps the best cards.
    Deal(w, dealt);
    w.Frame();
    HoldOnly(w, test.worse);
    ASSERT_TRUE(w.Tap("DealButton"));
    w.Frame();
    ASSERT_TRUE(w.Tap("UseBestButton"));
    w.Frame();
    EXPECT_EQ(HeldMask(game), best.hold);
    EXPECT_EQ(game._state, play_state::kDrawing);
    w.RunUntil([&] { return game._state == play_state::kReady; });
    EXPECT_EQ(game.odds->last.hold, best.hold);
    for (std::size_t h = 0; h < game._cards.size(); ++h) {
      for (int i = 0; i < 5; ++i) {
        if (best.hold >> i & 1) {
          EXPECT_EQ(game._cards[h][static_cast<std::size_t>(i)],
                    dealt[static_cast<std::size_t>(i)]);
        }
      }
    }

    // The record: three decisions, two stopped, one drawn worse (5 hands at its cost).
    const auto stats = wallet::DecodeStats(w.files.files.at(wallet::kStatsFileName));
    ASSERT_TRUE(stats);
    const wallet::VariantStats& record =
        stats->variants.at(std::string(engine::GameName(test.game)));
    EXPECT_EQ(record.trainer.hands, 3);
    EXPECT_EQ(record.trainer.errors, 2);
    EXPECT_NEAR(static_cast<double>(record.trainer.cost) / static_cast<double>(record.scale),
                5 * best.cost, 1e-9);
  }
}

TEST(TrainerTest, OffTheWorseDrawGoesAsBefore) {
  auto table = AtOddsTable(engine::jacks_or_better, false, false, false, 5);
  World& w = *table->world;
  Deal(w, kFourToARoyal);
  w.Frame();
  HoldOnly(w, 0b11111);
  ASSERT_TRUE(w.Tap("DealButton"));
  EXPECT_EQ(w.game()._state, play_state::kDrawing);
  EXPECT_EQ(w.Find("TrainerStop"), nullptr);
}

// Keeps every job until released.
class HeldWorker final : public toolkit::Worker {
 public:
  void Post(Step step, Done done) override { inner_.Post(std::move(step), std::move(done)); }
  void Drain() override {
    if (released_) inner_.Drain();
  }
  bool Idle() override { return inner_.Idle(); }
  bool released_ = false;

 private:
  toolkit::SlicedWorker inner_{1 << 30};
};

TEST(TrainerTest, ADrawBeforeItsAnalysisWaitsBrieflyThenGoesUnchecked) {
  for (const bool arrives : {true, false}) {
    SCOPED_TRACE(arrives ? "analysis arrives" : "analysis late");
    auto table =
        AtOddsTable(engine::jacks_or_better, false, false, false, 5, nullptr, 1 << 30, true);
    World& w = *table->world;
    auto held = std::make_unique<HeldWorker>();
    HeldWorker* worker = held.get();
    w.game().SetOddsWorker(std::move(held));
    Deal(w, kFourToARoyal);
    HoldOnly(w, 0b11111);
    ASSERT_TRUE(w.Tap("DealButton"));
    w.RunFor(0.2);  // the frames go on; nothing drawn yet
    EXPECT_EQ(w.game()._state, play_state::kHolding);
    EXPECT_EQ(w.Find("TrainerStop"), nullptr);
    if (arrives) {
      worker->released_ = true;
      w.Frame();
      EXPECT_NE(w.Find("TrainerStop"), nullptr);
      EXPECT_EQ(w.game()._state, play_state::kHolding);
    } else {
      w.RunFor(0.5);
      EXPECT_EQ(w.Find("TrainerStop"), nullptr);
      EXPECT_NE(w.game()._state, play_state::kHolding);  // drawn unchecked
    }
  }
}

// The odds tool's answer for five cards, as a user runs it.
nlohmann::json OddsTool(const std::string& arguments) {
  const std::string command = std::string(QUINTARO_ODDS_TOOL) + " holds " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  std::string out;
  char buffer[4096];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) {
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  return nlohmann::json::parse(out);
}

// The card of jacks or better at the maximum bet, SIMPLE, as shipped.
const engine::analysis::StrategyCard& JacksCard() {
  static const engine::analysis::StrategyCard card =
      (*engine::analysis::LookUpStrategies(engine::VariantOf(engine::jacks_or_better), 5))[0];
  return card;
}

// A pay table whose cards were not derived ahead (as a changed one would be): derived on the
// worker.
std::optional<StrategyCards> NoCardsShipped(const engine::Variant&, int) {
  return std::nullopt;
}

TEST(StrategyLinesTest, TheTwoHoldsLinesAreNamedAsTheCardOrdersThem) {
  // Four hearts to a flush with a pair of fives: the flush draw is the better hold.
  const engine::Hand hand{C(5, 2), C(5, 1), C(8, 2), C(J, 2), C(3, 2)};
  const int flush = 0b11101, pair = 0b00011, pair_and_jack = 0b01011;
  const engine::analysis::StrategyCard& card = JacksCard();
  const int flush_line = engine::analysis::LineOfHold(card, hand, flush);
  ASSERT_GE(flush_line, 0);
  struct Case {
    int best, mine;
    std::string expected;
  };
  const Case cases[] = {
      {flush, pair, "4 TO A FLUSH beats LOW PAIR here"},
      {flush, flush, "4 TO A FLUSH (LINE " + std::to_string(flush_line + 1) + ")"},
      {flush, pair_and_jack, "4 TO A FLUSH here; no line of the card holds yours"},
      // Asked the other way round, the card's own order is named as broken.
      {pair, flush, "LOW PAIR beats 4 TO A FLUSH here, against the card's order"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(LinesVerdict(card, hand, test.best, test.mine), test.expected) << test.mine;
  }
}

// A shipped pay table's card is on the page the frame it opens, with no job for the worker; a
// table not shipped has its card derived on the worker, one step a frame, its progress shown
// meanwhile, and the card that comes is the shipped one's equal.
TEST(StrategyPageTest, ShowsTheCardWithTheHandHeldMarkedAtOnceOrAfterItsProgress) {
  for (const bool shipped : {true, false}) {
    SCOPED_TRACE(shipped ? "shipped" : "derived");
    auto table = AtOddsTable(engine::jacks_or_better, false, false, false, 5, nullptr, 1);
    World& w = *table->world;
    Game& game = w.game();
    if (!shipped) game.odds->look_up_strategies = &NoCardsShipped;
    const engine::Hand hand{C(5, 2), C(5, 1), C(8, 2), C(J, 2), C(3, 2)};
    Deal(w, std::vector<std::int32_t>(hand.begin(), hand.end()));
    HoldOnly(w, 0b00011);
    const int posts = table->posts;
    ASSERT_TRUE(w.Tap("TableStrategyButton"));
    w.Frame();
    auto page = [&] { return nlohmann::json::parse(game.DumpState())["screens"]["strategy"]; };
    nlohmann::json shown = page();
    ASSERT_TRUE(shown.is_object());
    EXPECT_EQ(shown["title"], "STRATEGY: JACKS OR BETTER");
    EXPECT_EQ(shown["length"], "SIMPLE");
    const engine::analysis::StrategyCard& card = JacksCard();
    const std::string last_line = "StrategyLine" + std::to_string(card.lines.size());
    if (shipped) {
      EXPECT_EQ(table->posts, posts) << "no job for the worker";
      EXPECT_TRUE(shown["progress"].is_null()) << shown;
    } else {
      EXPECT_GT(table->posts, posts);
      EXPECT_EQ(shown["progress"].get<std::string>().rfind("DERIVING THE CARD", 0), 0u) << shown;
      EXPECT_TRUE(shown["lines"].empty());
    }
    // The list is built a few lines a frame.
    ASSERT_GE(
        w.RunUntil([&] { return w.Find(last_line) != nullptr; }, shipped ? 5.0 : kSlicedSeconds),
        0);
    shown = page();
    EXPECT_TRUE(shown["progress"].is_null());
    ASSERT_EQ(shown["lines"].size(), card.lines.size());
    for (std::size_t i = 0; i < card.lines.size(); ++i) {
      EXPECT_EQ(shown["lines"][i]["text"], std::to_string(i + 1) + ".  " + card.lines[i].name);
    }
    const int hand_line = engine::analysis::PlayByCard(card, hand).line;
    EXPECT_EQ(shown["your_hand"], std::to_string(hand_line + 1) + ".  4 TO A FLUSH");
    EXPECT_EQ(
        shown["your_hold"],
        std::to_string(engine::analysis::LineOfHold(card, hand, 0b00011) + 1) + ".  LOW PAIR");
    EXPECT_EQ(shown["return"], "PLAYED TO THE LETTER " + engine::analysis::Percent(card.played, 4) +
                                   " %  \u00b7  PERFECT 98.3927 %  \u00b7  COST " +
                                   card.CostText(4) + " %");

    // ADVANCED: the longer card at once (both were derived in one pass), and remembered.
    ASSERT_TRUE(w.Tap("StrategyAdvancedButton"));
    w.RunFor(1);
    shown = page();
    EXPECT_EQ(shown["length"], "ADVANCED");
    EXPECT_GT(shown["lines"].size(), card.lines.size());
    EXPECT_LE(shown["lines"].size(), 45u);
    EXPECT_EQ(w.prefs.values["OddsStrategyAdvanced"], "True");
    // Closed, the table's hand is as it was.
    ASSERT_TRUE(w.Tap("CloseButton"));
    w.Frame();
    EXPECT_TRUE(page().is_null());
    EXPECT_EQ(game._state, play_state::kHolding);
  }
}

TEST(HandAnalyserTest, RanksTheHoldsOfPickedCardsAsTheOddsToolDoes) {
  struct Case {
    int game;
    std::vector<const char*> picks;  // grid cells tapped, in hand order
    const char* tool_cards;
  };
  const Case cases[] = {
      {engine::joker_poker, {"PickJo1", "PickAs", "PickKs", "PickQs", "Pick9h"}, "Jo As Ks Qs 9h"},
      {engine::deuces_n_joker_poker,
       {"Pick2c", "PickJo1", "Pick5h", "Pick2d", "Pick7h"},
       "2c Jo 5h 2d 7h"},
      {engine::double_joker_poker,
       {"PickJo1", "PickJo2", "PickTd", "Pick4c", "Pick4s"},
       "Jo Jo Td 4c 4s"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.tool_cards);
    auto table = AtOddsTable(test.game, false, false, false, 5);
    World& w = *table->world;
    Game& game = w.game();
    game.ShowHandAnalyser(game.gameView, test.game, 5);
    w.RunFrames(6);  // the grid is built a row a frame
    for (const char* pick : test.picks) ASSERT_TRUE(w.Tap(pick)) << pick;
    w.RunUntil([&] { return game.gameView->Find("HoldRow32") != nullptr; }, 2);
    w.Frame();  // and the best hold's chances
    const nlohmann::json tool =
        OddsTool(std::string(engine::GameName(test.game)) + " 5 " + test.tool_cards);
    const auto codes = tool["codes"].get<std::vector<std::int32_t>>();
    engine::Hand hand{};
    std::copy(codes.begin(), codes.end(), hand.begin());
    ASSERT_EQ(tool["holds"].size(), 32u);
    for (std::size_t i = 0; i < 32; ++i) {
      const nlohmann::json& hold = tool["holds"][i];
      int mask = 0;
      for (const int at : hold["held"]) mask |= 1 << at;
      // Rows scrolled out of the list are no taps' targets: found in the tree.
      toolkit::Element* row = game.gameView->Find("HoldRow" + std::to_string(i + 1));
      ASSERT_NE(row, nullptr) << i;
      EXPECT_EQ(Plain(Shown(row->Find("HoldText"))),
                std::to_string(i + 1) + ".  " +
                    (mask == 0 ? std::string("DRAW FIVE NEW") : "HOLD " + HoldCards(hand, mask)))
          << i;
      EXPECT_EQ(Shown(row->Find("HoldValue")),
                engine::analysis::Decimal(hold["total_pay"].get<std::int64_t>(),
                                          hold["draws"].get<std::int64_t>(), 4))
          << i;
    }
    EXPECT_EQ(Shown(w.Find("HoldRow1")->Find("HoldMark")), "BEST");
    // The best hold's chances: a line per pay row it can reach, and no win.
    const std::string detail = Shown(w.Find("HoldDetail"));
    EXPECT_NE(detail.find("NO WIN"), std::string::npos) << detail;
  }
}

TEST(HandAnalyserTest, ReviewLastHandShowsTheDealtCardsWithTheHoldDrawnMarked) {
  auto table = AtOddsTable(engine::jacks_or_better, false, false, false, 5);
  World& w = *table->world;
  Game& game = w.game();
  Deal(w, kFourToARoyal);
  HoldOnly(w, 0b11111);
  Draw(w);
  game.ReviewLastHand(game.gameView);
  w.RunUntil([&] { return game.gameView->Find("HoldRow32") != nullptr; }, 2);
  w.Frame();
  EXPECT_EQ(Plain(Shown(w.Find("AnalyserHand"))), "HAND: A\u2660 3\u2660 K\u2660 Q\u2660 J\u2660");
  EXPECT_EQ(Plain(Shown(w.Find("HoldRow1")->Find("HoldText"))),
            "1.  HOLD A\u2660 K\u2660 Q\u2660 J\u2660");
  bool yours = false;
  for (int i = 1; i <= 32; ++i) {
    toolkit::Element* row = game.gameView->Find("HoldRow" + std::to_string(i));
    if (Shown(row->Find("HoldMark")) == "YOURS") {
      yours = true;
      EXPECT_EQ(Plain(Shown(row->Find("HoldText"))).substr(std::to_string(i).size()),
                ".  HOLD A\u2660 3\u2660 K\u2660 Q\u2660 J\u2660");
    }
  }
  EXPECT_TRUE(yours);
  // The list's detail opens on the hold drawn.
  EXPECT_NE(Shown(w.Find("HoldDetail")).find("FLUSH"), std::string::npos);
}

}  // namespace
}  // namespace quintaro::testing
