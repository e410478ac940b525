// The worker pool runs every item of a job exactly once, whatever the
// number of threads, for jobs in quick succession (workers waking late
// must not take items of a later job, even while it is being set up),
// for jobs started from inside an item and for jobs started by several
// threads at once, and whether the workers spin or sleep between jobs.

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/rasterizer/ParallelFor.h>
#include <platform/d3d9/rasterizer/WorkerPool.h>

namespace d3d9_test {
namespace {

using platform::d3d9::parallelFor;
using platform::d3d9::WorkerPool;

TEST(WorkerPool, RunsEveryItemOnceForAnyNumberOfThreads) {
  struct Case {
    int count;
    int threads;
  };
  // More threads than the pool has stripes share them.
  const Case cases[] = {{1, 4}, {2, 2}, {7, 3}, {64, 4}, {1000, 8}, {5, 1}, {130, 70}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.count));
    for (int job = 0; job < 200; ++job) {
      WorkerPool::shared().run(
          c.count, c.threads,
          [](void* context, int i) {
            ++(*static_cast<std::vector<std::atomic<int>>*>(context))[static_cast<std::size_t>(i)];
          },
          &runs);
    }
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 200)
          << "item " << i << " of " << c.count << " on " << c.threads << " threads";
    }
  }
}

TEST(WorkerPool, WorkersLateForAJobTakeNothingOfTheNextWhileItIsSetUp) {
  // Each job is held between being set up and being handed out, long
  // enough for workers that woke late for the job before to look for its
  // items then. Small and large jobs alternate, each with items of its own.
  WorkerPool pool([] { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
  for (int job = 0; job < 300; ++job) {
    const int count = job % 2 == 0 ? 2 : 16;
    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
    pool.run(
        count, 4,
        [](void* context, int i) {
          ++(*static_cast<std::vector<std::atomic<int>>*>(context))[static_cast<std::size_t>(i)];
        },
        &runs);
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "item " << i << " of job " << job;
    }
  }
}

TEST(WorkerPool, JobsAfterShortAndLongPausesRunEveryItemOnce) {
  // Two kinds of job take turns: one always followed at once by the other
  // (its workers spin), the other mostly by pauses longer than any spin
  // (its workers sleep at once) and now and then by none, so that the
  // workers also sleep where a job follows at once and must be woken.
  WorkerPool pool;
  const auto count = [](void* context, int i) {
    ++(*static_cast<std::vector<std::atomic<int>>*>(context))[static_cast<std::size_t>(i)];
  };
  const auto countBackwards = [](void* context, int i) {
    ++(*static_cast<std::vector<std::atomic<int>>*>(context))[static_cast<std::size_t>(4 - i)];
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<std::atomic<int>> first(37);
    std::vector<std::atomic<int>> second(5);
    pool.run(37, 4, count, &first);
    pool.run(5, 4, countBackwards, &second);
    if (round % 4 != 3) {
      std::this_thread::sleep_for(std::chrono::milliseconds(round % 2 == 0 ? 1 : 20));
    }
    for (std::size_t i = 0; i < first.size(); ++i) {
      ASSERT_EQ(first[i].load(), 1) << "item " << i << " of round " << round;
    }
    for (std::size_t i = 0; i < second.size(); ++i) {
      ASSERT_EQ(second[i].load(), 1) << "item " << i << " of round " << round;
    }
  }
}

TEST(WorkerPool, JobsStartedFromItemsOrFromSeveralThreadsAtOnceFinish) {
  // Items of the shared pool start jobs on it (they run where they are
  // started); items of another pool start them on the shared one at the
  // same time.
  WorkerPool other;
  for (WorkerPool* outer : {&WorkerPool::shared(), &other}) {
    std::atomic<int> inner{0};
    outer->run(
        8, 4,
        [](void* context, int) {
          auto* count = static_cast<std::atomic<int>*>(context);
          parallelFor(16, true, [&](int) { ++*count; });
        },
        &inner);
    EXPECT_EQ(inner.load(), 8 * 16);
  }
}

}  // namespace
}  // namespace d3d9_test
