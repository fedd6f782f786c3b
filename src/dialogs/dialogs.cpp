// Pop-ups built over a view: the two-button confirmation, the one-button alert, the review
// prompt, the alert's result router with the video reward, and the options panel.
#include <cctype>
#include <functional>
#include <string>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "screens/table_view.h"

namespace quintaro {

namespace {

constexpr const char* kStarSprite = "Images/star";
constexpr const char* kVersion = "v1.0.0";
constexpr const char* kAdRewardWord = "GetAdReward";
constexpr const char* kCashUnsavedNotice = "CashUnsavedNotice";
constexpr float kConfirmVolume = 0.35f;
constexpr float kAlertVolume = 0.5f;
constexpr float kCreditDelaySeconds = 0.1f;

constexpr toolkit::Vec2 kDialogSize{540, 320};
constexpr toolkit::Vec2 kDialogButtonSize{220, 60};
constexpr toolkit::Vec2 kOptionsSize{540, 740};
constexpr toolkit::Vec2 kMoreSize{540, 400};
// The names of the options panel's rows.
const toolkit::TextStyle kOptionRow{.font = Game::COMMON_FONT,
                                    .size = 35,
                                    .color = palette::kWhite,
                                    .align = toolkit::Align::kLeft,
                                    .outline = std::nullopt};

// A panel's row that answers a tap anywhere on it, its word included, as its control does;
// added before the row's word and control, so that the control stays on top.
toolkit::Element& WholeRow(toolkit::Element& panel, float y, std::function<void()> on_click,
                           std::string name) {
  toolkit::Element& row =
      toolkit::Panel(panel, {0, y}, {360, 58}, palette::kClear, std::move(name));
  row.button.emplace();
  row.button->on_click = std::move(on_click);
  return row;
}

// What each table display is, under its switch.
std::string DisplayNote(bool classic) {
  return classic ? "The table as it has always looked."
                 : "Wins named with their credits, losers dimmed,\nprompts clear of the cards.";
}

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
  toolkit::Image(backdrop, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, kDialogSize);
  toolkit::Text(backdrop, title, styles::kTitle, {0, 100}, {500, 200}, "Title");
  toolkit::Text(backdrop, body, styles::kBody, {0, 10}, {500, 200}, "Body");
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
  toolkit::Label(button, text, styles::kButtonLabel, {240, 100});
}

}  // namespace

void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                       const std::string& cancel, const std::function<void(bool)>& callback,
                       toolkit::Element* view) {
  ShowConfirm(title, body, ok, cancel, callback, view, DialogNames{});
}

void Game::ShowConfirm(const std::string& title, const std::string& body, const std::string& ok,
                       const std::string& cancel, const std::function<void(bool)>& callback,
                       toolkit::Element* view, const DialogNames& names) {
  if (view == nullptr) {
    services_.log.Warning("dialog \"" + title + "\" has no view to open over");
    return;
  }
  toolkit::Element& backdrop = DialogFrame(*this, *view, title, body);
  backdrop.name = names.root;
  DialogButton(
      *this, backdrop, sprites::kGreen, {120, -100}, ok,
      [callback] {
        if (callback) callback(true);
      },
      names.ok);
  DialogButton(
      *this, backdrop, sprites::kGray, {-120, -100}, cancel,
      [callback] {
        if (callback) callback(false);
      },
      names.cancel);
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
      *this, backdrop, sprites::kGreen, {0, -100}, ok, [this, arg] { ResultConfirmView(arg); },
      "OkButton");
  playSound(popupSound, kAlertVolume, 0);
}

void Game::ShowCashUnsaved() {
  toolkit::Element* view = isPlaying ? gameView : mainView;
  // The shop is drawn over both: a save failing there (a pack, the bonus) is told over it.
  if (ShopBuilt() && shopView->position == toolkit::Vec2{0, 0}) view = shopView;
  if (view == nullptr) return;  // before the screens: the next deal tells it
  if (view->Find(kCashUnsavedNotice) != nullptr) return;  // one notice at a time
  toolkit::Element& backdrop =
      DialogFrame(*this, *view, "NOT SAVED",
                  "YOUR BALANCE COULD NOT BE SAVED.\nThe storage is full or failing.\nNo play "
                  "until it saves: DEAL tries again.");
  backdrop.name = kCashUnsavedNotice;
  DialogButton(*this, backdrop, sprites::kGreen, {0, -100}, "OK", {}, "OkButton");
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
  const auto added = ChangeCash(AD_REWARD, CashChange::kVideoReward);
  if (!added) return;
  // The shop's count-up ticks as it goes; without a shop the credit clip says it instead.
  if (!ShopBuilt()) playSound(creditSound, 1, kCreditDelaySeconds);
  ShowCoinsArrived(*added);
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
  toolkit::Element& backdrop = BuildOptionsFrame(*view);
  BuildSoundRows(backdrop);
  BuildSpeedAndMoreRows(backdrop, view);
  BuildRatingRows(backdrop);
  BuildKeysLine(backdrop);  // screens/keys.cpp
}

toolkit::Element& Game::BuildOptionsFrame(toolkit::Element& view) {
  // The scrim, the frame, its close button and the title; the panel lives on the scrim.
  toolkit::Element& backdrop = toolkit::Scrim(view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  backdrop.name = "OptionsPanel";
  toolkit::Image(backdrop, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, kOptionsSize);

  // Top-right corner of the panel less 10 in each direction.
  toolkit::Element& close =
      toolkit::Image(backdrop, sprites::kClose, toolkit::ImageMode::kNative,
                     {kOptionsSize.x / 2 - 10, kOptionsSize.y / 2 - 10}, {}, {}, "CloseButton");
  close.button.emplace();
  close.button->on_click = [this, &backdrop] {
    playSound(buttonSound, 1, 0);
    speedText = nullptr;  // the label goes with the panel
    backdrop.Destroy();
  };

  toolkit::Text(backdrop, "OPTIONS", styles::kTitle, {0, 310}, {500, 200}, "Title");
  return backdrop;
}

void Game::BuildSoundRows(toolkit::Element& backdrop) {
  const toolkit::TextStyle& row = kOptionRow;
  WholeRow(
      backdrop, 230, [this] { onSoundSetting(); }, "SoundRow");
  WholeRow(
      backdrop, 170, [this] { onAmbientSetting(); }, "AmbientRow");
  toolkit::Text(backdrop, "SOUND", row, {0, 230}, {300, 80});
  toolkit::Button(
      backdrop, isSound ? sprites::kCheck : sprites::kGray, {135, 230}, {50, 50},
      [this] { onSoundSetting(); }, "SoundButton");
  toolkit::Text(backdrop, "AMBIENT", row, {0, 170}, {300, 80});
  toolkit::Button(
      backdrop, isAmbient ? sprites::kCheck : sprites::kGray, {135, 170}, {50, 50},
      [this] { onAmbientSetting(); }, "AmbientButton");
}

void Game::BuildSpeedAndMoreRows(toolkit::Element& backdrop, toolkit::Element* view) {
  // Reveal speed, one row pitch (60) below the ambient row, in the free band above the rating
  // text; the button's right edge lines up with the check boxes'.
  const toolkit::TextStyle& row = kOptionRow;
  WholeRow(
      backdrop, 110, [this] { onSpeed(); }, "SpeedRow");
  WholeRow(
      backdrop, 50, [this, view] { ShowMorePanel(view); }, "MoreRow");
  toolkit::Text(backdrop, "SPEED", row, {0, 110}, {300, 80});
  toolkit::Element& speed = toolkit::Button(
      backdrop, sprites::kGreen, {80, 110}, {160, 50}, [this] { onSpeed(); }, "SpeedButton");
  toolkit::TextStyle speed_label = styles::kSmallButtonLabel;
  speed_label.best_fit = true;
  speedText = &toolkit::Label(speed, "SPEED " + std::string(static_cast<std::size_t>(_speed), '>'),
                              speed_label, {150, 50}, {}, "SpeedText");

  // The table's display and the odds switches: one row opening their own panel, in the band
  // between the speed row and the rating text.
  toolkit::Text(backdrop, "MORE", row, {0, 50}, {300, 80});
  toolkit::Element& more = toolkit::Button(
      backdrop, sprites::kGreen, {80, 50}, {160, 50}, [this, view] { ShowMorePanel(view); },
      "MoreButton");
  toolkit::Label(more, "TABLE, ODDS", speed_label, {150, 50});
}

void Game::ShowMorePanel(toolkit::Element* view) {
  // Over the options: the table's display (CLEAR or CLASSIC, with a line saying what each is)
  // and the way to the odds panel.
  if (view == nullptr) return;
  playSound(buttonSound, 1, 0);
  toolkit::Element& backdrop = toolkit::Scrim(*view, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  backdrop.name = "MorePanel";
  toolkit::Image(backdrop, sprites::kPopup, toolkit::ImageMode::kSliced, {0, 0}, kMoreSize);
  toolkit::Element& close =
      toolkit::Image(backdrop, sprites::kClose, toolkit::ImageMode::kNative,
                     {kMoreSize.x / 2 - 10, kMoreSize.y / 2 - 10}, {}, {}, "CloseButton");
  close.button.emplace();
  close.button->on_click = [this, &backdrop] {
    playSound(buttonSound, 1, 0);
    backdrop.Destroy();
  };
  toolkit::Text(backdrop, "MORE OPTIONS", styles::kTitle, {0, kMoreSize.y / 2 - 60}, {500, 100},
                "Title");

  toolkit::TextStyle choice = styles::kSmallButtonLabel;
  choice.best_fit = true;
  toolkit::Element& display_row = WholeRow(backdrop, 100, {}, "DisplayRow");
  WholeRow(
      backdrop, -60, [this, view] { ShowOddsPanel(view); }, "OddsRow");
  toolkit::Text(backdrop, "TABLE", kOptionRow, {0, 100}, {300, 80});
  toolkit::Element& display =
      toolkit::Button(backdrop, sprites::kGreen, {80, 100}, {160, 50}, {}, "DisplayButton");
  toolkit::Element& display_label = toolkit::Label(
      display, ClassicChosen(services_.prefs) ? keys::kClassicDisplay : keys::kClearDisplay, choice,
      {150, 50});
  toolkit::TextStyle note_style = styles::kBody;
  note_style.size = 22;
  note_style.best_fit = true;
  toolkit::Element& note = toolkit::Text(backdrop, DisplayNote(ClassicChosen(services_.prefs)),
                                         note_style, {0, 30}, {480, 70}, "DisplayNote");
  display.button->on_click = [this, &display_label, &note] {
    playSound(buttonSound, 1, 0);
    const bool classic = !ClassicChosen(services_.prefs);
    SetTableDisplay(classic);
    SetText(&display_label, classic ? keys::kClassicDisplay : keys::kClearDisplay);
    SetText(&note, DisplayNote(classic));
  };
  display_row.button->on_click = [&display] { display.button->on_click(); };

  toolkit::Text(backdrop, "ODDS", kOptionRow, {0, -60}, {300, 80});
  toolkit::Element& odds_button = toolkit::Button(
      backdrop, sprites::kGreen, {80, -60}, {160, 50}, [this, view] { ShowOddsPanel(view); },
      "OddsButton");
  toolkit::Label(odds_button, "ODDS >", choice, {150, 50});
}

void Game::BuildRatingRows(toolkit::Element& backdrop) {
  // The invitation to rate, five stars, the rate button and the version.
  const std::string product = UpperCase(PROJECT_NAME);
  toolkit::Text(backdrop, "Are you enjoying\n'" + product + "'?\nPlease rate'" + product + "'!",
                styles::kBody, {0, -130}, {520, 200}, "RatingText");
  for (const float x : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f}) {
    toolkit::Image(backdrop, kStarSprite, toolkit::ImageMode::kNative, {x, -210}, {});
  }

  toolkit::Element& rate = toolkit::Button(
      backdrop, sprites::kGreen, {0, -280}, {316, 60}, [this] { RateAction(); }, "RateButton");
  toolkit::Label(rate, "RATE NOW", styles::kButtonLabel, {400, 100});

  toolkit::Text(backdrop, kVersion, Style(COMMON_FONT, 25, palette::kWhite, toolkit::Align::kRight),
                {kOptionsSize.x / 2 - 75, 35 - kOptionsSize.y / 2}, {100, 40}, "Version");
}

}  // namespace quintaro
