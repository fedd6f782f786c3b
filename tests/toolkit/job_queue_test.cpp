// The scheduler's job queue: without threads, jobs wait for the host's idle time and run there
// in order, a piece at a time when asked; with them, on its thread. The frame takes results in.
#include "toolkit/job_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkit {
namespace {

using Clock = JobQueue::Clock;

TEST(JobQueueTest, WithoutThreadsJobsWaitForTheHostAndRunInOrderAtItsPace) {
  JobQueue worker(/*threads=*/false);
  std::vector<std::string> events;
  for (int i = 0; i < 3; ++i) {
    worker.Post([&events, i]() -> JobQueue::TakeIn {
      events.push_back("run " + std::to_string(i));
      return
          [&events, i](const JobQueue::LogOnce&) { events.push_back("in " + std::to_string(i)); };
    });
  }
  EXPECT_TRUE(events.empty()) << "nothing runs inside the frame that posts";
  EXPECT_FALSE(worker.Idle());

  const Clock::time_point past = Clock::now() - std::chrono::seconds(1);
  EXPECT_EQ(worker.RunUntil(past, /*at_least_one=*/false), 0) << "no time left: none";
  EXPECT_EQ(worker.RunUntil(past), 1) << "no time left, but a held frame needs one";
  EXPECT_EQ(worker.TakeResults({}), 1);
  EXPECT_EQ(worker.RunUntil(Clock::now() + std::chrono::hours(1)), 2) << "time for the rest";
  EXPECT_TRUE(worker.Idle());
  EXPECT_EQ(worker.TakeResults({}, past), 1) << "past the deadline: one, the other waits";
  EXPECT_EQ(worker.TakeResults({}), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"run 0", "in 0", "run 1", "run 2", "in 1", "in 2"}));
}

TEST(JobQueueTest, WithoutThreadsFinishRunsEveryPieceAJobPostsAfterItself) {
  // A long job split into pieces: each piece posts the next and only the last has a result.
  JobQueue worker(/*threads=*/false);
  int pieces = 0;
  bool taken_in = false;
  std::function<JobQueue::TakeIn()> piece = [&]() -> JobQueue::TakeIn {
    if (++pieces < 4) {
      worker.Post(piece);
      return nullptr;
    }
    return [&taken_in](const JobQueue::LogOnce&) { taken_in = true; };
  };
  worker.Post(piece);
  const Clock::time_point past = Clock::now() - std::chrono::seconds(1);
  EXPECT_EQ(worker.RunUntil(past), 1);
  EXPECT_EQ(pieces, 1) << "one piece per slice without time left";
  worker.Finish({});
  EXPECT_EQ(pieces, 4);
  EXPECT_TRUE(taken_in);
  EXPECT_TRUE(worker.Idle());
}

TEST(JobQueueTest, WithThreadsTheHostRunsNothingAndFinishWaitsForTheThread) {
  JobQueue worker(/*threads=*/true);
  bool taken_in = false;
  worker.Post([&taken_in]() -> JobQueue::TakeIn {
    return [&taken_in](const JobQueue::LogOnce&) { taken_in = true; };
  });
  EXPECT_EQ(worker.RunUntil(Clock::now() + std::chrono::hours(1)), 0);
  worker.Finish({});
  EXPECT_TRUE(taken_in);
}

}  // namespace
}  // namespace toolkit
