// Tables of the yardstick evaluators. Strengths come from a slow evaluation of each rank
// pattern (kind, then ranks by count and rank), numbered densely from 1.
#include "comparison_evaluators.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <map>
#include <span>
#include <utility>

namespace bench {
namespace {

constexpr std::array<std::uint32_t, 13> kPrimes = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41};

// Kind 0 (high card) to 8 (straight flush) in bits 20 and up; below, the distinct ranks by
// count then rank, 4 bits each, the top card alone for a straight (5 for the wheel).
std::uint32_t RawStrength(std::array<int, 5> ranks, bool flush) {
  std::array<int, 13> count{};
  for (const int rank : ranks) ++count[static_cast<std::size_t>(rank)];
  std::sort(ranks.begin(), ranks.end(), [&](int a, int b) {
    const int ca = count[static_cast<std::size_t>(a)];
    const int cb = count[static_cast<std::size_t>(b)];
    return ca != cb ? ca > cb : a > b;
  });
  const bool distinct = count[static_cast<std::size_t>(ranks[0])] == 1;
  const bool wheel = distinct && ranks[0] == 12 && ranks[1] == 3;
  const bool straight = distinct && (ranks[0] - ranks[4] == 4 || wheel);
  const int first = count[static_cast<std::size_t>(ranks[0])];
  const int second = count[static_cast<std::size_t>(ranks[first])];
  int kind = 0;
  if (straight && flush)
    kind = 8;
  else if (first == 4)
    kind = 7;
  else if (first == 3 && second == 2)
    kind = 6;
  else if (flush)
    kind = 5;
  else if (straight)
    kind = 4;
  else if (first == 3)
    kind = 3;
  else if (first == 2 && second == 2)
    kind = 2;
  else if (first == 2)
    kind = 1;
  std::uint32_t strength = static_cast<std::uint32_t>(kind) << 20;
  if (straight) return strength | static_cast<std::uint32_t>(wheel ? 3 : ranks[0]);
  int shift = 16;
  for (std::size_t i = 0; i < 5;
       i += static_cast<std::size_t>(count[static_cast<std::size_t>(ranks[i])])) {
    strength |= static_cast<std::uint32_t>(ranks[i]) << shift;
    shift -= 4;
  }
  return strength;
}

// Calls visit(ranks) for every multiset of five ranks 0 to 12 with at most four of each.
template <class Visit>
void ForEachRankPattern(Visit&& visit) {
  std::array<int, 5> r{};
  for (r[0] = 0; r[0] < 13; ++r[0])
    for (r[1] = r[0]; r[1] < 13; ++r[1])
      for (r[2] = r[1]; r[2] < 13; ++r[2])
        for (r[3] = r[2]; r[3] < 13; ++r[3])
          for (r[4] = r[3]; r[4] < 13; ++r[4]) {
            if (r[0] == r[4]) continue;  // five of one rank
            visit(static_cast<const std::array<int, 5>&>(r));
          }
}

// Dense numbering of the raw strengths of all 7462 kinds of hand.
class Scale {
 public:
  Scale() {
    ForEachRankPattern([&](const std::array<int, 5>& ranks) {
      raw_.push_back(RawStrength(ranks, false));
      if (ranks[0] < ranks[1] && ranks[1] < ranks[2] && ranks[2] < ranks[3] &&
          ranks[3] < ranks[4]) {
        raw_.push_back(RawStrength(ranks, true));
      }
    });
    std::sort(raw_.begin(), raw_.end());
    raw_.erase(std::unique(raw_.begin(), raw_.end()), raw_.end());
    assert(raw_.size() == 7462);
  }
  std::uint16_t Of(const std::array<int, 5>& ranks, bool flush) const {
    const auto at = std::lower_bound(raw_.begin(), raw_.end(), RawStrength(ranks, flush));
    return static_cast<std::uint16_t>(at - raw_.begin() + 1);
  }

 private:
  std::vector<std::uint32_t> raw_;
};

int RankBits(const std::array<int, 5>& ranks) {
  int bits = 0;
  for (const int rank : ranks) bits |= 1 << rank;
  return bits;
}

// Hash and displace over 32-bit keys: buckets from the fullest down, each taking the first
// displacement whose slots are free. Returns the slot of each key, or nothing when two keys of
// a bucket share their slot bits (no displacement parts them: try another multiplier).
std::vector<std::uint32_t> Place(std::span<const std::uint32_t> keys, int bucket_bits,
                                 int slot_bits, std::uint32_t multiplier,
                                 std::vector<std::uint16_t>& displace) {
  const std::uint32_t buckets = 1u << bucket_bits;
  const std::uint32_t slots = 1u << slot_bits;
  displace.assign(buckets, 0);
  std::vector<std::vector<std::uint32_t>> members(buckets);
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    members[(keys[i] * multiplier) >> (32 - bucket_bits)].push_back(i);
  }
  std::vector<std::uint32_t> order(buckets);
  for (std::uint32_t b = 0; b < buckets; ++b) order[b] = b;
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return members[a].size() > members[b].size();
  });
  const auto bits = [&](std::uint32_t key) {
    return ((key * multiplier) >> (32 - bucket_bits - slot_bits)) & (slots - 1);
  };
  std::vector<bool> taken(slots, false);
  std::vector<std::uint32_t> slot_of(keys.size());
  for (const std::uint32_t bucket : order) {
    for (std::uint32_t d = 0;; ++d) {
      if (d == slots) return {};
      bool fits = true;
      std::vector<std::uint32_t> mine;
      for (const std::uint32_t i : members[bucket]) {
        const std::uint32_t slot = bits(keys[i]) ^ d;
        fits = fits && !taken[slot] && std::find(mine.begin(), mine.end(), slot) == mine.end();
        mine.push_back(slot);
      }
      if (!fits) continue;
      displace[bucket] = static_cast<std::uint16_t>(d);
      for (std::size_t m = 0; m < mine.size(); ++m) {
        taken[mine[m]] = true;
        slot_of[members[bucket][m]] = mine[m];
      }
      break;
    }
  }
  return slot_of;
}

}  // namespace

std::uint32_t PrimeProductEvaluator::Card(int rank, int suit) {
  return 1u << (16 + rank) | 1u << (12 + suit) | static_cast<std::uint32_t>(rank) << 8 |
         kPrimes[static_cast<std::size_t>(rank)];
}

PrimeProductEvaluator::PrimeProductEvaluator()
    : flushes_(8192, 0), distinct_(8192, 0), paired_(std::size_t{1} << kSlotBits, 0) {
  const Scale scale;
  std::vector<std::uint32_t> products;
  std::vector<std::uint16_t> strengths;
  ForEachRankPattern([&](const std::array<int, 5>& ranks) {
    const auto bits = static_cast<std::size_t>(RankBits(ranks));
    if (__builtin_popcount(static_cast<unsigned>(bits)) == 5) {
      flushes_[bits] = scale.Of(ranks, true);
      distinct_[bits] = scale.Of(ranks, false);
      return;
    }
    std::uint32_t product = 1;
    for (const int rank : ranks) product *= kPrimes[static_cast<std::size_t>(rank)];
    products.push_back(product);
    strengths.push_back(scale.Of(ranks, false));
  });
  std::vector<std::uint32_t> slots;
  for (multiplier_ = 0x9E3779B1; slots.empty(); multiplier_ += 0x3C6EF372) {
    slots = Place(products, kBucketBits, kSlotBits, multiplier_, displace_);
    if (!slots.empty()) break;
  }
  for (std::size_t i = 0; i < slots.size(); ++i) paired_[slots[i]] = strengths[i];
}

QuinaryEvaluator::QuinaryEvaluator()
    : flush_suit_(5 * 512 + 1, -1), flushes_(8192, 0), others_(6175, 0) {
  for (int suit = 0; suit < 4; ++suit)
    flush_suit_[static_cast<std::size_t>(5 * kSuitBit[static_cast<std::size_t>(suit)])] =
        static_cast<std::int8_t>(suit);
  // ways[n][k]: vectors of n digits 0 to 4 adding up to k.
  std::array<std::array<std::uint32_t, 6>, 14> ways{};
  ways[0][0] = 1;
  for (std::size_t n = 1; n <= 13; ++n) {
    for (std::size_t k = 0; k <= 5; ++k) {
      for (std::size_t d = 0; d <= 4 && d <= k; ++d) ways[n][k] += ways[n - 1][k - d];
    }
  }
  for (std::size_t d = 0; d <= 4; ++d) {
    for (std::size_t n = 0; n < 13; ++n) {
      for (std::size_t k = 0; k <= 5; ++k) {
        for (std::size_t below = 0; below < d && below <= k; ++below) {
          before_[d][n][k] += ways[n][k - below];
        }
      }
    }
  }
  const Scale scale;
  ForEachRankPattern([&](const std::array<int, 5>& ranks) {
    std::array<std::uint8_t, 13> counts{};
    for (const int rank : ranks) ++counts[static_cast<std::size_t>(rank)];
    const int bits = RankBits(ranks);
    if (__builtin_popcount(static_cast<unsigned>(bits)) == 5) {
      flushes_[static_cast<std::size_t>(bits)] = scale.Of(ranks, true);
    }
    others_[Hash(counts)] = scale.Of(ranks, false);
  });
}

StateMachineEvaluator::StateMachineEvaluator() {
  constexpr int kCards = 52;
  constexpr int kMixed = 4;  // suit of a state whose cards cannot all be of one suit
  struct State {
    std::array<std::uint8_t, 13> counts{};
    int cards = 0;
    int suit = kMixed;  // with no card: any suit may follow
  };
  const auto key = [](const State& state) {
    std::uint64_t packed = 0;
    for (const std::uint8_t count : state.counts) packed = packed << 3 | count;
    return std::pair{packed, state.suit};
  };
  const Scale scale;
  std::vector<State> states(1);
  std::map<std::pair<std::uint64_t, int>, std::uint32_t> index{{key(states[0]), 0}};
  // States are found in order of their number of cards, so one pass over the growing list
  // reaches them all.
  for (std::size_t i = 0; i < states.size(); ++i) {
    table_.resize((i + 1) * kCards, 0);
    for (int card = 0; card < kCards; ++card) {
      const int rank = card / 4, suit = card % 4;
      State from = states[i];
      std::uint8_t& count = from.counts[static_cast<std::size_t>(rank)];
      if (count == 4) continue;  // a fifth card of a rank
      const bool one_suit = count == 0 && (from.cards == 0 || from.suit == suit);
      ++count;
      ++from.cards;
      from.suit = one_suit ? suit : kMixed;
      std::uint32_t& entry = table_[i * kCards + static_cast<std::size_t>(card)];
      if (from.cards == 5) {
        std::array<int, 5> ranks{};
        std::size_t n = 0;
        for (int r = 0; r < 13; ++r) {
          for (int c = 0; c < from.counts[static_cast<std::size_t>(r)]; ++c) ranks[n++] = r;
        }
        entry = scale.Of(ranks, one_suit);
        continue;
      }
      const auto [at, added] =
          index.try_emplace(key(from), static_cast<std::uint32_t>(states.size()));
      if (added) states.push_back(from);
      entry = at->second * kCards;
    }
  }
}

}  // namespace bench
