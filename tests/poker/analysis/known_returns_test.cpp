// The counted returns against the analysis: every shipped pay table's entry is what
// OptimalReturn gives now, and a pay table that was never counted is not found.
#include "poker/analysis/known_returns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/catalogue.h"

namespace engine::analysis {
namespace {

class KnownReturnsTest : public ::testing::TestWithParam<int> {};

// Fails when a pay table changes without the table being written again (the entry is then
// missing: its fingerprint is the old table's), and when the analysis changes a figure.
TEST_P(KnownReturnsTest, EveryBetMatchesTheAnalysisExactly) {
  const int game = GetParam();
  const Variant& variant = VariantOf(game);
  const DrawTable table(variant, 2);
  for (int bet = 1; bet <= kMaxBet; ++bet) {
    SCOPED_TRACE("bet " + std::to_string(bet));
    const std::optional<ExactReturn> known = LookUpReturn(variant, bet);
    ASSERT_TRUE(known.has_value()) << "run quintaro-odds known-returns";
    // Bets 2 to 4 share bet 1's entry: count them too, so that sharing is checked, not assumed.
    const auto pays = PaysAt(variant, bet);
    const ExactReturn counted = OptimalReturn(
        table, std::span<const std::int32_t>(pays.data(), variant.rows.size()), bet, 2);
    EXPECT_EQ(known->numerator, counted.numerator);
    EXPECT_EQ(known->denominator, counted.denominator);
    EXPECT_EQ(known->deals, counted.deals);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedVariants, KnownReturnsTest, ::testing::Range(0, GAMES),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(GameName(info.param));
                         });

// Every entry belongs to a shipped table as it is now; none is left from an older one.
TEST(KnownReturnsTableTest, HoldsNoEntryOfATableThatIsNotShipped) {
  for (const KnownReturn& known : KnownReturns()) {
    ASSERT_TRUE(IsGame(known.game));
    EXPECT_EQ(known.fingerprint, PayTableFingerprint(VariantOf(known.game)))
        << GameName(known.game) << " bet " << known.bet;
    EXPECT_TRUE(known.bet == 1 || known.bet == kMaxBet);
  }
}

// Jacks or better changed in one place each: a pay, the deck, the row order, a row less.
constexpr PayRow kJacks[] = {{7, 250, 4000}, {14, 50, 250}, {34, 25, 125}, {35, 8, 40}, {36, 6, 30},
                             {37, 4, 20},    {38, 3, 15},   {39, 2, 10},   {41, 1, 5}};
constexpr PayRow kNineSix[] = {{7, 250, 4000}, {14, 50, 250}, {34, 25, 125},
                               {35, 9, 45},    {36, 6, 30},   {37, 4, 20},
                               {38, 3, 15},    {39, 2, 10},   {41, 1, 5}};
constexpr PayRow kRoyalAt800[] = {{7, 250, 800}, {14, 50, 250}, {34, 25, 125},
                                  {35, 8, 40},   {36, 6, 30},   {37, 4, 20},
                                  {38, 3, 15},   {39, 2, 10},   {41, 1, 5}};
constexpr PayRow kSwapped[] = {{7, 250, 4000}, {14, 50, 250}, {34, 25, 125},
                               {36, 6, 30},    {35, 8, 40},   {37, 4, 20},
                               {38, 3, 15},    {39, 2, 10},   {41, 1, 5}};

TEST(KnownReturnsTableTest, AnyOtherPayTableIsNotFound) {
  ASSERT_TRUE(LookUpReturn(Variant{false, 0, kJacks}, kMaxBet).has_value()) << "the shipped one";
  struct Case {
    const char* name;
    Variant variant;
    int bet;
  };
  const Case cases[] = {
      {"full house 9, flush 6", {false, 0, kNineSix}, kMaxBet},
      {"full house 9, flush 6, bet 1", {false, 0, kNineSix}, 1},
      {"royal 800 at the maximum bet", {false, 0, kRoyalAt800}, kMaxBet},
      {"flush before full house", {false, 0, kSwapped}, kMaxBet},
      {"without its last row", {false, 0, std::span(kJacks).first(8)}, kMaxBet},
      {"deuces wild", {true, 0, kJacks}, kMaxBet},
      {"one joker", {false, 1, kJacks}, kMaxBet},
      {"bet 0", {false, 0, kJacks}, 0},
      {"bet 6", {false, 0, kJacks}, kMaxBet + 1},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(LookUpReturn(c.variant, c.bet).has_value()) << c.name;
  }
}

}  // namespace
}  // namespace engine::analysis
