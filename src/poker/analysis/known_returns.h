// The exact optimal returns of the shipped pay tables, counted once by OptimalReturn and kept
// as constants (known_returns_table.cpp, written by `quintaro-odds known-returns`), so that
// entering a table needs no sweep of every deal: that sweep is about half a second of one core
// in a browser, and a phone's battery pays for it on every table entered. A test counts every
// entry again, so the constants cannot drift from the analysis.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "poker/analysis/optimal_return.h"
#include "poker/catalogue.h"

namespace engine::analysis {

// One counted return. Only bets 1 and kMaxBet are kept: below the maximum bet every row pays
// bet x its pay per coin, so the best holds and the return per credit are those of bet 1.
struct KnownReturn {
  std::int32_t game;          // for the reader and the test; looked up by the fingerprint
  std::int32_t bet;           // 1 or kMaxBet
  std::uint64_t fingerprint;  // PayTableFingerprint of the variant counted
  std::int64_t numerator;     // the ExactReturn, as OptimalReturn gives it
  std::int64_t denominator;
  std::int64_t deals;
};

// A 64-bit FNV-1a hash of everything a return depends on: the deck (deuces wild, jokers) and
// every row in order (its category, pay per coin and pay at the maximum bet). Another pay table,
// or the same one changed, has another fingerprint.
std::uint64_t PayTableFingerprint(const Variant& variant);

// Every counted return (the generated table).
std::span<const KnownReturn> KnownReturns();

// The counted return of this pay table at a bet of 1 to kMaxBet, or nothing for a table never
// counted (the caller then runs OptimalReturn).
std::optional<ExactReturn> LookUpReturn(const Variant& variant, int bet);

}  // namespace engine::analysis
