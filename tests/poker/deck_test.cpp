// Play and double-up deck contents and order, and taking cards with a scripted random source.
#include "poker/deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace engine {
namespace {

// Returns the scripted values in turn, cycling, each reduced modulo the bound asked for, and
// records every bound.
class ScriptedRandom : public platform::Random {
 public:
  explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
  // Scripted values must be non-negative and the list non-empty: an empty list divides by zero,
  // and a negative value could give a negative index. The modulo keeps each result below n even
  // when the script was written for a larger deck.
  int Range(int n) override {
    bounds.push_back(n);
    return values_[next_++ % values_.size()] % n;
  }
  std::vector<int> bounds;

 private:
  std::vector<int> values_;
  std::size_t next_ = 0;
};

bool Contains(const std::vector<std::int32_t>& deck, std::int32_t code) {
  return std::ranges::find(deck, code) != deck.end();
}

struct DeckCase {
  bool deuces_wild;
  int jokers;
};

TEST(DeckTest, PlayDeckHoldsJokersFirstThenEachSuitInRankOrder) {
  for (const DeckCase c : {DeckCase{false, 0}, DeckCase{true, 0}, DeckCase{false, 1},
                           DeckCase{true, 1}, DeckCase{false, 2}}) {
    SCOPED_TRACE(::testing::Message() << "deuces " << c.deuces_wild << " jokers " << c.jokers);
    const std::vector<std::int32_t> deck = PlayDeck(c.deuces_wild, c.jokers);
    ASSERT_EQ(deck.size(), static_cast<std::size_t>(52 + c.jokers));
    // A joker is code 0, so the expected deck starts with one zero per joker.
    std::vector<std::int32_t> expected(static_cast<std::size_t>(c.jokers), 0);
    for (int suit = 1; suit <= 4; ++suit) {
      for (int rank = 2; rank <= 14; ++rank) {
        // A code is suit times 100 plus rank, with the ace as 14. A wild deuce takes rank 1, so
        // the deuce of suit 3 is 301 instead of 302 but keeps its place at the head of its suit.
        expected.push_back(suit * 100 + (rank == 2 && c.deuces_wild ? 1 : rank));
      }
    }
    EXPECT_EQ(deck, expected);
    for (const std::int32_t suit : {1, 2, 3, 4}) {
      EXPECT_EQ(Contains(deck, suit * 100 + 1), c.deuces_wild);
      EXPECT_EQ(Contains(deck, suit * 100 + 2), !c.deuces_wild);
    }
  }
}

TEST(DeckTest, DoubleUpDeckIsTheFiftyTwoNaturalCards) {
  const std::vector<std::int32_t> deck = DoubleUpDeck();
  EXPECT_EQ(deck, PlayDeck(false, 0));
  // The set drops duplicates, so a size of 52 shows that no code occurs twice.
  EXPECT_EQ(std::set<std::int32_t>(deck.begin(), deck.end()).size(), 52u);
  for (const std::int32_t code : deck) {
    EXPECT_GE(code % 100, 2) << code;
    EXPECT_LE(code % 100, 14) << code;
  }
}

TEST(DeckTest, TakingFiveCardsRemovesExactlyThePickedOnes) {
  std::vector<std::int32_t> deck = PlayDeck(false, 0);
  // Last, first, middle, then indices that shift after earlier removals.
  const std::vector<int> picks = {51, 0, 25, 25, 47};
  ScriptedRandom random(picks);
  std::vector<std::int32_t> expected_deck = deck;
  std::vector<std::int32_t> taken;
  for (const int index : picks) {
    const std::int32_t expected = expected_deck[static_cast<std::size_t>(index)];
    // The mirror deck must shrink in step with the real one, because every later index refers to
    // the deck after the earlier removals.
    expected_deck.erase(expected_deck.begin() + index);
    taken.push_back(TakeCard(deck, random));
    EXPECT_EQ(taken.back(), expected);
  }
  EXPECT_EQ(random.bounds, (std::vector<int>{52, 51, 50, 49, 48}));
  EXPECT_EQ(deck.size(), 47u);
  EXPECT_EQ(deck, expected_deck);
  for (const std::int32_t code : taken) EXPECT_FALSE(Contains(deck, code)) << code;
  EXPECT_EQ(taken.front(), 414);  // the ace of suit 4 ends the deck
  EXPECT_EQ(taken[1], 102);
}

TEST(DeckTest, TakingEitherJokerLeavesTheOther) {
  for (const int index : {0, 1}) {
    std::vector<std::int32_t> deck = PlayDeck(false, 2);
    ScriptedRandom random({index});
    EXPECT_EQ(TakeCard(deck, random), 0);
    ASSERT_EQ(deck.size(), 53u);
    EXPECT_EQ(deck[0], 0);
    // The jokers sit at indices 0 and 1, so removing either one leaves a single 0 in front of 102,
    // the first suited card.
    EXPECT_EQ(deck[1], 102);
    EXPECT_EQ(std::ranges::count(deck, 0), 1);
  }
}

TEST(DeckTest, TakingTheWholeDeckGivesEveryCardOnce) {
  std::vector<std::int32_t> deck = PlayDeck(true, 1);
  const std::vector<std::int32_t> full = deck;
  // The five values repeat over 53 draws. As the deck shrinks the modulo brings them into range,
  // down to index 0 for the last card.
  ScriptedRandom random({7, 3, 0, 11, 2});
  std::vector<std::int32_t> taken;
  while (!deck.empty()) taken.push_back(TakeCard(deck, random));
  // Cards come out in scripted order, so both lists are sorted to compare them as multisets, which
  // exposes a lost or repeated card.
  std::ranges::sort(taken);
  std::vector<std::int32_t> sorted = full;
  std::ranges::sort(sorted);
  EXPECT_EQ(taken, sorted);
}

}  // namespace
}  // namespace engine
