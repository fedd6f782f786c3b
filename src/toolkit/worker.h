// Work kept off the frame. A job is a step function called until it reports it is finished
// and a completion called afterwards on the main thread, from Drain(), which the frame loop's
// owner calls once per frame. Two ways to run it: a background thread, or slices of the main
// loop's frames (for a build without threads). Jobs run one at a time, in posting order,
// so a job may rely on the results its predecessors left in shared state.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "toolkit/deadline_pacer.h"

namespace toolkit {

class Worker {
 public:
  using Step = std::function<bool()>;  // a bounded piece of the work; true when all is done
  using Done = std::function<void()>;  // main thread, after the last step

  virtual ~Worker() = default;
  virtual void Post(Step step, Done done) = 0;
  // A job the player waits for: it runs before every job not yet finished that was posted
  // normally (between two of their steps), after the urgent ones before it. It must not rely
  // on what those jobs leave.
  virtual void PostUrgent(Step step, Done done) { Post(std::move(step), std::move(done)); }
  // Main thread, once per frame: runs the completions of finished jobs (and, for the sliced
  // worker, a slice of the work first).
  virtual void Drain() = 0;
  // No job waiting, running or waiting for its completion.
  virtual bool Idle() = 0;
  // How many threads one step may spread its work over (a step that counts in parallel): 1
  // where the steps run on the main loop, which has no others.
  virtual unsigned StepThreads() const { return 1; }
};

// One background thread. The destructor abandons unfinished jobs (between two steps) and
// joins the thread; completions that were not drained are dropped.
class ThreadWorker final : public Worker {
 public:
  ThreadWorker();
  ~ThreadWorker() override;
  ThreadWorker(const ThreadWorker&) = delete;
  ThreadWorker& operator=(const ThreadWorker&) = delete;

  void Post(Step step, Done done) override;
  void PostUrgent(Step step, Done done) override;
  void Drain() override;
  bool Idle() override;

  // Half the cores (1 with fewer than four): the frames, the renderer's own threads and the
  // rest of the device keep the others.
  unsigned StepThreads() const override;

  // Blocks until every posted job has finished its steps (tests and scripted runs).
  void WaitUntilFinished();

 private:
  struct Job {
    Step step;
    Done done;
    bool urgent = false;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;      // a job was posted, or stop
  std::condition_variable finished_;  // a job finished its steps
  std::deque<Job> waiting_;
  std::deque<Done> completed_;
  bool running_ = false;  // the thread is inside a job's steps
  bool stop_ = false;
  std::thread thread_;
};

// Runs the jobs in order on the calling thread, in slices, and their completions in Drain().
// Two ways to slice: a fixed number of steps inside each Drain(), or slices the host asks for
// with RunUntil after each frame's own work (a page without threads: the analysis then uses
// only what the frame left of its budget).
class SlicedWorker final : public Worker {
 public:
  using Clock = std::chrono::steady_clock;
  struct HostDriven {};
  // Slices that ran nothing in a row before one step runs regardless (frames that use up their
  // whole budget would otherwise stop the work).
  static constexpr int kMaxEmptySlices = 3;

  explicit SlicedWorker(int steps_per_drain = 1) : steps_per_drain_(steps_per_drain) {}
  explicit SlicedWorker(HostDriven) {}

  void Post(Step step, Done done) override;
  void PostUrgent(Step step, Done done) override;
  void Drain() override;
  bool Idle() override { return jobs_.empty() && finished_.empty(); }

  // Steps until `deadline`, and none that would end past it as far as the last step's length
  // tells (DeadlinePacer, toolkit/scheduler.h); completions wait for the next Drain(). `round`:
  // the frame (slices of one frame count once); by default each call is one.
  void RunUntil(Clock::time_point deadline, long long round = -1);

 private:
  struct Job {
    Step step;
    Done done;
    bool urgent = false;
  };
  // Runs the front job's next step, queueing its completion when it finishes; false when there
  // is no job.
  bool RunOneStep();
  void RunFinished();

  std::deque<Job> jobs_;
  std::deque<Done> finished_;  // completions due at the next Drain()
  int steps_per_drain_ = 0;
  DeadlinePacer pacer_{kMaxEmptySlices};
  long long calls_ = 0;
};

// A ThreadWorker: the worker of a Game given none (tests). A host hands the game the one its
// scheduler makes (toolkit/scheduler.h).
std::unique_ptr<Worker> MakeDefaultWorker();

}  // namespace toolkit
