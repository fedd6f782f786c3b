// One thread that does the renderer's slow work (texts rendered, sprites resampled) off the
// frame, in the order it was handed over. A job's first part runs on the thread and returns its
// second part, which the frame runs when it takes the results in (textures are made there, on
// the thread that draws). Without threads (a host without them, see Host::threads), the jobs
// wait for the host to run them on the caller in the idle part of its frames (RunUntil).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell {

class FrameWorker {
 public:
  // Called with a de-duplication key and a line when a job's result is taken in.
  using LogOnce = std::function<void(const std::string& key, const std::string& line)>;
  using TakeIn = std::function<void(const LogOnce& log_once)>;
  using Job = std::function<TakeIn()>;

  using Clock = std::chrono::steady_clock;

  // `threads`: false where the host has none; the jobs then wait for RunUntil or Wait.
  explicit FrameWorker(bool threads) : threads_(threads) {}
  ~FrameWorker();  // waits for the job under way; the others are dropped with their results
  FrameWorker(const FrameWorker&) = delete;
  FrameWorker& operator=(const FrameWorker&) = delete;

  void Post(Job job);
  // Whether every job posted has run on the thread (its result waits to be taken in).
  bool Idle();
  // Without threads: runs the waiting jobs on the caller, in order, until `deadline`; with
  // `at_least_one`, one even past it (a held frame needs it, however long it takes). Their
  // results wait to be taken in. Returns how many ran. With threads: runs nothing.
  int RunUntil(Clock::time_point deadline, bool at_least_one = true);
  // Runs the second parts of the jobs done so far, in order, until `deadline` has passed (the
  // rest wait for the next call); returns how many.
  int TakeResults(const LogOnce& log_once, Clock::time_point deadline = Clock::time_point::max());
  // Waits until every job posted has run (without threads: runs them), then takes the results
  // in.
  void Finish(const LogOnce& log_once);
  // Waits until every job posted has run (without threads: runs them), without taking anything
  // in (before a destruction).
  void Wait();

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  std::deque<TakeIn> done_;
  bool busy_ = false;
  bool stopping_ = false;
  const bool threads_;
  std::thread thread_;  // started by the first Post
};

}  // namespace shell
