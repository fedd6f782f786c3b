// The odds' statistics kept in their file: the record is the rules' own (engine/play_stats.h),
// the file the wallet's (wallet/stats_store.h), like the balance's.
#include "engine/game.h"
#include "engine/odds.h"
#include "wallet/stats_store.h"

namespace quintaro {

void Game::LoadStatsFile() {
  odds->stats = wallet::LoadStats(services_.files, services_.log);
}

void Game::SaveStatsFile() {
  wallet::SaveStats(services_.files, services_.log, odds->stats);
}

}  // namespace quintaro
