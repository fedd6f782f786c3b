// Bet, hands and denomination controls of the game table, the two selectors they open, and the
// money labels shared by every screen.
#include <array>
#include <cstdint>
#include <string>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "wallet/saturating.h"
#include "wallet/stake_options.h"
#include "widgets/number.h"
#include "widgets/number_format.h"

namespace quintaro {

namespace {

using wallet::kDenoms;
using wallet::kHands;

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
  SetText(betText, std::to_string(_bet));
  SetText(totalText, std::to_string(PlayStake()));
  for (std::size_t j = 0; j < reward_type.size() && j < rewardText.size(); ++j) {
    SetText(rewardText[j], std::to_string(PayAt(j)));
  }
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
  SetText(betText, "BET " + std::to_string(_bet));
  services_.prefs.SetInt(keys::kBet, _bet);
  WithdrawDoubleOffer();
}

void Game::WithdrawDoubleOffer() {
  // An offer to double the last win does not survive a change of stake.
  if (doubleObject != nullptr) doubleObject->active = false;
  if (plusObject != nullptr) plusObject->active = true;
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
        wallet::SaturatingMul<std::int64_t>(d, _hand);  // one credit on every hand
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
        _cash >= need && _cash < wallet::SaturatingMul<std::int64_t>(need, _bet);
    label.color = lowers_bet ? palette::kGold : palette::kWhite;
    toolkit::Label(button, DenomLabel(d, !isClassic), label, {140, 60});
    if (!isClassic && d == _denom) MarkCurrentChoice(button);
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

void Game::ChooseDenom(std::int64_t denom, toolkit::Element* selector) {
  playSound(buttonSound, 1, 0);
  if (denom < 1) {
    services_.log.Warning("denomination below 1 cent refused");
    return;
  }
  const std::int64_t need = wallet::SaturatingMul<std::int64_t>(denom, _hand);
  if (_cash >= need && _cash < wallet::SaturatingMul<std::int64_t>(need, _bet)) {
    // Each step is a full bet step (sound, texts, pay texts, stored, offer withdrawn). The
    // bound keeps a bet step that refuses (a play in progress) from looping forever.
    const int before = _bet;
    for (int steps = 0; _bet != 1 && steps < MAXBET; ++steps) onBet();
    if (!isClassic && _bet < before) ShowTableMessage("BET LOWERED TO " + std::to_string(_bet));
  }
  _denom = denom;
  _credit = _cash / _denom;
  SetText(denomText, DenomLabel(_denom, !isClassic));
  RefreshCashDisplays(MoneyShown::kTable);
  services_.prefs.SetLong(keys::kDenom, _denom);
  if (selector != nullptr) selector->Destroy();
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
    if (!isClassic && n == _hand) MarkCurrentChoice(button);
  }
}

void Game::ChooseHand(int hand, toolkit::Element* selector) {
  playSound(buttonSound, 1, 0);
  ChangeHand(hand);
  _hand = hand;
  SetText(handText, std::to_string(_hand));
  SetText(totalText, std::to_string(PlayStake()));
  if (messageBoard != nullptr) messageBoard->SetAsLastSibling();  // over the rebuilt hands
  services_.prefs.SetInt(keys::kHand, _hand);
  if (selector != nullptr) selector->Destroy();
}

Number& Game::AddCashLine(toolkit::Element& parent, const toolkit::TextStyle& style,
                          toolkit::Vec2 centre, toolkit::Vec2 size, std::string name,
                          bool ticking) {
  toolkit::Element& text =
      toolkit::Text(parent, "CASH: $" + widgets::FormatPattern("#,##0.00", _cash, 2), style, centre,
                    size, std::move(name));
  Number& cash = text.AddBehaviour<Number>();
  // A ticking line sounds the credit clip while it counts up, and only while sound is on
  // (onSoundSetting switches it later).
  if (ticking) {
    if (isSound) {
      cash.SetAudio(audioSource.get(), creditSound);
    } else {
      cash.SetAudio(nullptr, "");
    }
  }
  cash.SetNumber(_cash, CASH_FORMAT, 2);
  return cash;
}

void Game::RefreshCashDisplays(MoneyShown where, std::int64_t held_out) {
  if (_game >= 0) {  // the table has been built
    if (cashNumber != nullptr) cashNumber->SetNumber(_cash - held_out * _denom, CASH_FORMAT, 2);
    SetText(creditText, CreditLabel(_credit - held_out));
  }
  // The deal leaves the other screens alone: they catch up at the settlement, and a count-up
  // still running in the shop is not cut short.
  if (where == MoneyShown::kTable) return;
  if (ShopBuilt() && cashNumber_shop != nullptr) {
    if (where == MoneyShown::kCountInShop) {
      cashNumber_shop->SetNumberWithAnimation(_cash, CASH_FORMAT, 2, nullptr);
    } else {
      cashNumber_shop->SetNumber(_cash, CASH_FORMAT, 2);
    }
  }
  if (cashNumber_main != nullptr) cashNumber_main->SetNumber(_cash, CASH_FORMAT, 2);
}

}  // namespace quintaro
