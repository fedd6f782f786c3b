// Variant names, the title rule and the 22 pay tables. Each table is written top row first
// as {category, pay per coin, pay at the maximum bet}.
#include "poker/catalogue.h"

#include <cassert>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

// Supplies the constant data behind each poker variant and the lookups that turn a game number or
// typed name into it. Names and variant records sit in two arrays in the same order as GAME, so
// one index reaches both, and a new game must take the same position in each. A record holds the
// wild settings and a span over a static pay table. Callers check or find a number first, take the
// record through VariantOf, then read its rows directly, as columns, or through PayOf.
constexpr std::array<std::string_view, GAMES> kGameNames = {
    "jacks_or_better",
    "tens_or_better",
    "bonus_poker",
    "deuces_wild",
    "double_bonus_poker",
    "aces_n_faces",
    "joker_poker",
    "bonus_poker_deluxe",
    "double_deuces_wild",
    "bonus_draw_poker",
    "all_american",
    "triple_bonus_poker",
    "double_joker_poker",
    "white_hot_aces",
    "ultra_bonus_poker",
    "two_ways_royal",
    "deuces_wild_bonus_poker",
    "double_aces_n_faces",
    "deuces_n_joker_poker",
    "double_double_aces_n_faces",
    "ace_n_deuce_poker",
    "ace_n_deuce_bonus_poker",
};

// The top row breaks the linear scale: 250 per coin gives 1000 at bet 4, but bet 5 pays 4000
// rather than 1250. The other rows here pay exactly five times their unit at bet 5.
constexpr PayRow kJacksOrBetter[] = {
    {7, 250, 4000}, {14, 50, 250}, {34, 25, 125}, {35, 8, 40}, {36, 6, 30},
    {37, 4, 20},    {38, 3, 15},   {39, 2, 10},   {41, 1, 5},
};

constexpr PayRow kTensOrBetter[] = {
    {7, 250, 4000}, {14, 50, 250}, {34, 20, 100}, {35, 6, 30}, {36, 5, 25},
    {37, 4, 20},    {38, 3, 15},   {39, 2, 10},   {42, 1, 5},
};

// Categories 17, 32 and 33 split four of a kind into aces, 2-4 and 5-K, so no row for 34 is
// needed. They must stay above 38, whose test four equal cards also pass.
constexpr PayRow kBonusPoker[] = {
    {7, 250, 4000}, {14, 55, 275}, {17, 80, 400}, {32, 40, 200}, {33, 25, 125}, {35, 7, 35},
    {36, 5, 25},    {37, 4, 20},   {38, 3, 15},   {39, 2, 10},   {41, 1, 5},
};

// Category 8 has to precede 14: a suited 10, J, Q, K with one wild deuce passes both tests, and
// the first row wins, paying 25 instead of 9 per coin.
constexpr PayRow kDeucesWild[] = {
    {0, 250, 4000}, {3, 200, 1000}, {8, 25, 125}, {13, 15, 75}, {14, 9, 45},
    {34, 5, 25},    {35, 3, 15},    {36, 2, 10},  {37, 2, 10},  {38, 1, 5},
};

constexpr PayRow kDoubleBonusPoker[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 160, 800}, {32, 80, 400}, {33, 50, 250}, {35, 9, 45},
    {36, 6, 30},    {37, 5, 25},   {38, 3, 15},    {39, 1, 5},    {41, 1, 5},
};

constexpr PayRow kAcesNFaces[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 80, 400}, {18, 40, 200}, {19, 25, 125}, {35, 8, 40},
    {36, 5, 25},    {37, 4, 20},   {38, 3, 15},   {39, 2, 10},   {41, 1, 5},
};

constexpr PayRow kJokerPoker[] = {
    {0, 250, 4000}, {13, 200, 1000}, {9, 100, 500}, {14, 50, 250}, {34, 17, 85}, {35, 7, 35},
    {36, 5, 25},    {37, 3, 15},     {38, 2, 10},   {39, 1, 5},    {40, 1, 5},
};

constexpr PayRow kBonusPokerDeluxe[] = {
    {7, 250, 4000}, {14, 50, 250}, {34, 80, 400}, {35, 9, 45}, {36, 6, 30},
    {37, 4, 20},    {38, 3, 15},   {39, 1, 5},    {41, 1, 5},
};

constexpr PayRow kDoubleDeucesWild[] = {
    {0, 250, 4000}, {3, 400, 2000}, {8, 25, 125}, {13, 15, 75}, {14, 9, 45},
    {34, 4, 20},    {35, 3, 15},    {36, 2, 10},  {37, 2, 10},  {38, 1, 5},
};

constexpr PayRow kBonusDrawPoker[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 80, 400}, {32, 40, 200}, {33, 25, 125}, {35, 8, 40},
    {36, 5, 25},    {37, 4, 20},   {38, 3, 15},   {39, 2, 10},   {41, 1, 5},
};

// With a unit of 800, the royal's 4000 is plain five times pay, so this table has no jump at the
// maximum bet.
constexpr PayRow kAllAmerican[] = {
    {7, 800, 4000}, {14, 200, 1000}, {34, 30, 150}, {35, 8, 40}, {36, 8, 40},
    {37, 8, 40},    {38, 3, 15},     {39, 1, 5},    {41, 1, 5},
};

constexpr PayRow kTripleBonusPoker[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 240, 1200}, {32, 120, 600}, {33, 75, 375}, {35, 9, 45},
    {36, 7, 35},    {37, 4, 20},   {38, 3, 15},     {39, 1, 5},     {41, 1, 5},
};

// There is no high pair row, so a lone natural pair, even of aces, wins nothing.
constexpr PayRow kDoubleJokerPoker[] = {
    {0, 250, 4000}, {9, 100, 500}, {13, 50, 250}, {14, 25, 125}, {34, 10, 50},
    {35, 8, 40},    {36, 6, 30},   {37, 4, 20},   {38, 1, 5},    {39, 1, 5},
};

constexpr PayRow kWhiteHotAces[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 240, 1200}, {32, 120, 600}, {33, 50, 250}, {35, 7, 35},
    {36, 5, 25},    {37, 4, 20},   {38, 3, 15},     {39, 1, 5},     {41, 1, 5},
};

constexpr PayRow kUltraBonusPoker[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 400, 2000}, {32, 160, 800}, {33, 50, 250}, {35, 9, 45},
    {36, 5, 25},    {37, 4, 20},   {38, 2, 10},     {39, 1, 5},     {41, 1, 5},
};

// A suited 2-3-4-5-6 passes category 6 and also the straight flush test of 14, so row 6 must come
// first to pay 250 per coin instead of 50.
constexpr PayRow kTwoWaysRoyal[] = {
    {5, 250, 4000}, {6, 250, 4000}, {14, 50, 250}, {34, 40, 200}, {35, 6, 30},
    {36, 5, 25},    {37, 4, 20},    {38, 3, 15},   {39, 2, 10},   {41, 1, 5},
};

// Four wild deuces with an ace also pass 3 and 10, so category 1 must stay above both. Category 8
// may sit below the lower-paying 12 because a hand passing both, such as four deuces and a king,
// has already won row 3.
constexpr PayRow kDeucesWildBonusPoker[] = {
    {0, 250, 4000}, {1, 400, 2000}, {3, 200, 1000}, {10, 80, 400}, {11, 40, 200},
    {12, 20, 100},  {8, 25, 125},   {14, 9, 45},    {34, 4, 20},   {35, 4, 20},
    {36, 3, 15},    {37, 1, 5},     {38, 1, 5},
};

constexpr PayRow kDoubleAcesNFaces[] = {
    {7, 250, 4000}, {14, 50, 250}, {17, 160, 800}, {18, 80, 400}, {19, 50, 250}, {35, 9, 45},
    {36, 7, 35},    {37, 5, 25},   {38, 3, 15},    {39, 1, 5},    {41, 1, 5},
};

// Four deuces with the joker also pass category 3, so 2 must precede it. At bet 5 that row pays
// 10000, against 2000 at bet 4.
constexpr PayRow kDeucesNJokerPoker[] = {
    {0, 250, 4000}, {2, 500, 10000}, {3, 25, 125}, {8, 12, 60}, {13, 9, 45}, {14, 6, 30},
    {34, 3, 15},    {35, 3, 15},     {36, 3, 15},  {37, 2, 10}, {38, 1, 5},
};

// The kicker rows 15 and 16 must precede the plain 17 and 18, which the same hands pass. Four aces
// with a king take 400 per coin; four aces with a 7 fall through to 17 for 160.
constexpr PayRow kDoubleDoubleAcesNFaces[] = {
    {7, 250, 4000}, {14, 50, 250}, {15, 400, 2000}, {16, 160, 800}, {17, 160, 800},
    {18, 80, 400},  {19, 50, 250}, {35, 9, 45},     {36, 7, 35},    {37, 5, 25},
    {38, 3, 15},    {39, 1, 5},    {41, 1, 5},
};

constexpr PayRow kAceNDeucePoker[] = {
    {7, 800, 4000}, {14, 50, 250}, {17, 160, 800}, {25, 160, 800}, {28, 80, 400}, {35, 6, 30},
    {36, 5, 25},    {37, 4, 20},   {38, 3, 15},    {39, 1, 5},     {41, 1, 5},
};

// The kicker categories come in disjoint pairs: 23 and 24, 26 and 27, 29 and 30. Together they
// cover four of a kind in every rank, so a kicker selects the pay and no general row is needed.
constexpr PayRow kAceNDeuceBonusPoker[] = {
    {7, 800, 4000}, {14, 50, 250}, {23, 400, 2000}, {26, 400, 2000}, {24, 160, 800},
    {27, 160, 800}, {29, 80, 400}, {30, 50, 250},   {35, 7, 35},     {36, 5, 25},
    {37, 4, 20},    {38, 3, 15},   {39, 1, 5},      {41, 1, 5},
};

// Indexed by GAME.
constexpr std::array<Variant, GAMES> kVariants = {{
    {false, 0, kJacksOrBetter},       {false, 0, kTensOrBetter},
    {false, 0, kBonusPoker},          {true, 0, kDeucesWild},
    {false, 0, kDoubleBonusPoker},    {false, 0, kAcesNFaces},
    {false, 1, kJokerPoker},          {false, 0, kBonusPokerDeluxe},
    {true, 0, kDoubleDeucesWild},     {false, 0, kBonusDrawPoker},
    {false, 0, kAllAmerican},         {false, 0, kTripleBonusPoker},
    {false, 2, kDoubleJokerPoker},    {false, 0, kWhiteHotAces},
    {false, 0, kUltraBonusPoker},     {false, 0, kTwoWaysRoyal},
    {true, 0, kDeucesWildBonusPoker}, {false, 0, kDoubleAcesNFaces},
    {true, 1, kDeucesNJokerPoker},    {false, 0, kDoubleDoubleAcesNFaces},
    {false, 0, kAceNDeucePoker},      {false, 0, kAceNDeuceBonusPoker},
}};

// Edits text in place from left to right. The pattern must not be empty, since an empty one
// matches at every position and the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement is never itself matched again.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string_view GameName(int game) {
  return IsGame(game) ? kGameNames[game] : std::string_view();
}

// The steps depend on their order: underscores become spaces first because the later patterns
// contain spaces, and upper case comes last because they are lower case.
// "double_double_aces_n_faces" ends as "D'BLE DOUBLE ACES & FACES".
std::string GameTitle(int game) {
  std::string title(GameName(game));
  ReplaceAll(title, "_", " ");
  ReplaceAll(title, " n ", " & ");
  ReplaceAll(title, "double double", "d'ble double");
  // The cast to unsigned char keeps the argument in the range toupper accepts where char is
  // signed.
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return title;
}

// Names must match exactly, including case, and are tried before numbers.
std::optional<int> FindGame(std::string_view name_or_number) {
  for (int game = 0; game < GAMES; ++game) {
    if (kGameNames[game] == name_or_number) return game;
  }
  int number = -1;
  const char* first = name_or_number.data();
  const char* last = first + name_or_number.size();
  auto [end, error] = std::from_chars(first, last, number);
  // Requiring the parse to reach the end rejects "3x"; "-1" and "22" parse but fail IsGame, and a
  // number too large for int sets the error.
  if (error == std::errc() && end == last && !name_or_number.empty() && IsGame(number)) {
    return number;
  }
  return std::nullopt;
}

// The reference is to static constant data, so it stays valid and callers may keep it. The range
// check is an assert, absent when NDEBUG is defined, so test outside numbers with IsGame
// beforehand.
const Variant& VariantOf(int game) {
  assert(IsGame(game));
  return kVariants[game];
}

// Index i in all three arrays describes the same table row. RunCensus relies on this order when it
// builds a PayLookup from the type column and counts by row.
PayColumns ColumnsOf(const Variant& variant) {
  PayColumns columns;
  columns.type.reserve(variant.rows.size());
  columns.unit.reserve(variant.rows.size());
  columns.full.reserve(variant.rows.size());
  for (const PayRow& row : variant.rows) {
    columns.type.push_back(row.type);
    columns.unit.push_back(row.unit);
    columns.full.push_back(row.full);
  }
  return columns;
}

// The row must be a valid index into the table; the negative result CheckHand gives for a losing
// hand must be handled before this call.
std::int32_t PayOf(const Variant& variant, int row, int bet) {
  return PayOf(variant.rows[row], bet);
}

}  // namespace engine
