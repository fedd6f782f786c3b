// PLACEHOLDER being replaced by its owner: bet step, hands and denomination selectors.
#include <string>

#include "engine/game.h"

namespace quintaro {
void Game::onBet() {}
void Game::onHand() {}
void Game::ShowHand() {}
void Game::onDenom() {}
void Game::ShowDenom() {}
void Game::ChooseDenom(std::int64_t, toolkit::Element*) {}
void Game::ChooseHand(int, toolkit::Element*) {}
void Game::onBet1() {}
void Game::onBet5() {}
void Game::onSpeed() {}
void Game::RefreshCashDisplays() {}
std::string Game::CreditLabel() const { return "CREDIT: " + std::to_string(_credit); }
std::string Game::DenomLabel(std::int64_t denom) {
  return denom < 100 ? std::to_string(denom) + "\xC2\xA2" : "$" + std::to_string(denom / 100);
}
}  // namespace quintaro
