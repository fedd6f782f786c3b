// The strategy cards of the shipped pay tables, derived once by DeriveStrategies and kept as
// constants (known_strategies_table.cpp, written by `quintaro-odds strategy-cards`), so that the
// game shows a shipped table's card at once: its derivation is 5 to 12 s of one core and some
// 170 MB at the peak, one long step of the odds worker where a browser has no threads. The
// table carries a fingerprint of what it was derived from; a test fails until it is written
// again after a pay table or the derivation changed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "poker/analysis/optimal_return.h"
#include "poker/analysis/strategy.h"
#include "poker/catalogue.h"

namespace engine::analysis {

// One line of a shipped card: its class (section, name and condition follow from it and the
// pay table's rules), the deals it plays and their cost in percent, exactly as derived.
struct KnownStrategyLine {
  StrategyClass klass;
  std::int32_t deals;  // at most C(54, 5)
  double cost;
};

// One shipped card. Only bets 1 and kMaxBet are kept: below the maximum bet every row pays
// bet x its pay per coin, so the card is that of bet 1.
struct KnownStrategy {
  std::int32_t game;          // for the reader and the tests; looked up by the fingerprint
  std::int32_t bet;           // 1 or kMaxBet
  std::int32_t length;        // StrategyLength
  std::uint64_t fingerprint;  // PayTableFingerprint of the variant derived for
  ExactReturn played;
  ExactReturn perfect;
  std::int64_t classes;
  std::int32_t first;  // its lines: KnownStrategyLines()[first, first + count)
  std::int32_t count;
};

// What the shipped cards are derived from: every shipped pay table and deck, in order
// (PayTableFingerprint), and StrategyDerivationVersion(). FNV-1a, 64 bits.
std::uint64_t StrategySourcesFingerprint();

// The generated table: StrategySourcesFingerprint() as it was when the table was written, the
// derivation version, the cards and their lines.
std::uint64_t KnownStrategiesFingerprint();
std::uint32_t KnownStrategiesVersion();
std::span<const KnownStrategy> KnownStrategies();
std::span<const KnownStrategyLine> KnownStrategyLines();

// The shipped card of this pay table at a bet of 1 to kMaxBet, both lengths (index by
// StrategyLength), as DeriveStrategies gives them; nothing for a table not shipped, or where
// the table was derived by another version of the derivation (the caller then derives). Some
// tens of microseconds.
std::optional<std::vector<StrategyCard>> LookUpStrategies(const Variant& variant, int bet);

}  // namespace engine::analysis
