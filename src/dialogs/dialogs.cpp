// Pop-ups built over a view: the two-button confirmation, the one-button alert, the review
// prompt, the alert's result router with the video reward, and the options panel.
#include <cctype>
#include <functional>
#include <string>

#include "engine/game.h"
#include "widgets/number.h"

namespace quintaro {

namespace {

constexpr const char* kPopupSprite = "Images/popup";
constexpr const char* kGreenSprite = "Images/bt_green";
constexpr const char* kGraySprite = "Images/bt_gray";
constexpr const char* kCheckOnSprite = "Images/bt_check";
constexpr const char* kCloseSprite = "Images/bt_close";
constexpr const char* kStarSprite = "Images/star";
constexpr const char* kVersion = "v1.0.0";
constexpr const char* kAdRewardWord = "GetAdReward";
constexpr float kConfirmVolume = 0.35f;
constexpr float kAlertVolume = 0.5f;
constexpr float kCreditDelaySeconds = 0.1f;

constexpr toolkit::Vec2 kDialogSize{540, 320};
constexpr toolkit::Vec2 kDialogButtonSize{220, 60};
constexpr toolkit::Vec2 kOptionsSize{540, 740};

std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Builds the backdrop, the frame and the title and body texts shared by confirmations and
// alerts; returns the backdrop, the root of the pop-up.
toolkit::Element& DialogFrame(Game& game, toolkit::Element& view, const std::string& title,
                              const std::string& body) {
  toolkit::Element& backdrop = toolkit::Scrim(view, {game.W_WIDTH, game.W_HEIGHT}, palette::kScrim);
  backdrop.name = "Dialog";
  toolkit::Image(backdrop, kPopupSprite, toolkit::ImageMode::kSliced, {0, 0}, kDialogSize);
  toolkit::Text(backdrop, title, game.Style(Game::COMMON_FONT, 40, palette::kGold), {0, 100},
                {500, 200}, "Title");
  toolkit::Text(backdrop, body, game.Style(Game::COMMON_FONT, 30, palette::kWhite), {0, 10},
                {500, 200}, "Body");
  return backdrop;
}

// A dialog button: the click, the answer, then the whole pop-up goes (after this frame, so
// whatever the answer opened is already in place when the pop-up disappears).
void DialogButton(Game& game, toolkit::Element& backdrop, const char* sprite, toolkit::Vec2 centre,
                  const std::string& text, std::function<void()> answer, std::string name) {
  toolkit::Element& button = toolkit::Button(
      backdrop, sprite, centre, kDialogButtonSize,
      [&game, &backdrop, answer = std::move(answer)] {
        game.playSound(game.buttonSound, 1, 0);
        if (answer) answer();
        backdrop.Destroy();
      },
      std::move(name));
  toolkit::TextStyle label = game.Style(Game::COMMON_FONT, 35, palette::kWhite);
  label.outline = palette::kBlack;
  toolkit::Label(button, text, label, {240, 100});
}

}  // namespace

void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                       const std::string& cancel, std::function<void(bool)> callback,
                       toolkit::Element* view) {
  if (view == nullptr) {
    services_.log.Warning("dialog \"" + title + "\" has no view to open over");
    return;
  }
  toolkit::Element& backdrop = DialogFrame(*this, *view, title, body);
  DialogButton(
      *this, backdrop, kGreenSprite, {120, -100}, ok,
      [callback] {
        if (callback) callback(true);
      },
      "OkButton");
  DialogButton(
      *this, backdrop, kGraySprite, {-120, -100}, cancel,
      [callback] {
        if (callback) callback(false);
      },
      "CancelButton");
  playSound(popupSound, kConfirmVolume, 0);
}

void Game::ShowAlert(const std::string& title, const std::string& body, const std::string& ok,
                     const std::string& arg, toolkit::Element* view) {
  if (view == nullptr) {
    services_.log.Warning("alert \"" + title + "\" has no view to open over");
    return;
  }
  toolkit::Element& backdrop = DialogFrame(*this, *view, title, body);
  DialogButton(
      *this, backdrop, kGreenSprite, {0, -100}, ok, [this, arg] { ResultConfirmView(arg); },
      "OkButton");
  playSound(popupSound, kAlertVolume, 0);
}

void Game::ShowReviewAlert(bool show, toolkit::Element* view) {
  if (!show) return;
  ShowConfirm(
      "Enjoying Video Poker?",
      "Please rate us or leave us a review!!\n"
      "<size=50><color=#ff9900>\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85\xE2\x98"
      "\x85</color></size>",
      "RATE NOW", "LATER",
      [this](bool rate) {
        if (rate) RateAction();
      },
      view);
}

void Game::ResultConfirmView(const std::string& arg) {
  if (arg == kAdRewardWord) GetAdReward();
}

void Game::GetAdReward() {
  std::int64_t cash = 0;
  if (__builtin_add_overflow(_cash, std::int64_t{AD_REWARD}, &cash)) {
    services_.log.Warning("video reward not credited: the balance is at its limit");
    return;
  }
  _cash = cash;
  _credit = _cash / _denom;
  if (_game >= 0) {
    if (cashNumber != nullptr) cashNumber->SetNumber(_cash, CASH_FORMAT, 2);
    SetText(creditText, CreditLabel());
  }
  if (!ShopBuilt()) {
    playSound(creditSound, 1, kCreditDelaySeconds);
    if (cashNumber_main != nullptr) cashNumber_main->SetNumber(_cash, CASH_FORMAT, 2);
  } else if (cashNumber_shop != nullptr) {
    cashNumber_shop->SetNumberWithAnimation(_cash, CASH_FORMAT, 2, nullptr);
    // The lobby under the shop shows the new balance at once rather than at its next change.
    if (cashNumber_main != nullptr) cashNumber_main->SetNumber(_cash, CASH_FORMAT, 2);
  }
  SaveCash(true);
}

void Game::onOptions(toolkit::Element* view) {
  services_.log.Debug("onOptions");
  playSound(buttonSound, 1, 0);
  ShowOptions(view);
}

void Game::ShowOptions(toolkit::Element* view) {
  if (view == nullptr) {
    services_.log.Warning("options panel has no view to open over");
    return;
  }
  toolkit::Element& backdrop = toolkit::Scrim(*view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  backdrop.name = "OptionsPanel";
  toolkit::Image(backdrop, kPopupSprite, toolkit::ImageMode::kSliced, {0, 0}, kOptionsSize);

  // Top-right corner of the panel less 10 in each direction.
  toolkit::Element& close =
      toolkit::Image(backdrop, kCloseSprite, toolkit::ImageMode::kNative,
                     {kOptionsSize.x / 2 - 10, kOptionsSize.y / 2 - 10}, {}, {}, "CloseButton");
  close.button.emplace();
  close.button->on_click = [this, &backdrop] {
    playSound(buttonSound, 1, 0);
    speedText = nullptr;  // the label goes with the panel
    backdrop.Destroy();
  };

  toolkit::Text(backdrop, "OPTIONS", Style(COMMON_FONT, 40, palette::kGold), {0, 310}, {500, 200},
                "Title");

  const toolkit::TextStyle row = Style(COMMON_FONT, 35, palette::kWhite, toolkit::Align::kLeft);
  toolkit::Text(backdrop, "SOUND", row, {0, 230}, {300, 80});
  toolkit::Button(
      backdrop, isSound ? kCheckOnSprite : kGraySprite, {135, 230}, {50, 50},
      [this] { onSoundSetting(); }, "SoundButton");
  toolkit::Text(backdrop, "AMBIENT", row, {0, 170}, {300, 80});
  toolkit::Button(
      backdrop, isAmbient ? kCheckOnSprite : kGraySprite, {135, 170}, {50, 50},
      [this] { onAmbientSetting(); }, "AmbientButton");

  // Reveal speed, one row pitch (60) below the ambient row, in the free band above the rating
  // text; the button's right edge lines up with the check boxes'.
  toolkit::Text(backdrop, "SPEED", row, {0, 110}, {300, 80});
  toolkit::Element& speed = toolkit::Button(
      backdrop, kGreenSprite, {80, 110}, {160, 50}, [this] { onSpeed(); }, "SpeedButton");
  toolkit::TextStyle speed_label = Style(COMMON_FONT, 30, palette::kWhite);
  speed_label.outline = palette::kBlack;
  speed_label.best_fit = true;
  speedText = &toolkit::Label(speed, "SPEED " + std::string(static_cast<std::size_t>(_speed), '>'),
                              speed_label, {150, 50}, {}, "SpeedText");

  // Odds, hint, strategy check and statistics: one row opening their own panel
  // (dialogs/odds_panel.cpp), in the band between the speed row and the rating text.
  toolkit::Text(backdrop, "ODDS", row, {0, 50}, {300, 80});
  toolkit::Element& odds_button = toolkit::Button(
      backdrop, kGreenSprite, {80, 50}, {160, 50}, [this, view] { ShowOddsPanel(view); },
      "OddsButton");
  toolkit::Label(odds_button, "ODDS >", speed_label, {150, 50});

  const std::string product = UpperCase(PROJECT_NAME);
  toolkit::Text(backdrop, "Are you enjoying\n'" + product + "'?\nPlease rate'" + product + "'!",
                Style(COMMON_FONT, 30, palette::kWhite), {0, -130}, {520, 200}, "RatingText");
  for (const float x : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f}) {
    toolkit::Image(backdrop, kStarSprite, toolkit::ImageMode::kNative, {x, -210}, {});
  }

  toolkit::Element& rate = toolkit::Button(
      backdrop, kGreenSprite, {0, -280}, {316, 60}, [this] { RateAction(); }, "RateButton");
  toolkit::TextStyle rate_label = Style(COMMON_FONT, 35, palette::kWhite);
  rate_label.outline = palette::kBlack;
  toolkit::Label(rate, "RATE NOW", rate_label, {400, 100});

  toolkit::Text(backdrop, kVersion, Style(COMMON_FONT, 25, palette::kWhite, toolkit::Align::kRight),
                {kOptionsSize.x / 2 - 75, 35 - kOptionsSize.y / 2}, {100, 40}, "Version");
}

}  // namespace quintaro
