// The values of Game::_state, named; the field stays an int so that the dump and the tests read
// the same numbers as before. Negative values are the animated steps that take no input.
#pragma once

namespace quintaro::play_state {

inline constexpr int kReady = 0;           // between plays: deal, bet and stake controls work
inline constexpr int kDealing = -1;        // the dealt hand is being revealed
inline constexpr int kHolding = 1;         // taps and swipes toggle holds; the deal button draws
inline constexpr int kDrawing = -2;        // the draw is being revealed on every hand
inline constexpr int kDealerTurning = -3;  // double-up: the dealer's card is turning
inline constexpr int kPicking = 2;         // double-up: the player picks one of four cards
inline constexpr int kPickTurning = -4;    // double-up: the picked card is turning
inline constexpr int kGambleReveal = -5;   // double-up: the other cards are being revealed

// A gamble is under way in one of its animated steps (dealer card, pick turning, reveal): the hold
// marks made then stay hidden. Picking waits for a tap and makes no mark itself.
constexpr bool InGamble(int state) {
  return state <= kDealerTurning;
}

}  // namespace quintaro::play_state
