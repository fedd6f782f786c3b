// Building play and double-up decks and taking a card at random.
#include "poker/deck.h"

#include <algorithm>
#include <cassert>

#include "platform/std_compat.h"

namespace engine {
namespace {

// Builds decks as ordered lists of codes and draws from them by removal, so a deck shrinks with
// each card taken. Both builders share this helper, which appends 52 cards; a wild deuce gets rank
// 1, apart from natural ranks.
void AddSuits(std::vector<std::int32_t>& deck, bool deuces_wild) {
  for (std::int32_t suit = 1; suit <= 4; ++suit) {
    deck.push_back(suit * 100 + (deuces_wild ? 1 : 2));
    for (std::int32_t rank = 3; rank <= 14; ++rank) deck.push_back(suit * 100 + rank);
  }
}

}  // namespace

std::vector<std::int32_t> PlayDeck(bool deuces_wild, int jokers) {
  std::vector<std::int32_t> deck;
  deck.reserve(52 + static_cast<std::size_t>(std::max(jokers, 0)));
  // A negative joker count is treated as zero.
  deck.assign(static_cast<std::size_t>(std::max(jokers, 0)), 0);
  AddSuits(deck, deuces_wild);
  return deck;
}

std::vector<std::int32_t> DoubleUpDeck() {
  std::vector<std::int32_t> deck;
  deck.reserve(52);
  AddSuits(deck, false);
  return deck;
}

std::int32_t TakeCard(std::vector<std::int32_t>& deck, platform::Random& random) {
  assert(!deck.empty());
  const int index = random.Range(static_cast<int>(deck.size()));
  assert(index >= 0 && index < static_cast<int>(deck.size()));
  // The code is copied before the erase, which shifts later cards down but keeps their order.
  const std::int32_t code = deck[static_cast<std::size_t>(index)];
  deck.erase(compat::ranges::find(deck, code));
  return code;
}

}  // namespace engine
