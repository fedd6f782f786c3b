// The fingerprint of the shipped cards' sources and the look-up; the table itself is generated.
#include "poker/analysis/known_strategies.h"

#include "poker/analysis/known_returns.h"

namespace engine::analysis {

// Hashes the inputs of all shipped strategy cards into one number, and rebuilds a pay table's two
// cards from flat constant tables. The look-up matches by derivation version, pay table
// fingerprint and bet, then takes each card's slice of the shared line array and regenerates the
// texts from the class keys.
std::uint64_t StrategySourcesFingerprint() {
  constexpr std::uint64_t kOffset = 14695981039346656037ull;  // FNV-1a, 64 bits
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash = kOffset;
  auto add = [&hash](std::uint64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
      hash ^= value >> (8 * byte) & 0xFF;
      hash *= kPrime;
    }
  };
  add(StrategyDerivationVersion());
  add(static_cast<std::uint64_t>(GAMES));
  // Order counts: swapping two games changes the hash even if no pay table did.
  for (int game = 0; game < GAMES; ++game) add(PayTableFingerprint(VariantOf(game)));
  return hash;
}

std::optional<std::vector<StrategyCard>> LookUpStrategies(const Variant& variant, int bet) {
  if (bet < 1 || bet > kMaxBet) return std::nullopt;
  // Class keys written by another derivation could mean something else to LineOfClass, so the
  // whole table is refused.
  if (KnownStrategiesVersion() != StrategyDerivationVersion()) return std::nullopt;
  const int kept = bet < kMaxBet ? 1 : kMaxBet;
  const std::uint64_t fingerprint = PayTableFingerprint(variant);
  std::vector<StrategyCard> cards(2);
  bool found[2] = {false, false};
  const StrategyRules rules = RulesOf(variant);
  const std::span<const KnownStrategyLine> lines = KnownStrategyLines();
  for (const KnownStrategy& known : KnownStrategies()) {
    if (known.fingerprint != fingerprint || known.bet != kept) continue;
    // The length indexes both arrays below, so it is range-checked first; of duplicate entries the
    // first wins.
    if (known.length < 0 || known.length >= 2 || found[known.length]) continue;
    found[known.length] = true;
    StrategyCard& card = cards[static_cast<std::size_t>(known.length)];
    card.game = known.game;
    card.fingerprint = known.fingerprint;
    card.bet = known.bet;
    card.length = static_cast<StrategyLength>(known.length);
    card.rules = rules;
    card.played = known.played;
    card.perfect = known.perfect;
    card.classes = known.classes;
    card.lines.reserve(static_cast<std::size_t>(known.count));
    for (const KnownStrategyLine& line : lines.subspan(static_cast<std::size_t>(known.first),
                                                       static_cast<std::size_t>(known.count))) {
      card.lines.push_back(LineOfClass(rules, line.klass, line.deals, line.cost));
    }
  }
  // Callers index the result by length, so one card alone counts as not found.
  if (!found[0] || !found[1]) return std::nullopt;
  return cards;
}

}  // namespace engine::analysis
