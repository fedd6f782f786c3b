// Single-threaded speed of CheckHand over every distinct deal of a variant's play deck; side by
// side with three well-known kinds of evaluator (comparison_evaluators.h) over the same
// 2,598,960 deals of the 52-card deck, each given the deals in its own card format; and the cost
// of compiling a pay table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "comparison_evaluators.h"
#include "poker/catalogue.h"
#include "poker/deck.h"
#include "poker/evaluator.h"

namespace {

std::vector<engine::Hand> AllDeals(const std::vector<std::int32_t>& deck) {
  std::vector<engine::Hand> deals;
  engine::ForEachDeal(deck, [&](const engine::Hand& hand) { deals.push_back(hand); });
  return deals;
}

// One iteration evaluates every deal once; items are hands.
void BM_CheckHandEveryDeal(benchmark::State& state) {
  const int game = static_cast<int>(state.range(0));
  const engine::Variant& variant = engine::VariantOf(game);
  const std::vector<engine::Hand> deals =
      AllDeals(engine::PlayDeck(variant.deuces, variant.jokers));
  const engine::PayLookup pay(engine::ColumnsOf(variant).type);
  state.SetLabel(std::string(engine::GameName(game)));
  for (auto _ : state) {
    int sum = 0;
    for (const engine::Hand& hand : deals) sum += engine::CheckHand(hand, pay);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(deals.size()));
}
BENCHMARK(BM_CheckHandEveryDeal)
    ->Arg(engine::jacks_or_better)
    ->Arg(engine::deuces_wild)
    ->Arg(engine::double_joker_poker)
    ->Unit(benchmark::kMillisecond);

// Every deal of the 52-card deck, in the same order, in each evaluator's card format.
struct NaturalDeals {
  std::vector<engine::Hand> codes;
  std::vector<std::array<std::uint32_t, 5>> prime;
  std::vector<std::array<int, 5>> quinary;  // also the state machine's format
};

// shuffled: the deals in a fixed random order (as hands come in play) instead of dealing order.
NaturalDeals MakeNaturalDeals(bool shuffled) {
  NaturalDeals deals;
  deals.codes = AllDeals(engine::PlayDeck(false, 0));
  if (shuffled) {
    std::mt19937_64 random(20);
    std::shuffle(deals.codes.begin(), deals.codes.end(), random);
  }
  for (const engine::Hand& hand : deals.codes) {
    std::array<std::uint32_t, 5> prime{};
    std::array<int, 5> quinary{};
    for (std::size_t i = 0; i < 5; ++i) {
      const int rank = hand[i] % 100 - 2;
      const int suit = hand[i] / 100 - 1;
      prime[i] = bench::PrimeProductEvaluator::Card(rank, suit);
      quinary[i] = bench::QuinaryEvaluator::Card(rank, suit);
    }
    deals.prime.push_back(prime);
    deals.quinary.push_back(quinary);
  }
  return deals;
}

int SumPrime(const bench::PrimeProductEvaluator& evaluator, const NaturalDeals& deals) {
  int sum = 0;
  for (const auto& c : deals.prime) sum += evaluator.Evaluate(c[0], c[1], c[2], c[3], c[4]);
  return sum;
}

int SumQuinary(const bench::QuinaryEvaluator& evaluator, const NaturalDeals& deals) {
  int sum = 0;
  for (const auto& c : deals.quinary) sum += evaluator.Evaluate(c[0], c[1], c[2], c[3], c[4]);
  return sum;
}

int SumStateMachine(const bench::StateMachineEvaluator& evaluator, const NaturalDeals& deals) {
  int sum = 0;
  for (const auto& c : deals.quinary) sum += evaluator.Evaluate(c[0], c[1], c[2], c[3], c[4]);
  return sum;
}

int SumOurs(const engine::PayLookup& pay, const NaturalDeals& deals) {
  int sum = 0;
  for (const engine::Hand& hand : deals.codes) sum += engine::CheckHand(hand, pay);
  return sum;
}

// The yardsticks must be right for their speed to mean anything: they agree on every deal, and
// each kind of hand is dealt as often as it should be.
bool YardsticksAgree(const bench::PrimeProductEvaluator& prime,
                     const bench::QuinaryEvaluator& quinary,
                     const bench::StateMachineEvaluator& machine, const NaturalDeals& deals) {
  std::array<std::int64_t, 9> kinds{};
  for (std::size_t i = 0; i < deals.codes.size(); ++i) {
    const auto& p = deals.prime[i];
    const auto& q = deals.quinary[i];
    const int strength = prime.Evaluate(p[0], p[1], p[2], p[3], p[4]);
    if (strength != quinary.Evaluate(q[0], q[1], q[2], q[3], q[4]) ||
        strength != machine.Evaluate(q[0], q[1], q[2], q[3], q[4])) {
      return false;
    }
    std::size_t kind = 0;
    while (strength >= bench::kFirstStrengthOfKind[kind + 1]) ++kind;
    ++kinds[kind];
  }
  return kinds == bench::kDealsOfKind;
}

// Jacks or better's row of a hand of this strength: the kind of hand, but a royal flush (the
// strongest hand) apart from the other straight flushes and a pair only from jacks up (one-pair
// strengths run by the pair's rank, 220 kickers each: deuces to tens take the first 1,980).
int JacksOrBetterRow(int strength, const std::vector<std::int32_t>& reward_type) {
  constexpr std::array<int, 9> kCategoryOfKind = {-1, 41, 39, 38, 37, 36, 35, 34, 14};
  std::size_t kind = 0;
  while (strength >= bench::kFirstStrengthOfKind[kind + 1]) ++kind;
  int category = kCategoryOfKind[kind];
  if (strength == bench::kFirstStrengthOfKind[9] - 1) category = 7;  // ROYAL FLUSH
  if (kind == 1 && strength < bench::kFirstStrengthOfKind[1] + 9 * 220) category = -1;
  const auto row = std::find(reward_type.begin(), reward_type.end(), category);
  return row == reward_type.end() ? -1 : static_cast<int>(row - reward_type.begin());
}

// CheckHand pays every deal as the yardstick's strength says it should.
bool OursAgrees(const engine::PayLookup& pay, const std::vector<std::int32_t>& reward_type,
                const bench::StateMachineEvaluator& machine, const NaturalDeals& deals) {
  for (std::size_t i = 0; i < deals.codes.size(); ++i) {
    const auto& q = deals.quinary[i];
    const int strength = machine.Evaluate(q[0], q[1], q[2], q[3], q[4]);
    if (engine::CheckHand(deals.codes[i], pay) != JacksOrBetterRow(strength, reward_type)) {
      return false;
    }
  }
  return true;
}

// Each order is made when first asked for (150 MB in the three formats).
const NaturalDeals& Deals(bool shuffled = false) {
  if (shuffled) {
    static const NaturalDeals mixed = MakeNaturalDeals(true);
    return mixed;
  }
  static const NaturalDeals in_order = MakeNaturalDeals(false);
  return in_order;
}

void BM_PrimeProductEveryDeal(benchmark::State& state) {
  const bench::PrimeProductEvaluator evaluator;
  const NaturalDeals& deals = Deals();
  for (auto _ : state) benchmark::DoNotOptimize(SumPrime(evaluator, deals));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(deals.prime.size()));
}
BENCHMARK(BM_PrimeProductEveryDeal)->Unit(benchmark::kMillisecond);

void BM_QuinaryEveryDeal(benchmark::State& state) {
  const bench::QuinaryEvaluator evaluator;
  const NaturalDeals& deals = Deals();
  for (auto _ : state) benchmark::DoNotOptimize(SumQuinary(evaluator, deals));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(deals.quinary.size()));
}
BENCHMARK(BM_QuinaryEveryDeal)->Unit(benchmark::kMillisecond);

void BM_StateMachineEveryDeal(benchmark::State& state) {
  const bench::StateMachineEvaluator evaluator;
  const NaturalDeals& deals = Deals();
  for (auto _ : state) benchmark::DoNotOptimize(SumStateMachine(evaluator, deals));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(deals.quinary.size()));
}
BENCHMARK(BM_StateMachineEveryDeal)->Unit(benchmark::kMillisecond);

// One iteration: CheckHand (jacks or better), then the three yardsticks, each over all
// 2,598,960 deals and timed apart, in a rotating order so none always runs first. Counters:
// millions of hands a second for each, and CheckHand's speed over each yardstick's (above 1:
// faster); the state machine, five lookups a hand, is the one to beat. CheckHand's rows are
// checked first against the state machine's strengths on every deal. Argument 0: the deals in
// dealing order; 1: shuffled.
void BM_EvaluatorsSideBySide(benchmark::State& state) {
  const bench::PrimeProductEvaluator prime;
  const bench::QuinaryEvaluator quinary;
  const bench::StateMachineEvaluator machine;
  const NaturalDeals& deals = Deals(state.range(0) != 0);
  const std::vector<std::int32_t> types =
      engine::ColumnsOf(engine::VariantOf(engine::jacks_or_better)).type;
  const engine::PayLookup pay(types);
  if (!YardsticksAgree(prime, quinary, machine, deals)) {
    state.SkipWithError("the comparison evaluators disagree or miscount a kind of hand");
    return;
  }
  if (!OursAgrees(pay, types, machine, deals)) {
    state.SkipWithError("CheckHand pays a deal otherwise than its strength says");
    return;
  }
  using Clock = std::chrono::steady_clock;
  constexpr int kEvaluators = 4;
  std::array<double, kEvaluators> seconds{};  // ours, state machine, prime product, quinary
  int round = 0;
  for (auto _ : state) {
    for (int step = 0; step < kEvaluators; ++step) {
      const int which = (round + step) % kEvaluators;
      const Clock::time_point start = Clock::now();
      if (which == 0) benchmark::DoNotOptimize(SumOurs(pay, deals));
      if (which == 1) benchmark::DoNotOptimize(SumStateMachine(machine, deals));
      if (which == 2) benchmark::DoNotOptimize(SumPrime(prime, deals));
      if (which == 3) benchmark::DoNotOptimize(SumQuinary(quinary, deals));
      seconds[static_cast<std::size_t>(which)] +=
          std::chrono::duration<double>(Clock::now() - start).count();
    }
    ++round;
  }
  const double hands = static_cast<double>(deals.codes.size()) * static_cast<double>(round);
  state.counters["ours_Mhands_s"] = hands / seconds[0] / 1e6;
  state.counters["state_machine_Mhands_s"] = hands / seconds[1] / 1e6;
  state.counters["prime_Mhands_s"] = hands / seconds[2] / 1e6;
  state.counters["quinary_Mhands_s"] = hands / seconds[3] / 1e6;
  state.counters["ratio_vs_state_machine"] = seconds[1] / seconds[0];
  state.counters["ratio_vs_prime"] = seconds[2] / seconds[0];
  state.counters["ratio_vs_quinary"] = seconds[3] / seconds[0];
}
BENCHMARK(BM_EvaluatorsSideBySide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Compiling a pay table, as selecting a variant does.
void BM_BuildPayLookup(benchmark::State& state) {
  const std::vector<std::int32_t> types =
      engine::ColumnsOf(engine::VariantOf(static_cast<int>(state.range(0)))).type;
  for (auto _ : state) benchmark::DoNotOptimize(engine::PayLookup(types));
}
BENCHMARK(BM_BuildPayLookup)
    ->Arg(engine::jacks_or_better)
    ->Arg(engine::ace_n_deuce_bonus_poker)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
