// The store's side of the shop with no scene: what the purchase manager announces, and that a
// purchase is completed only when it was credited.
#include "wallet/iap_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fakes.h"

namespace quintaro::testing {
namespace {

const std::vector<std::string> kIds = {"pack1", "pack2"};

struct Announced {
  int unavailable = 0;
  int pending = 0;
  std::vector<std::string> credited;  // transaction ids handed on to be credited
  bool credit_answer = true;
};

struct Manager {
  ScriptedStore store;
  RecordingLog log;
  IAPManager iap{store, log};
  Announced told;

  Manager() {
    iap.events.unavailable = [this] { ++told.unavailable; };
    iap.events.pending = [this] { ++told.pending; };
    iap.events.credit = [this](const std::string&, const std::string& transaction_id) {
      told.credited.push_back(transaction_id);
      return told.credit_answer;
    };
    iap.InitializePurchasing(kIds);
  }
};

TEST(IAPManager, AStoreThatCannotSellIsAnnouncedOnceAndBuysNothing) {
  Manager m;
  ASSERT_EQ(m.store.registered, kIds);
  m.store.listener->OnInitializeFailed("PurchasingUnavailable");
  EXPECT_TRUE(m.iap.Unavailable());
  EXPECT_EQ(m.told.unavailable, 1);
  m.iap.PurchaseProduct("pack1");
  EXPECT_TRUE(m.store.purchases.empty());
  EXPECT_FALSE(m.iap.LoadProduct("pack1").has_value());
  m.iap.InitializePurchasing(kIds);  // asked again: the store is not registered twice
  EXPECT_EQ(m.told.unavailable, 1);
}

TEST(IAPManager, APurchaseIsCompletedOnlyWhenTheCreditSaysSo) {
  Manager m;
  m.store.AnswerInitialized({"$1.99", "$4.99"});
  EXPECT_FALSE(m.iap.Unavailable());
  EXPECT_EQ(m.iap.LoadProduct("pack2")->localized_price, "$4.99");
  m.iap.PurchaseProduct("pack2");
  EXPECT_EQ(m.store.purchases, std::vector<std::string>{"pack2"});

  m.told.credit_answer = false;  // not saved: the store must deliver it again
  EXPECT_FALSE(m.store.Complete("pack2", "t-1"));
  m.told.credit_answer = true;
  EXPECT_TRUE(m.store.Complete("pack2", "t-1"));
  EXPECT_EQ(m.told.credited, (std::vector<std::string>{"t-1", "t-1"}));
  EXPECT_EQ(m.store.consumed, std::vector<std::string>{"t-1"});

  // With nobody to credit it, a delivered purchase stays with the store.
  m.iap.events.credit = nullptr;
  EXPECT_FALSE(m.store.Complete("pack1", "t-2"));
  EXPECT_EQ(m.store.consumed, std::vector<std::string>{"t-1"});
}

TEST(IAPManager, OnlyAPurchaseStillUnderWayIsAnnouncedAsPending) {
  Manager m;
  m.store.AnswerInitialized({"$1.99", "$4.99"});
  const platform::StoreProduct product = m.store.ProductOf("pack1");
  m.store.listener->OnPurchaseFailed(product, "UserCancelled");
  m.store.listener->OnPurchaseFailed(product, "PaymentDeclined");
  EXPECT_EQ(m.told.pending, 0) << "the store shows its own dialog for these";
  m.store.listener->OnPurchaseFailed(product, kPurchasePending);
  EXPECT_EQ(m.told.pending, 1);
}

}  // namespace
}  // namespace quintaro::testing
