// The coin shop: opening it, building it (cash line, six pack rows, free-coins video and bonus
// buttons), closing it with an ad over the lobby, and crediting a bought pack exactly once.
#include <charconv>
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/prefs_keys.h"
#include "screens/sprites.h"
#include "screens/styles.h"
#include "screens/table_view.h"
#include "wallet/iap_manager.h"
#include "wallet/purchase_ledger.h"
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

std::string ProductId(int pack) {
  return std::string(Game::PREFIX) + std::to_string(pack);
}

}  // namespace

// The pack number k that follows the prefix, when it is a plain decimal from 1 to IAP_COUNT.
std::optional<int> PackNumber(const std::string& product_id) {
  const std::size_t at = product_id.find(Game::PREFIX);
  if (at == std::string::npos) return std::nullopt;
  const std::string rest = product_id.substr(at + std::char_traits<char>::length(Game::PREFIX));
  int k = 0;
  const char* end = rest.data() + rest.size();
  const auto [ptr, ec] = std::from_chars(rest.data(), end, k);
  if (rest.empty() || ec != std::errc() || ptr != end || k < 1 || k > Game::IAP_COUNT) {
    return std::nullopt;
  }
  return k;
}

std::int64_t Game::PackCoins(int pack) const {
  const std::size_t i = static_cast<std::size_t>(pack - 1);
  // Single precision, truncated: every pack's product is exact in a float.
  return static_cast<std::int64_t>(static_cast<float>(COINS[i]) * (BONUS[i] + 1.0f));
}

void Game::InitializePurchasing() {
  if (!iapManager) iapManager = std::make_unique<IAPManager>(*this, services_.store, services_.log);
  std::vector<std::string> ids;
  for (int k = 1; k <= IAP_COUNT; ++k) ids.push_back(ProductId(k));
  iapManager->InitializePurchasing(ids);
}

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
  for (int k = 1; k <= IAP_COUNT; ++k) BuildPackRow(popup, k);
  services_.prefs.SetString(keys::kPrices, JoinList(PRICES));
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
  // A stored list cut short (a damaged "Prices") shows the default for the missing packs.
  if (PRICES.size() < static_cast<std::size_t>(IAP_COUNT)) PRICES.resize(IAP_COUNT);
  const std::vector<std::string>& listed = services_.settings.pack_prices;
  if (PRICES[i].empty() && i < listed.size()) PRICES[i] = listed[i];
  if (const auto product = iapManager->LoadProduct(id)) PRICES[i] = product->localized_price;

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

void Game::onBuy(const std::string& product_id) {
  playSound(buttonSound, 1, 0);
  iapManager->PurchaseProduct(product_id);  // where the store cannot sell, only a log line
  if (!iapManager->Unavailable()) return;
  ShowAlert("STORE NOT AVAILABLE",
            "Coin packs cannot be bought here.\nCollect your free bonus coins instead.", "OK", "",
            shopView);
}

void Game::MarkPacksUnavailable() {
  if (!ShopBuilt()) return;  // built later with the marks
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
  toolkit::Text(video, "FREE COINS VIDEO", video_label, {40, 0}, {140, 130});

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

bool Game::ResultBuyItem(const std::string& product_id, const std::string& transaction_id) {
  if (product_id.find(PREFIX) == std::string::npos) return true;  // not one of ours
  services_.log.Info("IAP success.");
  const std::optional<int> pack = PackNumber(product_id);
  if (!pack) {
    services_.log.Warning("ResultBuyItem: '" + product_id +
                          "' names no pack from 1 to 6 after the prefix; ignored");
    return true;
  }
  services_.log.Info("Item Index:" + std::to_string(*pack));
  if (!transaction_id.empty() && purchaseLedger->IsCredited(transaction_id)) {
    services_.log.Info("ResultBuyItem: transaction " + transaction_id +
                       " was credited before; not credited again");
    return true;
  }

  // Pending first (with the balance the save will write), then the cash, then credited: a
  // process killed anywhere in between is settled at the next start (see PurchaseLedger).
  bool recorded = true;
  const auto added = ChangeCash(PackCoins(*pack), CashChange::kPurchase, [&](std::int64_t saved) {
    recorded = transaction_id.empty() || purchaseLedger->Begin(transaction_id, saved);
    return recorded;
  });
  if (!added) {
    // At the limit or not saved (logged by ChangeCash), or not recorded: the coins are not
    // shown and the store delivers the purchase again.
    if (!recorded) {
      services_.log.Warning("ResultBuyItem: the purchase cannot be recorded; it stays pending");
    }
    return false;
  }
  // The coins are on the disk. A credited mark that cannot be written stays owed: no other
  // balance is saved until it is (the pending entry equals the balance on the disk, so a start
  // settles it as credited), and saving stops being possible for now.
  if (!transaction_id.empty() && !purchaseLedger->Confirm(transaction_id)) {
    services_.log.Warning("ResultBuyItem: the purchase's credited mark cannot be written yet");
    CashUnsaved();
  }
  ShowCoinsArrived(*added);
  return true;
}

}  // namespace quintaro
