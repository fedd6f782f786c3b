// Per-frame timings written to a file (--frame-stats FILE): one line a frame and a summary line
// when the run ends (with the time from start-up to the first frame shown, and when that was on
// the monotonic clock, NowMs, which other processes read alike), for checking the frame budget
// in a window, a page or headless.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace shell {

struct FrameRecord {
  double build_ms = 0;    // the frame loop's step: input (a window's events), updates, sequences
  double draw_ms = 0;     // building the draw list and drawing what changed
  double present_ms = 0;  // showing the frame (0 headless, or when nothing was drawn)
  // Rectangles that changed since the last frame drawn (0 when there was none to compare with).
  long long changed_rects = 0;
  long long draw_calls = 0;
  bool drawn = false;  // false: nothing changed, nothing was drawn
  // CPU time of the thread that ran the frame, over the whole frame; -1 when not measured. Far
  // below the total, the frame waited (for a lock, the disk, the window system) or the machine
  // ran something else meanwhile.
  double cpu_ms = -1;
  // After the present, in the time left before the next frame (not part of the frame): the
  // workers' results taken in, a window's textures made of them.
  double idle_work_ms = 0;
  // When the frame was shown (NowMs), when it is recorded after its idle work; 0: at Record.
  double shown_at_ms = 0;
  double total_ms() const { return build_ms + draw_ms + present_ms; }
};

struct FrameSummary {
  long long frames = 0;
  double median_ms = 0;  // of the total per frame, nearest rank
  double p99_ms = 0;
  double max_ms = 0;
  long long max_frame = 0;  // the number of the slowest frame (from 1)
};

FrameSummary Summarize(const std::vector<double>& totals_ms);

class FrameStats {
 public:
  // Opens `path` for writing; check ok() (and error()) before use. Made first thing at start-up:
  // the summary tells how long after this the first frame was shown.
  explicit FrameStats(const std::string& path);
  // Finishes the file when Finish was not called.
  ~FrameStats();
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  bool ok() const { return file_ != nullptr; }
  const std::string& error() const { return error_; }
  void Record(const FrameRecord& record);
  // The summary of the frames recorded so far, and the milliseconds from this object's making
  // to the first frame shown (-1: none yet): the summary line's figures, before the end.
  FrameSummary Summary() const { return Summarize(totals_); }
  double first_frame_ms() const { return first_shown_ms_; }
  // Writes the summary line and closes the file; false (and error() says why) when any line
  // of the file could not be written (a full disk, /dev/full).
  bool Finish();

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::string error_;
  std::vector<double> totals_;
  double created_ms_ = 0;
  double first_shown_ms_ = -1;  // since created_ms_, when the first drawn frame was recorded
};

// CPU time of the calling thread in milliseconds, since it started.
double ThreadCpuMs();

// Milliseconds on the monotonic clock (std::chrono::steady_clock: on Linux the same clock for
// every process, so times taken in two processes compare).
double NowMs();

}  // namespace shell
