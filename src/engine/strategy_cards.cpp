// The strategy cards the game shows and quotes: a shipped pay table's from the constants
// (known_strategies.h), any other's derived on the odds worker from the variant's table (both
// lengths in one pass, some 5 s of one core); kept for the run; and the
// comparison of two holds' lines that the trainer's stop and the analyser print.
#include <memory>
#include <string>

#include "engine/game.h"
#include "engine/odds.h"
#include "engine/prefs_keys.h"
#include "poker/analysis/known_strategies.h"
#include "poker/catalogue.h"

namespace quintaro {

namespace analysis = engine::analysis;

int StrategyBet(int bet) {
  return bet >= engine::kMaxBet ? engine::kMaxBet : 1;
}

std::string LinesVerdict(const analysis::StrategyCard& card, const engine::Hand& hand, int best,
                         int mine) {
  const std::span<const std::int32_t, 5> cards(hand);
  const int best_line = analysis::LineOfHold(card, cards, static_cast<analysis::HoldMask>(best));
  if (best_line < 0) return "";
  const std::string& best_name = card.lines[static_cast<std::size_t>(best_line)].name;
  const int mine_line =
      best == mine ? best_line
                   : analysis::LineOfHold(card, cards, static_cast<analysis::HoldMask>(mine));
  if (mine_line == best_line) return best_name + " (LINE " + std::to_string(best_line + 1) + ")";
  if (mine_line < 0) return best_name + " here; no line of the card holds yours";
  const std::string verdict =
      best_name + " beats " + card.lines[static_cast<std::size_t>(mine_line)].name + " here";
  // The card itself would have put the other line first: this hand is one of its exceptions.
  return mine_line < best_line ? verdict + ", against the card's order" : verdict;
}

const analysis::StrategyCard* Game::StrategyCardOf(int game, int bet) const {
  if (!odds) return nullptr;
  const auto found = odds->strategies.find({game, StrategyBet(bet)});
  if (found == odds->strategies.end()) return nullptr;
  const auto length = static_cast<std::size_t>(
      isStrategyAdvanced ? analysis::StrategyLength::kAdvanced : analysis::StrategyLength::kSimple);
  return length < found->second->size() ? &(*found->second)[length] : nullptr;
}

std::shared_ptr<StrategyJob> Game::RequestStrategy(int game, int bet, std::function<void()> done) {
  if (!engine::IsGame(game)) return nullptr;
  if (!odds) LoadOdds();
  const std::pair<int, int> key{game, StrategyBet(bet)};
  if (odds->strategies.contains(key)) {
    if (done) done();
    return nullptr;
  }
  const engine::Variant* variant = &engine::VariantOf(game);
  // A shipped pay table's cards are constants: at once, with no job and no derivation's memory.
  if (auto shipped = odds->look_up_strategies(*variant, key.second)) {
    odds->strategies[key] = std::make_shared<const StrategyCards>(std::move(*shipped));
    if (done) done();
    return nullptr;
  }
  if (const auto running = odds->strategy_jobs.find(key); running != odds->strategy_jobs.end()) {
    if (done) running->second->waiting.push_back(std::move(done));
    return running->second;
  }
  auto job = std::make_shared<StrategyJob>();
  job->game = game;
  job->bet = key.second;
  if (done) job->waiting.push_back(std::move(done));
  // The table's own analysis serves when it is of this variant: built once for both.
  if (odds->shared && odds->shared->game == game && !odds->shared->cancelled) {
    job->source = odds->shared;
  } else {
    job->source = std::make_shared<OddsShared>();
    job->source->game = game;
  }
  odds->strategy_jobs[key] = job;
  const unsigned threads = oddsWorker->StepThreads();
  oddsWorker->Post(
      [job, variant, threads] {
        // The table's variant was left before its table was complete: this job builds its own.
        if (job->source->cancelled && !job->source->table) {
          job->source = std::make_shared<OddsShared>();
          job->source->game = job->game;
        }
        if (!BuildTableStep(*job->source, *variant)) return false;
        if (!job->source->table) return true;
        // On the threads the worker offers (one where it runs on the main loop); the cards do
        // not depend on them. One long step: the worker's other jobs wait for it.
        job->cards = analysis::DeriveStrategies(*job->source->table, *variant, job->bet, threads,
                                                [&job = *job](double fraction) {
                                                  job.progress = fraction;
                                                  return true;
                                                });
        return true;
      },
      [this, job, key] {
        odds->strategy_jobs.erase(key);
        if (job->cards) {
          odds->strategies[key] = std::make_shared<const StrategyCards>(std::move(*job->cards));
        }
        job->source.reset();
        for (const auto& waiting : job->waiting) waiting();
      });
  return job;
}

}  // namespace quintaro
