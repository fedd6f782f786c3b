// Variant selection: pay table and wild settings of the variant entering the table, the pay and
// name of a row, and the check of a hand against that pay table.
#include "engine/game.h"
#include "poker/catalogue.h"
#include "poker/evaluator.h"

namespace quintaro {

void Game::SelectVariant(int game) {
  isDeuce = false;
  isJoker = 0;
  const engine::Variant& variant = engine::VariantOf(game);
  // New arrays on every selection: nothing keeps a view of the previous table.
  reward_type.clear();
  reward_unit.clear();
  reward_full.clear();
  for (const engine::PayRow& row : variant.rows) {
    reward_type.push_back(row.type);
    reward_unit.push_back(row.unit);
    reward_full.push_back(row.full);
  }
  pay_lookup = engine::PayLookup(reward_type);
  isDeuce = variant.deuces;
  isJoker = variant.jokers;
  str_idle = {"GOOD LUCK", "TAP DEAL TO START", engine::GameTitle(game), "BET 5 CREDITS"};
  _idle = 0;
}

std::int64_t Game::PayAt(std::size_t row) const {
  return engine::PayOf(engine::PayRow{reward_type[row], reward_unit[row], reward_full[row]}, _bet);
}

const std::string& Game::RowName(std::size_t row) const {
  return TYPES[static_cast<std::size_t>(reward_type[row])];
}

int Game::CheckHand(int index) const {
  return engine::CheckHand(_cards[static_cast<std::size_t>(index)], pay_lookup);
}

}  // namespace quintaro
