// Runs numbered tasks on a few threads that take the next task from a shared counter, so tasks
// of uneven size spread out. Plain std::threads, all joined before RunTasks returns.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace engine::analysis {

// Calls work(task, worker) for every task 0 .. tasks - 1, on min(threads, tasks) threads (the
// calling thread is one of them). threads = 0 means one per hardware thread. worker is 0 ..
// threads - 1, for per-thread accumulators.
template <class Work>
void RunTasks(int tasks, unsigned threads, Work&& work) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::max(1u, std::min(threads, static_cast<unsigned>(std::max(tasks, 1))));
  std::atomic<int> next{0};
  auto run = [&](unsigned worker) {
    for (int task = next++; task < tasks; task = next++) work(task, worker);
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (unsigned worker = 1; worker < threads; ++worker) pool.emplace_back(run, worker);
  run(0);
  for (std::thread& thread : pool) thread.join();
}

// The number of workers RunTasks uses for these arguments.
inline unsigned Workers(int tasks, unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  return std::max(1u, std::min(threads, static_cast<unsigned>(std::max(tasks, 1))));
}

}  // namespace engine::analysis
