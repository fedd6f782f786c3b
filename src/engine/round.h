// The round's state (the phase, the cards, the holds, the results, the win, the double-up) and
// the events the rules announce as they change it. The views connect to the events; with none
// connected the rules go straight on where a view would animate, so a round plays without a scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/play_state.h"
#include "engine/signal.h"

namespace quintaro {

struct Round {
  int state = play_state::kReady;  // a play_state value
  int state_card = 0;  // 1 once a reveal has ended: the next one first turns down open cards
  std::vector<std::int32_t> deck;  // cards left after the deal, or the gamble's deck
  std::vector<std::array<std::int32_t, 5>> cards;  // per hand; entry 0 is the main hand
  // Bit i: card i of the main hand is held (mirrored onto every hand). In a gamble: the dealer's
  // card (bit 0) and the pick.
  std::uint8_t holds = 0;
  std::vector<int> result;      // per hand: pay table row won, or -1
  std::int32_t win = 0;         // credits won by the current play
  std::int32_t doubles = 0;     // gambles taken on the current win
  int pick = -1;                // the card picked in the current gamble, 1..4, or -1
  bool double_offered = false;  // the last win may be gambled (the DOUBLE control)

  bool Held(int index) const { return (holds >> index & 1) != 0; }
};

// The motions a view plays before the rules go on; each ends with the call named beside it.
enum class RevealStep {
  kDeal,        // the dealt main hand turns face up: Game::onOpenCardsEnded
  kDraw,        // the drawn cards turn, then every other hand: Game::onOpenCardsEnded
  kDealerCard,  // a gamble's dealer card turns: Game::onCardOpenEnded
  kPick,        // the picked card turns: Game::onCardOpenEnded
  kGamble,      // the gamble's other cards turn: Game::onOpenCardsEnded
};

// Where a change of money is shown. kTable: the table's cash and credit lines only (the deal,
// a change of denomination, a gamble's start); kEverywhere: also the shop's and the lobby's
// cash lines, set at once (settlement, double-up); kCountInShop: as kEverywhere, but the
// shop's line counts up to the new balance (bonus, video reward, purchase).
enum class MoneyShown { kTable, kEverywhere, kCountInShop };

// The trainer stopped a DRAW whose hold is worse than the best: what it says, and of which
// hand. Answered through Game::TrainerAnswer.
struct TrainerAdvice {
  std::string body;
  std::array<std::int32_t, 5> hand{};
  int game = 0;
  int bet = 0;
  int best = 0;  // the best hold, bit i: card i
  int hold = 0;  // the player's
};

// One signal a kind of change, in the order a play meets them.
struct RoundEvents {
  // A stake was taken: the last play's marks go.
  Signal<> dealStarted;
  // Round::cards[0] holds five new cards, none held.
  Signal<> mainDealt;
  // A view plays the motion and calls back (RevealStep).
  Signal<RevealStep> reveal;
  // Card index, held now; Round::holds has already changed.
  Signal<int, bool> holdChanged;
  // The player toggled card index: every hand mirrors it.
  Signal<int> handHeld;
  // The dealt hand is up: the row it already makes or -1, and whether to prompt holding.
  Signal<int, bool> dealShown;
  // Every hand's cards are in Round::cards.
  Signal<> drawDealt;
  // The play is settled: per pay row, the hands that won it (Round::result per hand).
  Signal<const std::vector<std::int32_t>&> resultsShown;
  // The settlement paid this many credits (at least 1).
  Signal<std::int64_t> playWon;
  // The play or the gamble is over: the controls work again.
  Signal<> playEnded;
  // Round::double_offered changed (or was said again).
  Signal<bool> offerChanged;
  // A gamble started; the stake it plays for, credits.
  Signal<std::int64_t> gambleStarted;
  // A gamble's cards are up; true: the pick beat the dealer's card.
  Signal<bool> gambleShown;
  // A gamble was paid or lost: won, its stake in credits.
  Signal<bool, std::int64_t> gambleDecided;
  // A deal was refused: the stake is more than the credit.
  Signal<> creditShort;
  // The bet changed; true: only its label names it ("BET n").
  Signal<bool> stakeChanged;
  // The number of hands changed.
  Signal<int> handsChanged;
  // A denomination lowered the bet to this.
  Signal<int> betLowered;
  // The cents per credit changed.
  Signal<> denomChanged;
  // The balance changed: where it is shown, and the credits of a win held out of the lines.
  Signal<MoneyShown, std::int64_t> cashChanged;
  // The table has been idle long enough for the next prompt.
  Signal<> idleDue;
  // The check after a draw: the hand, the best hold (bit i: card i) and what the player's hold
  // cost, credits a hand with two decimals.
  Signal<const std::array<std::int32_t, 5>&, int, const std::string&> holdCost;
  // The pay table's exact return at the bet; empty: none is shown.
  Signal<const std::string&> returnShown;
  // The best hold of the dealt hand, as a mask.
  Signal<int> hintShown;
  // A hint or a check for the strategy board.
  Signal<const std::string&> strategyMessage;
  // The holds are chosen: the hint marks and the board go.
  Signal<> hintCleared;
  // A deal is under way: the board goes.
  Signal<> strategyCleared;
  // The trainer stopped the DRAW.
  Signal<const TrainerAdvice&> trainerStopped;
};

}  // namespace quintaro
