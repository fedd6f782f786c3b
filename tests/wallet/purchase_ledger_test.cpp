// The purchase ledger alone, with no scene: a transaction is credited once across restarts,
// whichever step the last run ended at.
#include "wallet/purchase_ledger.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/fakes.h"

namespace quintaro::testing {
namespace {

constexpr std::int64_t kBefore = 30000;  // cents on the disk before the purchase
constexpr std::int64_t kAfter = 42000;   // with the pack

TEST(PurchaseLedgerModel, ARestartCreditsOnlyWhatReachedTheDisk) {
  enum class Reached { kBegun, kConfirmed };
  struct Case {
    const char* name;
    Reached reached;
    std::optional<std::int64_t> loaded;  // the balance the next start reads; none: unreadable
    bool credited;                       // a redelivery is then not credited again
    bool allows_save;
  };
  const Case cases[] = {
      {"confirmed", Reached::kConfirmed, kAfter, true, true},
      {"killed after the cash was saved", Reached::kBegun, kAfter, true, true},
      {"killed before the cash was saved", Reached::kBegun, kBefore, false, true},
      {"cash file unreadable", Reached::kBegun, std::nullopt, false, false},
      {"confirmed, cash file unreadable", Reached::kConfirmed, std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    RecordingLog log;
    {
      wallet::PurchaseLedger first(files, log);
      first.Load(kBefore);
      ASSERT_FALSE(first.IsCredited("t-1"));
      ASSERT_TRUE(first.Begin("t-1", kAfter));
      EXPECT_FALSE(first.IsCredited("t-1")) << "pending until the cash is on the disk";
      if (c.reached == Reached::kConfirmed) {
        ASSERT_TRUE(first.Confirm("t-1"));
      }
    }
    wallet::PurchaseLedger next(files, log);
    next.Load(c.loaded);
    EXPECT_EQ(next.IsCredited("t-1"), c.credited);
    EXPECT_EQ(next.AllowsSave(), c.allows_save);
    EXPECT_FALSE(next.IsCredited("t-2"));
  }
}

}  // namespace
}  // namespace quintaro::testing
