// The player's own statistics per variant: plays, hands, money in and out, for every pay table
// row how often it was hit against how often it was expected for the holds the player chose,
// the balance after the last plays, the trainer's record and the luck summary, and the last
// plays themselves (the history). Pure: the record, its file codec (with the upgrade of the
// older formats) and the chi-square reading.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "poker/analysis/holds.h"
#include "wallet/luck.h"

namespace wallet {

// Expected counts are kept exactly as integers in units of 1 / scale hands, where scale is the
// least common multiple of every hold's number of draws for the variant's deck (so that each
// hold's probabilities are whole multiples of it).
struct RowTally {
  std::int64_t hits = 0;
  std::int64_t expected = 0;  // in 1 / scale hands
  double variance = 0;        // of the hits: the sum over the hands of p (1 - p), hands squared
  friend bool operator==(const RowTally&, const RowTally&) = default;
};

// The trainer's record: the draws it checked, those whose first DRAW held less than the best,
// and what the holds drawn gave up against the best, summed over every hand played with them.
struct TrainerTally {
  std::int64_t hands = 0;   // dealt hands (decisions) checked
  std::int64_t errors = 0;  // of them, stopped for a worse hold
  std::int64_t cost = 0;    // expected credits given up, in 1 / scale credits
  friend bool operator==(const TrainerTally&, const TrainerTally&) = default;
};

inline constexpr std::size_t kBalancePoints = 200;  // the balance chart's last plays

struct VariantStats {
  std::int64_t plays = 0;
  std::int64_t hands = 0;
  std::int64_t money_in = 0;   // cents staked
  std::int64_t money_out = 0;  // cents won (before any double-up)
  std::int64_t scale = 1;
  std::vector<RowTally> rows;         // per pay table row, top row first
  RowTally nothing;                   // hands that won nothing
  std::vector<std::int64_t> balance;  // cash after each of the last kBalancePoints plays, cents
  TrainerTally trainer;
  LuckTally luck;  // since the file took this format (an upgraded file starts it empty)
  friend bool operator==(const VariantStats&, const VariantStats&) = default;
};

// One analysed play of the history, as the player can look at it again: the dealt hand, the
// hold drawn and the best one, what the hold drawn gave up and how the play ended.
struct PlayRecord {
  int game = 0;                         // GAME value (stored by its name)
  int bet = 1;                          // credits per hand
  int hands = 1;                        // hands played
  std::array<std::int32_t, 5> dealt{};  // the main hand as dealt, card codes
  int held = 0;                         // hold mask drawn (bit i: card i)
  int best = 0;                         // hold mask of the best hold
  std::int64_t cost = 0;  // credits per hand the hold drawn gave up, in 1 / scale credits
  int result = -1;        // pay table row the main hand won; -1 nothing
  std::int64_t net = 0;   // cents won less cents staked, before any double-up
  friend bool operator==(const PlayRecord&, const PlayRecord&) = default;
};

inline constexpr std::size_t kHistoryPlays = 200;  // plays the history keeps, newest last

// By variant name (GameName); variants never played are absent.
struct PlayStats {
  std::map<std::string, VariantStats> variants;
  std::deque<PlayRecord> history;  // oldest first, at most kHistoryPlays
  friend bool operator==(const PlayStats&, const PlayStats&) = default;
};

// Appends a play to the history, the oldest one going once it holds kHistoryPlays.
void AddToHistory(PlayStats& stats, const PlayRecord& play);

// The scale of a deck of 52, 53 or 54 cards.
std::int64_t ExpectedScale(int deck_size);

// An empty record for a variant.
VariantStats EmptyStats(int game);

// One settled play: `hands` hands drawn with the same hold, whose draws are `hold`; observed
// holds the hands per row (nothing last is computed); pays the credits per row at the play's
// bet, won the credits the play won, cash the balance after it. False, and stats unchanged,
// when a total would overflow.
struct SettledPlay {
  int hands = 0;
  const engine::analysis::HoldCounts* hold = nullptr;
  std::span<const std::int32_t> observed;
  std::span<const std::int32_t> pays;
  std::int64_t money_in = 0;   // cents
  std::int64_t money_out = 0;  // cents
  std::int64_t won = 0;        // credits
  std::int64_t cash = 0;       // cents
};
bool AddPlay(VariantStats& stats, const SettledPlay& play);

// One draw the trainer checked: `hands` hands played with a hold worth `given_up` 1 / scale
// credits per hand less than the best; error when its first DRAW was stopped. False, and stats
// unchanged, when a total would overflow.
bool AddTrainerDecision(VariantStats& stats, int hands, bool error, std::int64_t given_up);

// What a hold gives up against the best, per hand, in 1 / scale credits (exact: scale is a
// multiple of every hold's draws).
std::int64_t GivenUp(const engine::analysis::HoldValue& best,
                     const engine::analysis::HoldValue& chosen, std::int64_t scale);

// JSON text, one object per variant.
std::vector<std::uint8_t> EncodeStats(const PlayStats& stats);

// Strict: any missing or extra field, wrong type, negative count, unknown variant, wrong number
// of rows or scale, totals that do not add up (hits and expectations must each sum to the
// hands), or a play of the history that could not have been dealt (a card not in the variant's
// deck or twice, a hold mask, bet, hand count or row out of range) rejects the whole file.
// Older formats are read and upgraded. The first (no variances, balance, trainer or luck):
// each row's variance is taken as its expectation (the Poisson bound, a little wider than the
// exact sum), the rest starts empty. The second (no history): the history starts empty.
// upgraded, when given, tells whether the bytes were of an older format.
std::optional<PlayStats> DecodeStats(std::span<const std::uint8_t> bytes, bool* upgraded = nullptr);

// Pearson's chi-square over the rows, rows with small expectations pooled (each group at least
// kMinExpected hands), against the expectation for the holds played.
struct Fairness {
  bool enough = false;  // at least two groups: a reading is possible
  double chi_square = 0;
  int degrees = 0;
  double p_value = 1;  // chance of a deviation at least this large from luck alone
  bool unusual = false;
};
inline constexpr double kMinExpected = 5;
inline constexpr double kUnusualBelow = 0.01;  // p-value below which results are "unusual"
Fairness AssessFairness(const VariantStats& stats);

// Upper regularized incomplete gamma Q(a, x): the chi-square tail for a = k / 2, x = chi / 2.
double UpperGamma(double a, double x);

}  // namespace wallet
