// The C++ source of the shipped strategy cards (poker/analysis/known_strategies_table.cpp).
#pragma once

#include <string>

namespace odds {

// Derives the strategy cards of every shipped pay table at bet 1 and at the maximum bet, both
// lengths, and writes them as the table's source file; threads as for DeriveStrategies (0: one
// per hardware thread). progress, if given, is told each variant's name as it starts.
std::string KnownStrategiesSource(unsigned threads = 0,
                                  void (*progress)(const char* game) = nullptr);

}  // namespace odds
