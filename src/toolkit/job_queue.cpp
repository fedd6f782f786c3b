// JobQueue: a queue of jobs and the results waiting for the frame.
#include "toolkit/job_queue.h"

#include <utility>

namespace toolkit {

JobQueue::~JobQueue() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void JobQueue::Post(Job job) {
  PostSteps([job = std::move(job)]() -> std::optional<TakeIn> { return job(); });
}

void JobQueue::PostSteps(Steps steps) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(steps));
  }
  if (!threads_) return;  // run by RunUntil or Wait
  if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  wake_.notify_one();
}

int JobQueue::RunUntil(Clock::time_point deadline, bool at_least_one) {
  if (threads_) return 0;
  int ran = 0;
  // No other thread touches the queues here.
  while (!jobs_.empty() && ((ran == 0 && at_least_one) || Clock::now() < deadline)) {
    // Called in place (a step may post more jobs behind it: a deque keeps its front where it
    // is).
    std::optional<TakeIn> take_in = jobs_.front()();
    ++ran;
    if (!take_in) continue;  // more steps: it stays first
    jobs_.pop_front();
    done_.push_back(std::move(*take_in));
  }
  return ran;
}

bool JobQueue::Idle() {
  const std::lock_guard lock(mutex_);
  return jobs_.empty() && !busy_;
}

int JobQueue::TakeResults(const LogOnce& log_once, Clock::time_point deadline) {
  int taken = 0;
  for (;;) {
    TakeIn take_in;
    {
      const std::lock_guard lock(mutex_);
      if (done_.empty()) break;
      take_in = std::move(done_.front());
      done_.pop_front();
    }
    if (take_in) take_in(log_once);
    ++taken;
    if (deadline != Clock::time_point::max() && Clock::now() >= deadline) break;
  }
  return taken;
}

void JobQueue::Wait() {
  if (!threads_) {
    while (!jobs_.empty()) RunUntil(Clock::time_point::min());
    return;
  }
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void JobQueue::Finish(const LogOnce& log_once) {
  Wait();
  TakeResults(log_once);
}

void JobQueue::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Steps job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    std::optional<TakeIn> take_in;
    while (!take_in) take_in = job();
    lock.lock();
    busy_ = false;
    done_.push_back(std::move(*take_in));
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace toolkit
