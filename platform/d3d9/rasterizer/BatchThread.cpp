/*
 * Passes one job at a time to a lazily created thread through two counters: start() raises
 * started_, the loop stores the value it saw in done_, and equal counters mean idle.
 */
#include "platform/d3d9/rasterizer/BatchThread.h"

#include <omp.h>

namespace platform::d3d9 {

BatchThread::~BatchThread() {
  if (!thread_.joinable()) {
    return;
  }
  wait();
  stopping_ = true;
  started_.fetch_add(1, std::memory_order_release);
  started_.notify_one();
  thread_.join();
}

void BatchThread::start(Job job, void* context, int threads) {
  job_ = job;
  context_ = context;
  threads_ = threads;
  started_.fetch_add(1, std::memory_order_release);
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { loop(); });
  }
  started_.notify_one();
}

void BatchThread::wait() {
  const std::uint32_t started = started_.load(std::memory_order_relaxed);
  for (std::uint32_t done = done_.load(std::memory_order_acquire); done != started;
       done = done_.load(std::memory_order_acquire)) {
    done_.wait(done, std::memory_order_acquire);
  }
}

void BatchThread::loop() {
  std::uint32_t seen = 0;
  for (;;) {
    // The first job raises the counter before the thread exists; seen is still 0, so this returns
    // at once.
    started_.wait(seen, std::memory_order_acquire);
    seen = started_.load(std::memory_order_acquire);
    if (stopping_) {
      return;
    }
    // OpenMP keeps this setting per calling thread, so it is made here, not in start().
    omp_set_num_threads(threads_);
    job_(context_);
    done_.store(seen, std::memory_order_release);
    done_.notify_one();
  }
}

}  // namespace platform::d3d9
