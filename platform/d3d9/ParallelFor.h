#pragma once
// Runs f(0) ... f(count - 1) on OpenMP's threads, each index taken by the
// next free thread; with `parallel` false, nothing to share or one thread
// only, in order on the calling thread without entering OpenMP at all (a
// region of one thread still costs a system call or two, too much for every
// small draw).

#include <omp.h>

namespace platform::d3d9 {

template <class F>
void parallelFor(int count, bool parallel, F&& f) {
  if (parallel && count > 1 && omp_get_max_threads() > 1) {
#pragma omp parallel for schedule(dynamic, 1)
    for (int i = 0; i < count; ++i) {
      f(i);
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    f(i);
  }
}

}  // namespace platform::d3d9
