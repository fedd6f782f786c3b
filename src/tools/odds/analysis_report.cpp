// Renders exact analysis results; expected values are exact fractions written as decimals.
#include "tools/odds/analysis_report.h"

#include <string>

#include "poker/analysis/card_text.h"
#include "poker/catalogue.h"

namespace odds {

namespace analysis = engine::analysis;

nlohmann::ordered_json ReturnJson(int game, int bet, const analysis::ExactReturn& value) {
  return {
      {"variant", engine::GameName(game)},
      {"number", game},
      {"title", engine::GameTitle(game)},
      {"bet", bet},
      {"deals", value.deals},
      {"return", analysis::Decimal(value.numerator, value.denominator, kDecimals)},
      {"return_percent", analysis::Percent(value, kDecimals - 2)},
      {"numerator", value.numerator},
      {"denominator", value.denominator},
  };
}

nlohmann::ordered_json HoldsJson(int game, int bet, std::span<const std::int32_t, 5> hand,
                                 const analysis::HandCounts& counts) {
  const engine::Variant& variant = engine::VariantOf(game);
  const auto pays = analysis::PaysAt(variant, bet);
  const auto ranked =
      analysis::RankHolds(counts, std::span<const std::int32_t>(pays.data(), variant.rows.size()));
  nlohmann::ordered_json dealt = nlohmann::ordered_json::array();
  for (const std::int32_t code : hand) dealt.push_back(analysis::CardText(code));
  nlohmann::ordered_json holds = nlohmann::ordered_json::array();
  for (const analysis::HoldValue& value : ranked) {
    nlohmann::ordered_json held = nlohmann::ordered_json::array();
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    for (int i = 0; i < 5; ++i) {
      if (value.hold >> i & 1) {
        held.push_back(i);
        cards.push_back(analysis::CardText(hand[static_cast<std::size_t>(i)]));
      }
    }
    const analysis::HoldCounts& hold = counts[value.hold];
    // Draws per pay table row, top row first, as in the census.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::int64_t winning = 0;
    for (std::size_t row = 0; row < variant.rows.size(); ++row) {
      rows.push_back(hold.rows[row]);
      winning += hold.rows[row];
    }
    holds.push_back({
        {"held", held},
        {"cards", cards},
        {"expected_value", analysis::Significant(value.total, value.draws, kDecimals)},
        {"total_pay", value.total},
        {"draws", value.draws},
        {"rows", rows},
        {"nothing", hold.draws - winning},
    });
  }
  return {
      {"variant", engine::GameName(game)},
      {"number", game},
      {"bet", bet},
      {"hand", dealt},
      {"codes", hand},
      {"holds", holds},
  };
}

}  // namespace odds
