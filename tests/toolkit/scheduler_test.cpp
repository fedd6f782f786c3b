// The one scheduler of work off the frame: the deadline rule, the order and shares of a frame's
// slices without threads, and the queues it makes.
#include "toolkit/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit {
namespace {

using Clock = Scheduler::Clock;
constexpr Clock::time_point kPassed = Clock::time_point::min();
constexpr Clock::time_point kFar = Clock::time_point::max();

TEST(DeadlinePacerTest, RunsWhileTimeIsLeftAndForcesOnePieceAfterItsPatience) {
  DeadlinePacer pacer(2);
  int left = 10;
  const auto waiting = [&left] { return left > 0; };
  const auto piece = [&left] { return --left, true; };
  // Time left: every piece waiting runs.
  EXPECT_EQ(pacer.Run(kFar, 1, waiting, [&left] { return left > 7 ? (--left, true) : false; }), 3);
  // A piece that cannot run ends the slice; none ran: no time left counts as a round too.
  EXPECT_EQ(pacer.Run(kPassed, 2, waiting, piece), 0);
  EXPECT_EQ(pacer.Run(kPassed, 2, waiting, piece), 0);  // the same round: counted once
  EXPECT_EQ(pacer.Run(kPassed, 3, waiting, piece), 0);
  // Two rounds starved: the first slice of the next runs one regardless, the next none.
  EXPECT_EQ(pacer.Run(kPassed, 4, waiting, piece), 1);
  EXPECT_EQ(pacer.Run(kPassed, 4, waiting, piece), 0);
  EXPECT_EQ(left, 6);
}

TEST(DeadlinePacerTest, NoPatienceNeverForcesAndIdleRoundsDoNotCount) {
  DeadlinePacer never(0);
  bool ran = false;
  for (long long round = 1; round <= 5; ++round) {
    never.Run(
        kPassed, round, [] { return true; }, [&ran] { return ran = true; });
  }
  EXPECT_FALSE(ran);
  // Rounds with nothing waiting starve nothing: work that comes later waits its patience anew.
  DeadlinePacer pacer(1);
  int waiting = 0;
  pacer.Run(
      kPassed, 1, [&waiting] { return waiting > 0; }, [] { return true; });
  waiting = 1;
  EXPECT_EQ(
      pacer.Run(
          kPassed, 2, [&waiting] { return waiting > 0; }, [&waiting] { return --waiting, true; }),
      0);
  EXPECT_EQ(
      pacer.Run(
          kPassed, 3, [&waiting] { return waiting > 0; }, [&waiting] { return --waiting, true; }),
      1);
}

// Records each slice it is given: its name, its deadline's offset from the frame's start (µs),
// and its round.
struct Recorder final : SlicedSource {
  Recorder(std::string n, std::vector<std::string>& l, Clock::time_point s)
      : name(std::move(n)), log(l), start(s) {}
  void RunSlice(Clock::time_point deadline, long long round) override {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - start);
    log.push_back(name + " " + std::to_string(us.count()) + " #" + std::to_string(round));
  }
  std::string name;
  std::vector<std::string>& log;
  Clock::time_point start;
};

TEST(SlicedSchedulerTest, AFrameRunsHeldWorkFirstThenTheAnalysisThenHeldAgainThenAhead) {
  SlicedScheduler scheduler;
  std::vector<std::string> log;
  const Clock::time_point start = Clock::now();
  Recorder ahead("ahead", log, start), held("held", log, start), analysis("analysis", log, start);
  scheduler.AddSource(WorkPriority::kAhead, ahead);
  scheduler.AddSource(WorkPriority::kHeld, held);
  scheduler.AddSource(WorkPriority::kAnalysis, analysis);
  scheduler.RunAfterFrame(start, std::chrono::microseconds(6000));
  EXPECT_EQ(log, (std::vector<std::string>{"held 4000 #1", "analysis 6000 #1", "held 6000 #1",
                                           "ahead 6000 #1"}));
  log.clear();
  scheduler.RemoveSource(held);
  scheduler.RunAfterFrame(start, std::chrono::microseconds(3000));
  EXPECT_EQ(log, (std::vector<std::string>{"analysis 3000 #2", "ahead 3000 #2"}));
}

TEST(SlicedSchedulerTest, ItsWorkersRunInTheAnalysisSlicesAndLeaveThemWhenDestroyed) {
  SlicedScheduler scheduler;
  int steps = 0;
  bool done = false;
  {
    std::unique_ptr<Worker> worker = scheduler.MakeWorker(WorkPriority::kAnalysis);
    worker->Post([&steps] { return ++steps == 3; }, [&done] { done = true; });
    worker->Drain();  // a host-driven worker steps only in the slices
    EXPECT_EQ(steps, 0);
    scheduler.RunAfterFrame(Clock::now(), std::chrono::seconds(30));
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(done);  // completions wait for the frame's Drain
    worker->Drain();
    EXPECT_TRUE(done);
    worker->Post([&steps] { return ++steps > 0; }, {});
  }
  scheduler.RunAfterFrame(Clock::now(), std::chrono::seconds(30));  // nothing left to run
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(scheduler.BatchThreads(4), 0u);
}

TEST(ThreadSchedulerTest, QueuesRunOnTheirOwnThreadsWithoutSlices) {
  ThreadScheduler scheduler;
  std::unique_ptr<JobQueue> queue = scheduler.MakeQueue();
  bool taken_in = false;
  queue->Post([&taken_in]() -> JobQueue::TakeIn {
    return [&taken_in](const JobQueue::LogOnce&) { taken_in = true; };
  });
  queue->Finish({});  // waits for the queue's thread
  EXPECT_TRUE(taken_in);
  EXPECT_EQ(scheduler.BatchThreads(4), 4u);
}

}  // namespace
}  // namespace toolkit
