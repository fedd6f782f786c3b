// LoadCash and SaveCash over the platform's files and preferences.
#include "wallet/cash_store.h"

#include <optional>
#include <string>

#include "wallet/cash_file.h"

namespace wallet {

namespace {

// The backup under "Cash", when it holds a balance the game could have saved.
std::optional<std::int64_t> Backup(platform::Prefs& prefs, platform::Log& log) {
  const auto backup = prefs.FindLong(kCashPrefKey);
  if (backup && *backup < 0) {
    log.Error("cash: the backup under \"" + std::string(kCashPrefKey) + "\" holds a negative " +
              "balance (" + std::to_string(*backup) + "); ignored");
    return std::nullopt;
  }
  return backup;
}

}  // namespace

LoadedCash LoadCash(platform::Files& files, platform::Prefs& prefs, platform::Log& log) {
  // Read once, so that a negative backup is logged once.
  bool backup_read = false;
  std::optional<std::int64_t> backup_cash;
  const auto backup = [&] {
    if (!backup_read) backup_cash = Backup(prefs, log);
    backup_read = true;
    return backup_cash;
  };
  if (files.Exists(kCashFileName)) {
    bool failed = false;
    const auto bytes = platform::ReadWithRetries(files, kCashFileName, kMaxCashFileBytes, &failed);
    if (failed) {
      log.Error("cash: " + files.PathOf(kCashFileName) + " is there but cannot be read (" +
                std::to_string(platform::kReadAttempts) +
                " tries); left in place; the backup stands in for it this run");
      const auto cents = backup();
      return {cents.value_or(kDefaultCash), cents ? LoadedCash::kBackup : LoadedCash::kDefault,
              true};
    }
    const auto cash = bytes ? DecodeCashFile(*bytes) : std::nullopt;
    // No play, price or reward takes the balance below zero: a negative one is damage.
    if (cash && *cash >= 0) return {*cash, LoadedCash::kCurrentFile};
    const std::string aside = platform::KeepAsideNote(files, kCashFileName);
    log.Error("cash: " + files.PathOf(kCashFileName) +
              (cash ? " holds a negative balance (" + std::to_string(*cash) + ")"
                    : std::string(" cannot be read")) +
              "; " + aside + "; falling back to the backup or the older file");
    // "Cash" is written at every save, the older file never after the migration: once the
    // current file has existed, the backup is the newer of the two.
    if (const auto cents = backup()) return {*cents, LoadedCash::kBackup};
  }
  if (files.Exists(kOldCashFileName)) {
    const auto bytes =
        platform::ReadWithRetries(files, kOldCashFileName, kMaxCashFileBytes, nullptr);
    const auto cash = bytes ? DecodeOldCashFile(*bytes) : std::nullopt;
    if (cash && *cash >= 0) {
      log.Info("cash: migrating the balance from " + files.PathOf(kOldCashFileName));
      return {*cash, LoadedCash::kOldFile};
    }
    log.Warning("cash: older file " + files.PathOf(kOldCashFileName) +
                (cash ? " holds a negative balance" : " cannot be read") +
                "; left in place and ignored");
  }
  if (const auto cents = backup()) return {*cents, LoadedCash::kBackup};
  return {kDefaultCash, LoadedCash::kDefault};
}

bool SaveCash(platform::Files& files, platform::Prefs& prefs, platform::Log& log, std::int64_t cash,
              bool persistent) {
  prefs.SetLong(kCashPrefKey, cash);
  if (!persistent) return true;
  if (!platform::WriteFileAtomically(files, kCashFileName, EncodeCashFile(cash))) {
    log.Error("cash: could not write " + files.PathOf(kCashFileName) +
              "; it still holds the previous balance");
    return false;
  }
  return true;
}

}  // namespace wallet
