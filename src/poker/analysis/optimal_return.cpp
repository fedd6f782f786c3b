// Deals are walked with their top four cards fixed in the outer loops and the lowest card
// innermost. The sixteen subsets of the top four cards are looked up and transformed once per
// outer step; the inner step adds only the sixteen subsets that contain the lowest card. Every
// hold's total is scaled to a common denominator (the least common multiple of the draw counts)
// so the best hold is found, and summed, in exact integers.
#include "poker/analysis/optimal_return.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <numeric>
#include <vector>

#include "poker/analysis/parallel.h"

namespace engine::analysis {
namespace {

constexpr int kQuad = 16;  // subsets of the top four cards

// x[T] becomes the sum over U ⊇ T of (-1)^|U - T| x[U], for T, U ⊆ four cards.
inline void Exclude(std::array<std::int64_t, kQuad>& x) {
  for (int bit = 0; bit < 4; ++bit) {
    for (int mask = 0; mask < kQuad; ++mask) {
      if (!(mask >> bit & 1))
        x[static_cast<std::size_t>(mask)] -= x[static_cast<std::size_t>(mask | 1 << bit)];
    }
  }
}

// Cards in each subset of the top four.
constexpr std::array<int, kQuad> kSubsetSize = [] {
  std::array<int, kQuad> size{};
  for (int mask = 0; mask < kQuad; ++mask) {
    size[static_cast<std::size_t>(mask)] = std::popcount(static_cast<unsigned>(mask));
  }
  return size;
}();

// For each subset T of the top four cards: the pay total of T alone (without) and the
// SubsetIndex of {a} + T less a (hi), to which the lowest card a is added in the inner step.
inline void LookUpTopSubsets(const std::array<int, 4>& cards,
                             const std::array<std::vector<std::int64_t>, kHandCards>& totals,
                             std::array<std::uint32_t, kQuad>& hi,
                             std::array<std::int64_t, kQuad>& without) {
  for (int mask = 0; mask < kQuad; ++mask) {
    std::uint32_t low = 0, high = 0;
    int i = 0;
    for (int bit = 0; bit < 4; ++bit) {
      if (!(mask >> bit & 1)) continue;
      low += static_cast<std::uint32_t>(Choose(cards[static_cast<std::size_t>(bit)], i + 1));
      high += static_cast<std::uint32_t>(Choose(cards[static_cast<std::size_t>(bit)], i + 2));
      ++i;
    }
    hi[static_cast<std::size_t>(mask)] = high;
    without[static_cast<std::size_t>(mask)] = totals[static_cast<std::size_t>(i)][low];
  }
}

}  // namespace

OptimalReturnCount::OptimalReturnCount(const DrawTable& table, std::span<const std::int32_t> pays,
                                       int bet)
    : table_(table), bet_(bet), totals_(table.PayTotals(pays)) {
  assert(bet >= 1 && pays.size() >= static_cast<std::size_t>(table.Rows()));
  const int n = table.DeckSize();
  for (int r = 0; r < table.Rows(); ++r) {
    hand_pay_[static_cast<std::size_t>(r)] = pays[static_cast<std::size_t>(r)];
  }
  for (int drawn = 0; drawn <= kHandCards; ++drawn) {
    lcm_ = std::lcm(lcm_, Choose(n - kHandCards, drawn));
  }
  for (int held = 0; held <= kHandCards; ++held) {
    weight_[static_cast<std::size_t>(held)] = lcm_ / Choose(n - kHandCards, kHandCards - held);
  }
}

int OptimalReturnCount::Tops() const {
  return table_.DeckSize() - 4;
}

// The best scaled hold value, summed over all deals whose top card is deck - 1 - task.
std::int64_t OptimalReturnCount::SumForTop(int task) const {
  std::int64_t sum = 0;
  for (int part = 0; part < Parts(task); ++part) sum += SumForTopPart(task, part);
  return sum;
}

// Second cards run from 3 to the top card less one.
int OptimalReturnCount::Parts(int task) const {
  return table_.DeckSize() - 1 - task - 3;
}

// The deals whose top card is deck - 1 - task and whose second card is 3 + part.
std::int64_t OptimalReturnCount::SumForTopPart(int task, int part) const {
  const int e = table_.DeckSize() - 1 - task;
  const int d = 3 + part;
  std::int64_t sum = 0;
  std::array<int, 4> cards{};
  std::array<std::uint32_t, kQuad> hi{};  // SubsetIndex of {a} + T, less a
  const std::array<int, kQuad>& size = kSubsetSize;
  std::array<std::int64_t, kQuad> without{};  // hold values of T, before removing the a-draws
  std::array<std::int64_t, kQuad> with{};
  std::array<std::int64_t, kQuad> weight_without{};
  std::array<std::int64_t, kQuad> weight_with{};
  for (int mask = 0; mask < kQuad; ++mask) {
    weight_without[static_cast<std::size_t>(mask)] =
        weight_[static_cast<std::size_t>(size[static_cast<std::size_t>(mask)])];
    weight_with[static_cast<std::size_t>(mask)] =
        weight_[static_cast<std::size_t>(size[static_cast<std::size_t>(mask)] + 1)];
  }
  std::array<const std::int64_t*, kQuad> level_with{};  // the table of {a} + T
  for (int mask = 0; mask + 1 < kQuad; ++mask) {
    level_with[static_cast<std::size_t>(mask)] =
        totals_[static_cast<std::size_t>(size[static_cast<std::size_t>(mask)] + 1)].data();
  }
  cards[3] = e;
  cards[2] = d;
  for (int c = 2; c < d; ++c) {
    cards[1] = c;
    for (int b = 1; b < c; ++b) {
      cards[0] = b;
      LookUpTopSubsets(cards, totals_, hi, without);
      Exclude(without);
      for (int a = 0; a < b; ++a) {
        const auto ua = static_cast<std::uint32_t>(a);
        for (std::size_t mask = 0; mask + 1 < kQuad; ++mask) {
          with[mask] = level_with[mask][ua + hi[mask]];
        }
        with[kQuad - 1] = hand_pay_[table_.RowOfHand(ua + hi[kQuad - 1])];
        Exclude(with);
        std::int64_t best = 0;
        for (std::size_t mask = 0; mask < kQuad; ++mask) {
          best = std::max(best, (without[mask] - with[mask]) * weight_without[mask]);
          best = std::max(best, with[mask] * weight_with[mask]);
        }
        sum += best;
      }
    }
  }
  return sum;
}

ExactReturn OptimalReturnCount::Result(std::int64_t sum) const {
  ExactReturn value;
  value.deals = Choose(table_.DeckSize(), kHandCards);
  value.numerator = sum;
  value.denominator = lcm_ * value.deals * bet_;
  const std::int64_t common = std::gcd(value.numerator, value.denominator);
  if (common > 1) {
    value.numerator /= common;
    value.denominator /= common;
  }
  return value;
}

ExactReturn OptimalReturn(const DrawTable& table, std::span<const std::int32_t> pays, int bet,
                          unsigned threads) {
  const OptimalReturnCount count(table, pays, bet);
  std::vector<std::int64_t> sums(Workers(count.Tops(), threads), 0);
  RunTasks(count.Tops(), threads,
           [&](int task, unsigned worker) { sums[worker] += count.SumForTop(task); });
  return count.Result(std::accumulate(sums.begin(), sums.end(), std::int64_t{0}));
}

std::string Decimal(std::int64_t numerator, std::int64_t denominator, int decimals) {
  assert(denominator > 0 && numerator >= 0 && decimals >= 0 && decimals <= 30);
  // Round half up at the last digit: add half a unit of it first, in 128-bit arithmetic.
  __extension__ using Wide = unsigned __int128;
  Wide scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  Wide scaled = (static_cast<Wide>(numerator) * scale * 2 + static_cast<Wide>(denominator)) /
                (static_cast<Wide>(denominator) * 2);
  // Digits from the last one backwards, the point after `decimals` of them.
  char reversed[80];
  int length = 0;
  do {
    if (length == decimals && decimals > 0) reversed[length++] = '.';
    reversed[length++] = static_cast<char>('0' + static_cast<int>(scaled % 10));
    scaled /= 10;
  } while (scaled > 0 || length <= decimals + (decimals > 0 ? 1 : 0));
  std::string text(static_cast<std::size_t>(length), '0');
  for (int i = 0; i < length; ++i) text[static_cast<std::size_t>(i)] = reversed[length - 1 - i];
  return text;
}

std::string Significant(std::int64_t numerator, std::int64_t denominator, int digits) {
  assert(denominator > 0 && numerator >= 0 && digits > 0);
  if (numerator == 0) return Decimal(0, denominator, digits);
  // Digits of the whole part, or zeros after the point before the first significant digit.
  int whole_digits = 0;
  for (std::int64_t whole = numerator / denominator; whole > 0; whole /= 10) ++whole_digits;
  int decimals = digits - whole_digits;
  if (whole_digits == 0) {
    __extension__ using Wide = unsigned __int128;
    Wide scaled = static_cast<Wide>(numerator) * 10;
    for (decimals = digits; scaled < static_cast<Wide>(denominator) && decimals < 30; ++decimals) {
      scaled *= 10;
    }
  }
  return Decimal(numerator, denominator, std::max(decimals, 0));
}

std::string Percent(const ExactReturn& value, int decimals) {
  // numerator x 100 can pass 64 bits: split off the whole part first, so only the remainder
  // (below the denominator) is scaled, in 128 bits.
  const std::int64_t whole = value.numerator / value.denominator;
  const std::int64_t rest = value.numerator % value.denominator;
  __extension__ using Wide = __int128;
  const Wide scaled_rest = static_cast<Wide>(rest) * 100;
  const auto extra = static_cast<std::int64_t>(scaled_rest / value.denominator);
  const auto remainder = static_cast<std::int64_t>(scaled_rest % value.denominator);
  // whole x 100 + extra + remainder / denominator, the last part below one (it may round up).
  const std::string fraction = Decimal(remainder, value.denominator, decimals);
  const std::int64_t units = whole * 100 + extra + (fraction[0] == '1' ? 1 : 0);
  std::string text = std::to_string(units);
  text.append(fraction, 1, std::string::npos);
  return text;
}

}  // namespace engine::analysis
