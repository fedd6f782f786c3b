// The CLEAR table display: results on bands in their pay-row colour, losers dimmed, the big-win
// show, the gamble's DEALER and pick marks, messages in the strip, and the "+N COINS" toast.
#include <algorithm>
#include <array>
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "screens/palette.h"
#include "screens/styles.h"
#include "screens/table_layout.h"
#include "screens/table_view.h"
#include "widgets/card.h"
#include "widgets/number_format.h"

namespace quintaro {

namespace {

using toolkit::Color;
using toolkit::Element;

constexpr int kMaxNamedHands = 10;  // above this a band shows its credits; its colour, the row
constexpr Color kBandText{1, 1, 1, 1};
constexpr Color kDarkBandText{0, 0, 0, 1};
constexpr float kBandAlpha = 0.9f;
constexpr Color kLoserDim{0.42f, 0.42f, 0.48f, 1};  // a losing hand's cards, multiplied
constexpr Color kMarkTint{0, 0, 0.35f, 0.85f};      // behind DEALER and YOUR PICK
constexpr int kBigWinStakes = 20;                   // a play returning 20x its stake is big
constexpr double kCelebrationSeconds = 3.0;
constexpr double kCelebrationStep = 1.0 / 30;
constexpr int kCelebrationCoins = 14;
constexpr Color kCelebrationLight{1, 0.85f, 0.2f, 0.35f};
constexpr float kPayTableMiddleBelowTop = 186;  // J to the middle of the pay rows, units
constexpr double kToastSeconds = 3.0;
constexpr Color kToastGreen{0.2f, 1, 0.2f, 1};

// Dark text on the light row colours (gold, green, cyan, light grey), white on the rest.
bool IsLight(const Color& c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.55f;
}

void Dim(const std::array<Card*, 5>& hand, const Color& tint) {
  for (Card* card : hand) {
    if (card != nullptr && card->element().image) card->element().image->tint = tint;
  }
}

// A mark over the lower part of a main-hand card: a dark plate and its word; inactive.
Element& CardMark(Game& game, Element& panel, const Element& card, const std::string& word,
                  const std::string& name) {
  const float w = card.size.x * card.scale.x;
  const float h = card.size.y * card.scale.y;
  Element& plate = toolkit::Panel(panel, {card.position.x, card.position.y - h * 0.3f},
                                  {w * 0.92f, 34}, kMarkTint, name);
  toolkit::TextStyle style = game.Style(Game::COMMON_FONT, 26, palette::kGold);
  style.outline = palette::kBlack;
  style.best_fit = true;
  toolkit::Text(plate, word, style, {0, 0}, {w * 0.88f, 34});
  plate.active = false;
  return plate;
}

}  // namespace

bool Game::IsBigWin() const {
  if (_result.empty() || reward_type.empty()) return false;
  const std::int64_t stake = PlayStake();
  if (stake > 0 && _win >= kBigWinStakes * stake) return true;
  // The rows run from the highest pay down: the lowest "FOUR ..." row and all above it.
  int lowest_four = -1;
  for (std::size_t r = 0; r < reward_type.size(); ++r) {
    if (RowName(r).rfind("FOUR ", 0) == 0) lowest_four = static_cast<int>(r);
  }
  return _result[0] >= 0 && _result[0] <= lowest_four;
}

void Game::OnAnyPress() {
  if (tableView && tableView->celebration != nullptr) tableView->EndCelebration();
}

void TableView::ShowClearResults() {
  const std::size_t hands = std::min(static_cast<std::size_t>(game_._hand), winPanel.size());
  for (std::size_t h = 0; h < hands; ++h) {
    Element* panel = winPanel[h];
    const int row = h < game_._result.size() ? game_._result[h] : -1;
    Element* label = panel->FirstTextElement();
    if (row < 0) {
      // A loser: no band, no words; its cards dimmed.
      panel->active = false;
      if (h < cards.size()) Dim(cards[h], kLoserDim);
      continue;
    }
    const std::size_t r = static_cast<std::size_t>(row);
    const Color colour = game_.colors[r];
    panel->active = true;
    panel->image->tint = colour.WithAlpha(kBandAlpha);
    if (label == nullptr) continue;
    const std::string credits = std::to_string(game_.PayAt(r));
    const bool named = h == 0 || static_cast<std::size_t>(game_._hand) <= kMaxNamedHands;
    label->text->text = named ? game_.RowName(r) + " " + credits : credits;
    const bool light = IsLight(colour);
    label->text->color = light ? kDarkBandText : kBandText;
    label->text->outline = light ? std::nullopt : std::optional<Color>(palette::kShade);
  }
}

void TableView::UndimHands() {
  for (const auto& hand : cards) Dim(hand, palette::kWhite);
}

void TableView::StartCelebration() {
  EndCelebration();
  Element& show = toolkit::Panel(*game_.gameView, {0, 0}, {game_.W_WIDTH, game_.W_HEIGHT},
                                 kCelebrationLight, "Celebration");
  show.image->catches_input = false;  // the next deal's tap goes through (and ends it)
  toolkit::TextStyle big = game_.Style(Game::COMMON_FONT, 90, palette::kGold);
  big.outline = palette::kBlack;
  big.best_fit = true;
  big.size = toolkit::kBestFitMax * 2;
  // Over the pay table, so the hands' results stay in sight under the light.
  const float pay_middle = game_.TableFrame().pay_table_top - kPayTableMiddleBelowTop;
  toolkit::Text(show, "BIG WIN", big, {0, pay_middle + 45}, {560, 120}, "CelebrationTitle");
  toolkit::TextStyle amount = big;
  amount.size = 60;
  toolkit::Text(show, widgets::FormatPattern("#,##0", game_._win, 0) + " CREDITS", amount,
                {0, pay_middle - 55}, {560, 80}, "CelebrationAmount");
  for (int i = 0; i < kCelebrationCoins; ++i) {
    Element& coin = toolkit::Image(show, "Images/coin_1", toolkit::ImageMode::kStretched,
                                   {0, game_.W_HEIGHT}, {54, 42});
    coin.image->catches_input = false;
  }
  celebration = &show;
  game_.playSound(game_.win1Sound, 1, 0);
  celebrationRun = game_.StartSequence(CelebrationSequence());
}

toolkit::Sequence TableView::CelebrationSequence() {
  // Coins fall from the top in staggered columns while the light pulses; then it all goes.
  const int steps = static_cast<int>(kCelebrationSeconds / kCelebrationStep);
  for (int step = 0; step < steps && celebration != nullptr; ++step) {
    int i = 0;
    for (Element& child : celebration->LiveChildren()) {
      if (!child.image) continue;
      const float lane = static_cast<float>(i % 7) - 3;
      const float start = static_cast<float>((i * 37) % 100) / 100;
      const float t = static_cast<float>(step) / static_cast<float>(steps) * 2.2f + start;
      const float fall = t - static_cast<float>(static_cast<int>(t));
      const int wave = i / 7;  // each further seven coins fall 30 units to the right
      child.position = {lane * game_.W_WIDTH / 7.5f + static_cast<float>(wave) * 30 - 15,
                        game_.W_HEIGHT / 2 + 40 - fall * (game_.W_HEIGHT + 80)};
      ++i;
    }
    const float pulse = static_cast<float>(step % 20) / 20;
    celebration->image->tint.a =
        kCelebrationLight.a * (0.6f + 0.4f * (pulse < 0.5f ? pulse * 2 : 2 - pulse * 2));
    co_await toolkit::Wait(kCelebrationStep);
  }
  celebrationRun = 0;
  EndCelebration();
}

void TableView::EndCelebration() {
  if (celebrationRun != 0) {
    const toolkit::SequenceId run = celebrationRun;
    celebrationRun = 0;
    game_.app().sequences().Cancel(run);
  }
  if (celebration != nullptr) celebration->Destroy();
  celebration = nullptr;
}

void TableView::BuildGambleMarks() {
  if (classic()) {
    dealerMark = nullptr;
    pickMark = nullptr;
    return;
  }
  dealerMark = &CardMark(game_, *cardPanel, cards0[0]->element(), "DEALER", "DealerMark");
  pickMark = &CardMark(game_, *cardPanel, cards0[1]->element(), "YOUR PICK", "PickMark");
}

void TableView::ShowGambleMarks(int pick) {
  if (dealerMark != nullptr) dealerMark->active = true;
  if (pickMark == nullptr) return;
  pickMark->active = pick >= 1 && pick <= 4;
  if (!pickMark->active) return;
  const Element& card = cards0[static_cast<std::size_t>(pick)]->element();
  pickMark->position.x = card.position.x;
}

void TableView::HideGambleMarks() {
  if (dealerMark != nullptr) dealerMark->active = false;
  if (pickMark != nullptr) pickMark->active = false;
}

void TableView::ShowTableMessage(const std::string& text) {
  if (messageBoard == nullptr) return;
  Game::SetText(messageBoard->FirstTextElement(), text);
  messageBoard->active = true;
  messageBoard->SetAsLastSibling();
}

bool TableView::IdlePromptFree() const {
  for (const Card* card : cards0) {
    if (card != nullptr && card->isOpen) return false;
  }
  for (Element* panel : winPanel) {
    if (panel != nullptr && panel->active && !Game::TextOf(panel->FirstTextElement()).empty()) {
      return false;
    }
  }
  return true;
}

void Game::ShowCoinsArrived(std::int64_t coins) {
  if (ShowsClassic(*this) || coins <= 0 || !ShopBuilt()) return;
  Element* popup = shopView->Child(1);
  if (popup == nullptr) return;
  if (coinsToast == nullptr) {
    toolkit::TextStyle style = Style(COMMON_FONT, 30, kToastGreen, toolkit::Align::kRight);
    style.outline = palette::kBlack;
    style.best_fit = true;
    // On the cash line's row, right of the balance (which ends before x = 10 up to $99,999,999)
    // and left of the close button.
    coinsToast = &toolkit::Text(*popup, "", style, {112, 350}, {196, 40}, "CoinsToast");
  }
  coinsToast->text->text = "+" + widgets::FormatPattern("#,##0", coins, 0) + " COINS";
  coinsToast->active = true;
  if (toastRun != 0) app_.sequences().Cancel(toastRun);
  toastRun = StartSequence(ToastSequence(coinsToast));
}

toolkit::Sequence Game::ToastSequence(Element* toast) {
  co_await toolkit::Wait(kToastSeconds);
  toastRun = 0;
  if (toast == coinsToast && coinsToast != nullptr) coinsToast->active = false;
}

}  // namespace quintaro
