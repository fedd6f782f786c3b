// The bonus as the screens show it: the lobby's label, the shop's button and its text, and the
// bonus-ready dialog. They follow the bonus's events (wallet/bonus.h).
#include "engine/game.h"
#include "screens/sprites.h"
#include "wallet/bonus.h"

namespace quintaro {

namespace {
constexpr double kBonusDialogDelaySeconds = 1.5;
}  // namespace

void Game::ShowBonusReady() {
  SetText(bonusText_main, "BONUS");
  if (!ShopBuilt()) return;
  SetText(bonusText_shop, "BONUS\n" + std::to_string(FREE_BONUS) + " COINS");
  if (bonusButton_shop != nullptr) bonusButton_shop->image->sprite = sprites::kGreen;
}

void Game::ShowBonusCountdown(const std::string& left) {
  SetText(bonusText_main, "NEXT BONUS " + left);
  if (!ShopBuilt()) return;
  SetText(bonusText_shop, "NEXT BONUS\n" + left);
  if (bonusButton_shop != nullptr) bonusButton_shop->image->sprite = sprites::kGray;
}

void Game::ShowBonus(toolkit::Element* view) {
  StartSequence(BonusSequence(view));
}

toolkit::Sequence Game::BonusSequence(toolkit::Element* view) {
  co_await toolkit::Wait(kBonusDialogDelaySeconds);
  if (view == gameView && !isPlaying) co_return;  // left the table: the lobby asks instead
  // Another sequence of the same bonus (a quick table-lobby-table round) has already asked.
  if (!bonus->TakeDialog()) co_return;
  ShowConfirm(
      "BONUS COINS READY", "Your free FREE BONUS COINS are now available! Collect them now!",
      "COLLECT", "CANCEL",
      [this](bool collect) {
        if (collect) onShop();
      },
      view);
}

}  // namespace quintaro
