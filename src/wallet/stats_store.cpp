// LoadStats and SaveStats over the platform's files.
#include "wallet/stats_store.h"

#include <string>

namespace wallet {

wallet::PlayStats LoadStats(platform::Files& files, platform::Log& log) {
  if (!files.Exists(kStatsFileName)) return {};
  // A disk's transient error is tried again; one that lasts keeps the file aside, whole.
  const auto bytes =
      platform::ReadWithRetries(files, kStatsFileName, platform::Files::kDefaultMaxBytes, nullptr);
  bool upgraded = false;
  if (auto stats = bytes ? wallet::DecodeStats(*bytes, &upgraded) : std::nullopt) {
    // Written again at once in the current format, so the old one is read only this once.
    if (upgraded && SaveStats(files, log, *stats)) {
      log.Info("stats: " + files.PathOf(kStatsFileName) + " upgraded to the current format");
    }
    return std::move(*stats);
  }
  const std::string aside = platform::KeepAsideNote(files, kStatsFileName);
  log.Error("stats: " + files.PathOf(kStatsFileName) + " cannot be read; " + aside +
            "; the statistics start again");
  return {};
}

bool SaveStats(platform::Files& files, platform::Log& log, const wallet::PlayStats& stats) {
  if (!platform::WriteFileAtomically(files, kStatsFileName, wallet::EncodeStats(stats))) {
    log.Error("stats: could not write " + files.PathOf(kStatsFileName) +
              "; it still holds the previous statistics");
    return false;
  }
  return true;
}

}  // namespace wallet
