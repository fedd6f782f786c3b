// The game's evaluator against two references on every distinct deal of every deck kind and
// every variant: a plain implementation of the category tests, written literally from their
// definitions (sorted rank list, rank groups, suit groups, the copy-and-remove fill test), and
// the row scan over Categories(MakeView(hand)) that CheckHand was before it looked rows up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "poker/catalogue.h"
#include "poker/deck.h"
#include "poker/evaluator.h"

namespace engine {
namespace {

using Ranks = std::vector<int>;

// One hand broken down into the forms that the category tests in Passes read. Wild deuces have
// rank 1 and jokers rank 0, so both sort ahead of the natural cards.
struct Views {
  Ranks r;               // ranks sorted ascending
  std::map<int, int> g;  // rank -> count, wild ranks included
  std::map<int, int> s;  // suit -> count of cards other than 101..401 and 0
  std::set<int> d;       // distinct ranks
  int w = 0;             // entries of r equal to 0 or 1
};

Views MakeViews(const Hand& hand) {
  Views v;
  for (const int code : hand) {
    v.r.push_back(code % 100);
    ++v.g[code % 100];
    // Wild cards have no suit of their own here. A flush needs s to hold exactly one entry, so a
    // hand of five wild cards, which leaves s empty, is not a flush.
    if (code != 101 && code != 201 && code != 301 && code != 401 && code != 0) ++v.s[code / 100];
  }
  std::sort(v.r.begin(), v.r.end());
  v.d = std::set<int>(v.r.begin(), v.r.end());
  v.w = static_cast<int>(std::count_if(v.r.begin(), v.r.end(), [](int k) { return k <= 1; }));
  return v;
}

// Cancels each entry of a against one equal entry of b, then requires what is left of a to be
// wild. With equal lengths, as many pattern ranks stay open as entries are left over. For {0, 10,
// 11, 13, 14} against the royal pattern, only 0 is left and it stands for the missing 12.
bool Fill(const Ranks& a, const Ranks& b, const Ranks& wild) {
  if (a.size() != b.size()) return false;
  Ranks copy_a = a;
  Ranks copy_b = b;
  std::size_t i = 0;
  while (i < copy_a.size()) {
    const auto match = std::find(copy_b.begin(), copy_b.end(), copy_a[i]);
    if (match != copy_b.end()) {
      copy_b.erase(match);
      copy_a.erase(copy_a.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      // The index moves on only when nothing matched, since an erase already brings the next entry
      // to position i.
      ++i;
    }
  }
  return std::all_of(copy_a.begin(), copy_a.end(),
                     [&](int k) { return std::find(wild.begin(), wild.end(), k) != wild.end(); });
}

Ranks Run(int s) {
  return {s, s + 1, s + 2, s + 3, s + 4};
}
const Ranks kRoyalPattern = {10, 11, 12, 13, 14};
// The ace is only ever rank 14, so the ace-low straight is not a run of consecutive ranks and
// needs its own pattern, in the sorted order of Views::r.
const Ranks kWheelPattern = {2, 3, 4, 5, 14};
const Ranks kWilds = {0, 1};

bool Has(const Ranks& r, int k) {
  return std::find(r.begin(), r.end(), k) != r.end();
}
bool HasWild(const Ranks& r) {
  return Has(r, 0) || Has(r, 1);
}

// The groups include those of ranks 0 and 1, so a predicate meant for natural cards has to exclude
// these ranks itself.
template <typename Pred>
bool AnyGroup(const Views& v, Pred pred) {
  for (const auto& [rank, count] : v.g) {
    if (pred(rank, count)) return true;
  }
  return false;
}
int GroupsWith(const Views& v, int at_least) {
  int n = 0;
  for (const auto& [rank, count] : v.g) n += count >= at_least;
  return n;
}
int GroupsExactly(const Views& v, int count_wanted) {
  int n = 0;
  for (const auto& [rank, count] : v.g) n += count == count_wanted;
  return n;
}
// Wild ranks get no exemption: a joker or wild deuce fails unless 0 or 1 is in the allowed set.
// DHasNone is the opposite, since a wild card passes there unless its rank is banned.
bool DWithin(const Views& v, std::set<int> allowed) {
  return std::all_of(v.d.begin(), v.d.end(), [&](int k) { return allowed.count(k) > 0; });
}
bool DHasNone(const Views& v, std::set<int> banned) {
  return std::none_of(v.d.begin(), v.d.end(), [&](int k) { return banned.count(k) > 0; });
}
bool EveryRankIsKOrWild(const Views& v, int k) {
  return std::all_of(v.r.begin(), v.r.end(), [&](int x) { return x == k || x == 0 || x == 1; });
}
// The count is of cards that really have the rank; wild cards are not added to it. The range check
// also keeps out the joker group.
bool Group4(const Views& v, int low, int high, bool exact) {
  return AnyGroup(v, [&](int rank, int count) {
    return rank >= low && rank <= high && (exact ? count == 4 : count >= 4);
  });
}

// Decides category c for one hand independently of the others, so a hand can pass several.
// Choosing among them is left to the row order of a pay table, and an unknown number passes
// nothing.
bool Passes(const Views& v, int c) {
  const bool one_suit = v.s.size() == 1;
  switch (c) {
    case 0:
    case 5:
    case 7:
      // Comparing the whole sorted list admits natural cards only, because a wild card would put a
      // 0 or 1 at the front.
      return one_suit && v.r == kRoyalPattern;
    case 1:
      return v.r == Ranks{1, 1, 1, 1, 14};
    case 2:
      return v.r == Ranks{0, 1, 1, 1, 1};
    case 3:
      return Group4(v, 1, 1, false);
    case 4:
      // Four cards of one rank leave room for a single other card, so finding a rank 1 means that
      // the fifth card is a wild deuce.
      return AnyGroup(v, [](int rank, int count) { return count == 4 && rank != 1; }) &&
             Has(v.r, 1);
    case 6:
      return one_suit && v.r == Ranks{2, 3, 4, 5, 6};
    case 8:
      // A natural royal also satisfies Fill, with nothing left over, so HasWild is what keeps it
      // out of this category.
      return one_suit && Fill(v.r, kRoyalPattern, kWilds) && HasWild(v.r);
    case 9:
      // Only rank 0 counts as wild here, so a wild deuce left over after the cancelling makes the
      // test fail.
      return one_suit && Fill(v.r, kRoyalPattern, {0}) && Has(v.r, 0);
    case 10:
      return Fill(v.r, {14, 14, 14, 14, 14}, kWilds);
    case 11:
    case 12:
    case 13: {
      const int low = c == 11 ? 3 : c == 12 ? 6 : 2;
      const int high = c == 11 ? 5 : c == 12 ? 13 : 14;
      for (int k = low; k <= high; ++k) {
        // Five wild cards match every k, so such a hand passes all three of these range
        // categories.
        if (EveryRankIsKOrWild(v, k)) return true;
      }
      return false;
    }
    case 14:
    case 37: {
      if (c == 14 && !one_suit) return false;
      // The last start is 9 for the straight flush, giving 9 to 13, and 10 for the straight,
      // giving 10 to 14. A suited natural royal therefore passes 37 but not 14.
      const int last = c == 14 ? 9 : 10;
      for (int s = 2; s <= last; ++s) {
        if (Fill(v.r, Run(s), kWilds)) return true;
      }
      return Fill(v.r, kWheelPattern, kWilds);
    }
    case 15:
      return Group4(v, 14, 14, true) && DWithin(v, {11, 12, 13, 14});
    case 16:
      return Group4(v, 11, 13, true) && DWithin(v, {11, 12, 13, 14});
    case 17:
      return Group4(v, 14, 14, false);
    case 18:
      return Group4(v, 11, 13, false);
    case 19:
      return Group4(v, 2, 10, false);
    case 20:
      return Group4(v, 14, 14, true) && DWithin(v, {2, 3, 4, 14});
    case 21:
      return Group4(v, 2, 4, false) && DWithin(v, {2, 3, 4, 14});
    case 22:
      return Group4(v, 14, 14, true) && DHasNone(v, {2, 3, 4});
    case 23:
      return Group4(v, 14, 14, false) && DWithin(v, {2, 14});
    case 24:
      return Group4(v, 14, 14, false) && DHasNone(v, {2});
    case 25:
      return Group4(v, 2, 2, false);
    case 26:
      return Group4(v, 2, 2, false) && DWithin(v, {2, 14});
    case 27:
      return Group4(v, 2, 2, false) && DHasNone(v, {14});
    case 28:
      return Group4(v, 3, 13, false);
    case 29:
      return AnyGroup(v, [&](int q, int count) {
        // The allowed kickers depend on the quad rank q, so this check sits inside the predicate.
        // Four sevens pass with an ace or a natural 2 beside them, but not with a queen.
        return q >= 3 && q <= 13 && count >= 4 && DWithin(v, {q, 14, 2});
      });
    case 30:
      return Group4(v, 3, 13, false) && DHasNone(v, {1, 2, 14});
    case 31:
      return AnyGroup(v, [&](int q, int count) {
        return q >= 2 && q <= 4 && count >= 4 && DWithin(v, {q, 5, 6, 7, 8, 9, 10, 11, 12, 13});
      });
    case 32:
      return Group4(v, 2, 4, false);
    case 33:
      return Group4(v, 5, 13, false);
    case 34:
      return AnyGroup(v, [&](int rank, int count) {
        // Wild cards lower the count a natural group needs: with w = 1 three of a rank are enough,
        // with w = 3 a single card is. Ranks 0 and 1 are excluded, so five wild cards do not pass.
        return rank != 0 && rank != 1 && count >= std::max(4 - v.w, 0);
      });
    case 35:
      // A group of wild cards counts as one of the two groups, so {1, 1, 5, 5, 9} passes. Without
      // a wild card the groups must be exactly a pair and a triple.
      return (GroupsWith(v, 2) >= 2 && HasWild(v.r)) ||
             (GroupsExactly(v, 2) == 1 && GroupsExactly(v, 3) == 1);
    case 36:
      return one_suit;
    case 38:
      // No rank is excluded, unlike in category 34. With two wild cards the threshold drops to 1
      // and any hand passes; with one wild card some rank has to appear twice.
      return AnyGroup(v, [&](int, int count) { return count >= std::max(3 - v.w, 0); });
    case 39:
      return GroupsWith(v, 2) >= 2;
    case 40:
    case 41:
    case 42: {
      const int low = c == 40 ? 13 : c == 41 ? 11 : 10;
      bool high_card = false;
      for (int k = low; k <= 14; ++k) high_card = high_card || Has(v.r, k);
      // One wild card pairs with any single high card. Otherwise a real pair is needed, and rank
      // >= low also keeps pairs of wild cards from counting.
      return (HasWild(v.r) && high_card) ||
             AnyGroup(v, [&](int rank, int count) { return rank >= low && count >= 2; });
    }
    default:
      return false;
  }
}

// All the tests read only the rank list and whether the suit groups are exactly one, so their
// results are cached under that key: 5 ranks of 4 bits and the one-suit bit.
class Reference {
 public:
  // The key has 5 * 4 + 1 = 21 bits, so 2^21 slots cover every possible key without a bounds
  // check.
  Reference() : cache_(std::size_t{1} << 21, kUnknown) {}

  std::uint64_t Categories(const Hand& hand) {
    std::array<int, 5> ranks{};
    unsigned suits = 0;
    for (std::size_t i = 0; i < 5; ++i) {
      ranks[i] = hand[i] % 100;
      // Skips the same cards as MakeViews does for s, so the one-suit bit in the key always agrees
      // with what Passes will see.
      if (ranks[i] >= 2) suits |= 1u << (hand[i] / 100);
    }
    // Sorting gives all orders of the same ranks one key. Without it they would fill separate
    // slots.
    std::sort(ranks.begin(), ranks.end());
    std::size_t key = 0;
    // Ranks go up to 14 and so fit in 4 bits. A suited natural royal packs to 0xABCDE, and
    // appending the one-suit bit makes it 0x1579BD.
    for (const int rank : ranks) key = key << 4 | static_cast<std::size_t>(rank);
    key = key << 1 | (std::has_single_bit(suits) ? 1 : 0);
    std::uint64_t& slot = cache_[key];
    if (slot == kUnknown) {
      const Views views = MakeViews(hand);
      slot = 0;
      for (int c = 0; c < kCategories; ++c) {
        if (Passes(views, c)) slot |= std::uint64_t{1} << c;
      }
    }
    return slot;
  }

 private:
  // All 64 bits set cannot be a real result, since results only use the low bits, one for each
  // category. A result of 0 is valid and is cached like any other.
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  std::vector<std::uint64_t> cache_;
};

// The earliest row wins, whatever its category number, and -1 means that no row fits.
int FirstRow(std::uint64_t categories, const std::vector<std::int32_t>& types) {
  for (std::size_t row = 0; row < types.size(); ++row) {
    if (categories >> types[row] & 1) return static_cast<int>(row);
  }
  return -1;
}

// CheckHand as it was: the categories of the hand's view, then the first row whose category
// is among them, gathered 64 rows at a time.
int RowScan(const Hand& hand, std::span<const std::int32_t> reward_type) {
  const std::uint64_t passed = Categories(MakeView(hand));
  if (passed == 0) return -1;
  for (std::size_t base = 0; base < reward_type.size(); base += 64) {
    const std::size_t end = std::min(reward_type.size(), base + 64);
    std::uint64_t rows = 0;
    for (std::size_t row = base; row < end; ++row) {
      const auto category = static_cast<std::uint32_t>(reward_type[row]);
      // Masking with 63 keeps the shift defined for any value, and the comparison then clears the
      // hit if the category is out of range. A negative entry becomes a huge unsigned number and
      // so never hits.
      const std::uint64_t hit = passed >> (category & 63) & std::uint64_t{category < kCategories};
      rows |= hit << (row - base);
    }
    // Bit i stands for row base + i, so the lowest set bit is the first fitting row of the block.
    // Blocks are visited in order, which makes it the first of the whole table.
    if (rows != 0) return static_cast<int>(base) + std::countr_zero(rows);
  }
  return -1;
}

// The two largest decks hold every smaller one: a deal with at most one joker is a one-joker
// deal, with none a natural or deuces-wild deal. So every variant is checked on all its deals.
void CompareOverDeck(bool deuces_wild, int jokers) {
  const std::vector<std::int32_t> deck = PlayDeck(deuces_wild, jokers);
  struct Table {
    int game;
    int max_jokers;
    std::vector<std::int32_t> types;
    PayLookup pay;
  };
  std::vector<Table> tables;
  for (int game = 0; game < GAMES; ++game) {
    const Variant& variant = VariantOf(game);
    if (variant.deuces == deuces_wild && variant.jokers <= jokers) {
      const std::vector<std::int32_t> types = ColumnsOf(variant).type;
      tables.push_back({game, variant.jokers, types, PayLookup(types)});
    }
  }
  // With no table selected the row comparison would pass without checking anything.
  ASSERT_FALSE(tables.empty());

  Reference reference;
  const int n = static_cast<int>(deck.size());
  std::int64_t deals = 0;
  int failures = 0;
  ForEachDeal(deck, [&](const Hand& hand) {
    ++deals;
    const std::uint64_t expected = reference.Categories(hand);
    const std::uint64_t actual = Categories(MakeView(hand));
    const int hand_jokers = static_cast<int>(std::ranges::count(hand, 0));
    bool rows_agree = true;
    for (const Table& table : tables) {
      // A hand with more jokers than the variant's deck holds is not one of its deals, so that
      // table is skipped. The categories themselves are still compared.
      if (hand_jokers > table.max_jokers) continue;
      const int row = CheckHand(hand, table.pay);
      rows_agree =
          rows_agree && row == FirstRow(expected, table.types) && row == RowScan(hand, table.types);
    }
    // The counter goes up only on a mismatch, because && stops early. It keeps counting past 10
    // while the messages stop, so the final check still reports the full number.
    if ((actual != expected || !rows_agree) && ++failures <= 10) {
      ADD_FAILURE() << ::testing::PrintToString(hand) << " categories " << std::hex << actual
                    << " expected " << expected << std::dec
                    << (rows_agree ? "" : " and a pay table row differs");
    }
  });
  EXPECT_EQ(failures, 0);
  // This is n choose 5. The product of four consecutive integers divides evenly by 24, so nothing
  // is lost: for n = 54 it gives 316251 * 50 / 5 = 3162510.
  EXPECT_EQ(deals, n * (n - 1) * (n - 2) * (n - 3) / 24 * (n - 4) / 5);
}

TEST(EvaluatorReferenceTest, MatchesLiteralDefinitionsOnEveryNaturalAndJokerDeal) {
  CompareOverDeck(false, 2);
}

TEST(EvaluatorReferenceTest, MatchesLiteralDefinitionsOnEveryDeucesWildDeal) {
  CompareOverDeck(true, 1);
}

// Beyond the deals: every multiset of five ranks (repeated cards, wild deuces beside natural
// ones, three jokers), its natural cards in one suit and spread over several, against every
// pay table and against tables that list all 43 categories, in order and reversed. The lookup
// covers every hand the row scan answers.
TEST(EvaluatorReferenceTest, LookupMatchesRowScanOnEveryRankMultiset) {
  std::vector<std::vector<std::int32_t>> tables;
  for (int game = 0; game < GAMES; ++game) tables.push_back(ColumnsOf(VariantOf(game)).type);
  std::vector<std::int32_t> all(kCategories);
  for (int c = 0; c < kCategories; ++c) all[static_cast<std::size_t>(c)] = c;
  tables.push_back(all);
  // With the categories in order the lowest passing one wins, and reversed the highest does, so
  // the lookup is checked from both ends of the precedence.
  tables.emplace_back(all.rbegin(), all.rend());
  std::vector<PayLookup> lookups;
  for (const auto& types : tables) lookups.emplace_back(types);

  int hands = 0;
  int failures = 0;
  std::array<int, 5> r{};
  for (r[0] = 0; r[0] <= 14; ++r[0])
    for (r[1] = r[0]; r[1] <= 14; ++r[1])
      for (r[2] = r[1]; r[2] <= 14; ++r[2])
        for (r[3] = r[2]; r[3] <= 14; ++r[3])
          for (r[4] = r[3]; r[4] <= 14; ++r[4]) {
            for (const bool spread : {false, true}) {
              Hand hand{};
              int naturals = 0;
              for (std::size_t i = 0; i < 5; ++i) {
                // Spread hands deal suits 1, 2, 3, 4, 1 to the natural cards in turn. Wild deuces
                // come first in the ascending order, while naturals is still 0, so they are all
                // coded 101.
                const int suit = spread ? 1 + naturals % 4 : 1;
                hand[i] = r[i] == 0 ? 0 : suit * 100 + r[i];
                naturals += r[i] >= 2;
              }
              ++hands;
              for (std::size_t t = 0; t < tables.size(); ++t) {
                if (CheckHand(hand, lookups[t]) != RowScan(hand, tables[t]) && ++failures <= 10) {
                  ADD_FAILURE() << ::testing::PrintToString(hand) << " table " << t;
                }
              }
            }
          }
  EXPECT_EQ(failures, 0);
  // Choosing 5 of 15 ranks with repetition gives 19 choose 5 = 11628 multisets, each tried in one
  // suit and spread.
  EXPECT_EQ(hands, 2 * 11628);
}

TEST(EvaluatorReferenceTest, LiteralFillTestAgreesWithArrayEqual) {
  // Every rank list of length 5 over a small alphabet, against the patterns used by the tests.
  const std::vector<Ranks> patterns = {
      kRoyalPattern, kWheelPattern, {2, 3, 4, 5, 6}, {14, 14, 14, 14, 14}, {2, 2, 3, 3, 3}};
  const Ranks alphabet = {0, 1, 2, 3, 5, 6, 10, 14};
  const std::vector<Ranks> wilds = {{0, 1}, {0}, {}};
  Ranks a(5);
  for (int code = 0; code < 8 * 8 * 8 * 8 * 8; ++code) {
    // Reads code as five base-8 digits, lowest first, each an index into the alphabet. Code 15 has
    // digits 7, 1, 0, 0, 0 and gives {14, 1, 0, 0, 0}, so unsorted lists are covered too.
    for (int i = 0, rest = code; i < 5; ++i, rest /= 8) a[i] = alphabet[rest % 8];
    for (const Ranks& b : patterns) {
      for (const Ranks& wild : wilds) {
        ASSERT_EQ(ArrayEqual(a, b, wild), Fill(a, b, wild))
            << ::testing::PrintToString(a) << " " << ::testing::PrintToString(b);
      }
    }
  }
}

}  // namespace
}  // namespace engine
