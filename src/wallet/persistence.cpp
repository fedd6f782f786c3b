// The controller's side of the saved balance: loading it (and settling the purchase ledger
// against it) at start-up and saving it after every settled change. The file format and the atomic
// write live in wallet/cash_store.
#include <optional>
#include <set>
#include <string>

#include "engine/game.h"
#include "wallet/cash_store.h"
#include "wallet/purchase_ledger.h"
#include "wallet/stats_store.h"

namespace quintaro {

void Game::LoadWallet() {
  LoadCash();
  // Settles a purchase cut short by the last exit before the store delivers it again.
  purchaseLedger->Load(_cashFileUnread ? std::nullopt : std::optional<std::int64_t>(_cash));
}

void Game::LoadCash() {
  const wallet::LoadedCash loaded =
      wallet::LoadCash(services_.files, services_.prefs, services_.log);
  _cash = loaded.cash;
  _cashFileUnread = loaded.unreadable;
  // Unread, with no backup to stand in: the default balance must never be saved over a file
  // that may hold the player's real one (each save is refused this run, with the notice).
  _cashUnread = loaded.unreadable && loaded.source == wallet::LoadedCash::kDefault;
  // A balance migrated from the older file, the backup or the default is written at once, so
  // that the current cash file exists from now on.
  if (loaded.NeedsSave()) SaveCash(true);
}

bool Game::SaveCash(bool isPersistent) {
  // Over a purchase whose credited mark is owed, no other balance is saved (neither the file
  // nor its backup): the pending entry must still equal the balance on the disk at a start.
  if (purchaseLedger && !purchaseLedger->AllowsSave() && !purchaseLedger->PayOwed()) {
    services_.log.Error("cash: not saved: the purchase record cannot be written");
    CashUnsaved();
    return false;
  }
  if (_cashUnread) {
    services_.log.Error("cash: not saved: the cash file could not be read at the start");
    CashUnsaved();
    return false;
  }
  if (purchaseLedger && !purchaseLedger->AllowsSave()) {
    services_.log.Error("cash: not saved: a purchase record could not be read at the start");
    CashUnsaved();
    return false;
  }
  // "Cash" is stored before the file; a failed file write is logged by the store and leaves
  // the previous file whole, so the next start reads either the old or the new balance. The
  // stake of an unsettled play is in it: a quit before the draw gives it back.
  const bool saved = wallet::SaveCash(services_.files, services_.prefs, services_.log,
                                      _cash + _stakeHeld, isPersistent);
  if (!saved) CashUnsaved();
  return saved;
}

void Game::CashUnsaved() {
  const bool first = !_cashUnsaved;
  _cashUnsaved = true;
  if (first && onCashUnsaved) onCashUnsaved();
}

void Game::CheckLateSaves() {
  if (services_.files.TakeLateFailure(wallet::kCashFileName)) CashUnsaved();
}

bool Game::RetryCashSave() {
  _cashUnsaved = false;
  if (SaveCash(true) && services_.files.Settle(wallet::kCashFileName)) {
    services_.log.Info("cash: saved again");
    return true;
  }
  // Told again: the player asked for a play that cannot be kept.
  _cashUnsaved = true;
  if (onCashUnsaved) onCashUnsaved();
  return false;
}

std::set<std::string> Game::FilesSavedEachRound() {
  return {wallet::kCashFileName, wallet::kStatsFileName};
}

std::set<std::string> Game::FilesShownOnceStored() {
  return {wallet::kCashFileName};
}

std::set<std::string> Game::MoneyFiles() {
  return {wallet::kCashFileName, wallet::kLedgerFileName, wallet::kLedgerCopyFileName};
}

}  // namespace quintaro
