// One play: the deal, the holds mirrored onto every hand, the draw from per-hand copies of the
// remaining deck, and the reveal sequence that turns the cards.
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "poker/deck.h"
#include "widgets/card.h"
#include "widgets/number.h"
#include "widgets/swipe.h"

namespace quintaro {

namespace {
constexpr const char* kHeldSprite = "Images/txt_held";
constexpr double kRevealLeadSeconds = 0.07;  // before each main-hand card turns
constexpr double kRevealStepSeconds = 0.07;  // times (5 - speed) after it
constexpr double kRevealTailSeconds = 0.1;   // after the last hand, before the results
constexpr int kHintPlays = 10;               // the hold hint is shown while plays <= this

// The held mark is the card's first child that is not being destroyed.
toolkit::Element* HeldMark(const toolkit::Element& card) {
  return card.FirstLiveChild();
}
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
    ShowConfirm(
        "NOT ENOUGH CREDIT", "Lower your bet amount, cash denomination, or get more coins.",
        "GET COINS", "CLOSE",
        [this](bool ok) {
          if (ok) onShop();
        },
        gameView);
    return;
  }
  _state = play_state::kDealing;
  // Covered by the credit, so stake × _denom is at most the balance.
  ChangeCash(-stake * _denom, CashChange::kStake);
  _win = 0;
  _double = 0;
  timer_idle = 0;

  winNumber->Invisible();

  for (toolkit::Element* panel : winPanel) panel->active = false;
  for (std::size_t row = 0; row < countText.size(); ++row) ShowRowCount(row, "");
  EndCelebration();
  UndimHands();
  HideGambleMarks();
  for (toolkit::Element* button : buttons) SetInteractable(button, false);

  idleBoard->active = false;
  doubleObject->active = false;
  messageBoard->active = false;
  plusObject->active = true;

  _deck = engine::PlayDeck(isDeuce, isJoker);
  _cards.assign(static_cast<std::size_t>(_hand), {});
  DealMainHand();
  _result.assign(static_cast<std::size_t>(_hand), -1);
  OpenCards(_speed);
}

void Game::DealMainHand() {
  for (int i = 0; i < 5; ++i) {
    const std::int32_t code = engine::TakeCard(_deck, services_.random);
    _cards[0][static_cast<std::size_t>(i)] = code;
    Card* main = cards0[static_cast<std::size_t>(i)];
    main->_face = code;
    if (main->isHeld) HoldCard(i);
    for (std::size_t h = 1; h < cards.size(); ++h) {
      Card* other = cards[h][static_cast<std::size_t>(i)];
      other->_face = code;
      other->Close();
      other->isHeld = false;
    }
  }
}

void Game::onCard(int index) {
  if (_state == play_state::kPicking) {
    if (index >= 1) OpenCard(index);  // the face-up dealer card cannot be picked
  } else if (_state == play_state::kHolding) {
    HoldHands(index);
  }
}

void Game::HoldHands(int index) {
  messageBoard->active = false;
  HoldCard(index);
  for (std::size_t h = 1; h < cards.size(); ++h) cards[h][static_cast<std::size_t>(index)]->Hold();
}

void Game::HoldCard(int index) {
  Card* card = cards0[static_cast<std::size_t>(index)];
  toolkit::Element& element = card->element();
  if (card->isHeld) {
    if (toolkit::Element* mark = HeldMark(element)) mark->Destroy();
  } else {
    playSound(cardSound, 1, 0);
    toolkit::Element& mark =
        toolkit::Image(element, kHeldSprite, toolkit::ImageMode::kNative, {0, 0}, {});
    if (play_state::InGamble(_state)) mark.active = false;  // the gamble's holds are not shown
  }
  card->isHeld = !card->isHeld;
}

void Game::StartDraw() {
  OnHoldsChosen();
  playSound(dealSound, 1, 0);
  _state = play_state::kDrawing;
  cardPanel->Get<Swipe>()->SetEnable(false);
  SetInteractable(dealButton, false);

  for (std::size_t h = 0; h < static_cast<std::size_t>(_hand) && h < cards.size(); ++h) {
    std::vector<std::int32_t> copy = _deck;  // every hand draws from its own full copy
    for (std::size_t i = 0; i < 5; ++i) {
      Card* card = cards[h][i];
      if (card->isHeld) {
        _cards[h][i] = _cards[0][i];
      } else {
        _cards[h][i] = engine::TakeCard(copy, services_.random);
        card->_face = _cards[h][i];
      }
    }
  }
  OpenCards(_speed);
}

void Game::OpenCards(int speed) {
  StartSequence(RevealSequence(speed));
}

toolkit::Sequence Game::RevealSequence(int speed) {
  // Closing pass: the faces left up by the last reveal are turned down first, one per start.
  if (_state_card >= 1) {
    for (Card* card : cards0) {
      if (card->isOpen && !card->isHeld) {
        card->Close();
        OpenCards(speed);
        co_return;
      }
    }
  }
  _state_card = 0;

  for (Card* card : cards0) {
    if (card->isOpen) continue;
    co_await toolkit::Wait(kRevealLeadSeconds);
    if (speed < 4) {
      playSound(flipSound, 0.5f, 0);
    } else {
      playSound(openSound, 0.35f, 0);
    }
    card->Open(speed);
    co_await toolkit::Wait((5 - speed) * kRevealStepSeconds);
    OpenCards(speed);
    co_return;
  }

  if (_state != play_state::kDrawing) {
    onOpenCardsEnded();
    co_return;
  }
  const int hands = _hand;
  for (int j = 1; j < hands && static_cast<std::size_t>(j) < cards.size(); ++j) {
    for (Card* card : cards[static_cast<std::size_t>(j)]) card->Open(5);
    playSound(openSound, 0.2f, 0);
    co_await toolkit::Wait((hands * 0.01 + 0.5) / hands);
  }
  co_await toolkit::Wait(kRevealTailSeconds);
  onOpenCardsEnded();
}

void Game::onOpenCardsEnded() {
  _state_card = 1;
  if (_state == play_state::kDealing) {
    SetText(dealText, "DRAW");
    const int row = CheckHand(0);
    toolkit::Element* message = messageBoard->FirstTextElement();
    if (row >= 0) {
      playSound(handSound, 1, 0);
      SetText(message, RowName(static_cast<std::size_t>(row)));
      messageBoard->active = true;
      ShowRowCount(static_cast<std::size_t>(row), "1x");
    } else if (services_.prefs.GetInt(keys::kPlayCount, 0) <= kHintPlays) {
      SetText(message, "TAP OR SWIPE CARDS TO HOLD");
      messageBoard->active = true;
    }
    SetInteractable(dealButton, true);
    cardPanel->Get<Swipe>()->SetEnable(true);
    _state = play_state::kHolding;
    OnDealShown();
  } else if (_state == play_state::kDrawing) {
    SetText(dealText, "DEAL");
    messageBoard->active = false;
    std::vector<std::int32_t> count(reward_type.size(), 0);
    std::int32_t total = 0;
    for (std::size_t h = 0; h < static_cast<std::size_t>(_hand); ++h) {
      _result[h] = CheckHand(static_cast<int>(h));
      if (_result[h] >= 0) {
        ++count[static_cast<std::size_t>(_result[h])];
        ++total;
      }
    }
    if (total > 0) {
      doubleObject->active = true;
      plusObject->active = false;
    }
    ShowResults(count);
    for (int i = 0; i < 5; ++i) {
      if (cards0[static_cast<std::size_t>(i)]->isHeld) HoldCard(i);
    }
    UpdateResult(count);
    OnPlaySettled(count);
    for (toolkit::Element* button : buttons) SetInteractable(button, true);
    _state = play_state::kReady;
  } else if (_state == play_state::kGambleReveal) {
    FinishDouble();
  }
}

}  // namespace quintaro
