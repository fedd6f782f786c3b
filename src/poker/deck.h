// Decks as lists of card codes (suit x 100 + rank; wild deuce suit x 100 + 1; joker 0) and the
// uniform take of one card.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/random.h"

namespace engine {

// The deck of a deal: the jokers (code 0) first, then suits 1 to 4, each in rank order 2 to 14,
// the deuce coded 100 x suit + 1 when deuces are wild. 52 + jokers cards.
std::vector<std::int32_t> PlayDeck(bool deuces_wild, int jokers);

// The 52 natural cards, suits 1 to 4, ranks 2 to 14, for every variant.
std::vector<std::int32_t> DoubleUpDeck();

// Picks an index uniformly, reads its code and removes the first entry equal to that code
// (with two jokers either 0 may go: they are the same card). The deck must not be empty.
std::int32_t TakeCard(std::vector<std::int32_t>& deck, platform::Random& random);

// Calls visit(hand) for every distinct five-card deal whose lowest deck index is `first`, the
// cards in deck order. Two jokers are two cards.
template <class Visit>
void ForEachDealFrom(const std::vector<std::int32_t>& deck, int first, Visit&& visit) {
  const int n = static_cast<int>(deck.size());
  std::array<std::int32_t, 5> hand{};
  hand[0] = deck[static_cast<std::size_t>(first)];
  for (int b = first + 1; b < n; ++b) {
    hand[1] = deck[static_cast<std::size_t>(b)];
    for (int c = b + 1; c < n; ++c) {
      hand[2] = deck[static_cast<std::size_t>(c)];
      for (int d = c + 1; d < n; ++d) {
        hand[3] = deck[static_cast<std::size_t>(d)];
        for (int e = d + 1; e < n; ++e) {
          hand[4] = deck[static_cast<std::size_t>(e)];
          visit(static_cast<const std::array<std::int32_t, 5>&>(hand));
        }
      }
    }
  }
}

// Every distinct five-card deal of the deck, C(size, 5) of them.
template <class Visit>
void ForEachDeal(const std::vector<std::int32_t>& deck, Visit&& visit) {
  for (int first = 0; first + 5 <= static_cast<int>(deck.size()); ++first) {
    ForEachDealFrom(deck, first, visit);
  }
}

}  // namespace engine
