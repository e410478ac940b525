#include "platform/d3d9/rasterizer/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <omp.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace platform::d3d9 {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a waiting thread spins before it sleeps: far shorter than a
// frame.
constexpr Clock::duration kLongestSpin = std::chrono::microseconds(50);
// What a worker spins beyond the pause it expects, for the other threads'
// last items of the job: about what sleeping and waking again costs.
constexpr Clock::duration kTailSpin = std::chrono::microseconds(10);

// How long workers spin after a job expected to be followed by `pause`:
// not at all where they would sleep anyway.
Clock::duration spinFor(Clock::duration pause) {
  if (pause >= kLongestSpin) {
    return Clock::duration::zero();
  }
  return std::min(kLongestSpin, kTailSpin + 2 * pause);
}

void pauseWorker() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// Spins until ready() or `spin` has passed; whether ready() holds.
template <class Ready>
bool spinUntil(Ready ready, Clock::duration spin) {
  if (spin <= Clock::duration::zero()) {
    return ready();
  }
  const auto end = Clock::now() + spin;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) {
        return true;
      }
      pauseWorker();
    }
    if (Clock::now() >= end) {
      return ready();
    }
  }
}

// The items of stripe s when `count` are dealt to `stripes`.
constexpr int itemsOfStripe(int count, int stripes, int s) {
  return count > s ? (count - s - 1) / stripes + 1 : 0;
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
  if (lastItem_ != nullptr) {
    gapOf(lastItem_).note(Clock::now() - lastEnd_);
  }
  spin_.store(spinFor(gapOf(item).expected()).count(), std::memory_order_relaxed);
  const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
  item_.store(item, std::memory_order_relaxed);
  context_.store(context, std::memory_order_relaxed);
  count_.store(count, std::memory_order_relaxed);
  helpers_.store(threads - 1, std::memory_order_relaxed);
  done_.store(0, std::memory_order_relaxed);
  const int stripes = std::min(threads, kStripes);
  stripeCount_.store(stripes, std::memory_order_relaxed);
  if (beforeHandingOut_ != nullptr) {
    beforeHandingOut_();
  }
  for (int s = 0; s < stripes; ++s) {
    stripes_[static_cast<std::size_t>(s)].ticket.store(
        ticketOf(generation, static_cast<std::uint32_t>(itemsOfStripe(count, stripes, s))),
        std::memory_order_release);
  }
  generation_.store(generation, std::memory_order_release);
  generation_.notify_all();
  help(generation, 0);
  const auto finished = [&] { return done_.load(std::memory_order_acquire) == count; };
  if (!spinUntil(finished, kLongestSpin)) {
    for (int done = done_.load(std::memory_order_acquire); done != count;
         done = done_.load(std::memory_order_acquire)) {
      done_.wait(done, std::memory_order_acquire);
    }
  }
  lastItem_ = item;
  lastEnd_ = Clock::now();
  busy_.store(false, std::memory_order_release);
}

WorkerPool::Gap& WorkerPool::gapOf(Item item) {
  for (Gap& gap : gaps_) {
    if (gap.item == item) {
      return gap;
    }
  }
  Gap& gap = gaps_[nextGap_];
  nextGap_ = (nextGap_ + 1) % gaps_.size();
  gap = Gap{item, Clock::duration::zero(), Clock::duration::zero()};
  return gap;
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
    if (!spinUntil(fresh, Clock::duration(spin_.load(std::memory_order_relaxed)))) {
      generation_.wait(seen, std::memory_order_acquire);
    }
    seen = generation_.load(std::memory_order_acquire);
    if (stopping_.load(std::memory_order_acquire)) {
      return;
    }
    if (worker < helpers_.load(std::memory_order_relaxed)) {
      help(seen, worker + 1);
    }
  }
}

void WorkerPool::help(std::uint32_t generation, int own) {
  // The items this thread has done are counted once, when it finds no
  // more: until then the job cannot end, so its fields stay this job's.
  int finished = 0;
  int count = 0;
  const int stripes = stripeCount_.load(std::memory_order_relaxed);
  for (int k = 0; k < stripes; ++k) {
    if (!drain(generation, (own + k) % stripes, finished, count)) {
      break;
    }
  }
  if (finished > 0 && done_.fetch_add(finished, std::memory_order_acq_rel) + finished == count) {
    done_.notify_one();
  }
}

bool WorkerPool::drain(std::uint32_t generation, int s, int& finished, int& count) {
  std::atomic<std::uint64_t>& ticket = stripes_[static_cast<std::size_t>(s)].ticket;
  std::uint64_t seen = ticket.load(std::memory_order_acquire);
  for (;;) {
    const auto left = static_cast<std::uint32_t>(seen);
    if (seen >> 32 != generation) {
      return false;
    }
    if (left == 0) {
      return true;
    }
    if (!ticket.compare_exchange_weak(seen, seen - 1, std::memory_order_acq_rel)) {
      continue;
    }
    // Only now are the job's fields read: while an item of the job is
    // open the job cannot end, so they cannot be a later job's yet.
    const Item item = item_.load(std::memory_order_relaxed);
    void* const context = context_.load(std::memory_order_relaxed);
    count = count_.load(std::memory_order_relaxed);
    const int stripes = stripeCount_.load(std::memory_order_relaxed);
    const int taken = itemsOfStripe(count, stripes, s) - static_cast<int>(left);
    item(context, s + taken * stripes);
    ++finished;
    seen = ticket.load(std::memory_order_acquire);
  }
}

}  // namespace platform::d3d9
