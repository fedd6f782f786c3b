// The lobby: title, the scrolling list of variant tiles, the cash line and the shop buttons;
// entering a variant's table and coming back, with the ad and the review prompt on return.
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

}  // namespace

void Game::initMainView() {
  Element& lobby = toolkit::Panel(*mainView, {0, 0}, {W_WIDTH, W_HEIGHT}, palette::kTableBlue);
  toolkit::Image(lobby, "Images/title", ImageMode::kNative, {0, (W_HEIGHT * 0.5f + 380) * 0.5f},
                 {});
  Element& options = toolkit::Button(
      lobby, "Images/bt_yellow", {W_WIDTH / 2 - 70, W_HEIGHT / 2 - 40}, {120, 50},
      [this] { onOptions(mainView); }, "OptionsButton");
  toolkit::Label(options, "OPTIONS", styles::kTopButtonLabel, {140, 100});
  BuildLobbyTiles(lobby);
  BuildLobbyMoneyLine(lobby);
  BuildLobbyBottomRow(lobby);
  ShowLobby(true);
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
  toolkit::Label(video, "FREE COINS VIDEO", fitted, {164, 80});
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
