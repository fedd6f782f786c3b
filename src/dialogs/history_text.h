// The words of the HISTORY list's rows, apart from their elements: the variant's short name, a
// signed amount of money and a play's two lines.
#pragma once

#include <cstdint>
#include <string>

#include "wallet/play_stats.h"

namespace quintaro {

// The initials of the variant's name: "JOB", "DDW", "A&F", "D&JP".
std::string VariantShortName(int game);

// "+$1.25", "-$0.50", "$0.00".
std::string SignedMoney(std::int64_t cents);

// "JOB  5×10   A♠ K♠ Q♠ J♠ 3♦": the variant, bet × hands and the dealt hand (suits coloured).
std::string HistoryHeadline(const wallet::PlayRecord& play);

// "FLUSH · HELD A♠ K♠ Q♠ J♠ 3♠ · BEST A♠ K♠ Q♠ J♠, COST 0.63" (or "DREW FIVE NEW", "· BEST"
// alone): the main hand's result, the hold drawn and, when it was worth less than the best, the
// best one and what the hold drawn cost in credits per hand (`scale`: the variant's 1 / scale
// credit unit of the cost).
std::string HistoryDetail(const wallet::PlayRecord& play, std::int64_t scale);

}  // namespace quintaro
