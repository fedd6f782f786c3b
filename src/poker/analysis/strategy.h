// A strategy card derived from a pay table: a short ranked list of hold classes a player can
// learn ("4 TO A ROYAL", "HIGH PAIR", "LOW PAIR" ... "DISCARD EVERYTHING"), played by holding
// the first class the dealt hand has, with its exact return when played to the letter and its
// cost against perfect play. Pure; the draws are counted exactly as the hold analysis counts
// them, from the variant's DrawTable.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "poker/analysis/draw_table.h"
#include "poker/analysis/holds.h"
#include "poker/analysis/optimal_return.h"
#include "poker/catalogue.h"
#include "poker/evaluator.h"

namespace engine::analysis {

// The player's choice of card length.
enum class StrategyLength : std::int32_t { kSimple = 0, kAdvanced = 1 };
// Lines at most. A wild deck has a card per number of wild cards dealt (its sections), as
// players learn them; each of those is within the length.
inline constexpr int kSimpleLines = 20;
inline constexpr int kAdvancedLines = 45;
int MaxLines(StrategyLength length);
// "SIMPLE", "ADVANCED".
const char* LengthName(StrategyLength length);

// Opaque identity of a hold class (kind, wild cards dealt, details); stable across runs and
// builds, so a card's lines can be compared and stored.
using StrategyClass = std::uint32_t;

// What classifying a hold needs from the pay table: the wild cards and the rank groups the table
// pays differently (the lowest paying pair, the ranks of the four-of-a-kind rows).
struct StrategyRules {
  bool deuces = false;
  std::int32_t jokers = 0;
  std::int32_t pair_from = 0;       // lowest rank whose pair pays alone (11 jacks); 0: none does
  std::uint16_t pair_cuts = 0;      // bit r: a new pair group starts at rank r (2 to 14)
  std::uint16_t kind_cuts = 0;      // bit r: a new three/four of a kind group starts at rank r
  std::vector<std::int32_t> types;  // the row categories, top row first
  PayLookup pay;                    // types compiled, for the hands held whole
};
StrategyRules RulesOf(const Variant& variant);

struct StrategyLine {
  StrategyClass klass = 0;
  int wilds = 0;           // wild cards dealt (the section of a wild deck); 0 for a natural deck
  std::string section;     // "2 DEUCES", "JOKER", "NO DEUCES"; empty for a natural deck
  std::string name;        // "4 TO A ROYAL", "QJ SUITED", "ACE ALONE", "DISCARD EVERYTHING"
  std::string exception;   // a condition the line does not apply under; empty for none
  std::int64_t deals = 0;  // deals (of ExactReturn::deals) played by this line
  double cost = 0;         // percent of the return these deals lose against the best hold
};

struct StrategyCard {
  std::int32_t game = -1;         // the catalogue variant, or -1 for a pay table given otherwise
  std::uint64_t fingerprint = 0;  // PayTableFingerprint of the table derived for
  std::int32_t bet = 0;
  StrategyLength length = StrategyLength::kSimple;
  StrategyRules rules;
  // Best first; a wild deck's sections follow each other, most wild cards first, each ending
  // with the line every deal of it has (hold the wild cards only, or DISCARD EVERYTHING).
  std::vector<StrategyLine> lines;
  ExactReturn played;        // every deal, the first line present held, draws counted exactly
  ExactReturn perfect;       // every deal, the best hold (equals OptimalReturn)
  std::int64_t classes = 0;  // suit-pattern classes of deals counted (134,459 for 52 cards)
  // (perfect - played) x 100, in percent of the amount bet.
  double CostPercent() const;
  // The same written out with `decimals` digits, from the exact fractions ("0.0153").
  std::string CostText(int decimals) const;
};

// Progress of a derivation: the fraction done (0 to 1); return false to cancel it. Called on
// the calling thread only, some fifty times in all.
using StrategyProgress = std::function<bool(double fraction)>;

// Derives the card of one length. threads = 0: one per hardware thread (RunTasks); the card does
// not depend on the threads. Nothing when cancelled. Cost: one pass over the suit-pattern
// classes of the deals (the 32 holds of each counted from the table and classified: 134,459
// classes for 52 cards, more for the joker decks), then three orderings run side by side, which
// take most of the time: for jacks or better 3 to 5 s on this machine's cores and 7.5 to 12 s on
// one, as loaded (BM_DeriveStrategy), and about 170 MB at the peak besides the table. Both lengths
// come from the same work, so DeriveStrategies costs the same.
std::optional<StrategyCard> DeriveStrategy(const DrawTable& table, const Variant& variant, int bet,
                                           StrategyLength length, unsigned threads = 0,
                                           const StrategyProgress& progress = {});

// Both lengths from the same work (index by StrategyLength).
std::optional<std::vector<StrategyCard>> DeriveStrategies(const DrawTable& table,
                                                          const Variant& variant, int bet,
                                                          unsigned threads = 0,
                                                          const StrategyProgress& progress = {});

// The play the card prescribes for a dealt hand: the first line present and its hold.
struct StrategyPlay {
  int line = -1;  // index into card.lines; -1 only for a hand the card was not derived for
  HoldMask hold = 0;
};

// Classifies the 32 holds of the hand (a few microseconds; no table needed). Where the first
// line present fits several holds of the hand, the one with the higher cards is held, then the
// one of the lower mask.
StrategyPlay PlayByCard(const StrategyCard& card, std::span<const std::int32_t, 5> hand);

// The first line of the card that this hold of the hand belongs to (whether or not the card
// would prefer another hold of the same line), or -1 for a hold no line names, such as a
// kicker kept with a pair. For "4 TO A FLUSH beats LOW PAIR here": the line of the held mask
// against the line of the best hold. A few microseconds.
int LineOfHold(const StrategyCard& card, std::span<const std::int32_t, 5> hand, HoldMask hold);

// The line of a class as the card shows it (its section, name and condition), with the deals it
// plays and their cost: what a derivation builds, and a shipped card is rebuilt from.
StrategyLine LineOfClass(const StrategyRules& rules, StrategyClass klass, std::int64_t deals,
                         double cost);

// The derivation's version: raised with every change that can change a derived card, so that the
// shipped cards (known_strategies.h), derived by an older one, are known to be out of date.
std::uint32_t StrategyDerivationVersion();

// The classes one hold belongs to, most specific first (with their forms: the lower-cards one,
// and those that exclude a penalty card thrown), a class's display name and the condition it
// carries ("" for none); for tests, the odds tool and the trainer.
std::vector<StrategyClass> ClassesOfHold(const StrategyRules& rules,
                                         std::span<const std::int32_t, 5> hand, HoldMask hold);
std::string ClassName(const StrategyRules& rules, StrategyClass klass);
std::string ExceptionOf(StrategyClass klass);

// The card as text, a line per row ("12. 4 TO A FLUSH"), the section titles between, and its
// return and cost at the end: what `quintaro-odds strategy` prints.
std::string StrategyText(const StrategyCard& card);

}  // namespace engine::analysis
