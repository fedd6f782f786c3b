// The game's side of the exact analysis: what is computed for the variant on the table, the
// plays waiting for their hold analysis or their settlement, and the player's statistics.
// Everything here belongs to the main thread except OddsShared, which the worker's steps use.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/analysis/known_returns.h"
#include "poker/analysis/known_strategies.h"
#include "poker/analysis/optimal_return.h"
#include "poker/analysis/strategy.h"
#include "poker/evaluator.h"

namespace wallet {
struct PlayStats;
}  // namespace wallet

namespace quintaro {

// Written only by the worker's steps (the table job, or a hold job that finishes the table
// first), read by later jobs' steps and, once its
// job has completed, by the main thread.
struct OddsShared {
  int game = -1;  // the variant whose table this is
  std::optional<engine::analysis::DrawTableBuild> build;
  std::shared_ptr<const engine::analysis::DrawTable> table;
  // Set by the main thread when another variant is entered: the remaining steps of this
  // variant's jobs are skipped (the table may then never be complete).
  std::atomic<bool> cancelled{false};
};

// One step of a variant's table: its set-up, then one task of the build; true once the table
// is complete (or the variant was left). Worker steps only.
bool BuildTableStep(OddsShared& shared, const engine::Variant& variant);

// One play from its deal until both its hold analysis and its settlement are in.
struct OddsPlay {
  long long id = 0;
  int game = 0;
  int bet = 0;
  int hands = 0;
  engine::Hand hand{};
  int hold = -1;  // HoldMask chosen at the draw; -1 before it
  std::optional<engine::analysis::HandCounts> counts;
  bool settled = false;
  std::vector<std::int32_t> observed;  // hands per pay table row
  std::int64_t money_in = 0;           // cents
  std::int64_t money_out = 0;          // cents
  std::int64_t won = 0;                // credits the play won, before any double-up
  std::int64_t cash = 0;               // cents after its settlement
  int main_result = -1;                // pay table row the main hand won, or -1
  bool check = false;                  // the switches when it was dealt
  bool stats = false;
  bool trainer_checked = false;  // the trainer compared its hold with the best before the draw
  bool trainer_error = false;    // and stopped the first DRAW for a worse one
};

// The last hand dealt on a table, for REVIEW LAST HAND.
struct DealtHand {
  int game = -1;  // -1: none yet
  int bet = 0;
  engine::Hand hand{};
  int hold = -1;  // HoldMask drawn; -1 before the draw
};

// The preferences key of the STRATEGY page's length: "True" for ADVANCED.
inline constexpr const char* kStrategyLengthKey = "OddsStrategyAdvanced";

// Both lengths of a variant's strategy card at a bet, indexed by StrategyLength.
using StrategyCards = std::vector<engine::analysis::StrategyCard>;

// One derivation of a variant's cards on the worker. Its steps build the variant's table (the
// table's own when it is of this variant) and then derive both lengths in one pass.
struct StrategyJob {
  int game = 0;
  int bet = 1;
  std::shared_ptr<OddsShared> source;  // worker steps only, once posted
  std::atomic<double> progress{0};     // 0 to 1, of the derivation; written by the worker
  std::optional<StrategyCards> cards;  // written by the last step, read after its completion
  std::vector<std::function<void()>> waiting;  // main thread: run once the job is over
};

struct OddsState {
  // The returns counted ahead for the shipped pay tables; a table it does not know (nothing
  // back) has its return counted on the worker. Tests swap it to exercise that counting.
  std::optional<engine::analysis::ExactReturn> (*look_up_return)(const engine::Variant&, int bet) =
      &engine::analysis::LookUpReturn;
  // The strategy cards derived ahead for the shipped pay tables, likewise: a table it does not
  // know has its cards derived on the worker.
  std::optional<StrategyCards> (*look_up_strategies)(const engine::Variant&,
                                                     int bet) = &engine::analysis::LookUpStrategies;
  long long generation = 0;  // counts variants entered; stale completions compare it
  std::shared_ptr<OddsShared> shared;
  std::shared_ptr<const engine::analysis::DrawTable> table;  // main thread's copy
  std::optional<engine::analysis::ExactReturn> return_low;   // at bets 1 to 4 (all equal)
  std::optional<engine::analysis::ExactReturn> return_full;  // at the maximum bet
  int shown = -1;  // what returnText shows: -1 nothing, 0 the low return, 1 the full one
  std::deque<OddsPlay> plays;
  long long next_play = 0;
  // The player's statistics (wallet/play_stats.h): read at the start, recorded after each
  // counted play by the wallet (wallet/stats_file.cpp).
  std::shared_ptr<wallet::PlayStats> stats;
  DealtHand last;
  long long draw_waiting = 0;    // the play whose DRAW waits for its analysis; 0 when none
  bool trainer_stopped = false;  // the trainer's stop waits for its answer (TrainerAnswer)
  int trainer_best = 0;          // the hold USE BEST sets
  // Strategy cards by (variant, StrategyBet), derived once per run; and the derivations under
  // way.
  std::map<std::pair<int, int>, std::shared_ptr<const StrategyCards>> strategies;
  std::map<std::pair<int, int>, std::shared_ptr<StrategyJob>> strategy_jobs;
};

// The bet a strategy card is derived at: below the maximum bet every row pays bet x its unit,
// so bets 1 to 4 share the card of bet 1; the maximum bet has its own.
int StrategyBet(int bet);

// The lines of two holds of a hand compared on `card`, for the trainer's stop and the analyser:
// "4 TO A FLUSH beats LOW PAIR here"; the best hold's line alone when both fall under it;
// empty when the card names no line for the best hold.
std::string LinesVerdict(const engine::analysis::StrategyCard& card, const engine::Hand& hand,
                         int best, int mine);

// Text of the held cards for the player, suit symbols in colour: "Q<color=#ff4d4d>♦</color>".
std::string HoldSymbols(const engine::Hand& hand, int hold);

// "Qc 8c 9s": the held cards of a hand as the table shows them; a joker is "JOKER".
std::string HoldText(const engine::Hand& hand, int hold);

}  // namespace quintaro
