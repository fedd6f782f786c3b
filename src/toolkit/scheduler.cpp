// The two schedulers: threads where the host has them, slices of the frames where it has not.
#include "toolkit/scheduler.h"

#include <algorithm>
#include <utility>

namespace toolkit {

namespace {

// A sliced worker that runs in its scheduler's slices for as long as it lives.
class ScheduledWorker final : public Worker, public SlicedSource {
 public:
  ScheduledWorker(SlicedScheduler& scheduler, WorkPriority priority)
      : scheduler_(scheduler), worker_(SlicedWorker::HostDriven{}) {
    scheduler_.AddSource(priority, *this);
  }
  ~ScheduledWorker() override { scheduler_.RemoveSource(*this); }
  ScheduledWorker(const ScheduledWorker&) = delete;
  ScheduledWorker& operator=(const ScheduledWorker&) = delete;

  void Post(Step step, Done done) override { worker_.Post(std::move(step), std::move(done)); }
  void PostUrgent(Step step, Done done) override {
    worker_.PostUrgent(std::move(step), std::move(done));
  }
  void Drain() override { worker_.Drain(); }
  bool Idle() override { return worker_.Idle(); }
  void RunSlice(Clock::time_point deadline, long long round) override {
    worker_.RunUntil(deadline, round);
  }

 private:
  SlicedScheduler& scheduler_;
  SlicedWorker worker_;
};

}  // namespace

std::unique_ptr<Worker> ThreadScheduler::MakeWorker(WorkPriority) {
  return std::make_unique<ThreadWorker>();
}

std::unique_ptr<JobQueue> ThreadScheduler::MakeQueue() {
  return std::make_unique<JobQueue>(/*threads=*/true);
}

SlicedScheduler::~SlicedScheduler() = default;

std::unique_ptr<Worker> SlicedScheduler::MakeWorker(WorkPriority priority) {
  return std::make_unique<ScheduledWorker>(*this, priority);
}

std::unique_ptr<JobQueue> SlicedScheduler::MakeQueue() {
  return std::make_unique<JobQueue>(/*threads=*/false);
}

void SlicedScheduler::AddSource(WorkPriority priority, SlicedSource& source) {
  sources_.push_back({priority, &source});
}

void SlicedScheduler::RemoveSource(SlicedSource& source) {
  std::erase_if(sources_, [&source](const Entry& entry) { return entry.source == &source; });
}

void SlicedScheduler::RunSlices(WorkPriority priority, Clock::time_point deadline) {
  // By index: a piece may add or remove sources (a step that makes or ends a queue).
  for (std::size_t i = 0; i < sources_.size(); ++i) {  // NOLINT(modernize-loop-convert)
    if (sources_[i].priority == priority) sources_[i].source->RunSlice(deadline, round_);
  }
}

void SlicedScheduler::RunAfterFrame(Clock::time_point frame_start, Clock::duration budget) {
  ++round_;
  const Clock::time_point deadline = frame_start + budget;
  RunSlices(WorkPriority::kHeld, frame_start + budget * 2 / 3);
  RunSlices(WorkPriority::kAnalysis, deadline);
  RunSlices(WorkPriority::kHeld, deadline);
  RunSlices(WorkPriority::kAhead, deadline);
}

}  // namespace toolkit
