// Timed sequences: eager start, waits measured in frame time, successors, cancellation.
#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit {
namespace {

using testing::ToolkitFixture;

Sequence Steps(std::vector<std::string>& log, double wait) {
  log.push_back("start");
  co_await Wait(wait);
  log.push_back("after wait");
  co_await Wait(wait);
  log.push_back("end");
}

TEST(Sequences, StartRunsAtOnceUpToTheFirstWait) {
  ToolkitFixture f;
  std::vector<std::string> log;
  const SequenceId id = f.app.sequences().Start(Steps(log, 0.07));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(f.app.sequences().IsRunning(id));
}

TEST(Sequences, WaitsResumeOnTheFirstFrameAtOrPastTheirTime) {
  ToolkitFixture f;
  std::vector<std::string> log;
  f.app.sequences().Start(Steps(log, 0.07));
  // At 60 fps a 0.07 s wait is over on the 5th frame (0.0833 s), not the 4th (0.0667 s).
  f.Frame();
  f.Frame();
  f.Frame();
  f.Frame();
  EXPECT_EQ(log.size(), 1u);
  f.Frame();
  EXPECT_EQ(log.size(), 2u);
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_EQ(log.back(), "end");
  EXPECT_EQ(f.app.sequences().RunningCount(), 0u);
}

TEST(Sequences, ASequenceMayStartItsSuccessorAndEnd) {
  ToolkitFixture f;
  int runs = 0;
  std::function<Sequence(int)> chain = [&](int left) -> Sequence {
    ++runs;
    if (left == 0) co_return;
    co_await Wait(0.01);
    f.app.sequences().Start(chain(left - 1));
  };
  f.app.sequences().Start(chain(3));
  EXPECT_EQ(runs, 1);
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(f.app.sequences().RunningCount(), 0u) << "every finished frame is freed";
}

TEST(Sequences, ZeroLengthSequenceFinishesInStart) {
  ToolkitFixture f;
  int runs = 0;
  auto once = [&]() -> Sequence {
    ++runs;
    co_return;
  };
  EXPECT_EQ(f.app.sequences().Start(once()), 0u);
  EXPECT_EQ(runs, 1);
}

TEST(Sequences, CancelledSequenceNeverResumes) {
  ToolkitFixture f;
  std::vector<std::string> log;
  const SequenceId id = f.app.sequences().Start(Steps(log, 0.01));
  f.app.sequences().Cancel(id);
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_EQ(log.size(), 1u);
  EXPECT_FALSE(f.app.sequences().IsRunning(id));
}

}  // namespace
}  // namespace toolkit
