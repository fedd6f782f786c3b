// The player's own statistics per variant: plays, hands, money in and out, and for every pay
// table row how often it was hit against how often it was expected for the holds the player
// chose. Pure: the record, its file codec and the chi-square reading of luck.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/analysis/holds.h"

namespace wallet {

// Expected counts are kept exactly as integers in units of 1 / scale hands, where scale is the
// least common multiple of every hold's number of draws for the variant's deck (so that each
// hold's probabilities are whole multiples of it).
struct RowTally {
  std::int64_t hits = 0;
  std::int64_t expected = 0;  // in 1 / scale hands
  friend bool operator==(const RowTally&, const RowTally&) = default;
};

struct VariantStats {
  std::int64_t plays = 0;
  std::int64_t hands = 0;
  std::int64_t money_in = 0;   // cents staked
  std::int64_t money_out = 0;  // cents won (before any double-up)
  std::int64_t scale = 1;
  std::vector<RowTally> rows;  // per pay table row, top row first
  RowTally nothing;            // hands that won nothing
  friend bool operator==(const VariantStats&, const VariantStats&) = default;
};

// By variant name (GameName); variants never played are absent.
struct PlayStats {
  std::map<std::string, VariantStats> variants;
  friend bool operator==(const PlayStats&, const PlayStats&) = default;
};

// The scale of a deck of 52, 53 or 54 cards.
std::int64_t ExpectedScale(int deck_size);

// An empty record for a variant.
VariantStats EmptyStats(int game);

// One settled play: `hands` hands drawn with the same hold, whose draws are `hold`; observed
// holds the hands per row (nothing last is computed). False, and stats unchanged, when a total
// would overflow.
bool AddPlay(VariantStats& stats, int hands, const engine::analysis::HoldCounts& hold,
             std::span<const std::int32_t> observed, std::int64_t money_in, std::int64_t money_out);

// JSON text, one object per variant.
std::vector<std::uint8_t> EncodeStats(const PlayStats& stats);

// Strict: any missing or extra field, wrong type, negative count, unknown variant, wrong number
// of rows or scale, or totals that do not add up (hits and expectations must each sum to the
// hands) rejects the whole file.
std::optional<PlayStats> DecodeStats(std::span<const std::uint8_t> bytes);

// Pearson's chi-square over the rows, rows with small expectations pooled (each group at least
// kMinExpected hands), against the expectation for the holds played.
struct Fairness {
  bool enough = false;  // at least two groups: a reading is possible
  double chi_square = 0;
  int degrees = 0;
  double p_value = 1;  // chance of a deviation at least this large from luck alone
  bool unusual = false;
};
inline constexpr double kMinExpected = 5;
inline constexpr double kUnusualBelow = 0.01;  // p-value below which results are "unusual"
Fairness AssessFairness(const VariantStats& stats);

// Upper regularized incomplete gamma Q(a, x): the chi-square tail for a = k / 2, x = chi / 2.
double UpperGamma(double a, double x);

}  // namespace wallet
