// The draws of hold H from dealt hand D are the hands F with F ∩ D = H. The table gives, for any
// set S, the hands that contain S; inclusion-exclusion over the sets H ⊆ S ⊆ D turns those into
// the hands that contain H and no other dealt card (a Möbius transform over the 5 positions).
#include "poker/analysis/holds.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace engine::analysis {
namespace {

// Calls visit(chosen) for every choice of `take` entries of pool, in pool order.
template <class Visit>
void ForEachChoice(const std::vector<std::int32_t>& pool, int take, Visit&& visit) {
  std::array<int, kHandCards> at{};
  for (int i = 0; i < take; ++i) at[static_cast<std::size_t>(i)] = i;
  const int n = static_cast<int>(pool.size());
  std::array<std::int32_t, kHandCards> chosen{};
  while (true) {
    for (int i = 0; i < take; ++i) {
      chosen[static_cast<std::size_t>(i)] =
          pool[static_cast<std::size_t>(at[static_cast<std::size_t>(i)])];
    }
    visit(std::span<const std::int32_t>(chosen.data(), static_cast<std::size_t>(take)));
    int i = take - 1;
    while (i >= 0 && at[static_cast<std::size_t>(i)] == n - take + i) --i;
    if (i < 0) return;
    ++at[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < take; ++j) {
      at[static_cast<std::size_t>(j)] = at[static_cast<std::size_t>(j - 1)] + 1;
    }
  }
}

}  // namespace

std::optional<std::array<int, kHandCards>> DeckPositions(std::span<const std::int32_t> deck,
                                                         std::span<const std::int32_t, 5> hand) {
  std::array<int, kHandCards> positions{};
  std::array<bool, kMaxDeck> used{};
  for (std::size_t i = 0; i < 5; ++i) {
    int found = -1;
    for (std::size_t at = 0; at < deck.size() && at < used.size(); ++at) {
      if (deck[at] == hand[i] && !used[at]) {
        found = static_cast<int>(at);
        break;
      }
    }
    if (found < 0) return std::nullopt;
    used[static_cast<std::size_t>(found)] = true;
    positions[i] = found;
  }
  return positions;
}

HandCounts CountHolds(const DrawTable& table, std::span<const std::int32_t, 5> hand) {
  const auto positions = DeckPositions(table.Deck(), hand);
  assert(positions);
  // Sort the deck indices, remembering which hand position each came from, so every subset's
  // cards come out ascending for SubsetIndex.
  std::array<int, kHandCards> order{0, 1, 2, 3, 4};
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return (*positions)[static_cast<std::size_t>(a)] < (*positions)[static_cast<std::size_t>(b)];
  });

  HandCounts counts{};
  for (int mask = 0; mask < kHolds; ++mask) {
    std::array<int, kHandCards> set{};
    int k = 0;
    for (int i = 0; i < kHandCards; ++i) {
      const int position = order[static_cast<std::size_t>(i)];
      if (mask >> position & 1) {
        set[static_cast<std::size_t>(k++)] = (*positions)[static_cast<std::size_t>(position)];
      }
    }
    HoldCounts& hold = counts[static_cast<std::size_t>(mask)];
    hold.hold = static_cast<HoldMask>(mask);
    hold.draws = Choose(table.DeckSize() - kHandCards, kHandCards - k);
    const std::uint32_t index =
        SubsetIndex(std::span<const int>(set.data(), static_cast<std::size_t>(k)));
    if (k == kHandCards) {
      const std::uint8_t row = table.RowOfHand(index);
      if (row != kNoRow) hold.rows[row] = 1;
    } else {
      table.AddCounts(k, index, hold.rows);
    }
  }
  // counts[H] -= counts[H + i] for every position i not in H, one position at a time.
  for (int bit = 0; bit < kHandCards; ++bit) {
    for (int mask = 0; mask < kHolds; ++mask) {
      if (mask >> bit & 1) continue;
      auto& rows = counts[static_cast<std::size_t>(mask)].rows;
      const auto& with = counts[static_cast<std::size_t>(mask | 1 << bit)].rows;
      for (int r = 0; r < table.Rows(); ++r) {
        rows[static_cast<std::size_t>(r)] -= with[static_cast<std::size_t>(r)];
      }
    }
  }
  return counts;
}

HandCounts CountHoldsByEnumeration(const Variant& variant, std::span<const std::int32_t, 5> hand) {
  std::vector<std::int32_t> rest = PlayDeck(variant.deuces, variant.jokers);
  std::vector<std::int32_t> types;
  for (const PayRow& row : variant.rows) types.push_back(row.type);
  const PayLookup pay(types);
  for (const std::int32_t code : hand) {
    const auto at = std::find(rest.begin(), rest.end(), code);
    assert(at != rest.end());
    rest.erase(at);
  }
  HandCounts counts{};
  for (int mask = 0; mask < kHolds; ++mask) {
    HoldCounts& hold = counts[static_cast<std::size_t>(mask)];
    hold.hold = static_cast<HoldMask>(mask);
    Hand final{};
    int held = 0;
    for (int i = 0; i < kHandCards; ++i) {
      if (mask >> i & 1)
        final[static_cast<std::size_t>(held++)] = hand[static_cast<std::size_t>(i)];
    }
    ForEachChoice(rest, kHandCards - held, [&](std::span<const std::int32_t> drawn) {
      std::copy(drawn.begin(), drawn.end(), final.begin() + held);
      ++hold.draws;
      const int row = CheckHand(final, pay);
      if (row >= 0) ++hold.rows[static_cast<std::size_t>(row)];
    });
  }
  return counts;
}

bool Better(const HoldValue& a, const HoldValue& b) {
  // Totals stay below 2^40 and draws below 2^21, so the cross products fit 64 bits.
  return a.total * b.draws > b.total * a.draws;
}

HoldValue ValueOf(const HoldCounts& counts, std::span<const std::int32_t> pays) {
  HoldValue value;
  value.hold = counts.hold;
  value.draws = counts.draws;
  for (std::size_t r = 0; r < pays.size() && r < counts.rows.size(); ++r) {
    value.total += counts.rows[r] * pays[r];
  }
  return value;
}

std::array<HoldValue, kHolds> RankHolds(const HandCounts& counts,
                                        std::span<const std::int32_t> pays) {
  std::array<HoldValue, kHolds> ranked{};
  for (std::size_t mask = 0; mask < ranked.size(); ++mask)
    ranked[mask] = ValueOf(counts[mask], pays);
  std::stable_sort(ranked.begin(), ranked.end(), Better);
  return ranked;
}

std::array<std::int32_t, kMaxRows> PaysAt(const Variant& variant, int bet) {
  std::array<std::int32_t, kMaxRows> pays{};
  for (std::size_t r = 0; r < variant.rows.size() && r < pays.size(); ++r) {
    pays[r] = PayOf(variant.rows[r], bet);
  }
  return pays;
}

}  // namespace engine::analysis
