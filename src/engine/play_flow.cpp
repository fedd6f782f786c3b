// One play: the deal, the holds mirrored onto every hand, the draw from per-hand copies of the
// remaining deck. The rules change the round (engine/round.h) and announce it; the table views
// turn the cards and call back when a reveal has ended.
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "poker/deck.h"

namespace quintaro {

namespace {
constexpr int kHintPlays = 10;  // the hold hint is shown while plays <= this
}  // namespace

void Game::onDeal() {
  if (_state == play_state::kReady) {
    StartDeal();
  } else if (_state == play_state::kHolding) {
    if (TrainerLetsDraw()) StartDraw();  // else the trainer's stop or wait draws later
  }
}

void Game::StartDeal() {
  playSound(dealSound, 1, 0);
  // No stake while the balance cannot be saved: the play could not be kept. The deal tries the
  // save again first, and shows the notice again when it still fails.
  if (_cashUnsaved && !RetryCashSave()) return;
  const std::int64_t stake = PlayStake();
  if (_credit < stake) {
    events.creditShort();
    return;
  }
  _state = play_state::kDealing;
  // Covered by the credit, so stake × _denom is at most the balance.
  ChangeCash(-stake * _denom, CashChange::kStake);
  _win = 0;
  _double = 0;
  timer_idle = 0;
  round.pick = -1;
  events.dealStarted();
  OfferDouble(false);

  _deck = engine::PlayDeck(isDeuce, isJoker);
  _cards.assign(static_cast<std::size_t>(_hand), {});
  DealMainHand();
  _result.assign(static_cast<std::size_t>(_hand), -1);
  if (!Reveal(RevealStep::kDeal)) onOpenCardsEnded();  // no view: at once
}

void Game::DealMainHand() {
  for (std::size_t i = 0; i < 5; ++i) _cards[0][i] = engine::TakeCard(_deck, services_.random);
  for (int i = 0; i < 5; ++i) {
    if (round.Held(i)) HoldCard(i);
  }
  events.mainDealt();
}

bool Game::Reveal(RevealStep step) {
  if (!events.reveal.connected()) return false;
  events.reveal(step);
  return true;
}

void Game::OfferDouble(bool offered) {
  round.double_offered = offered;
  events.offerChanged(offered);
}

void Game::onCard(int index) {
  if (_state == play_state::kPicking) {
    if (index >= 1) OpenCard(index);  // the face-up dealer card cannot be picked
  } else if (_state == play_state::kHolding) {
    HoldHands(index);
  }
}

void Game::HoldHands(int index) {
  HoldCard(index);
  events.handHeld(index);
}

void Game::HoldCard(int index) {
  const bool held = !round.Held(index);
  if (held) playSound(cardSound, 1, 0);
  round.holds = static_cast<std::uint8_t>(round.holds ^ (1u << index));
  events.holdChanged(index, held);
}

void Game::StartDraw() {
  OnHoldsChosen();
  playSound(dealSound, 1, 0);
  _state = play_state::kDrawing;

  for (std::size_t h = 0; h < static_cast<std::size_t>(_hand) && h < _cards.size(); ++h) {
    std::vector<std::int32_t> copy = _deck;  // every hand draws from its own full copy
    for (std::size_t i = 0; i < 5; ++i) {
      _cards[h][i] =
          round.Held(static_cast<int>(i)) ? _cards[0][i] : engine::TakeCard(copy, services_.random);
    }
  }
  events.drawDealt();
  if (!Reveal(RevealStep::kDraw)) onOpenCardsEnded();
}

void Game::onOpenCardsEnded() {
  _state_card = 1;
  if (_state == play_state::kDealing) {
    const int row = CheckHand(0);
    if (row >= 0) playSound(handSound, 1, 0);
    const bool prompt = row < 0 && services_.prefs.GetInt(keys::kPlayCount, 0) <= kHintPlays;
    events.dealShown(row, prompt);
    _state = play_state::kHolding;
    OnDealShown();
  } else if (_state == play_state::kDrawing) {
    std::vector<std::int32_t> count(reward_type.size(), 0);
    std::int32_t total = 0;
    for (std::size_t h = 0; h < static_cast<std::size_t>(_hand); ++h) {
      _result[h] = CheckHand(static_cast<int>(h));
      if (_result[h] >= 0) {
        ++count[static_cast<std::size_t>(_result[h])];
        ++total;
      }
    }
    if (total > 0) OfferDouble(true);
    events.resultsShown(count);
    for (int i = 0; i < 5; ++i) {
      if (round.Held(i)) HoldCard(i);
    }
    UpdateResult(count);
    OnPlaySettled(count);
    events.playEnded();
    _state = play_state::kReady;
  } else if (_state == play_state::kGambleReveal) {
    FinishDouble();
  }
}

}  // namespace quintaro
