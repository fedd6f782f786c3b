// The rule by which work off the frame fits into what is left of a frame: used by every queue
// that a host without threads runs in slices (toolkit/scheduler.h).
#pragma once

#include <chrono>

namespace toolkit {

// The deadline rule, written once: pieces run while one waits and the next, taken to last as
// long as the last one did, ends by the deadline. After `patience` rounds (frames) in a row
// whose slices ran none while work waited, the first slice of the next round runs one
// regardless: frames that use up their budget would otherwise stop the work (0: never).
// Several slices of one round count as one.
class DeadlinePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit DeadlinePacer(int patience) : patience_(patience) {}

  // `waiting()`: whether a piece waits; `piece()`: runs one, false when none can run now (the
  // slice ends). Returns how many ran.
  template <class Waiting, class Piece>
  int Run(Clock::time_point deadline, long long round, Waiting&& waiting, Piece&& piece) {
    Clock::time_point now = Clock::now();
    const bool force = patience_ > 0 && empty_rounds_ >= patience_ && counted_round_ != round;
    int ran = 0;
    while (waiting() && (now + last_piece_ <= deadline || (ran == 0 && force))) {
      if (!piece()) break;
      ++ran;
      const Clock::time_point after = Clock::now();
      last_piece_ = after - now;
      now = after;
    }
    if (ran > 0 || !waiting()) {
      empty_rounds_ = 0;  // work ran, or none was starved
    } else if (counted_round_ != round) {
      ++empty_rounds_;
      counted_round_ = round;
    }
    return ran;
  }

 private:
  const int patience_;
  Clock::duration last_piece_{};  // the estimate of the next piece
  int empty_rounds_ = 0;
  long long counted_round_ = -1;
};

}  // namespace toolkit
