// CheckHand and the 43 category tests, as branch-free bit-mask checks over a per-hand view that
// fill one word with a bit per category; the row scan picks the first row whose bit is set.
// A fill test against a pattern of distinct ranks passes exactly when the natural ranks are
// distinct and all lie in the pattern (each wild card then stands for one missing pattern rank).
#include "poker/evaluator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/std_compat.h"
#include "poker/catalogue.h"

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

// The view of a hand with these rank counts (4 bits per rank) whose natural cards form exactly
// one suit group when one_suit.
inline HandView ViewOfCounts(Mask counts, bool one_suit) {
  HandView v;
  v.counts = counts;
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
  v.one_suit = one_suit;
  return v;
}

inline HandView ViewOf(std::span<const std::int32_t, 5> hand) {
  Mask counts = 0;
  unsigned suit_mask = 0;
  for (const std::int32_t code : hand) {
    assert(code >= 0 && code < kCodes && kCodeInfo[static_cast<std::size_t>(code)].rank != 0);
    const CodeInfo& info = kCodeInfo[static_cast<std::uint32_t>(code) % kCodes];
    counts += info.rank;
    suit_mask |= info.suit;
  }
  return ViewOfCounts(counts, OneBit(suit_mask) != 0);
}

// The key of every card code (evaluator_detail), as the lookup indexes them.
constexpr std::array<std::uint64_t, 415> kCodeKeys = [] {
  using namespace evaluator_detail;
  const auto rank_bits = [](std::size_t rank) { return std::uint64_t{kRankWeights[rank]} << 32; };
  constexpr std::uint64_t kEverySuit = 0x0D0D0D0D;  // 13 to each suit's field
  std::array<std::uint64_t, 415> keys{};            // up to code 414, the ace of suit 4
  keys[0] = rank_bits(0) + 2 * kEverySuit;          // the joker, rank 0
  for (std::size_t suit = 1; suit <= 4; ++suit) {
    keys[suit * 100 + 1] = rank_bits(1) + 2 * kEverySuit;
    for (std::size_t rank = 2; rank <= 14; ++rank) {
      keys[suit * 100 + rank] =
          rank_bits(rank) + kEverySuit + (std::uint64_t{13} << (8 * (suit - 1)));
    }
  }
  return keys;
}();

// The rank counts of every multiset of five ranks 0 to 14, C(19, 5) of them: every hand of five
// card codes, repeated codes included, has one of these.
constexpr std::size_t kMultisets = 11628;
std::vector<Mask> RankMultisets() {
  std::vector<Mask> multisets;
  multisets.reserve(kMultisets);
  // Counts c0 >= c1 >= ... as five ranks r0 <= r1 <= ... <= r4.
  for (int r0 = 0; r0 < 15; ++r0) {
    for (int r1 = r0; r1 < 15; ++r1) {
      for (int r2 = r1; r2 < 15; ++r2) {
        for (int r3 = r2; r3 < 15; ++r3) {
          const Mask four = Bit(r0) + Bit(r1) + Bit(r2) + Bit(r3);
          for (int r4 = r3; r4 < 15; ++r4) multisets.push_back(four + Bit(r4));
        }
      }
    }
  }
  assert(multisets.size() == kMultisets);
  return multisets;
}

// Sets the displacement of every bucket so that the multisets land in distinct slots (hash and
// displace): buckets from the fullest down, each taking the first displacement whose slots are
// all free. Returns each multiset's slot, or nothing when two multisets of a bucket share their
// slot bits, which no displacement separates (the rank weights are ones for which this does not
// happen; the tests would show it).
std::vector<std::uint32_t> PlaceMultisets(std::span<const Mask> multisets,
                                          std::span<std::uint16_t> displacements) {
  using namespace evaluator_detail;
  constexpr std::uint32_t kBuckets = 1u << kBucketBits;
  constexpr std::uint32_t kSlots = 1u << kSlotBits;
  constexpr std::uint32_t kLargest = 32;  // far above any bucket this multiplier makes
  std::vector<std::uint32_t> bucket_of(multisets.size());
  std::vector<std::uint32_t> bits_of(multisets.size());
  std::vector<std::uint32_t> start(kBuckets + 1, 0);
  for (std::size_t i = 0; i < multisets.size(); ++i) {
    const Mask x = RankKey(multisets[i]);
    bucket_of[i] = static_cast<std::uint32_t>(x >> kBucketShift);
    bits_of[i] = static_cast<std::uint32_t>(x >> kSlotShift) & kSlotMask;
    ++start[bucket_of[i] + 1];
  }
  // Members grouped by bucket, and buckets by size, largest first (counting sorts).
  std::array<std::uint32_t, kLargest + 2> by_size{};
  for (std::uint32_t b = 0; b < kBuckets; ++b) {
    const std::uint32_t size = start[b + 1];
    if (size > kLargest) return {};
    ++by_size[kLargest - size + 1];
    start[b + 1] += start[b];
  }
  std::vector<std::uint32_t> members(multisets.size());
  {
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t i = 0; i < multisets.size(); ++i) members[next[bucket_of[i]]++] = i;
  }
  for (std::size_t k = 1; k < by_size.size(); ++k) by_size[k] += by_size[k - 1];
  std::vector<std::uint32_t> order(kBuckets);
  for (std::uint32_t b = 0; b < kBuckets; ++b) {
    order[by_size[kLargest - (start[b + 1] - start[b])]++] = b;
  }

  std::vector<std::uint8_t> taken(kSlots, 0);
  std::vector<std::uint32_t> slots(multisets.size(), 0);
  for (const std::uint32_t bucket : order) {
    const std::span<const std::uint32_t> group(members.data() + start[bucket],
                                               start[bucket + 1] - start[bucket]);
    if (group.empty()) break;  // the rest are empty too
    // A displacement keeps distinct slot bits distinct, and can never part equal ones.
    for (std::size_t m = 1; m < group.size(); ++m) {
      for (std::size_t other = 0; other < m; ++other) {
        if (bits_of[group[m]] == bits_of[group[other]]) return {};
      }
    }
    std::uint32_t displace = 0;
    const auto fits = [&] {
      for (const std::uint32_t member : group) {
        if (taken[bits_of[member] ^ displace] != 0) return false;
      }
      return true;
    };
    while (!fits()) {
      if (++displace == kSlots) return {};
    }
    displacements[bucket] = static_cast<std::uint16_t>(displace);
    for (const std::uint32_t member : group) {
      slots[member] = bits_of[member] ^ displace;
      taken[slots[member]] = 1;
    }
  }
  return slots;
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

namespace {

// What every PayLookup shares, since it does not depend on the pay table: the displacements of
// the hash and, per slot, the categories a hand there passes, as an index into the few distinct
// category sets (set 0 is the empty one, for unused slots too). Built once, on first use, in
// about a millisecond; immutable.
struct Shape {
  // PayLookup::Tables::code_keys: kCodeKeys, then zeros up to 2^16 entries. calloc leaves the
  // pages past the first untouched, so the 512 KB cost their memory only in address space.
  std::unique_ptr<std::uint64_t[], decltype(&std::free)> code_keys{nullptr, &std::free};
  std::array<std::uint16_t, std::size_t{1} << evaluator_detail::kBucketBits> displace{};
  // Apart at the slot, suited at 2^kSlotBits + the slot, as in PayLookup::Tables::rows.
  std::array<std::uint16_t, std::size_t{2} << evaluator_detail::kSlotBits> set_of_slot{};
  std::vector<Mask> sets{0};
};

Shape MakeShape() {
  Shape shape;
  constexpr std::size_t kKeys = std::size_t{1} << 16;
  shape.code_keys.reset(static_cast<std::uint64_t*>(std::calloc(kKeys, sizeof(std::uint64_t))));
  if (!shape.code_keys) std::abort();  // 512 KB of address space at start-up
  std::copy(kCodeKeys.begin(), kCodeKeys.end(), shape.code_keys.get());
  const std::vector<Mask> multisets = RankMultisets();
  const std::vector<std::uint32_t> slots = PlaceMultisets(multisets, shape.displace);
  assert(slots.size() == multisets.size());
  // The distinct sets, found through an open-addressed table of set indices (0: free, or the
  // empty set, which is set 0).
  constexpr int kIndexBits = 10;  // four times the sets there are
  std::vector<std::uint16_t> index(std::size_t{1} << kIndexBits, 0);
  const auto set_index = [&](Mask passed) -> std::uint16_t {
    if (passed == 0) return 0;
    std::size_t at = (passed * 0x9E3779B97F4A7C15) >> (64 - kIndexBits);
    while (index[at] != 0 && shape.sets[index[at]] != passed) {
      at = (at + 1) & (index.size() - 1);
    }
    if (index[at] == 0) {
      assert(shape.sets.size() < index.size() / 2);
      index[at] = static_cast<std::uint16_t>(shape.sets.size());
      shape.sets.push_back(passed);
    }
    return index[at];
  };
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Only the flush and the suited categories read one_suit, and one suit group needs a
    // natural card.
    const HandView apart = ViewOfCounts(multisets[i], false);
    const Mask passed = CategoriesOf(apart);
    HandView suited = apart;
    suited.one_suit = (apart.ranks & kNatural) != 0;
    constexpr std::size_t kSuited = std::size_t{1} << evaluator_detail::kSlotBits;
    shape.set_of_slot[slots[i]] = set_index(passed);
    shape.set_of_slot[kSuited + slots[i]] =
        set_index(suited.one_suit ? passed | Category(36) | SuitedCategories(suited) : passed);
  }
  return shape;
}

// Never destroyed, so that a lookup stays valid in a thread still running at exit.
const Shape& SharedShape() {
  static const Shape* const shape = new Shape(MakeShape());
  return *shape;
}

}  // namespace

PayLookup::PayLookup(std::span<const std::int32_t> reward_type) {
  const Shape& shape = SharedShape();
  auto tables = std::make_shared<Tables>();
  tables->code_keys = shape.code_keys.get();
  tables->displace = shape.displace.data();
  // The first row of each category: a hand wins the first row among all its categories.
  constexpr int kNoRow = std::numeric_limits<std::int8_t>::max();
  std::array<int, kCategories> first_row;
  first_row.fill(kNoRow);
  const int rows = static_cast<int>(std::min<std::size_t>(reward_type.size(), kNoRow));
  for (int row = rows - 1; row >= 0; --row) {
    const std::int32_t category = reward_type[static_cast<std::size_t>(row)];
    if (category >= 0 && category < kCategories) {
      first_row[static_cast<std::size_t>(category)] = row;
    }
  }
  std::vector<std::int8_t> row_of_set(shape.sets.size());
  for (std::size_t set = 0; set < shape.sets.size(); ++set) {
    int best = kNoRow;
    for (Mask passed = shape.sets[set]; passed != 0; passed &= passed - 1) {
      best = std::min(best, first_row[static_cast<std::size_t>(std::countr_zero(passed))]);
    }
    row_of_set[set] = static_cast<std::int8_t>(best == kNoRow ? -1 : best);
  }
  for (std::size_t slot = 0; slot < shape.set_of_slot.size(); ++slot) {
    tables->rows[slot] = row_of_set[shape.set_of_slot[slot]];
  }
  tables_ = std::move(tables);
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
