// The two workers: jobs in posting order, completions only inside Drain on the caller's
// thread, slicing of the sliced worker, and a thread worker that stops mid-job when destroyed.
#include "toolkit/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace toolkit {
namespace {

// A job of `steps` steps that appends its name to log on completion.
void PostCounted(Worker& worker, int steps, std::string name, std::string& log,
                 std::shared_ptr<std::atomic<int>> calls) {
  auto left = std::make_shared<int>(steps);
  worker.Post(
      [left, calls] {
        ++*calls;
        return --*left <= 0;
      },
      [name, &log] { log += name; });
}

TEST(WorkerTest, BothRunJobsInOrderAndCompleteOnlyInDrainOnTheCallingThread) {
  auto thread_worker = std::make_unique<ThreadWorker>();
  auto sliced = std::make_unique<SlicedWorker>(1000);
  for (Worker* worker :
       {static_cast<Worker*>(thread_worker.get()), static_cast<Worker*>(sliced.get())}) {
    std::string log;
    auto calls = std::make_shared<std::atomic<int>>(0);
    PostCounted(*worker, 3, "a", log, calls);
    PostCounted(*worker, 1, "b", log, calls);
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id completed_on;
    worker->Post([] { return true; }, [&] { completed_on = std::this_thread::get_id(); });
    EXPECT_FALSE(worker->Idle());
    if (worker == thread_worker.get()) thread_worker->WaitUntilFinished();
    EXPECT_EQ(log, "");  // nothing completes outside Drain
    worker->Drain();
    EXPECT_EQ(log, "ab");
    EXPECT_EQ(*calls, 4);
    EXPECT_EQ(completed_on, main);
    EXPECT_TRUE(worker->Idle());
  }
}

TEST(WorkerTest, SlicedWorkerDoesAtMostItsStepsPerDrain) {
  SlicedWorker worker(2);
  std::string log;
  auto calls = std::make_shared<std::atomic<int>>(0);
  PostCounted(worker, 3, "a", log, calls);
  PostCounted(worker, 1, "b", log, calls);
  EXPECT_EQ(*calls, 0);  // posting runs nothing
  worker.Drain();
  EXPECT_EQ(*calls, 2);
  EXPECT_EQ(log, "");
  worker.Drain();  // the last step of a, the only step of b
  EXPECT_EQ(*calls, 4);
  EXPECT_EQ(log, "ab");
  EXPECT_TRUE(worker.Idle());
}

// Steps that each last at least `length` (busy, as the analysis is).
Worker::Step LongSteps(std::chrono::milliseconds length, int steps, std::shared_ptr<int> calls) {
  return [length, steps, calls] {
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
    }
    return ++*calls >= steps;
  };
}

TEST(WorkerTest, HostDrivenSlicesStopBeforeAStepWouldEndPastTheDeadline) {
  using std::chrono::milliseconds;
  using Clock = SlicedWorker::Clock;
  SlicedWorker worker{SlicedWorker::HostDriven{}};
  auto calls = std::make_shared<int>(0);
  bool done = false;
  worker.Post(LongSteps(milliseconds(2), 6, calls), [&done] { done = true; });
  worker.Drain();
  EXPECT_EQ(*calls, 0) << "a drain only completes";
  // 2 ms steps before a deadline 5 ms away: at most two, never a third (it would end 6 ms in).
  // A step that a busy machine stretched past the budget runs none in the next slice; never more
  // than kMaxEmptySlices slices in a row go without one.
  int slices = 0;
  int previous = 0;
  int empty_in_a_row = 0;
  while (!done && slices < 100) {
    worker.RunUntil(Clock::now() + milliseconds(5));
    ++slices;
    const int ran = *calls - previous;
    previous = *calls;
    empty_in_a_row = ran == 0 ? empty_in_a_row + 1 : 0;
    EXPECT_LE(empty_in_a_row, SlicedWorker::kMaxEmptySlices);
    EXPECT_LE(ran, 2);
    EXPECT_FALSE(done) << "completions wait for the drain";
    worker.Drain();
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(*calls, 6);
  EXPECT_GE(slices, 3);

  // A frame that used up its budget runs no step, until kMaxEmptySlices such frames in a row;
  // then one runs regardless.
  auto late_calls = std::make_shared<int>(0);
  worker.Post(LongSteps(milliseconds(1), 100, late_calls), nullptr);
  // Until a step has run: its length is then known, and no slice before it was empty.
  while (*late_calls == 0) worker.RunUntil(Clock::now() + milliseconds(5));
  const int first = *late_calls;
  for (int i = 0; i < SlicedWorker::kMaxEmptySlices; ++i) worker.RunUntil(Clock::now());
  EXPECT_EQ(*late_calls, first);
  worker.RunUntil(Clock::now());
  EXPECT_EQ(*late_calls, first + 1);
}

// An urgent job goes ahead of a normal job that has already run a step, and of normal jobs
// waiting; urgent jobs keep their order among themselves.
TEST(WorkerTest, UrgentJobsRunBetweenTheStepsOfNormalOnes) {
  std::string log;
  {
    SlicedWorker worker(1);
    auto calls = std::make_shared<std::atomic<int>>(0);
    PostCounted(worker, 2, "a", log, calls);
    PostCounted(worker, 1, "b", log, calls);
    worker.Drain();  // a's first step
    PostCounted(worker, 1, "c", log, calls);
    worker.PostUrgent([] { return true; }, [&log] { log += "U"; });
    worker.PostUrgent([] { return true; }, [&log] { log += "V"; });
    for (int i = 0; i < 5; ++i) worker.Drain();
    EXPECT_EQ(log, "UVabc");
  }
  log.clear();
  {
    ThreadWorker worker;
    std::atomic<bool> first_step_started{false};
    std::atomic<bool> release{false};
    auto steps = std::make_shared<int>(0);
    worker.Post(
        [&, steps] {
          if (++*steps == 1) {
            first_step_started = true;
            while (!release) std::this_thread::yield();
            return false;
          }
          return true;
        },
        [&log] { log += "a"; });
    while (!first_step_started) std::this_thread::yield();
    worker.PostUrgent([] { return true; }, [&log] { log += "U"; });
    release = true;
    worker.WaitUntilFinished();
    worker.Drain();
    EXPECT_EQ(log, "Ua");
    EXPECT_EQ(*steps, 2);
  }
}

TEST(WorkerTest, ThreadWorkerDestroyedMidJobStopsWithoutCompleting) {
  std::atomic<int> steps{0};
  bool completed = false;
  {
    ThreadWorker worker;
    worker.Post(
        [&] {
          ++steps;
          return false;
        },
        [&] { completed = true; });  // never ends
    while (steps < 3) std::this_thread::yield();
  }
  EXPECT_FALSE(completed);
}

#if defined(__linux__)
int NiceOfThisThread() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// The analysis must not take the frame's core: its thread, and threads it starts, run nicer.
TEST(WorkerTest, ThreadWorkerJobsAndTheirThreadsRunAtALowerPriority) {
  const int caller = NiceOfThisThread();
  ThreadWorker worker;
  int in_job = caller, in_child = caller;
  worker.Post(
      [&] {
        in_job = NiceOfThisThread();
        std::thread child([&] { in_child = NiceOfThisThread(); });
        child.join();
        return true;
      },
      nullptr);
  worker.WaitUntilFinished();
  EXPECT_GT(in_job, caller);
  EXPECT_EQ(in_child, in_job);
  EXPECT_EQ(NiceOfThisThread(), caller) << "the caller keeps its own priority";
}
#endif

}  // namespace
}  // namespace toolkit
