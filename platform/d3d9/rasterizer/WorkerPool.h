#pragma once
// The threads that draw beside the calling thread: started once, on the
// first draw that wants them, and kept for the life of the process.
//
// A job is `count` items dealt round to the threads that take part (the
// caller first): with n of them, item i is thread i mod n's, each thread
// takes its own in order, and one that has done its own takes those the
// others have not started. The job ends when every item is done. So jobs
// of a like count give item i to the same thread each time, whose cache
// still holds what that item wrote or read the time before, wherever no
// thread fell behind. After a job a
// worker spins only where the next job is expected soon, then sleeps in
// the kernel. The pool notes the pauses that followed each kind of job
// (its item function) the last two times: where the shorter of them was
// short the workers spin about twice that long; where both were long they
// sleep at once. A spin never lasts longer than 50 microseconds, so
// waiting never burns a core for longer than that while other programs
// want it, whatever the environment says.
//
// How many threads take part is OpenMP's setting (OMP_NUM_THREADS,
// omp_set_num_threads on the calling thread), read per job.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace platform::d3d9 {

class WorkerPool {
 public:
  using Item = void (*)(void* context, int index);

  // The pool every draw uses.
  static WorkerPool& shared();

  // Called by run() between setting a job up and handing it to the
  // workers: a test holds the caller there while workers that woke late
  // for the job before are still looking for its items.
  using Pause = void (*)();

  explicit WorkerPool(Pause beforeHandingOut = nullptr) : beforeHandingOut_(beforeHandingOut) {}
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool();

  // The threads a job may use now, the caller's included.
  static int threads();

  // Runs item(context, i) for every i in [0, count) on up to `threads`
  // threads, the calling one among them, and returns when all are done.
  // Which thread runs which item changes nothing but the speed.
  // While the pool runs a job (for another thread, or from inside an
  // item) the items run in order on the calling thread.
  void run(int count, int threads, Item item, void* context);

 private:
  using Clock = std::chrono::steady_clock;

  // The pauses seen after the last two jobs of kind `item`.
  struct Gap {
    Item item = nullptr;
    Clock::duration last{};
    Clock::duration before{};

    void note(Clock::duration pause) {
      before = last;
      last = pause;
    }
    Clock::duration expected() const { return std::min(last, before); }
  };

  // The items of one thread's share, and the threads that take their
  // first items from it: items s, s + stripes, s + 2 stripes ... of
  // stripe s. The generation in the high half, the items not yet taken in
  // the low half, so that a worker that wakes late never takes an item of
  // a later job, nor one past the end of its own. On a line of its own:
  // each thread takes its own items without touching another's line.
  struct alignas(64) Stripe {
    std::atomic<std::uint64_t> ticket{0};
  };
  // More threads than this share stripes.
  static constexpr int kStripes = 64;

  void start(int workers);
  void work(int worker);
  // Takes and runs items of job `generation` while there are any, those of
  // stripe `own` first; `own` is the thread's number among the job's.
  void help(std::uint32_t generation, int own);
  // Takes and runs items of stripe `s` while there are any; false when the
  // stripe is another job's.
  bool drain(std::uint32_t generation, int s, int& finished, int& count);
  // The entry of kind `item`, made (with no pause) where there is none.
  Gap& gapOf(Item item);

  std::array<Stripe, kStripes> stripes_{};
  std::atomic<std::uint32_t> generation_{0};
  std::atomic<Item> item_{nullptr};
  std::atomic<void*> context_{nullptr};
  std::atomic<int> count_{0};
  std::atomic<int> stripeCount_{0};  // stripes the job's items are dealt to
  std::atomic<int> helpers_{0};      // workers that take part: those numbered below it
  std::atomic<int> done_{0};
  std::atomic<Clock::rep> spin_{0};  // how long workers spin after this job
  std::atomic<bool> busy_{false};
  std::atomic<bool> stopping_{false};
  Pause beforeHandingOut_;
  // Kept by the thread that owns the pool's current job (busy_).
  std::array<Gap, 16> gaps_{};
  std::size_t nextGap_ = 0;  // the entry a new kind replaces
  Item lastItem_ = nullptr;
  Clock::time_point lastEnd_{};
  std::vector<std::thread> workers_;
};

}  // namespace platform::d3d9
