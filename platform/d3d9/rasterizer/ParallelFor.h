#pragma once
// Runs f(0) ... f(count - 1) on the worker pool's threads, each index
// taken by the next free thread; with `parallel` false, nothing to share
// or one thread only, in order on the calling thread without waking
// anyone.

#include <algorithm>
#include <type_traits>

#include <platform/d3d9/rasterizer/WorkerPool.h>

namespace platform::d3d9 {

template <class F>
void parallelFor(int count, bool parallel, F&& f) {
  const int threads = parallel && count > 1 ? std::min(count, WorkerPool::threads()) : 1;
  if (threads > 1) {
    using Body = std::remove_reference_t<F>;
    WorkerPool::shared().run(
        count, threads, [](void* body, int i) { (*static_cast<Body*>(body))(i); },
        const_cast<void*>(static_cast<const void*>(&f)));
    return;
  }
  for (int i = 0; i < count; ++i) {
    f(i);
  }
}

}  // namespace platform::d3d9
