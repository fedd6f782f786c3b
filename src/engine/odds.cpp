// The controller's use of the exact analysis: the variant's table and returns computed on the
// worker when a table is entered, each deal's 32 holds analysed once (for the hint, the
// strategy check and the statistics alike, however many hands are played), and the results
// shown when their completions are drained at the start of a frame.
#include "engine/odds.h"

#include <cstdio>

#include "engine/game.h"
#include "engine/play_state.h"
#include "engine/prefs_keys.h"
#include "poker/analysis/card_text.h"
#include "poker/catalogue.h"

namespace quintaro {

namespace analysis = engine::analysis;

namespace {
constexpr const char* kReturnKey = "OddsReturn";
constexpr const char* kHintKey = "OddsHint";
constexpr const char* kCheckKey = "OddsCheck";
constexpr const char* kStatsKey = "OddsStats";
constexpr const char* kTrainerKey = "OddsTrainer";
constexpr const char* kRedSuit = "#ff4d4d";  // hearts and diamonds in the stop's text
// A DRAW tapped before its analysis is in waits this long (the frames go on), then draws
// unchecked. With a thread the analysis takes a millisecond or two; sliced into the frames it
// is one step.
constexpr double kTrainerWaitSeconds = 0.5;
constexpr int kReturnDecimals = 2;           // on the table; the odds tool prints ten
constexpr std::size_t kMaxWaitingPlays = 8;  // older plays still unanalysed are dropped

// The return computation of one variant at one bet, a few milliseconds a step: the counting's
// set-up, then one second card under one top card at a time.
struct ReturnJob {
  std::shared_ptr<OddsShared> shared;
  const engine::Variant* variant = nullptr;
  int bet = 1;
  std::optional<analysis::OptimalReturnCount> count;
  int task = 0;
  int part = 0;
  std::int64_t sum = 0;
  std::optional<analysis::ExactReturn> result;

  bool Step() {
    if (shared->cancelled || !shared->table) return true;
    if (!count) {
      const auto pays = analysis::PaysAt(*variant, bet);
      count.emplace(*shared->table,
                    std::span<const std::int32_t>(pays.data(), variant->rows.size()), bet);
      return false;
    }
    sum += count->SumForTopPart(task, part);
    if (++part >= count->Parts(task)) {
      part = 0;
      ++task;
    }
    if (task < count->Tops()) return false;
    result = count->Result(sum);
    count.reset();
    return true;
  }
};

// The font has no suit symbols: rank and suit letter as the odds tool writes them ("Qc").
std::string CardLabel(std::int32_t code) {
  return code == 0 ? "JOKER" : analysis::CardText(code);
}

}  // namespace

// One step of the variant's table: its set-up, then one task of the build; true once the table
// is complete (or the variant was left). Run by the table's own job and, when the player is
// waiting for a hold's analysis, by that job first.
bool BuildTableStep(OddsShared& shared, const engine::Variant& variant) {
  if (shared.cancelled || shared.table) return true;
  if (!shared.build) {
    shared.build.emplace(variant);
    return false;
  }
  if (!shared.build->Step()) return false;
  shared.table = std::make_shared<const analysis::DrawTable>(shared.build->Take());
  shared.build.reset();
  return true;
}

namespace {

// The cards of `hand` that `hold` keeps (bit i: card i), left to right, each written by `write`
// and separated by spaces.
template <typename Write>
std::string JoinHeld(const engine::Hand& hand, int hold, Write write) {
  std::string text;
  for (int i = 0; i < 5; ++i) {
    if (!(hold >> i & 1)) continue;
    if (!text.empty()) text += " ";
    text += write(hand[static_cast<std::size_t>(i)]);
  }
  return text;
}

}  // namespace

std::string HoldSymbols(const engine::Hand& hand, int hold) {
  return JoinHeld(hand, hold, [](std::int32_t code) {
    std::string card = analysis::CardSymbolText(code);
    if (code != 0 && analysis::IsRedSuit(code)) {
      // The rank stays white; the suit symbol (the last three bytes) in red.
      card = card.substr(0, card.size() - 3) + "<color=" + kRedSuit + ">" +
             card.substr(card.size() - 3) + "</color>";
    }
    return card;
  });
}

std::string HoldText(const engine::Hand& hand, int hold) {
  return JoinHeld(hand, hold, [](std::int32_t code) { return CardLabel(code); });
}

void Game::SetOddsWorker(std::unique_ptr<toolkit::Worker> worker) {
  oddsWorker = std::move(worker);
}

void Game::LoadOdds() {
  if (!odds) odds = std::make_unique<OddsState>();
  if (!oddsWorker) oddsWorker = toolkit::MakeDefaultWorker();
  platform::Prefs& prefs = services_.prefs;
  isReturn = ReadTruth(prefs, kReturnKey, true);
  isHint = ReadTruth(prefs, kHintKey, false);
  isCheck = ReadTruth(prefs, kCheckKey, false);
  isStats = ReadTruth(prefs, kStatsKey, true);
  isTrainer = ReadTruth(prefs, kTrainerKey, false);
  isStrategyAdvanced = ReadTruth(prefs, kStrategyLengthKey, false);
  LoadStatsFile();
}

void Game::StartVariantAnalysis(int game) {
  ++odds->generation;
  if (odds->shared) odds->shared->cancelled = true;
  odds->table.reset();
  odds->shown = -1;
  odds->plays.clear();
  const engine::Variant& variant = engine::VariantOf(game);
  // A shipped pay table's returns are known: shown in the frame that enters the table, with no
  // sweep of every deal. Only a table not counted ahead is counted on the worker.
  odds->return_low = odds->look_up_return(variant, 1);
  odds->return_full = odds->look_up_return(variant, engine::kMaxBet);
  auto shared = std::make_shared<OddsShared>();
  shared->game = game;
  odds->shared = shared;
  const long long generation = odds->generation;
  ShowReturn();

  // The table goes first: a deal's hold analysis needs it, and so does a return still to count.
  if (OddsTableWanted() || !odds->return_low || !odds->return_full) PostOddsTable();

  // The bet on the table first: its line shows as soon as it is known, the other one after.
  const bool full_first = _bet >= MAXBET;
  for (const bool full : {full_first, !full_first}) {
    if (full ? odds->return_full : odds->return_low) continue;
    auto job = std::make_shared<ReturnJob>();
    job->shared = shared;
    job->variant = &variant;
    job->bet = full ? engine::kMaxBet : 1;
    oddsWorker->Post([job] { return job->Step(); },
                     [this, job, generation, full] {
                       if (odds->generation != generation) return;
                       (full ? odds->return_full : odds->return_low) = job->result;
                       ShowReturn();
                       DropTableIfUnused(*job->shared);
                     });
  }
}

bool Game::OddsTableWanted() const {
  return isHint || isCheck || isStats || isTrainer;
}

void Game::PostOddsTable() {
  // The table's set-up is a step of its own too, not a cost of the frame that asks for it.
  const std::shared_ptr<OddsShared> shared = odds->shared;
  const long long generation = odds->generation;
  const engine::Variant* variant = &engine::VariantOf(shared->game);
  oddsWorker->Post([shared, variant] { return BuildTableStep(*shared, *variant); },
                   [this, shared, generation] {
                     if (odds->generation == generation) odds->table = shared->table;
                   });
}

void Game::PrepareOddsTable() {
  // At the table only. A second job while one is building it only finishes that build.
  if (!odds || !odds->shared || !isPlaying || odds->shared->game != _game) return;
  if (odds->shared->cancelled || odds->table || !OddsTableWanted()) return;
  PostOddsTable();
}

void Game::ReleaseOddsTable() {
  if (odds && odds->shared) DropTableIfUnused(*odds->shared);
}

void Game::DropTableIfUnused(OddsShared& shared) {
  // With the hint, the check, the statistics and the trainer off nothing asks the table for more
  // once both returns are in: its 6 to 9 MB go back (a switch turned on rebuilds it at once,
  // and a deal's analysis does if it is not there yet). Only while the worker is idle: no step
  // is reading it.
  if (OddsTableWanted() || !odds->return_low || !odds->return_full) return;
  if (!oddsWorker->Idle()) return;
  shared.table.reset();
  odds->table.reset();
}

void Game::UpdateOdds() {
  if (!oddsWorker || !odds) return;
  oddsWorker->Drain();
  const bool full = _bet >= MAXBET;
  const int wanted =
      isReturn && (full ? odds->return_full : odds->return_low) ? (full ? 1 : 0) : -1;
  if (wanted != odds->shown) ShowReturn();
  if (_state == play_state::kDealing) events.strategyCleared();
}

void Game::ShowReturn() {
  const bool full = _bet >= MAXBET;
  const auto& value = full ? odds->return_full : odds->return_low;
  if (!isReturn || !value) {
    events.returnShown("");
    odds->shown = -1;
    return;
  }
  events.returnShown("RETURN " + analysis::Percent(*value, kReturnDecimals) + " %");
  odds->shown = full ? 1 : 0;
}

void Game::OnDealShown() {
  if (!odds) return;
  odds->last = DealtHand{_game, _bet, _cards[0], -1};
  if (!OddsTableWanted()) return;
  OddsPlay play;
  play.id = ++odds->next_play;
  play.game = _game;
  play.bet = _bet;
  play.hands = _hand;
  play.hand = _cards[0];
  play.check = isCheck;
  play.stats = isStats;
  if (odds->plays.size() >= kMaxWaitingPlays) odds->plays.pop_front();
  odds->plays.push_back(play);

  const long long id = play.id;
  const long long generation = odds->generation;
  auto result = std::make_shared<analysis::HandCounts>();
  const std::shared_ptr<OddsShared> shared = odds->shared;
  const engine::Hand hand = play.hand;
  const engine::Variant* variant = &engine::VariantOf(play.game);
  // Urgent: a hint is awaited now, the rest of the return can wait.
  oddsWorker->PostUrgent(
      [shared, variant, hand, result] {
        if (!BuildTableStep(*shared, *variant)) return false;
        if (!shared->cancelled && shared->table)
          *result = analysis::CountHolds(*shared->table, hand);
        return true;
      },
      [this, id, generation, result, shared] {
        if (odds->generation != generation) return;
        odds->table = shared->table;  // rebuilt by this job when it had been dropped
        for (OddsPlay& waiting : odds->plays) {
          if (waiting.id != id) continue;
          waiting.counts = *result;
          if (isHint && _state == play_state::kHolding && id == odds->next_play) ShowHint(waiting);
          if (odds->draw_waiting == id) {
            odds->draw_waiting = 0;
            if (_state == play_state::kHolding && TrainerCheck(waiting)) StartDraw();
          }
          FinishOddsPlay(id);
          break;
        }
        DropTableIfUnused(*shared);  // a switch turned off while this analysis was under way
      });
}

void Game::ShowHint(const OddsPlay& play) {
  const auto pays = analysis::PaysAt(engine::VariantOf(play.game), play.bet);
  const auto ranked = analysis::RankHolds(
      *play.counts, std::span<const std::int32_t>(pays.data(), reward_type.size()));
  const int best = ranked[0].hold;
  events.hintShown(best);
  if (best == 0) events.strategyMessage("HINT: DRAW FIVE NEW CARDS");
}

void Game::OnHoldsChosen() {
  events.hintCleared();
  if (!odds) return;
  const int hold = round.holds;
  odds->last.hold = hold;
  if (odds->plays.empty() || odds->plays.back().id != odds->next_play) return;
  odds->plays.back().hold = hold;
}

bool Game::TrainerLetsDraw() {
  if (!isTrainer || !odds) return true;
  // The stop is open (a key may reach the deal button under it), or a DRAW already waits.
  if (odds->trainer_stopped) return false;
  if (odds->draw_waiting != 0) return false;
  if (odds->plays.empty() || odds->plays.back().id != odds->next_play) return true;
  OddsPlay& play = odds->plays.back();
  if (play.trainer_checked) return true;
  if (!play.counts) {
    // Without the variant's table there is nothing to wait for: the draw goes unchecked.
    if (!odds->table) return true;
    odds->draw_waiting = play.id;
    StartSequence(TrainerWaitSequence(play.id));
    return false;
  }
  return TrainerCheck(play);
}

toolkit::Sequence Game::TrainerWaitSequence(long long id) {
  co_await toolkit::Wait(kTrainerWaitSeconds);
  if (odds->draw_waiting != id) co_return;
  odds->draw_waiting = 0;
  if (_state == play_state::kHolding) StartDraw();
}

bool Game::TrainerCheck(OddsPlay& play) {
  const int hold = round.holds;
  const engine::Variant& variant = engine::VariantOf(play.game);
  const auto pays = analysis::PaysAt(variant, play.bet);
  const std::span<const std::int32_t> row_pays(pays.data(), variant.rows.size());
  const analysis::HoldValue best = analysis::RankHolds(*play.counts, row_pays)[0];
  const analysis::HoldValue mine =
      analysis::ValueOf((*play.counts)[static_cast<std::size_t>(hold)], row_pays);
  play.trainer_checked = true;
  if (!analysis::Better(best, mine)) return true;
  play.trainer_error = true;

  const std::string amount = analysis::CostText(best.Credits() - mine.Credits());
  const std::string best_text =
      best.hold == 0 ? "DRAW FIVE NEW CARDS" : "HOLD " + HoldSymbols(play.hand, best.hold);
  const std::string body = "BEST: " + best_text + " \u2014 YOURS COSTS " + amount + " CREDITS/HAND";
  odds->trainer_stopped = true;
  odds->trainer_best = best.hold;
  events.trainerStopped(TrainerAdvice{body, play.hand, play.game, play.bet, best.hold, hold});
  return false;
}

void Game::TrainerAnswer(bool use_best) {
  // USE BEST sets the best hold and draws at once: the player has already asked to draw, and
  // the held marks show the best hold through the draw.
  if (!odds || !odds->trainer_stopped) return;
  odds->trainer_stopped = false;
  if (_state != play_state::kHolding) return;
  if (use_best) UseHold(odds->trainer_best);
  StartDraw();
}

void Game::UseHold(int hold) {
  for (int i = 0; i < 5; ++i) {
    const bool wanted = (hold >> i & 1) != 0;
    if (round.Held(i) != wanted) HoldHands(i);
  }
}

void Game::OnPlaySettled(const std::vector<std::int32_t>& count) {
  if (!odds || odds->plays.empty()) return;
  OddsPlay& play = odds->plays.back();
  if (play.id != odds->next_play || play.hold < 0 || play.settled) return;
  play.settled = true;
  play.observed = count;
  play.money_in = std::int64_t{play.bet} * play.hands * _denom;
  play.money_out = std::int64_t{_win} * _denom;
  play.won = _win;
  play.cash = _cash;
  play.main_result = _result.empty() ? -1 : _result[0];
  FinishOddsPlay(play.id);
}

void Game::FinishOddsPlay(long long id) {
  auto at = odds->plays.begin();
  while (at != odds->plays.end() && at->id != id) ++at;
  if (at == odds->plays.end() || !at->counts || !at->settled) return;
  const OddsPlay play = *at;
  odds->plays.erase(at);

  const engine::Variant& variant = engine::VariantOf(play.game);
  const analysis::HoldCounts& chosen = (*play.counts)[static_cast<std::size_t>(play.hold)];
  const auto pays = analysis::PaysAt(variant, play.bet);
  const std::span<const std::int32_t> row_pays(pays.data(), variant.rows.size());
  if (play.stats || play.trainer_checked) RecordPlayStats(play, chosen, row_pays);
  // Only while the table still shows this play: at its settlement (state -2, just before the
  // ready state) or after it, never once the next deal has begun.
  const bool shown = play.id == odds->next_play &&
                     (_state == play_state::kReady || _state == play_state::kDrawing);
  if (play.check && shown) {
    const analysis::HoldValue best = analysis::RankHolds(*play.counts, row_pays)[0];
    const analysis::HoldValue mine = analysis::ValueOf(chosen, row_pays);
    if (analysis::Better(best, mine)) {
      const double cost = best.Credits() - mine.Credits();
      char amount[32];
      std::snprintf(amount, sizeof amount, "%.2f", cost);
      events.holdCost(play.hand, best.hold, amount);  // the view writes it in its display
    }
  }
}

}  // namespace quintaro
