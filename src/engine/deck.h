// Decks as lists of card codes (suit x 100 + rank; wild deuce suit x 100 + 1; joker 0) and the
// uniform take of one card.
#pragma once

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

}  // namespace engine
