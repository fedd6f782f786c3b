// The fingerprint and the look-up of the counted returns; the table itself is generated.
#include "poker/analysis/known_returns.h"

namespace engine::analysis {

// Reduces a pay table to one number and finds its counted return by that number. The hash covers
// only what changes the odds, so a variant built anywhere with the same deck flags and rows, in
// the same order, matches.
std::uint64_t PayTableFingerprint(const Variant& variant) {
  constexpr std::uint64_t kOffset = 14695981039346656037ull;  // FNV-1a, 64 bits
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t hash = kOffset;
  auto add = [&hash](std::int64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
      // The shifts feed the low byte first on every machine, so the constants hold across
      // platforms.
      hash ^= static_cast<std::uint64_t>(value) >> (8 * byte) & 0xFF;
      hash *= kPrime;
    }
  };
  add(variant.deuces ? 1 : 0);
  add(variant.jokers);
  add(static_cast<std::int64_t>(variant.rows.size()));
  for (const PayRow& row : variant.rows) {
    add(row.type);
    add(row.unit);
    add(row.full);
  }
  return hash;
}

std::optional<ExactReturn> LookUpReturn(const Variant& variant, int bet) {
  if (bet < 1 || bet > kMaxBet) return std::nullopt;
  // With a maximum of 5, a bet of 3 reads the bet 1 entry.
  const int kept = bet < kMaxBet ? 1 : kMaxBet;
  const std::uint64_t fingerprint = PayTableFingerprint(variant);
  for (const KnownReturn& known : KnownReturns()) {
    if (known.fingerprint != fingerprint || known.bet != kept) continue;
    return ExactReturn{
        .numerator = known.numerator, .denominator = known.denominator, .deals = known.deals};
  }
  return std::nullopt;
}

}  // namespace engine::analysis
