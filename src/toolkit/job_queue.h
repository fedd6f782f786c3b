// A queue of the scheduler (toolkit/scheduler.h) for work whose results the frame takes in (the
// renderer's texts and resampling): jobs run in the order handed over, on one thread of the
// queue's own, or, made by a scheduler without threads, on the caller in the idle part of the
// frames (RunUntil). A job's first part runs there and returns its second part, which the
// frame runs when it takes the results in (textures are made there, on the thread that draws).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace toolkit {

class JobQueue {
 public:
  // Called with a de-duplication key and a line when a job's result is taken in.
  using LogOnce = std::function<void(const std::string& key, const std::string& line)>;
  using TakeIn = std::function<void(const LogOnce& log_once)>;
  using Job = std::function<TakeIn()>;
  // A job in steps: each call does a bounded piece and returns the second part once the last
  // piece is done (nothing before). On the queue's thread the steps run back to back; without
  // threads each is one piece of the host's slices (RunUntil), the job staying first.
  using Steps = std::function<std::optional<TakeIn>()>;

  using Clock = std::chrono::steady_clock;

  // Made by a Scheduler (MakeQueue). `threads`: false where the host has none; the jobs then
  // wait for RunUntil or Wait.
  explicit JobQueue(bool threads) : threads_(threads) {}
  ~JobQueue();  // waits for the job under way; the others are dropped with their results
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  void Post(Job job);
  void PostSteps(Steps steps);
  // Whether every job posted has run on the thread (its result waits to be taken in).
  bool Idle();
  // Whether jobs posted are running or waiting for the queue's own thread, so that their
  // results come without the caller (never without threads: they wait for RunUntil).
  bool Moving() { return threads_ && !Idle(); }
  // Without threads: runs the waiting jobs on the caller, in order, until `deadline`; with
  // `at_least_one`, one even past it (a held frame needs it, however long it takes). Their
  // results wait to be taken in. Returns how many ran (a step of a job in steps counts as
  // one). With threads: runs nothing.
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
  std::deque<Steps> jobs_;
  std::deque<TakeIn> done_;
  bool busy_ = false;
  bool stopping_ = false;
  const bool threads_;
  std::thread thread_;  // started by the first Post
};

}  // namespace toolkit
