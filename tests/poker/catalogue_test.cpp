// Catalogue data: names and titles, wild settings, row counts, pay invariants, which variants
// pay which category, and that every table lists its best-paying fitting row first.
#include "poker/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <vector>

#include "poker/deck.h"
#include "poker/evaluator.h"

namespace engine {
namespace {

// One expected catalogue entry. The game number is stored as well as the name, so the test can
// look a variant up from either side and require the same answer.
struct GameCase {
  int game;
  std::string_view name;
  std::string_view title;
  bool deuces;
  int jokers;
  int rows;
};

// Name, title, wild settings and row count of every variant, as the catalogue lists them.
constexpr GameCase kGames[] = {
    {0, "jacks_or_better", "JACKS OR BETTER", false, 0, 9},
    {1, "tens_or_better", "TENS OR BETTER", false, 0, 9},
    {2, "bonus_poker", "BONUS POKER", false, 0, 11},
    {3, "deuces_wild", "DEUCES WILD", true, 0, 10},
    {4, "double_bonus_poker", "DOUBLE BONUS POKER", false, 0, 11},
    {5, "aces_n_faces", "ACES & FACES", false, 0, 11},
    {6, "joker_poker", "JOKER POKER", false, 1, 11},
    {7, "bonus_poker_deluxe", "BONUS POKER DELUXE", false, 0, 9},
    {8, "double_deuces_wild", "DOUBLE DEUCES WILD", true, 0, 10},
    {9, "bonus_draw_poker", "BONUS DRAW POKER", false, 0, 11},
    {10, "all_american", "ALL AMERICAN", false, 0, 9},
    {11, "triple_bonus_poker", "TRIPLE BONUS POKER", false, 0, 11},
    {12, "double_joker_poker", "DOUBLE JOKER POKER", false, 2, 10},
    {13, "white_hot_aces", "WHITE HOT ACES", false, 0, 11},
    {14, "ultra_bonus_poker", "ULTRA BONUS POKER", false, 0, 11},
    {15, "two_ways_royal", "TWO WAYS ROYAL", false, 0, 10},
    {16, "deuces_wild_bonus_poker", "DEUCES WILD BONUS POKER", true, 0, 13},
    {17, "double_aces_n_faces", "DOUBLE ACES & FACES", false, 0, 11},
    {18, "deuces_n_joker_poker", "DEUCES & JOKER POKER", true, 1, 11},
    {19, "double_double_aces_n_faces", "D'BLE DOUBLE ACES & FACES", false, 0, 13},
    {20, "ace_n_deuce_poker", "ACE & DEUCE POKER", false, 0, 11},
    {21, "ace_n_deuce_bonus_poker", "ACE & DEUCE BONUS POKER", false, 0, 14},
};

TEST(CatalogueTest, NamesTitlesWildSettingsAndRowCounts) {
  // The loop below walks this list, not the catalogue, so a variant added to GAMES without an
  // entry here would go untested. The size check makes that a failure.
  ASSERT_EQ(std::size(kGames), static_cast<std::size_t>(GAMES));
  for (const GameCase& c : kGames) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GameName(c.game), c.name);
    EXPECT_EQ(GameTitle(c.game), c.title);
    // FindGame takes either the name or the decimal number as text, so both "deuces_wild" and "3"
    // must lead to 3.
    EXPECT_EQ(FindGame(c.name), c.game);
    EXPECT_EQ(FindGame(std::to_string(c.game)), c.game);
    const Variant& variant = VariantOf(c.game);
    EXPECT_EQ(variant.deuces, c.deuces);
    EXPECT_EQ(variant.jokers, c.jokers);
    EXPECT_EQ(static_cast<int>(variant.rows.size()), c.rows);
  }
  // Ties the named constant of the last variant to its own name, so a constant that slips against
  // the table is noticed.
  EXPECT_EQ(GameName(ace_n_deuce_bonus_poker), "ace_n_deuce_bonus_poker");
  // Both edges of the range, one below 0 and one past the last variant, must give an empty name
  // instead of reading outside the table.
  EXPECT_EQ(GameName(-1), "");
  EXPECT_EQ(GameName(GAMES), "");
  EXPECT_EQ(GameTitle(GAMES), "");
}

TEST(CatalogueTest, FindGameRejectsWhatIsNotAVariant) {
  // The whole text has to match. "22" is one past the last number, 21; "3x" and " 3" hold a valid
  // number with something around it; the others fail on letter case, on being only part of a name,
  // or on naming no variant.
  for (std::string_view text : {"", "22", "-1", "3x", " 3", "Jacks_or_better", "jacks", "all"}) {
    EXPECT_EQ(FindGame(text), std::nullopt) << '"' << text << '"';
  }
}

// The full column is the total paid at the maximum bet of 5, not a rate per coin. The plain rule
// is therefore full = 5 * unit, for example 8 and 40, and the branches below hold the exceptions.
TEST(CatalogueTest, MaximumBetPaysFiveTimesExceptRoyalsAndFourDeucesWithJoker) {
  for (int game = 0; game < GAMES; ++game) {
    SCOPED_TRACE(GameName(game));
    // Starts empty for each variant, since a category may appear in many tables but only once in
    // one. PayOfRowAtBet below finds a row by its category and would see just the first of two.
    std::set<int> seen;
    for (const PayRow& row : VariantOf(game).rows) {
      EXPECT_TRUE(row.type >= 0 && row.type < kCategories) << row.type;
      EXPECT_TRUE(seen.insert(row.type).second) << "category listed twice: " << row.type;
      EXPECT_GT(row.unit, 0);
      // Being a royal is not enough for the bonus: the unit must also be 250. Such a row pays 4000
      // at the maximum bet where the plain rule would give 1250. A royal with another unit falls
      // through to the plain rule.
      const bool royal = row.type == 0 || row.type == 5 || row.type == 6 || row.type == 7;
      if (royal && row.unit == 250) {
        EXPECT_EQ(row.full, 4000) << row.type;
      } else if (game == deuces_n_joker_poker && row.type == 2) {
        // The plain rule would give 2500 here; the maximum bet pays four times that. The unit is
        // checked too, because this branch would otherwise leave it unverified.
        EXPECT_EQ(row.unit, 500);
        EXPECT_EQ(row.full, 10000);
      } else {
        EXPECT_EQ(row.full, 5 * row.unit) << row.type;
      }
    }
  }
  // The royal rows paying 800 per coin keep the plain rule.
  for (int game : {all_american, ace_n_deuce_poker, ace_n_deuce_bonus_poker}) {
    // Five coins at 800 already make 4000, the same total as the 250 rows reach with their bonus.
    // The gain is at lower bets: 3200 against 1000 for four coins.
    EXPECT_EQ(VariantOf(game).rows[0].type, 7);
    EXPECT_EQ(VariantOf(game).rows[0].unit, 800);
    EXPECT_EQ(VariantOf(game).rows[0].full, 4000);
  }
}

// Which variants pay each category, by GAME value, as the category list states it.
const std::vector<int> kAll = [] {
  // Built from GAMES so that a new variant joins it by itself. It must stay above kPaidBy, which
  // copies it while being initialised, and namespace variables in a file are initialised from top
  // to bottom.
  std::vector<int> all(GAMES);
  for (int game = 0; game < GAMES; ++game) all[game] = game;
  return all;
}();
// The position in the outer list is the category number, so a line may not be moved or dropped.
// Each inner list must be ascending, because the test compares it in order. An empty list says
// that no variant pays the category.
const std::vector<std::vector<int>> kPaidBy = {
    {3, 6, 8, 12, 16, 18},                                             // 0
    {16},                                                              // 1
    {18},                                                              // 2
    {3, 8, 16, 18},                                                    // 3
    {},                                                                // 4
    {15},                                                              // 5
    {15},                                                              // 6
    {0, 1, 2, 4, 5, 7, 9, 10, 11, 13, 14, 17, 19, 20, 21},             // 7
    {3, 8, 16, 18},                                                    // 8
    {6, 12},                                                           // 9
    {16},                                                              // 10
    {16},                                                              // 11
    {16},                                                              // 12
    {3, 6, 8, 12, 18},                                                 // 13
    kAll,                                                              // 14
    {19},                                                              // 15
    {19},                                                              // 16
    {2, 4, 5, 9, 11, 13, 14, 17, 19, 20},                              // 17
    {5, 17, 19},                                                       // 18
    {5, 17, 19},                                                       // 19
    {},                                                                // 20
    {},                                                                // 21
    {},                                                                // 22
    {21},                                                              // 23
    {21},                                                              // 24
    {20},                                                              // 25
    {21},                                                              // 26
    {21},                                                              // 27
    {20},                                                              // 28
    {21},                                                              // 29
    {21},                                                              // 30
    {},                                                                // 31
    {2, 4, 9, 11, 13, 14},                                             // 32
    {2, 4, 9, 11, 13, 14},                                             // 33
    {0, 1, 3, 6, 7, 8, 10, 12, 15, 16, 18},                            // 34
    kAll,                                                              // 35
    kAll,                                                              // 36
    kAll,                                                              // 37
    kAll,                                                              // 38
    {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20, 21},  // 39: all but 3, 8, 16, 18
    {6},                                                               // 40
    {0, 2, 4, 5, 7, 9, 10, 11, 13, 14, 15, 17, 19, 20, 21},            // 41
    {1},                                                               // 42
};

TEST(CatalogueTest, EachCategoryIsPaidByExactlyTheListedVariants) {
  // Checked before the loop because the category indexes both tables; a category added to TYPES
  // alone would otherwise read past the end of kPaidBy.
  ASSERT_EQ(kPaidBy.size(), TYPES.size());
  for (int category = 0; category < kCategories; ++category) {
    std::vector<int> paying;
    for (int game = 0; game < GAMES; ++game) {
      const auto rows = VariantOf(game).rows;
      if (std::ranges::any_of(rows, [&](const PayRow& r) { return r.type == category; })) {
        // Games are visited in ascending order and each is added at most once, which gives the
        // order kPaidBy is written in.
        paying.push_back(game);
      }
    }
    EXPECT_EQ(paying, kPaidBy[category]) << category << " " << TYPES[category];
  }
}

TEST(CatalogueTest, CategoryNames) {
  EXPECT_EQ(TYPES[0], "NATURAL ROYAL FLUSH");
  EXPECT_EQ(TYPES[3], "FOUR DEUCES");
  // The same text as category 3, so a name does not identify a category; code has to compare the
  // number.
  EXPECT_EQ(TYPES[25], "FOUR DEUCES");
  EXPECT_EQ(TYPES[16], "FOUR K,Q,J PLUS A,K,Q,J");
  EXPECT_EQ(TYPES[29], "FOUR 3-K PLUS A,2");
  EXPECT_EQ(TYPES[42], "TENS OR BETTER");
  std::set<std::string_view> distinct(TYPES.begin(), TYPES.end());
  EXPECT_EQ(distinct.size(), TYPES.size() - 1);  // only "FOUR DEUCES" repeats
}

// The pay is the total for the whole bet, not for each coin.
struct PayCase {
  int game;
  int category;
  int bet;
  std::int32_t pay;
};

TEST(CatalogueTest, PayOfRowAtBet) {
  // Bets 1 to 4 multiply the unit, and bet 5 takes the full column instead. The royal of
  // jacks_or_better shows the jump: 4 * 250 = 1000, then 4000 and not 1250. Rows on the plain rule
  // show none: 4 * 160 = 640, then 800.
  constexpr PayCase kCases[] = {
      {jacks_or_better, 35, 1, 8},
      {jacks_or_better, 35, 2, 16},
      {jacks_or_better, 35, 3, 24},
      {jacks_or_better, 35, 4, 32},
      {jacks_or_better, 35, 5, 40},
      {jacks_or_better, 7, 1, 250},
      {jacks_or_better, 7, 4, 1000},
      {jacks_or_better, 7, 5, 4000},
      {deuces_n_joker_poker, 2, 4, 2000},
      {deuces_n_joker_poker, 2, 5, 10000},
      {double_aces_n_faces, 17, 4, 640},
      {double_aces_n_faces, 17, 5, 800},
      {double_aces_n_faces, 39, 5, 5},
      {all_american, 7, 4, 3200},
      {all_american, 7, 5, 4000},
      {two_ways_royal, 6, 5, 4000},
      {ace_n_deuce_bonus_poker, 26, 3, 1200},
  };
  for (const PayCase& c : kCases) {
    const Variant& variant = VariantOf(c.game);
    const auto row = std::ranges::find(variant.rows, c.category, &PayRow::type);
    // Stops the test if the variant lacks the category; the end iterator would otherwise turn into
    // an index one past the last row.
    ASSERT_NE(row, variant.rows.end()) << GameName(c.game) << " " << c.category;
    // PayOf wants the row's position in this variant's table, not the category number. Category 35
    // is at position 3 in jacks or better but at 6 in deuces wild.
    const int index = static_cast<int>(row - variant.rows.begin());
    EXPECT_EQ(PayOf(variant, index, c.bet), c.pay) << GameName(c.game) << " " << c.category;
  }
}

// The three columns are parallel: one index is one row in all of them. Index 1 here is category 3,
// paying 200 per coin and 1000 at the maximum bet.
TEST(CatalogueTest, ColumnsCopyTheRowsInOrder) {
  const PayColumns columns = ColumnsOf(VariantOf(deuces_wild));
  EXPECT_EQ(columns.type, (std::vector<std::int32_t>{0, 3, 8, 13, 14, 34, 35, 36, 37, 38}));
  EXPECT_EQ(columns.unit, (std::vector<std::int32_t>{250, 200, 25, 15, 9, 5, 3, 2, 2, 1}));
  EXPECT_EQ(columns.full, (std::vector<std::int32_t>{4000, 1000, 125, 75, 45, 25, 15, 10, 10, 5}));
}

// Over every deal of every deck kind, the set of categories it fits; each variant's row order
// must put a row that pays at least as much as any other fitting row first.
TEST(CatalogueTest, FirstFittingRowPaysAtLeastAsMuchAsAnyOtherFittingRow) {
  struct DeckKind {
    bool deuces;
    int jokers;
  };
  // These are the five combinations the variants use. A variant with a new combination would match
  // none of them and pass without being checked, so its deck has to be added here.
  for (const DeckKind kind : {DeckKind{false, 0}, DeckKind{true, 0}, DeckKind{false, 1},
                              DeckKind{true, 1}, DeckKind{false, 2}}) {
    const std::vector<std::int32_t> deck = PlayDeck(kind.deuces, kind.jokers);
    // Collecting the sets first means each deck is dealt through once, and every variant is then
    // checked against each distinct set instead of against every deal.
    std::unordered_set<std::uint64_t> fits;  // distinct category sets, bit c for category c
    ForEachDeal(deck, [&](const Hand& hand) { fits.insert(Categories(MakeView(hand))); });
    for (int game = 0; game < GAMES; ++game) {
      const Variant& variant = VariantOf(game);
      // A variant is judged only by deals from its own deck, since another deck can produce sets
      // of categories that its rows never meet.
      if (variant.deuces != kind.deuces || variant.jokers != kind.jokers) continue;
      SCOPED_TRACE(GameName(game));
      for (const std::uint64_t mask : fits) {
        // Stays null when no row of the variant fits the set, a losing hand, and then nothing is
        // compared.
        const PayRow* first = nullptr;
        for (const PayRow& row : variant.rows) {
          // The shift binds tighter than the &, so this tests the single bit of the row's
          // category.
          if ((mask >> row.type & 1) == 0) continue;
          if (first == nullptr) {
            first = &row;
            continue;
          }
          // Later rows are compared with the first fitting one, not with their neighbour, and
          // equal pays pass. Unit and full are checked separately because a bonus can part them: a
          // row of 250 and 4000 ahead of one of 300 and 1500 would be right at the maximum bet but
          // wrong below it.
          EXPECT_GE(first->unit, row.unit) << first->type << " before " << row.type;
          EXPECT_GE(first->full, row.full) << first->type << " before " << row.type;
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine
