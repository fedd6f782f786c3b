// Timed sequences as C++20 coroutines: `co_await Wait(0.07)` suspends a sequence until that much
// frame time has passed. Starting a sequence runs it at once up to its first wait.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/std_compat.h"

namespace toolkit {

class Sequencer;

// The coroutine type. A Sequence does nothing until it is handed to Sequencer::Start, which
// then owns its frame.
class Sequence {
 public:
  struct promise_type {
    Sequencer* sequencer = nullptr;
    std::uint64_t id = 0;
    Sequence get_return_object() {
      return Sequence(compat::coroutine_handle<promise_type>::from_promise(*this));
    }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = compat::coroutine_handle<promise_type>;

  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

 private:
  friend class Sequencer;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle_;
};

// Awaitable: resume when `seconds` of frame time have passed (at the earliest on the next frame).
struct Wait {
  explicit Wait(double wait_seconds) : seconds(wait_seconds) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle handle) const;
  void await_resume() const noexcept {}
};

using SequenceId = std::uint64_t;

// Owns running sequences and resumes them when their waits are due.
class Sequencer {
 public:
  Sequencer() = default;
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;
  ~Sequencer();

  // Runs the sequence up to its first wait; returns an id to cancel it with (0 if it finished).
  SequenceId Start(Sequence sequence);
  void Cancel(SequenceId id);
  void CancelAll();
  bool IsRunning(SequenceId id) const;
  std::size_t RunningCount() const;

  // Sets the clock of the waits (seconds of frame time since the start).
  void SetTime(double now) { now_ = now; }
  double now() const { return now_; }
  // Resumes, once each, every sequence whose wait has passed at the current time.
  void ResumeDue();

 private:
  friend struct Wait;
  struct Entry {
    SequenceId id;
    Sequence::Handle handle;
    double due;  // time at which the pending wait is over
    bool waiting;
    bool cancelled;
  };
  void Schedule(Sequence::Handle handle, double seconds);
  void Resume(Entry& entry);
  void Collect();

  std::vector<Entry> entries_;
  std::vector<SequenceId> due_;  // scratch of ResumeDue
  SequenceId next_id_ = 1;
  double now_ = 0;
  int resuming_ = 0;  // depth of nested resumes; collection waits until it is 0
};

}  // namespace toolkit
