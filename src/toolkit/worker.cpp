// The two workers. Completions run outside the lock, so a completion may post the next job.
#include "toolkit/worker.h"

#include <cerrno>
#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace toolkit {

namespace {

// Inserts `job` after the urgent jobs at the front of `jobs`.
template <typename Job>
void InsertAfterUrgent(std::deque<Job>& jobs, Job job) {
  auto at = jobs.begin();
  while (at != jobs.end() && at->urgent) ++at;
  jobs.insert(at, std::move(job));
}

// The worker's jobs (the odds analysis, on all cores it asks for) must never slow the frame:
// the thread and the threads it starts (they inherit it) run at a lower priority, nice +10.
// Elsewhere the scheduler's default stands.
void LowerThisThreadsPriority() {
#if defined(__linux__)
  const auto self = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, current + 10);
#endif
}

}  // namespace

ThreadWorker::ThreadWorker() : thread_([this] { Run(); }) {}

unsigned ThreadWorker::StepThreads() const {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 3 ? cores / 2 : 1;
}

ThreadWorker::~ThreadWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ThreadWorker::Post(Step step, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.push_back({std::move(step), std::move(done)});
  }
  wake_.notify_one();
}

void ThreadWorker::PostUrgent(Step step, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    InsertAfterUrgent(waiting_, Job{std::move(step), std::move(done), true});
  }
  wake_.notify_one();
}

void ThreadWorker::Drain() {
  std::deque<Done> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ready.swap(completed_);
  }
  for (Done& done : ready) {
    if (done) done();
  }
}

bool ThreadWorker::Idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.empty() && !running_ && completed_.empty();
}

void ThreadWorker::WaitUntilFinished() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [this] { return waiting_.empty() && !running_; });
}

void ThreadWorker::Run() {
  LowerThisThreadsPriority();
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (stop_) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    running_ = true;
    lock.unlock();
    bool finished = false;
    bool stopped = false;
    bool preempted = false;
    while (!finished && !stopped && !preempted) {
      finished = !job.step || job.step();
      lock.lock();
      stopped = stop_;
      // An urgent job waits: this one resumes after it, from its next step.
      preempted = !finished && !job.urgent && !waiting_.empty() && waiting_.front().urgent;
      lock.unlock();
    }
    lock.lock();
    running_ = false;
    if (stopped) return;
    if (preempted) {
      InsertAfterUrgent(waiting_, std::move(job));
      continue;
    }
    completed_.push_back(std::move(job.done));
    finished_.notify_all();
  }
}

void SlicedWorker::Post(Step step, Done done) {
  jobs_.push_back({std::move(step), std::move(done)});
}

void SlicedWorker::PostUrgent(Step step, Done done) {
  InsertAfterUrgent(jobs_, Job{std::move(step), std::move(done), true});
}

bool SlicedWorker::RunOneStep() {
  if (jobs_.empty()) return false;
  Job& job = jobs_.front();
  if (job.step && !job.step()) return true;
  finished_.push_back(std::move(job.done));
  jobs_.pop_front();
  return true;
}

void SlicedWorker::RunFinished() {
  while (!finished_.empty()) {
    Done done = std::move(finished_.front());
    finished_.pop_front();
    if (done) done();  // may post more
  }
}

void SlicedWorker::Drain() {
  RunFinished();
  for (int steps = 0; steps < steps_per_drain_ && RunOneStep(); ++steps) RunFinished();
}

void SlicedWorker::RunUntil(Clock::time_point deadline, long long round) {
  ++calls_;
  pacer_.Run(
      deadline, round < 0 ? calls_ : round, [this] { return !jobs_.empty(); },
      [this] { return RunOneStep(); });
}

std::unique_ptr<Worker> MakeDefaultWorker() {
  return std::make_unique<ThreadWorker>();
}

}  // namespace toolkit
