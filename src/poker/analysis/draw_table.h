// The per-variant table the exact analysis counts from: for every set of at most five cards of
// the play deck, how many five-card hands that contain it land in each pay table row. It
// depends on the deck and the row categories only, never on the pays or the bet, so one table
// serves every bet and every pay table with the same rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "poker/catalogue.h"
#include "poker/evaluator.h"

namespace engine::analysis {

inline constexpr int kHandCards = 5;
inline constexpr int kMaxDeck = 54;
inline constexpr int kMaxRows = 14;
inline constexpr std::uint8_t kNoRow = 0xFF;  // a hand that fits no row

// C(n, k) for 0 <= n <= kMaxDeck, 0 <= k <= kHandCards; 0 when k > n.
std::int64_t Choose(int n, int k);

// Position of a set of k deck indices, ascending, among all k-sets of the deck (the
// combinatorial number system: sum of C(index_i, i + 1)). Dense from 0 to C(n, k) - 1.
std::uint32_t SubsetIndex(std::span<const int> ascending);

class DrawTable {
 public:
  // Evaluates every five-card hand of the variant's play deck once and counts them into the
  // subsets. threads = 0 uses one per hardware thread; the table does not depend on it.
  explicit DrawTable(const Variant& variant, unsigned threads = 0);

  int DeckSize() const { return static_cast<int>(deck_.size()); }
  // The play deck, jokers first as in the game's deck; positions here are the deck indices.
  const std::vector<std::int32_t>& Deck() const { return deck_; }
  int Rows() const { return rows_; }

  // The row (or kNoRow) of the five-card hand with this SubsetIndex.
  std::uint8_t RowOfHand(std::uint32_t index) const { return hand_rows_[index]; }

  // Adds, per row, the hands that contain the k-set with this SubsetIndex (k = 0 to 4).
  void AddCounts(int k, std::uint32_t index, std::span<std::int64_t> rows) const;

  // Total pay, in credits, of the hands that contain each k-set (k = 0 to 4), for the given
  // pay per row; a row's pay must not exceed 10^6 credits.
  std::array<std::vector<std::int64_t>, kHandCards> PayTotals(
      std::span<const std::int32_t> pays) const;

  std::size_t MemoryBytes() const;

 private:
  friend class DrawTableBuild;
  // The build in phases (the hands, then the 4-sets, 3-sets ... the empty set), each a list of
  // tasks that may run in parallel; a phase needs the one before it complete.
  static constexpr int kPhases = 6;
  struct Unbuilt {};
  DrawTable(const Variant& variant, Unbuilt);
  int Tasks(int phase) const;
  void RunTask(int phase, int task);
  std::uint32_t Sets(int phase) const;  // the phase's sets, C(deck, 5 - phase)
  // The phase's sets with SubsetIndex first .. first + count - 1, on their own (the sets of a
  // phase do not depend on each other).
  void RunSets(int phase, std::uint32_t first, std::uint32_t count);

  std::vector<std::int32_t> deck_;
  std::vector<std::int32_t> types_;
  PayLookup pay_;  // types_ compiled for CheckHand
  int rows_ = 0;
  std::vector<std::uint8_t> hand_rows_;  // per five-card hand
  std::vector<std::uint8_t> four_;       // per 4-set, rows_ counts (at most deck - 4 each)
  std::array<std::vector<std::uint32_t>, 4> small_;  // per k-set for k = 0 to 3, rows_ counts
};

// The same build in small steps, for a caller that slices the work between frames: each
// Step() is about kStepWork / 4 hands evaluated, or about kStepWork counts gathered (some
// 0.05 ms here, a few times that in a browser on a phone).
class DrawTableBuild {
 public:
  explicit DrawTableBuild(const Variant& variant);
  // Does one task; true once the table is complete.
  bool Step();
  bool Done() const { return phase_ >= DrawTable::kPhases; }
  // The finished table; Done() must be true. Leaves this object empty.
  DrawTable Take();

 private:
  static constexpr std::uint32_t kStepWork = 16384;
  DrawTable table_;
  int phase_ = 0;
  std::uint32_t next_ = 0;  // the phase's next set (SubsetIndex)
};

}  // namespace engine::analysis
