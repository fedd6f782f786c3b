// Hand evaluation: which pay table row a five-card hand wins. Pure functions over card codes
// (suit x 100 + rank; wild deuce rank 1; joker 0) and a list of hand categories.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace engine {

using Hand = std::array<std::int32_t, 5>;

// Everything the category tests read, computed once per hand. The rank sets are "nibble masks":
// rank k (0 joker, 1 wild deuce, 2 to 14 naturals; the ace is 14) owns bits 4k to 4k + 3, and a
// set holds bit 4k when rank k belongs to it.
struct HandView {
  std::uint64_t counts = 0;  // cards of rank k in bits 4k..4k+3
  std::uint64_t ranks = 0;   // ranks with count >= 1 (the distinct ranks, wild ranks included)
  std::uint64_t pairs = 0;   // ranks with count >= 2
  std::uint64_t trips = 0;   // ranks with count >= 3
  std::uint64_t quads = 0;   // ranks with count >= 4 (at most one in five cards)
  std::uint64_t fives = 0;   // ranks with count 5
  std::uint8_t wild = 0;     // jokers + wild deuces
  bool one_suit = false;     // the natural cards form exactly one suit group (none: false)
};

// Builds the view of five valid card codes. No allocation.
HandView MakeView(std::span<const std::int32_t, 5> hand);

// Bit c set for every category c (0 to 42) whose test the hand passes.
std::uint64_t Categories(const HandView& view);

// Whether a hand passes the test of one category (0 to 42); false for any other value.
bool Satisfies(const HandView& view, int category);

// The first row of reward_type (a list of categories, top row first) that the hand passes,
// or -1 when it passes none.
int CheckHand(std::span<const std::int32_t, 5> hand, std::span<const std::int32_t> reward_type);

// Same length and equal entries at every position.
bool SequentialEqual(std::span<const std::int32_t> a, std::span<const std::int32_t> b);

// The fill test: whether the ranks a can be made into the pattern b by letting entries of a
// that are in wild stand for the pattern ranks left unmatched. Arrays of different lengths
// never pass.
bool ArrayEqual(std::span<const std::int32_t> a, std::span<const std::int32_t> b,
                std::span<const std::int32_t> wild);

}  // namespace engine
