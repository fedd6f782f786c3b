// Player statistics: exact expectations added per play, the strict file reader, the luck
// reading, and the file on a real folder (damaged file kept aside, the cash untouched).
#include "wallet/play_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/faulty_files.h"
#include "platform/posix_files.h"
#include "platform/temp_folder.h"
#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/catalogue.h"
#include "support/fakes.h"
#include "wallet/cash_file.h"
#include "wallet/cash_store.h"
#include "wallet/stats_store.h"

namespace wallet {
namespace {

using engine::analysis::HoldCounts;
using testing_support::RecordingLog;
using testing_support::TempFolder;

// Jacks or better, a hand holding a pair of jacks: the real draw counts of that hold.
HoldCounts PairOfJacks() {
  const engine::analysis::DrawTable table(engine::VariantOf(engine::jacks_or_better));
  const engine::Hand hand{111, 211, 304, 408, 113};
  return engine::analysis::CountHolds(table, hand)[0b00011];
}

const engine::Variant& Jacks() {
  return engine::VariantOf(engine::jacks_or_better);
}

PlayStats SomePlays() {
  const HoldCounts hold = PairOfJacks();
  VariantStats stats = EmptyStats(engine::jacks_or_better);
  const auto pays = engine::analysis::PaysAt(Jacks(), 1);
  const std::span<const std::int32_t> row_pays(pays.data(), Jacks().rows.size());
  std::vector<std::int32_t> observed(stats.rows.size(), 0);
  observed[8] = 3;  // jacks or better
  observed[7] = 1;  // two pair
  EXPECT_TRUE(AddPlay(stats, {7, &hold, observed, row_pays, 175, 125, 5, 29950}));
  observed.assign(stats.rows.size(), 0);
  observed[6] = 1;
  EXPECT_TRUE(AddPlay(stats, {5, &hold, observed, row_pays, 125, 75, 3, 29900}));
  EXPECT_TRUE(AddTrainerDecision(stats, 7, true, 12345));
  EXPECT_TRUE(AddTrainerDecision(stats, 5, false, 0));
  PlayStats all;
  all.variants["jacks_or_better"] = stats;
  // The two plays in the history, and one of deuces wild with its four deuces.
  AddToHistory(all, {.game = engine::jacks_or_better,
                     .bet = 1,
                     .hands = 7,
                     .dealt = {111, 211, 304, 408, 113},
                     .held = 0b00011,
                     .best = 0b00011,
                     .cost = 0,
                     .result = 8,
                     .net = -50});
  AddToHistory(all, {.game = engine::jacks_or_better,
                     .bet = 1,
                     .hands = 5,
                     .dealt = {111, 211, 304, 408, 113},
                     .held = 0b10011,
                     .best = 0b00011,
                     .cost = 12345,
                     .result = -1,
                     .net = -50});
  AddToHistory(all, {.game = engine::deuces_wild,
                     .bet = 5,
                     .hands = 50,
                     .dealt = {101, 201, 301, 401, 114},
                     .held = 0b11111,
                     .best = 0b11111,
                     .cost = 0,
                     .result = 1,
                     .net = 123456});
  return all;
}

TEST(PlayStatsTest, ExpectationsAreExactAndAddUpToTheHands) {
  const HoldCounts hold = PairOfJacks();
  const PlayStats all = SomePlays();
  const VariantStats& stats = all.variants.at("jacks_or_better");
  EXPECT_EQ(stats.plays, 2);
  EXPECT_EQ(stats.hands, 12);
  EXPECT_EQ(stats.money_in, 300);
  EXPECT_EQ(stats.money_out, 200);
  EXPECT_EQ(stats.scale, 7669695);  // lcm of C(47, 0..5)
  // 12 hands x P(two pair | pair of jacks held), exactly.
  EXPECT_EQ(stats.rows[7].expected * hold.draws, 12 * hold.rows[7] * stats.scale);
  EXPECT_EQ(stats.rows[8].hits, 3);
  EXPECT_EQ(stats.nothing.hits, 12 - 5);
  std::int64_t expected = stats.nothing.expected;
  for (const RowTally& row : stats.rows) expected += row.expected;
  EXPECT_EQ(expected, stats.hands * stats.scale);
  // Each row's spread is the sum of p (1 - p) over the hands.
  const double p = static_cast<double>(hold.rows[7]) / static_cast<double>(hold.draws);
  EXPECT_NEAR(stats.rows[7].variance, 12 * p * (1 - p), 1e-12);
  EXPECT_EQ(stats.balance, (std::vector<std::int64_t>{29950, 29900}));
  EXPECT_EQ(stats.trainer, (TrainerTally{2, 1, 12345 * 7}));
  EXPECT_EQ(stats.luck.plays, 2);
  EXPECT_EQ(stats.luck.won, 8);
}

TEST(PlayStatsTest, TheBalanceKeepsTheLastPlaysOnly) {
  const HoldCounts hold = PairOfJacks();
  VariantStats stats = EmptyStats(engine::jacks_or_better);
  const auto pays = engine::analysis::PaysAt(Jacks(), 1);
  const std::vector<std::int32_t> observed(stats.rows.size(), 0);
  for (std::int64_t play = 1; play <= static_cast<std::int64_t>(kBalancePoints) + 5; ++play) {
    ASSERT_TRUE(AddPlay(
        stats, {1, &hold, observed, std::span<const std::int32_t>(pays.data(), stats.rows.size()),
                1, 0, 0, play}));
  }
  ASSERT_EQ(stats.balance.size(), kBalancePoints);
  EXPECT_EQ(stats.balance.front(), 6);
  EXPECT_EQ(stats.balance.back(), static_cast<std::int64_t>(kBalancePoints) + 5);
  EXPECT_EQ(DecodeStats(EncodeStats(PlayStats{{{"jacks_or_better", stats}}, {}}))
                ->variants.at("jacks_or_better"),
            stats);
}

// A file of the first format, as the game wrote it before the balance, trainer and luck: two
// plays of a pair of jacks, 12 hands.
std::string FirstFormatFile(const VariantStats& now) {
  std::string rows;
  for (const RowTally& row : now.rows) {
    rows += std::string(rows.empty() ? "" : ", ") + "{\"hits\": " + std::to_string(row.hits) +
            ", \"expected\": " + std::to_string(row.expected) + "}";
  }
  return "{\"version\": 1, \"variants\": {\"jacks_or_better\": {\"plays\": 2, \"hands\": 12, "
         "\"money_in\": 300, \"money_out\": 200, \"scale\": 7669695, \"rows\": [" +
         rows + "], \"nothing\": {\"hits\": " + std::to_string(now.nothing.hits) +
         ", \"expected\": " + std::to_string(now.nothing.expected) + "}}}}";
}

TEST(PlayStatsTest, AFileOfTheFirstFormatIsReadAndUpgraded) {
  const VariantStats now = SomePlays().variants.at("jacks_or_better");
  const std::string old = FirstFormatFile(now);
  bool upgraded = false;
  const auto read = DecodeStats(std::vector<std::uint8_t>(old.begin(), old.end()), &upgraded);
  ASSERT_TRUE(read);
  EXPECT_TRUE(upgraded);
  const VariantStats& stats = read->variants.at("jacks_or_better");
  EXPECT_EQ(stats.plays, 2);
  EXPECT_EQ(stats.hands, 12);
  EXPECT_EQ(stats.money_out, 200);
  for (std::size_t r = 0; r < stats.rows.size(); ++r) {
    EXPECT_EQ(stats.rows[r].hits, now.rows[r].hits) << r;
    EXPECT_EQ(stats.rows[r].expected, now.rows[r].expected) << r;
    // No variance was kept: the expectation (the Poisson bound) stands in, never below the
    // exact sum.
    EXPECT_DOUBLE_EQ(stats.rows[r].variance, static_cast<double>(now.rows[r].expected) / 7669695.0);
    EXPECT_GE(stats.rows[r].variance + 1e-12, now.rows[r].variance) << r;
  }
  EXPECT_TRUE(stats.balance.empty());
  EXPECT_EQ(stats.trainer, TrainerTally{});
  EXPECT_EQ(stats.luck, LuckTally{});
  // Written again, it is the current format and reads back as itself.
  const auto again = EncodeStats(*read);
  EXPECT_NE(std::string(again.begin(), again.end()).find("\"version\": 3"), std::string::npos);
  upgraded = true;
  EXPECT_EQ(DecodeStats(again, &upgraded), read);
  EXPECT_FALSE(upgraded);
  // The first format stays strict: a field of the new one in it is refused.
  std::string mixed = old;
  mixed.replace(mixed.find("\"plays\": 2"), 11, "\"plays\": 2, \"balance\": []");
  EXPECT_FALSE(DecodeStats(std::vector<std::uint8_t>(mixed.begin(), mixed.end())));
}

// A file of the second format, as the game wrote it before the history: today's file less its
// history.
std::string SecondFormatFile(const PlayStats& now) {
  const std::vector<std::uint8_t> bytes = EncodeStats(PlayStats{now.variants, {}});
  std::string text(bytes.begin(), bytes.end());
  text.replace(text.find("\"version\": 3"), 12, "\"version\": 2");
  const std::string history = "\"history\": [],\n ";
  const std::size_t at = text.find(history);
  EXPECT_NE(at, std::string::npos) << text;
  return at == std::string::npos ? text : text.erase(at, history.size());
}

TEST(PlayStatsTest, AFileOfTheSecondFormatIsReadAndUpgradedWithAnEmptyHistory) {
  const PlayStats now = SomePlays();
  const std::string old = SecondFormatFile(now);
  ASSERT_EQ(old.find("history"), std::string::npos);
  bool upgraded = false;
  const auto read = DecodeStats(std::vector<std::uint8_t>(old.begin(), old.end()), &upgraded);
  ASSERT_TRUE(read) << old;
  EXPECT_TRUE(upgraded);
  EXPECT_EQ(read->variants, now.variants);
  EXPECT_TRUE(read->history.empty());
  // Stays strict: a history in a file of the second format is refused.
  std::string mixed = old;
  mixed.replace(mixed.find("\"variants\""), 10, "\"history\": [], \"variants\"");
  EXPECT_FALSE(DecodeStats(std::vector<std::uint8_t>(mixed.begin(), mixed.end()))) << mixed;
}

TEST(PlayStatsTest, TheHistoryKeepsTheLastPlaysInOrderAndRoundTrips) {
  PlayStats stats;
  for (int play = 0; play < static_cast<int>(kHistoryPlays) + 7; ++play) {
    AddToHistory(stats, {.game = engine::jacks_or_better,
                         .bet = 5,
                         .hands = 10,
                         .dealt = {102, 203, 304, 405, 106},
                         .held = play % 32,
                         .best = 0,
                         .cost = play,
                         .result = -1,
                         .net = -play});
  }
  ASSERT_EQ(stats.history.size(), kHistoryPlays);
  EXPECT_EQ(stats.history.front().cost, 7);  // the seven oldest went
  EXPECT_EQ(stats.history.back().cost, static_cast<std::int64_t>(kHistoryPlays) + 6);
  EXPECT_EQ(DecodeStats(EncodeStats(stats)), stats);
  // A file with more plays than are kept was not written by the game.
  PlayStats over = stats;
  over.history.push_back(stats.history.back());
  EXPECT_FALSE(DecodeStats(EncodeStats(over)));
}

TEST(PlayStatsTest, FileRoundTripsAndTheReaderRejectsAnythingElse) {
  const PlayStats stats = SomePlays();
  const std::vector<std::uint8_t> bytes = EncodeStats(stats);
  EXPECT_EQ(DecodeStats(bytes), stats);
  EXPECT_EQ(DecodeStats(EncodeStats(PlayStats{})), PlayStats{});

  const std::string good(bytes.begin(), bytes.end());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const std::string bad[] = {
      "",
      "{}",
      good.substr(0, good.size() / 2),
      replaced("\"version\": 3", "\"version\": 4"),
      replaced("\"version\": 3", "\"version\": 2"),  // the second format has no history
      replaced("\"version\": 3", "\"version\": 1"),  // the first format has no balance
      replaced("\"variance\": ", "\"variance\": -"),
      replaced("\"variance\": ", "\"variance\": \"1\", \"x\": "),
      replaced("\"balance\": [", "\"balance\": [1, 2, 3, "),  // more points than plays
      replaced("\"balance\": [", "\"balance\": [-1, "),
      replaced("\"errors\": 1", "\"errors\": 3"),  // more errors than decisions
      replaced("\"won\": 8", "\"won\": 8.5"),
      replaced("\"plays\": 2", "\"plays\": -2"),
      replaced("\"plays\": 2", "\"plays\": 2.5"),
      replaced("\"plays\": 2", "\"plays\": \"2\""),
      replaced("\"plays\": 2,", ""),
      replaced("\"plays\": 2", "\"plays\": 2, \"extra\": 1"),
      replaced("\"plays\": 2", "\"plays\": 13"),  // more plays than hands
      replaced("\"hands\": 12", "\"hands\": 13"),
      replaced("\"scale\": 7669695", "\"scale\": 7669694"),
      replaced("\"jacks_or_better\"", "\"jacks_or_worse\""),
      replaced("\"hits\": 3", "\"hits\": 4"),
      // Plays of the history that no deal could have given, or fields out of range.
      replaced("\"history\": [", "\"history\": 3, \"x\": ["),
      replaced("\"dealt\": [\n    111", "\"dealt\": [\n    211"),  // a card twice
      replaced("\"dealt\": [\n    101", "\"dealt\": [\n    102"),  // a natural one there
      replaced("\"dealt\": [\n    101", "\"dealt\": [\n    0"),    // no joker there
      replaced("\"dealt\": [\n    111", "\"dealt\": [\n    \"111\""),
      replaced("\"dealt\": [\n    111,", "\"dealt\": ["),  // four cards
      replaced("\"held\": 3", "\"held\": 32"),
      replaced("\"best\": 3", "\"best\": -1"),
      replaced("\"bet\": 1", "\"bet\": 6"),
      replaced("\"hands\": 7,\n   \"held", "\"hands\": 8,\n   \"held"),  // no such choice
      replaced("\"cost\": 12345", "\"cost\": -12345"),
      replaced("\"result\": 8", "\"result\": 9"),  // jacks or better has nine rows
      replaced("\"result\": -1", "\"result\": -2"),
      replaced("\"net\": 123456", "\"net\": 1.5"),
      replaced("\"variant\": \"deuces_wild\"", "\"variant\": \"deuces_mild\""),
      replaced("\"variant\": \"deuces_wild\"", "\"variant\": \"3\""),
      replaced("\"net\": 123456", "\"net\": 123456, \"x\": 1"),
  };
  for (const std::string& text : bad) {
    EXPECT_FALSE(DecodeStats(std::vector<std::uint8_t>(text.begin(), text.end()))) << text;
  }
}

TEST(PlayStatsTest, UpperGammaGivesChiSquareTails) {
  EXPECT_NEAR(UpperGamma(1, 2), std::exp(-2.0), 1e-12);    // two degrees: e^(-x/2)
  EXPECT_NEAR(UpperGamma(0.5, 3.841459 / 2), 0.05, 1e-6);  // one degree, 5 % point
  EXPECT_NEAR(UpperGamma(5, 23.209251 / 2), 0.01, 1e-6);   // ten degrees, 1 % point
  EXPECT_NEAR(UpperGamma(4, 1), 0.98101184, 1e-7);
  EXPECT_EQ(UpperGamma(3, 0), 1);
}

TEST(PlayStatsTest, FairnessReadsNormalLuckUnusualResultsAndTooLittleData) {
  VariantStats stats = EmptyStats(engine::jacks_or_better);
  // 1000 hands expected as 500 nothing, 300 jacks, 200 two pair; other rows never.
  auto set = [&](std::int64_t nothing, std::int64_t jacks, std::int64_t pairs) {
    stats.hands = 1000;
    stats.nothing = {nothing, 500 * stats.scale};
    stats.rows[8] = {jacks, 300 * stats.scale};
    stats.rows[7] = {pairs, 200 * stats.scale};
  };
  set(510, 295, 195);
  Fairness fairness = AssessFairness(stats);
  EXPECT_TRUE(fairness.enough);
  EXPECT_EQ(fairness.degrees, 2);
  EXPECT_FALSE(fairness.unusual) << fairness.p_value;
  set(600, 250, 150);
  fairness = AssessFairness(stats);
  EXPECT_TRUE(fairness.unusual) << fairness.p_value;
  EXPECT_NEAR(fairness.chi_square, 100 * 100 / 500.0 + 50 * 50 / 300.0 + 50 * 50 / 200.0, 1e-9);

  const VariantStats empty = EmptyStats(engine::jacks_or_better);
  EXPECT_FALSE(AssessFairness(empty).enough);
}

TEST(StatsStoreTest, DamagedFileIsKeptAsideLoggedOnceAndTheCashIsUntouched) {
  TempFolder folder;
  platform::PosixFiles files(folder.path());
  RecordingLog log;
  folder.Write(kStatsFileName, std::string("{\"version\": 1, \"variants\": {\"jacks"));
  const std::vector<std::uint8_t> cash = EncodeCashFile(12345);
  folder.Write(wallet::kCashFileName, cash);

  EXPECT_EQ(LoadStats(files, log), PlayStats{});
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("stats.json.bad-1"), std::string::npos) << log.lines[0];
  EXPECT_TRUE(folder.Has("stats.json.bad-1"));
  EXPECT_FALSE(folder.Has(kStatsFileName));
  EXPECT_EQ(folder.Read(wallet::kCashFileName), std::string(cash.begin(), cash.end()));

  // The statistics start again and are saved and read back.
  const PlayStats stats = SomePlays();
  EXPECT_TRUE(SaveStats(files, log, stats));
  EXPECT_EQ(LoadStats(files, log), stats);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(StatsStoreTest, AFileOfAnOlderFormatIsUpgradedOnDiskAtOnce) {
  const std::string older[] = {FirstFormatFile(SomePlays().variants.at("jacks_or_better")),
                               SecondFormatFile(SomePlays())};
  for (const std::string& old : older) {
    TempFolder folder;
    platform::PosixFiles files(folder.path());
    RecordingLog log;
    folder.Write(kStatsFileName, old);
    const PlayStats read = LoadStats(files, log);
    EXPECT_EQ(read.variants.at("jacks_or_better").plays, 2);
    EXPECT_TRUE(read.history.empty());
    EXPECT_NE(folder.Read(kStatsFileName).find("\"version\": 3"), std::string::npos);
    EXPECT_FALSE(folder.Has("stats.json.bad-1"));
    EXPECT_EQ(LoadStats(files, log), read);
  }
}

TEST(StatsStoreTest, FailedWriteKeepsThePreviousFile) {
  TempFolder folder;
  platform::PosixFiles files(folder.path());
  RecordingLog log;
  ASSERT_TRUE(SaveStats(files, log, SomePlays()));
  const std::string before = folder.Read(kStatsFileName);
  for (int step = 1; step <= 5; ++step) {  // Create, Write, Sync, Close, Rename
    testing_support::FaultyFiles faulty(files, step, testing_support::FaultyFiles::Mode::kFailOne);
    EXPECT_FALSE(SaveStats(faulty, log, PlayStats{})) << step;
    EXPECT_EQ(folder.Read(kStatsFileName), before) << step;
  }
}

}  // namespace
}  // namespace wallet
