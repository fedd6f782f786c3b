// What both table displays draw alike as the round's events arrive: the clearing at a deal, the
// held marks, the faces dealt and drawn, the reveals, the prompts, the stake texts and the win
// box's count-up. The displays' own parts are classic_table_view.cpp and clear_table_view.cpp.
#include "screens/table_view.h"

#include <algorithm>
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "widgets/card.h"
#include "widgets/number.h"
#include "widgets/swipe.h"

namespace quintaro {

namespace {
constexpr const char* kHeldSprite = "Images/txt_held";
constexpr double kRevealLeadSeconds = 0.07;  // before each main-hand card turns
constexpr double kRevealStepSeconds = 0.07;  // times (5 - speed) after it
constexpr double kRevealTailSeconds = 0.1;   // after the last hand, before the results
constexpr int kGambleRevealSpeed = 3;
constexpr int kDealerCardFastest = 3;  // the dealer's card always flips

// The held mark is the card's first child that is not being destroyed.
toolkit::Element* HeldMark(const toolkit::Element& card) {
  return card.FirstLiveChild();
}
}  // namespace

std::shared_ptr<TableView> MakeClassicTableView(Game& game);
std::shared_ptr<TableView> MakeClearTableView(Game& game);

std::shared_ptr<TableView> MakeTableView(Game& game, bool classic) {
  return classic ? MakeClassicTableView(game) : MakeClearTableView(game);
}

bool ShowsClassic(const Game& game) {
  return game.tableView ? game.tableView->classic() : ClassicChosen(game.services().prefs);
}

bool ClassicChosen(platform::Prefs& prefs) {
  return prefs.GetString(keys::kTableDisplay, keys::kClearDisplay) == keys::kClassicDisplay;
}

TableView::TableView(Game& game) : game_(game) {
  RoundEvents& events = game.events;
  Listen(events.dealStarted, [this] { OnDealStarted(); });
  Listen(events.offerChanged, [this](bool offered) { OnOfferChanged(offered); });
  Listen(events.mainDealt, [this] { OnMainDealt(); });
  Listen(events.holdChanged, [this](int index, bool held) { OnHoldChanged(index, held); });
  Listen(events.handHeld, [this](int index) { OnHandHeld(index); });
  Listen(events.reveal, [this](RevealStep step) { OnReveal(step); });
  Listen(events.dealShown, [this](int row, bool prompt) { OnDealShown(row, prompt); });
  Listen(events.drawDealt, [this] { OnDrawDealt(); });
  Listen(events.resultsShown, [this](const std::vector<std::int32_t>& count) {
    Game::SetText(game_.dealText, "DEAL");
    game_.messageBoard->active = false;
    ShowResults(count);
  });
  Listen(events.playWon, [this](std::int64_t win) { OnPlayWon(win); });
  Listen(events.playEnded, [this] { OnEnabled(true); });
  Listen(events.gambleStarted, [this](std::int64_t stake) {
    OnGambleStarted(stake);
    Game::SetText(game_.messageBoard->FirstTextElement(), "SELECT HIGHER CARD");
    game_.messageBoard->active = true;
    for (toolkit::Element* panel : game_.winPanel) panel->active = false;
    OnEnabled(false);
    game_.idleBoard->active = false;
  });
  Listen(events.gambleShown, [this](bool won) {
    Game::SetText(game_.winCaption, "WIN");
    Game::SetText(game_.messageBoard->FirstTextElement(), won ? "YOU WIN" : "GAME OVER");
    game_.messageBoard->active = true;
  });
  Listen(events.gambleDecided,
         [this](bool won, std::int64_t stake) { OnGambleDecided(won, stake); });
  Listen(events.creditShort, [this] {
    game_.ShowConfirm(
        "NOT ENOUGH CREDIT", "Lower your bet amount, cash denomination, or get more coins.",
        "GET COINS", "CLOSE",
        [this](bool ok) {
          if (ok) game_.onShop();
        },
        game_.gameView);
  });
  Listen(events.stakeChanged, [this](bool labelled) { OnStakeChanged(labelled); });
  Listen(events.handsChanged, [this](int hand) { OnHandsChanged(hand); });
  Listen(events.betLowered, [this](int bet) { OnBetLowered(bet); });
  Listen(events.denomChanged,
         [this] { Game::SetText(game_.denomText, Game::DenomLabel(game_._denom)); });
  Listen(events.idleDue, [this] { OnIdleDue(); });
  ConnectOdds();
}

TableView::~TableView() {
  for (const auto& disconnect : disconnects_) disconnect();
  if (reveal_run_ != 0) game_.app().sequences().Cancel(reveal_run_);
}

void TableView::OnDealStarted() {
  game_.winNumber->Invisible();
  for (toolkit::Element* panel : game_.winPanel) panel->active = false;
  for (std::size_t row = 0; row < game_.countText.size(); ++row) game_.ShowRowCount(row, "");
  game_.EndCelebration();
  game_.UndimHands();
  game_.HideGambleMarks();
  OnEnabled(false);
  game_.idleBoard->active = false;
  game_.messageBoard->active = false;
}

void TableView::OnEnabled(bool enabled) {
  for (toolkit::Element* button : game_.buttons) game_.SetInteractable(button, enabled);
}

void TableView::OnOfferChanged(bool offered) {
  if (game_.doubleObject != nullptr) game_.doubleObject->active = offered;
  if (game_.plusObject != nullptr) game_.plusObject->active = !offered;
}

void TableView::OnMainDealt() {
  for (std::size_t i = 0; i < 5; ++i) {
    const std::int32_t code = game_._cards[0][i];
    game_.cards0[i]->_face = code;
    for (std::size_t h = 1; h < game_.cards.size(); ++h) {
      Card* other = game_.cards[h][i];
      other->_face = code;
      other->Close();
      other->isHeld = false;
    }
  }
}

void TableView::OnHoldChanged(int index, bool held) {
  Card* card = game_.cards0[static_cast<std::size_t>(index)];
  toolkit::Element& element = card->element();
  if (!held) {
    if (toolkit::Element* mark = HeldMark(element)) mark->Destroy();
  } else {
    toolkit::Element& mark =
        toolkit::Image(element, kHeldSprite, toolkit::ImageMode::kNative, {0, 0}, {});
    if (play_state::InGamble(game_._state)) mark.active = false;  // a gamble's holds are hidden
  }
  card->isHeld = held;
}

void TableView::OnHandHeld(int index) {
  game_.messageBoard->active = false;
  for (std::size_t h = 1; h < game_.cards.size(); ++h) {
    game_.cards[h][static_cast<std::size_t>(index)]->Hold();
  }
}

void TableView::OnReveal(RevealStep step) {
  switch (step) {
    case RevealStep::kDeal:
    case RevealStep::kDraw:
      OpenCards(game_._speed);
      return;
    case RevealStep::kDealerCard:
      for (Card* card : game_.cards0) card->Close();
      game_.cards0[0]->Open(std::min(kDealerCardFastest, game_._speed));
      game_.HideGambleMarks();
      game_.ShowGambleMarks(-1);
      return;
    case RevealStep::kPick:
      game_.cards0[static_cast<std::size_t>(game_.round.pick)]->Open(game_._speed);
      // Kept after the reveal: the result names the card that decided it.
      game_.ShowGambleMarks(game_.round.pick);
      return;
    case RevealStep::kGamble:
      OpenCards(kGambleRevealSpeed);
      return;
  }
}

void TableView::OpenCards(int speed) {
  reveal_run_ = game_.StartSequence(RevealSequence(speed));
}

toolkit::Sequence TableView::RevealSequence(int speed) {
  // Closing pass: the faces left up by the last reveal are turned down first, one per start.
  if (game_._state_card >= 1) {
    for (Card* card : game_.cards0) {
      if (card->isOpen && !card->isHeld) {
        card->Close();
        OpenCards(speed);
        co_return;
      }
    }
  }
  game_._state_card = 0;

  for (Card* card : game_.cards0) {
    if (card->isOpen) continue;
    co_await toolkit::Wait(kRevealLeadSeconds);
    if (speed < 4) {
      game_.playSound(game_.flipSound, 0.5f, 0);
    } else {
      game_.playSound(game_.openSound, 0.35f, 0);
    }
    card->Open(speed);
    co_await toolkit::Wait((5 - speed) * kRevealStepSeconds);
    OpenCards(speed);
    co_return;
  }

  if (game_._state != play_state::kDrawing) {
    reveal_run_ = 0;
    game_.onOpenCardsEnded();
    co_return;
  }
  const int hands = game_._hand;
  for (int j = 1; j < hands && static_cast<std::size_t>(j) < game_.cards.size(); ++j) {
    for (Card* card : game_.cards[static_cast<std::size_t>(j)]) card->Open(5);
    game_.playSound(game_.openSound, 0.2f, 0);
    co_await toolkit::Wait((hands * 0.01 + 0.5) / hands);
  }
  co_await toolkit::Wait(kRevealTailSeconds);
  reveal_run_ = 0;
  game_.onOpenCardsEnded();
}

void TableView::OnDealShown(int row, bool prompt) {
  Game::SetText(game_.dealText, "DRAW");
  toolkit::Element* message = game_.messageBoard->FirstTextElement();
  if (row >= 0) {
    Game::SetText(message, game_.RowName(static_cast<std::size_t>(row)));
    game_.messageBoard->active = true;
    game_.ShowRowCount(static_cast<std::size_t>(row), "1x");
  } else if (prompt) {
    Game::SetText(message, "TAP OR SWIPE CARDS TO HOLD");
    game_.messageBoard->active = true;
  }
  game_.SetInteractable(game_.dealButton, true);
  game_.cardPanel->Get<Swipe>()->SetEnable(true);
}

void TableView::OnDrawDealt() {
  game_.cardPanel->Get<Swipe>()->SetEnable(false);
  game_.SetInteractable(game_.dealButton, false);
  const std::size_t hands = static_cast<std::size_t>(game_._hand);
  for (std::size_t h = 0; h < hands && h < game_.cards.size(); ++h) {
    for (std::size_t i = 0; i < 5; ++i) {
      Card* card = game_.cards[h][i];
      if (!card->isHeld) card->_face = game_._cards[h][i];
    }
  }
}

void TableView::OnPlayWon(std::int64_t win) {
  const bool big = win > 3;
  game_.winNumber->SetNumber(0, Game::WIN_FORMAT, 0);
  game_.winNumber->SetNumberWithAnimation(win, Game::WIN_FORMAT, 0,
                                          [this, big] { game_.StopWinLoop(big); });
  game_.StartWinSound(big);
}

void TableView::OnGambleDecided(bool won, std::int64_t stake) {
  if (!won) {
    game_.winNumber->Invisible();
    return;
  }
  const bool big = stake > 3;
  game_.winNumber->SetNumber(stake, Game::WIN_FORMAT, 0);
  game_.winNumber->SetNumberWithAnimation(stake * 2, Game::WIN_FORMAT, 0,
                                          [this, big] { game_.StopWinLoop(big); });
  game_.StartWinSound(big);
}

void TableView::OnStakeChanged(bool labelled) {
  if (labelled) {
    Game::SetText(game_.betText, "BET " + std::to_string(game_._bet));
    return;
  }
  Game::SetText(game_.betText, std::to_string(game_._bet));
  Game::SetText(game_.totalText, std::to_string(game_.PlayStake()));
  for (std::size_t j = 0; j < game_.reward_type.size() && j < game_.rewardText.size(); ++j) {
    Game::SetText(game_.rewardText[j], std::to_string(game_.PayAt(j)));
  }
}

void TableView::OnHandsChanged(int hand) {
  game_.ChangeHand(hand);
  Game::SetText(game_.handText, std::to_string(hand));
  Game::SetText(game_.totalText, std::to_string(game_.PlayStake()));
  if (game_.messageBoard != nullptr) game_.messageBoard->SetAsLastSibling();  // over the hands
}

void TableView::OnIdleDue() {
  if (!IdlePromptFits()) return;
  toolkit::Element* board = game_.idleBoard;
  board->active = true;
  ++game_._idle;
  const std::string& prompt = game_.str_idle[static_cast<std::size_t>(game_._idle % 4)];
  Game::SetText(board->FirstTextElement(), prompt);
  const float n = static_cast<float>(prompt.size());
  board->size = {20 * n + 140, 70};
  board->position = {0, game_.cardPanel->position.y};  // over the main hand
}

}  // namespace quintaro
