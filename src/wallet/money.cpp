// The stake's rules: bet, hands, denomination and speed, each change announced to the table
// views (the selectors and the cash lines are screens/selectors.cpp and screens/money_lines.cpp).
#include <array>
#include <cstdint>
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "engine/saturating.h"

namespace quintaro {

namespace {

// 1 -> 2 -> ... -> n -> 1; a value outside 1..n still steps into it.
int StepUp(int value, int n) {
  return ((value % n) + n) % n + 1;
}

}  // namespace

std::string Game::CreditLabel(std::int64_t credit) {
  return "CREDIT: " + std::to_string(credit);
}

std::string Game::DenomLabel(std::int64_t denom, bool grouped) {
  // Appending (rather than prefixing a temporary) also keeps g++ 12's -Wrestrict quiet.
  if (denom < 100) return std::to_string(denom) + "\xC2\xA2";  // the cent sign
  std::string dollars = std::to_string(denom / 100);
  // Grouped in thousands ("$100,000") like the other money figures of CLEAR.
  for (int at = static_cast<int>(dollars.size()) - 3; grouped && at > 0; at -= 3) {
    dollars.insert(static_cast<std::size_t>(at), ",");
  }
  std::string label = "$";
  label += dollars;
  return label;
}

std::int64_t Game::PlayStake() const {
  return std::int64_t{_bet} * _hand;  // two 32-bit factors: the product always fits
}

void Game::onBet() {
  if (_state != play_state::kReady) return;  // the stake is fixed while a play or a gamble is open
  playSound(buttonSound, 1, 0);
  _bet = StepUp(_bet, MAXBET);
  events.stakeChanged(false);
  services_.prefs.SetInt(keys::kBet, _bet);
  WithdrawDoubleOffer();
}

void Game::onBet1() {
  SetBetLabelled(StepUp(_bet, MAXBET));
}

void Game::onBet5() {
  SetBetLabelled(MAXBET);
}

void Game::SetBetLabelled(int bet) {
  if (_state != play_state::kReady) return;
  playSound(buttonSound, 1, 0);
  _bet = bet;
  events.stakeChanged(true);
  services_.prefs.SetInt(keys::kBet, _bet);
  WithdrawDoubleOffer();
}

void Game::WithdrawDoubleOffer() {
  // An offer to double the last win does not survive a change of stake.
  OfferDouble(false);
}

void Game::onSpeed() {
  playSound(buttonSound, 1, 0);
  _speed = StepUp(_speed, 4);
  // The label pointer is re-resolved from the tree: the options panel that owned it may have
  // been closed, or its view rebuilt, since it was made.
  speedText = app_.scene().root().Find("SpeedText");
  SetText(speedText, "SPEED " + std::string(static_cast<std::size_t>(_speed), '>'));
  services_.prefs.SetInt(keys::kSpeed, _speed);
}

void Game::onHand() {
  playSound(buttonSound, 1, 0);
  ShowHand();
}

void Game::onDenom() {
  playSound(buttonSound, 1, 0);
  ShowDenom();
}

void Game::ChooseDenom(std::int64_t denom, toolkit::Element* selector) {
  playSound(buttonSound, 1, 0);
  if (denom < 1) {
    services_.log.Warning("denomination below 1 cent refused");
    return;
  }
  const std::int64_t need = engine::SaturatingMul<std::int64_t>(denom, _hand);
  if (_cash >= need && _cash < engine::SaturatingMul<std::int64_t>(need, _bet)) {
    // Each step is a full bet step (sound, texts, pay texts, stored, offer withdrawn). The
    // bound keeps a bet step that refuses (a play in progress) from looping forever.
    const int before = _bet;
    for (int steps = 0; _bet != 1 && steps < MAXBET; ++steps) onBet();
    if (_bet < before) events.betLowered(_bet);
  }
  _denom = denom;
  _credit = _cash / _denom;
  events.denomChanged();
  events.cashChanged(MoneyShown::kTable, 0);
  services_.prefs.SetLong(keys::kDenom, _denom);
  if (selector != nullptr) selector->Destroy();
}

void Game::ChooseHand(int hand, toolkit::Element* selector) {
  playSound(buttonSound, 1, 0);
  _hand = hand;
  events.handsChanged(hand);
  services_.prefs.SetInt(keys::kHand, _hand);
  if (selector != nullptr) selector->Destroy();
}

}  // namespace quintaro
