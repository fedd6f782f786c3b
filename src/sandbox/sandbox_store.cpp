// The sandbox store: products, the purchase sheet, deferred answers and the held purchases.
#include "sandbox/sandbox_store.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/services.h"
#include "sandbox/overlay.h"

namespace sandbox {

namespace {
constexpr toolkit::Vec2 kSheetSize{560, 520};
constexpr toolkit::Vec2 kNoticeSize{560, 420};

// "sandbox-" and 32 hex digits of fresh randomness: no file (kept, lost or restored from an
// older copy) can make an id come again, as a phone store's order ids never do.
std::string NewTransactionId() {
  std::uint32_t random[4] = {};
  if (::getentropy(random, sizeof random) != 0) {
    std::random_device device;
    for (std::uint32_t& word : random) word = device();
  }
  char digits[33];
  std::snprintf(digits, sizeof digits, "%08x%08x%08x%08x", static_cast<unsigned>(random[0]),
                static_cast<unsigned>(random[1]), static_cast<unsigned>(random[2]),
                static_cast<unsigned>(random[3]));
  return std::string("sandbox-") + digits;
}

}  // namespace

StoreMode ParseStoreMode(const std::string& text, platform::Log& log) {
  if (text == "succeed") return StoreMode::kSucceed;
  if (text == "slow") return StoreMode::kSlow;
  if (text == "fail_init") return StoreMode::kFailInit;
  if (text == "fail") return StoreMode::kFail;
  if (text == "redeliver") return StoreMode::kRedeliver;
  log.Warning("sandbox store: unknown behaviour \"" + text + "\"; it succeeds");
  return StoreMode::kSucceed;
}

SandboxStore::SandboxStore(platform::Files& files, platform::Log& log, StoreMode mode,
                           std::vector<std::string> prices)
    : files_(files),
      log_(log),
      mode_(mode),
      prices_(std::move(prices)),
      held_(LoadHeld(files, log, &held_unreadable_)) {}

double SandboxStore::Delay(bool initialisation) const {
  if (mode_ == StoreMode::kSlow) return initialisation ? 5.0 : 3.0;
  return 0.5;
}

void SandboxStore::Initialize(platform::StoreListener& listener,
                              const std::vector<std::string>& product_ids) {
  listener_ = &listener;
  products_.clear();
  for (std::size_t i = 0; i < product_ids.size(); ++i) {
    platform::StoreProduct product;
    product.id = product_ids[i];
    product.store_specific_id = product_ids[i];
    product.available_to_purchase = true;
    product.localized_price = i < prices_.size() ? prices_[i] : "$ 0.99";
    product.localized_title = "Coin pack " + std::to_string(i + 1) + " (sandbox)";
    products_.push_back(product);
  }
  log_.Info("sandbox store: " + std::to_string(products_.size()) + " products registered");
  timeline_.After(Delay(true), [this] {
    if (mode_ == StoreMode::kFailInit) {
      listener_->OnInitializeFailed("AppNotKnown");
      return;
    }
    initialized_ = true;
    listener_->OnInitialized();
    // Purchases paid for in an earlier run but never completed by the game come again now.
    const std::vector<HeldPurchase> held = held_;
    for (const HeldPurchase& purchase : held) Deliver(purchase, true);
  });
}

std::vector<platform::StoreProduct> SandboxStore::Products() const {
  return initialized_ ? products_ : std::vector<platform::StoreProduct>{};
}

void SandboxStore::InitiatePurchase(const std::string& product_id) {
  platform::StoreProduct product;
  for (const platform::StoreProduct& p : products_) {
    if (p.id == product_id) product = p;
  }
  if (!initialized_ || product.id.empty() || listener_ == nullptr) {
    log_.Warning("sandbox store: purchase of " + product_id + " refused: unknown product");
    return;
  }
  if (purchase_under_way_ || scene_ == nullptr) {
    const std::string reason =
        purchase_under_way_ ? "ExistingPurchasePending" : "PurchasingUnavailable";
    log_.Info("sandbox store: purchase of " + product_id + " refused: " + reason);
    timeline_.After(0, [this, product, reason] { listener_->OnPurchaseFailed(product, reason); });
    return;
  }
  purchase_under_way_ = true;
  sheet_product_ = product_id;
  toolkit::Element& sheet = Backdrop(*scene_, "SandboxPurchaseSheet", {0, 0, 0, 0.6f});
  sheet_ = &sheet;
  toolkit::Image(sheet, "Images/popup", toolkit::ImageMode::kSliced, {0, 0}, kSheetSize);
  toolkit::Text(sheet, "TEST PURCHASE", TextLook(40, kTestRed), {0, 200}, {500, 60},
                "SandboxSheetTitle");
  toolkit::Text(sheet, "Sandbox store: nothing is charged", TextLook(24), {0, 150}, {500, 40});
  toolkit::Text(sheet, product.localized_title, TextLook(32), {0, 70}, {500, 60},
                "SandboxSheetProduct");
  toolkit::Text(sheet, product.localized_price, TextLook(48, {1, 0.92f, 0.02f, 1}), {0, -10},
                {500, 70}, "SandboxSheetPrice");
  LabelledButton(
      sheet, "Images/bt_green", {120, -170}, {220, 70}, "BUY", [this] { Answer(true); },
      "SandboxBuyButton");
  LabelledButton(
      sheet, "Images/bt_gray", {-120, -170}, {220, 70}, "CANCEL", [this] { Answer(false); },
      platform::kPurchaseCancelName);
}

platform::StoreProduct SandboxStore::ProductOf(const std::string& product_id) const {
  for (const platform::StoreProduct& p : products_) {
    if (p.id == product_id) return p;
  }
  platform::StoreProduct unknown;
  unknown.id = product_id;
  unknown.store_specific_id = product_id;
  return unknown;
}

void SandboxStore::FailLater(const platform::StoreProduct& product, const std::string& reason) {
  timeline_.After(Delay(false), [this, product, reason] {
    purchase_under_way_ = false;
    listener_->OnPurchaseFailed(product, reason);
  });
}

void SandboxStore::Answer(bool buy) {
  if (sheet_ == nullptr) return;
  sheet_->Destroy();
  sheet_ = nullptr;
  const platform::StoreProduct product = ProductOf(sheet_product_);
  if (!buy) {
    FailLater(product, "UserCancelled");
    return;
  }
  if (mode_ == StoreMode::kFail) {
    FailLater(product, "PaymentDeclined");
    return;
  }
  // Paid only once the store holds the purchase until the game completes it: one it cannot
  // keep would be lost with a crash before the delivery, so it is not taken at all.
  const HeldPurchase purchase{product.id, NewTransactionId()};
  held_.push_back(purchase);
  if (held_unreadable_ || !SaveHeld(files_, log_, held_)) {
    held_.pop_back();
    // A failed write may still have put the new file in place (only the folder sync failed).
    if (!held_unreadable_) SaveHeld(files_, log_, held_);
    log_.Warning("sandbox store: the purchase of " + product.id +
                 " cannot be kept; it is not taken and nothing is charged");
    ShowRecordFailure();
    FailLater(product, "PurchasingUnavailable");
    return;
  }
  timeline_.After(Delay(false), [this, purchase] {
    purchase_under_way_ = false;
    Deliver(purchase, false);
  });
}

void SandboxStore::ShowRecordFailure() {
  if (scene_ == nullptr || notice_ != nullptr) return;
  toolkit::Element& notice = Backdrop(*scene_, "SandboxStoreNotice", {0, 0, 0, 0.6f});
  notice_ = &notice;
  toolkit::Image(notice, "Images/popup", toolkit::ImageMode::kSliced, {0, 0}, kNoticeSize);
  toolkit::Text(notice, "PURCHASE FAILED", TextLook(40, kTestRed), {0, 140}, {500, 60},
                "SandboxNoticeTitle");
  toolkit::Text(notice, "This purchase could not be recorded.\nNothing is charged.", TextLook(26),
                {0, 30}, {500, 120}, "SandboxNoticeText");
  LabelledButton(
      notice, "Images/bt_green", {0, -130}, {220, 70}, "OK",
      [this] {
        if (notice_ == nullptr) return;
        notice_->Destroy();
        notice_ = nullptr;
      },
      "SandboxNoticeOkButton");
}

void SandboxStore::Deliver(const HeldPurchase& purchase, bool again) {
  const platform::StoreProduct product = ProductOf(purchase.product_id);
  const bool complete = listener_->ProcessPurchase(product, purchase.transaction_id);
  if (!complete) {
    log_.Info("sandbox store: " + purchase.transaction_id + " stays pending");
    return;
  }
  if (mode_ == StoreMode::kRedeliver && !again) {
    log_.Info("sandbox store: " + purchase.transaction_id +
              " completed; kept to be delivered again at the next start");
    return;
  }
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->transaction_id == purchase.transaction_id) {
      held_.erase(it);
      break;
    }
  }
  SaveHeld(files_, log_, held_);
}

}  // namespace sandbox
