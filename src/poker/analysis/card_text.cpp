// Card codes <-> short text.
#include "poker/analysis/card_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace engine::analysis {
namespace {

// The position in each string is the code: suit is index + 1, rank is index + 2, and kSymbols
// below repeats this suit order.
constexpr std::string_view kSuits = "shdc";           // suit 1 to 4
constexpr std::string_view kRanks = "23456789TJQKA";  // rank 2 to 14

char Lower(char c) {
  // tolower is undefined for negative values other than EOF, so a char above 127 goes through
  // unsigned char first.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

std::optional<std::int32_t> ParseCard(std::string_view text, bool deuces_wild) {
  if (text.empty()) return std::nullopt;
  // Digits alone are a code, so "10" is code 10, not a ten lacking its suit.
  if (text.find_first_not_of("0123456789") == std::string_view::npos) {
    // Three digits at most, so the sum below cannot overflow; "999" still passes as 999.
    if (text.size() > 3) return std::nullopt;
    std::int32_t code = 0;
    for (const char digit : text) code = code * 10 + (digit - '0');
    return code;
  }
  // Must precede the suit lookup, which would reject the 'o'.
  if (text.size() == 2 && Lower(text[0]) == 'j' && Lower(text[1]) == 'o') return 0;
  std::string_view rank_text = text.substr(0, text.size() - 1);
  const std::size_t suit = kSuits.find(Lower(text.back()));
  if (suit == std::string_view::npos) return std::nullopt;
  if (rank_text == "10") rank_text = "T";
  // A lone suit letter leaves an empty rank, which front() below must not see.
  if (rank_text.size() != 1) return std::nullopt;
  const char rank_char =
      static_cast<char>(std::toupper(static_cast<unsigned char>(rank_text.front())));
  const std::size_t rank = kRanks.find(rank_char);
  if (rank == std::string_view::npos) return std::nullopt;
  const auto suit_number = static_cast<std::int32_t>(suit) + 1;
  const std::int32_t rank_number = static_cast<std::int32_t>(rank) + 2;
  // "Qd" is 3 * 100 + 12 = 312; "2c" is 402, or 401 with wild deuces.
  return suit_number * 100 + (rank_number == 2 && deuces_wild ? 1 : rank_number);
}

std::string CardText(std::int32_t code) {
  if (code == 0) return "Jo";
  const std::int32_t suit = code / 100;
  const std::int32_t rank = code % 100;
  if (suit < 1 || suit > 4 || rank < 1 || rank > 14) return std::to_string(code);
  // Rank 1 has no entry in kRanks; its index would be -1.
  const char rank_char = rank == 1 ? '2' : kRanks[static_cast<std::size_t>(rank - 2)];
  return std::string{rank_char, kSuits[static_cast<std::size_t>(suit - 1)]};
}

std::string CardSymbolText(std::int32_t code) {
  if (code == 0) return "JOKER";
  static constexpr const char* kSymbols[] = {"\u2660", "\u2665", "\u2666", "\u2663"};  // s h d c
  const std::int32_t suit = code / 100;
  const std::int32_t rank = code % 100;
  if (suit < 1 || suit > 4 || rank < 1 || rank > 14) return std::to_string(code);
  const std::string rank_text =
      rank == 10 ? "10"
                 : std::string(1, rank == 1 ? '2' : kRanks[static_cast<std::size_t>(rank - 2)]);
  return rank_text + kSymbols[suit - 1];
}

bool IsRedSuit(std::int32_t code) {
  const std::int32_t suit = code / 100;
  return suit == 2 || suit == 3;
}

std::string CostText(double credits) {
  char text[48];
  // The negated test also sends NaN here, along with zero and negatives, keeping them from log10.
  if (!(credits > 0) || credits >= 0.005) {
    std::snprintf(text, sizeof text, "%.2f", credits);
    return text;
  }
  // Anything smaller would round to 0.000000 at six decimals.
  if (credits < 0.0000005) return "LESS THAN 0.000001";
  // Zeros after the point before the first significant digit, then two digits.
  const int decimals = std::min(6, static_cast<int>(-std::floor(std::log10(credits))) + 1);
  // For 0.004 the floor is -3, giving 4 decimals and "0.0040"; 0.00000123 would want 7, is capped
  // at 6 and prints "0.000001".
  std::snprintf(text, sizeof text, "%.*f", decimals, credits);
  return text;
}

}  // namespace engine::analysis
