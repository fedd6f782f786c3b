// The shipped strategy cards: derived from today's pay tables and derivation (the fingerprint;
// one variant is derived again in strategy_test.cpp and found equal), complete for every
// shipped table, bet and length, consistent with the counted returns, and not found for a pay
// table that is not shipped.
#include "poker/analysis/known_strategies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poker/analysis/known_returns.h"
#include "poker/catalogue.h"

namespace engine::analysis {
namespace {

// Fails when a pay table, a deck or the derivation changed and the table was not written again;
// deriving every card here would take minutes.
TEST(KnownStrategiesTest, AreDerivedFromTodaysPayTablesAndDerivation) {
  EXPECT_EQ(KnownStrategiesVersion(), StrategyDerivationVersion())
      << "the derivation changed: run quintaro-odds strategy-cards > "
         "src/poker/analysis/known_strategies_table.cpp";
  EXPECT_EQ(KnownStrategiesFingerprint(), StrategySourcesFingerprint())
      << "a pay table, a deck or the derivation changed: run quintaro-odds strategy-cards > "
         "src/poker/analysis/known_strategies_table.cpp";
}

// Every shipped table at every bet has both lengths; each card is within its length per
// section, ends each section with the line every deal of it has, plays every deal once, and its
// perfect play is the counted optimal return; its lines' costs add up to its cost.
TEST(KnownStrategiesTest, EveryShippedTableHasBothCardsAtEveryBet) {
  for (int game = 0; game < GAMES; ++game) {
    const Variant& variant = VariantOf(game);
    for (int bet = 1; bet <= kMaxBet; ++bet) {
      SCOPED_TRACE(std::string(GameName(game)) + " bet " + std::to_string(bet));
      const auto cards = LookUpStrategies(variant, bet);
      ASSERT_TRUE(cards) << "run quintaro-odds strategy-cards";
      ASSERT_EQ(cards->size(), 2u);
      const std::optional<ExactReturn> optimal = LookUpReturn(variant, bet);
      ASSERT_TRUE(optimal);
      for (std::size_t at = 0; at < 2; ++at) {
        const StrategyCard& card = (*cards)[at];
        SCOPED_TRACE(LengthName(card.length));
        EXPECT_EQ(static_cast<std::size_t>(card.length), at);
        EXPECT_EQ(card.bet, bet < kMaxBet ? 1 : kMaxBet);
        EXPECT_EQ(card.fingerprint, PayTableFingerprint(variant));
        EXPECT_EQ(PayTableFingerprint(VariantOf(card.game)), card.fingerprint);
        EXPECT_EQ(card.perfect.numerator, optimal->numerator);
        EXPECT_EQ(card.perfect.denominator, optimal->denominator);
        EXPECT_LE(card.played.Ratio(), card.perfect.Ratio());
        ASSERT_FALSE(card.lines.empty());
        std::int64_t deals = 0;
        double cost = 0;
        int in_section = 0;
        for (std::size_t i = 0; i < card.lines.size(); ++i) {
          const StrategyLine& line = card.lines[i];
          EXPECT_FALSE(line.name.empty()) << i;
          deals += line.deals;
          cost += line.cost;
          ++in_section;
          const bool final = i + 1 == card.lines.size();
          if (final || card.lines[i + 1].wilds != line.wilds) {
            EXPECT_LE(in_section, MaxLines(card.length)) << line.section;
            in_section = 0;
            if (!final) {
              EXPECT_GT(line.wilds, card.lines[i + 1].wilds) << "most wild first";
            }
          }
        }
        EXPECT_EQ(deals, card.perfect.deals);
        EXPECT_NEAR(cost, card.CostPercent(), 1e-9);
      }
    }
  }
}

// Jacks or better with one pay changed, and with its deck made wild: no shipped card, so the
// game derives one.
TEST(KnownStrategiesTest, AnyOtherPayTableIsNotFound) {
  const Variant& jacks = VariantOf(jacks_or_better);
  ASSERT_TRUE(LookUpStrategies(jacks, kMaxBet)) << "the shipped one";
  std::vector<PayRow> rows(jacks.rows.begin(), jacks.rows.end());
  rows[3].unit = 9;
  rows[3].full = 45;
  EXPECT_FALSE(LookUpStrategies(Variant{false, 0, rows}, kMaxBet));
  EXPECT_FALSE(LookUpStrategies(Variant{false, 0, rows}, 1));
  EXPECT_FALSE(LookUpStrategies(Variant{true, 0, jacks.rows}, kMaxBet));
  EXPECT_FALSE(LookUpStrategies(jacks, 0));
  EXPECT_FALSE(LookUpStrategies(jacks, kMaxBet + 1));
}

}  // namespace
}  // namespace engine::analysis
