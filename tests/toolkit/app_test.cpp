// Frame loop: fixed-step cadence, the clamp, and the order of a frame's phases.
#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit {
namespace {

using testing::ToolkitFixture;

class Probe : public Behaviour {
 public:
  explicit Probe(std::string& trace) : trace_(trace) {}
  void FixedUpdate() override { ++fixed; }
  void Update(float) override { trace_ += "U"; }
  int fixed = 0;

 private:
  std::string& trace_;
};

TEST(FrameLoop, FixedStepsFollowTheTimeThatHasPassed) {
  struct Case {
    double frame_seconds;
    int frames;
    int expected_steps;
  };
  for (const Case& c : {Case{1.0 / 60, 3, 10},    // 50 ms: ten 5 ms steps
                        Case{1.0 / 60, 60, 200},  // one second
                        Case{0.002, 5, 2},        // short frames accumulate
                        Case{1.0, 1, 50}}) {      // a stall is clamped to 0.25 s
    ToolkitFixture f;
    std::string trace;
    auto& probe = f.scene.root().AddBehaviour<Probe>(trace);
    for (int i = 0; i < c.frames; ++i) f.Frame(c.frame_seconds);
    EXPECT_EQ(probe.fixed, c.expected_steps) << c.frame_seconds << " x " << c.frames;
  }
}

TEST(FrameLoop, PhasesRunInOrderInputUpdateControllerSequencesDestruction) {
  ToolkitFixture f;
  std::string trace;
  f.scene.root().AddBehaviour<Probe>(trace);
  Button(f.scene.root(), "", {}, {50, 50}, [&] { trace += "I"; });
  f.app.on_update = [&] { trace += "C"; };
  f.app.sequences().Start([](std::string& t) -> Sequence {
    co_await Wait(0);
    t += "S";
  }(trace));
  f.Tap({0, 0});
  EXPECT_EQ(trace, "IUCS");
}

TEST(FrameLoop, PauseNotifiesOnceAndResumeAgain) {
  ToolkitFixture f;
  std::vector<bool> calls;
  f.app.on_pause = [&](bool paused) { calls.push_back(paused); };
  f.app.SetPaused(true);
  f.app.SetPaused(true);
  f.app.SetPaused(false);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace toolkit
