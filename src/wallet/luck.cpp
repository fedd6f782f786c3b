// The luck summary and its percentile: rare rows as Poisson counts on a credit grid, the rest
// as a normal, the certain pays as a fixed amount (see luck.h for why).
#include "wallet/luck.h"

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/saturating.h"

namespace wallet {
namespace {

constexpr int kMaxGrid = 20000;          // grid points of the rare part's distribution
constexpr double kTailDeviations = 8;    // the normal part is nil this far above its mean
constexpr double kRescaleAbove = 1e250;  // the recursion's values are rescaled past this

bool Add(std::int64_t& total, std::int64_t amount) {
  const auto sum = engine::CheckedAdd(total, amount);
  if (sum) total = *sum;
  return sum.has_value();
}

// P(normal part < t) with its ties counted half; a step when there is no normal part.
double Below(double t, double deviation) {
  if (deviation > 0) return 0.5 * std::erfc(-t / (deviation * std::sqrt(2.0)));
  if (std::fabs(t) < 1e-9) return 0.5;
  return t > 0 ? 1 : 0;
}

struct Jump {
  double expected;  // hits
  double size;      // credits a hit adds to the total
};

}  // namespace

bool AddLuck(LuckTally& tally, int hands, const engine::analysis::HoldCounts& hold,
             std::span<const std::int32_t> pays, std::int64_t won, std::int64_t scale) {
  if (hold.draws <= 0 || scale % hold.draws != 0 || hands <= 0) return false;
  LuckTally next = tally;
  const std::int64_t per_draw = scale / hold.draws;
  const double draws = static_cast<double>(hold.draws);
  double mean = 0, square = 0;                        // the whole hand
  double rare_chance = 0;                             // of a rare hit
  double bulk_mean = 0, bulk_square = 0;              // the other rows, unconditional
  std::vector<std::pair<std::int32_t, double>> rare;  // pay, chance
  bool ok = Add(next.plays, 1) && Add(next.won, won);
  for (std::size_t r = 0; ok && r < pays.size() && r < hold.rows.size(); ++r) {
    const std::int64_t count = hold.rows[r];
    const std::int32_t pay = pays[r];
    if (count <= 0 || pay <= 0) continue;
    const double chance = static_cast<double>(count) / draws;
    const double credits = pay;
    mean += credits * chance;
    square += credits * credits * chance;
    if (count == hold.draws) {
      const auto certain = engine::CheckedMul(std::int64_t{pay}, std::int64_t{hands});
      ok = certain && Add(next.certain, *certain);
    } else if (chance <= kRareChance) {
      const auto hits = engine::CheckedMul(count * per_draw, std::int64_t{hands});
      ok = hits && Add(next.rare[pay].expected, *hits);
      rare_chance += chance;
      rare.emplace_back(pay, chance);
    } else {
      bulk_mean += credits * chance;
      bulk_square += credits * credits * chance;
    }
  }
  if (!ok) return false;
  // The other rows given no rare hit in the hand.
  const double given_mean = rare_chance < 1 ? bulk_mean / (1 - rare_chance) : 0;
  const double given_square = rare_chance < 1 ? bulk_square / (1 - rare_chance) : 0;
  for (const auto& [pay, chance] : rare) next.rare[pay].shift += hands * chance * given_mean;
  next.mean += hands * mean;
  next.variance += hands * std::max(0.0, square - mean * mean);
  next.bulk_mean += hands * given_mean;
  next.bulk_variance += hands * std::max(0.0, given_square - given_mean * given_mean);
  tally = std::move(next);
  return true;
}

double NormalShare(const LuckTally& tally) {
  return Below(static_cast<double>(tally.won) - tally.mean, std::sqrt(tally.variance));
}

LuckReading ReadLuck(const LuckTally& tally, std::int64_t scale) {
  LuckReading reading;
  reading.enough = tally.plays > 0;
  reading.mean = tally.mean;
  reading.deviation = std::sqrt(tally.variance);
  if (!reading.enough || scale <= 0) return reading;

  double normal_mean = tally.bulk_mean;
  double normal_variance = tally.bulk_variance;
  std::vector<Jump> jumps;
  std::int64_t unit = 1;  // credits per grid point
  for (const auto& [pay, rare] : tally.rare) {
    const double expected = static_cast<double>(rare.expected) / static_cast<double>(scale);
    if (expected <= 0) continue;
    const double size = pay - rare.shift / expected;  // a hit less the other rows' average
    if (expected > kPoissonMaxExpected) {  // a Poisson count this large is close to normal
      normal_mean += expected * size;
      normal_variance += expected * size * size;
      continue;
    }
    jumps.push_back({expected, size});
  }
  const double deviation = std::sqrt(normal_variance);
  // The player's total above the certain part and the normal part's mean.
  double above = static_cast<double>(tally.won - tally.certain) - normal_mean;
  if (jumps.empty()) {
    reading.percentile = Below(above, deviation);
    return reading;
  }

  // The rare part's total is k x unit; beyond `top` the normal part contributes nothing.
  const double top = above + kTailDeviations * deviation;
  std::int64_t points = top < 0 ? 0 : static_cast<std::int64_t>(top / static_cast<double>(unit));
  if (points > kMaxGrid) {  // a coarser grid, the pays rounded to it
    unit *= (points + kMaxGrid - 1) / kMaxGrid;
    points = static_cast<std::int64_t>(top / static_cast<double>(unit));
  }
  // Each hit's size rounded to the grid; the rounding's mean moves to the normal part, so that
  // the whole mean stays exact.
  std::vector<std::int64_t> steps;
  double total_expected = 0;
  double rounding = 0;
  for (const Jump& jump : jumps) {
    steps.push_back(std::max<std::int64_t>(1, std::llround(jump.size / static_cast<double>(unit))));
    rounding += jump.expected * (jump.size - static_cast<double>(steps.back() * unit));
    total_expected += jump.expected;
  }
  above -= rounding;

  // Panjer's recursion for a compound Poisson: g(k) = 1/k sum_i expected_i step_i g(k - step_i),
  // g(0) = e^-total. Kept as g x e^log_scale so that large totals neither underflow nor overflow.
  std::vector<double> g(static_cast<std::size_t>(points) + 1, 0.0);
  g[0] = 1;
  double log_scale = -total_expected;
  for (std::int64_t k = 1; k <= points; ++k) {
    double sum = 0;
    for (std::size_t i = 0; i < jumps.size(); ++i) {
      if (steps[i] <= k) {
        sum += jumps[i].expected * static_cast<double>(steps[i]) *
               g[static_cast<std::size_t>(k - steps[i])];
      }
    }
    g[static_cast<std::size_t>(k)] = sum / static_cast<double>(k);
    if (g[static_cast<std::size_t>(k)] > kRescaleAbove) {
      for (std::int64_t j = 0; j <= k; ++j) g[static_cast<std::size_t>(j)] /= kRescaleAbove;
      log_scale += std::log(kRescaleAbove);
    }
  }
  double share = 0;
  for (std::int64_t k = 0; k <= points; ++k) {
    const double chance = g[static_cast<std::size_t>(k)] * std::exp(log_scale);
    if (chance > 0) {
      share += chance * Below(above - static_cast<double>(k * unit), deviation);
    }
  }
  reading.percentile = std::min(1.0, std::max(0.0, share));
  return reading;
}

}  // namespace wallet
