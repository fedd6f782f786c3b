// CheckHand and the 43 category tests, as branch-free bit-mask checks over a per-hand view that
// fill one word with a bit per category; the row scan picks the first row whose bit is set.
// A fill test against a pattern of distinct ranks passes exactly when the natural ranks are
// distinct and all lie in the pattern (each wild card then stands for one missing pattern rank).
#include "engine/evaluator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>

#include "engine/catalogue.h"
#include "platform/std_compat.h"

namespace engine {
namespace {

using Mask = std::uint64_t;

constexpr Mask Bit(int rank) {
  return Mask{1} << (4 * rank);
}

constexpr Mask Span(int low, int high) {
  Mask mask = 0;
  for (int rank = low; rank <= high; ++rank) mask |= Bit(rank);
  return mask;
}

constexpr Mask kEveryRank = Span(0, 14);  // the low bit of every rank's nibble
constexpr Mask kWild = Bit(0) | Bit(1);
constexpr Mask kNatural = Span(2, 14);
constexpr Mask kAce = Bit(14);
constexpr Mask kDeuce = Bit(2);  // a natural deuce
constexpr Mask kRoyal = Span(10, 14);
constexpr Mask kLowRoyal = Span(2, 6);
constexpr Mask kWheel = Span(2, 5) | kAce;
constexpr Mask kFaces = Span(11, 13);        // J, Q, K
constexpr Mask kAceAndFaces = Span(11, 14);  // J, Q, K, A

// Per card code: the count increment of its rank and its suit bit (none for wild cards). Codes
// that are not cards have zero entries; codes are looked up modulo kCodes.
constexpr int kCodes = 512;
struct CodeInfo {
  Mask rank = 0;
  std::uint8_t suit = 0;
};
constexpr std::array<CodeInfo, kCodes> kCodeInfo = [] {
  std::array<CodeInfo, kCodes> table{};
  table[0] = {Bit(0), 0};
  for (int suit = 1; suit <= 4; ++suit) {
    const auto base = static_cast<std::size_t>(suit) * 100;
    table[base + 1] = {Bit(1), 0};
    for (int rank = 2; rank <= 14; ++rank) {
      table[base + static_cast<std::size_t>(rank)] = {Bit(rank),
                                                      static_cast<std::uint8_t>(1u << suit)};
    }
  }
  return table;
}();

// The helpers below answer 0 or 1 as a Mask so that tests combine with & and | (no branches)
// without mixing in bool operands.
constexpr Mask Any(Mask set) {
  return set != 0;
}
constexpr Mask None(Mask set) {
  return set == 0;
}

constexpr int CountOf(const HandView& v, int rank) {
  return static_cast<int>(v.counts >> (4 * rank) & 0xF);
}

// Bit tests without popcount, which baseline x86-64 lacks and compiles to a library call.
constexpr Mask OneBit(Mask mask) {
  return Any(mask) & ((mask & (mask - 1)) == 0);
}
constexpr Mask TwoOrMoreBits(Mask mask) {
  return Any(mask & (mask - 1));
}

// The largest count among the ranks of part: the number of count thresholds (1 to 5) that some
// rank of part reaches.
constexpr int Largest(const HandView& v, Mask part) {
  return static_cast<int>(Any(v.ranks & part) + Any(v.pairs & part) + Any(v.trips & part) +
                          Any(v.quads & part) + Any(v.fives & part));
}

constexpr Mask Category(int category) {
  return Mask{1} << category;
}
constexpr Mask If(Mask passes, int category) {
  return passes << category;
}

// Categories 35 to 42, which ordinary hands win.
inline Mask CommonCategories(const HandView& v) {
  const Mask naturals = v.ranks & kNatural;
  const Mask wild = v.wild > 0;
  // Runs: the natural ranks fit a window [s, s + 4] for some s in [2, 10] exactly when they are
  // distinct and high - low <= 4 (low >= 2 always holds), or they fit the wheel. With no natural
  // rank low is 16 and high 0, which fits.
  const int low = std::countr_zero(naturals) / 4;
  const int high = (63 - std::countl_zero(naturals)) / 4;
  const Mask straight = None(v.pairs & kNatural) & (None(naturals & ~kWheel) | (high - low <= 4));
  // Three of a kind: some rank reaches count 3 - W; with two wild cards any rank does.
  const Mask three = Any(v.trips) | (wild & Any(v.pairs)) | (v.wild >= 2);
  const Mask full_house =
      (TwoOrMoreBits(v.pairs) & wild) | (OneBit(v.pairs & ~v.trips) & OneBit(v.trips & ~v.quads));
  const auto high_pair = [&](Mask allowed) {
    return (wild & Any(v.ranks & allowed)) | Any(v.pairs & allowed);
  };
  return If(full_house, 35) |               //
         If(v.one_suit, 36) |               //
         If(straight, 37) |                 //
         If(three, 38) |                    //
         If(TwoOrMoreBits(v.pairs), 39) |   //
         If(high_pair(Span(13, 14)), 40) |  //
         If(high_pair(Span(11, 14)), 41) |  //
         If(high_pair(Span(10, 14)), 42);
}

// Categories 0 to 34 each need one suit, four cards of a rank or a wild card; they are split by
// that need so an ordinary hand computes none of them.

// Royal and straight flushes: they need one suit.
inline Mask SuitedCategories(const HandView& v) {
  const Mask naturals = v.ranks & kNatural;
  const Mask distinct = None(v.pairs & kNatural);
  const Mask fills_royal = distinct & None(naturals & ~kRoyal);
  // Straight flush runs start at 2 to 9: some s covers [low, high] when the ranks are distinct,
  // high - low <= 4 and high <= 13 (see CommonCategories), or the wheel covers them.
  const int low = std::countr_zero(naturals) / 4;
  const int high = (63 - std::countl_zero(naturals)) / 4;
  const Mask straight_flush =
      distinct & (None(naturals & ~kWheel) | (Mask{high - low <= 4} & (high <= 13)));
  const Mask royal = v.ranks == kRoyal;       // five distinct ranks 10..14, no wild
  return If(royal, 0) |                       //
         If(royal, 5) |                       //
         If(v.ranks == kLowRoyal, 6) |        //
         If(royal, 7) |                       //
         If((v.wild > 0) & fills_royal, 8) |  //
         If(((v.ranks & kWild) == Bit(0)) & fills_royal, 9) |  //
         If(straight_flush, 14);
}

// Four deuces and the four-of-a-rank families: they need a rank with count >= 4.
inline Mask FourCategories(const HandView& v) {
  const Mask exact4 = v.quads & ~v.fives;
  const int deuces = CountOf(v, 1);
  const auto within = [&](Mask allowed) { return None(v.ranks & ~allowed); };
  const auto none_of = [&](Mask banned) { return None(v.ranks & banned); };
  const Mask quad_3k = v.quads & Span(3, 13);
  const Mask quad_24 = v.quads & Span(2, 4);
  const Mask four_aces = Any(v.quads & kAce);
  const Mask exactly_four_aces = Any(exact4 & kAce);
  const Mask four_deuces = Any(v.quads & kDeuce);
  const Mask four_wild_deuces = deuces == 4;
  return If(four_wild_deuces & (CountOf(v, 14) == 1), 1) |         //
         If(four_wild_deuces & (CountOf(v, 0) == 1), 2) |          //
         If(Any(v.quads & Bit(1)), 3) |                            //
         If(Any(exact4 & ~Bit(1)) & (deuces > 0), 4) |             //
         If(exactly_four_aces & within(kAceAndFaces), 15) |        //
         If(Any(exact4 & kFaces) & within(kAceAndFaces), 16) |     //
         If(four_aces, 17) |                                       //
         If(Any(v.quads & kFaces), 18) |                           //
         If(Any(v.quads & Span(2, 10)), 19) |                      //
         If(exactly_four_aces & within(Span(2, 4) | kAce), 20) |   //
         If(Any(quad_24) & within(Span(2, 4) | kAce), 21) |        //
         If(exactly_four_aces & none_of(Span(2, 4)), 22) |         //
         If(four_aces & within(kDeuce | kAce), 23) |               //
         If(four_aces & none_of(kDeuce), 24) |                     //
         If(four_deuces, 25) |                                     //
         If(four_deuces & within(kDeuce | kAce), 26) |             //
         If(four_deuces & none_of(kAce), 27) |                     //
         If(Any(quad_3k), 28) |                                    //
         If(Any(quad_3k) & within(quad_3k | kAce | kDeuce), 29) |  //
         If(Any(quad_3k) & none_of(Bit(1) | kDeuce | kAce), 30) |  //
         If(Any(quad_24) & within(quad_24 | Span(5, 13)), 31) |    //
         If(Any(quad_24), 32) |                                    //
         If(Any(v.quads & Span(5, 13)), 33);
}

// Five of a kind and four of a kind: without a wild card they need five or four natural cards
// of a rank.
inline Mask WildOrFourCategories(const HandView& v) {
  const Mask naturals = v.ranks & kNatural;
  const auto all_one_rank_in = [&](Mask allowed) {
    return None(naturals) | (OneBit(naturals) & Any(naturals & allowed));
  };
  const int top_natural = Largest(v, kNatural);
  return If(None(naturals & ~kAce), 10) |        //
         If(all_one_rank_in(Span(3, 5)), 11) |   //
         If(all_one_rank_in(Span(6, 13)), 12) |  //
         If(all_one_rank_in(kNatural), 13) |     //
         If(Mask{top_natural > 0} & (top_natural + v.wild >= 4), 34);
}

// Bit c set when the hand passes the test of category c.
inline Mask CategoriesOf(const HandView& v) {
  Mask passed = CommonCategories(v);
  if (v.one_suit) passed |= SuitedCategories(v);
  if (v.quads != 0) passed |= FourCategories(v);
  if (v.wild > 0 || v.quads != 0) passed |= WildOrFourCategories(v);
  return passed;
}

inline HandView ViewOf(std::span<const std::int32_t, 5> hand) {
  HandView v;
  unsigned suit_mask = 0;
  for (const std::int32_t code : hand) {
    assert(code >= 0 && code < kCodes && kCodeInfo[static_cast<std::size_t>(code)].rank != 0);
    const CodeInfo& info = kCodeInfo[static_cast<std::uint32_t>(code) % kCodes];
    v.counts += info.rank;
    suit_mask |= info.suit;
  }
  // Counts are 0 to 5, so bit 2 of a nibble means >= 4, bit 1 or 2 means >= 2, and so on.
  const Mask b0 = v.counts & kEveryRank;
  const Mask b1 = v.counts >> 1 & kEveryRank;
  const Mask b2 = v.counts >> 2 & kEveryRank;
  v.ranks = b0 | b1 | b2;
  v.pairs = b1 | b2;
  v.trips = (b0 & b1) | b2;
  v.quads = b2;
  v.fives = b2 & b0;
  v.wild = static_cast<std::uint8_t>(CountOf(v, 0) + CountOf(v, 1));
  v.one_suit = OneBit(suit_mask);
  return v;
}

}  // namespace

HandView MakeView(std::span<const std::int32_t, 5> hand) {
  return ViewOf(hand);
}

std::uint64_t Categories(const HandView& view) {
  return CategoriesOf(view);
}

bool Satisfies(const HandView& view, int category) {
  return category >= 0 && category < kCategories && (CategoriesOf(view) & Category(category));
}

int CheckHand(std::span<const std::int32_t, 5> hand, std::span<const std::int32_t> reward_type) {
  const Mask passed = CategoriesOf(ViewOf(hand));
  if (passed == 0) return -1;
  // Gather the passing rows 64 at a time into a word; its lowest set bit is the first row.
  for (std::size_t base = 0; base < reward_type.size(); base += 64) {
    const std::size_t end = std::min(reward_type.size(), base + 64);
    Mask rows = 0;
    for (std::size_t row = base; row < end; ++row) {
      const auto category = static_cast<std::uint32_t>(reward_type[row]);
      const Mask hit = passed >> (category & 63) & Mask{category < kCategories};
      rows |= hit << (row - base);
    }
    if (rows != 0) return static_cast<int>(base) + std::countr_zero(rows);
  }
  return -1;
}

bool SequentialEqual(std::span<const std::int32_t> a, std::span<const std::int32_t> b) {
  return compat::ranges::equal(a, b);
}

bool ArrayEqual(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                std::span<const std::int32_t> wild) {
  if (a.size() != b.size()) return false;
  // Matching each entry of a with the first unused equal entry of b leaves, of every value,
  // max(0, count in a - count in b) entries of a unmatched; those must all be wild.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::int32_t value = a[i];
    if (compat::ranges::find(a.first(i), value) != a.first(i).end()) continue;  // value seen
    if (compat::ranges::count(a, value) > compat::ranges::count(b, value) &&
        compat::ranges::find(wild, value) == wild.end()) {
      return false;
    }
  }
  return true;
}

}  // namespace engine
