// The frame's envelope: its stages in order, what a frame that does not run or ends after its
// step leaves out, and the record it makes of each frame.
#include "shell/frame_envelope.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace shell {
namespace {

// Stages that note each call and answer as told.
struct Noted final : FrameStages {
  bool input = true, go_on = true, drawn = true, presents = true;
  std::vector<std::string> calls;

  bool Input() override {
    calls.push_back("input");
    return input;
  }
  double Seconds() override {
    calls.push_back("seconds");
    return 0.25;
  }
  bool GoOn() override {
    calls.push_back("go on");
    return go_on;
  }
  double Hold() override {
    calls.push_back("hold");
    return 0;
  }
  bool Draw(FrameRecord& record) override {
    calls.push_back("draw");
    record.changed_rects = 3;
    record.draw_calls = 7;
    return drawn;
  }
  bool Present() override {
    calls.push_back("present");
    return presents;
  }
  void AfterPresent(bool was_drawn) override {
    calls.push_back(was_drawn ? "after drawn" : "after");
  }
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The columns of a frame's line: number, build, draw, present, total, changed rectangles, draw
// calls, drawn, CPU, idle work.
std::vector<std::string> Columns(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(FrameEnvelope, RunsTheStagesInOrderAndRecordsOnlyTheFramesThatWereBuilt) {
  struct Case {
    const char* what;
    bool input, go_on, drawn, presents;
    bool ran, recorded;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"a frame drawn and shown",
       true,
       true,
       true,
       true,
       true,
       true,
       {"input", "seconds", "step 0.25", "go on", "hold", "draw", "present", "after drawn"}},
      {"unchanged: nothing presented, the work after it all the same",
       true,
       true,
       false,
       true,
       true,
       true,
       {"input", "seconds", "step 0.25", "go on", "hold", "draw", "after"}},
      {"no frame (paused)", false, true, true, true, false, false, {"input"}},
      {"ended after its step (a screenshot)",
       true,
       false,
       true,
       true,
       true,
       false,
       {"input", "seconds", "step 0.25", "go on"}},
  };
  for (const Case& c : cases) {
    testing_support::TempFolder folder;
    const std::string path = folder.PathOf("frames.txt");
    FrameStats stats(path);
    ASSERT_TRUE(stats.ok()) << stats.error();
    Noted stages;
    stages.input = c.input;
    stages.go_on = c.go_on;
    stages.drawn = c.drawn;
    stages.presents = c.presents;
    const bool ran = RunFrame(
        stages,
        [&](double seconds) {
          stages.calls.push_back("step " + std::to_string(seconds).substr(0, 4));
        },
        &stats);
    EXPECT_EQ(ran, c.ran) << c.what;
    EXPECT_EQ(stages.calls, c.calls) << c.what;
    EXPECT_EQ(stats.Summary().frames, c.recorded ? 1 : 0) << c.what;
    ASSERT_TRUE(stats.Finish());
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), c.recorded ? 3u : 2u) << c.what;
    if (!c.recorded) continue;
    const std::vector<std::string> columns = Columns(lines[1]);
    ASSERT_EQ(columns.size(), 10u) << lines[1];
    EXPECT_EQ(columns[5], "3") << c.what << ": the draw's counts";
    EXPECT_EQ(columns[6], "7") << c.what;
    EXPECT_EQ(columns[7], c.drawn ? "1" : "0") << c.what;
    if (!c.drawn) {
      EXPECT_EQ(columns[3], "0.000") << c.what << ": nothing presented";
    }
  }
}

// A host with nothing to present to (headless) records no present time, and the summary the
// page hands out counts its frames from the first drawn one.
TEST(FrameEnvelope, AFrameWithoutAPresentHasNoPresentTimeAndTheSummaryCountsIt) {
  testing_support::TempFolder folder;
  FrameStats stats(folder.PathOf("frames.txt"));
  Noted stages;
  stages.presents = false;
  stages.drawn = false;
  RunFrame(
      stages, [](double) {}, &stats);
  EXPECT_EQ(stats.first_frame_ms(), -1) << "no frame drawn yet";
  stages.drawn = true;
  RunFrame(
      stages, [](double) {}, &stats);
  RunFrame(
      stages, [](double) {}, &stats);
  EXPECT_EQ(stats.Summary().frames, 3);
  EXPECT_GE(stats.first_frame_ms(), 0);
  ASSERT_TRUE(stats.Finish());
  const std::vector<std::string> lines = Lines(folder.PathOf("frames.txt"));
  ASSERT_EQ(lines.size(), 5u);
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(Columns(lines[frame])[3], "0.000") << lines[frame];
  }
  // No stats: the frame runs all the same.
  stages.calls.clear();
  EXPECT_TRUE(RunFrame(
      stages, [](double) {}, nullptr));
  EXPECT_EQ(stages.calls.back(), "after drawn");
}

}  // namespace
}  // namespace shell
