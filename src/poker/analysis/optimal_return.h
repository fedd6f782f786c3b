// The exact return of a pay table played perfectly: every deal of the play deck, each with the
// hold of the highest expected value, as one fraction.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "poker/analysis/draw_table.h"

namespace engine::analysis {

// numerator / denominator is the average pay per credit bet (1 is an even game).
struct ExactReturn {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  std::int64_t deals = 0;  // C(deck, 5)
  double Ratio() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
};

// The return counted one top card at a time, for a caller that slices the work between
// frames: Add(SumForTop(t)) for every t in 0 .. Tops() - 1, in any order, then Result().
class OptimalReturnCount {
 public:
  // The table must outlive this object. pays as for OptimalReturn.
  OptimalReturnCount(const DrawTable& table, std::span<const std::int32_t> pays, int bet);
  int Tops() const;
  std::int64_t SumForTop(int task) const;  // thread-safe
  // The same sum in smaller pieces (a few hundred thousandths of the whole each, for a caller
  // with a frame's budget): SumForTop(t) = the sum of SumForTopPart(t, p), p < Parts(t).
  int Parts(int task) const;
  std::int64_t SumForTopPart(int task, int part) const;  // thread-safe
  ExactReturn Result(std::int64_t sum) const;

 private:
  const DrawTable& table_;
  int bet_;
  std::array<std::vector<std::int64_t>, kHandCards> totals_;  // pay totals per k-set, k < 5
  std::array<std::int32_t, 256> hand_pay_{};                  // pay per row (kNoRow pays 0)
  std::array<std::int64_t, kHandCards + 1> weight_{};         // per held count: lcm / draws
  std::int64_t lcm_ = 1;
};

// pays: the credits per hand of each row at `bet` (PaysAt). threads = 0 uses one per hardware
// thread; the result does not depend on it.
ExactReturn OptimalReturn(const DrawTable& table, std::span<const std::int32_t> pays, int bet,
                          unsigned threads = 0);

// numerator / denominator written out with `decimals` digits after the point, rounded half up;
// denominator > 0, numerator >= 0.
std::string Decimal(std::int64_t numerator, std::int64_t denominator, int decimals);

// The same with at least `digits` significant digits (and no fewer than `digits` decimals below
// one): "92.12765957", "0.0006382978723".
std::string Significant(std::int64_t numerator, std::int64_t denominator, int digits);

// The return as a percentage with the given decimals, e.g. "99.54" for 2.
std::string Percent(const ExactReturn& value, int decimals);

}  // namespace engine::analysis
