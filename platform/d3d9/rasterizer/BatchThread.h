#pragma once
// A thread that draws one batch of held draws at a time (HeldBatch.h)
// while the thread that handed it over goes on holding the next. Started
// with the first job; the parallel steps of a job share the worker pool
// as they would on the handing thread, with the number of threads given.

#include <atomic>
#include <cstdint>
#include <thread>

namespace platform::d3d9 {

class BatchThread {
 public:
  using Job = void (*)(void* context);

  BatchThread() = default;
  BatchThread(const BatchThread&) = delete;
  BatchThread& operator=(const BatchThread&) = delete;
  ~BatchThread();

  // Runs job(context) on the thread, its parallel steps taking up to
  // `threads` threads (WorkerPool::threads()). The job started before is
  // done: wait() came first.
  void start(Job job, void* context, int threads);
  // Returns once the job started last is done.
  void wait();
  bool busy() const {
    return done_.load(std::memory_order_acquire) != started_.load(std::memory_order_relaxed);
  }

 private:
  void loop();

  std::thread thread_;
  std::atomic<std::uint32_t> started_{0};
  std::atomic<std::uint32_t> done_{0};
  bool stopping_ = false;
  // The job started last; written before started_ moves on.
  Job job_ = nullptr;
  void* context_ = nullptr;
  int threads_ = 1;
};

}  // namespace platform::d3d9
