// Double-up: gamble the play's win on a card higher than the dealer's, again and again.
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "engine/saturating.h"
#include "poker/deck.h"

namespace quintaro {

namespace {
constexpr int kAce = 14;

// Amount at stake in gamble d, in credits: _win x 2^(d - 1); nothing when it overflows.
std::optional<std::int64_t> Stake(std::int32_t win, std::int32_t gamble) {
  if (gamble < 1 || gamble > 62) return std::nullopt;
  return engine::CheckedMul(std::int64_t{win}, std::int64_t{1} << (gamble - 1));
}
}  // namespace

void Game::onDouble() {
  if (_win > 0 && _state == play_state::kReady && NextGambleFits()) StartDouble();
}

bool Game::NextGambleFits() const {
  // Winning the next gamble adds its stake in cents to the cash and shows twice the stake.
  const auto stake = Stake(_win, _double + 1);
  if (!stake) return false;
  const auto cents = engine::CheckedMul(*stake, _denom);
  return cents && engine::CheckedAdd(_cash, *cents) && engine::CheckedMul(*stake, std::int64_t{2});
}

void Game::StartDouble() {
  playSound(dealSound, 1, 0);
  _state = play_state::kDealerTurning;
  ++_double;
  timer_idle = 0;
  round.pick = -1;

  // The displays leave the play's win out until the gamble is decided.
  events.cashChanged(MoneyShown::kTable, _win);
  events.gambleStarted(Stake(_win, _double).value_or(0));

  _deck = engine::DoubleUpDeck();
  if (_cards.empty()) _cards.resize(1);
  DealMainHand();
  const bool shown = Reveal(RevealStep::kDealerCard);
  // The dealer's card counts as held, its mark hidden (a gamble's holds are not shown).
  HoldCard(0);
  if (!shown) onCardOpenEnded();  // no view: the card is up at once
}

void Game::OpenCard(int index) {
  playSound(flipSound, 0.5f, 0);
  _state = play_state::kPickTurning;
  round.pick = index;
  const bool shown = Reveal(RevealStep::kPick);
  HoldCard(index);
  if (!shown) onCardOpenEnded();
}

void Game::onCardOpenEnded() {
  if (_state == play_state::kPickTurning) {
    _state = play_state::kGambleReveal;
    if (!Reveal(RevealStep::kGamble)) onOpenCardsEnded();
  } else if (_state == play_state::kDealerTurning) {
    _state = play_state::kPicking;
  }
}

bool Game::CheckDoubleWin() const {
  const std::int32_t dealer = _cards[0][0] % 100;
  for (int i = 1; i < 5; ++i) {
    if (!round.Held(i)) continue;
    const std::int32_t pick = _cards[0][static_cast<std::size_t>(i)] % 100;
    if (dealer < pick || pick == kAce) return true;
  }
  return false;
}

void Game::FinishDouble() {
  _state_card = 1;
  const bool result = CheckDoubleWin();
  events.gambleShown(result);
  if (!result) OfferDouble(false);
  for (int i = 0; i < 5; ++i) {
    if (round.Held(i)) HoldCard(i);
  }
  UpdateDoubleResult(result);
  // Another won gamble would overflow the money; the chain ends here with its winnings.
  if (result && !NextGambleFits()) OfferDouble(false);
  events.playEnded();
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
                engine::SaturatingAdd(prefs.GetLong(keys::kWinTotal, 0), delta * _denom));
  events.gambleDecided(result, stake);
}

}  // namespace quintaro
