// Double-up: gamble the play's win on a card higher than the dealer's, again and again.
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "poker/deck.h"
#include "wallet/saturating.h"
#include "widgets/card.h"
#include "widgets/number.h"

namespace quintaro {

namespace {
constexpr int kAce = 14;

// Amount at stake in gamble d, in credits: _win x 2^(d - 1); nothing when it overflows.
std::optional<std::int64_t> Stake(std::int32_t win, std::int32_t gamble) {
  if (gamble < 1 || gamble > 62) return std::nullopt;
  return wallet::CheckedMul(std::int64_t{win}, std::int64_t{1} << (gamble - 1));
}
}  // namespace

void Game::onDouble() {
  if (_win > 0 && _state == play_state::kReady && NextGambleFits()) StartDouble();
}

bool Game::NextGambleFits() const {
  // Winning the next gamble adds its stake in cents to the cash and shows twice the stake.
  const auto stake = Stake(_win, _double + 1);
  if (!stake) return false;
  const auto cents = wallet::CheckedMul(*stake, _denom);
  return cents && wallet::CheckedAdd(_cash, *cents) && wallet::CheckedMul(*stake, std::int64_t{2});
}

void Game::StartDouble() {
  playSound(dealSound, 1, 0);
  _state = play_state::kDealerTurning;
  ++_double;
  timer_idle = 0;

  // The displays leave the play's win out until the gamble is decided.
  RefreshCashDisplays(MoneyShown::kTable, _win);
  if (isClassic) {
    winNumber->Invisible();
  } else {
    // CLEAR: the win box shows what this gamble plays for.
    SetText(winCaption, "STAKE");
    winNumber->SetNumber(Stake(_win, _double).value_or(0), WIN_FORMAT, 0);
    EndCelebration();
    UndimHands();
  }
  SetText(messageBoard->FirstTextElement(), "SELECT HIGHER CARD");
  messageBoard->active = true;
  for (toolkit::Element* panel : winPanel) panel->active = false;
  for (toolkit::Element* button : buttons) SetInteractable(button, false);
  idleBoard->active = false;

  _deck = engine::DoubleUpDeck();
  if (_cards.empty()) _cards.resize(1);
  DealMainHand();
  for (Card* card : cards0) card->Close();
  cards0[0]->Open(std::min(3, _speed));
  HoldCard(0);
  HideGambleMarks();
  ShowGambleMarks(-1);
}

void Game::OpenCard(int index) {
  playSound(flipSound, 0.5f, 0);
  _state = play_state::kPickTurning;
  cards0[static_cast<std::size_t>(index)]->Open(_speed);
  HoldCard(index);
  ShowGambleMarks(index);  // kept after the reveal: the result names the card that decided it
}

void Game::onCardOpenEnded() {
  if (_state == play_state::kPickTurning) {
    _state = play_state::kGambleReveal;
    OpenCards(3);
  } else if (_state == play_state::kDealerTurning) {
    _state = play_state::kPicking;
  }
}

bool Game::CheckDoubleWin() const {
  const std::int32_t dealer = _cards[0][0] % 100;
  for (std::size_t i = 1; i < 5; ++i) {
    if (!cards0[i]->isHeld) continue;
    const std::int32_t pick = _cards[0][i] % 100;
    if (dealer < pick || pick == kAce) return true;
  }
  return false;
}

void Game::FinishDouble() {
  _state_card = 1;
  const bool result = CheckDoubleWin();
  SetText(winCaption, "WIN");
  SetText(messageBoard->FirstTextElement(), result ? "YOU WIN" : "GAME OVER");
  if (!result) {
    doubleObject->active = false;
    plusObject->active = true;
  }
  messageBoard->active = true;
  for (int i = 0; i < 5; ++i) {
    if (cards0[static_cast<std::size_t>(i)]->isHeld) HoldCard(i);
  }
  UpdateDoubleResult(result);
  if (result && !NextGambleFits()) {
    // Another won gamble would overflow the money; the chain ends here with its winnings.
    doubleObject->active = false;
    plusObject->active = true;
  }
  for (toolkit::Element* button : buttons) SetInteractable(button, true);
  _state = play_state::kReady;
}

void Game::UpdateDoubleResult(bool result) {
  if (_double <= 0) return;
  const std::int64_t stake = Stake(_win, _double).value_or(0);
  const std::int64_t delta = result ? stake : -stake;
  services_.log.Info("double:" + std::to_string(std::int64_t{1} << std::min(_double, 62)) +
                     ", win:" + std::to_string(_win));
  // The gamble only starts when a win of its stake fits the balance (NextGambleFits).
  ChangeCash(delta * _denom, CashChange::kDoubleUp);
  platform::Prefs& prefs = services_.prefs;
  prefs.SetLong(keys::kWinTotal,
                wallet::SaturatingAdd(prefs.GetLong(keys::kWinTotal, 0), delta * _denom));
  if (result) {
    const bool big = stake > 3;
    winNumber->SetNumber(stake, WIN_FORMAT, 0);
    winNumber->SetNumberWithAnimation(stake * 2, WIN_FORMAT, 0, [this, big] { StopWinLoop(big); });
    StartWinSound(big);
  } else {
    winNumber->Invisible();
  }
}

}  // namespace quintaro
