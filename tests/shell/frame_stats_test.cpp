// Frame statistics: the summary's ranks, the file a headless run writes, and the options that
// turn them and the renderer choice on.
#include "shell/frame_stats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "shell/options.h"
#include "shell/renderer_choice.h"

namespace shell {
namespace {

TEST(FrameStatsTest, SummaryTakesNearestRanksAndNamesTheSlowestFrame) {
  struct Case {
    std::vector<double> totals;
    FrameSummary expected;
  };
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  hundred[41] = 500;  // frame 42 is the slowest; 100 moves to the 99th rank
  const Case cases[] = {
      {{}, {0, 0, 0, 0, 0}},
      {{3}, {1, 3, 3, 3, 1}},
      {{4, 1, 3, 2}, {4, 2, 4, 4, 1}},
      {hundred, {100, 51, 100, 500, 42}},
  };
  for (const Case& c : cases) {
    const FrameSummary s = Summarize(c.totals);
    EXPECT_EQ(s.frames, c.expected.frames);
    EXPECT_DOUBLE_EQ(s.median_ms, c.expected.median_ms) << c.totals.size() << " frames";
    EXPECT_DOUBLE_EQ(s.p99_ms, c.expected.p99_ms) << c.totals.size() << " frames";
    EXPECT_DOUBLE_EQ(s.max_ms, c.expected.max_ms);
    EXPECT_EQ(s.max_frame, c.expected.max_frame);
  }
}

TEST(FrameStatsTest, WritesALinePerFrameAndTheSummaryAtTheEnd) {
  testing_support::TempFolder folder;
  const std::string path = folder.PathOf("frames.txt");
  {
    FrameStats stats(path);
    ASSERT_TRUE(stats.ok()) << stats.error();
    stats.Record({1.0, 2.0, 0.5, 12, 30, true, 3.25, 6.5});
    stats.Record({0.25, 0.0, 0.0, 0, 0, false});
  }
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0][0], '#');
  EXPECT_EQ(lines[1], "1 1.000 2.000 0.500 3.500 12 30 1 3.250 6.500")
      << "the idle work after the present is not part of the frame's total";
  EXPECT_EQ(lines[2], "2 0.250 0.000 0.000 0.250 0 0 0 -1.000 0.000") << "CPU time not measured";
  EXPECT_EQ(lines[3].rfind("summary frames 2 median_ms 0.250 p99_ms 3.500 max_ms 3.500 "
                           "max_frame 1 first_frame_ms ",
                           0),
            0u)
      << lines[3];

  const FrameStats nowhere(folder.PathOf("no/such/folder/frames.txt"));
  EXPECT_FALSE(nowhere.ok());
  EXPECT_NE(nowhere.error().find("frames.txt"), std::string::npos) << nowhere.error();

  // Opened, but nothing reaches the device: the end says so.
  FrameStats full("/dev/full");
  ASSERT_TRUE(full.ok());
  full.Record({1.0, 2.0, 0.5, 12, 30, true});
  EXPECT_FALSE(full.Finish());
  EXPECT_NE(full.error().find("/dev/full"), std::string::npos) << full.error();
  {
    FrameStats written(path);
    written.Record({1.0, 2.0, 0.5, 12, 30, true});
    EXPECT_TRUE(written.Finish()) << written.error();
  }
}

TEST(RendererChoiceTest, OptionsAndSoftwareRasteriserNames) {
  const ParsedOptions parsed =
      ParseOptions({"--frame-stats", "f.txt", "--renderer", "software"}, "/res");
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->frame_stats, "f.txt");
  EXPECT_EQ(parsed.options->renderer, RendererMode::kSoftware);
  EXPECT_EQ(ParseOptions({}, "/res").options->renderer, RendererMode::kAuto);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--renderer", "gpu"}, {"--renderer"}, {"--frame-stats"}}) {
    EXPECT_FALSE(ParseOptions(bad, "/res").options) << bad[0];
  }

  for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast",
                           "Software Rasterizer", "Google SwiftShader"}) {
    EXPECT_TRUE(IsSoftwareGlName(soft)) << soft;
  }
  for (const char* hard : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "AMD Radeon RX 6600",
                           "NVIDIA GeForce GTX 1060/PCIe/SSE2", ""}) {
    EXPECT_FALSE(IsSoftwareGlName(hard)) << hard;
  }
}

}  // namespace
}  // namespace shell
