// JSON of the exact analysis: a pay table's optimal return and the ranked holds of one hand.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/analysis/holds.h"
#include "engine/analysis/optimal_return.h"

namespace odds {

// Decimals printed for returns and expected values; enough for 9 significant digits and more.
inline constexpr int kDecimals = 10;

nlohmann::ordered_json ReturnJson(int game, int bet, const engine::analysis::ExactReturn& value);

nlohmann::ordered_json HoldsJson(int game, int bet, std::span<const std::int32_t, 5> hand,
                                 const engine::analysis::HandCounts& counts);

}  // namespace odds
