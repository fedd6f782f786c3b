// The C++ source of the counted returns table (poker/analysis/known_returns_table.cpp).
#pragma once

#include <string>

namespace odds {

// Counts the exact return of every shipped pay table at bet 1 and at the maximum bet and writes
// them as the table's source file; threads as for OptimalReturn (0: one per hardware thread).
std::string KnownReturnsSource(unsigned threads = 0);

}  // namespace odds
