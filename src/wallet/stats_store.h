// The statistics file "stats.json" in the data folder, kept apart from the cash: written
// atomically, read strictly; a damaged file is moved aside, logged once, and the statistics
// start again (the cash is never touched).
#pragma once

#include "platform/files.h"
#include "platform/log.h"
#include "wallet/play_stats.h"

namespace wallet {

inline constexpr const char* kStatsFileName = "stats.json";

// Missing file: empty statistics, nothing logged. A file of an older format is upgraded and
// written back at once.
wallet::PlayStats LoadStats(platform::Files& files, platform::Log& log);

// A failed write is logged in one line; the previous file stays whole.
bool SaveStats(platform::Files& files, platform::Log& log, const wallet::PlayStats& stats);

}  // namespace wallet
