// The lobby: title, the scrolling list of variant tiles, the cash line and the shop buttons;
// entering a variant's table and coming back, with the ad and the review prompt on return.
#include <algorithm>
#include <string>

#include "engine/game.h"
#include "poker/catalogue.h"
#include "screens/styles.h"
#include "screens/table_view.h"
#include "wallet/bonus.h"
#include "widgets/number.h"

namespace quintaro {

namespace {

using toolkit::Color;
using toolkit::Element;
using toolkit::ImageMode;
using toolkit::Vec2;

constexpr Color kTileListTint{1, 1, 1, 0.2f};
constexpr float kTileColumnX = 145;  // tiles sit at -145 and +145
constexpr float kTileRowStep = 200;
constexpr Vec2 kExtraTileSize{260, 170};
constexpr float kReferenceHeight = 1136;  // virtual units; at or below it the lobby is as laid out

// Where the lobby's height goes, virtual units (y up, centre 0).
struct LobbyFrame {
  float title_y = 0;
  float list_top = 0, list_bottom = 0;  // the tile list's viewport
  float money_y = 0;                    // the cash line
};

// The lobby as laid out for the reference screen: the title centred in the band above a list
// 660 high at y = 50, the cash line by the bottom band rule. CLEAR on a taller screen gives the
// extra height to the tiles: the title moves up under the top edge (20 units of margin; the
// options button keeps to the title's empty upper-right corner), the cash line sits just above
// the bottom row (62 units over its centre), and the list reaches from under the title (the
// reference's 6 units of overlap) down to the cash line.
LobbyFrame LayLobby(float height, float bottom_row_y, float money_line_y, bool classic) {
  LobbyFrame f;
  f.title_y = (height * 0.5f + 380) * 0.5f;
  f.list_top = 380;
  f.list_bottom = -280;
  f.money_y = money_line_y;
  if (classic || height <= kReferenceHeight) return f;
  f.title_y = std::max(f.title_y, height * 0.5f - 120);
  f.list_top = std::max(f.list_top, f.title_y - 100 + 6);
  f.money_y = std::min(f.money_y, bottom_row_y + 62);
  f.list_bottom = std::min(f.list_bottom, f.money_y + 28);
  return f;
}

}  // namespace

void Game::initMainView() {
  Element& lobby = toolkit::Panel(*mainView, {0, 0}, {W_WIDTH, W_HEIGHT}, palette::kTableBlue);
  toolkit::Image(lobby, "Images/title", ImageMode::kNative, {0, (W_HEIGHT * 0.5f + 380) * 0.5f}, {},
                 {}, "LobbyTitle");
  Element& options = toolkit::Button(
      lobby, "Images/bt_yellow", {W_WIDTH / 2 - 70, W_HEIGHT / 2 - 40}, {120, 50},
      [this] { onOptions(mainView); }, "OptionsButton");
  toolkit::Label(options, "OPTIONS", styles::kTopButtonLabel, {140, 100});
  BuildLobbyTiles(lobby);
  BuildLobbyMoneyLine(lobby);
  BuildLobbyBottomRow(lobby);
  LayOutLobby();
  ShowLobby(true);
}

void Game::LayOutLobby() {
  Element* title = mainView->Find("LobbyTitle");
  Element* list = mainView->Find("ScrollView");
  if (title == nullptr || list == nullptr || cashNumber_main == nullptr) return;
  const LobbyFrame f = LayLobby(W_HEIGHT, BottomRowY(), MoneyLineY(true), ShowsClassic(*this));
  title->position.y = f.title_y;
  // The content keeps its distance from the viewport's top edge; the list pulls it to rest.
  Element& content = *list->Child(0);
  const float old_half = list->size.y / 2;
  list->position.y = (f.list_top + f.list_bottom) / 2;
  list->size.y = f.list_top - f.list_bottom;
  content.position.y += list->size.y / 2 - old_half;
  cashNumber_main->element().position.y = f.money_y;
  SetText(mainView->Find("LobbyVideoText"), VideoButtonText());
}

std::string Game::VideoButtonText() const {
  // CLEAR says what the video pays before it plays, one phrase a line.
  if (ShowsClassic(*this)) return "FREE COINS VIDEO";
  return "FREE VIDEO\n+" + std::to_string(AD_REWARD) + " COINS";
}

void Game::BuildLobbyTiles(Element& lobby) {
  // Two columns of 200-unit rows, the variants first, then the two extra tiles.
  const float games = static_cast<float>(GAMES);
  Element& content =
      toolkit::ScrollView(lobby, {0, 50}, {W_WIDTH, 660}, {W_WIDTH, games * 100 + 300},
                          {0, (-100 * games - 100) / 2}, kTileListTint, "ScrollView");
  const auto tile_centre = [games](int t) {
    const int row = t / 2;  // two tiles a row
    return Vec2{static_cast<float>(t % 2) * 2 * kTileColumnX - kTileColumnX,
                (games * 100 + 100) / 2 - static_cast<float>(row) * kTileRowStep};
  };
  for (int t = 0; t < GAMES; ++t) {
    Element& tile = toolkit::Image(content, "Images/g_" + std::string(engine::GameName(t)),
                                   ImageMode::kNative, tile_centre(t), {});
    tile.button = toolkit::ButtonPart{[this, t] { onGame(t); }};
  }
  toolkit::Button(content, "Images/g_more_games", tile_centre(GAMES), kExtraTileSize,
                  [this] { onCompany(); });
  toolkit::Button(content, "Images/g_free_coins", tile_centre(GAMES + 1), kExtraTileSize,
                  [this] { onShop(); });
}

void Game::BuildLobbyMoneyLine(Element& lobby) {
  toolkit::TextStyle money_style = styles::kMoneyLine;
  money_style.align = toolkit::Align::kLeft;
  cashNumber_main = &AddCashLine(lobby, money_style, {210 - W_WIDTH / 2, MoneyLineY(true)},
                                 {400, 100}, {}, /*ticking=*/true);
}

void Game::BuildLobbyBottomRow(Element& lobby) {
  // All three bottom buttons open the shop, where the bonus and the video coins are collected.
  const float W = W_WIDTH;
  const float bottom = BottomRowY();
  toolkit::TextStyle fitted = Style(COMMON_FONT, toolkit::kBestFitMax, palette::kBlack);
  fitted.best_fit = true;
  fitted.line_spacing = 0.8f;
  Element& bonus = toolkit::Button(
      lobby, "Images/bt_yellow", {W / 2 - 100, bottom}, {180, 70}, [this] { onShop(); },
      "LobbyBonusButton");
  bonusText_main = &toolkit::Label(bonus, "BONUS", fitted, {164, 80});
  Element& plus = toolkit::Button(
      lobby, "Images/bt_green", {W / 2 - 240, bottom}, {80, 70}, [this] { onShop(); },
      "LobbyPlusButton");
  toolkit::Label(plus, "+", styles::kBottomButtonLabel, {80, 100});
  Element& video = toolkit::Button(
      lobby, "Images/bt_yellow", {100 - W / 2, bottom}, {180, 70}, [this] { onShop(); },
      "LobbyVideoButton");
  toolkit::Label(video, VideoButtonText(), fitted, {164, 80}).name = "LobbyVideoText";
}

void Game::onGame(int game) {
  playSound(gameSound, 1, 0);
  if (_game >= 0 && game != _game) {
    // The win counter goes with the table; its count ends first, and the win loop with it.
    tableView->winNumber->Invisible();
    // The table panel is the view's first child that is still alive; dialogs come after it.
    if (Element* table = gameView->FirstLiveChild()) table->Destroy();
  }
  if (game != _game) initGameView(game);
  _game = game;
  ShowLobby(false);
  tableView->idleBoard->active = false;
  timer_idle = 0;
  _idle = 0;
  isPlaying = true;
  if (bonus->isBonus && bonus->isBonusReady) ShowBonus(gameView);
}

void Game::onLobby() {
  playSound(buttonSound, 1, 0);
  SaveCash(true);
  ShowLobby(true);
  isPlaying = false;
  if (!isNoAD) {
    // The cover blocks the lobby until the ad has closed.
    Element& cover = toolkit::Scrim(*mainView, {W_WIDTH, W_HEIGHT}, palette::kScrim);
    toolkit::Text(cover, "Loading...", styles::kLoading, {0, 0}, {200, 100});

    // Heard once: a service that answered twice must not reach a cover that is already gone.
    ShowLeavingAd([this, &cover] {
      ReviewCheck();
      cover.Destroy();
    });
  }
  // At once, not after the ad.
  if (bonus->isBonus && bonus->isBonusReady) ShowBonus(mainView);
}

void Game::ReviewCheck() {
  ShowReviewAlert(ReviewRule(), mainView);
}

}  // namespace quintaro
