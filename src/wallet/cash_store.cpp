// LoadCash and SaveCash over the platform's files and preferences.
#include "wallet/cash_store.h"

#include <string>

#include "wallet/cash_file.h"

namespace wallet {

LoadedCash LoadCash(platform::Files& files, platform::Prefs& prefs, platform::Log& log) {
  if (files.Exists(kCashFileName)) {
    const auto bytes = files.ReadAll(kCashFileName, kMaxCashFileBytes);
    if (const auto cash = bytes ? DecodeCashFile(*bytes) : std::nullopt) {
      return {*cash, LoadedCash::kCurrentFile};
    }
    const auto aside = platform::KeepAside(files, kCashFileName);
    log.Error("cash: " + files.PathOf(kCashFileName) + " cannot be read; " +
              (aside ? "kept as " + files.PathOf(*aside) : std::string("could not move it aside")) +
              "; falling back to the backup or the older file");
    // "Cash" is written at every save, the older file never after the migration: once the
    // current file has existed, the backup is the newer of the two.
    if (const auto backup = prefs.FindLong(kCashPrefKey)) return {*backup, LoadedCash::kBackup};
  }
  if (files.Exists(kOldCashFileName)) {
    const auto bytes = files.ReadAll(kOldCashFileName, kMaxCashFileBytes);
    if (const auto cash = bytes ? DecodeOldCashFile(*bytes) : std::nullopt) {
      log.Info("cash: migrating the balance from " + files.PathOf(kOldCashFileName));
      return {*cash, LoadedCash::kOldFile};
    }
    log.Warning("cash: older file " + files.PathOf(kOldCashFileName) +
                " cannot be read; left in place and ignored");
  }
  if (const auto backup = prefs.FindLong(kCashPrefKey)) return {*backup, LoadedCash::kBackup};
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
