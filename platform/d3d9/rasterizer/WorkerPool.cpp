#include "platform/d3d9/rasterizer/WorkerPool.h"

#include <chrono>
#include <omp.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::d3d9 {
namespace {

// How long a waiting thread keeps spinning before it sleeps: longer than
// the gap between two draws of a frame, far shorter than a frame.
constexpr auto kWorkerSpin = std::chrono::microseconds(50);

void pauseWorker() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// Spins until ready() or kWorkerSpin has passed; whether ready() holds.
template <class Ready>
bool spinUntil(Ready ready) {
  const auto end = std::chrono::steady_clock::now() + kWorkerSpin;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) {
        return true;
      }
      pauseWorker();
    }
    if (std::chrono::steady_clock::now() >= end) {
      return ready();
    }
  }
}

constexpr std::uint64_t ticketOf(std::uint32_t generation, std::uint32_t left) {
  return (std::uint64_t{generation} << 32) | left;
}

}  // namespace

WorkerPool& WorkerPool::shared() {
  static WorkerPool pool;
  return pool;
}

WorkerPool::~WorkerPool() {
  stopping_.store(true);
  generation_.fetch_add(1);
  generation_.notify_all();
  for (std::thread& worker : workers_) {
    worker.join();
  }
}

int WorkerPool::threads() {
  return omp_get_max_threads();
}

void WorkerPool::run(int count, int threads, Item item, void* context) {
  if (busy_.exchange(true, std::memory_order_acquire)) {
    for (int i = 0; i < count; ++i) {
      item(context, i);
    }
    return;
  }
  if (static_cast<int>(workers_.size()) < threads - 1) {
    start(threads - 1);
  }
  const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
  item_.store(item, std::memory_order_relaxed);
  context_.store(context, std::memory_order_relaxed);
  count_.store(count, std::memory_order_relaxed);
  helpers_.store(threads - 1, std::memory_order_relaxed);
  done_.store(0, std::memory_order_relaxed);
  if (beforeHandingOut_ != nullptr) {
    beforeHandingOut_();
  }
  ticket_.store(ticketOf(generation, static_cast<std::uint32_t>(count)), std::memory_order_release);
  generation_.store(generation, std::memory_order_release);
  generation_.notify_all();
  help(generation);
  const auto finished = [&] { return done_.load(std::memory_order_acquire) == count; };
  if (!spinUntil(finished)) {
    for (int done = done_.load(std::memory_order_acquire); done != count;
         done = done_.load(std::memory_order_acquire)) {
      done_.wait(done, std::memory_order_acquire);
    }
  }
  busy_.store(false, std::memory_order_release);
}

void WorkerPool::start(int workers) {
  for (int w = static_cast<int>(workers_.size()); w < workers; ++w) {
    workers_.emplace_back([this, w] { work(w); });
  }
}

void WorkerPool::work(int worker) {
  std::uint32_t seen = 0;
  for (;;) {
    const auto fresh = [&] { return generation_.load(std::memory_order_acquire) != seen; };
    if (!spinUntil(fresh)) {
      generation_.wait(seen, std::memory_order_acquire);
    }
    seen = generation_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_acquire)) {
      return;
    }
    if (worker < helpers_.load(std::memory_order_relaxed)) {
      help(seen);
    }
  }
}

void WorkerPool::help(std::uint32_t generation) {
  std::uint64_t ticket = ticket_.load(std::memory_order_acquire);
  for (;;) {
    const auto left = static_cast<std::uint32_t>(ticket);
    if (ticket >> 32 != generation || left == 0) {
      return;
    }
    if (!ticket_.compare_exchange_weak(ticket, ticket - 1, std::memory_order_acq_rel)) {
      continue;
    }
    // Only now are the job's fields read: while an item of the job is
    // open the job cannot end, so they cannot be a later job's yet.
    const Item item = item_.load(std::memory_order_relaxed);
    void* const context = context_.load(std::memory_order_relaxed);
    const int count = count_.load(std::memory_order_relaxed);
    item(context, count - static_cast<int>(left));
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
      done_.notify_one();
    }
    ticket = ticket_.load(std::memory_order_acquire);
  }
}

}  // namespace platform::d3d9
