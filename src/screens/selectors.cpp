// The hands and denomination selectors the table's stake buttons open: a popup over the table
// with one button a choice (ChooseHand, ChooseDenom in wallet/money.cpp decide).
#include <cstdint>
#include <string>

#include "engine/game.h"
#include "engine/saturating.h"
#include "engine/stake_options.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "screens/table_view.h"

namespace quintaro {

namespace {

using engine::kDenoms;
using engine::kHands;

constexpr const char* kOrangeSprite = "Images/bt_orange";

constexpr toolkit::Vec2 kSelectorSize{540, 600};
constexpr toolkit::Vec2 kSelectorClose{260, 290};  // 10 in from the frame's top-right corner
constexpr toolkit::Color kCurrentOutline{1, 1, 1, 1};

// CLEAR: the selector's current choice is green (the others orange or grey) and ringed in white.
void MarkCurrentChoice(toolkit::Element& button) {
  button.image->sprite = sprites::kGreen;
  button.image->outline = kCurrentOutline;
  button.image->outline_offset = {3, -3};
}

}  // namespace

toolkit::Element& Game::BuildSelector(const std::string& name, const std::string& title) {
  // A scrim over the table holding the popup frame, its close button and the title; the whole
  // selector lives on the scrim and goes with it.
  toolkit::Element& selector = toolkit::Scrim(*gameView, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  selector.name = name;
  toolkit::Image(selector, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, kSelectorSize);
  toolkit::Element& close = toolkit::Image(selector, sprites::kClose, toolkit::ImageMode::kNative,
                                           kSelectorClose, {}, {}, "CloseButton");
  close.button.emplace();
  close.button->on_click = [this, &selector] {
    playSound(buttonSound, 1, 0);
    selector.Destroy();
  };
  toolkit::Text(selector, title, styles::kTitle, {0, 240}, {500, 200});
  return selector;
}

void Game::ShowDenom() {
  if (gameView == nullptr) return;
  toolkit::Element& selector = BuildSelector("DenomSelector", "CASH DENOMINATION");

  toolkit::TextStyle label = styles::kButtonLabel;
  for (std::size_t i = 0; i < kDenoms.size(); ++i) {
    const std::int64_t d = kDenoms[i];
    const std::int64_t need =
        engine::SaturatingMul<std::int64_t>(d, _hand);  // one credit on every hand
    services_.log.Debug("need:" + std::to_string(need) + ", current:" + std::to_string(_cash));
    const bool available = i == 0 || _cash >= need;  // 1 cent is always on offer
    const float column = static_cast<float>(i % 3);
    const std::size_t grid_row = i / 3;
    const float row = static_cast<float>(grid_row);
    toolkit::Element& button = toolkit::Button(
        selector, available ? kOrangeSprite : sprites::kGray,
        {160 * column - 160, 80 * (2 - row) + 10}, {150, 60},
        [this, d, &selector] { ChooseDenom(d, &selector); }, "Denom_" + std::to_string(d));
    button.button->press_tint = false;
    // Before the label exists: an unavailable denomination shows by its gray sprite, its label
    // keeps full colour.
    SetInteractable(&button, available);
    // Gold: a bet of 1 fits at d but the current bet does not, so the choice lowers the bet.
    const bool lowers_bet =
        _cash >= need && _cash < engine::SaturatingMul<std::int64_t>(need, _bet);
    label.color = lowers_bet ? palette::kGold : palette::kWhite;
    toolkit::Label(button, DenomLabel(d, !ShowsClassic(*this)), label, {140, 60});
    if (!ClassicChosen(services_.prefs) && d == _denom) MarkCurrentChoice(button);
  }

  toolkit::Element& coins = toolkit::Button(
      selector, sprites::kGreen, {0, -240}, {320, 60},
      [this, &selector] {
        onShop();
        selector.Destroy();
      },
      "GetCoinsButton");
  label.color = palette::kWhite;
  toolkit::Label(coins, "GET MORE COINS", label, {400, 100});
}

void Game::ShowHand() {
  if (gameView == nullptr) return;
  toolkit::Element& selector = BuildSelector("HandSelector", "HANDS TO PLAY");

  const toolkit::TextStyle& label = styles::kButtonLabel;
  for (std::size_t i = 0; i < kHands.size(); ++i) {
    const int n = kHands[i];
    toolkit::Element& button = toolkit::Button(
        selector, kOrangeSprite, {0, 80 * (2.5f - static_cast<float>(i)) - 40}, {400, 60},
        [this, n, &selector] { ChooseHand(n, &selector); }, "Hand_" + std::to_string(n));
    toolkit::Label(button, std::to_string(n), label, {400, 60});
    if (!ClassicChosen(services_.prefs) && n == _hand) MarkCurrentChoice(button);
  }
}

}  // namespace quintaro
