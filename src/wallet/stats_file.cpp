// The odds' statistics in the wallet: each counted play recorded into the player's record
// (wallet/play_stats.h), and the record kept in its file "stats.json" (wallet/stats_store.h).
#include <memory>
#include <span>
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "poker/catalogue.h"
#include "wallet/play_stats.h"
#include "wallet/stats_store.h"

namespace quintaro {

// Keeps the player's statistics in memory at odds->stats and mirrors them to disk. LoadStatsFile
// sets that pointer, which the other two methods dereference, so it has to be set before a play is
// recorded. RecordPlayStats passes a play through the totals, the trainer's decision and the
// history in that order; a step that reports failure stops the later ones, and only a counted play
// is saved.
void Game::LoadStatsFile() {
  odds->stats =
      std::make_shared<wallet::PlayStats>(wallet::LoadStats(services_.files, services_.log));
}

void Game::SaveStatsFile() {
  wallet::SaveStats(services_.files, services_.log, *odds->stats);
}

void Game::RecordPlayStats(const OddsPlay& play, const engine::analysis::HoldCounts& chosen,
                           std::span<const std::int32_t> row_pays) {
  wallet::PlayStats& stats = *odds->stats;
  const std::string name(engine::GameName(play.game));
  auto record = stats.variants.find(name);
  // A game's first play creates its record here, because the scale in it is needed below even when
  // play.stats is false.
  if (record == stats.variants.end()) {
    record = stats.variants.emplace(name, wallet::EmptyStats(play.game)).first;
  }
  // Starts true so that a play kept out of the totals can still reach the trainer's step and the
  // history.
  bool counted = true;
  if (play.stats) {
    const wallet::SettledPlay settled{.hands = play.hands,
                                      .hold = &chosen,
                                      .observed = play.observed,
                                      .pays = row_pays,
                                      .money_in = play.money_in,
                                      .money_out = play.money_out,
                                      .won = play.won,
                                      .cash = play.cash};
    counted = wallet::AddPlay(record->second, settled);
  }
  const engine::analysis::HoldValue best = engine::analysis::RankHolds(*play.counts, row_pays)[0];
  // Both holds are valued with the same row_pays, so the cost reflects the choice of cards alone.
  const std::int64_t given_up =
      wallet::GivenUp(best, engine::analysis::ValueOf(chosen, row_pays), record->second.scale);
  if (counted && play.trainer_checked) {
    counted = wallet::AddTrainerDecision(record->second, play.hands, play.trainer_error, given_up);
  }
  if (counted) {
    // The net is signed: 125 in and 50 out is stored as -75.
    wallet::AddToHistory(stats, {.game = play.game,
                                 .bet = play.bet,
                                 .hands = play.hands,
                                 .dealt = play.hand,
                                 .held = play.hold,
                                 .best = best.hold,
                                 .cost = given_up,
                                 .result = play.main_result,
                                 .net = play.money_out - play.money_in});
    SaveStatsFile();
  } else {
    services_.log.Warning("stats: a total of " + name + " is full; this play is not counted");
  }
}

}  // namespace quintaro
