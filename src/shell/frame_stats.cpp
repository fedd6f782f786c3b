// Frame statistics: a line per frame as it ends, the summary when the run ends.
#include "shell/frame_stats.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

namespace shell {

namespace {

// The value at or below which `share` of the sorted values lie (nearest rank).
double Rank(const std::vector<double>& sorted, double share) {
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameSummary Summarize(const std::vector<double>& totals_ms) {
  FrameSummary summary;
  summary.frames = static_cast<long long>(totals_ms.size());
  if (totals_ms.empty()) return summary;
  const auto slowest = std::max_element(totals_ms.begin(), totals_ms.end());
  summary.max_ms = *slowest;
  summary.max_frame = (slowest - totals_ms.begin()) + 1;
  std::vector<double> sorted = totals_ms;
  std::sort(sorted.begin(), sorted.end());
  summary.median_ms = Rank(sorted, 0.5);
  summary.p99_ms = Rank(sorted, 0.99);
  return summary;
}

FrameStats::FrameStats(const std::string& path) : path_(path), created_ms_(NowMs()) {
  file_ = std::fopen(path.c_str(), "w");
  if (file_ == nullptr) {
    error_ = "cannot write the frame statistics to " + path + ": " + std::strerror(errno);
    return;
  }
  std::fputs(
      "# frame build_ms draw_ms present_ms total_ms changed_rects draw_calls drawn cpu_ms "
      "idle_work_ms\n",
      file_);
}

FrameStats::~FrameStats() {
  Finish();
}

bool FrameStats::Finish() {
  if (file_ == nullptr) return error_.empty();
  const FrameSummary s = Summarize(totals_);
  std::fprintf(file_,
               "summary frames %lld median_ms %.3f p99_ms %.3f max_ms %.3f max_frame %lld "
               "first_frame_ms %.3f first_frame_at_ms %.3f\n",
               s.frames, s.median_ms, s.p99_ms, s.max_ms, s.max_frame, first_shown_ms_,
               first_shown_ms_ < 0 ? -1.0 : created_ms_ + first_shown_ms_);
  // Lines are buffered: a failed write shows in the stream's error flag or at the close.
  errno = 0;
  const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  const int flush_error = errno;
  const bool closed = std::fclose(file_) == 0;
  const int error = flush_error != 0 ? flush_error : errno;
  file_ = nullptr;
  if (written && closed) return true;
  error_ = "could not write the frame statistics to " + path_ + ": " +
           (error != 0 ? std::strerror(error) : "write error");
  return false;
}

void FrameStats::Record(const FrameRecord& r) {
  if (file_ == nullptr) return;
  totals_.push_back(r.total_ms());
  if (r.drawn && first_shown_ms_ < 0) {
    first_shown_ms_ = (r.shown_at_ms > 0 ? r.shown_at_ms : NowMs()) - created_ms_;
  }
  std::fprintf(file_, "%zu %.3f %.3f %.3f %.3f %lld %lld %d %.3f %.3f\n", totals_.size(),
               r.build_ms, r.draw_ms, r.present_ms, r.total_ms(), r.changed_rects, r.draw_calls,
               r.drawn ? 1 : 0, r.cpu_ms, r.idle_work_ms);
}

double ThreadCpuMs() {
  timespec now{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace shell
