#pragma once
// Drawing must not depend on how many threads share the work.

#include <omp.h>
#include <utility>

namespace testing_support {

// What `frame` gives with one thread and then with four; the process's
// thread count is put back afterwards.
template <class Frame>
auto onOneAndFourThreads(const Frame& frame) {
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  auto one = frame();
  omp_set_num_threads(4);
  auto four = frame();
  omp_set_num_threads(threads);
  return std::make_pair(std::move(one), std::move(four));
}

}  // namespace testing_support
