// Strategy cards: the names of holds, the derived card's exact return against an independent
// count over every deal, the same card whatever the threads, and a card that follows its pay
// table.
#include "poker/analysis/strategy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "poker/analysis/card_text.h"
#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/analysis/known_strategies.h"
#include "poker/analysis/optimal_return.h"
#include "poker/analysis/parallel.h"
#include "poker/catalogue.h"
#include "poker/deck.h"

namespace engine::analysis {
namespace {

Hand Cards(const char* a, const char* b, const char* c, const char* d, const char* e,
           bool deuces_wild = false) {
  Hand hand{};
  const char* texts[] = {a, b, c, d, e};
  for (std::size_t i = 0; i < 5; ++i) hand[i] = *ParseCard(texts[i], deuces_wild);
  return hand;
}

std::span<const std::int32_t> PaysOf(const Variant& variant,
                                     const std::array<std::int32_t, kMaxRows>& pays) {
  return {pays.data(), variant.rows.size()};
}

HoldMask BestHold(const DrawTable& table, const Variant& variant, const Hand& hand) {
  const auto pays = PaysAt(variant, kMaxBet);
  return RankHolds(CountHolds(table, hand), PaysOf(variant, pays))[0].hold;
}

struct Derived {
  std::unique_ptr<DrawTable> table;
  std::vector<StrategyCard> cards;  // by StrategyLength
};

Derived Derive(const Variant& variant, unsigned threads) {
  Derived derived;
  derived.table = std::make_unique<DrawTable>(variant);
  derived.cards = *DeriveStrategies(*derived.table, variant, kMaxBet, threads);
  return derived;
}

// Threads a test uses: the suite runs several test processes at once.
constexpr unsigned kThreads = 2;

// The shipped jacks or better (8/6) at the maximum bet: its table, and its cards as shipped
// (IsTheSameCardWhateverTheThreads derives them again and finds them equal).
const Derived& Jacks() {
  static const Derived derived = [] {
    Derived shipped;
    shipped.table = std::make_unique<DrawTable>(VariantOf(jacks_or_better));
    shipped.cards = *LookUpStrategies(VariantOf(jacks_or_better), kMaxBet);
    return shipped;
  }();
  return derived;
}

const StrategyCard& JacksCard(StrategyLength length) {
  return Jacks().cards[static_cast<std::size_t>(length)];
}

bool HasClassNamed(const Variant& variant, const Hand& hand, HoldMask hold,
                   const std::string& name) {
  const StrategyRules rules = RulesOf(variant);
  for (const StrategyClass klass : ClassesOfHold(rules, hand, hold)) {
    if (ClassName(rules, klass) == name) return true;
  }
  return false;
}

TEST(StrategyClassesTest, HoldsAreNamedAsPlayersNameThem) {
  struct Case {
    int game;
    Hand hand;
    HoldMask hold;
    const char* name;
  };
  const Case cases[] = {
      {jacks_or_better, Cards("Kh", "Qh", "Jh", "Th", "3c"), 0b01111, "4 TO A ROYAL"},
      {jacks_or_better, Cards("Kh", "Qh", "Jh", "Th", "3c"), 0b01111, "4 TO A ROYAL (KQJT)"},
      {jacks_or_better, Cards("Kh", "Qh", "Jh", "Th", "3c"), 0b01111, "4 TO A FLUSH"},
      {jacks_or_better, Cards("Jc", "Jd", "4s", "8h", "Kc"), 0b00011, "HIGH PAIR"},
      {jacks_or_better, Cards("Jc", "Jd", "4s", "8h", "Kc"), 0b00011, "ANY PAYING HAND"},
      {jacks_or_better, Cards("4c", "4d", "As", "8h", "Kc"), 0b00011, "LOW PAIR"},
      {jacks_or_better, Cards("9h", "Tc", "Jd", "Qs", "2s"), 0b01111, "4 TO AN OUTSIDE STRAIGHT"},
      {jacks_or_better, Cards("9h", "Tc", "Jd", "Ks", "2s"), 0b01111, "4 TO AN INSIDE STRAIGHT"},
      {jacks_or_better, Cards("Qh", "Jh", "4s", "8c", "2d"), 0b00011, "QJ SUITED"},
      {jacks_or_better, Cards("Qh", "Jh", "4s", "8c", "2d"), 0b00011, "2 SUITED HIGH CARDS"},
      {jacks_or_better, Cards("Kh", "Qc", "Jd", "8c", "2d"), 0b00111, "KQJ"},
      {jacks_or_better, Cards("As", "Qc", "7d", "8c", "2d"), 0b00001, "ACE ALONE"},
      {jacks_or_better, Cards("As", "Qc", "7d", "8c", "2d"), 0b00000, "DISCARD EVERYTHING"},
      {jacks_or_better, Cards("7h", "8h", "9h", "Kc", "2d"), 0b00111,
       "3 TO A STRAIGHT FLUSH, NO GAP, NO HIGH CARDS"},
      {jacks_or_better, Cards("2h", "3h", "4h", "Kc", "9d"), 0b00111,
       "3 TO A STRAIGHT FLUSH, 1 GAP, NO HIGH CARDS"},  // no run reaches below the ace
      {bonus_poker, Cards("Ac", "Ad", "4s", "8h", "Kc"), 0b00011, "PAIR OF ACES"},
      {bonus_poker, Cards("3c", "3d", "As", "8h", "Kc"), 0b00011, "LOW PAIR (2-4)"},
      {bonus_poker, Cards("7c", "7d", "As", "8h", "Kc"), 0b00011, "LOW PAIR (5-10)"},
      {bonus_poker, Cards("Kc", "Kd", "As", "8h", "3c"), 0b00011, "HIGH PAIR (J-K)"},
      {bonus_poker, Cards("3c", "3d", "3s", "8h", "Kc"), 0b00111, "THREE 2-4"},
      {deuces_wild, Cards("2c", "2d", "5h", "6h", "9s", true), 0b01111, "4 TO A STRAIGHT FLUSH"},
      {deuces_wild, Cards("2c", "2d", "5h", "6h", "9s", true), 0b00011, "DEUCES ONLY"},
      {deuces_wild, Cards("2c", "Kd", "Kh", "6h", "9s", true), 0b00111, "THREE OF A KIND"},
      {deuces_wild, Cards("2c", "2d", "2h", "2s", "9s", true), 0b01111, "FOUR DEUCES"},
      {joker_poker, Cards("Jo", "Kd", "4c", "9h", "7s"), 0b00011, "KING ALONE"},
      {joker_poker, Cards("Jo", "Kd", "4c", "9h", "7s"), 0b00011, "ANY PAYING HAND"},
      {two_ways_royal, Cards("2h", "3h", "4h", "5h", "Kc"), 0b01111, "4 TO A LO ROYAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GameName(c.game)) + ": " + c.name);
    EXPECT_TRUE(HasClassNamed(VariantOf(c.game), c.hand, c.hold, c.name));
  }
  // The forms that exclude a penalty card: QJ suited with a heart thrown has no form "not with
  // a card of its suit thrown"; with no heart thrown it has. A nine thrown fits its straight.
  auto has_exception = [](const Hand& hand, HoldMask hold, const std::string& exception) {
    const StrategyRules rules = RulesOf(VariantOf(jacks_or_better));
    for (const StrategyClass klass : ClassesOfHold(rules, hand, hold)) {
      if (ExceptionOf(klass) == exception) return true;
    }
    return false;
  };
  const std::string flush = "NOT WITH A CARD OF ITS SUIT THROWN";
  const std::string straight = "NOT WITH A CARD THROWN THAT FITS ITS STRAIGHT";
  EXPECT_FALSE(has_exception(Cards("Qh", "Jh", "4h", "8c", "2d"), 0b00011, flush));
  EXPECT_TRUE(has_exception(Cards("Qh", "Jh", "4s", "8c", "2d"), 0b00011, flush));
  EXPECT_FALSE(has_exception(Cards("Qh", "Jh", "9s", "8c", "2d"), 0b00011, straight));
  EXPECT_TRUE(has_exception(Cards("Qh", "Jh", "4s", "5c", "2d"), 0b00011, straight));
  // A wild card thrown away, and a kicker kept with a pair, are in no class.
  const StrategyRules deuces = RulesOf(VariantOf(deuces_wild));
  EXPECT_TRUE(ClassesOfHold(deuces, Cards("2c", "5h", "6h", "7h", "8h", true), 0b11110).empty());
  const StrategyRules jacks = RulesOf(VariantOf(jacks_or_better));
  EXPECT_TRUE(ClassesOfHold(jacks, Cards("Jc", "Jd", "4s", "8h", "Kc"), 0b10011).empty());
  // A pair broken out of three of a kind is not "HIGH PAIR": the line names what was dealt.
  EXPECT_TRUE(ClassesOfHold(jacks, Cards("Jc", "Jd", "Js", "8h", "Kc"), 0b00011).empty());
  // Three of a kind with the kicker a four of a kind pays more with, where a table has one.
  EXPECT_TRUE(HasClassNamed(VariantOf(ace_n_deuce_bonus_poker), Cards("2c", "2d", "2s", "Ah", "9c"),
                            0b01111, "THREE DEUCES WITH AN ACE"));
}

// The card's perfect return is the analysis's optimal return (the suit-pattern classes
// weighted right), it has its lengths, and it ends with the line every deal has.
TEST(StrategyCardTest, IsWithinItsLengthAndItsPerfectPlayIsTheOptimalReturn) {
  const Variant& variant = VariantOf(jacks_or_better);
  const auto pays = PaysAt(variant, kMaxBet);
  const ExactReturn optimal = OptimalReturn(*Jacks().table, PaysOf(variant, pays), kMaxBet);
  for (const StrategyLength length : {StrategyLength::kSimple, StrategyLength::kAdvanced}) {
    SCOPED_TRACE(LengthName(length));
    const StrategyCard& card = JacksCard(length);
    EXPECT_EQ(card.classes, 134459);
    EXPECT_EQ(card.perfect.numerator, optimal.numerator);
    EXPECT_EQ(card.perfect.denominator, optimal.denominator);
    EXPECT_LE(static_cast<int>(card.lines.size()), MaxLines(length));
    EXPECT_GT(card.lines.size(), 10u);
    EXPECT_EQ(card.lines.back().name, "DISCARD EVERYTHING");
    EXPECT_LT(card.played.Ratio(), card.perfect.Ratio());
    std::int64_t deals = 0;
    for (const StrategyLine& line : card.lines) deals += line.deals;
    EXPECT_EQ(deals, 2598960);
  }
  // Measured costs of the shipped table: well within what a card of each length may cost.
  EXPECT_LT(JacksCard(StrategyLength::kAdvanced).CostPercent(), 0.02);
  EXPECT_LT(JacksCard(StrategyLength::kSimple).CostPercent(), 0.10);
}

// Every one of the 2,598,960 deals, no suit classes: the card's hold for it (PlayByCard on the
// deal as dealt) and that hold's exact value from the table, summed in exact integers; the
// total, and the deals each line plays, equal what the derivation counted over the classes.
TEST(StrategyCardTest, PlayedReturnEqualsACountOverEveryDeal) {
  const Variant& variant = VariantOf(jacks_or_better);
  const DrawTable& table = *Jacks().table;
  const auto pays = PaysAt(variant, kMaxBet);
  const std::vector<std::int32_t>& deck = table.Deck();
  const int n = table.DeckSize();
  std::int64_t lcm = 1;
  for (int drawn = 0; drawn <= 5; ++drawn) lcm = std::lcm(lcm, Choose(n - 5, drawn));
  struct Sum {
    std::array<std::int64_t, 2> total{};
    std::array<std::vector<std::int64_t>, 2> deals;
  };
  const unsigned workers = Workers(n - 4, kThreads);
  std::vector<Sum> sums(workers);
  for (Sum& sum : sums) {
    for (std::size_t at = 0; at < 2; ++at) {
      sum.deals[at].assign(Jacks().cards[at].lines.size(), 0);
    }
  }
  RunTasks(n - 4, kThreads, [&](int first, unsigned worker) {
    Sum& sum = sums[worker];
    ForEachDealFrom(deck, first, [&](const Hand& hand) {
      const HandCounts counts = CountHolds(table, hand);
      for (std::size_t at = 0; at < 2; ++at) {
        const StrategyPlay play = PlayByCard(Jacks().cards[at], hand);
        ASSERT_GE(play.line, 0);
        const HoldValue value = ValueOf(counts[play.hold], PaysOf(variant, pays));
        sum.total[at] += value.total * (lcm / value.draws);
        ++sum.deals[at][static_cast<std::size_t>(play.line)];
      }
    });
  });
  for (std::size_t at = 0; at < 2; ++at) {
    const StrategyCard& card = Jacks().cards[at];
    SCOPED_TRACE(LengthName(card.length));
    std::int64_t total = 0;
    std::vector<std::int64_t> deals(card.lines.size(), 0);
    for (const Sum& sum : sums) {
      total += sum.total[at];
      for (std::size_t i = 0; i < deals.size(); ++i) deals[i] += sum.deals[at][i];
    }
    const std::int64_t denominator = lcm * 2598960 * kMaxBet;
    const std::int64_t common = std::gcd(total, denominator);
    EXPECT_EQ(total / common, card.played.numerator);
    EXPECT_EQ(denominator / common, card.played.denominator);
    for (std::size_t i = 0; i < deals.size(); ++i) {
      EXPECT_EQ(deals[i], card.lines[i].deals) << card.lines[i].name;
    }
  }
}

// Derived on one thread here, the cards equal those shipped, which were derived on every core
// of another machine: every line's class, name, deals and cost to the bit, and the returns.
TEST(StrategyCardTest, IsTheSameCardWhateverTheThreads) {
  const Derived again = Derive(VariantOf(jacks_or_better), 1);
  for (std::size_t at = 0; at < 2; ++at) {
    const StrategyCard& a = Jacks().cards[at];
    const StrategyCard& b = again.cards[at];
    SCOPED_TRACE(LengthName(b.length));
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.game, b.game);
    EXPECT_EQ(a.fingerprint, b.fingerprint);
    EXPECT_EQ(a.classes, b.classes);
    ASSERT_EQ(a.lines.size(), b.lines.size()) << "run quintaro-odds strategy-cards";
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
      EXPECT_EQ(a.lines[i].klass, b.lines[i].klass) << i;
      EXPECT_EQ(a.lines[i].section, b.lines[i].section) << i;
      EXPECT_EQ(a.lines[i].name, b.lines[i].name) << i;
      EXPECT_EQ(a.lines[i].exception, b.lines[i].exception) << i;
      EXPECT_EQ(a.lines[i].deals, b.lines[i].deals) << i;
      EXPECT_EQ(a.lines[i].cost, b.lines[i].cost) << i;
    }
    EXPECT_EQ(a.played.numerator, b.played.numerator);
    EXPECT_EQ(a.played.denominator, b.played.denominator);
    EXPECT_EQ(a.perfect.numerator, b.perfect.numerator);
    EXPECT_EQ(a.perfect.denominator, b.perfect.denominator);
    EXPECT_EQ(StrategyText(a), StrategyText(b));
  }
}

// The card plays clear hands as the exact analysis does, and names the lines of other holds:
// a low pair held where four to a flush is the play is a lower line of the card.
TEST(StrategyCardTest, PlaysClearHandsAsTheAnalysisAndNamesTheLineOfAnyHold) {
  const Variant& variant = VariantOf(jacks_or_better);
  const Hand hands[] = {
      Cards("Th", "Jh", "Qh", "Kh", "Ah"),  // a royal, kept
      Cards("As", "3s", "Ks", "Qs", "Js"),  // four to a royal out of a flush
      Cards("Jc", "Jd", "4s", "8h", "Kc"),  // a pair of jacks
      Cards("2h", "5h", "9h", "Kh", "2c"),  // four to a flush over a low pair
      Cards("7c", "8d", "9h", "Ts", "2c"),  // four to an outside straight
  };
  for (const StrategyLength length : {StrategyLength::kSimple, StrategyLength::kAdvanced}) {
    const StrategyCard& card = JacksCard(length);
    for (const Hand& hand : hands) {
      SCOPED_TRACE(std::string(LengthName(length)) + " " + CardText(hand[0]) + CardText(hand[1]) +
                   CardText(hand[2]) + CardText(hand[3]) + CardText(hand[4]));
      const StrategyPlay play = PlayByCard(card, hand);
      ASSERT_GE(play.line, 0);
      EXPECT_EQ(play.hold, BestHold(*Jacks().table, variant, hand));
      EXPECT_EQ(LineOfHold(card, hand, play.hold), play.line);
    }
    const Hand flush_or_pair = hands[3];
    const StrategyPlay play = PlayByCard(card, flush_or_pair);
    EXPECT_EQ(card.lines[static_cast<std::size_t>(play.line)].name.rfind("4 TO A FLUSH", 0), 0u)
        << card.lines[static_cast<std::size_t>(play.line)].name;
    const int pair_line = LineOfHold(card, flush_or_pair, 0b10001);
    ASSERT_GE(pair_line, 0);
    EXPECT_GT(pair_line, play.line);
    EXPECT_EQ(card.lines[static_cast<std::size_t>(pair_line)].name, "LOW PAIR");
    EXPECT_EQ(LineOfHold(card, flush_or_pair, 0b00110), -1);  // 5 and 9: no line
  }
}

// A straight paying 100 per coin: four to an outside straight is then held over a pair of
// jacks, which the shipped table's card keeps; each card plays the hand as its own analysis.
TEST(StrategyCardTest, FollowsItsPayTable) {
  std::vector<PayRow> rows(VariantOf(jacks_or_better).rows.begin(),
                           VariantOf(jacks_or_better).rows.end());
  rows[5] = {37, 100, 500};
  const Variant straights{false, 0, rows};
  const Derived changed = Derive(straights, kThreads);
  const Hand hand = Cards("8s", "9h", "Td", "Jc", "Jh");
  const StrategyPlay shipped = PlayByCard(JacksCard(StrategyLength::kSimple), hand);
  const StrategyPlay rich = PlayByCard(changed.cards[0], hand);
  EXPECT_EQ(shipped.hold, 0b11000);
  EXPECT_EQ(rich.hold, 0b01111);
  EXPECT_EQ(rich.hold, BestHold(*changed.table, straights, hand));
  EXPECT_NE(changed.cards[0].fingerprint, JacksCard(StrategyLength::kSimple).fingerprint);
  EXPECT_EQ(changed.cards[0].game, -1);
  EXPECT_EQ(JacksCard(StrategyLength::kSimple).game, jacks_or_better);
}

// A wild deck: a card per number of deuces, most first, each ending with its deuces-only
// line, each within the length; its perfect play is the optimal return.
TEST(StrategyCardTest, AWildDeckHasACardPerWildCount) {
  const Variant& variant = VariantOf(deuces_wild);
  const DrawTable table(variant);
  const auto cards = LookUpStrategies(variant, kMaxBet);
  ASSERT_TRUE(cards);
  const StrategyCard* card = &(*cards)[static_cast<std::size_t>(StrategyLength::kSimple)];
  const auto pays = PaysAt(variant, kMaxBet);
  const ExactReturn optimal = OptimalReturn(table, PaysOf(variant, pays), kMaxBet);
  EXPECT_EQ(card->perfect.numerator, optimal.numerator);
  EXPECT_EQ(card->perfect.denominator, optimal.denominator);
  const char* sections[] = {"4 DEUCES", "3 DEUCES", "2 DEUCES", "1 DEUCE", "NO DEUCES"};
  const char* last[] = {"FOUR DEUCES", "DEUCES ONLY", "DEUCES ONLY", "DEUCE ONLY",
                        "DISCARD EVERYTHING"};
  std::size_t at = 0;
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(sections[s]);
    int lines = 0;
    while (at < card->lines.size() && card->lines[at].section == sections[s]) {
      EXPECT_EQ(card->lines[at].wilds, 4 - s);
      ++lines;
      ++at;
    }
    ASSERT_GT(lines, 0);
    EXPECT_LE(lines, kSimpleLines);
    EXPECT_EQ(card->lines[at - 1].name, last[s]);
  }
  EXPECT_EQ(at, card->lines.size());
  // A deal with two deuces is played from the two-deuce card.
  const Hand hand = Cards("2c", "2d", "5h", "6h", "Ks", true);
  const StrategyPlay play = PlayByCard(*card, hand);
  ASSERT_GE(play.line, 0);
  EXPECT_EQ(card->lines[static_cast<std::size_t>(play.line)].section, "2 DEUCES");
}

TEST(StrategyCardTest, ACancelledDerivationGivesNothing) {
  int calls = 0;
  const DrawTable table(VariantOf(jacks_or_better));
  const auto card = DeriveStrategy(table, VariantOf(jacks_or_better), kMaxBet,
                                   StrategyLength::kSimple, kThreads, [&](double fraction) {
                                     EXPECT_GE(fraction, 0.0);
                                     EXPECT_LE(fraction, 1.0);
                                     return ++calls < 3;
                                   });
  EXPECT_FALSE(card);
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace engine::analysis
