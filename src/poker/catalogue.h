// The 22 poker variants: their enumeration, display titles, the 43 hand categories and every
// variant's wild settings and pay table, all as constant data.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum GAME : std::int32_t {
  jacks_or_better = 0,
  tens_or_better = 1,
  bonus_poker = 2,
  deuces_wild = 3,
  double_bonus_poker = 4,
  aces_n_faces = 5,
  joker_poker = 6,
  bonus_poker_deluxe = 7,
  double_deuces_wild = 8,
  bonus_draw_poker = 9,
  all_american = 10,
  triple_bonus_poker = 11,
  double_joker_poker = 12,
  white_hot_aces = 13,
  ultra_bonus_poker = 14,
  two_ways_royal = 15,
  deuces_wild_bonus_poker = 16,
  double_aces_n_faces = 17,
  deuces_n_joker_poker = 18,
  double_double_aces_n_faces = 19,
  ace_n_deuce_poker = 20,
  ace_n_deuce_bonus_poker = 21,
};

inline constexpr int GAMES = 22;

// The highest bet per hand, in coins; a row pays its own "full" amount only at this bet.
inline constexpr int kMaxBet = 5;

// Hand category names, indexed by category (0 to 42). Two categories share the name
// "FOUR DEUCES": 3 counts wild deuces, 25 natural ones.
inline constexpr std::array<std::string_view, 43> TYPES = {
    "NATURAL ROYAL FLUSH",      // 0
    "FOUR DEUCES WITH ACE",     // 1
    "FOUR DEUCES WITH JOKER",   // 2
    "FOUR DEUCES",              // 3
    "FIVE OF A KIND W DEUCE",   // 4
    "HI ROYAL FLUSH",           // 5
    "LO ROYAL FLUSH",           // 6
    "ROYAL FLUSH",              // 7
    "ROYAL FLUSH WITH WILDS",   // 8
    "ROYAL FLUSH WITH JOKER",   // 9
    "FIVE ACES",                // 10
    "FIVE 3-5",                 // 11
    "FIVE 6-K",                 // 12
    "FIVE OF A KIND",           // 13
    "STRAIGHT FLUSH",           // 14
    "FOUR ACES PLUS K,Q,J",     // 15
    "FOUR K,Q,J PLUS A,K,Q,J",  // 16
    "FOUR ACES",                // 17
    "FOUR K,Q,J",               // 18
    "FOUR 2-10",                // 19
    "FOUR ACES PLUS 2-4",       // 20
    "FOUR 2-4 PLUS A,2-4",      // 21
    "FOUR ACES PLUS 5-K",       // 22
    "FOUR ACES PLUS DEUCE",     // 23
    "FOUR ACES PLUS 3-K",       // 24
    "FOUR DEUCES",              // 25
    "FOUR DEUCES PLUS ACE",     // 26
    "FOUR DEUCES PLUS 3-K",     // 27
    "FOUR 3-K",                 // 28
    "FOUR 3-K PLUS A,2",        // 29
    "FOUR 3-K PLUS 3-K",        // 30
    "FOUR 2-4 PLUS 5-K",        // 31
    "FOUR 2-4",                 // 32
    "FOUR 5-K",                 // 33
    "FOUR OF A KIND",           // 34
    "FULL HOUSE",               // 35
    "FLUSH",                    // 36
    "STRAIGHT",                 // 37
    "THREE OF A KIND",          // 38
    "TWO PAIR",                 // 39
    "KINGS OR BETTER",          // 40
    "JACKS OR BETTER",          // 41
    "TENS OR BETTER",           // 42
};

inline constexpr int kCategories = static_cast<int>(TYPES.size());

// One pay table row: the hand category, the pay per coin at bets 1 to 4 (credits per coin)
// and the pay at the maximum bet (credits per hand).
struct PayRow {
  std::int32_t type;
  std::int32_t unit;
  std::int32_t full;
};

// A variant is only data. Row order is both the display order and the evaluation priority:
// the first row a hand satisfies is the one it wins.
struct Variant {
  bool deuces;          // deuces are coded wild in the play deck
  std::int32_t jokers;  // 0, 1 or 2 jokers in the play deck
  std::span<const PayRow> rows;
};

// The pay table as the three parallel arrays the game keeps (reward_type, reward_unit,
// reward_full).
struct PayColumns {
  std::vector<std::int32_t> type;
  std::vector<std::int32_t> unit;
  std::vector<std::int32_t> full;
};

// True for 0 to GAMES - 1.
constexpr bool IsGame(int game) {
  return game >= 0 && game < GAMES;
}

// The enumeration name, e.g. "aces_n_faces"; empty for a value that is not a game.
std::string_view GameName(int game);

// The display title derived from the enumeration name, e.g. "ACES & FACES"; empty for a value
// that is not a game.
std::string GameTitle(int game);

// Looks a variant up by enumeration name or by its number ("3").
std::optional<int> FindGame(std::string_view name_or_number);

// The data of a variant; game must satisfy IsGame.
const Variant& VariantOf(int game);

// Copies a variant's rows into fresh parallel arrays.
PayColumns ColumnsOf(const Variant& variant);

// Pay of a row, in credits per hand, at bet 1 to kMaxBet: bet x unit below the maximum bet,
// the row's own maximum-bet pay at it.
constexpr std::int32_t PayOf(const PayRow& row, int bet) {
  return bet < kMaxBet ? bet * row.unit : row.full;
}
std::int32_t PayOf(const Variant& variant, int row, int bet);

}  // namespace engine
