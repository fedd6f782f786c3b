// Text and JSON renderings of the variant list and of census results for quintaro-odds.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "poker/census.h"

namespace odds {

// "none", "deuces", "one joker", "two jokers" or "deuces and one joker".
std::string WildCards(int game);

// One line per variant: number, name, title, wild cards, in aligned columns.
std::string VariantList();

// The census of one variant with its rows named and priced.
nlohmann::ordered_json CensusJson(const engine::Census& census);

}  // namespace odds
