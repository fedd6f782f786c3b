// The one funnel for changes of the balance (Game::ChangeCash): each kind of change with its
// overflow rule, whether it is saved, and where it is shown, named once here; then one order for
// all of them: the new balance, its save, its display.
#include <string>

#include "engine/game.h"
#include "engine/saturating.h"
#include "wallet/cash_store.h"

namespace quintaro {
namespace {

// What a change does when the balance would pass 2^63 - 1 cents.
enum class Overflow {
  kSaturate,  // the balance stops at its largest value: money the play already won is not lost
  kRefuse,    // nothing changes: free coins wait, a purchase stays pending with the store
};

struct CashRule {
  Overflow overflow;
  // Saved with the change; false for the stake, which is saved with its settlement (a quit
  // before the draw gives it back).
  bool saved;
  Game::MoneyShown shown;
  const char* at_limit;  // the log line when the overflow rule applies
  // Non-null: refused when the save fails, the balance put back, with this log line (the store
  // delivers the purchase again).
  const char* not_saved = nullptr;
};

CashRule RuleOf(Game::CashChange kind) {
  using Kind = Game::CashChange;
  using Shown = Game::MoneyShown;
  switch (kind) {
    case Kind::kStake:  // never more than the credit, so never at a limit
      return {Overflow::kSaturate, false, Shown::kTable, "deal: the stake passes the limit"};
    case Kind::kSettlement:
      return {Overflow::kSaturate, true, Shown::kEverywhere,
              "settlement: the balance is at its limit; part of the win is not added"};
    case Kind::kDoubleUp:  // a gamble only starts when a won stake fits (NextGambleFits)
      return {Overflow::kSaturate, true, Shown::kEverywhere,
              "double-up: the balance is at its limit; part of the win is not added"};
    case Kind::kBonus:
      return {Overflow::kRefuse, true, Shown::kCountInShop,
              "bonus not credited: the balance is at its limit"};
    case Kind::kVideoReward:
      return {Overflow::kRefuse, true, Shown::kCountInShop,
              "video reward not credited: the balance is at its limit"};
    case Kind::kPurchase:
      return {Overflow::kRefuse, true, Shown::kCountInShop,
              "ResultBuyItem: the balance is at its limit; the purchase stays pending",
              "ResultBuyItem: the cash cannot be saved; the purchase stays pending"};
  }
  return {Overflow::kRefuse, true, Shown::kEverywhere, "cash: unknown change refused"};
}

}  // namespace

std::optional<std::int64_t> Game::ChangeCash(std::int64_t delta, CashChange kind,
                                             const std::function<bool(std::int64_t)>& record) {
  const CashRule rule = RuleOf(kind);
  // The stake a deal takes is held until the settlement, and every save writes the balance
  // without it: a purchase or a reward during the play keeps the stake for a quit before the
  // draw. The settlement spends it.
  const std::int64_t held = kind == CashChange::kStake        ? _stakeHeld - delta
                            : kind == CashChange::kSettlement ? 0
                                                              : _stakeHeld;
  std::int64_t cash = 0;
  if (rule.overflow == Overflow::kRefuse) {
    // Refused when either the balance or the saved balance (with the stake held) would not fit.
    const auto sum = engine::CheckedAdd(_cash + held, delta);
    if (!sum) {
      services_.log.Warning(rule.at_limit);
      return std::nullopt;
    }
    cash = *sum - held;
  } else {
    cash = engine::SaturatingAdd(_cash, delta);
    if (cash - _cash != delta) services_.log.Warning(rule.at_limit);
  }
  if (record && !record(engine::SaturatingAdd(cash, held))) return std::nullopt;

  const std::int64_t before = _cash, held_before = _stakeHeld;
  _cash = cash;
  _stakeHeld = held;
  _credit = _cash / _denom;
  // A save whose caller must know it is on the disk (a purchase, before its credited mark) waits
  // for it; the others are held on the screen until then (the shell's frame).
  const auto saved = [&] {
    if (!SaveCash(true)) return false;
    if (rule.not_saved == nullptr || services_.files.Settle(wallet::kCashFileName)) return true;
    CashUnsaved();
    return false;
  };
  if (rule.saved && !saved() && rule.not_saved != nullptr) {
    // A failed save may still have put the new balance in place (only the folder sync failed);
    // the caller's record settles that at the next start against what the disk really holds.
    _cash = before;
    _stakeHeld = held_before;
    _credit = _cash / _denom;
    SaveCash(false);
    services_.log.Warning(rule.not_saved);
    return std::nullopt;
  }
  events.cashChanged(rule.shown, 0);
  return _cash - before;
}

}  // namespace quintaro
