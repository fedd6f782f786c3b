// Cards as short text for the odds tool and the game's messages: rank 2-9, T (or 10), J, Q, K,
// A, then the suit s, h, d, c (suits 1 to 4); the joker is "Jo".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::analysis {

// A card code from its number ("214", "0") or its text ("Ah", "10d", "Jo"). In a deck with wild
// deuces a deuce given as text is the wild code (suit x 100 + 1). Nothing for anything else;
// whether the card is in a given deck is checked apart.
std::optional<std::int32_t> ParseCard(std::string_view text, bool deuces_wild);

// "Ah", "Ts", "2c" (a wild deuce too), "Jo"; the number for a code that is no card.
std::string CardText(std::int32_t code);

// For the player: "Q♦", "10♠", "2♣" (a wild deuce too), "JOKER"; UTF-8 suit symbols.
std::string CardSymbolText(std::int32_t code);

// Hearts and diamonds.
bool IsRedSuit(std::int32_t code);

// A cost in credits for the player, never "0.00" when it is not zero: two decimals from 0.005
// up, else two significant digits ("0.0040"), and "LESS THAN 0.000001" below that.
std::string CostText(double credits);

}  // namespace engine::analysis
