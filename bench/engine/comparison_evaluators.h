// Three well-known kinds of five-card poker evaluator, written here from their public
// descriptions, as yardsticks for CheckHand's speed only; the game never uses them. All return a
// hand's strength, 1 (seven-high) to 7462 (royal flush), equal for hands that tie. Their tables
// are built at run time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace bench {

// Card: 1 << (16 + rank) | 1 << (12 + suit) | rank << 8 | prime of the rank (2, 3, 5 ... 41),
// ranks 0 (deuce) to 12 (ace), suits 0 to 3. A flush is found from the AND of the suit bits,
// five distinct ranks from the OR of the rank bits (one table each), and every other hand from
// the product of the primes through a perfect hash: one multiply, one displacement per bucket.
class PrimeProductEvaluator {
 public:
  PrimeProductEvaluator();
  static std::uint32_t Card(int rank, int suit);

  int Evaluate(std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::uint32_t c3,
               std::uint32_t c4) const {
    const std::uint32_t ranks = (c0 | c1 | c2 | c3 | c4) >> 16;
    if (c0 & c1 & c2 & c3 & c4 & 0xF000) return flushes_[ranks];
    if (const int distinct = distinct_[ranks]) return distinct;
    const std::uint32_t product =
        (c0 & 0xFF) * (c1 & 0xFF) * (c2 & 0xFF) * (c3 & 0xFF) * (c4 & 0xFF);
    return paired_[Slot(product)];
  }

  static constexpr int kBucketBits = 9;
  static constexpr int kSlotBits = 13;

 private:
  std::uint32_t Slot(std::uint32_t product) const {
    const std::uint32_t x = product * multiplier_;
    return ((x >> (32 - kBucketBits - kSlotBits)) ^ displace_[x >> (32 - kBucketBits)]) &
           ((1u << kSlotBits) - 1);
  }
  std::uint32_t multiplier_ = 0;         // odd; the first found that hashes without a clash
  std::vector<std::uint16_t> flushes_;   // by the 13 rank bits of a flush
  std::vector<std::uint16_t> distinct_;  // by the 13 rank bits of five distinct ranks; else 0
  std::vector<std::uint16_t> displace_;  // per bucket
  std::vector<std::uint16_t> paired_;    // per slot
};

// Card: rank * 4 + suit (0 to 51). Suit counts are summed in 3-bit fields and a table says
// whether one suit has five; a flush is looked up by its 13 rank bits, any other hand by the
// perfect hash of its rank counts (a base-5 vector of 13 digits adding up to 5): its position
// among all such vectors in lexicographic order, summed digit by digit from a table.
class QuinaryEvaluator {
 public:
  QuinaryEvaluator();
  static int Card(int rank, int suit) { return rank * 4 + suit; }

  int Evaluate(int c0, int c1, int c2, int c3, int c4) const {
    const int suits = kSuitBit[c0 & 3] + kSuitBit[c1 & 3] + kSuitBit[c2 & 3] + kSuitBit[c3 & 3] +
                      kSuitBit[c4 & 3];
    if (flush_suit_[static_cast<std::size_t>(suits)] >= 0) {
      const int ranks = (1 << (c0 >> 2)) | (1 << (c1 >> 2)) | (1 << (c2 >> 2)) | (1 << (c3 >> 2)) |
                        (1 << (c4 >> 2));
      return flushes_[static_cast<std::size_t>(ranks)];
    }
    std::array<std::uint8_t, 13> counts{};
    ++counts[static_cast<std::size_t>(c0 >> 2)];
    ++counts[static_cast<std::size_t>(c1 >> 2)];
    ++counts[static_cast<std::size_t>(c2 >> 2)];
    ++counts[static_cast<std::size_t>(c3 >> 2)];
    ++counts[static_cast<std::size_t>(c4 >> 2)];
    return others_[Hash(counts)];
  }

  // Position of the counts (13 digits 0 to 4 adding up to 5) in lexicographic order.
  std::size_t Hash(const std::array<std::uint8_t, 13>& counts) const {
    std::size_t hash = 0;
    int left = 5;
    for (std::size_t i = 0; i < 13 && left > 0; ++i) {
      hash += before_[counts[i]][12 - i][static_cast<std::size_t>(left)];
      left -= counts[i];
    }
    return hash;
  }

 private:
  static constexpr std::array<int, 4> kSuitBit = {1, 8, 64, 512};
  std::vector<std::int8_t> flush_suit_;  // by suit sum: the suit with five cards, or -1
  std::vector<std::uint16_t> flushes_;   // by the 13 rank bits
  std::vector<std::uint16_t> others_;    // by hash
  // before_[d][n][k]: vectors of n + 1 digits adding up to k whose first digit is below d.
  std::array<std::array<std::array<std::uint32_t, 6>, 13>, 5> before_{};
};

// Card: rank * 4 + suit (0 to 51). A state machine walked one card at a time, five dependent
// lookups and no other arithmetic: every state owns a row of 52 entries, one per card; after
// fewer than four cards an entry is the offset of the next state's row, after four it is the
// strength of the five. A state is the multiset of the ranks dealt so far and, while they are
// distinct and of one suit, that suit (the only one a flush can still be made in): 6,735 states,
// 1.4 MB. Entries for a fifth card of a rank are 0 (no deal has them).
class StateMachineEvaluator {
 public:
  StateMachineEvaluator();
  static int Card(int rank, int suit) { return rank * 4 + suit; }

  int Evaluate(int c0, int c1, int c2, int c3, int c4) const {
    const std::uint32_t* next = table_.data();
    std::uint32_t at = next[c0];
    at = next[at + static_cast<std::uint32_t>(c1)];
    at = next[at + static_cast<std::uint32_t>(c2)];
    at = next[at + static_cast<std::uint32_t>(c3)];
    return static_cast<int>(next[at + static_cast<std::uint32_t>(c4)]);
  }

  std::size_t states() const { return table_.size() / 52; }

 private:
  std::vector<std::uint32_t> table_;  // the first row is the state of no card
};

// Hands of each kind among all 2,598,960 deals, from high card to straight flush, and the
// strengths where each kind begins: what a correct evaluator must show.
inline constexpr std::array<std::int64_t, 9> kDealsOfKind = {1302540, 1098240, 123552, 54912, 10200,
                                                             5108,    3744,    624,    40};
inline constexpr std::array<int, 10> kFirstStrengthOfKind = {1,    1278, 4138, 4996, 5854,
                                                             5864, 7141, 7297, 7453, 7463};

}  // namespace bench
