// Exact expected values of the 32 holds of a dealt hand: per hold, how many of its draws end in
// each pay table row, counted from the subset table with inclusion-exclusion, and the same
// counts by enumerating every draw (the slow second opinion the tests compare against).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "poker/analysis/draw_table.h"
#include "poker/deck.h"
#include "poker/evaluator.h"

namespace engine::analysis {

// A hold as a mask: bit i set keeps the card at position i of the dealt hand.
using HoldMask = std::uint8_t;
inline constexpr int kHolds = 32;

// How the draws of one hold end.
struct HoldCounts {
  HoldMask hold = 0;
  std::int64_t draws = 0;                     // equally likely draws: C(deck - 5, 5 - held)
  std::array<std::int64_t, kMaxRows> rows{};  // draws that end in each pay table row
};

// Indexed by HoldMask.
using HandCounts = std::array<HoldCounts, kHolds>;

// Deck indices of the five cards, or nothing when a code is not in the deck or is dealt more
// often than the deck holds it (two jokers are two cards of code 0).
std::optional<std::array<int, kHandCards>> DeckPositions(std::span<const std::int32_t> deck,
                                                         std::span<const std::int32_t, 5> hand);

// The draws of every hold, from the table. The hand must pass DeckPositions (asserted).
HandCounts CountHolds(const DrawTable& table, std::span<const std::int32_t, 5> hand);

// The same counts by evaluating every draw of every hold; about 2 million evaluations.
HandCounts CountHoldsByEnumeration(const Variant& variant, std::span<const std::int32_t, 5> hand);

// An exact expected value: total / draws credits per hand.
struct HoldValue {
  HoldMask hold = 0;
  std::int64_t total = 0;  // credits paid over all the hold's draws
  std::int64_t draws = 1;
  double Credits() const { return static_cast<double>(total) / static_cast<double>(draws); }
};

// a is worth more than b (exact comparison).
bool Better(const HoldValue& a, const HoldValue& b);

// The value of one hold with the pays per row (credits at the bet in play).
HoldValue ValueOf(const HoldCounts& counts, std::span<const std::int32_t> pays);

// All 32 holds, best first; equal values keep the order of their masks (ascending), so the
// first of several equally good holds is always the same one.
std::array<HoldValue, kHolds> RankHolds(const HandCounts& counts,
                                        std::span<const std::int32_t> pays);

// The pay of every row at a bet, as the game pays it.
std::array<std::int32_t, kMaxRows> PaysAt(const Variant& variant, int bet);

}  // namespace engine::analysis
