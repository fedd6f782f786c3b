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
    Game::SetText(dealText, "DEAL");
    messageBoard->active = false;
    ShowResults(count);
  });
  Listen(events.playWon, [this](std::int64_t win) { OnPlayWon(win); });
  Listen(events.playEnded, [this] { OnEnabled(true); });
  Listen(events.gambleStarted, [this](std::int64_t stake) {
    OnGambleStarted(stake);
    Game::SetText(messageBoard->FirstTextElement(), "SELECT HIGHER CARD");
    messageBoard->active = true;
    for (toolkit::Element* panel : winPanel) panel->active = false;
    OnEnabled(false);
    idleBoard->active = false;
  });
  Listen(events.gambleShown, [this](bool won) {
    Game::SetText(winCaption, "WIN");
    Game::SetText(messageBoard->FirstTextElement(), won ? "YOU WIN" : "GAME OVER");
    messageBoard->active = true;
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
  Listen(events.denomChanged, [this] {
    Game::SetText(denomText, Game::DenomLabel(game_._denom, !ShowsClassic(game_)));
  });
  Listen(events.idleDue, [this] { OnIdleDue(); });
  ConnectOdds();
}

TableView::~TableView() {
  for (const auto& disconnect : disconnects_) disconnect();
  toolkit::Sequencer& sequences = game_.app().sequences();
  if (reveal_run_ != 0) sequences.Cancel(reveal_run_);
  // A big-win show still running goes with its table.
  if (celebrationRun != 0) sequences.Cancel(celebrationRun);
  if (celebration != nullptr) celebration->Destroy();
}

namespace {
// A text element's string, or null when it is missing or hidden.
nlohmann::json Shown(const toolkit::Element* element) {
  if (element == nullptr || !element->text || !element->ActiveInHierarchy()) return nullptr;
  return element->text->text;
}
}  // namespace

void TableView::DumpTexts(nlohmann::json& texts) const {
  texts["message"] = messageBoard != nullptr && messageBoard->active
                         ? Shown(messageBoard->FirstTextElement())
                         : nullptr;
  texts["deal"] = Shown(dealText);
  texts["credit"] = Shown(creditText);
  texts["cash"] = cashNumber != nullptr ? Shown(cashNumber->element().FirstTextElement()) : nullptr;
  texts["win"] = winNumber != nullptr ? Shown(winNumber->element().FirstTextElement()) : nullptr;
  texts["bet"] = Shown(betText);
  texts["hand"] = Shown(handText);
  texts["total"] = Shown(totalText);
  texts["denom"] = Shown(denomText);
  nlohmann::json counts = nlohmann::json::array();
  for (const toolkit::Element* count : countText) counts.push_back(Game::TextOf(count));
  texts["counts"] = counts;
  nlohmann::json pays = nlohmann::json::array();
  for (const toolkit::Element* pay : rewardText) pays.push_back(Game::TextOf(pay));
  texts["pays"] = pays;
  nlohmann::json panels = nlohmann::json::array();
  for (toolkit::Element* panel : winPanel) {
    panels.push_back(panel->active ? Shown(panel->FirstTextElement()) : nullptr);
  }
  texts["win_panels"] = panels;
  texts["double_offered"] = doubleObject != nullptr && doubleObject->active;
}

void TableView::OnDealStarted() {
  winNumber->Invisible();
  for (toolkit::Element* panel : winPanel) panel->active = false;
  for (std::size_t row = 0; row < countText.size(); ++row) game_.ShowRowCount(row, "");
  EndCelebration();
  UndimHands();
  HideGambleMarks();
  OnEnabled(false);
  idleBoard->active = false;
  messageBoard->active = false;
}

void TableView::OnEnabled(bool enabled) {
  for (toolkit::Element* button : buttons) game_.SetInteractable(button, enabled);
}

void TableView::OnOfferChanged(bool offered) {
  if (doubleObject != nullptr) doubleObject->active = offered;
  if (plusObject != nullptr) plusObject->active = !offered;
}

void TableView::OnMainDealt() {
  for (std::size_t i = 0; i < 5; ++i) {
    const std::int32_t code = game_._cards[0][i];
    cards0[i]->_face = code;
    for (std::size_t h = 1; h < cards.size(); ++h) {
      Card* other = cards[h][i];
      other->_face = code;
      other->Close();
      other->isHeld = false;
    }
  }
}

void TableView::OnHoldChanged(int index, bool held) {
  Card* card = cards0[static_cast<std::size_t>(index)];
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
  messageBoard->active = false;
  for (std::size_t h = 1; h < cards.size(); ++h) {
    cards[h][static_cast<std::size_t>(index)]->Hold();
  }
}

void TableView::OnReveal(RevealStep step) {
  switch (step) {
    case RevealStep::kDeal:
    case RevealStep::kDraw:
      OpenCards(game_._speed);
      return;
    case RevealStep::kDealerCard:
      for (Card* card : cards0) card->Close();
      cards0[0]->Open(std::min(kDealerCardFastest, game_._speed));
      HideGambleMarks();
      ShowGambleMarks(-1);
      return;
    case RevealStep::kPick:
      cards0[static_cast<std::size_t>(game_.round.pick)]->Open(game_._speed);
      // Kept after the reveal: the result names the card that decided it.
      ShowGambleMarks(game_.round.pick);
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
    for (Card* card : cards0) {
      if (card->isOpen && !card->isHeld) {
        card->Close();
        OpenCards(speed);
        co_return;
      }
    }
  }
  game_._state_card = 0;

  for (Card* card : cards0) {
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
  for (int j = 1; j < hands && static_cast<std::size_t>(j) < cards.size(); ++j) {
    for (Card* card : cards[static_cast<std::size_t>(j)]) card->Open(5);
    game_.playSound(game_.openSound, 0.2f, 0);
    co_await toolkit::Wait((hands * 0.01 + 0.5) / hands);
  }
  co_await toolkit::Wait(kRevealTailSeconds);
  reveal_run_ = 0;
  game_.onOpenCardsEnded();
}

void TableView::OnDealShown(int row, bool prompt) {
  Game::SetText(dealText, "DRAW");
  toolkit::Element* message = messageBoard->FirstTextElement();
  if (row >= 0) {
    Game::SetText(message, game_.RowName(static_cast<std::size_t>(row)));
    messageBoard->active = true;
    game_.ShowRowCount(static_cast<std::size_t>(row), "1x");
  } else if (prompt) {
    Game::SetText(message, "TAP OR SWIPE CARDS TO HOLD");
    messageBoard->active = true;
  }
  game_.SetInteractable(dealButton, true);
  cardPanel->Get<Swipe>()->SetEnable(true);
}

void TableView::OnDrawDealt() {
  cardPanel->Get<Swipe>()->SetEnable(false);
  game_.SetInteractable(dealButton, false);
  const std::size_t hands = static_cast<std::size_t>(game_._hand);
  for (std::size_t h = 0; h < hands && h < cards.size(); ++h) {
    for (std::size_t i = 0; i < 5; ++i) {
      Card* card = cards[h][i];
      if (!card->isHeld) card->_face = game_._cards[h][i];
    }
  }
}

void TableView::OnPlayWon(std::int64_t win) {
  const bool big = win > 3;
  winNumber->SetNumber(0, Game::WIN_FORMAT, 0);
  winNumber->SetNumberWithAnimation(win, Game::WIN_FORMAT, 0,
                                    [this, big] { game_.StopWinLoop(big); });
  game_.StartWinSound(big);
}

void TableView::OnGambleDecided(bool won, std::int64_t stake) {
  if (!won) {
    winNumber->Invisible();
    return;
  }
  const bool big = stake > 3;
  winNumber->SetNumber(stake, Game::WIN_FORMAT, 0);
  winNumber->SetNumberWithAnimation(stake * 2, Game::WIN_FORMAT, 0,
                                    [this, big] { game_.StopWinLoop(big); });
  game_.StartWinSound(big);
}

void TableView::OnStakeChanged(bool labelled) {
  if (labelled) {
    Game::SetText(betText, "BET " + std::to_string(game_._bet));
    return;
  }
  Game::SetText(betText, std::to_string(game_._bet));
  Game::SetText(totalText, std::to_string(game_.PlayStake()));
  for (std::size_t j = 0; j < game_.reward_type.size() && j < rewardText.size(); ++j) {
    Game::SetText(rewardText[j], std::to_string(game_.PayAt(j)));
  }
}

void TableView::OnHandsChanged(int hand) {
  game_.ChangeHand(hand);
  Game::SetText(handText, std::to_string(hand));
  Game::SetText(totalText, std::to_string(game_.PlayStake()));
  if (messageBoard != nullptr) messageBoard->SetAsLastSibling();  // over the hands
}

void TableView::OnIdleDue() {
  if (!IdlePromptFits()) return;
  toolkit::Element* board = idleBoard;
  board->active = true;
  ++game_._idle;
  const std::string& prompt = game_.str_idle[static_cast<std::size_t>(game_._idle % 4)];
  Game::SetText(board->FirstTextElement(), prompt);
  const float n = static_cast<float>(prompt.size());
  board->size = {20 * n + 140, 70};
  board->position = {0, cardPanel->position.y};  // over the main hand
}

}  // namespace quintaro
