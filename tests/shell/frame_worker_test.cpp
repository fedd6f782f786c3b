// The frame worker on a host without threads: jobs wait for the host's idle time and run there in
// order, a piece at a time when asked; results are taken in by the frame.
#include "shell/frame_worker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using Clock = FrameWorker::Clock;

TEST(FrameWorkerTest, WithoutThreadsJobsWaitForTheHostAndRunInOrderAtItsPace) {
  FrameWorker worker(/*threads=*/false);
  std::vector<std::string> events;
  for (int i = 0; i < 3; ++i) {
    worker.Post([&events, i]() -> FrameWorker::TakeIn {
      events.push_back("run " + std::to_string(i));
      return [&events, i](const FrameWorker::LogOnce&) {
        events.push_back("in " + std::to_string(i));
      };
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

TEST(FrameWorkerTest, WithoutThreadsFinishRunsEveryPieceAJobPostsAfterItself) {
  // A long job split into pieces: each piece posts the next and only the last has a result.
  FrameWorker worker(/*threads=*/false);
  int pieces = 0;
  bool taken_in = false;
  std::function<FrameWorker::TakeIn()> piece = [&]() -> FrameWorker::TakeIn {
    if (++pieces < 4) {
      worker.Post(piece);
      return nullptr;
    }
    return [&taken_in](const FrameWorker::LogOnce&) { taken_in = true; };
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

TEST(FrameWorkerTest, WithThreadsTheHostRunsNothingAndFinishWaitsForTheThread) {
  FrameWorker worker(/*threads=*/true);
  bool taken_in = false;
  worker.Post([&taken_in]() -> FrameWorker::TakeIn {
    return [&taken_in](const FrameWorker::LogOnce&) { taken_in = true; };
  });
  EXPECT_EQ(worker.RunUntil(Clock::now() + std::chrono::hours(1)), 0);
  worker.Finish({});
  EXPECT_TRUE(taken_in);
}

}  // namespace
}  // namespace shell
