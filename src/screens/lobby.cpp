// The lobby: title, the scrolling list of variant tiles, the cash line and the shop buttons;
// entering a variant's table and coming back, with the ad and the review prompt on return.
#include <memory>
#include <string>

#include "engine/catalogue.h"
#include "engine/game.h"
#include "widgets/number.h"
#include "widgets/number_format.h"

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
constexpr const char* kVideoPlacement = "video";

}  // namespace

void Game::initMainView() {
  const float W = W_WIDTH;
  const float H = W_HEIGHT;
  const float bottom = BottomRowY();

  Element& lobby = toolkit::Panel(*mainView, {0, 0}, {W, H}, palette::kTableBlue);

  toolkit::Image(lobby, "Images/title", ImageMode::kNative, {0, (H * 0.5f + 380) * 0.5f}, {});

  Element& options = toolkit::Button(
      lobby, "Images/bt_yellow", {W / 2 - 70, H / 2 - 40}, {120, 50},
      [this] { onOptions(mainView); }, "OptionsButton");
  toolkit::Label(options, "OPTIONS", Style(COMMON_FONT, 23, palette::kBlack), {140, 100});

  // Tile list: two columns of 200-unit rows, the variants first, then the two extra tiles.
  const float games = static_cast<float>(GAMES);
  Element& content =
      toolkit::ScrollView(lobby, {0, 50}, {W, 660}, {W, games * 100 + 300},
                          {0, (-100 * games - 100) / 2}, kTileListTint, "ScrollView");
  const auto tile_centre = [games](int t) {
    return Vec2{static_cast<float>(t % 2) * 2 * kTileColumnX - kTileColumnX,
                (games * 100 + 100) / 2 - static_cast<float>(t / 2) * kTileRowStep};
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

  toolkit::TextStyle money_style = Style(COMMON_FONT, 30, palette::kGold, toolkit::Align::kLeft);
  money_style.outline = palette::kShade;
  Element& cash = toolkit::Text(lobby, "CASH: $" + widgets::FormatPattern("#,##0.00", _cash, 2),
                                money_style, {210 - W / 2, MoneyLineY(true)}, {400, 100});
  cashNumber_main = &cash.AddBehaviour<Number>();
  if (isSound) {
    cashNumber_main->SetAudio(audioSource.get(), creditSound);
  } else {
    cashNumber_main->SetAudio(nullptr, "");
  }
  cashNumber_main->SetNumber(_cash, CASH_FORMAT, 2);

  // All three bottom buttons open the shop, where the bonus and the video coins are collected.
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
  toolkit::Label(plus, "+", Style(COMMON_FONT, 45, palette::kBlack), {80, 100});
  Element& video = toolkit::Button(
      lobby, "Images/bt_yellow", {100 - W / 2, bottom}, {180, 70}, [this] { onShop(); },
      "LobbyVideoButton");
  toolkit::Label(video, "FREE COINS VIDEO", fitted, {164, 80});

  ShowLobby(true);
}

void Game::onGame(int game) {
  playSound(gameSound, 1, 0);
  if (_game >= 0 && game != _game) {
    // The win counter goes with the table; its count ends first, and the win loop with it.
    winNumber->Invisible();
    // The table panel is the view's first child that is still alive; dialogs come after it.
    for (const auto& child : gameView->children()) {
      if (!child->destroyed()) {
        child->Destroy();
        break;
      }
    }
  }
  if (game != _game) initGameView(game);
  _game = game;
  ShowLobby(false);
  idleBoard->active = false;
  timer_idle = 0;
  _idle = 0;
  isPlaying = true;
  if (isBonus && isBonusReady) ShowBonus(gameView);
}

void Game::onLobby() {
  playSound(buttonSound, 1, 0);
  SaveCash(true);
  ShowLobby(true);
  isPlaying = false;
  if (!isNoAD) {
    // The cover blocks the lobby until the ad has closed.
    Element& cover = toolkit::Scrim(*mainView, {W_WIDTH, W_HEIGHT}, palette::kScrim);
    toolkit::TextStyle loading;
    loading.font = COMMON_FONT;
    loading.size = 45;
    toolkit::Text(cover, "Loading...", loading, {0, 0}, {200, 100});

    // A service that answered twice must not reach a cover that is already gone.
    auto finished = std::make_shared<bool>(false);
    auto done = [this, &cover, finished] {
      if (*finished) return;
      *finished = true;
      ReviewCheck();
      cover.Destroy();
    };
    if (AdsActive() && IsInterstitialLoaded()) {
      ShowInterstitial(done);
    } else if (services_.video.IsReady(kVideoPlacement)) {
      services_.log.Info("Advertisement.IsReady");
      services_.video.Show(kVideoPlacement, [done](platform::ShowResult) { done(); });
    } else {
      done();
    }
  }
  // At once, not after the ad.
  if (isBonus && isBonusReady) ShowBonus(mainView);
}

void Game::ReviewCheck() {
  ShowReviewAlert(ReviewRule(), mainView);
}

}  // namespace quintaro
