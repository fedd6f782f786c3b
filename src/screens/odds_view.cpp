// The odds' parts of the table: the exact return under the title, the STRATEGY link (CLEAR), the
// board of hints and checks and the BEST marks over the main hand's cards.
#include "engine/game.h"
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
  returnText = &toolkit::Text(table, "", small, {classic ? 10.0f : -50.0f, return_y},
                              {classic ? 300.0f : 180.0f, 24}, "ReturnText");
  returnText->active = false;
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
    strategyBoard = &toolkit::Panel(table, {0, -20}, {W, 50}, kBoardTint, "StrategyBoard");
    toolkit::Text(*strategyBoard, "", message, {0, 0}, {600, 46}, "StrategyText");
  } else {
    // CLEAR: over the title and the return, between the top buttons, where it covers no hand.
    const toolkit::Vec2 size{W - kTopButtonsRoom, kTopBoardHeight};
    strategyBoard = &toolkit::Panel(table, {15, H / 2 - 48}, size, kTopBoardTint, "StrategyBoard");
    toolkit::Text(*strategyBoard, "", message, {0, 0}, {size.x - 10, size.y - 4}, "StrategyText");
  }
  strategyBoard->active = false;

  toolkit::TextStyle mark = Style(COMMON_FONT, 22, palette::kGold);
  mark.outline = palette::kBlack;
  for (std::size_t i = 0; i < hintMarks.size(); ++i) {
    const toolkit::Element& card = cards0[i]->element();
    // Text only, so taps and swipes still reach the card under it.
    // In the card's upper right: the rank is in the upper left, the HELD tab along the lower
    // edge and a wild card's label across the middle.
    const float w = card.size.x * card.scale.x;
    const float h = card.size.y * card.scale.y;  // the card is drawn scaled
    hintMarks[i] = &toolkit::Text(*cardPanel, "BEST", mark,
                                  {card.position.x + 0.2f * w, card.position.y + 0.3f * h},
                                  {0.55f * w, 30}, "HintMark");
    hintMarks[i]->active = false;
  }
  StartVariantAnalysis(game);
}

}  // namespace quintaro
