// The one scheduler of work off the frame. A host hands the game one Scheduler: threads where
// the host has them, slices of each frame's idle time to a deadline where it has not (a page
// without cross-origin isolation). Every queue of such work is made here (the odds analysis'
// and the notices' workers, the renderer's job queues and decoding threads), and this is the
// only place that asks whether there are threads. Without them, the host calls RunAfterFrame
// after each frame's own work and the scheduler runs the waiting pieces by priority, each kind
// paced by the one deadline rule (DeadlinePacer).
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "toolkit/deadline_pacer.h"
#include "toolkit/job_queue.h"
#include "toolkit/worker.h"

namespace toolkit {

// The order in which a frame's slices run the work, and how much of the frame each may take.
enum class WorkPriority {
  kHeld,      // a frame on the screen is held until it is done (its texts, sprites)
  kAnalysis,  // the player waits for it, but the screen moves meanwhile (the odds)
  kAhead,     // nobody waits for it yet (sprites decoded ahead of need)
};

// Work a scheduler without threads runs in slices: each source paces its own pieces with a
// DeadlinePacer (pieces of different kinds last differently).
class SlicedSource {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~SlicedSource() = default;
  // Runs pieces until `deadline` as the source's pacer allows; `round` counts the frames.
  virtual void RunSlice(Clock::time_point deadline, long long round) = 0;
};

class Scheduler {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~Scheduler() = default;

  // A queue of step jobs (toolkit/worker.h): the odds analysis, the notices. With threads, on a
  // thread of its own at a lower priority; without, in the slices at `priority`.
  virtual std::unique_ptr<Worker> MakeWorker(WorkPriority priority) = 0;
  // A queue of jobs whose results the frame takes in (the renderer's): with threads, on a
  // thread of its own; without, its jobs wait for the source that runs them (AddSource).
  virtual std::unique_ptr<JobQueue> MakeQueue() = 0;
  // How many threads a batch of work may spread over, at most `wanted`: 0 where there are none
  // (the caller then does it all itself, in slices or at once).
  virtual unsigned BatchThreads(unsigned wanted) const = 0;
  // Whether posted work goes on meanwhile by itself; false: it waits for the slices.
  virtual bool Threads() const = 0;
  // Work run in the slices at `priority` (with threads: never), until RemoveSource.
  virtual void AddSource(WorkPriority priority, SlicedSource& source) = 0;
  virtual void RemoveSource(SlicedSource& source) = 0;
  // After each frame's own work, started at `frame_start`, with `budget` of the frame left to
  // work off the frame: with threads, nothing. Without, first the work a held frame waits for
  // (the screen does not move until it is done) in the first two thirds of the budget, so that
  // the analysis keeps a part of every frame; then the analysis; then the held work again in
  // what the analysis left; then the work ahead of need (it waits for idler frames).
  virtual void RunAfterFrame(Clock::time_point frame_start, Clock::duration budget) = 0;
};

// A host with threads: each queue its own thread; batches over as many as they ask for.
class ThreadScheduler final : public Scheduler {
 public:
  std::unique_ptr<Worker> MakeWorker(WorkPriority priority) override;
  std::unique_ptr<JobQueue> MakeQueue() override;
  unsigned BatchThreads(unsigned wanted) const override { return wanted; }
  bool Threads() const override { return true; }
  void AddSource(WorkPriority, SlicedSource&) override {}
  void RemoveSource(SlicedSource&) override {}
  void RunAfterFrame(Clock::time_point, Clock::duration) override {}
};

// A host without threads: everything runs on the caller, in the slices of RunAfterFrame.
class SlicedScheduler final : public Scheduler {
 public:
  SlicedScheduler() = default;
  ~SlicedScheduler() override;
  SlicedScheduler(const SlicedScheduler&) = delete;
  SlicedScheduler& operator=(const SlicedScheduler&) = delete;

  std::unique_ptr<Worker> MakeWorker(WorkPriority priority) override;
  std::unique_ptr<JobQueue> MakeQueue() override;
  unsigned BatchThreads(unsigned) const override { return 0; }
  bool Threads() const override { return false; }
  void AddSource(WorkPriority priority, SlicedSource& source) override;
  void RemoveSource(SlicedSource& source) override;
  void RunAfterFrame(Clock::time_point frame_start, Clock::duration budget) override;
  // One priority's sources, in the order added, until `deadline`, in the current round.
  void RunSlices(WorkPriority priority, Clock::time_point deadline);

 private:
  struct Entry {
    WorkPriority priority;
    SlicedSource* source;
  };
  std::vector<Entry> sources_;
  long long round_ = 0;
};

}  // namespace toolkit
