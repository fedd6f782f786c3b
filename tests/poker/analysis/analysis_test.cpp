// Exact analysis: published returns of known pay tables, holds with known answers, the subset
// table against the census, and the fast counts against an enumeration of every draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "poker/analysis/card_text.h"
#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/analysis/optimal_return.h"
#include "poker/catalogue.h"
#include "poker/census.h"
#include "poker/deck.h"

namespace engine::analysis {
namespace {

// Jacks or better with 9 for a full house and 6 for a flush; the shipped table pays 8/6.
constexpr PayRow kNineSixRows[] = {{7, 250, 4000}, {14, 50, 250}, {34, 25, 125},
                                   {35, 9, 45},    {36, 6, 30},   {37, 4, 20},
                                   {38, 3, 15},    {39, 2, 10},   {41, 1, 5}};
const Variant kNineSix{false, 0, kNineSixRows};

std::span<const std::int32_t> PaysOf(const Variant& variant,
                                     const std::array<std::int32_t, kMaxRows>& pays) {
  return {pays.data(), variant.rows.size()};
}

std::string ReturnPercent(const Variant& variant, int bet, int decimals) {
  const DrawTable table(variant, 2);
  const auto pays = PaysAt(variant, bet);
  return Percent(OptimalReturn(table, PaysOf(variant, pays), bet, 2), decimals);
}

struct Published {
  const char* name;
  const Variant* variant;
  const char* percent;
};

TEST(OptimalReturnTest, MatchesPublishedReturnsAtMaximumBet) {
  const Published cases[] = {
      {"9/6 jacks or better", &kNineSix, "99.54"},
      {"shipped 8/6 jacks or better", &VariantOf(jacks_or_better), "98.39"},
      {"8/5 bonus poker", &VariantOf(bonus_draw_poker), "99.17"},
      {"full-pay deuces wild", &VariantOf(deuces_wild), "100.76"},
  };
  for (const Published& known : cases) {
    SCOPED_TRACE(known.name);
    const std::string percent = ReturnPercent(*known.variant, kMaxBet, 2);
    EXPECT_EQ(percent, known.percent);
  }
}

TEST(OptimalReturnTest, BelowMaximumBetPaysInProportionAndTheRoyalBonusIsLost) {
  const Variant& variant = VariantOf(jacks_or_better);
  const DrawTable table(variant, 2);
  std::vector<ExactReturn> returns;
  for (int bet = 1; bet <= kMaxBet; ++bet) {
    const auto pays = PaysAt(variant, bet);
    returns.push_back(OptimalReturn(table, PaysOf(variant, pays), bet, 2));
  }
  for (int bet = 2; bet < kMaxBet; ++bet) {
    EXPECT_EQ(returns[static_cast<std::size_t>(bet - 1)].numerator, returns[0].numerator);
    EXPECT_EQ(returns[static_cast<std::size_t>(bet - 1)].denominator, returns[0].denominator);
  }
  EXPECT_LT(returns[0].Ratio(), returns[4].Ratio());
  EXPECT_EQ(returns[0].deals, 2598960);
}

// One thread, several, and the sliced build (one task per Step, as between frames) agree.
TEST(OptimalReturnTest, DoesNotDependOnThreadsOrSlicing) {
  const Variant& variant = VariantOf(double_joker_poker);
  const DrawTable many(variant, 5);
  DrawTableBuild build(variant);
  int steps = 1;
  while (!build.Step()) ++steps;
  const DrawTable sliced = build.Take();
  EXPECT_GT(steps, 100);  // the work really is cut into pieces
  const auto pays = PaysAt(variant, kMaxBet);
  const ExactReturn a = OptimalReturn(sliced, PaysOf(variant, pays), kMaxBet, 1);
  const ExactReturn b = OptimalReturn(many, PaysOf(variant, pays), kMaxBet, 3);
  EXPECT_EQ(a.numerator, b.numerator);
  EXPECT_EQ(a.denominator, b.denominator);
  EXPECT_EQ(a.deals, 3162510);
}

// The hands that contain no card at all are every hand: the table's empty set must hold the
// census of the variant, for every deck kind.
TEST(DrawTableTest, EmptySetCountsEqualTheCensus) {
  for (const int game :
       {jacks_or_better, deuces_wild, joker_poker, double_joker_poker, deuces_n_joker_poker}) {
    SCOPED_TRACE(GameName(game));
    const DrawTable table(VariantOf(game));
    std::array<std::int64_t, kMaxRows> rows{};
    table.AddCounts(0, 0, rows);
    const Census census = RunCensus(game);
    for (int r = 0; r < table.Rows(); ++r) {
      EXPECT_EQ(rows[static_cast<std::size_t>(r)], census.wins[static_cast<std::size_t>(r)]);
    }
  }
}

Hand Cards(const char* a, const char* b, const char* c, const char* d, const char* e,
           bool deuces_wild) {
  Hand hand{};
  const char* texts[] = {a, b, c, d, e};
  for (std::size_t i = 0; i < 5; ++i) hand[i] = *ParseCard(texts[i], deuces_wild);
  return hand;
}

HoldMask BestHold(const Variant& variant, const Hand& hand) {
  const DrawTable table(variant);
  const auto pays = PaysAt(variant, kMaxBet);
  return RankHolds(CountHolds(table, hand), PaysOf(variant, pays))[0].hold;
}

TEST(HoldsTest, KnownBestHolds) {
  const Variant& deuces = VariantOf(deuces_wild);
  // A dealt royal is kept whole.
  EXPECT_EQ(BestHold(VariantOf(jacks_or_better), Cards("Th", "Jh", "Qh", "Kh", "Ah", false)),
            0b11111);
  // Four to a royal is worth more than the pat flush it breaks.
  EXPECT_EQ(BestHold(kNineSix, Cards("As", "3s", "Ks", "Qs", "Js", false)), 0b11101);
  // A straight flush made with two deuces is kept.
  EXPECT_EQ(BestHold(deuces, Cards("2c", "5h", "2d", "6h", "7h", true)), 0b11111);
  // A pair of jacks beats the high cards around it; nothing else held.
  EXPECT_EQ(BestHold(VariantOf(jacks_or_better), Cards("Jc", "Jd", "4s", "8h", "Kc", false)),
            0b00011);
}

TEST(HoldsTest, RankingIsBestFirstWithTiesInMaskOrder) {
  const Variant& variant = VariantOf(jacks_or_better);
  const DrawTable table(variant);
  const auto pays = PaysAt(variant, kMaxBet);
  // A hand of nothing has many equal holds (each lone off-suit low card is worth the same).
  const auto ranked = RankHolds(CountHolds(table, Cards("2c", "7d", "9h", "4s", "Kc", false)),
                                PaysOf(variant, pays));
  std::array<bool, kHolds> seen{};
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    seen[ranked[i].hold] = true;
    if (i == 0) continue;
    EXPECT_FALSE(Better(ranked[i], ranked[i - 1])) << i;
    if (!Better(ranked[i - 1], ranked[i])) {
      EXPECT_LT(ranked[i - 1].hold, ranked[i].hold) << i;
    }
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
}

// A few dealt hands of every deck kind, with wild cards where the deck has them, and random
// ones from a fixed seed: every hold's row counts from the table equal the enumeration's.
TEST(HoldsTest, TableCountsEqualEnumerationOfEveryDraw) {
  struct Kind {
    int game;
    std::vector<Hand> fixed;
  };
  const Kind kinds[] = {
      {jacks_or_better, {Cards("Ts", "Js", "Qs", "Ks", "9s", false)}},
      {deuces_wild, {Cards("2c", "2d", "5h", "Kh", "Ah", true)}},
      {joker_poker, {Cards("Jo", "Kd", "Ks", "4c", "9h", false)}},
      {double_joker_poker, {Hand{0, 0, 210, 212, 214}}},
      {deuces_n_joker_poker, {Cards("Jo", "2s", "2h", "2d", "2c", true)}},
  };
  std::mt19937 random(12);
  for (const Kind& kind : kinds) {
    const Variant& variant = VariantOf(kind.game);
    const DrawTable table(variant);
    std::vector<Hand> hands = kind.fixed;
    for (int extra = 0; extra < 2; ++extra) {
      std::vector<std::int32_t> deck = table.Deck();
      std::shuffle(deck.begin(), deck.end(), random);
      hands.push_back(Hand{deck[0], deck[1], deck[2], deck[3], deck[4]});
    }
    for (const Hand& hand : hands) {
      SCOPED_TRACE(std::string(GameName(kind.game)) + " " + CardText(hand[0]) + " " +
                   CardText(hand[1]) + " " + CardText(hand[2]) + " " + CardText(hand[3]) + " " +
                   CardText(hand[4]));
      const HandCounts fast = CountHolds(table, hand);
      const HandCounts slow = CountHoldsByEnumeration(variant, hand);
      for (int mask = 0; mask < kHolds; ++mask) {
        const HoldCounts& f = fast[static_cast<std::size_t>(mask)];
        const HoldCounts& s = slow[static_cast<std::size_t>(mask)];
        EXPECT_EQ(f.draws, s.draws) << "hold " << mask;
        EXPECT_EQ(f.rows, s.rows) << "hold " << mask;
      }
    }
  }
}

TEST(HoldsTest, DeckPositionsRefusesCardsTheDeckCannotDeal) {
  const std::vector<std::int32_t> two_jokers = PlayDeck(false, 2);
  const std::vector<std::int32_t> plain = PlayDeck(false, 0);
  EXPECT_TRUE(DeckPositions(two_jokers, Hand{0, 0, 214, 213, 212}));
  EXPECT_FALSE(DeckPositions(plain, Hand{0, 214, 213, 212, 211}));    // no joker in the deck
  EXPECT_FALSE(DeckPositions(plain, Hand{214, 214, 213, 212, 211}));  // one card twice
  EXPECT_FALSE(DeckPositions(plain, Hand{101, 214, 213, 212, 211}));  // a wild deuce
}

TEST(DecimalTest, ExactDigitsRoundedHalfUp) {
  struct Case {
    std::int64_t numerator, denominator;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1, 3, 10, "0.3333333333"}, {2, 3, 4, "0.6667"},  {1, 8, 2, "0.13"},
      {199, 200, 2, "1.00"},      {4000, 1, 0, "4000"}, {0, 7, 3, "0.000"},
      {22, 7, 9, "3.142857143"},  {5, 1000, 2, "0.01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decimal(c.numerator, c.denominator, c.decimals), c.text)
        << c.numerator << "/" << c.denominator;
  }
  const Case significant[] = {
      {4330, 47, 10, "92.12765957"},
      {3, 4700, 10, "0.0006382978723"},
      {4000, 1, 10, "4000.000000"},
      {0, 5, 10, "0.0000000000"},
      {1, 1, 3, "1.00"},
      {123456, 1, 3, "123456"},
  };
  for (const Case& c : significant) {
    EXPECT_EQ(Significant(c.numerator, c.denominator, c.decimals), c.text)
        << c.numerator << "/" << c.denominator;
  }
  ExactReturn value;
  value.numerator = 99543904;
  value.denominator = 100000000;
  EXPECT_EQ(Percent(value, 2), "99.54");
  value.numerator = 9999995;
  value.denominator = 10000000;
  EXPECT_EQ(Percent(value, 4), "100.0000");
  // Numerators near 2^62 still come out exactly.
  value.numerator = std::int64_t{3} << 60;
  value.denominator = std::int64_t{1} << 61;
  EXPECT_EQ(Percent(value, 3), "150.000");
}

TEST(CardTextTest, ParsesCodesAndTextAndWritesTextBack) {
  struct Case {
    const char* text;
    bool deuces_wild;
    std::optional<std::int32_t> code;
  };
  const Case cases[] = {
      {"Ah", false, 214}, {"kd", false, 313},  {"10c", false, 410}, {"Tc", false, 410},
      {"2s", false, 102}, {"2s", true, 101},   {"Jo", false, 0},    {"214", false, 214},
      {"0", false, 0},    {"1h", false, {}},   {"Ax", false, {}},   {"", false, {}},
      {"Ahh", false, {}}, {"1234", false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCard(c.text, c.deuces_wild), c.code) << c.text;
  }
  for (const std::int32_t code : PlayDeck(true, 1)) {
    EXPECT_EQ(ParseCard(CardText(code), true), code) << code;
  }
  EXPECT_EQ(CardText(101), "2s");
  EXPECT_EQ(CardText(999), "999");
}

}  // namespace
}  // namespace engine::analysis
