// The odds' parts of the table: the exact return under the title, the STRATEGY link (CLEAR), the
// board of hints and checks and the BEST marks over the main hand's cards.
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "engine/play_state.h"
#include "screens/palette.h"
#include "screens/table_view.h"
#include "widgets/card.h"

namespace quintaro {

namespace {
constexpr toolkit::Color kBoardTint{0, 0, 0.5f, 0.8f};
constexpr toolkit::Color kStrategyButtonTint{0, 0, 0.3f, 0.6f};
constexpr float kTopButtonsRoom = 300;  // the two top buttons and a margin, units
constexpr float kTopBoardHeight = 76;
constexpr float kClassicReturnBelowTop = 14;  // the return's centre below the screen's top, units
constexpr toolkit::Color kTopBoardTint{0, 0, 0.4f, 1};  // opaque: the title under it would show
constexpr const char* kTrainerStop = "TrainerStop";     // the stop's root element
constexpr float kTrainerStopRaise = 120;                // virtual units above the screen's centre
constexpr float kTrainerButtonText = 30;
constexpr int kTrainerLinesText = 24;  // the strategy card's lines under the stop's message
}  // namespace

void Game::BuildOddsView(toolkit::Element& table, int game) {
  if (!odds) LoadOdds();
  const float W = W_WIDTH;
  const float H = W_HEIGHT;
  const bool classic = ShowsClassic(*this);
  toolkit::TextStyle small = Style(COMMON_FONT, 18, palette::kWhite);
  small.outline = palette::kShade;
  // CLASSIC: above the title, in the band the top buttons leave, clear of the pay table's top
  // row (which the 13- and 14-row tables raise to just under the title). CLEAR: under the title,
  // moved left for the STRATEGY button beside it, which opens the page of this variant while the
  // table is ready or a hand is held (the OPTIONS button is disabled then).
  const float return_y = classic ? H / 2 - kClassicReturnBelowTop : H / 2 - 68;
  tableView->returnText = &toolkit::Text(table, "", small, {classic ? 10.0f : -50.0f, return_y},
                                         {classic ? 300.0f : 180.0f, 24}, "ReturnText");
  tableView->returnText->active = false;
  if (!classic) {
    toolkit::Element& button = toolkit::Panel(table, {110, H / 2 - 68}, {128, 26},
                                              kStrategyButtonTint, "TableStrategyButton");
    button.button.emplace();
    button.button->on_click = [this, game] {
      if (_state == play_state::kReady || _state == play_state::kHolding) {
        ShowStrategy(gameView, game);
      }
    };
    toolkit::TextStyle link = Style(COMMON_FONT, 18, palette::kGold);
    link.outline = palette::kShade;
    link.best_fit = true;
    toolkit::Text(button, "STRATEGY \xE2\x80\xBA", link, {0, 0}, {120, 24});
  }

  toolkit::TextStyle message = Style(COMMON_FONT, 24, palette::kGold);
  message.outline = palette::kShade;
  message.best_fit = true;
  if (classic) {
    tableView->strategyBoard =
        &toolkit::Panel(table, {0, -20}, {W, 50}, kBoardTint, "StrategyBoard");
    toolkit::Text(*tableView->strategyBoard, "", message, {0, 0}, {600, 46}, "StrategyText");
  } else {
    // CLEAR: over the title and the return, between the top buttons, where it covers no hand.
    const toolkit::Vec2 size{W - kTopButtonsRoom, kTopBoardHeight};
    tableView->strategyBoard =
        &toolkit::Panel(table, {15, H / 2 - 48}, size, kTopBoardTint, "StrategyBoard");
    toolkit::Text(*tableView->strategyBoard, "", message, {0, 0}, {size.x - 10, size.y - 4},
                  "StrategyText");
  }
  tableView->strategyBoard->active = false;

  toolkit::TextStyle mark = Style(COMMON_FONT, 22, palette::kGold);
  mark.outline = palette::kBlack;
  for (std::size_t i = 0; i < tableView->hintMarks.size(); ++i) {
    const toolkit::Element& card = tableView->cards0[i]->element();
    // Text only, so taps and swipes still reach the card under it.
    // In the card's upper right: the rank is in the upper left, the HELD tab along the lower
    // edge and a wild card's label across the middle.
    const float w = card.size.x * card.scale.x;
    const float h = card.size.y * card.scale.y;  // the card is drawn scaled
    tableView->hintMarks[i] = &toolkit::Text(
        *tableView->cardPanel, "BEST", mark,
        {card.position.x + 0.2f * w, card.position.y + 0.3f * h}, {0.55f * w, 30}, "HintMark");
    tableView->hintMarks[i]->active = false;
  }
  StartVariantAnalysis(game);
}

void TableView::ConnectOdds() {
  RoundEvents& events = game_.events;
  Listen(events.returnShown, [this](const std::string& text) {
    toolkit::Element* line = returnText;
    if (line == nullptr) return;
    line->active = !text.empty();
    if (!text.empty()) Game::SetText(line, text);
  });
  Listen(events.hintShown, [this](int best) {
    for (std::size_t i = 0; i < hintMarks.size(); ++i) {
      if (hintMarks[i] != nullptr) hintMarks[i]->active = (best >> i & 1) != 0;
    }
  });
  Listen(events.strategyMessage, [this](const std::string& text) { ShowStrategyMessage(text); });
  Listen(events.holdCost,
         [this](const std::array<std::int32_t, 5>& hand, int best, const std::string& amount) {
           ShowStrategyMessage(HoldCostText(hand, best, amount));
         });
  Listen(events.hintCleared, [this] {
    for (toolkit::Element* mark : hintMarks) {
      if (mark != nullptr) mark->active = false;
    }
    if (strategyBoard != nullptr) strategyBoard->active = false;
  });
  Listen(events.strategyCleared, [this] {
    if (strategyBoard != nullptr && strategyBoard->active) {
      strategyBoard->active = false;
    }
  });
  Listen(events.trainerStopped, [this](const TrainerAdvice& stop) { ShowTrainerStop(stop); });
}

void TableView::ShowStrategyMessage(const std::string& text) {
  toolkit::Element* board = strategyBoard;
  if (board == nullptr) return;
  Game::SetText(board->FirstTextElement(), text);
  board->active = true;
  board->SetAsLastSibling();
}

void TableView::ShowTrainerStop(const TrainerAdvice& stop_said) {
  Game& g = game_;
  const std::string body = stop_said.body;
  g.ShowConfirm(
      "TRAINER", body, "USE BEST", "DRAW ANYWAY",
      [&g](bool use_best) { g.TrainerAnswer(use_best); }, g.gameView,
      Game::DialogNames{kTrainerStop, "UseBestButton", "DrawAnywayButton"});
  if (toolkit::Element* stop = g.gameView != nullptr ? g.gameView->Find(kTrainerStop) : nullptr) {
    // Above the main hand, so the cards the stop speaks of stay in view; the labels a size
    // smaller, so that DRAW ANYWAY keeps to one line.
    for (toolkit::Element& part : stop->LiveChildren()) part.position.y += kTrainerStopRaise;
    for (const char* name : {"UseBestButton", "DrawAnywayButton"}) {
      if (toolkit::Element* button = stop->Find(name); button && button->FirstTextElement()) {
        button->FirstTextElement()->text->size = kTrainerButtonText;
      }
    }
    if (toolkit::Element* text = stop->Find("Body"); text != nullptr && text->text) {
      text->text->best_fit = true;  // with the lines of the card, a long one may need it
    }
  }
  // The lines of the strategy card the two holds fall under, once the card is in. Derived at
  // the first stop, not as the table is entered: the derivation is one long step of the worker,
  // and the first deals' analyses would wait for it; the stop is read for a while meanwhile.
  const engine::Hand hand = stop_said.hand;
  const int game = stop_said.game;
  const int bet = stop_said.bet;
  const int best_hold = stop_said.best;
  const int hold = stop_said.hold;
  g.RequestStrategy(game, bet, [&g, body, hand, game, bet, best_hold, hold] {
    toolkit::Element* stop = g.gameView != nullptr ? g.gameView->Find(kTrainerStop) : nullptr;
    const engine::analysis::StrategyCard* card = g.StrategyCardOf(game, bet);
    // Only the stop it was asked for, not yet given its lines.
    if (stop == nullptr || card == nullptr || Game::TextOf(stop->Find("Body")) != body) return;
    const std::string lines = LinesVerdict(*card, hand, best_hold, hold);
    if (lines.empty()) return;
    Game::SetText(stop->Find("Body"),
                  body + "\n<size=" + std::to_string(kTrainerLinesText) + ">" + lines + "</size>");
  });
}

}  // namespace quintaro
