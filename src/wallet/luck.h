// Where the player's total win stands among all the totals the same holds could have brought:
// the running summary kept per variant, and its reading as a percentile. Pure.
//
// The total win is a sum of independent hands, each drawn from its hold's exact distribution.
// Its mean and variance are summed exactly (the detail line shows them). The percentile splits
// each hand's pay rows in three:
//  - rows certain for the hold (a pat hand kept): a fixed amount;
//  - rare rows (chance at most kRareChance per hand: the big pays, a royal, four of a kind):
//    their hits over all hands are counted as Poisson, one count per pay amount, and the sum of
//    those counts times their pays is computed exactly on a credit grid (Panjer's recursion).
//    By Le Cam's inequality a sum of independent rare hits is Poisson to within the sum of the
//    squared chances in total variation, at most kRareChance times the expected hits. A hand
//    with a rare hit wins nothing else, so each hit also takes away what the other rows would
//    have paid that hand on average: the hit counts as its pay less that amount;
//  - the other rows, given no rare hit: a normal distribution with their exact mean and
//    variance, summed over the hands. Each hand adds a bounded amount (a few dozen credits at
//    most), so the normal is close once there are a few dozen hands; the skew that a normal
//    cannot carry sits in the rare rows.
// A plain normal over the whole total fails exactly where players look: with a few hundred
// hands a royal (4000 credits, one chance in 40 000) is either missing, putting the player low
// in the range, or present, putting them near the top; a normal smears the two together. The
// tests compare both with a simulation of the same holds.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "poker/analysis/holds.h"

namespace wallet {

inline constexpr double kRareChance = 0.05;  // per hand: rarer paying rows count as Poisson
// Above this many expected hits a pay amount's Poisson count is read as normal.
inline constexpr double kPoissonMaxExpected = 30;

struct LuckTally {
  std::int64_t plays = 0;
  std::int64_t won = 0;      // credits the hands won at their bets (before any double-up)
  std::int64_t certain = 0;  // credits the holds were sure to win
  double mean = 0;           // credits: expected total win, exact up to rounding
  double variance = 0;       // credits squared: variance of the total win, exact likewise
  double bulk_mean = 0;      // credits: the other rows given no rare hit, summed over hands
  double bulk_variance = 0;  // credits squared: likewise
  struct Rare {
    std::int64_t expected = 0;  // hits, in 1 / scale hands (exact)
    double shift = 0;           // credits: the other rows' mean in the hands of those hits, summed
    friend bool operator==(const Rare&, const Rare&) = default;
  };
  std::map<std::int32_t, Rare> rare;  // by pay in credits
  friend bool operator==(const LuckTally&, const LuckTally&) = default;
};

// Adds `hands` hands drawn with `hold`, paying `pays` per row (credits at the play's bet), that
// won `won` credits together. scale as in the statistics (a multiple of hold.draws). False and
// the tally unchanged when a total would overflow.
bool AddLuck(LuckTally& tally, int hands, const engine::analysis::HoldCounts& hold,
             std::span<const std::int32_t> pays, std::int64_t won, std::int64_t scale);

struct LuckReading {
  bool enough = false;    // at least one play counted
  double percentile = 0;  // 0..1: the share of totals below the player's (ties count half)
  double mean = 0;        // credits
  double deviation = 0;   // credits: standard deviation
};
LuckReading ReadLuck(const LuckTally& tally, std::int64_t scale);

// The same share from a plain normal distribution with the exact mean and variance gives it (the
// tests compare the two against a simulation).
double NormalShare(const LuckTally& tally);

}  // namespace wallet
