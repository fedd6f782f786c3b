// The coin shop as it is shown: building it (cash line, six pack rows, free-coins video and
// bonus buttons), opening and closing it, BUY, and the marks of a store that cannot sell. The
// packs, prices and purchases are the wallet's (wallet/shop.cpp).
#include <string>

#include "engine/game.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "screens/table_view.h"
#include "wallet/iap_manager.h"
#include "wallet/shop.h"
#include "widgets/number.h"
#include "widgets/number_format.h"

namespace quintaro {

namespace {

using toolkit::Element;
using toolkit::ImageMode;

constexpr toolkit::Color kGreen{0, 1, 0, 1};
constexpr toolkit::Vec2 kPopupSize{540, 780};
constexpr toolkit::Vec2 kRowSize{482, 72};
constexpr float kRowBottomY = -145;  // pack 1, the lowest row
constexpr float kRowStep = 85;
// The coin picture (90 wide at x = -200) ends at -155; the bonus text begins at -16.
constexpr float kCoinsLeft = -151;
constexpr float kCoinsRight = -22;
// A row where the store cannot sell (a browser): "N/A" in place of a price it cannot take (the
// room between the bonus and the tag holds no more), and the tag greyed; BUY explains.
constexpr const char* kUnavailablePrice = "N/A";

}  // namespace

void Game::onShop() {
  playSound(buttonSound, 1, 0);
  if (!ShopBuilt()) initShopView();
  ShowShop(true);
  shopView->Child(1)->active = true;
}

void Game::initShopView() {
  Element& scrim = toolkit::Scrim(*shopView, {W_WIDTH, W_HEIGHT}, palette::kScrim);
  scrim.name = "ShopScrim";
  toolkit::Text(scrim, "Loading...", styles::kLoading, {0, 0}, {200, 100}, "ShopLoading");

  Element& popup =
      toolkit::Image(*shopView, "Images/popup", ImageMode::kSliced, {0, 0}, kPopupSize, {}, "Shop");
  BuildShopHeader(popup);
  LoadPackPrices();
  for (int k = 1; k <= IAP_COUNT; ++k) BuildPackRow(popup, k);
  BuildShopFooter(popup);
  ShowShop(false);
  UpdateTimer();  // the bonus button as the bonus stands: green only when a tap collects it
}

void Game::BuildShopHeader(Element& popup) {
  Element& close = toolkit::Image(popup, "Images/bt_close", ImageMode::kNative, {260, 380}, {}, {},
                                  "ShopCloseButton");
  close.button.emplace();
  close.button->on_click = [this] { CloseShop(); };

  cashNumber_shop =
      &AddCashLine(popup, Style(COMMON_FONT, 30, palette::kGold, toolkit::Align::kLeft), {0, 350},
                   {480, 100}, "ShopCash", /*ticking=*/true);
}

void Game::BuildPackRow(Element& popup, int k) {
  const std::size_t i = static_cast<std::size_t>(k - 1);
  const std::string id = ProductId(k);

  const std::string sprite = k % 2 == 1 ? "Images/bt_blue" : "Images/bt_blue_dark";
  Element& row = toolkit::Button(
      popup, sprite, {0, kRowBottomY + kRowStep * static_cast<float>(k - 1)}, kRowSize,
      [this, id] { onBuy(id); }, "PackRow" + std::to_string(k));

  toolkit::Image(row, "Images/coin_" + std::to_string(k), ImageMode::kNative, {-200, 0}, {});
  if (k == 4) toolkit::Image(row, "Images/txt_hot", ImageMode::kNative, {-205, 25}, {});
  if (k == 6) toolkit::Image(row, "Images/txt_best", ImageMode::kNative, {-205, 25}, {});
  const float coins = static_cast<float>(COINS[i]) * (1 + BONUS[i]);
  LayOutPackCoins(toolkit::Text(row, widgets::FormatFloatPattern("#,###", coins),
                                Style(COMMON_FONT, 30, palette::kGold, toolkit::Align::kRight),
                                {-97, 0}, {140, 60}, "PackCoins"));
  if (BONUS[i] > 0) {
    toolkit::TextStyle bonus = Style(NARROW_FONT, 25, kGreen);
    bonus.line_spacing = 0.85f;
    Element& text = toolkit::Text(row, widgets::FormatFloatPattern("#,###%", BONUS[i]) + " BONUS",
                                  bonus, {18, 0}, {80, 60}, "PackBonus");
    text.scale = {0.85f, 1};
  }
  toolkit::Text(row, iapManager->Unavailable() ? kUnavailablePrice : PRICES[i],
                Style(NARROW_FONT, 28, palette::kWhite, toolkit::Align::kRight), {0, 0}, {280, 60},
                "PackPrice");
  Element& tag = toolkit::Image(row, iapManager->Unavailable() ? sprites::kGray : "Images/bt_red",
                                ImageMode::kSliced, {190, 0}, {80, 50}, {}, "PackTag");
  toolkit::TextStyle buy = Style(COMMON_FONT, 28, palette::kWhite);
  buy.outline = palette::kBlack;
  toolkit::Text(tag, "BUY", buy, {0, 0}, {80, 60});
}

void Game::LayOutPackCoins(Element& coins) const {
  // CLASSIC: as it always was (the widest amounts run under the coin picture). CLEAR: from the
  // picture's right edge to the bonus text, the amount shrinking to fit.
  if (ShowsClassic(*this)) {
    coins.position = {-97, 0};
    coins.size = {140, 60};
    coins.text->best_fit = false;
  } else {
    coins.position = {(kCoinsLeft + kCoinsRight) / 2, 0};
    coins.size = {kCoinsRight - kCoinsLeft, 60};
    coins.text->best_fit = true;
  }
}

void Game::LayOutShopVideo() {
  // CLEAR's longer label (what the video pays) shrinks to the room beside the play sign.
  Element* label = ShopBuilt() ? shopView->Find("FreeCoinsVideoText") : nullptr;
  if (label == nullptr) return;
  SetText(label, VideoButtonText());
  label->text->best_fit = !ShowsClassic(*this);
  // CLASSIC's box as it always was; CLEAR's inside the button (120 high), one phrase a line.
  label->size = ShowsClassic(*this) ? toolkit::Vec2{140, 130} : toolkit::Vec2{140, 100};
}

void Game::onBuy(const std::string& product_id) {
  playSound(buttonSound, 1, 0);
  iapManager->PurchaseProduct(product_id);  // where the store cannot sell, only a log line
  if (!iapManager->Unavailable()) return;
  ShowAlert("STORE NOT AVAILABLE",
            "Coin packs cannot be bought here.\nCollect your free bonus coins instead.", "OK", "",
            shopView);
}

void Game::MarkPacksUnavailable() {
  if (!ShopBuilt()) return;  // built later with the marks (iapManager->Unavailable())
  for (int k = 1; k <= IAP_COUNT; ++k) {
    Element* row = shopView->Find("PackRow" + std::to_string(k));
    if (row == nullptr) continue;
    SetText(row->Find("PackPrice"), kUnavailablePrice);
    if (Element* tag = row->Find("PackTag"); tag != nullptr && tag->image) {
      tag->image->sprite = sprites::kGray;
    }
  }
}

void Game::BuildShopFooter(Element& popup) {
  const toolkit::TextStyle& white_outlined = styles::kSmallButtonLabel;

  Element& video = toolkit::Button(
      popup, "Images/bt_green", {-125, -260}, {230, 120}, [this] { onRewardAds(); },
      "FreeCoinsVideoButton");
  toolkit::Image(video, "Images/bt_play", ImageMode::kNative, {-60, 0}, {});
  toolkit::TextStyle video_label = white_outlined;
  video_label.line_spacing = 0.9f;
  toolkit::Text(video, VideoButtonText(), video_label, {40, 0}, {140, 130}, "FreeCoinsVideoText");
  LayOutShopVideo();

  bonusButton_shop = &toolkit::Button(
      popup, "Images/bt_green", {125, -260}, {230, 120}, [this] { GetBonus(); }, "ShopBonusButton");
  toolkit::TextStyle bonus_label = white_outlined;
  bonus_label.size = 32;
  bonusText_shop =
      &toolkit::Text(*bonusButton_shop, "BONUS\n" + std::to_string(FREE_BONUS) + " COINS",
                     bonus_label, {0, 0}, {210, 110}, "ShopBonusText");

  toolkit::Text(popup, "100 coins = $1.00 game cash",
                Style(COMMON_FONT, 30, palette::kWhite, toolkit::Align::kLeft), {0, -350},
                {480, 60}, "ShopFooter");
}

void Game::CloseShop() {
  playSound(buttonSound, 1, 0);
  if (isPlaying || isNoAD) {
    ShowShop(false);
    return;
  }
  // Over the lobby: only the scrim with "Loading..." stays while an ad plays.
  shopView->Child(1)->active = false;
  ShowLeavingAd([this] { ShowShop(false); });
}

void Game::ShowPurchasePending() {
  ShowAlert("PURCHASE PENDING",
            "Your last purchase is still being completed. Please wait a moment.", "OK", "",
            shopView);
}

}  // namespace quintaro
