// JSON of the exact analysis: a pay table's optimal return and the ranked holds of one hand.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

#include "poker/analysis/holds.h"
#include "poker/analysis/optimal_return.h"

namespace odds {

// Decimals of a return, and significant digits of an expected value (at least 9 are wanted).
inline constexpr int kDecimals = 10;

nlohmann::ordered_json ReturnJson(int game, int bet, const engine::analysis::ExactReturn& value);

nlohmann::ordered_json HoldsJson(int game, int bet, std::span<const std::int32_t, 5> hand,
                                 const engine::analysis::HandCounts& counts);

}  // namespace odds
