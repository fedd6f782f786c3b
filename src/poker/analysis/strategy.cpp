// The derivation: every deal of the play deck, one per suit pattern (weighted by how many deals
// share it), has its 32 holds valued exactly from the table and sorted into the classes a player
// names; the card is the order of classes that loses least when the first class present is held,
// found by moving one class at a time to its best place (every deal's loss is known for every
// place at once), then cut to its length by dropping the line that costs least, and improved
// again by trading a line off the card for one on it while that gains.
#include "poker/analysis/strategy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "poker/analysis/known_returns.h"
#include "poker/analysis/parallel.h"
#include "poker/evaluator.h"

namespace engine::analysis {
namespace {

__extension__ using Wide = __int128;

// A class key: kind << 24 | wild cards dealt << 20 | details.
enum Kind : std::uint32_t {
  kMade = 1,        // details: the category every draw of the held five makes
  kOfAKind = 2,     // count << 8 | rank group
  kPair = 3,        // rank group
  kTwoPair = 4,     //
  kRoyal = 5,       // n (cards held, wild ones included)
  kRoyalRanks = 6,  // n << 8 | the natural ranks (bit r - 10)
  kLowRoyal = 7,    // n: suited 2 to 6 where a low royal pays
  kLowRoyalRanks = 8,
  kStraightFlush = 9,  // n << 8 | gaps << 4 | high cards; gaps 15 and high cards 15: any
  kFlush = 10,         // n << 8 | high cards (15: any)
  kStraight = 11,      // as kStraightFlush
  kHighCards = 12,     // the natural ranks (bit r), two or more, all high
  kSingle = 13,        // the rank of the one natural card held
  kWildOnly = 14,      // the wild cards alone, or nothing: every deal has it
  kHighCount = 15,     // n natural cards, all high, whichever they are
  kPaying = 16,        // whatever already pays: the hand held whole, the four or three of a
                       // kind, two pair, a paying pair (of several, the higher cards: the most)
};
constexpr std::uint32_t kAny = 15;
constexpr int kSections = 6;  // 0 to 5 wild cards dealt
// In the details of a pair or of three or four of a kind: any rank group (for a pair, of the
// paying ranks with bit 0 set, of the others without).
constexpr std::uint32_t kAnyGroup = 0x80;
// In the details of three of a kind: held with one more card, its rank from bit 12.
constexpr std::uint32_t kWithKicker = 0x40;
// In the details of a class that a hand may fit in several ways: of those, the hold of the
// lower cards (without it, the higher).
constexpr std::uint32_t kLowest = 1u << 19;
// In the details of a draw: the hold is in the class only without that penalty card.
constexpr std::uint32_t kNoFlushPenalty = 1u << 18;
constexpr std::uint32_t kNoStraightPenalty = 1u << 17;
// In the details of a royal draw of two or three cards: with the ten, or without it.
constexpr std::uint32_t kWithTen = 1u << 4;
constexpr std::uint32_t kNoTen = 2u << 4;

constexpr StrategyClass Key(Kind kind, int wilds, std::uint32_t details) {
  return static_cast<StrategyClass>(kind) << 24 | static_cast<std::uint32_t>(wilds) << 20 | details;
}
constexpr Kind KindOf(StrategyClass klass) {
  return static_cast<Kind>(klass >> 24);
}
constexpr int WildsOf(StrategyClass klass) {
  return static_cast<int>(klass >> 20 & 0xF);
}

// Five-card categories: every card of the hand is part of what it pays, so the hand is held
// whole. The four-of-a-kind rows that ask for a given kicker are among them; the plain ones are
// not (the four are held and the kicker drawn to).
bool FiveCardCategory(int category) {
  switch (category) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
    case 21:
    case 23:
    case 26:
    case 29:
    case 31:
    case 35:
    case 36:
    case 37:
      return true;
    default:
      return false;
  }
}

struct HeldCard {
  int rank;  // 2 to 14; 0 for a wild card
  int suit;  // 1 to 4; 0 for a wild card
};

HeldCard Decode(std::int32_t code) {
  const int rank = code % 100;
  if (code == 0 || rank == 1) return {0, 0};
  return {rank, code / 100};
}

// Groups of ranks 2 to 14 split at the cuts: the group of a rank is the number of cuts at or
// below it (rank 2 always starts group 0).
int GroupOf(std::uint16_t cuts, int rank) {
  return std::popcount(static_cast<unsigned>(cuts & ((2u << rank) - 1) & ~7u));
}

// The ranks of group g: [low, high].
std::pair<int, int> GroupRanks(std::uint16_t cuts, int group) {
  int low = 2;
  while (low <= 14 && GroupOf(cuts, low) < group) ++low;
  int high = low;
  while (high < 14 && GroupOf(cuts, high + 1) == group) ++high;
  return {low, high};
}

constexpr const char* kRankLetter = "??23456789TJQKA";
constexpr const char* kRankWord[] = {"",  "",  "2",   "3",    "4",     "5",    "6",  "7",
                                     "8", "9", "TEN", "JACK", "QUEEN", "KING", "ACE"};
constexpr const char* kRankPlural[] = {"",      "",      "DEUCES", "THREES", "FOURS",
                                       "FIVES", "SIXES", "SEVENS", "EIGHTS", "NINES",
                                       "TENS",  "JACKS", "QUEENS", "KINGS",  "ACES"};

std::string RankName(int rank) {
  return rank == 10 ? "10" : std::string(1, kRankLetter[rank]);
}

std::string GroupLabel(std::uint16_t cuts, int group) {
  const auto [low, high] = GroupRanks(cuts, group);
  if (low == high) return kRankPlural[low];
  return RankName(low) + "-" + RankName(high);
}

std::string Letters(std::uint32_t ranks) {
  std::string text;
  for (int rank = 14; rank >= 2; --rank) {
    if (ranks >> rank & 1) text += kRankLetter[rank];
  }
  return text;
}

std::string Count(int n, const char* one, const char* many) {
  if (n == 0) return std::string("NO ") + many;
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Everything classifying needs, compiled once per card.
class Classifier {
 public:
  explicit Classifier(const StrategyRules& rules) : rules_(rules) {
    low_royal_ = std::find(rules.types.begin(), rules.types.end(), 6) != rules.types.end();
    two_pair_pays_ = std::find(rules.types.begin(), rules.types.end(), 39) != rules.types.end();
    for (const std::int32_t type : rules.types) {
      kicker_rows_ = kicker_rows_ || type == 15 || type == 16 || type == 20 || type == 21 ||
                     type == 23 || type == 26 || type == 29 || type == 31;
    }
  }

  // Wild cards in the hand.
  static int Wilds(std::span<const std::int32_t, 5> hand) {
    int wilds = 0;
    for (const std::int32_t code : hand) wilds += Decode(code).rank == 0;
    return wilds;
  }

  // The classes of one hold, most specific first; at most kMaxClasses.
  static constexpr int kMaxClasses = 24;  // 13 at most today (a suited KQJ)
  int Classes(std::span<const std::int32_t, 5> hand, HoldMask hold,
              std::array<StrategyClass, kMaxClasses>& out) const;

 private:
  const StrategyRules& rules_;
  bool low_royal_ = false;
  bool two_pair_pays_ = false;
  bool kicker_rows_ = false;  // some four of a kind pays more with a given fifth card
};

// The runs a straight (or straight flush) can use: starts 1 (the wheel, the ace low) to 10
// (ten to ace); a straight flush stops at 9, the ten-to-ace run being the royal's. Where the
// deuces are wild no natural deuce exists, so the runs through the 2 (starts 1 and 2) are no
// ways for the natural cards: only a wild card could fill them.
int Windows(std::uint32_t ranks, int last_start, bool deuces_wild = false) {
  int windows = 0;
  const std::uint32_t low_ace = ranks >> 14 & 1 ? (ranks & ~(1u << 14)) | 2u : ranks;
  for (int start = deuces_wild ? 3 : 1; start <= last_start; ++start) {
    const std::uint32_t window = 0x1Fu << start;
    const std::uint32_t set = start == 1 ? low_ace : ranks;
    if ((set & ~window) == 0) ++windows;
  }
  return windows;
}

int Classifier::Classes(std::span<const std::int32_t, 5> hand, HoldMask hold,
                        std::array<StrategyClass, kMaxClasses>& out) const {
  int size = 0;
  auto add = [&](Kind kind, int wilds, std::uint32_t details) {
    assert(size < kMaxClasses);
    if (size < kMaxClasses) out[static_cast<std::size_t>(size++)] = Key(kind, wilds, details);
  };
  int wilds = 0, held_wilds = 0, naturals = 0;
  std::uint32_t ranks = 0;
  std::array<int, 15> count{};
  std::array<int, 15> dealt{};  // of each rank in the hand, held or not
  int suit = -1;
  bool suited = true;
  int highs = 0;
  for (int i = 0; i < kHandCards; ++i) {
    const HeldCard card = Decode(hand[static_cast<std::size_t>(i)]);
    const bool held = hold >> i & 1;
    if (card.rank == 0) {
      ++wilds;
      held_wilds += held;
      continue;
    }
    ++dealt[static_cast<std::size_t>(card.rank)];
    if (!held) continue;
    ++naturals;
    ranks |= 1u << card.rank;
    ++count[static_cast<std::size_t>(card.rank)];
    if (suit < 0) suit = card.suit;
    suited = suited && card.suit == suit;
    highs += rules_.pair_from > 0 && card.rank >= rules_.pair_from;
  }
  // A wild card thrown away is never a line of a card.
  if (held_wilds != wilds) return 0;
  const int held = naturals + wilds;
  // Every deal has this one (five wild cards too), so every deal has a line.
  if (naturals == 0) add(kWildOnly, wilds, 0);
  if (held == kHandCards) {
    const int row = CheckHand(hand, rules_.pay);
    if (row >= 0) {
      const int category = rules_.types[static_cast<std::size_t>(row)];
      if (FiveCardCategory(category)) {
        add(kMade, wilds, static_cast<std::uint32_t>(category));
        add(kPaying, wilds, 0);
      }
    }
    return size;
  }
  if (naturals == 0) return size;
  const int distinct = std::popcount(ranks);
  // A pair or more is named for what the hand has: a pair broken out of three of a kind, or
  // two pair out of a full house, is no line.
  if (distinct < naturals) {
    for (int rank = 2; rank <= 14; ++rank) {
      const int held_of_rank = count[static_cast<std::size_t>(rank)];
      if (held_of_rank >= 2 && held_of_rank != dealt[static_cast<std::size_t>(rank)]) return size;
    }
  }
  if (distinct == 1 && naturals >= 2) {
    const int rank = std::countr_zero(ranks);
    const int of_a_kind = naturals + wilds;
    // By rank group, and (where the table has several groups) whatever the rank.
    if (of_a_kind >= 3) {
      const auto count = static_cast<std::uint32_t>(of_a_kind) << 8;
      add(kOfAKind, wilds, count | static_cast<std::uint32_t>(GroupOf(rules_.kind_cuts, rank)));
      if (rules_.kind_cuts != 0) add(kOfAKind, wilds, count | kAnyGroup);
      add(kPaying, wilds, 0);
    } else {
      const bool pays = rules_.pair_from > 0 && rank >= rules_.pair_from;
      add(kPair, wilds, static_cast<std::uint32_t>(GroupOf(rules_.pair_cuts, rank)));
      if (rules_.kind_cuts != 0) add(kPair, wilds, kAnyGroup | (pays ? 1u : 0u));
      if (pays) add(kPaying, wilds, 0);
    }
    return size;
  }
  if (distinct == 2 && naturals == 4 && wilds == 0) {
    bool two_pair = true;
    for (int rank = 2; rank <= 14; ++rank) {
      two_pair = two_pair && (count[static_cast<std::size_t>(rank)] == 0 ||
                              count[static_cast<std::size_t>(rank)] == 2);
    }
    if (two_pair) {
      add(kTwoPair, 0, 0);
      if (two_pair_pays_) add(kPaying, 0, 0);
    } else if (kicker_rows_) {
      // Three of a kind with the kicker a four of a kind would pay more with.
      int trips = 0, kicker = 0;
      for (int rank = 2; rank <= 14; ++rank) {
        if (count[static_cast<std::size_t>(rank)] == 3) trips = rank;
        if (count[static_cast<std::size_t>(rank)] == 1) kicker = rank;
      }
      add(kOfAKind, 0,
          3u << 8 | static_cast<std::uint32_t>(GroupOf(rules_.kind_cuts, trips)) | kWithKicker |
              static_cast<std::uint32_t>(kicker) << 12);
    }
    return size;
  }
  if (distinct < naturals) return size;  // a pair or more with a kicker
  // Distinct natural ranks, four cards at most in all.
  const auto n = static_cast<std::uint32_t>(held);
  const bool any_highs = rules_.pair_from > 0;
  const auto h = static_cast<std::uint32_t>(highs);
  if (suited && held >= 2) {
    if ((ranks & ~(0x1Fu << 10)) == 0) {
      add(kRoyalRanks, wilds, n << 8 | ranks >> 10);
      if (held <= 3) add(kRoyal, wilds, (ranks >> 10 & 1 ? kWithTen : kNoTen) | n);
      add(kRoyal, wilds, n);
    } else if (low_royal_ && (ranks & ~(0x1Fu << 2)) == 0) {
      add(kLowRoyalRanks, wilds, n << 8 | ranks >> 2);
      add(kLowRoyal, wilds, n);
    }
    const int windows = Windows(ranks, 9, rules_.deuces);
    if ((held >= 3 || (held == 2 && wilds == 0)) && windows > 0) {
      const auto gaps = static_cast<std::uint32_t>(std::max(0, 6 - naturals - windows));
      if (any_highs) add(kStraightFlush, wilds, n << 8 | gaps << 4 | h);
      add(kStraightFlush, wilds, n << 8 | gaps << 4 | kAny);
      add(kStraightFlush, wilds, n << 8 | kAny << 4 | kAny);
    }
    if (held >= 3 && naturals >= 2) {
      if (any_highs) add(kFlush, wilds, n << 8 | h);
      add(kFlush, wilds, n << 8 | kAny);
    }
  }
  if (held >= 3 && naturals >= 2) {
    const int windows = Windows(ranks, 10, rules_.deuces);
    if (windows > 0) {
      const auto gaps = static_cast<std::uint32_t>(std::max(0, 6 - naturals - windows));
      if (any_highs) add(kStraight, wilds, n << 8 | gaps << 4 | h);
      add(kStraight, wilds, n << 8 | gaps << 4 | kAny);
      add(kStraight, wilds, n << 8 | kAny << 4 | kAny);
    }
  }
  // Where no pair pays alone, any one card may be worth keeping for what it can become.
  if (!any_highs && naturals == 1)
    add(kSingle, wilds, static_cast<std::uint32_t>(std::countr_zero(ranks)));
  if (any_highs && highs == naturals) {
    if (naturals == 1) {
      add(kSingle, wilds, static_cast<std::uint32_t>(std::countr_zero(ranks)));
      if (wilds > 0) add(kPaying, wilds, 0);  // a wild card pairs it
    } else {
      add(kHighCards, wilds, ranks);
    }
    if (naturals <= 3) add(kHighCount, wilds, static_cast<std::uint32_t>(naturals));
  }
  return size;
}

// Which of several holds of one class the card holds: the higher cards (compared from the
// highest down), then the lower mask.
std::uint32_t TieKey(std::span<const std::int32_t, 5> hand, HoldMask hold) {
  // Rank counts from the ace down: a nibble per card, highest first.
  std::array<int, 15> count{};
  for (int i = 0; i < kHandCards; ++i) {
    if (hold >> i & 1)
      ++count[static_cast<std::size_t>(Decode(hand[static_cast<std::size_t>(i)]).rank)];
  }
  std::uint32_t key = 0;
  int cards = 0;
  for (int rank = 14; rank >= 0; --rank) {
    for (int k = 0; k < count[static_cast<std::size_t>(rank)]; ++k, ++cards) {
      key = key << 4 | static_cast<std::uint32_t>(rank);
    }
  }
  return key << (4 * (kHandCards - cards));
}

// The classes a hand often fits in several ways, which also come as the hold of the lower
// cards: the coarse draws and the high cards counted.
bool HasLowest(StrategyClass klass) {
  const std::uint32_t details = klass & 0xFFFFF;
  switch (KindOf(klass)) {
    case kRoyal:
      return (details & 0xF) <= 3;
    case kHighCount:
      return true;
    case kStraightFlush:
    case kStraight:
      return (details & 0xFF) == (kAny << 4 | kAny);
    case kFlush:
      return (details & 0xF) == kAny;
    default:
      return false;
  }
}

// Per class present in a hand, the hold the card takes for it.
struct Candidate {
  StrategyClass klass;
  HoldMask hold;
  std::uint32_t tie;
};

// A penalty card: a card thrown away that the held cards could have used. Of its suit (a flush
// penalty) or of a rank that makes a straight with them (a straight penalty).
struct Penalties {
  bool flush = false;
  bool straight = false;
};

Penalties PenaltiesOf(std::span<const std::int32_t, 5> hand, HoldMask hold) {
  std::uint32_t suits = 0, ranks = 0;
  for (int i = 0; i < kHandCards; ++i) {
    const HeldCard card = Decode(hand[static_cast<std::size_t>(i)]);
    if (card.rank == 0 || !(hold >> i & 1)) continue;
    suits |= 1u << card.suit;
    ranks |= 1u << card.rank;
  }
  Penalties penalties;
  for (int i = 0; i < kHandCards; ++i) {
    const HeldCard card = Decode(hand[static_cast<std::size_t>(i)]);
    if (card.rank == 0 || (hold >> i & 1)) continue;
    penalties.flush = penalties.flush || (suits >> card.suit & 1);
    const std::uint32_t with = ranks | 1u << card.rank;
    penalties.straight = penalties.straight || (with != ranks && Windows(with, 10) > 0);
  }
  return penalties;
}

// The draws whose value a penalty card changes most: they come also as "unless a penalty".
bool HasPenaltyForms(StrategyClass klass) {
  switch (KindOf(klass)) {
    case kRoyal:
    case kRoyalRanks:
    case kStraightFlush:
    case kHighCards:
    case kHighCount:
    case kSingle:
    case kStraight:
    case kLowRoyal:
    case kLowRoyalRanks:
      return true;
    case kFlush:
      return (klass >> 8 & 0xF) == 3;
    default:
      return false;
  }
}

// The classes of one hold with their forms: the lower-cards form, and the forms that hold
// only without a flush or a straight penalty.
template <class Take>
void ForEachForm(const Classifier& classifier, std::span<const std::int32_t, 5> hand, HoldMask hold,
                 Take&& take) {
  std::array<StrategyClass, Classifier::kMaxClasses> classes{};
  const int size = classifier.Classes(hand, hold, classes);
  if (size == 0) return;
  const Penalties penalties = PenaltiesOf(hand, hold);
  for (int c = 0; c < size; ++c) {
    const StrategyClass klass = classes[static_cast<std::size_t>(c)];
    take(klass, false);
    if (HasLowest(klass)) take(klass | kLowest, true);
    if (HasPenaltyForms(klass)) {
      if (!penalties.flush) take(klass | kNoFlushPenalty, false);
      if (!penalties.straight) take(klass | kNoStraightPenalty, false);
    }
  }
}

void CandidatesOf(const Classifier& classifier, std::span<const std::int32_t, 5> hand,
                  std::vector<Candidate>& out) {
  out.clear();
  for (int mask = 0; mask < kHolds; ++mask) {
    const auto hold = static_cast<HoldMask>(mask);
    const std::uint32_t tie = TieKey(hand, hold);
    ForEachForm(classifier, hand, hold, [&](StrategyClass klass, bool lowest) {
      auto at = std::find_if(out.begin(), out.end(),
                             [&](const Candidate& x) { return x.klass == klass; });
      if (at == out.end()) {
        out.push_back({klass, hold, tie});
      } else if (lowest ? tie < at->tie : tie > at->tie) {  // masks ascend: a tie keeps the lower
        at->hold = hold;
        at->tie = tie;
      }
    });
  }
}

std::string SectionName(const StrategyRules& rules, int wilds) {
  if (!rules.deuces && rules.jokers == 0) return "";
  if (rules.deuces && rules.jokers == 0) {
    return wilds == 0 ? "NO DEUCES" : wilds == 1 ? "1 DEUCE" : std::to_string(wilds) + " DEUCES";
  }
  if (!rules.deuces) {
    if (rules.jokers == 1) return wilds == 0 ? "NO JOKER" : "JOKER";
    return wilds == 0 ? "NO JOKER" : wilds == 1 ? "1 JOKER" : "2 JOKERS";
  }
  return wilds == 0   ? "NO WILD CARDS"
         : wilds == 1 ? "1 WILD CARD"
                      : std::to_string(wilds) + " WILD CARDS";
}

std::string Gaps(std::uint32_t gaps) {
  return gaps == 0 ? "NO GAP" : gaps == 1 ? "1 GAP" : std::to_string(gaps) + " GAPS";
}

std::string Highs(std::uint32_t highs) {
  return Count(static_cast<int>(highs), "HIGH CARD", "HIGH CARDS");
}

// A straight (flush) draw's name: "4 TO AN INSIDE STRAIGHT", "3 TO A STRAIGHT FLUSH, 1 GAP,
// 2 HIGH CARDS".
std::string DrawName(std::uint32_t details, const char* what) {
  const std::uint32_t n = details >> 8, gaps = details >> 4 & 0xF, highs = details & 0xF;
  std::string text = std::to_string(n) + " TO A";
  if (n == 4 && gaps != kAny) {
    text += gaps == 0 ? "N OPEN " : "N INSIDE ";
  } else {
    text += " ";
  }
  text += what;
  if (n != 4 && gaps != kAny) text += ", " + Gaps(gaps);
  if (highs != kAny) text += ", " + Highs(highs);
  return text;
}

std::string WildOnlyName(const StrategyRules& rules, int wilds) {
  if (wilds == 0) return "DISCARD EVERYTHING";
  if (rules.deuces && rules.jokers == 0) {
    return wilds == 4 ? "FOUR DEUCES" : wilds == 1 ? "DEUCE ONLY" : "DEUCES ONLY";
  }
  if (!rules.deuces) return wilds == 1 ? "JOKER ONLY" : "JOKERS ONLY";
  return wilds == 1 ? "WILD CARD ONLY" : "WILD CARDS ONLY";
}

std::string PairName(const StrategyRules& rules, std::uint32_t group) {
  const int groups = GroupOf(rules.pair_cuts, 14) + 1;
  const auto [low, high] = GroupRanks(rules.pair_cuts, static_cast<int>(group));
  if (rules.pair_from == 0) {
    return groups == 1 ? "PAIR"
                       : "PAIR (" + GroupLabel(rules.pair_cuts, static_cast<int>(group)) + ")";
  }
  const bool pays = low >= rules.pair_from;
  // Whether this group is every paying (or every non-paying) rank.
  const int first = pays ? rules.pair_from : 2, last = pays ? 14 : rules.pair_from - 1;
  if (low == first && high == last) return pays ? "HIGH PAIR" : "LOW PAIR";
  if (low == high) return std::string("PAIR OF ") + kRankPlural[low];
  return std::string(pays ? "HIGH PAIR (" : "LOW PAIR (") +
         GroupLabel(rules.pair_cuts, static_cast<int>(group)) + ")";
}

// One deal class: a representative hand and how many deals share its suit pattern.
struct DealClass {
  Hand hand;
  std::int32_t weight;
};

std::vector<DealClass> DealClasses(const std::vector<std::int32_t>& deck, int jokers) {
  std::vector<DealClass> classes;
  const int n = static_cast<int>(deck.size());
  std::array<int, 5> at{};
  constexpr int kFactorial[] = {1, 1, 2, 6, 24};
  for (at[0] = 0; at[0] < n; ++at[0]) {
    for (at[1] = at[0] + 1; at[1] < n; ++at[1]) {
      for (at[2] = at[1] + 1; at[2] < n; ++at[2]) {
        for (at[3] = at[2] + 1; at[3] < n; ++at[3]) {
          for (at[4] = at[3] + 1; at[4] < n; ++at[4]) {
            // Jokers are the first deck positions: only the first j of them stand for a deal
            // with j jokers, counted C(jokers, j) times.
            int j = 0;
            while (j < 5 && at[static_cast<std::size_t>(j)] < jokers) ++j;
            bool first_jokers = true;
            for (int i = 0; i < j; ++i)
              first_jokers = first_jokers && at[static_cast<std::size_t>(i)] == i;
            if (!first_jokers) continue;
            std::array<std::uint32_t, 4> masks{};
            for (int i = j; i < 5; ++i) {
              const std::int32_t code =
                  deck[static_cast<std::size_t>(at[static_cast<std::size_t>(i)])];
              masks[static_cast<std::size_t>(code / 100 - 1)] |= 1u << (code % 100);
            }
            // One representative per orbit of the suit permutations: the masks in falling order.
            if (!(masks[0] >= masks[1] && masks[1] >= masks[2] && masks[2] >= masks[3])) continue;
            int weight = 24;
            for (int i = 0; i < 4;) {
              int k = i;
              while (k < 4 &&
                     masks[static_cast<std::size_t>(k)] == masks[static_cast<std::size_t>(i)])
                ++k;
              weight /= kFactorial[k - i];
              i = k;
            }
            weight *= static_cast<int>(Choose(jokers, j));
            DealClass deal{};
            for (std::size_t i = 0; i < 5; ++i)
              deal.hand[i] = deck[static_cast<std::size_t>(at[i])];
            deal.weight = weight;
            classes.push_back(deal);
          }
        }
      }
    }
  }
  return classes;
}

// The loss table of every deal class: per class present, the weighted loss (in scaled credits)
// of holding its hold instead of the best.
struct LossTable {
  std::vector<std::int64_t> weight;       // per deal class
  std::vector<std::int64_t> best;         // weight x the best hold's scaled value
  std::vector<std::uint32_t> offset;      // per deal class, into the entries; one past the end
  std::vector<std::int32_t> entry_class;  // dense class index
  std::vector<std::int64_t> entry_loss;
  std::vector<StrategyClass> classes;  // dense index -> key, ascending
  // The entries again by class (deal order within each): class c's are by_class[class_offset[c]]
  // to by_class[class_offset[c + 1] - 1]. One copy, read by every ordering.
  struct ClassEntry {
    std::int32_t deal;
    std::uint32_t entry;
  };
  std::vector<std::uint32_t> class_offset;
  std::vector<ClassEntry> by_class;
  std::int64_t lcm = 1;
  std::int64_t deals = 0;
};

// Builds the loss table. False when cancelled.
bool CountLosses(const DrawTable& table, const StrategyRules& rules,
                 std::span<const std::int32_t> pays, unsigned threads,
                 const StrategyProgress& progress, double progress_share, LossTable& out) {
  const std::vector<DealClass> deals = DealClasses(table.Deck(), rules.jokers);
  const int n = table.DeckSize();
  std::array<std::int64_t, kHandCards + 1> scale{};
  for (int drawn = 0; drawn <= kHandCards; ++drawn)
    out.lcm = std::lcm(out.lcm, Choose(n - kHandCards, drawn));
  for (int held = 0; held <= kHandCards; ++held) {
    scale[static_cast<std::size_t>(held)] = out.lcm / Choose(n - kHandCards, kHandCards - held);
  }
  const Classifier classifier(rules);
  constexpr int kChunk = 512;
  const int chunks = static_cast<int>((deals.size() + kChunk - 1) / kChunk);
  struct Part {
    std::vector<std::uint32_t> sizes;
    std::vector<StrategyClass> klass;
    std::vector<std::int64_t> value;  // scaled value of the class's hold, unweighted
    std::vector<std::int64_t> best;
  };
  std::vector<Part> parts(static_cast<std::size_t>(chunks));
  // Batches between progress calls.
  constexpr int kBatches = 40;
  for (int batch = 0; batch < kBatches; ++batch) {
    const int from = chunks * batch / kBatches, to = chunks * (batch + 1) / kBatches;
    RunTasks(to - from, threads, [&](int task, unsigned) {
      const int chunk = from + task;
      Part& part = parts[static_cast<std::size_t>(chunk)];
      std::vector<Candidate> candidates;
      const std::size_t end = std::min(deals.size(), static_cast<std::size_t>(chunk + 1) * kChunk);
      for (std::size_t d = static_cast<std::size_t>(chunk) * kChunk; d < end; ++d) {
        const Hand& hand = deals[d].hand;
        const HandCounts counts = CountHolds(table, hand);
        std::array<std::int64_t, kHolds> value{};
        std::int64_t best = 0;
        for (int mask = 0; mask < kHolds; ++mask) {
          const HoldValue v = ValueOf(counts[static_cast<std::size_t>(mask)], pays);
          value[static_cast<std::size_t>(mask)] =
              v.total * scale[static_cast<std::size_t>(std::popcount(static_cast<unsigned>(mask)))];
          best = std::max(best, value[static_cast<std::size_t>(mask)]);
        }
        CandidatesOf(classifier, hand, candidates);
        part.sizes.push_back(static_cast<std::uint32_t>(candidates.size()));
        part.best.push_back(best);
        for (const Candidate& c : candidates) {
          part.klass.push_back(c.klass);
          part.value.push_back(value[c.hold]);
        }
      }
    });
    if (progress && !progress(progress_share * (batch + 1) / kBatches)) return false;
  }
  // The dictionary of classes, then the entries with dense indices.
  std::vector<StrategyClass> keys;
  for (const Part& part : parts) {
    std::vector<StrategyClass> some(part.klass);
    std::sort(some.begin(), some.end());
    some.erase(std::unique(some.begin(), some.end()), some.end());
    keys.insert(keys.end(), some.begin(), some.end());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  }
  out.classes = keys;
  out.deals = Choose(n, kHandCards);
  out.offset.assign(1, 0);
  std::size_t d = 0;
  for (Part& part : parts) {
    std::size_t e = 0;
    for (std::size_t i = 0; i < part.sizes.size(); ++i, ++d) {
      const std::int64_t w = deals[d].weight;
      out.weight.push_back(w);
      out.best.push_back(w * part.best[i]);
      for (std::uint32_t k = 0; k < part.sizes[i]; ++k, ++e) {
        const auto at = std::lower_bound(keys.begin(), keys.end(), part.klass[e]);
        out.entry_class.push_back(static_cast<std::int32_t>(at - keys.begin()));
        out.entry_loss.push_back(w * (part.best[i] - part.value[e]));
      }
      out.offset.push_back(static_cast<std::uint32_t>(out.entry_class.size()));
    }
    part = Part{};  // its entries are in the table now
  }
  // The index by class: counted, then filled in deal order.
  out.class_offset.assign(out.classes.size() + 1, 0);
  for (const std::int32_t c : out.entry_class) ++out.class_offset[static_cast<std::size_t>(c) + 1];
  std::partial_sum(out.class_offset.begin(), out.class_offset.end(), out.class_offset.begin());
  out.by_class.resize(out.entry_class.size());
  std::vector<std::uint32_t> next(out.class_offset.begin(), out.class_offset.end() - 1);
  for (std::size_t deal = 0; deal + 1 < out.offset.size(); ++deal) {
    for (std::uint32_t e = out.offset[deal]; e < out.offset[deal + 1]; ++e) {
      out.by_class[next[static_cast<std::size_t>(out.entry_class[e])]++] = {
          static_cast<std::int32_t>(deal), e};
    }
  }
  return true;
}

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max() / 4;

// The order of the classes and, per deal, the first and second class present on it.
class Ordering {
 public:
  // Per deal, its first and second on-card classes, with their losses, together so the search
  // of a class's best place reads one place per deal.
  struct DealState {
    std::int32_t first_class = -1;
    std::int32_t second_class = -1;
    std::int64_t first_loss = 0;
    std::int64_t second_loss = 0;
  };

  // start: 0 orders the classes by their average loss where present, 1 by the average value
  // of their hold (a made hand's pay first, as a player reads a pay table).
  Ordering(const LossTable& table, int start) : t_(table) {
    const int classes = static_cast<int>(t_.classes.size());
    const int deals = static_cast<int>(t_.weight.size());
    std::vector<std::int64_t> loss(static_cast<std::size_t>(classes), 0);
    std::vector<std::int64_t> weight(static_cast<std::size_t>(classes), 0);
    std::vector<std::int64_t> value(static_cast<std::size_t>(classes), 0);
    for (int d = 0; d < deals; ++d) {
      for (std::uint32_t e = t_.offset[static_cast<std::size_t>(d)];
           e < t_.offset[static_cast<std::size_t>(d) + 1]; ++e) {
        const auto c = static_cast<std::size_t>(t_.entry_class[e]);
        loss[c] += t_.entry_loss[e];
        weight[c] += t_.weight[static_cast<std::size_t>(d)];
        value[c] += t_.best[static_cast<std::size_t>(d)] - t_.entry_loss[e];
      }
    }
    // A first order: the classes that lose least on average where they are present go first.
    order_.resize(static_cast<std::size_t>(classes));
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
      if (start == 1) {
        return static_cast<Wide>(value[ua]) * weight[ub] >
               static_cast<Wide>(value[ub]) * weight[ua];
      }
      return static_cast<Wide>(loss[ua]) * weight[ub] < static_cast<Wide>(loss[ub]) * weight[ua];
    });
    on_card_.assign(static_cast<std::size_t>(classes), true);
    Renumber();
    first_.assign(static_cast<std::size_t>(deals), 0);
    second_.assign(static_cast<std::size_t>(deals), -1);
    state_.assign(static_cast<std::size_t>(deals), {});
    for (int d = 0; d < deals; ++d) Refresh(d);
  }

  // Total weighted loss of the card.
  std::int64_t Loss() const {
    std::int64_t total = 0;
    for (const auto entry : first_) total += t_.entry_loss[entry];
    return total;
  }

  // Moves every class on the card to its best place, in class order, until a sweep moves
  // none (or `sweeps` are done). True if anything moved.
  bool Improve(int sweeps) {
    bool any = false;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
      bool moved = false;
      for (int c = 0; c < static_cast<int>(order_.size()); ++c) {
        if (!on_card_[static_cast<std::size_t>(c)]) continue;
        int place = 0;
        if (BestPlace(c, place) > 0) {
          MoveTo(c, place);
          moved = true;
        }
      }
      any = any || moved;
      if (!moved) break;
    }
    return any;
  }

  // Lines that are the first present for some deal.
  // Lines that are the first present for some deal, per section (wild cards dealt).
  std::array<int, kSections> Active() const {
    std::vector<bool> seen(order_.size(), false);
    std::array<int, kSections> active{};
    for (const std::uint32_t e : first_) {
      const auto c = static_cast<std::size_t>(t_.entry_class[e]);
      if (!seen[c]) ++active[static_cast<std::size_t>(WildsOf(t_.classes[c]))];
      seen[c] = true;
    }
    return active;
  }

  // Whether a section has more than `lines` lines.
  bool Over(int lines) const {
    const auto active = Active();
    return std::any_of(active.begin(), active.end(), [&](int n) { return n > lines; });
  }

  // Takes every line off the card that is first for no deal.
  void DropInactive() {
    std::vector<bool> seen(order_.size(), false);
    for (const std::uint32_t e : first_) seen[static_cast<std::size_t>(t_.entry_class[e])] = true;
    // Through Remove: such a line may still be the second on some deals.
    for (std::size_t c = 0; c < order_.size(); ++c) {
      if (!seen[c] && on_card_[c]) Remove(static_cast<int>(c));
    }
  }

  // Removes the line whose removal costs least; kNever if none can go (every deal needs one).
  // Of the sections with more than `lines` lines.
  std::int64_t RemoveCheapest(int lines) {
    const auto active = Active();
    std::vector<std::int64_t> cost(order_.size(), 0);
    for (std::size_t d = 0; d < first_.size(); ++d) {
      const auto c = static_cast<std::size_t>(t_.entry_class[first_[d]]);
      if (cost[c] >= kNever) continue;
      cost[c] = second_[d] < 0 ? kNever
                               : cost[c] + t_.entry_loss[static_cast<std::size_t>(second_[d])] -
                                     t_.entry_loss[first_[d]];
    }
    int cheapest = -1;
    for (std::size_t c = 0; c < order_.size(); ++c) {
      if (!on_card_[c] || cost[c] >= kNever) continue;
      if (active[static_cast<std::size_t>(WildsOf(t_.classes[c]))] <= lines) continue;
      if (cheapest < 0 || cost[c] < cost[static_cast<std::size_t>(cheapest)])
        cheapest = static_cast<int>(c);
    }
    if (cheapest < 0) return kNever;
    Remove(cheapest);
    return cost[static_cast<std::size_t>(cheapest)];
  }

  // Whether putting off-card class c at its best place leaves some line of the card first for
  // no deal (c covers all of them), so that line's place is free; `place` is set to it.
  // firsts: per class, the deals it is first for (Firsts()).
  bool Frees(int c, const std::vector<std::int64_t>& firsts, int& place) {
    BestPlace(c, place);
    std::vector<std::int64_t>& covered = bucket_;
    covered.assign(order_.size(), 0);
    for (const LossTable::ClassEntry& x : EntriesOf(c)) {
      const DealState& state = state_[static_cast<std::size_t>(x.deal)];
      const int o = place_[static_cast<std::size_t>(state.first_class)];
      const int q = o - (o > place_[static_cast<std::size_t>(c)] ? 1 : 0);
      if (place <= q) ++covered[static_cast<std::size_t>(state.first_class)];
    }
    for (std::size_t x = 0; x < order_.size(); ++x) {
      if (firsts[x] > 0 && covered[x] == firsts[x]) return true;
    }
    return false;
  }

  std::vector<std::int64_t> Firsts() const {
    std::vector<std::int64_t> firsts(order_.size(), 0);
    for (const DealState& state : state_) ++firsts[static_cast<std::size_t>(state.first_class)];
    return firsts;
  }

  // Puts off-card class c on the card at `place` (from Frees or BestPlace).
  void Insert(int c, int place) {
    on_card_[static_cast<std::size_t>(c)] = true;
    MoveTo(c, place);
  }

  // Puts the off-card class that gains most on the card at its best place, if any gains more
  // than `threshold`, of a section with fewer than `room` lines (any for room < 0); returns
  // its gain (0: none).
  std::int64_t InsertBest(std::int64_t threshold, const std::vector<bool>& tried, int room,
                          int& inserted) {
    const auto active = Active();
    std::int64_t best_gain = threshold;
    int best_class = -1, best_place = 0;
    for (int c = 0; c < static_cast<int>(order_.size()); ++c) {
      if (on_card_[static_cast<std::size_t>(c)] || tried[static_cast<std::size_t>(c)]) continue;
      if (room >= 0 &&
          active[static_cast<std::size_t>(WildsOf(t_.classes[static_cast<std::size_t>(c)]))] >=
              room)
        continue;
      int place = 0;
      const std::int64_t gain = BestPlace(c, place);
      if (gain > best_gain) {
        best_gain = gain;
        best_class = c;
        best_place = place;
      }
    }
    inserted = best_class;
    if (best_class < 0) return 0;
    on_card_[static_cast<std::size_t>(best_class)] = true;
    MoveTo(best_class, best_place);
    return best_gain;
  }

  void Remove(int c) {
    on_card_[static_cast<std::size_t>(c)] = false;
    // Only the deals where c was first or second play otherwise.
    for (const LossTable::ClassEntry& x : EntriesOf(c)) {
      const DealState& state = state_[static_cast<std::size_t>(x.deal)];
      if (state.first_class == c || state.second_class == c) Refresh(x.deal);
    }
  }

  // The order, the lines on the card and what each deal plays, to go back to.
  struct Saved {
    std::vector<int> order;
    std::vector<bool> on_card;
    std::vector<std::uint32_t> first;
    std::vector<std::int64_t> second;
    std::vector<DealState> state;
  };
  Saved Save() const { return {order_, on_card_, first_, second_, state_}; }
  void Restore(const Saved& saved) {
    order_ = saved.order;
    on_card_ = saved.on_card;
    first_ = saved.first;
    second_ = saved.second;
    state_ = saved.state;
    Renumber();
  }
  // Only these lines on the card, in the present order.
  void Keep(const std::vector<bool>& on_card) {
    on_card_ = on_card;
    for (int d = 0; d < static_cast<int>(first_.size()); ++d) Refresh(d);
  }

  bool OnCard(int c) const { return on_card_[static_cast<std::size_t>(c)]; }
  const std::vector<int>& Order() const { return order_; }
  std::uint32_t First(int d) const { return first_[static_cast<std::size_t>(d)]; }

 private:
  void Renumber() {
    place_.resize(order_.size());
    for (std::size_t i = 0; i < order_.size(); ++i)
      place_[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
  }

  // The first and second on-card classes present on deal d (their entries; -1 for none).
  void Refresh(int d) {
    std::int64_t first = -1, second = -1;
    int first_place = std::numeric_limits<int>::max(), second_place = first_place;
    for (std::uint32_t e = t_.offset[static_cast<std::size_t>(d)];
         e < t_.offset[static_cast<std::size_t>(d) + 1]; ++e) {
      const auto c = static_cast<std::size_t>(t_.entry_class[e]);
      if (!on_card_[c]) continue;
      const int place = place_[c];
      if (place < first_place) {
        second = first;
        second_place = first_place;
        first = e;
        first_place = place;
      } else if (place < second_place) {
        second = e;
        second_place = place;
      }
    }
    assert(first >= 0);
    first_[static_cast<std::size_t>(d)] = static_cast<std::uint32_t>(first);
    second_[static_cast<std::size_t>(d)] = second;
    DealState& state = state_[static_cast<std::size_t>(d)];
    state.first_class = t_.entry_class[static_cast<std::size_t>(first)];
    state.first_loss = t_.entry_loss[static_cast<std::size_t>(first)];
    state.second_class = second < 0 ? -1 : t_.entry_class[static_cast<std::size_t>(second)];
    state.second_loss = second < 0 ? 0 : t_.entry_loss[static_cast<std::size_t>(second)];
  }

  // The gain of putting class c at its best place (given the other on-card classes), and the
  // place: an index into the order without c.
  std::int64_t BestPlace(int c, int& best) {
    const std::size_t m = order_.size();
    bucket_.assign(m, 0);
    const int own = place_[static_cast<std::size_t>(c)];
    for (const LossTable::ClassEntry& x : EntriesOf(c)) {
      const DealState& state = state_[static_cast<std::size_t>(x.deal)];
      const bool first = state.first_class == c;
      const std::int32_t other = first ? state.second_class : state.first_class;
      if (other < 0) continue;  // c is alone on d: its loss there is the same at every place
      const int o = place_[static_cast<std::size_t>(other)];
      const int q = o - (o > own ? 1 : 0);
      bucket_[static_cast<std::size_t>(q)] +=
          t_.entry_loss[x.entry] - (first ? state.second_loss : state.first_loss);
    }
    // Placed at p, c is first where the other's place q >= p: loss change sum_{q >= p} bucket.
    std::int64_t suffix = 0;
    std::int64_t best_change = 0;  // at the very end (p = m - 1 past every q < m - 1)
    std::int64_t current = 0;
    best = static_cast<int>(m) - 1;
    std::vector<std::int64_t>& change = suffix_;
    change.assign(m, 0);
    for (int p = static_cast<int>(m) - 1; p >= 0; --p) {
      suffix += bucket_[static_cast<std::size_t>(p)];
      change[static_cast<std::size_t>(p)] = suffix;
    }
    // p = m - 1 inserts c after every other class: change[m - 1] counts only q = m - 1, which no
    // other class has in an order of m - 1; so the end is change 0 unless c is needed.
    // Of equally good places, the nearest to where c is (off the card: the latest), so a class
    // moves no further than it gains by: the classes it passes for nothing keep their order.
    const int from = on_card_[static_cast<std::size_t>(c)] ? own : static_cast<int>(m) - 1;
    best_change = change[m - 1];
    for (int p = static_cast<int>(m) - 2; p >= 0; --p) {
      const std::int64_t x = change[static_cast<std::size_t>(p)];
      if (x < best_change || (x == best_change && std::abs(p - from) < std::abs(best - from))) {
        best_change = x;
        best = p;
      }
    }
    current = on_card_[static_cast<std::size_t>(c)]
                  ? change[static_cast<std::size_t>(std::min<int>(own, static_cast<int>(m) - 1))]
                  : 0;
    return current - best_change;
  }

  void MoveTo(int c, int place) {
    order_.erase(order_.begin() + place_[static_cast<std::size_t>(c)]);
    order_.insert(order_.begin() + place, c);
    Renumber();
    // A deal changes only where c was first or second, or now comes before its second.
    const int now = place_[static_cast<std::size_t>(c)];
    for (const LossTable::ClassEntry& x : EntriesOf(c)) {
      const DealState& state = state_[static_cast<std::size_t>(x.deal)];
      if (state.first_class == c || state.second_class == c || state.second_class < 0 ||
          now < place_[static_cast<std::size_t>(state.second_class)]) {
        Refresh(x.deal);
      }
    }
  }

  std::span<const LossTable::ClassEntry> EntriesOf(int c) const {
    const auto at = static_cast<std::size_t>(c);
    return {t_.by_class.data() + t_.class_offset[at],
            t_.class_offset[at + 1] - t_.class_offset[at]};
  }

  const LossTable& t_;
  std::vector<DealState> state_;
  std::vector<int> order_;
  std::vector<int> place_;
  std::vector<bool> on_card_;
  std::vector<std::uint32_t> first_;
  std::vector<std::int64_t> second_;
  std::vector<std::int64_t> bucket_, suffix_;
};

ExactReturn Fraction(std::int64_t sum, const LossTable& t, int bet) {
  ExactReturn value;
  value.deals = t.deals;
  value.numerator = sum;
  value.denominator = t.lcm * t.deals * bet;
  const std::int64_t common = std::gcd(value.numerator, value.denominator);
  if (common > 1) {
    value.numerator /= common;
    value.denominator /= common;
  }
  return value;
}

// Takes lines off, the cheapest first, until `lines` are left.
void Cut(Ordering& ordering, int lines) {
  ordering.DropInactive();
  while (ordering.Over(lines)) {
    if (ordering.RemoveCheapest(lines) >= kNever) break;
    ordering.DropInactive();
  }
}

// Trades while that gains: the class off the card that gains most goes on at its best place,
// the places are improved and the cheapest line comes off; kept if the card loses less (a few
// candidates are tried before giving up).
void Trade(Ordering& ordering, int lines, int classes) {
  constexpr int kTries = 6;
  std::vector<bool> tried(static_cast<std::size_t>(classes), false);
  int failures = 0;
  for (int round = 0; round < 400 && failures < kTries; ++round) {
    const std::int64_t before = ordering.Loss();
    const Ordering::Saved saved = ordering.Save();
    int inserted = -1;
    if (ordering.InsertBest(0, tried, -1, inserted) == 0) break;
    ordering.Improve(4);
    Cut(ordering, lines);
    ordering.Improve(4);
    ordering.DropInactive();
    if (ordering.Loss() < before) {
      std::fill(tried.begin(), tried.end(), false);
      failures = 0;
    } else {
      ordering.Restore(saved);
      tried[static_cast<std::size_t>(inserted)] = true;
      ++failures;
    }
  }
}

// Merges: a class off the card that makes some of its lines needless (it covers every deal they
// play, at no loss) goes on, they come off, and the places freed are filled with the lines that
// gain most; kept if the card then loses less.
void Merge(Ordering& ordering, int lines, int classes) {
  std::vector<std::int64_t> firsts = ordering.Firsts();
  for (int c = 0; c < classes; ++c) {
    if (ordering.OnCard(c)) continue;
    int place = 0;
    if (!ordering.Frees(c, firsts, place)) continue;
    const std::int64_t before = ordering.Loss();
    const Ordering::Saved saved = ordering.Save();
    ordering.Insert(c, place);
    ordering.Improve(2);
    ordering.DropInactive();
    const std::vector<bool> none(static_cast<std::size_t>(classes), false);
    int inserted = -1;
    while (ordering.InsertBest(0, none, lines, inserted) > 0) {
      ordering.Improve(2);
      ordering.DropInactive();
    }
    Cut(ordering, lines);
    ordering.Improve(4);
    ordering.DropInactive();
    if (ordering.Loss() >= before) {
      ordering.Restore(saved);
    } else {
      firsts = ordering.Firsts();
    }
  }
}

// Backwards: from the whole vocabulary in its improved order, the cheapest lines dropped.
void CutTo(Ordering& ordering, int lines, int classes) {
  Cut(ordering, lines);
  ordering.Improve(20);
  ordering.DropInactive();
  Trade(ordering, lines, classes);
}

// Forwards: the class that gains most added at its best place, the places improved, until the
// card is full; then trades.
void GrowFrom(Ordering& ordering, int lines, int classes) {
  const std::vector<bool> none(static_cast<std::size_t>(classes), false);
  while (true) {
    int inserted = -1;
    if (ordering.InsertBest(0, none, lines, inserted) == 0) break;
    ordering.Improve(4);
    ordering.DropInactive();
  }
  ordering.Improve(20);
  ordering.DropInactive();
  Trade(ordering, lines, classes);
}

// Forwards from the lines every deal has (nothing but the wild cards held).
void GrowTo(Ordering& ordering, const std::vector<bool>& fallbacks, int lines, int classes) {
  ordering.Keep(fallbacks);
  GrowFrom(ordering, lines, classes);
}

StrategyCard CardOf(const Ordering& ordering, const LossTable& t, const StrategyRules& rules,
                    int bet, StrategyLength length) {
  StrategyCard card;
  card.bet = bet;
  card.length = length;
  card.rules = rules;
  card.classes = static_cast<std::int64_t>(t.weight.size());
  // Lines in order, grouped by section (most wild cards first), with their deals and losses.
  std::vector<int> lines;
  for (const int c : ordering.Order()) {
    if (ordering.OnCard(c)) lines.push_back(c);
  }
  std::stable_sort(lines.begin(), lines.end(), [&](int a, int b) {
    return WildsOf(t.classes[static_cast<std::size_t>(a)]) >
           WildsOf(t.classes[static_cast<std::size_t>(b)]);
  });
  std::vector<int> line_of(t.classes.size(), -1);
  for (std::size_t i = 0; i < lines.size(); ++i)
    line_of[static_cast<std::size_t>(lines[i])] = static_cast<int>(i);
  std::vector<std::int64_t> deals(lines.size(), 0), loss(lines.size(), 0);
  std::int64_t best = 0, total_loss = 0;
  for (std::size_t d = 0; d < t.weight.size(); ++d) {
    const std::uint32_t e = ordering.First(static_cast<int>(d));
    const auto line = static_cast<std::size_t>(line_of[static_cast<std::size_t>(t.entry_class[e])]);
    deals[line] += t.weight[d];
    loss[line] += t.entry_loss[e];
    best += t.best[d];
    total_loss += t.entry_loss[e];
  }
  const double scale = 100.0 / (static_cast<double>(t.lcm) * static_cast<double>(t.deals) * bet);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    card.lines.push_back(LineOfClass(rules, t.classes[static_cast<std::size_t>(lines[i])], deals[i],
                                     static_cast<double>(loss[i]) * scale));
  }
  card.perfect = Fraction(best, t, bet);
  card.played = Fraction(best - total_loss, t, bet);
  return card;
}

}  // namespace

// Raise it with any change to the classes, their names or the orderings that can change a card;
// the shipped cards are then derived again (`quintaro-odds strategy-cards`).
constexpr std::uint32_t kDerivationVersion = 1;

std::uint32_t StrategyDerivationVersion() {
  return kDerivationVersion;
}

StrategyLine LineOfClass(const StrategyRules& rules, StrategyClass klass, std::int64_t deals,
                         double cost) {
  StrategyLine line;
  line.klass = klass;
  line.wilds = WildsOf(klass);
  line.section = SectionName(rules, line.wilds);
  line.name = ClassName(rules, klass);
  line.exception = ExceptionOf(klass);
  line.deals = deals;
  line.cost = cost;
  return line;
}

int MaxLines(StrategyLength length) {
  return length == StrategyLength::kSimple ? kSimpleLines : kAdvancedLines;
}

const char* LengthName(StrategyLength length) {
  return length == StrategyLength::kSimple ? "SIMPLE" : "ADVANCED";
}

StrategyRules RulesOf(const Variant& variant) {
  StrategyRules rules;
  rules.deuces = variant.deuces;
  rules.jokers = variant.jokers;
  auto cut = [&](int rank) {
    rules.kind_cuts = static_cast<std::uint16_t>(rules.kind_cuts | 1u << rank);
  };
  for (const PayRow& row : variant.rows) {
    rules.types.push_back(row.type);
    switch (row.type) {
      case 40:
        rules.pair_from = 13;
        break;
      case 41:
        rules.pair_from = 11;
        break;
      case 42:
        rules.pair_from = 10;
        break;
      case 10:
      case 15:
      case 17:
      case 20:
      case 22:
      case 23:
      case 24:
        cut(14);
        break;
      case 16:
      case 18:
        cut(11);
        cut(14);
        break;
      case 19:
        cut(11);
        break;
      case 21:
      case 31:
      case 32:
        cut(5);
        break;
      case 33:
        cut(5);
        cut(14);
        break;
      case 25:
      case 26:
      case 27:
        cut(3);
        break;
      case 28:
      case 29:
      case 30:
        cut(3);
        cut(14);
        break;
      case 11:
        cut(3);
        cut(6);
        break;
      case 12:
        cut(6);
        cut(14);
        break;
      default:
        break;
    }
  }
  rules.pay = PayLookup(rules.types);
  rules.pair_cuts = rules.kind_cuts;
  if (rules.pair_from > 0)
    rules.pair_cuts = static_cast<std::uint16_t>(rules.pair_cuts | 1u << rules.pair_from);
  return rules;
}

double StrategyCard::CostPercent() const {
  return (perfect.Ratio() - played.Ratio()) * 100.0;
}

std::string StrategyCard::CostText(int decimals) const {
  // (perfect - played) x 100 as one fraction in 128 bits, written out by long division and
  // rounded half up at the last digit.
  const Wide num = (static_cast<Wide>(perfect.numerator) * played.denominator -
                    static_cast<Wide>(played.numerator) * perfect.denominator) *
                   100;
  const Wide den = static_cast<Wide>(perfect.denominator) * played.denominator;
  Wide magnitude = num < 0 ? -num : num;
  Wide scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // magnitude x scale can pass 128 bits: take the whole part first.
  const Wide whole = magnitude / den;
  Wide rest = magnitude % den;
  Wide digits = 0;
  for (int i = 0; i < decimals; ++i) {
    rest *= 10;
    digits = digits * 10 + rest / den;
    rest %= den;
  }
  if (rest * 2 >= den) ++digits;
  Wide units = whole * scale + digits;
  std::string text;
  for (int i = 0; i < decimals || units > 0 || i == decimals; ++i) {
    if (i == decimals && decimals > 0) text.insert(text.begin(), '.');
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(units % 10)));
    units /= 10;
    if (i >= decimals && units == 0) break;
  }
  return (num < 0 ? "-" : "") + text;
}

std::vector<StrategyClass> ClassesOfHold(const StrategyRules& rules,
                                         std::span<const std::int32_t, 5> hand, HoldMask hold) {
  const Classifier classifier(rules);
  std::vector<StrategyClass> classes;
  ForEachForm(classifier, hand, hold, [&](StrategyClass klass, bool) { classes.push_back(klass); });
  return classes;
}

std::string ExceptionOf(StrategyClass klass) {
  if (klass & kNoFlushPenalty) return "NOT WITH A CARD OF ITS SUIT THROWN";
  if (klass & kNoStraightPenalty) return "NOT WITH A CARD THROWN THAT FITS ITS STRAIGHT";
  return "";
}

std::string ClassName(const StrategyRules& rules, StrategyClass klass) {
  if (klass & (kNoFlushPenalty | kNoStraightPenalty)) {
    return ClassName(rules, klass & ~(kNoFlushPenalty | kNoStraightPenalty));
  }
  if (klass & kLowest) {
    std::string text = ClassName(rules, klass & ~kLowest);
    const std::size_t at = text.find(" (THE HIGHEST)");
    return (at == std::string::npos ? text : text.substr(0, at)) + " (THE LOWEST)";
  }
  const std::uint32_t details = klass & 0xFFFFF;
  const int wilds = WildsOf(klass);
  switch (KindOf(klass)) {
    case kMade:
      return std::string(TYPES[details]);
    case kOfAKind: {
      const int groups = GroupOf(rules.kind_cuts, 14) + 1;
      const std::string count = (details >> 8 & 0xF) == 4 ? "FOUR " : "THREE ";
      if (details & kWithKicker) {
        const auto kicker = static_cast<int>(details >> 12 & 0xF);
        return count + GroupLabel(rules.kind_cuts, static_cast<int>(details & 0xF)) + " WITH " +
               (kicker == 2    ? std::string("A DEUCE")
                : kicker == 14 ? std::string("AN ACE")
                               : std::string("A ") + kRankWord[kicker]);
      }
      if (groups == 1 || (details & kAnyGroup)) return count + "OF A KIND";
      return count + GroupLabel(rules.kind_cuts, static_cast<int>(details & 0xFF));
    }
    case kPair:
      if (details & kAnyGroup) {
        return rules.pair_from == 0 ? "PAIR" : details & 1 ? "HIGH PAIR" : "LOW PAIR";
      }
      return PairName(rules, details);
    case kTwoPair:
      return "TWO PAIR";
    case kRoyal: {
      const std::uint32_t n = details & 0xF;
      if ((details & kNoTen) && n <= 3 && wilds == 0 && rules.pair_from == 11) {
        return std::to_string(n) + " SUITED HIGH CARDS";
      }
      return std::to_string(n) + " TO A ROYAL" +
             (details & kNoTen     ? ", NO TEN"
              : details & kWithTen ? " WITH THE TEN"
                                   : "");
    }
    case kRoyalRanks: {
      const std::uint32_t n = details >> 8;
      const std::string ranks = Letters((details & 0x1F) << 10);
      if (wilds == 0 && n <= 3) return ranks + " SUITED";
      return std::to_string(n) + " TO A ROYAL (" + ranks + ")";
    }
    case kLowRoyal:
      return std::to_string(details) + " TO A LO ROYAL";
    case kLowRoyalRanks:
      return std::to_string(details >> 8) + " TO A LO ROYAL (" + Letters((details & 0x1F) << 2) +
             ")";
    case kStraightFlush:
      return DrawName(details, "STRAIGHT FLUSH");
    case kFlush: {
      std::string text = std::to_string(details >> 8) + " TO A FLUSH";
      if ((details & 0xF) != kAny) text += ", " + Highs(details & 0xF);
      return text;
    }
    case kStraight: {
      std::string text = DrawName(details, "STRAIGHT");
      if ((details >> 8) == 4 && (details >> 4 & 0xF) == 0) {
        text.replace(text.find("OPEN"), 4, "OUTSIDE");
      }
      return text;
    }
    case kHighCards:
      return Letters(details);
    case kSingle:
      return std::string(kRankWord[details]) + " ALONE";
    case kWildOnly:
      return WildOnlyName(rules, wilds);
    case kPaying:
      return "ANY PAYING HAND";
    case kHighCount:
      return (details == 1 ? std::string("1 HIGH CARD") : std::to_string(details) + " HIGH CARDS") +
             " (THE HIGHEST)";
  }
  return "?";
}

std::optional<std::vector<StrategyCard>> DeriveStrategies(const DrawTable& table,
                                                          const Variant& variant, int bet,
                                                          unsigned threads,
                                                          const StrategyProgress& progress) {
  const StrategyRules rules = RulesOf(variant);
  const auto pays_all = PaysAt(variant, bet);
  const std::span<const std::int32_t> pays(pays_all.data(), variant.rows.size());
  LossTable losses;
  if (!CountLosses(table, rules, pays, threads, progress, 0.7, losses)) return std::nullopt;
  std::vector<bool> fallbacks(losses.classes.size(), false);
  for (std::size_t c = 0; c < losses.classes.size(); ++c) {
    fallbacks[c] = KindOf(losses.classes[c]) == kWildOnly;
  }
  const int classes = static_cast<int>(losses.classes.size());
  // Each length from both first orders backwards, and forwards (which the first order does not
  // change), as three tasks: the card that loses least is kept (of equal ones, the first
  // task's).
  struct Found {
    std::array<std::int64_t, 2> loss{kNever, kNever};
    std::array<StrategyCard, 2> cards;
  };
  constexpr int kTasks = 3;
  std::vector<Found> found(kTasks);
  std::atomic<bool> cancelled{false};
  std::atomic<int> stages{0};
  constexpr int kStages = kTasks * 4;
  RunTasks(kTasks, threads, [&](int task, unsigned worker) {
    auto stage = [&] {
      const int done = ++stages;
      // Only the calling thread (worker 0) may report.
      if (worker == 0 && progress && !progress(0.7 + 0.3 * done / kStages)) cancelled = true;
      return !cancelled;
    };
    const int start = task == 2 ? 1 : 0, way = task == 1 ? 1 : 0;
    Ordering ordering(losses, start);
    ordering.Improve(30);
    if (!stage()) return;
    const Ordering::Saved full = ordering.Save();
    Found& mine = found[static_cast<std::size_t>(task)];
    auto keep = [&](StrategyLength length) {
      const auto at = static_cast<std::size_t>(length);
      if (ordering.Loss() < mine.loss[at]) {
        mine.loss[at] = ordering.Loss();
        mine.cards[at] = CardOf(ordering, losses, rules, bet, length);
      }
    };
    for (const StrategyLength length : {StrategyLength::kAdvanced, StrategyLength::kSimple}) {
      const int lines = MaxLines(length);
      ordering.Restore(full);
      if (way == 0) {
        CutTo(ordering, lines, classes);
      } else {
        GrowTo(ordering, fallbacks, lines, classes);
      }
      if (length == StrategyLength::kSimple) Merge(ordering, lines, classes);
      keep(length);
      if (!stage()) return;
      if (length == StrategyLength::kAdvanced) {
        // The advanced card cut down to a simple one.
        CutTo(ordering, kSimpleLines, classes);
        Merge(ordering, kSimpleLines, classes);
        keep(StrategyLength::kSimple);
      }
    }
    // The simple card grown into an advanced one: its lines stay the backbone.
    GrowFrom(ordering, kAdvancedLines, classes);
    keep(StrategyLength::kAdvanced);
    stage();
  });
  if (cancelled || (progress && !progress(1.0))) return std::nullopt;
  std::vector<StrategyCard> cards(2);
  for (std::size_t at = 0; at < 2; ++at) {
    std::size_t best = 0;
    for (std::size_t task = 1; task < found.size(); ++task) {
      if (found[task].loss[at] < found[best].loss[at]) best = task;
    }
    cards[at] = std::move(found[best].cards[at]);
  }
  const std::uint64_t fingerprint = PayTableFingerprint(variant);
  int game = -1;
  for (int g = 0; g < GAMES; ++g) {
    if (PayTableFingerprint(VariantOf(g)) == fingerprint) game = g;
  }
  for (StrategyCard& card : cards) {
    card.fingerprint = fingerprint;
    card.game = game;
  }
  return cards;
}

std::optional<StrategyCard> DeriveStrategy(const DrawTable& table, const Variant& variant, int bet,
                                           StrategyLength length, unsigned threads,
                                           const StrategyProgress& progress) {
  auto cards = DeriveStrategies(table, variant, bet, threads, progress);
  if (!cards) return std::nullopt;
  return std::move((*cards)[static_cast<std::size_t>(length)]);
}

StrategyPlay PlayByCard(const StrategyCard& card, std::span<const std::int32_t, 5> hand) {
  const Classifier classifier(card.rules);
  std::vector<Candidate> candidates;
  CandidatesOf(classifier, hand, candidates);
  for (std::size_t i = 0; i < card.lines.size(); ++i) {
    for (const Candidate& c : candidates) {
      if (c.klass == card.lines[i].klass) return {static_cast<int>(i), c.hold};
    }
  }
  return {};
}

int LineOfHold(const StrategyCard& card, std::span<const std::int32_t, 5> hand, HoldMask hold) {
  const std::vector<StrategyClass> classes = ClassesOfHold(card.rules, hand, hold);
  for (std::size_t i = 0; i < card.lines.size(); ++i) {
    if (std::find(classes.begin(), classes.end(), card.lines[i].klass) != classes.end()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string StrategyText(const StrategyCard& card) {
  std::string text;
  std::string section = "-";
  int number = 0;
  char buffer[160];
  for (const StrategyLine& line : card.lines) {
    if (line.section != section && !line.section.empty()) {
      text += (number > 0 ? "\n" : "") + line.section + "\n";
    }
    section = line.section;
    std::snprintf(buffer, sizeof buffer, "%3d. %-44s %9.4f%%  %8lld deals\n", ++number,
                  (line.name + (line.exception.empty() ? "" : " (" + line.exception + ")")).c_str(),
                  line.cost, static_cast<long long>(line.deals));
    text += buffer;
  }
  text += "\nplayed to the letter " + Percent(card.played, 4) + " %, perfect play " +
          Percent(card.perfect, 4) + " %, cost " + card.CostText(4) + " %\n";
  return text;
}

}  // namespace engine::analysis
