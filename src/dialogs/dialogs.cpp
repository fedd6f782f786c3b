// PLACEHOLDER being replaced by its owner: confirmation, alert, review prompt and options.
#include "engine/game.h"

namespace quintaro {
void Game::ShowConfirm(const std::string&, const std::string&, const std::string&,
                       const std::string&, std::function<void(bool)>, toolkit::Element*) {}
void Game::ShowAlert(const std::string&, const std::string&, const std::string&,
                     const std::string&, toolkit::Element*) {}
void Game::ShowReviewAlert(bool, toolkit::Element*) {}
void Game::ResultConfirmView(const std::string&) {}
void Game::GetAdReward() {}
void Game::onOptions(toolkit::Element*) {}
void Game::ShowOptions(toolkit::Element*) {}
}  // namespace quintaro
