// The frame's envelope (see frame_envelope.h): its stages in order, each timed once.
#include "shell/frame_envelope.h"

namespace shell {

bool RunFrame(FrameStages& stages, const std::function<void(double)>& step, FrameStats* stats) {
  FrameRecord record;
  const double start = NowMs();
  const double cpu_start = ThreadCpuMs();
  if (!stages.Input()) return false;
  step(stages.Seconds());
  if (!stages.GoOn()) return true;
  const double built = NowMs();
  const double held = stages.Hold();
  record.drawn = stages.Draw(record);
  const double drawn = NowMs();
  if (record.drawn && stages.Present()) {
    record.shown_at_ms = NowMs();
    record.present_ms = record.shown_at_ms - drawn;
  }
  record.build_ms = built - start;
  record.draw_ms = drawn - built - held;
  record.cpu_ms = ThreadCpuMs() - cpu_start;
  const double shown = record.shown_at_ms > 0 ? record.shown_at_ms : drawn;
  stages.AfterPresent(record.drawn);
  record.idle_work_ms = NowMs() - shown;
  if (stats != nullptr) stats->Record(record);
  return true;
}

}  // namespace shell
