// Builds the subset counts level by level: the rows of all five-card hands first (each hand
// also counted for the 4-sets that keep its top card), then the 4-sets' other hands, then each
// smaller k-set's counts by gathering over its (k + 1)-supersets (every hand that contains a
// k-set is reached through 5 - k of them, hence the division).
#include "poker/analysis/draw_table.h"

#include <algorithm>
#include <cassert>

#include "poker/analysis/parallel.h"
#include "poker/deck.h"
#include "poker/evaluator.h"

namespace engine::analysis {
namespace {

constexpr auto kBinomial = [] {
  std::array<std::array<std::int64_t, kHandCards + 2>, kMaxDeck + 1> table{};
  for (int n = 0; n <= kMaxDeck; ++n) {
    table[static_cast<std::size_t>(n)][0] = 1;
    for (int k = 1; k <= kHandCards + 1; ++k) {
      table[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] =
          n == 0 ? 0
                 : table[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k - 1)] +
                       table[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(k)];
    }
  }
  return table;
}();

std::uint32_t C(int n, int k) {
  return static_cast<std::uint32_t>(
      kBinomial[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)]);
}

// Calls visit(set, index) for `count` k-sets in SubsetIndex order from index `first` (k = 1 to
// 5; the indices are consecutive).
template <class Visit>
void ForEachSetFrom(int k, std::uint32_t first, std::uint32_t count, Visit&& visit) {
  // The set at `first`: from the top, each card the largest x with C(x, i + 1) <= what is left.
  std::array<int, kHandCards> set{};
  std::uint32_t left = first;
  for (int i = k - 1; i >= 0; --i) {
    int x = i;
    while (C(x + 1, i + 1) <= left) ++x;
    set[static_cast<std::size_t>(i)] = x;
    left -= C(x, i + 1);
  }
  for (std::uint32_t index = first; index < first + count; ++index) {
    visit(std::span<const int>(set.data(), static_cast<std::size_t>(k)), index);
    // Colex successor: the lowest card that can move up does, the ones below it restart at 0.
    int i = 0;
    while (i + 1 < k &&
           set[static_cast<std::size_t>(i)] + 1 == set[static_cast<std::size_t>(i + 1)])
      ++i;
    ++set[static_cast<std::size_t>(i)];
    for (int j = 0; j < i; ++j) set[static_cast<std::size_t>(j)] = j;
  }
}

// Calls visit(index) with the SubsetIndex of set + {x} for every deck card x not in set.
template <class Visit>
void ForEachSuperset(std::span<const int> set, int deck_size, Visit&& visit) {
  const int k = static_cast<int>(set.size());
  // With j cards of set below x: index = low[j] + C(x, j + 1) + high[j].
  std::array<std::uint32_t, kHandCards + 1> low{};
  std::array<std::uint32_t, kHandCards + 1> high{};
  for (int j = 0; j < k; ++j) {
    low[static_cast<std::size_t>(j + 1)] =
        low[static_cast<std::size_t>(j)] + C(set[static_cast<std::size_t>(j)], j + 1);
  }
  for (int j = k - 1; j >= 0; --j) {
    high[static_cast<std::size_t>(j)] =
        high[static_cast<std::size_t>(j + 1)] + C(set[static_cast<std::size_t>(j)], j + 2);
  }
  int below = 0;
  for (int x = 0; x < deck_size; ++x) {
    if (below < k && set[static_cast<std::size_t>(below)] == x) {
      ++below;
      continue;
    }
    visit(low[static_cast<std::size_t>(below)] + C(x, below + 1) +
          high[static_cast<std::size_t>(below)]);
  }
}

}  // namespace

std::int64_t Choose(int n, int k) {
  if (n < 0 || n > kMaxDeck || k < 0 || k > kHandCards + 1) return 0;
  return kBinomial[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
}

std::uint32_t SubsetIndex(std::span<const int> ascending) {
  std::uint32_t index = 0;
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    index += C(ascending[i], static_cast<int>(i) + 1);
  }
  return index;
}

DrawTable::DrawTable(const Variant& variant, Unbuilt)
    : deck_(PlayDeck(variant.deuces, variant.jokers)) {
  for (const PayRow& row : variant.rows) types_.push_back(row.type);
  rows_ = static_cast<int>(types_.size());
  pay_ = PayLookup(types_);
  assert(rows_ <= kMaxRows);
  const int n = DeckSize();
  const auto rows = static_cast<std::size_t>(rows_);
  hand_rows_.assign(static_cast<std::size_t>(Choose(n, 5)), kNoRow);
  four_.assign(static_cast<std::size_t>(Choose(n, 4)) * rows, 0);
  for (int k = 0; k < 4; ++k) {
    small_[static_cast<std::size_t>(k)].assign(static_cast<std::size_t>(Choose(n, k)) * rows, 0);
  }
}

DrawTable::DrawTable(const Variant& variant, unsigned threads) : DrawTable(variant, Unbuilt{}) {
  for (int phase = 0; phase < kPhases; ++phase) {
    RunTasks(Tasks(phase), threads, [&](int task, unsigned) { RunTask(phase, task); });
  }
}

// Phase 0: the hands; 1: the 4-sets; 2 to 5: the 3-, 2-, 1- and 0-sets. A task is one top
// card, the largest (with the most sets) first.
int DrawTable::Tasks(int phase) const {
  const int k = kHandCards - phase;
  return k == 0 ? 1 : DeckSize() - k + 1;
}

std::uint32_t DrawTable::Sets(int phase) const {
  return static_cast<std::uint32_t>(Choose(DeckSize(), kHandCards - phase));
}

void DrawTable::RunTask(int phase, int task) {
  const int k = kHandCards - phase;
  if (k == 0) {
    RunSets(phase, 0, 1);
    return;
  }
  const int top = DeckSize() - 1 - task;
  RunSets(phase, C(top, k), C(top, k - 1));  // the k-sets whose largest card is top
}

void DrawTable::RunSets(int phase, std::uint32_t first, std::uint32_t count) {
  const int n = DeckSize();
  const auto rows = static_cast<std::size_t>(rows_);
  const int k = kHandCards - phase;
  if (k == 5) {
    Hand hand{};
    ForEachSetFrom(5, first, count, [&](std::span<const int> set, std::uint32_t index) {
      for (std::size_t i = 0; i < 5; ++i) hand[i] = deck_[static_cast<std::size_t>(set[i])];
      const int row = CheckHand(hand, pay_);
      hand_rows_[index] = row < 0 ? kNoRow : static_cast<std::uint8_t>(row);
      if (row < 0) return;
      // The hand counts for its 4-sets that keep its top card (those are written only by the
      // hands of that top card, so the tasks of a threaded build never share one). Without
      // card i: the cards below it keep their places, the ones above move down one.
      std::array<std::uint32_t, 5> below{};  // sum of C(set[j], j + 1) for j < i
      for (int i = 1; i < 5; ++i) {
        below[static_cast<std::size_t>(i)] =
            below[static_cast<std::size_t>(i - 1)] + C(set[static_cast<std::size_t>(i - 1)], i);
      }
      std::uint32_t above = C(set[4], 4);  // sum of C(set[j], j) for i < j <= 4
      for (int i = 3; i >= 0; --i) {
        const std::uint32_t four = below[static_cast<std::size_t>(i)] + above;
        ++four_[four * rows + static_cast<std::size_t>(row)];
        above += C(set[static_cast<std::size_t>(i)], i);
      }
    });
    return;
  }
  if (k == 4) {
    // The hands counted above are those with a card below the 4-set's top; left are those
    // whose fifth card is above it: the hand's index is then the 4-set's plus C(x, 5).
    ForEachSetFrom(4, first, count, [&](std::span<const int> set, std::uint32_t index) {
      std::uint8_t* counts = &four_[index * rows];
      for (int x = set[3] + 1; x < n; ++x) {
        const std::uint8_t row = hand_rows_[index + C(x, 5)];
        if (row != kNoRow) ++counts[row];
      }
    });
    return;
  }
  std::vector<std::uint32_t>& level = small_[static_cast<std::size_t>(k)];
  const auto reached = static_cast<std::uint32_t>(kHandCards - k);
  // The counts of the (k + 1)-sets above: bytes for the 4-sets, 32 bits for the others.
  auto gather = [&](const auto* source, std::span<const int> set, std::uint32_t index) {
    std::uint32_t* counts = &level[index * rows];
    ForEachSuperset(set, n, [&](std::uint32_t super) {
      const auto* from = source + super * rows;
      for (std::size_t r = 0; r < rows; ++r) counts[r] += from[r];
    });
    for (std::size_t r = 0; r < rows; ++r) {
      assert(counts[r] % reached == 0);
      counts[r] /= reached;
    }
  };
  auto gather_all = [&](const auto* source) {
    if (k == 0) {
      gather(source, {}, 0);
    } else {
      ForEachSetFrom(k, first, count, [&](std::span<const int> set, std::uint32_t index) {
        gather(source, set, index);
      });
    }
  };
  if (k == 3) {
    gather_all(four_.data());
  } else {
    gather_all(small_[static_cast<std::size_t>(k + 1)].data());
  }
}

void DrawTable::AddCounts(int k, std::uint32_t index, std::span<std::int64_t> rows) const {
  assert(k >= 0 && k < kHandCards && rows.size() >= static_cast<std::size_t>(rows_));
  const auto width = static_cast<std::size_t>(rows_);
  if (k == 4) {
    const std::uint8_t* counts = &four_[index * width];
    for (std::size_t r = 0; r < width; ++r) rows[r] += counts[r];
  } else {
    const std::uint32_t* counts = &small_[static_cast<std::size_t>(k)][index * width];
    for (std::size_t r = 0; r < width; ++r) rows[r] += counts[r];
  }
}

std::array<std::vector<std::int64_t>, kHandCards> DrawTable::PayTotals(
    std::span<const std::int32_t> pays) const {
  assert(pays.size() >= static_cast<std::size_t>(rows_));
  const auto width = static_cast<std::size_t>(rows_);
  std::array<std::vector<std::int64_t>, kHandCards> totals;
  for (int k = 0; k < kHandCards; ++k) {
    const auto sets = static_cast<std::size_t>(Choose(DeckSize(), k));
    std::vector<std::int64_t>& level = totals[static_cast<std::size_t>(k)];
    level.assign(sets, 0);
    for (std::size_t set = 0; set < sets; ++set) {
      std::int64_t total = 0;
      for (std::size_t r = 0; r < width; ++r) {
        const std::int64_t count =
            k == 4 ? four_[set * width + r] : small_[static_cast<std::size_t>(k)][set * width + r];
        total += count * pays[r];
      }
      level[set] = total;
    }
  }
  return totals;
}

std::size_t DrawTable::MemoryBytes() const {
  std::size_t bytes = deck_.size() * sizeof(std::int32_t) + hand_rows_.size() + four_.size();
  for (const auto& level : small_) bytes += level.size() * sizeof(std::uint32_t);
  return bytes;
}

DrawTableBuild::DrawTableBuild(const Variant& variant) : table_(variant, DrawTable::Unbuilt{}) {}

bool DrawTableBuild::Step() {
  if (Done()) return true;
  // About the same work a step in every phase: a hand is an evaluation and a few counts, a
  // 4-set looks up the hands above its top card (taken from the step's first set, whose top is
  // the lowest), a smaller set adds a row count per superset and row.
  const int k = kHandCards - phase_;
  const int n = table_.DeckSize();
  std::uint32_t per_set = 4;
  if (k == 4) {
    int top = 3;
    while (C(top + 1, 4) <= next_) ++top;
    per_set = static_cast<std::uint32_t>(std::max(1, n - 1 - top));
  } else if (k < 4) {
    per_set = static_cast<std::uint32_t>(n - k) * static_cast<std::uint32_t>(table_.Rows());
  }
  const std::uint32_t sets = table_.Sets(phase_);
  const std::uint32_t count = std::min(sets - next_, std::max(1u, kStepWork / per_set));
  table_.RunSets(phase_, next_, count);
  next_ += count;
  if (next_ >= sets) {
    ++phase_;
    next_ = 0;
  }
  return Done();
}

DrawTable DrawTableBuild::Take() {
  assert(Done());
  return std::move(table_);
}

}  // namespace engine::analysis
