// Renders the catalogue and census counts; every name and pay comes from the game's catalogue.
#include "tools/odds/report.h"

#include <cstdio>

#include "poker/catalogue.h"

namespace odds {

std::string WildCards(int game) {
  const engine::Variant& variant = engine::VariantOf(game);
  static constexpr const char* kJokers[] = {"", "one joker", "two jokers"};
  const std::string jokers = variant.jokers > 0 ? kJokers[variant.jokers] : "";
  if (variant.deuces) return jokers.empty() ? "deuces" : "deuces and " + jokers;
  return jokers.empty() ? "none" : jokers;
}

std::string VariantList() {
  std::string out;
  char line[160];
  for (int game = 0; game < engine::GAMES; ++game) {
    std::snprintf(line, sizeof line, "%2d  %-28s %-27s %s\n", game,
                  std::string(engine::GameName(game)).c_str(), engine::GameTitle(game).c_str(),
                  WildCards(game).c_str());
    out += line;
  }
  return out;
}

nlohmann::ordered_json CensusJson(const engine::Census& census) {
  const engine::Variant& variant = engine::VariantOf(census.game);
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (std::size_t row = 0; row < variant.rows.size(); ++row) {
    const engine::PayRow& pay = variant.rows[row];
    rows.push_back({
        {"row", row},
        {"category", pay.type},
        {"name", engine::TYPES[static_cast<std::size_t>(pay.type)]},
        {"pay_per_coin", pay.unit},
        {"pay_at_max_bet", pay.full},
        {"deals", census.wins[row]},
    });
  }
  return {
      {"variant", engine::GameName(census.game)},
      {"number", census.game},
      {"title", engine::GameTitle(census.game)},
      {"wild_cards", WildCards(census.game)},
      {"deck_size", census.deck_size},
      {"deals", census.deals},
      {"rows", rows},
      {"nothing", census.nothing},
  };
}

}  // namespace odds
