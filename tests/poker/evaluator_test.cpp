// Hand evaluation by pay table row, the category tests on their odd boundaries, and the two
// array comparisons.
#include "poker/evaluator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "poker/catalogue.h"

namespace engine {
namespace {

// Parses "Ah Td 2c Jk": rank 2-9, T, J, Q, K, A and suit c, d, h, s (1 to 4); "Jk" is the
// joker. With wild deuces a deuce is coded with rank 1, as the play deck codes it.
Hand Parse(const std::string& text, bool deuces_wild) {
  std::istringstream in(text);
  Hand hand{};
  std::string card;
  for (std::int32_t& code : hand) {
    in >> card;
    if (card == "Jk") {
      code = 0;
      continue;
    }
    const std::string ranks = "23456789TJQKA";
    const std::string suits = "cdhs";
    const auto rank = static_cast<std::int32_t>(ranks.find(card[0])) + 2;
    const auto suit = static_cast<std::int32_t>(suits.find(card[1])) + 1;
    code = suit * 100 + (rank == 2 && deuces_wild ? 1 : rank);
  }
  return hand;
}

struct RowCase {
  int game;
  const char* hand;
  int category;  // category of the winning row; -1 when nothing wins
};

constexpr RowCase kRowCases[] = {
    {jacks_or_better, "Jh Js 3c 7d 9s", 41},
    {jacks_or_better, "Th Ts 3c 7d 9s", -1},
    {tens_or_better, "Th Ts 3c 7d 9s", 42},
    {tens_or_better, "9h 9s 3c 7d Ks", -1},
    {jacks_or_better, "Th Jh Qh Kh Ah", 7},
    {jacks_or_better, "9h Th Jh Qh Kh", 14},
    {jacks_or_better, "Ah 2h 3h 4h 5h", 14},
    {jacks_or_better, "Ah 2c 3h 4h 5h", 37},
    {jacks_or_better, "Tc Jh Qh Kh Ah", 37},
    {jacks_or_better, "Jh Qc Kh Ah 2h", -1},
    {jacks_or_better, "2c 5d 7h 9s Jc", -1},
    {jacks_or_better, "2c 2d 2h 2s Jc", 34},
    {jacks_or_better, "9c 9d 9h Js Jc", 35},
    {jacks_or_better, "2h 5h 7h 9h Jh", 36},
    {jacks_or_better, "9c 9d 9h 3s Jc", 38},
    {jacks_or_better, "9c 9d 3h 3s Jc", 39},
    {deuces_wild, "2h Th Jh Qh Kh", 8},
    {deuces_wild, "Th Jh Qh Kh Ah", 0},
    {deuces_wild, "2h 2c 5s 6s 9s", 14},
    {deuces_wild, "2h 2c 2d Ks Kh", 13},
    {deuces_wild, "2h 2c 3d 8s Kh", 38},
    {deuces_wild, "2h 2c 2d 2s 7h", 3},
    {deuces_wild, "2h 5c 5d 9s Kh", 38},
    {deuces_wild, "2h 5c 5d 9s 9h", 35},
    {deuces_wild, "2h 2c 2d 5s 9s", 14},
    {deuces_wild, "2h 2c 2d 5s 9h", 34},
    {deuces_wild, "2h 3s 7s 9s Js", 36},
    {deuces_wild, "2h 3s 4c 5d 7h", 37},
    {deuces_wild, "2h Tc Jd Qs Ks", 37},
    {deuces_wild, "Kh Kc 3d 7s 9h", -1},
    {deuces_n_joker_poker, "Jk 2h 2c 2d 2s", 2},
    {deuces_n_joker_poker, "Jk 2h 2c 2d 5s", 13},
    {deuces_n_joker_poker, "Jk 2h 2c 2d As", 8},
    {deuces_n_joker_poker, "2h 2c 2d 2s Ks", 3},
    {joker_poker, "Jk Th Jh Qh Kh", 9},
    {joker_poker, "Jk Ah Ac Ad As", 13},
    {joker_poker, "Jk Kh 3c 7d 9s", 40},
    {joker_poker, "Jk Ah 3c 7d 9s", 40},
    {joker_poker, "Jk Qh 3c 7d 9s", -1},
    {joker_poker, "Jk 4h 5c 6d 7s", 37},
    {double_joker_poker, "Jk Jk Th Qh Ah", 9},
    {double_joker_poker, "Jk Jk 3c 7d 9s", 38},
    {double_joker_poker, "Jk Jk 5c 5d 9s", 34},
    {double_joker_poker, "Jk 5c 5d 9s 9h", 35},
    {deuces_wild_bonus_poker, "2h 2c 2d 2s Ah", 1},
    {deuces_wild_bonus_poker, "2h Ah Ac Ad As", 10},
    {deuces_wild_bonus_poker, "2h 2c 4h 4c 4d", 11},
    {deuces_wild_bonus_poker, "2h 2c 8h 8c 8d", 12},
    {deuces_wild_bonus_poker, "2h 2c 2d 2s 7h", 3},
    {two_ways_royal, "2h 3h 4h 5h 6h", 6},
    {two_ways_royal, "Th Jh Qh Kh Ah", 5},
    {double_double_aces_n_faces, "Ah Ac Ad As Kh", 15},
    {double_double_aces_n_faces, "Ah Ac Ad As 5h", 17},
    {double_double_aces_n_faces, "Qh Qc Qd Qs Ah", 16},
    {double_double_aces_n_faces, "Qh Qc Qd Qs 5h", 18},
    {aces_n_faces, "Qh Qc Qd Qs 5h", 18},
    {aces_n_faces, "7h 7c 7d 7s 5h", 19},
    {ace_n_deuce_bonus_poker, "Ah Ac Ad As 2h", 23},
    {ace_n_deuce_bonus_poker, "Ah Ac Ad As 9h", 24},
    {ace_n_deuce_bonus_poker, "7h 7c 7d 7s Ah", 29},
    {ace_n_deuce_bonus_poker, "7h 7c 7d 7s 2h", 29},
    {ace_n_deuce_bonus_poker, "7h 7c 7d 7s Qh", 30},
    {ace_n_deuce_bonus_poker, "2h 2c 2d 2s Ah", 26},
    {ace_n_deuce_bonus_poker, "2h 2c 2d 2s 9h", 27},
    {ace_n_deuce_poker, "2h 2c 2d 2s 9h", 25},
    {bonus_poker_deluxe, "Ah Ac Ad As 5h", 34},
    {bonus_poker, "Ah Ac Ad As 5h", 17},
    {bonus_poker, "3h 3c 3d 3s 5h", 32},
    {bonus_poker, "Kh Kc Kd Ks 5h", 33},
};

TEST(EvaluatorTest, CheckHandReturnsTheFirstFittingRow) {
  for (const RowCase& c : kRowCases) {
    const Variant& variant = VariantOf(c.game);
    const std::vector<std::int32_t> types = ColumnsOf(variant).type;
    const int row = CheckHand(Parse(c.hand, variant.deuces), PayLookup(types));
    const int category = row < 0 ? -1 : types[static_cast<std::size_t>(row)];
    EXPECT_EQ(category, c.category) << GameName(c.game) << ": " << c.hand;
  }
}

TEST(EvaluatorTest, CheckHandReturnsARowIndexNotACategory) {
  const std::vector<std::int32_t> types = {41, 39, 7};
  const PayLookup pay(types);
  EXPECT_EQ(CheckHand(Parse("Jh Js 3c 3d 9s", false), pay), 0);
  EXPECT_EQ(CheckHand(Parse("9h 9s 3c 3d Ts", false), pay), 1);
  EXPECT_EQ(CheckHand(Parse("Th Jh Qh Kh Ah", false), pay), 2);
  EXPECT_EQ(CheckHand(Parse("Th Jh Qh Kh Ah", false), PayLookup()), -1);
}

struct CategoryCase {
  const char* hand;
  bool deuces_wild;
  int category;
  bool passes;
};

// The definitions' own boundaries, including categories no table pays.
constexpr CategoryCase kCategoryCases[] = {
    // Straight flush runs stop at 9..K; straights reach 10..A.
    {"2h Js Qs Ks As", true, 14, false},
    {"2h Js Qs Ks As", true, 37, true},
    {"2h Js Qs Ks As", true, 8, true},
    {"2h 2c As 3s 5s", true, 14, true},
    {"Ts Js Qs Ks As", false, 14, false},
    // Five wild cards: no natural group, so no four of a kind, yet every five of a kind.
    {"Jk 2h 2c 2d 2s", true, 34, false},
    {"Jk 2h 2c 2d 2s", true, 38, true},
    {"Jk 2h 2c 2d 2s", true, 13, true},
    {"Jk 2h 2c 2d 2s", true, 10, true},
    {"Jk 2h 2c 2d 2s", true, 35, false},
    {"Jk 2h 2c 2d 2s", true, 39, false},
    {"Jk 2h 2c 2d 2s", true, 36, false},
    {"Jk 2h 2c 2d 2s", true, 37, true},
    {"Jk 2h 2c 2d 2s", true, 3, true},
    // Only jokers stand in for the joker royal; any wild for the wild royal.
    {"Jk 2h Th Jh Qh", true, 9, false},
    {"Jk 2h Th Jh Qh", true, 8, true},
    {"Jk Kh Th Jh Qh", true, 9, true},
    {"2h Kh Th Jh Qh", true, 8, true},
    {"Th Jh Qh Kh Ah", false, 8, false},
    // Full house: two groups of two plus a wild, wild groups counted.
    {"2h 2c 5d 5s 9h", true, 35, true},
    {"2h 5c 5d 9s 9h", true, 35, true},
    {"2h 5c 5d 9s Th", true, 35, false},
    {"Jk Jk 5c 9s 9h", false, 35, true},
    {"5c 5d 9s 9h 9c", false, 35, true},
    {"5c 5d 9s 9h Tc", false, 35, false},
    // Three of a kind and two pair with wild groups.
    {"2h 2c 5d 8s Jh", true, 38, true},
    {"2h 5c 6d 8s Jh", true, 38, false},
    {"2h 2c 5d 5s 9h", true, 39, true},
    {"2h 2c 5d 6s 9h", true, 39, false},
    // Four of a kind: W = 3 needs one natural card, W = 1 a natural three.
    {"2h 2c 2d 5s 9h", true, 34, true},
    {"2h 5c 5d 5s 9h", true, 34, true},
    {"2h 5c 5d 9s 9h", true, 34, false},
    // Five of a kind with a deuce, paid by no table.
    {"2h 7c 7d 7s 7h", true, 4, true},
    {"2h 2c 7d 7s 7h", true, 4, false},
    {"7c 7d 7s 7h 9c", false, 4, false},
    // Four aces and four low cards with kickers, paid by no table.
    {"Ah Ac Ad As 3h", false, 20, true},
    {"Ah Ac Ad As 3h", false, 22, false},
    {"Ah Ac Ad As 9h", false, 22, true},
    {"Ah Ac Ad As 9h", false, 20, false},
    {"3h 3c 3d 3s Ah", false, 21, true},
    {"3h 3c 3d 3s Ah", false, 31, false},
    {"3h 3c 3d 3s 9h", false, 31, true},
    {"3h 3c 3d 3s 9h", false, 21, false},
    // The joker is not excluded from the 3-K kicker; a wild deuce is.
    {"Jk 7c 7d 7s 7h", false, 30, true},
    {"Jk 7c 7d 7s 7h", false, 29, false},
    {"2h 7c 7d 7s 7h", true, 30, false},
    // Exact-four categories reject a wild fifth card.
    {"Jk Ac Ad As Ah", false, 15, false},
    {"Jk Ac Ad As Ah", false, 17, true},
    {"Kh Kc Kd Ks Jh", false, 16, true},
    {"Kh Kc Kd Ks 5h", false, 16, false},
    // Five of a kind ranges.
    {"2h 2c 5d 5s 5h", true, 11, true},
    {"2h 2c 6d 6s 6h", true, 11, false},
    {"2h 2c 6d 6s 6h", true, 12, true},
    {"2h 2c Ad As Ah", true, 12, false},
    {"2h 2c Ad As Ah", true, 10, true},
    // High pairs with a wild card.
    {"Jk Th 3c 7d 9s", false, 42, true},
    {"Jk Th 3c 7d 9s", false, 41, false},
    {"2h Jh 3c 7d 9s", true, 41, true},
    {"Qh Qs 3c 7d 9s", false, 40, false},
    // Not a category.
    {"Th Jh Qh Kh Ah", false, 43, false},
    {"Th Jh Qh Kh Ah", false, -1, false},
};

TEST(EvaluatorTest, CategoryTestsOnTheirBoundaries) {
  for (const CategoryCase& c : kCategoryCases) {
    const HandView view = MakeView(Parse(c.hand, c.deuces_wild));
    EXPECT_EQ(Satisfies(view, c.category), c.passes) << c.hand << " category " << c.category;
  }
}

TEST(EvaluatorTest, SequentialEqualComparesLengthAndEveryPosition) {
  using V = std::vector<std::int32_t>;
  EXPECT_TRUE(SequentialEqual(V{1, 1, 1, 1, 14}, V{1, 1, 1, 1, 14}));
  EXPECT_TRUE(SequentialEqual(V{}, V{}));
  EXPECT_FALSE(SequentialEqual(V{1, 14}, V{14, 1}));
  EXPECT_FALSE(SequentialEqual(V{1}, V{1, 1}));
}

struct FillCase {
  std::vector<std::int32_t> a, b, wild;
  bool equal;
};

TEST(EvaluatorTest, ArrayEqualLetsWildEntriesStandForMissingPatternRanks) {
  const std::vector<std::int32_t> royal = {10, 11, 12, 13, 14};
  const std::vector<std::int32_t> aces = {14, 14, 14, 14, 14};
  const FillCase cases[] = {
      {{10, 11, 12, 13, 14}, royal, {0, 1}, true},
      {{14, 0, 12, 11, 10}, royal, {0, 1}, true},  // order does not matter
      {{1, 1, 12, 13, 14}, royal, {0, 1}, true},
      {{1, 0, 12, 13, 14}, royal, {0}, false},  // the deuce is not wild here
      {{0, 0, 10, 12, 14}, royal, {0}, true},
      {{10, 10, 12, 13, 14}, royal, {0, 1}, false},
      {{9, 11, 12, 13, 14}, royal, {0, 1}, false},
      {{1, 1, 1, 14, 14}, aces, {0, 1}, true},
      {{1, 1, 1, 14}, aces, {0, 1}, false},  // lengths differ
      {{2, 2, 3}, {2, 3, 3}, {}, false},
      {{2, 2, 3}, {2, 3, 3}, {2}, true},  // the unmatched 2 is wild
      {{}, {}, {}, true},
  };
  for (const FillCase& c : cases) {
    EXPECT_EQ(ArrayEqual(c.a, c.b, c.wild), c.equal)
        << ::testing::PrintToString(c.a) << " vs " << ::testing::PrintToString(c.b);
  }
}

}  // namespace
}  // namespace engine
