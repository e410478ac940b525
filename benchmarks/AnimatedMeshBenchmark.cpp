// A frame of 50 walking post workers at 1024 x 768 (WorkerCrowd.h), seen
// by the crowd's own camera: each worker's update and render. "OneCore"
// runs the device's rasterizer on one thread, "AllCores" on every core.
// The workers over the test world with its water and sky, beside llvmpipe:
// WorldWithWorkersBenchmark.cpp.

#include <omp.h>

#include <benchmark/benchmark.h>

#include <benchmarks/WorkerCrowd.h>

namespace {

void runCrowd(benchmark::State& state, int threads) {
  // One crowd for every run: the device, its registries and effects are
  // the program's, made once.
  static worker_crowd::WorkerCrowd crowd;
  const int threadsBefore = omp_get_max_threads();
  omp_set_num_threads(threads);
  if (!crowd.fault().empty()) {
    omp_set_num_threads(threadsBefore);
    state.SkipWithError(crowd.fault().c_str());
    return;
  }
  const std::uint64_t before = crowd.trianglesDrawn();
  for (auto _ : state) {
    crowd.frame();
  }

  state.counters["triangles/frame"] = static_cast<double>(crowd.trianglesDrawn() - before) /
                                      static_cast<double>(state.iterations());
  state.counters["workers"] = worker_crowd::kColumns * worker_crowd::kRows;
  state.counters["threads"] = threads;
  omp_set_num_threads(threadsBefore);
}

void AnimatedWorkersOneCore(benchmark::State& state) {
  runCrowd(state, 1);
}

void AnimatedWorkersAllCores(benchmark::State& state) {
  runCrowd(state, omp_get_num_procs());
}

BENCHMARK(AnimatedWorkersOneCore)->Unit(benchmark::kMillisecond);
BENCHMARK(AnimatedWorkersAllCores)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
